-- Demo school: the two school years of the central database (2025/2026 closed,
-- 2026/2027 active). Loaded into a central database created with db/central.sql.
-- scripts/lib/demo-db.sh loads it last, once both year databases are complete.

INSERT INTO annee_scolaire (code, active, date_debut, date_fin, nom_etablissement) VALUES
('2025/2026', '0', '2025/09/01', '2026/07/31', 'Collège Bilingue Les Manguiers'),
('2026/2027', '1', '2026/09/01', NULL, 'Collège Bilingue Les Manguiers');
