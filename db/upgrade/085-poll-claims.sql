-- The follow-up of bulks in progress, shared by every workstation and agent of a school:
-- one row per (channel, bulk) with the time (the server's clock in UTC) a poll last took
-- it. A bulk is asked about at the gateway by one poll at a time, and not again before the
-- minimum delay between two polls, whichever workstation polls. Safe to run again.
CREATE TABLE IF NOT EXISTS poll_claim (
  channel    VARCHAR(10)  NOT NULL,
  bulk_id    VARCHAR(100) NOT NULL,
  token      VARCHAR(40)  NOT NULL,
  polled_utc DATETIME     NOT NULL,
  PRIMARY KEY (channel, bulk_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
