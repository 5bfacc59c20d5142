-- School-year database (bd_YYYY_YYYY): the school-management tables this program reads,
-- and the tables it writes (users' journal, parameters, establishment row, messaging).
-- Loaded into an existing, empty database: mariadb -D <year database> < db/year.sql
--
-- Conventions:
--   * flags are CHAR(1) texts: '1'/'0', and 'V' for fees, instalments and receipts in force;
--   * amounts and averages are DECIMAL; a negative average means "not computed";
--   * dates this program writes itself (journal) are texts "yyyy/mm/dd" and "hh:nn";
--     the messaging tables use DATETIME columns;
--   * school tables carry their natural primary keys without AUTO_INCREMENT: the school
--     application assigns the identifiers, this program never inserts there; their other
--     columns accept NULL, as the reads are written to cope with missing values (a test
--     that needs a damaged database, such as two rows for one key, drops the key);
--   * tables this program inserts into without giving the identifier use AUTO_INCREMENT.

-- ---------------------------------------------------------------------------------------
-- School structure
-- ---------------------------------------------------------------------------------------

CREATE TABLE langue (
  id      INT          NOT NULL,
  code    VARCHAR(10)  NULL,
  libelle VARCHAR(100) NULL,
  PRIMARY KEY (id),
  KEY idx_langue_code (code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE section (
  id        INT          NOT NULL,
  code      VARCHAR(20)  NULL,
  libelle   VARCHAR(100) NULL,
  id_langue INT          NULL,
  PRIMARY KEY (id),
  KEY idx_section_code (code),
  KEY idx_section_langue (id_langue)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE examens (
  num INT          NOT NULL,
  nom VARCHAR(100) NULL,
  PRIMARY KEY (num)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE series (
  num INT          NOT NULL,
  nom VARCHAR(100) NULL,
  PRIMARY KEY (num),
  KEY idx_series_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE examens_series (
  num_examen INT NOT NULL,
  num_serie  INT NOT NULL,
  PRIMARY KEY (num_examen, num_serie),
  KEY idx_examens_series_serie (num_serie)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ordre: rank of the level inside its section (the next level has ordre + 1).
-- ex_req_pro: '0' when no exam is needed to leave the level.
CREATE TABLE niveau (
  code       VARCHAR(20)  NOT NULL,
  nom        VARCHAR(100) NULL,
  ordre      INT          NULL,
  id_section INT          NULL,
  examen     INT          NULL,
  ex_req_pro CHAR(1)      NULL DEFAULT '0',
  PRIMARY KEY (code),
  KEY idx_niveau_section_ordre (id_section, ordre),
  KEY idx_niveau_ordre (ordre),
  KEY idx_niveau_examen (examen)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE salle (
  id          INT          NOT NULL,
  nom         VARCHAR(100) NULL,
  description VARCHAR(255) NULL,
  capacite    INT          NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE classe (
  code            VARCHAR(20)   NOT NULL,
  lib             VARCHAR(100)  NULL,
  niv             VARCHAR(20)   NULL,
  min_coefficient DECIMAL(6,2)  NULL,
  prof_titulaire  VARCHAR(20)   NULL,      -- personnel.mat of the class master
  effectif        INT           NULL,
  serie           INT           NULL,
  id_langue       INT           NULL,
  id_salle        INT           NULL,
  PRIMARY KEY (code),
  KEY idx_classe_niv (niv),
  KEY idx_classe_langue (id_langue),
  KEY idx_classe_salle (id_salle),
  KEY idx_classe_serie (serie),
  KEY idx_classe_titulaire (prof_titulaire)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Lessons of a class: the room where each takes place.
CREATE TABLE classe_lecon (
  id          INT          NOT NULL,
  code_classe VARCHAR(20)  NULL,
  id_salle    INT          NULL,
  matiere     VARCHAR(100) NULL,
  jour        VARCHAR(10)  NULL,
  heure_debut VARCHAR(5)   NULL,
  PRIMARY KEY (id),
  KEY idx_classe_lecon_salle (id_salle, code_classe),
  KEY idx_classe_lecon_classe (code_classe)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Subjects of a class; enseignant identifies the teacher of the subject.
CREATE TABLE classe_matiere (
  id          INT          NOT NULL,
  classe      VARCHAR(20)  NULL,
  matiere     VARCHAR(100) NULL,
  coefficient DECIMAL(4,1) NULL,
  enseignant  VARCHAR(30)  NULL,
  PRIMARY KEY (id),
  KEY idx_classe_matiere_enseignant (enseignant, classe),
  KEY idx_classe_matiere_classe (classe)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- People
-- ---------------------------------------------------------------------------------------

CREATE TABLE personne (
  mat  VARCHAR(20)  NOT NULL,
  nom  VARCHAR(100) NULL,
  pnom VARCHAR(150) NULL,
  nat  VARCHAR(50)  NULL,
  tel  VARCHAR(50)  NULL,       -- as typed by the school: may hold blanks, +237, letters
  adr  VARCHAR(255) NULL,
  PRIMARY KEY (mat),
  KEY idx_personne_nom (nom, pnom),
  KEY idx_personne_tel (tel)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per student of the year; mat equals personne.mat.
CREATE TABLE eleve (
  mat            VARCHAR(20)   NOT NULL,
  mat_nationnal  VARCHAR(30)   NULL,
  pere           VARCHAR(150)  NULL,
  mere           VARCHAR(150)  NULL,
  tuteur         VARCHAR(150)  NULL,
  en_regle       CHAR(1)       NULL DEFAULT '0',
  montant_verse  DECIMAL(12,2) NULL DEFAULT 0,
  redoublant     CHAR(1)       NULL DEFAULT '0',
  enregistre_par VARCHAR(30)   NULL,
  lnais          VARCHAR(100)  NULL,
  dnais          DATE          NULL,
  sexe           CHAR(1)       NULL,     -- 'M' or 'F'
  idclasse       VARCHAR(20)   NULL,
  exclu          CHAR(1)       NULL DEFAULT '0',
  PRIMARY KEY (mat),
  KEY idx_eleve_classe (idclasse, exclu, en_regle),
  KEY idx_eleve_mat_nationnal (mat_nationnal)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE grade (
  id                          INT          NOT NULL,
  code                        VARCHAR(20)  NULL,
  intitule                    VARCHAR(100) NULL,
  volume_horaire_hebdomadaire INT          NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE fonction (
  id          INT          NOT NULL,
  code        VARCHAR(20)  NULL,
  nom         VARCHAR(100) NULL,
  description VARCHAR(255) NULL,
  PRIMARY KEY (id),
  KEY idx_fonction_code (code),
  KEY idx_fonction_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE departement (
  num INT          NOT NULL,
  nom VARCHAR(100) NULL,
  PRIMARY KEY (num),
  KEY idx_departement_nom (nom)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Staff members; mat equals personne.mat.
CREATE TABLE personnel (
  mat         VARCHAR(20)  NOT NULL,
  stat        VARCHAR(50)  NULL,
  niv         VARCHAR(50)  NULL,
  spec        VARCHAR(100) NULL,
  cni         VARCHAR(30)  NULL,
  civilite    VARCHAR(20)  NULL,
  id_grade    INT          NULL,
  id_fonction INT          NULL,
  dept        INT          NULL,
  PRIMARY KEY (mat),
  KEY idx_personnel_grade (id_grade),
  KEY idx_personnel_fonction (id_fonction),
  KEY idx_personnel_dept (dept)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- Users, rights, journal
-- ---------------------------------------------------------------------------------------

-- pass: hexadecimal SHA-1 of the password as the server's SHA1() computes it.
CREATE TABLE utilisateur (
  login         VARCHAR(30)  NOT NULL,
  pass          VARCHAR(40)  NOT NULL,
  etat          CHAR(1)      NOT NULL DEFAULT '1',
  nom           VARCHAR(100) NULL,
  is_enseignant CHAR(1)      NOT NULL DEFAULT '0',
  PRIMARY KEY (login)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The language each login works in ('fr' or 'en'); French for a login without a row.
CREATE TABLE utilisateur_langue (
  login  VARCHAR(30) NOT NULL,
  langue CHAR(2)     NOT NULL DEFAULT 'fr',
  PRIMARY KEY (login)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE droits (
  id          INT          NOT NULL AUTO_INCREMENT,
  utilisateur VARCHAR(30)  NOT NULL,
  droit       VARCHAR(100) NOT NULL,
  PRIMARY KEY (id),
  KEY idx_droits_utilisateur (utilisateur, droit)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per login attempt, disconnection, exit and change to shared data.
CREATE TABLE journal (
  id          INT           NOT NULL AUTO_INCREMENT,
  utilisateur VARCHAR(255)  NOT NULL,
  libelle     TEXT          NULL,
  poste       VARCHAR(255)  NULL,
  operation   VARCHAR(50)   NULL,
  domaine     VARCHAR(100)  NULL,
  `date`      VARCHAR(10)   NULL,     -- "yyyy/mm/dd"
  heure       VARCHAR(5)    NULL,     -- "hh:nn"
  PRIMARY KEY (id),
  KEY idx_journal_utilisateur (utilisateur),
  KEY idx_journal_date (`date`, heure)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- Parameters and establishment
-- ---------------------------------------------------------------------------------------

-- type_param: CH text, E integer, R real, B yes/no ('1'/'0'), IM picture, LOV list of values.
-- display = '1' lists the parameter on the parameters screen; rows the program creates
-- itself get the default '0'.
CREATE TABLE parametres (
  nom         VARCHAR(100)  NOT NULL,
  valeur_text VARCHAR(2000) NULL,
  valeur_blob MEDIUMBLOB    NULL,
  description VARCHAR(255)  NULL,
  type_param  VARCHAR(3)    NOT NULL DEFAULT 'CH',
  display     CHAR(1)       NOT NULL DEFAULT '0',
  PRIMARY KEY (nom),
  KEY idx_parametres_display (display, type_param)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Allowed values of a LOV parameter, read in id order.
CREATE TABLE parametres_values (
  id            INT          NOT NULL AUTO_INCREMENT,
  nom_parametre VARCHAR(100) NOT NULL,
  valeur        VARCHAR(255) NOT NULL,
  PRIMARY KEY (id),
  KEY idx_parametres_values_nom (nom_parametre)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The establishment's identity: one row.
CREATE TABLE configuration (
  id                          INT          NOT NULL AUTO_INCREMENT,
  nom_fr                      VARCHAR(255) NULL,
  nom_en                      VARCHAR(255) NULL,
  devise_fr                   VARCHAR(255) NULL,
  devise_en                   VARCHAR(255) NULL,
  civilite_responsable        VARCHAR(50)  NULL,
  nom_responsable             VARCHAR(255) NULL,
  prefixe_qualite_responsable VARCHAR(50)  NULL,
  qualite_responsable         VARCHAR(100) NULL,
  signature_responsable       MEDIUMBLOB   NULL,
  boite_postale               VARCHAR(100) NULL,
  telephone                   VARCHAR(100) NULL,
  fax                         VARCHAR(100) NULL,
  adresse                     VARCHAR(255) NULL,
  localisation                VARCHAR(255) NULL,
  ville                       VARCHAR(100) NULL,
  prefixe_region              VARCHAR(20)  NULL,
  region                      VARCHAR(100) NULL,
  region_en                   VARCHAR(100) NULL,
  prefixe_departement         VARCHAR(20)  NULL,
  departement                 VARCHAR(100) NULL,
  departement_en              VARCHAR(100) NULL,
  prefixe_arrondissement      VARCHAR(20)  NULL,
  arrondissement              VARCHAR(100) NULL,
  code_etablissement          VARCHAR(20)  NULL,
  code_centre                 VARCHAR(20)  NULL,
  logo                        MEDIUMBLOB   NULL,
  age_min                     INT          NULL,
  age_max                     INT          NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- Fees and payments
-- ---------------------------------------------------------------------------------------

CREATE TABLE frais (
  id       INT           NOT NULL,
  libelle  VARCHAR(100)  NULL,
  montant  DECIMAL(12,2) NULL DEFAULT 0,
  priorite INT           NULL,
  PRIMARY KEY (id),
  KEY idx_frais_libelle (libelle)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A fee applied to a level; etat 'V' in force, optionnel '0' compulsory.
CREATE TABLE frais_niveau (
  id          INT         NOT NULL,
  id_frais    INT         NULL,
  code_niveau VARCHAR(20) NULL,
  etat        CHAR(1)     NULL DEFAULT 'V',
  optionnel   CHAR(1)     NULL DEFAULT '0',
  PRIMARY KEY (id),
  KEY idx_frais_niveau_niveau (code_niveau, etat, id_frais),
  KEY idx_frais_niveau_frais (id_frais)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An instalment of a fee with its standard amount and its deadline.
CREATE TABLE tranche (
  id          INT           NOT NULL,
  id_frais    INT           NULL,
  libelle     VARCHAR(100)  NULL,
  montant     DECIMAL(12,2) NULL DEFAULT 0,
  date_limite DATE          NULL,
  PRIMARY KEY (id),
  KEY idx_tranche_frais (id_frais)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- An instalment due by one student, with the amount he owes (lower than the standard
-- amount when a reduction applies); etat 'V' in force.
CREATE TABLE tranche_eleve (
  id         INT           NOT NULL,
  id_tranche INT           NULL,
  mat_eleve  VARCHAR(20)   NULL,
  montant    DECIMAL(12,2) NULL DEFAULT 0,
  etat       CHAR(1)       NULL DEFAULT 'V',
  PRIMARY KEY (id),
  KEY idx_tranche_eleve_eleve (mat_eleve, etat),
  KEY idx_tranche_eleve_tranche (id_tranche)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A payment receipt; etat 'V' when valid.
CREATE TABLE recu (
  numero               VARCHAR(30)   NOT NULL,
  net_a_payer          DECIMAL(12,2) NULL,
  montant_du_versement DECIMAL(12,2) NULL,
  montant_deja_verse   DECIMAL(12,2) NULL,
  solde                DECIMAL(12,2) NULL,
  reduction            DECIMAL(12,2) NULL,
  login_utilisateur    VARCHAR(30)   NULL,
  mat_eleve            VARCHAR(20)   NULL,
  `date`               DATE          NULL,
  heure                TIME          NULL,
  etat                 CHAR(1)       NULL DEFAULT 'V',
  numero_quitancier    VARCHAR(30)   NULL,
  PRIMARY KEY (numero),
  KEY idx_recu_eleve (mat_eleve, etat),
  KEY idx_recu_date (`date`, etat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A payment line: the part of a receipt paid against one student instalment.
CREATE TABLE versement (
  id               INT           NOT NULL,
  montant          DECIMAL(12,2) NULL DEFAULT 0,
  id_tranche_eleve INT           NULL,
  numero_recu      VARCHAR(30)   NULL,
  PRIMARY KEY (id),
  KEY idx_versement_tranche_eleve (id_tranche_eleve),
  KEY idx_versement_recu (numero_recu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The level fees a receipt covers.
CREATE TABLE recu_frais (
  id              INT         NOT NULL,
  numero_recu     VARCHAR(30) NULL,
  id_frais_niveau INT         NULL,
  PRIMARY KEY (id),
  KEY idx_recu_frais_recu (numero_recu),
  KEY idx_recu_frais_frais_niveau (id_frais_niveau)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A reduction granted to a student (motif: why).
CREATE TABLE reduction_frais (
  id        INT           NOT NULL,
  mat_eleve VARCHAR(20)   NULL,
  id_frais  INT           NULL,
  montant   DECIMAL(12,2) NULL DEFAULT 0,
  motif     VARCHAR(255)  NULL,
  PRIMARY KEY (id),
  KEY idx_reduction_frais_eleve (mat_eleve)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The fees each user may handle.
CREATE TABLE auth_frais (
  id                INT         NOT NULL,
  id_frais          INT         NULL,
  login_utilisateur VARCHAR(30) NULL,
  PRIMARY KEY (id),
  KEY idx_auth_frais_login (login_utilisateur, id_frais),
  KEY idx_auth_frais_frais (id_frais)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- Results: averages out of 20; a negative moyenne marks an average not computed;
-- classe = '1' when the student is ranked.
-- ---------------------------------------------------------------------------------------

CREATE TABLE moyenne_seq (
  id         INT          NOT NULL AUTO_INCREMENT,
  eleve      VARCHAR(20)  NULL,
  `sequence` INT          NULL,
  moyenne    DECIMAL(5,2) NULL,
  classe     CHAR(1)      NULL DEFAULT '1',
  PRIMARY KEY (id),
  KEY idx_moyenne_seq_eleve (eleve, `sequence`),
  KEY idx_moyenne_seq_sequence (`sequence`, moyenne)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE moyenne_trim (
  id        INT          NOT NULL AUTO_INCREMENT,
  eleve     VARCHAR(20)  NULL,
  trimestre INT          NULL,
  moyenne   DECIMAL(5,2) NULL,
  classe    CHAR(1)      NULL DEFAULT '1',
  PRIMARY KEY (id),
  KEY idx_moyenne_trim_eleve (eleve, trimestre),
  KEY idx_moyenne_trim_trimestre (trimestre, moyenne)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE moyenne_an (
  id      INT          NOT NULL AUTO_INCREMENT,
  eleve   VARCHAR(20)  NULL,
  moyenne DECIMAL(5,2) NULL,
  classe  CHAR(1)      NULL DEFAULT '1',
  PRIMARY KEY (id),
  KEY idx_moyenne_an_eleve (eleve),
  KEY idx_moyenne_an_moyenne (moyenne)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Evaluations configured for a class and a sequence, and the share of each.
CREATE TABLE config_nb_devoir_seq (
  id         INT         NOT NULL,
  classe     VARCHAR(20) NULL,
  `sequence` INT         NULL,
  nb_devoir  INT         NULL,
  PRIMARY KEY (id),
  KEY idx_config_nb_devoir_seq_classe (classe, `sequence`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE proportion_devoirs (
  id         INT          NOT NULL,
  intitule   VARCHAR(100) NULL,
  idconfig   INT          NULL,
  proportion DECIMAL(5,2) NULL,
  PRIMARY KEY (id),
  KEY idx_proportion_devoirs_config (idconfig)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE moyennes_evaluation (
  id              INT          NOT NULL AUTO_INCREMENT,
  matricule_eleve VARCHAR(20)  NULL,
  `sequence`      VARCHAR(2)   NULL,
  evaluation      VARCHAR(100) NULL,
  moyenne         DECIMAL(5,2) NULL,
  PRIMARY KEY (id),
  KEY idx_moyennes_evaluation_eleve (matricule_eleve, `sequence`, evaluation),
  KEY idx_moyennes_evaluation_evaluation (`sequence`, evaluation)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- SMS messaging
-- ---------------------------------------------------------------------------------------

-- Message types; id is the fixed type code the generators dispatch on.
CREATE TABLE type_sms (
  id                   INT          NOT NULL,
  intitule             VARCHAR(100) NOT NULL,
  require_subscription CHAR(1)      NOT NULL DEFAULT '0',
  sms_mask             TEXT         NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Campaigns; info holds the sequence or term number of the period-bound types.
CREATE TABLE sms_group (
  id          INT          NOT NULL AUTO_INCREMENT,
  intitule    VARCHAR(255) NOT NULL,
  info        VARCHAR(20)  NULL,
  id_type_sms INT          NOT NULL,
  sms_mask    TEXT         NULL,
  -- the title as two titles are compared: spaces removed, ASCII letters upper-cased
  intitule_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(intitule, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  doublon     INT          NOT NULL DEFAULT 0,
  langue      CHAR(2)      NOT NULL DEFAULT 'fr',  -- the language of the phrases the program writes: 'fr' or 'en'
  PRIMARY KEY (id),
  KEY idx_sms_group_type (id_type_sms),
  KEY idx_sms_group_intitule (intitule),
  UNIQUE KEY uq_sms_group_intitule (intitule_cle, doublon)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE souscription (
  id          INT         NOT NULL,
  mat_eleve   VARCHAR(20) NOT NULL,
  id_type_sms INT         NOT NULL,
  PRIMARY KEY (id),
  KEY idx_souscription_eleve (mat_eleve, id_type_sms),
  KEY idx_souscription_type (id_type_sms)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Message texts ("yyyymmddhhnnsszzz-nnnn" ids). sent stays '0' until the gateway has
-- acknowledged the bulk: inserts never give it.
CREATE TABLE messages (
  id      VARCHAR(40) NOT NULL,
  content TEXT        NULL,
  sent    CHAR(1)     NOT NULL DEFAULT '0',
  PRIMARY KEY (id),
  KEY idx_messages_sent (sent)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per recipient of a message. status_name: W, C, S, R, E, Ex.
-- not_before: no send takes the row before this time (the server's clock); NULL: at once.
-- A campaign holds one SMS per (student or contact, recipient), and a gateway id
-- (message_id) belongs to one SMS.
--
-- doublon, in this table and in the others that have it: 0 for every row this program
-- stores; the row's own id for a row that an older database held as a second copy of a
-- key (kept by the upgrade, db/upgrade), which so stays outside the unique keys.
--
-- renvoi_de: the failed SMS this one sends again (one such SMS per failed one);
-- cle_renvoi: that SMS's id when sent again to the same number, else 0, so that it
-- stands apart from the failed one in the key of one SMS per person and number.
CREATE TABLE sms (
  id                 INT           NOT NULL AUTO_INCREMENT,
  subscription_id    INT           NULL,
  id_type_sms        INT           NULL,
  sms_group_id       INT           NULL,
  mat_eleve          VARCHAR(20)   NULL,
  contact_id         INT           NULL,
  objet              VARCHAR(255)  NULL,
  local_sent_at      DATETIME      NULL,
  send_mail          CHAR(1)       NULL DEFAULT '0',
  mail_addr          VARCHAR(255)  NULL,
  mail_att           VARCHAR(255)  NULL,
  contenu_mail       TEXT          NULL,
  message            TEXT          NULL,
  `from`             VARCHAR(50)   NULL,
  `to`               VARCHAR(50)   NULL,
  bulk_id            VARCHAR(40)   NULL,
  message_id         VARCHAR(50)   NULL,
  msg_id             VARCHAR(40)   NULL,
  sms_count          INT           NULL DEFAULT 0,
  price_per_message  DECIMAL(10,2) NULL,
  sent_at            DATETIME      NULL,
  done_at            DATETIME      NULL,
  status_group_id    INT           NULL,
  status_group_name  VARCHAR(100)  NULL,
  status_id          INT           NULL,
  status_name        VARCHAR(10)   NULL,
  status_description VARCHAR(1000) NULL,
  error_group_id     INT           NULL,
  error_group_name   VARCHAR(100)  NULL,
  error_id           INT           NULL,
  error_name         VARCHAR(100)  NULL,
  error_permanent    CHAR(1)       NULL,
  error_description  VARCHAR(1000) NULL,
  not_before         DATETIME      NULL,
  doublon            INT           NOT NULL DEFAULT 0,
  renvoi_de          INT           NULL,
  cle_renvoi         INT           NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY uq_sms_eleve (sms_group_id, mat_eleve, `to`, doublon, cle_renvoi),
  UNIQUE KEY uq_sms_contact (sms_group_id, contact_id, `to`, doublon, cle_renvoi),
  UNIQUE KEY uq_sms_renvoi (renvoi_de),
  UNIQUE KEY uq_sms_message_id (message_id, doublon),
  KEY idx_sms_message_id (message_id),
  KEY idx_sms_bulk_id (bulk_id, status_name),
  KEY idx_sms_group_to (sms_group_id, `to`),
  KEY idx_sms_mat_eleve (mat_eleve, sms_group_id),
  KEY idx_sms_contact (contact_id),
  KEY idx_sms_msg_id (msg_id),
  KEY idx_sms_status (status_name, local_sent_at),
  KEY idx_sms_local_sent_at (local_sent_at),
  KEY idx_sms_type (id_type_sms),
  KEY idx_sms_not_before (not_before)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Recipients a generation left out because their number is missing or cannot be an SMS
-- number, for the secretary to correct the school's records. One row per campaign,
-- recipient (student matricule, or contact id; '' and 0 for the other) and number as
-- written: a later generation meeting the same number refreshes its row. Campaign 0 stands
-- for the WhatsApp generations. The list reads one line per recipient and number from it.
CREATE TABLE sms_numero_a_corriger (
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

-- Contacts outside the student body, their groups and memberships.
CREATE TABLE contact (
  id              INT          NOT NULL AUTO_INCREMENT,
  name            VARCHAR(255) NULL,
  phone_number    VARCHAR(50)  NULL,
  email_address   VARCHAR(255) NULL,
  whatsapp_number VARCHAR(50)  NULL,
  address         VARCHAR(500) NULL,
  -- the name as two names are compared: spaces removed, ASCII letters upper-cased
  name_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(name, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  doublon         INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY idx_contact_name (name),
  KEY idx_contact_phone (phone_number),
  UNIQUE KEY uq_contact_name (name_cle, doublon)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE cgroup (
  id          INT          NOT NULL AUTO_INCREMENT,
  name        VARCHAR(255) NULL,
  description VARCHAR(500) NULL,
  name_cle VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
    AS (REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(name, ' ', ''), 'a', 'A'), 'b', 'B'), 'c', 'C'), 'd', 'D'), 'e', 'E'), 'f', 'F'), 'g', 'G'), 'h', 'H'), 'i', 'I'), 'j', 'J'), 'k', 'K'), 'l', 'L'), 'm', 'M'), 'n', 'N'), 'o', 'O'), 'p', 'P'), 'q', 'Q'), 'r', 'R'), 's', 'S'), 't', 'T'), 'u', 'U'), 'v', 'V'), 'w', 'W'), 'x', 'X'), 'y', 'Y'), 'z', 'Z')) STORED,
  doublon     INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY idx_cgroup_name (name),
  UNIQUE KEY uq_cgroup_name (name_cle, doublon)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE contactgroup (
  id         INT NOT NULL AUTO_INCREMENT,
  contact_id INT NOT NULL,
  group_id   INT NOT NULL,
  doublon    INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY uq_contactgroup (contact_id, group_id, doublon),
  KEY idx_contactgroup_group (group_id, contact_id),
  KEY idx_contactgroup_contact (contact_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Catalogue of mask fields ("${NOM_ELEVE}") and the types that may use each.
CREATE TABLE sms_field_mask (
  id       INT          NOT NULL,
  field    VARCHAR(100) NOT NULL,
  intitule VARCHAR(255) NOT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sms_field_mask_type_sms (
  id_sms_field_mask INT NOT NULL,
  id_type_sms       INT NOT NULL,
  PRIMARY KEY (id_sms_field_mask, id_type_sms),
  KEY idx_sms_field_mask_type_sms_type (id_type_sms)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bulks being sent: one committed row per (channel, bulk) decides which workstation posts
-- it. token names the send holding it; claimed_utc (the server's clock in UTC) is renewed
-- before each post, and a claim not renewed for ten minutes may be taken over. channel:
-- sms, whatsapp.
CREATE TABLE send_claim (
  channel     VARCHAR(10)  NOT NULL,
  bulk_id     VARCHAR(100) NOT NULL,
  token       VARCHAR(40)  NOT NULL,
  claimed_utc DATETIME     NOT NULL,
  renewals    INT          NOT NULL DEFAULT 0,
  PRIMARY KEY (channel, bulk_id),
  KEY idx_send_claim_token (token)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The follow-up of bulks in progress: one row per (channel, bulk) with the time a poll last
-- took it, so that a bulk is polled by one workstation at a time and not again before the
-- minimum delay.
CREATE TABLE poll_claim (
  channel    VARCHAR(10)  NOT NULL,
  bulk_id    VARCHAR(100) NOT NULL,
  token      VARCHAR(40)  NOT NULL,
  polled_utc DATETIME     NOT NULL,
  PRIMARY KEY (channel, bulk_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------------------
-- WhatsApp messaging
-- ---------------------------------------------------------------------------------------

-- msg_status: W, C, S, R, E (any other gateway code is stored as received).
-- not_before: no send takes the row before this time (the server's clock); NULL: at once.
-- (occasion_ref, to) is the duplicate key the composition tests before storing: the row
-- that holds it has cle_occasion = 1, the other rows of the same generation to the same
-- number (brothers and sisters, when duplicates are allowed) NULL.
CREATE TABLE whatsapp_message (
  id              INT          NOT NULL AUTO_INCREMENT,
  id_type_sms     INT          NULL,
  mat_eleve       VARCHAR(20)  NULL,
  contact_id      INT          NULL,
  `to`            VARCHAR(50)  NULL,
  template_name   VARCHAR(100) NOT NULL,
  template_params TEXT         NULL,
  occasion_ref    VARCHAR(255) NULL,
  bulk_id         VARCHAR(100) NULL,
  external_msg_id VARCHAR(50)  NULL,
  msg_status      VARCHAR(50)  NOT NULL DEFAULT 'W',
  errormessage    TEXT         NULL,
  created_at      DATETIME     NULL,
  sent_at         DATETIME     NULL,
  done_at         DATETIME     NULL,
  not_before      DATETIME     NULL,
  cle_occasion    TINYINT      NULL,
  doublon         INT          NOT NULL DEFAULT 0,
  renvoi_de       INT          NULL,
  PRIMARY KEY (id),
  UNIQUE KEY uq_whatsapp_message_occasion (occasion_ref, `to`, cle_occasion),
  UNIQUE KEY uq_whatsapp_message_renvoi (renvoi_de),
  UNIQUE KEY uq_whatsapp_message_external (external_msg_id, doublon),
  KEY idx_whatsapp_message_occasion_to (occasion_ref, `to`),
  KEY idx_whatsapp_message_external_msg_id (external_msg_id),
  KEY idx_whatsapp_message_bulk_id (bulk_id, msg_status),
  KEY idx_whatsapp_message_status (msg_status, created_at),
  KEY idx_whatsapp_message_created_at (created_at),
  KEY idx_whatsapp_message_template (template_name),
  KEY idx_whatsapp_message_eleve (mat_eleve),
  KEY idx_whatsapp_message_not_before (not_before)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Local copy of the gateway's templates; inactive_reason NULL when usable.
CREATE TABLE whatsapp_template (
  id                   INT          NOT NULL AUTO_INCREMENT,
  template_name        VARCHAR(100) COLLATE utf8mb4_bin NOT NULL,  -- gateway identifier, exact spelling
  param_count          INT          NOT NULL DEFAULT 0,
  expected_param_count INT          NULL,
  body                 TEXT         NULL,
  status               VARCHAR(50)  NULL,
  language_code        VARCHAR(20)  NULL,
  inactive_reason      VARCHAR(30)  NULL,
  last_synced_at       DATETIME     NULL,
  PRIMARY KEY (id),
  UNIQUE KEY uq_whatsapp_template_name (template_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Upgrades of the schema applied to this database (db/upgrade, by file name).
CREATE TABLE schema_upgrade (
  name       VARCHAR(100) NOT NULL,
  applied_at DATETIME     NOT NULL,
  PRIMARY KEY (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A generation's SMS stored in one call, whatever the distance to the server: the numbers
-- to fix kept first (on their own, whatever the rest does), then in one transaction
-- (read committed) the campaigns checked under a shared lock, the message texts and the SMS
-- rows inserted, committed only when every SMS row went in. Each list comes as one JSON
-- text bound as a value. The call fails, rolled back whole, with error 45001 when a
-- campaign was deleted meanwhile and 45002 when a row met a unique key (the program then
-- stores the batch statement by statement, reading back whose rows went in). Runs with the
-- caller's privileges: the school's account needs EXECUTE besides its table privileges.
DELIMITER //
CREATE OR REPLACE PROCEDURE parlo_store_sms(IN p_campaigns LONGTEXT, IN p_messages LONGTEXT, IN p_sms LONGTEXT,
                                            IN p_fix LONGTEXT)
  MODIFIES SQL DATA
  SQL SECURITY INVOKER
BEGIN
  DECLARE v_campaigns INT DEFAULT 0;
  DECLARE v_found INT DEFAULT 0;
  DECLARE v_stored INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  IF p_fix IS NOT NULL THEN
    INSERT INTO sms_numero_a_corriger (sms_group_id, mat_eleve, contact_id, numero, motif, ecarte_le)
      SELECT f.g, f.m, f.c, f.n, f.r, NOW()
      FROM JSON_TABLE(p_fix, '$[*]' COLUMNS (g INT PATH '$[0]', m LONGTEXT PATH '$[1]', c INT PATH '$[2]',
                                             n LONGTEXT PATH '$[3]', r LONGTEXT PATH '$[4]')) f
      ON DUPLICATE KEY UPDATE motif = VALUES(motif), ecarte_le = VALUES(ecarte_le);
  END IF;
  SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED;
  START TRANSACTION;
  SELECT COUNT(*) INTO v_campaigns FROM JSON_TABLE(p_campaigns, '$[*]' COLUMNS (id INT PATH '$')) c;
  SELECT COUNT(*) INTO v_found FROM sms_group
    WHERE id IN (SELECT c.id FROM JSON_TABLE(p_campaigns, '$[*]' COLUMNS (id INT PATH '$')) c) LOCK IN SHARE MODE;
  IF v_found <> v_campaigns THEN
    SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 45001, MESSAGE_TEXT = 'parlo_store_sms: campaign deleted';
  END IF;
  INSERT INTO messages (id, content)
    SELECT m.id, m.content FROM JSON_TABLE(p_messages, '$[*]' COLUMNS (id LONGTEXT PATH '$[0]',
                                                                      content LONGTEXT PATH '$[1]')) m;
  INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, contact_id, objet, local_sent_at, `from`, `to`, bulk_id,
                   message_id, msg_id, status_name, status_description, not_before)
    SELECT r.t, r.g, r.m, r.c, r.o, r.d, r.f, r.n, r.b, r.gi, r.mi, r.s, r.sd, r.nb
    FROM JSON_TABLE(p_sms, '$[*]' COLUMNS (t INT PATH '$[0]', g INT PATH '$[1]', m LONGTEXT PATH '$[2]',
                                           c INT PATH '$[3]', o LONGTEXT PATH '$[4]', d LONGTEXT PATH '$[5]',
                                           f LONGTEXT PATH '$[6]', n LONGTEXT PATH '$[7]', b LONGTEXT PATH '$[8]',
                                           gi LONGTEXT PATH '$[9]', mi LONGTEXT PATH '$[10]', s LONGTEXT PATH '$[11]',
                                           sd LONGTEXT PATH '$[12]', nb DATETIME PATH '$[13]')) r
    ON DUPLICATE KEY UPDATE id = id;
  SET v_stored = ROW_COUNT();
  IF v_stored <> JSON_LENGTH(p_sms) THEN
    SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = 45002, MESSAGE_TEXT = 'parlo_store_sms: rows met a unique key';
  END IF;
  COMMIT;
END //
DELIMITER ;
