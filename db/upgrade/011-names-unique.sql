-- Campaign titles, contact names and group names are unique as the screens compare them
-- (spaces removed, ASCII letters upper-cased, accented letters as typed), and a contact is
-- a member of a group once: unique keys decide between two workstations creating the
-- same at once. Rows an older database holds twice are kept with doublon = their id and
-- reported; every statement may run again.

ALTER TABLE sms_group
  ADD COLUMN IF NOT EXISTS intitule_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(intitule, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE sms_group x JOIN (SELECT intitule_cle AS c0, MIN(id) AS keep FROM sms_group WHERE doublon = 0 AND intitule_cle IS NOT NULL
                  GROUP BY intitule_cle HAVING COUNT(*) > 1) d ON x.intitule_cle = d.c0
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE sms_group ADD UNIQUE KEY IF NOT EXISTS uq_sms_group_intitule (intitule_cle, doublon);

ALTER TABLE contact
  ADD COLUMN IF NOT EXISTS name_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(name, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE contact x JOIN (SELECT name_cle AS c0, MIN(id) AS keep FROM contact WHERE doublon = 0 AND name_cle IS NOT NULL
                  GROUP BY name_cle HAVING COUNT(*) > 1) d ON x.name_cle = d.c0
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE contact ADD UNIQUE KEY IF NOT EXISTS uq_contact_name (name_cle, doublon);

ALTER TABLE cgroup
  ADD COLUMN IF NOT EXISTS name_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(name, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE cgroup x JOIN (SELECT name_cle AS c0, MIN(id) AS keep FROM cgroup WHERE doublon = 0 AND name_cle IS NOT NULL
                  GROUP BY name_cle HAVING COUNT(*) > 1) d ON x.name_cle = d.c0
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE cgroup ADD UNIQUE KEY IF NOT EXISTS uq_cgroup_name (name_cle, doublon);

ALTER TABLE contactgroup ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE contactgroup x JOIN (SELECT contact_id AS c0, group_id AS c1, MIN(id) AS keep FROM contactgroup WHERE doublon = 0 AND contact_id IS NOT NULL AND group_id IS NOT NULL
                  GROUP BY contact_id, group_id HAVING COUNT(*) > 1) d ON x.contact_id = d.c0 AND x.group_id = d.c1
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE contactgroup ADD UNIQUE KEY IF NOT EXISTS uq_contactgroup (contact_id, group_id, doublon);
