-- The time of a claim on a bulk being sent is kept in UTC: a change of the server's offset
-- from UTC (summer time, another time zone) made fresh claims written in local time look
-- an hour old, and their bulks were taken over and posted twice. The column changes its
-- name, so that a workstation of an older version, which would still write and compare
-- local times, fails on its claims (and sends nothing) instead of misreading them.
-- A claim present at the upgrade was written in local time by an older version: its age
-- is not known, so it counts from the upgrade and may be taken over ten minutes later at
-- the earliest, never sooner than it should. Safe to run again after a failure half-way.
ALTER TABLE send_claim CHANGE COLUMN IF EXISTS claimed_at claimed_utc DATETIME NOT NULL;
UPDATE send_claim SET claimed_utc = GREATEST(claimed_utc, UTC_TIMESTAMP());
