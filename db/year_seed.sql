-- Rows that come with every new school-year database: the parameter catalogue, the
-- message types with their default masks, and the catalogue of mask fields.
-- Loaded once, right after db/year.sql: mariadb -D <year database> < db/year_seed.sql

-- ---------------------------------------------------------------------------------------
-- Parameters. valeur_text holds the value used when nothing has been configured; an empty
-- value is returned as such (the program's own fallback only applies when the row is
-- missing). The three credentials are stored encrypted, so they start empty.
-- The two gateway paths are appended to a base URL made of scheme and host only, hence
-- their leading "/".
-- ---------------------------------------------------------------------------------------

INSERT INTO parametres (nom, valeur_text, description, type_param, display) VALUES
('PARLO_SMS_API_BASE_URL', '', 'Adresse de base de la passerelle d''envoi des SMS', 'CH', '1'),
('PARLO_SMS_API_USER_NAME', '', 'Nom d''utilisateur du compte de la passerelle SMS', 'CH', '1'),
('PARLO_SMS_API_PASSWORD', '', 'Mot de passe du compte de la passerelle SMS', 'CH', '1'),
('PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH', '/api/bulksms/send', 'Chemin d''envoi des lots de SMS sur la passerelle', 'CH', '0'),
('PARLO_SMS_API_LOG_PATH', '/api/bulksms/status', 'Chemin de consultation de l''état des lots de SMS', 'CH', '0'),
('PARLO_SMS_SENDER_NAME', 'KOLVAR', 'Nom de l''expéditeur affiché sur les SMS', 'CH', '1'),
('PARLO_TRUNC_LONG_SMS', '0', 'Tronquer les SMS longs à 160 caractères', 'B', '1'),
('PARLO_SMS_TTL', '5', 'Durée de validité d''un SMS non transmis (en jours)', 'E', '1'),
('PARLO_MAX_MESSAGES_PER_BULK', '1000', 'Nombre maximal de SMS par lot', 'E', '1'),
('PARLO_MIN_STATUS_CHECK_DELAY', '120', 'Délai minimal entre deux consultations de l''état des SMS (en secondes)', 'E', '1'),
('PARLO_HTTP_TIMEOUT', '60', 'Délai maximal d''attente d''une réponse des passerelles SMS et WhatsApp (en secondes)', 'E', '1'),
('PARLO_PHONE_NUMBER_LENGTH', '9', 'Nombre de chiffres d''un numéro de téléphone national', 'E', '1'),
('PARLO_AGENT_MAY_SEND', '0', 'L''agent d''envoi transmet lui-même les messages créés (sinon il ne fait que suivre leur état)', 'B', '1'),
('PARLO_AGENT_LAST_RUN', '', 'Dernier passage de l''agent d''envoi', 'CH', '0'),
('PARLO_AGENT_INTERVAL', '', 'Minutes entre deux passages de l''agent d''envoi', 'E', '0'),
('PARLO_PHONE_COUNTRY_CODE', '237', 'Indicatif international du pays, accepté devant un numéro national (+237 ou 00237)', 'CH', '1'),
('PARLO_SEND_WINDOW', '07:00-20:00', 'Heures d''envoi de l''agent, heure du serveur (hh:mm-hh:mm ; vide : à toute heure)', 'CH', '1'),
('PARLO_WHATSAPP_API_BASE_URL', '', 'Adresse de base de la passerelle WhatsApp', 'CH', '1'),
('PARLO_WHATSAPP_API_TOKEN', '', 'Jeton d''authentification de la passerelle WhatsApp', 'CH', '1'),
('PARLO_WHATSAPP_END_ACCOUNT_REF', '', 'Référence du sous-compte WhatsApp de l''établissement', 'CH', '1'),
('PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK', '1000', 'Nombre maximal de messages WhatsApp par lot', 'E', '1'),
('KOLVAR_SCHOOL_NAME_EN', '', 'Nom de l''établissement en anglais', 'CH', '1'),
('KOLVAR_SCHOOL_DEVISE_FR', '', 'Devise de l''établissement en français', 'CH', '1'),
('KOLVAR_SCHOOL_DEVISE_EN', '', 'Devise de l''établissement en anglais', 'CH', '1'),
('KOLVAR_SCHOOL_POBOX', '', 'Boîte postale de l''établissement', 'CH', '1'),
('KOLVAR_SCHOOL_PHONE_NUMBER', '', 'Numéro de téléphone de l''établissement', 'CH', '1'),
('KOLVAR_SCHOOL_CITY', '', 'Ville de l''établissement', 'CH', '1'),
('KOLVAR_LOGO_ETABLISSEMENT', NULL, 'Logo de l''établissement', 'IM', '1'),
('REPORT_DISPLAY_LOGO_ON_REPORT', '1', 'Afficher le logo sur les documents imprimés', 'B', '1'),
('CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION', '', 'Double authentification pour l''annulation d''un reçu de versement', 'B', '1'),
('CURSA_CANCEL_PAYEMENT_USER1', '', 'Premier utilisateur autorisant l''annulation d''un versement', 'CH', '1'),
('CURSA_CANCEL_PAYEMENT_USER2', '', 'Second utilisateur autorisant l''annulation d''un versement', 'CH', '1');

-- ---------------------------------------------------------------------------------------
-- Message types. The generators exist for 1-3 (averages), 10-12 (fees), 13 and 100 (free
-- text to students), 17 (evaluation marks) and 110 (contacts); the other codes are kept
-- for the school application. Types 1, 4, 7 are tied to a sequence, 2, 5, 8 to a term.
-- ---------------------------------------------------------------------------------------

INSERT INTO type_sms (id, intitule, require_subscription, sms_mask) VALUES
(1, 'Moyennes séquentielles', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) a obtenu ${MOYENNE_ELEVE}/20 à la séquence ${SEQUENCE}, rang ${RANG}/${EFFECTIF_CLASSE}. Moyenne de la classe : ${MOYENNE_CLASSE}.'),
(2, 'Moyennes trimestrielles', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) a obtenu ${MOYENNE_ELEVE}/20 au trimestre ${TRIMESTRE}, rang ${RANG}/${EFFECTIF_CLASSE}. Moyenne de la classe : ${MOYENNE_CLASSE}.'),
(3, 'Moyennes annuelles', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) a obtenu une moyenne annuelle de ${MOYENNE_ELEVE}/20, rang ${RANG}/${EFFECTIF_CLASSE}. Moyenne de la classe : ${MOYENNE_CLASSE}.'),
(4, 'Absences de la séquence', '0', ''),
(5, 'Absences du trimestre', '0', ''),
(6, 'Absences de l''année', '0', ''),
(7, 'Discipline de la séquence', '0', ''),
(8, 'Discipline du trimestre', '0', ''),
(9, 'Discipline de l''année', '0', ''),
(10, 'Confirmation de versement', '0',
 'Cher parent, nous accusons réception de ${MONTANT_VERSEMENT} FCFA pour ${NOM_ELEVE} (${CLASSE}). Déjà versé : ${MONTANT_DEJA_VERSE} FCFA. Reste à payer : ${MONTANT_RESTE_A_PAYER} FCFA.'),
(11, 'Rappel de date limite de versement', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_NET_A_PAYER} FCFA. Merci de régulariser avant la date limite.'),
(12, 'Elèves insolvables', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) reste devoir ${MONTANT_RESTE_A_PAYER} FCFA. Sans règlement, l''accès aux cours lui sera refusé.'),
(13, 'Message libre aux parents d''élèves', '0',
 'Cher parent de ${NOM_ELEVE} (${CLASSE}), '),
(14, 'Convocation des parents', '0', ''),
(15, 'Information générale', '0', ''),
(16, 'Félicitations', '0', ''),
(17, 'Notes d''évaluation', '0',
 'Cher parent, ${NOM_ELEVE} (${CLASSE}) a obtenu ${MOYENNE_ELEVE}/20, rang ${RANG}/${EFFECTIF_CLASSE}. Moyenne de la classe : ${MOYENNE_CLASSE} (max ${MOYENNE_MAX}, min ${MOYENNE_MIN}).'),
(100, 'Message libre aux élèves', '0', ''),
(110, 'Message au personnel et aux contacts', '0',
 'Bonjour ${NOM_CONTACT}, ');

-- ---------------------------------------------------------------------------------------
-- Mask fields and the types whose generator fills them.
-- ---------------------------------------------------------------------------------------

INSERT INTO sms_field_mask (id, field, intitule) VALUES
(1, '${SECTION}', 'Section de l''élève'),
(2, '${NIVEAU}', 'Niveau de l''élève'),
(3, '${CLASSE}', 'Classe de l''élève'),
(4, '${NOM_ELEVE}', 'Nom et prénom de l''élève'),
(5, '${MATRICULE_ELEVE}', 'Matricule de l''élève'),
(6, '${D_NAIS}', 'Date de naissance de l''élève'),
(7, '${L_NAIS}', 'Lieu de naissance de l''élève'),
(8, '${MOYENNE_ELEVE}', 'Moyenne de l''élève'),
(9, '${RANG}', 'Rang de l''élève'),
(10, '${MOYENNE_CLASSE}', 'Moyenne de la classe'),
(11, '${MOYENNE_MAX}', 'Plus forte moyenne de la classe'),
(12, '${MOYENNE_MIN}', 'Plus faible moyenne de la classe'),
(13, '${ECART_TYPE}', 'Ecart type des moyennes de la classe'),
(14, '${EFFECTIF_CLASSE}', 'Effectif de la classe'),
(15, '${SEQUENCE}', 'Numéro de la séquence'),
(16, '${TRIMESTRE}', 'Numéro du trimestre'),
(17, '${MONTANT_A_PAYER}', 'Montant à payer'),
(18, '${MONTANT_VERSEMENT}', 'Montant du versement'),
(19, '${MONTANT_DEJA_VERSE}', 'Montant déjà versé'),
(20, '${MONTANT_RESTE_A_PAYER}', 'Montant restant à payer'),
(21, '${MONTANT_REDUCTION}', 'Montant de la réduction'),
(22, '${NOM_CONTACT}', 'Nom du contact'),
(23, '${MONTANT_NET_A_PAYER}', 'Montant net à payer (après réduction)');

INSERT INTO sms_field_mask_type_sms (id_sms_field_mask, id_type_sms)
SELECT f.id, t.id
FROM sms_field_mask f
JOIN type_sms t
  ON (f.id BETWEEN 1 AND 7 AND t.id IN (1, 2, 3, 10, 11, 12, 13, 17, 100))
  OR (f.id BETWEEN 8 AND 14 AND t.id IN (1, 2, 3, 17))
  OR (f.id = 15 AND t.id = 1)
  OR (f.id = 16 AND t.id = 2)
  OR (f.id IN (17, 23) AND t.id IN (11, 12))
  OR (f.id = 18 AND t.id = 10)
  OR (f.id BETWEEN 19 AND 21 AND t.id IN (10, 11, 12))
  OR (f.id = 22 AND t.id = 110);
