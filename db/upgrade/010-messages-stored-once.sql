-- SMS and WhatsApp messages are stored once, whichever workstation stores them: unique
-- keys decide, at the insert, what another workstation stored at the same moment.
-- Rows an older database holds twice for one key are kept: the second and later copies get
-- doublon = their id, which leaves them outside the keys (the upgrade reports them).
-- Every statement may run again: the upgrade of a database it stopped half-way restarts
-- the file.

ALTER TABLE sms ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE sms x JOIN (SELECT sms_group_id AS c0, mat_eleve AS c1, `to` AS c2, MIN(id) AS keep FROM sms WHERE doublon = 0 AND sms_group_id IS NOT NULL AND mat_eleve IS NOT NULL AND `to` IS NOT NULL
                  GROUP BY sms_group_id, mat_eleve, `to` HAVING COUNT(*) > 1) d ON x.sms_group_id = d.c0 AND x.mat_eleve = d.c1 AND x.`to` = d.c2
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
UPDATE sms x JOIN (SELECT sms_group_id AS c0, contact_id AS c1, `to` AS c2, MIN(id) AS keep FROM sms WHERE doublon = 0 AND sms_group_id IS NOT NULL AND contact_id IS NOT NULL AND `to` IS NOT NULL
                  GROUP BY sms_group_id, contact_id, `to` HAVING COUNT(*) > 1) d ON x.sms_group_id = d.c0 AND x.contact_id = d.c1 AND x.`to` = d.c2
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
UPDATE sms x JOIN (SELECT message_id AS c0, MIN(id) AS keep FROM sms WHERE doublon = 0 AND message_id IS NOT NULL
                  GROUP BY message_id HAVING COUNT(*) > 1) d ON x.message_id = d.c0
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE sms
  ADD UNIQUE KEY IF NOT EXISTS uq_sms_eleve (sms_group_id, mat_eleve, `to`, doublon),
  ADD UNIQUE KEY IF NOT EXISTS uq_sms_contact (sms_group_id, contact_id, `to`, doublon),
  ADD UNIQUE KEY IF NOT EXISTS uq_sms_message_id (message_id, doublon);

-- The gateway may answer any state code; it is stored as received.
ALTER TABLE whatsapp_message MODIFY COLUMN msg_status VARCHAR(50) NOT NULL DEFAULT 'W';

-- (occasion_ref, to): the first row of each pair holds the key (cle_occasion = 1); the
-- other rows of a pair, sent to brothers and sisters, keep NULL, as the program stores them.
ALTER TABLE whatsapp_message
  ADD COLUMN IF NOT EXISTS cle_occasion TINYINT NULL,
  ADD COLUMN IF NOT EXISTS doublon INT NOT NULL DEFAULT 0;
UPDATE whatsapp_message x JOIN (SELECT occasion_ref AS c0, `to` AS c1, MIN(id) AS keep FROM whatsapp_message
                                WHERE occasion_ref IS NOT NULL AND `to` IS NOT NULL
                                GROUP BY occasion_ref, `to` HAVING MAX(cle_occasion) IS NULL) d
  ON x.id = d.keep
SET x.cle_occasion = 1;
UPDATE whatsapp_message x JOIN (SELECT external_msg_id AS c0, MIN(id) AS keep FROM whatsapp_message WHERE doublon = 0 AND external_msg_id IS NOT NULL
                  GROUP BY external_msg_id HAVING COUNT(*) > 1) d ON x.external_msg_id = d.c0
SET x.doublon = x.id WHERE x.doublon = 0 AND x.id <> d.keep;
ALTER TABLE whatsapp_message
  ADD UNIQUE KEY IF NOT EXISTS uq_whatsapp_message_occasion (occasion_ref, `to`, cle_occasion),
  ADD UNIQUE KEY IF NOT EXISTS uq_whatsapp_message_external (external_msg_id, doublon);
