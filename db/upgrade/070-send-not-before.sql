-- Messages stored now and sent later: not_before is the time (the database server's clock)
-- before which no send takes the row; NULL sends at the first occasion, as before. The
-- sending hours of the agent, and a parameter row for them so that they can be edited.
-- Parameters already present keep the value the school gave them. Safe to run again.
ALTER TABLE sms ADD COLUMN IF NOT EXISTS not_before DATETIME NULL AFTER error_description;
ALTER TABLE sms ADD INDEX IF NOT EXISTS idx_sms_not_before (not_before);
ALTER TABLE whatsapp_message ADD COLUMN IF NOT EXISTS not_before DATETIME NULL AFTER done_at;
ALTER TABLE whatsapp_message ADD INDEX IF NOT EXISTS idx_whatsapp_message_not_before (not_before);

INSERT IGNORE INTO parametres (nom, valeur_text, description, type_param, display) VALUES
('PARLO_SEND_WINDOW', '07:00-20:00', 'Heures d''envoi de l''agent, heure du serveur (hh:mm-hh:mm ; vide : à toute heure)', 'CH', '1');
