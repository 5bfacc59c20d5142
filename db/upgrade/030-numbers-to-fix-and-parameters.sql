-- The recipients a generation left out for their number, kept for the secretary, and the
-- parameters of the sending agent and of the country's calling code. Parameters already
-- present keep the value the school gave them.
CREATE TABLE IF NOT EXISTS sms_numero_a_corriger (
  id           INT          NOT NULL AUTO_INCREMENT,
  sms_group_id INT          NOT NULL,
  mat_eleve    VARCHAR(20)  NOT NULL DEFAULT '',
  contact_id   INT          NOT NULL DEFAULT 0,
  numero       VARCHAR(50)  NOT NULL DEFAULT '',
  motif        VARCHAR(255) NOT NULL,
  ecarte_le    DATETIME     NOT NULL,
  PRIMARY KEY (id),
  UNIQUE KEY uq_numero_a_corriger (sms_group_id, mat_eleve, contact_id, numero),
  KEY idx_numero_a_corriger_date (ecarte_le)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO parametres (nom, valeur_text, description, type_param, display) VALUES
('PARLO_AGENT_MAY_SEND', '0', 'L''agent d''envoi transmet lui-même les messages créés (sinon il ne fait que suivre leur état)', 'B', '1'),
('PARLO_AGENT_LAST_RUN', '', 'Dernier passage de l''agent d''envoi', 'CH', '0'),
('PARLO_AGENT_INTERVAL', '', 'Minutes entre deux passages de l''agent d''envoi', 'E', '0'),
('PARLO_PHONE_COUNTRY_CODE', '237', 'Indicatif international du pays, accepté devant un numéro national (+237 ou 00237)', 'CH', '1');
