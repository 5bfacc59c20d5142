-- Bulks being sent: one committed row per (channel, bulk) decides which workstation posts
-- it, on any node of a cluster (replaces the server named locks).
CREATE TABLE IF NOT EXISTS send_claim (
  channel    VARCHAR(10)  NOT NULL,
  bulk_id    VARCHAR(100) NOT NULL,
  token      VARCHAR(40)  NOT NULL,
  claimed_at DATETIME     NOT NULL,
  renewals   INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (channel, bulk_id),
  KEY idx_send_claim_token (token)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
