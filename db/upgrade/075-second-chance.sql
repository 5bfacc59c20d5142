-- A failed SMS or WhatsApp message may be sent once more, as a new row that names it
-- (renvoi_de): the unique key on that column lets each failed row have one such row only,
-- whichever workstation stores it. An SMS sent again to the very number of the row it
-- replaces carries that row's id in cle_renvoi as well, which keeps it apart from that row
-- in the key of one SMS per campaign, person and number; every other SMS has 0 there.
-- Every statement may run again.

ALTER TABLE sms
  ADD COLUMN IF NOT EXISTS renvoi_de INT NULL AFTER doublon,
  ADD COLUMN IF NOT EXISTS cle_renvoi INT NOT NULL DEFAULT 0 AFTER renvoi_de;
ALTER TABLE sms
  DROP KEY IF EXISTS uq_sms_eleve,
  DROP KEY IF EXISTS uq_sms_contact,
  ADD UNIQUE KEY uq_sms_eleve (sms_group_id, mat_eleve, `to`, doublon, cle_renvoi),
  ADD UNIQUE KEY uq_sms_contact (sms_group_id, contact_id, `to`, doublon, cle_renvoi),
  ADD UNIQUE KEY IF NOT EXISTS uq_sms_renvoi (renvoi_de);

ALTER TABLE whatsapp_message
  ADD COLUMN IF NOT EXISTS renvoi_de INT NULL AFTER doublon,
  ADD UNIQUE KEY IF NOT EXISTS uq_whatsapp_message_renvoi (renvoi_de);
