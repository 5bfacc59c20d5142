-- The language each login works in (French when it has no row), and the language of a
-- campaign's messages.
CREATE TABLE IF NOT EXISTS utilisateur_langue (
  login  VARCHAR(30) NOT NULL,
  langue CHAR(2)     NOT NULL DEFAULT 'fr',
  PRIMARY KEY (login)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

ALTER TABLE sms_group ADD COLUMN IF NOT EXISTS langue CHAR(2) NOT NULL DEFAULT 'fr';
