-- Central database (normally `kolvar`): the list of school years.
-- Loaded into an existing, empty database: mariadb -D <central database> < db/central.sql
--
-- Exactly one row carries active = '1'; the start-up refuses any other count.
-- Dates are texts "yyyy/mm/dd", as the first-run wizard writes them.

CREATE TABLE annee_scolaire (
  code              VARCHAR(64)  NOT NULL,           -- "YYYY/YYYY"
  active            CHAR(1)      NOT NULL DEFAULT '0',
  date_debut        VARCHAR(10)  NULL,
  date_fin          VARCHAR(10)  NULL,
  nom_etablissement VARCHAR(255) NULL,
  PRIMARY KEY (code),
  KEY idx_annee_scolaire_active (active)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
