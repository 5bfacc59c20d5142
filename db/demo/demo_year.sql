-- Demo school "Collège Bilingue Les Manguiers": one school year of data, generated in SQL.
--
-- Expects a year database already holding db/year.sql and db/year_seed.sql, and the
-- session variable @demo_year_index set before this file runs:
--   1 = 2025/2026, the closed year (about 70 % of the students, every average computed);
--   2 = 2026/2027, the active year (1 200 students, averages of sequences 1 to 3).
-- Example: { echo 'SET @demo_year_index = 2;'; cat db/demo/demo_year.sql; } | mariadb -D bd_2026_2027
--
-- Deterministic: every value derives from row numbers with fixed arithmetic, so two runs
-- give the same rows. Helper tables are named demo_tmp_* and dropped at the end.
--
-- What the data exercises:
--   * phones (personne.tel): 9 digits starting with 6, siblings sharing a number, empty and
--     NULL numbers, 8 digits, letters, "+237" prefixes, blanks inside and around;
--   * names with accents and an apostrophe (N'DONGO), a NULL first name;
--   * both sexes, repeaters, a few excluded students (exclu = '1');
--   * fees per level with instalments and deadlines, reductions (instalments below the
--     standard amount, recorded in reduction_frais), students in good standing, owing,
--     partly paid and overpaid, cancelled receipts (etat 'A'), a fee not in force;
--   * averages with ties, a 0 average, negative "not computed" averages, a class whose
--     3rd sequence is not computed (LSA, active year), unranked students (classe = '0');
--   * staff with grades, functions and departments, one without grade (not found as a
--     teacher), contacts with shared, empty and malformed phones, an empty group.

SET @idx := COALESCE(@demo_year_index, 2);
SET @y := 2024 + @idx;                         -- first calendar year of the school year
SET @yy := RIGHT(@y, 2);
SET @scale := IF(@idx = 2, 100, 70);           -- class sizes, in percent
SET @max_seq := IF(@idx = 2, 3, 6);            -- sequences already computed
SET @ecole := 'Collège Bilingue Les Manguiers';

-- ---------------------------------------------------------------------------------------
-- Helper tables
-- ---------------------------------------------------------------------------------------

CREATE TABLE demo_tmp_n (n INT NOT NULL PRIMARY KEY) ENGINE=InnoDB;   -- 0..1999
INSERT INTO demo_tmp_n (n)
WITH RECURSIVE d(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM d WHERE x < 9)
SELECT a.x + 10 * b.x + 100 * c.x + 1000 * e.x FROM d a, d b, d c, d e WHERE e.x < 2;

CREATE TABLE demo_tmp_nom (i INT NOT NULL PRIMARY KEY, nom VARCHAR(50) NOT NULL) ENGINE=InnoDB;
INSERT INTO demo_tmp_nom (i, nom) VALUES
(0, 'ABENA'), (1, 'ATEBA'), (2, 'BELINGA'), (3, 'ESSOMBA'), (4, 'FOUDA'), (5, 'NGONO'),
(6, 'KAMGA'), (7, 'FOTSO'), (8, 'TAGNE'), (9, 'NDJOCK'), (10, 'MBARGA'), (11, 'NKODO'),
(12, 'ÉBODÉ'), (13, 'N''DONGO'), (14, 'ONANA'), (15, 'OWONA'), (16, 'MVONDO'), (17, 'ZANGA'),
(18, 'TCHOUPO'), (19, 'DJOUMESSI'), (20, 'WAMBA'), (21, 'KENMOGNE'), (22, 'NANA'), (23, 'TSAFACK'),
(24, 'ACHU'), (25, 'FON'), (26, 'TABI'), (27, 'NGWA'), (28, 'AYUK'), (29, 'TANYI'),
(30, 'NKWENTI'), (31, 'MBAH'), (32, 'NEBA'), (33, 'EWANE'), (34, 'FORBI'), (35, 'ASONG'),
(36, 'TAMBE'), (37, 'AKWO'), (38, 'NFOR'), (39, 'NDZE'), (40, 'AWAH'), (41, 'MBÉLÉ'),
(42, 'EYENGA'), (43, 'MINKOULOU'), (44, 'BILOA'), (45, 'OYONO'), (46, 'ETOUNDI'), (47, 'MANGA');

CREATE TABLE demo_tmp_prenom (
  sexe CHAR(1) NOT NULL, i INT NOT NULL, prenom VARCHAR(50) NOT NULL, PRIMARY KEY (sexe, i)
) ENGINE=InnoDB;
INSERT INTO demo_tmp_prenom (sexe, i, prenom) VALUES
('M', 0, 'Jean'), ('M', 1, 'Paul'), ('M', 2, 'Hervé'), ('M', 3, 'Éric'), ('M', 4, 'Serge'),
('M', 5, 'Armand'), ('M', 6, 'Boris'), ('M', 7, 'Cédric'), ('M', 8, 'Landry'), ('M', 9, 'Blaise'),
('M', 10, 'Joël'), ('M', 11, 'Franck'), ('M', 12, 'Aurélien'), ('M', 13, 'Brice'), ('M', 14, 'Ulrich'),
('M', 15, 'Stéphane'), ('M', 16, 'John'), ('M', 17, 'Peter'), ('M', 18, 'Emmanuel'), ('M', 19, 'Divine'),
('M', 20, 'Clinton'), ('M', 21, 'Prince'), ('M', 22, 'Bright'), ('M', 23, 'Godwill'), ('M', 24, 'Kelvin'),
('M', 25, 'Desmond'), ('M', 26, 'Nelson'), ('M', 27, 'Randy'), ('M', 28, 'Samuel'), ('M', 29, 'Junior'),
('M', 30, 'Yannick'), ('M', 31, 'Thierry'),
('F', 0, 'Marie'), ('F', 1, 'Aïcha'), ('F', 2, 'Chantal'), ('F', 3, 'Sandrine'), ('F', 4, 'Brigitte'),
('F', 5, 'Estelle'), ('F', 6, 'Clarisse'), ('F', 7, 'Hélène'), ('F', 8, 'Nadège'), ('F', 9, 'Rachelle'),
('F', 10, 'Laurette'), ('F', 11, 'Joséphine'), ('F', 12, 'Mireille'), ('F', 13, 'Gaëlle'), ('F', 14, 'Inès'),
('F', 15, 'Christelle'), ('F', 16, 'Mary'), ('F', 17, 'Grace'), ('F', 18, 'Blessing'), ('F', 19, 'Precious'),
('F', 20, 'Gladys'), ('F', 21, 'Brenda'), ('F', 22, 'Vanessa'), ('F', 23, 'Comfort'), ('F', 24, 'Faith'),
('F', 25, 'Mercy'), ('F', 26, 'Glory'), ('F', 27, 'Rita'), ('F', 28, 'Doris'), ('F', 29, 'Linda'),
('F', 30, 'Sharon'), ('F', 31, 'Émilie');

CREATE TABLE demo_tmp_lieu (i INT NOT NULL PRIMARY KEY, ville VARCHAR(50) NOT NULL, quartier VARCHAR(50) NOT NULL) ENGINE=InnoDB;
INSERT INTO demo_tmp_lieu (i, ville, quartier) VALUES
(0, 'Yaoundé', 'Mvog-Mbi'), (1, 'Douala', 'Essos'), (2, 'Bamenda', 'Bastos'), (3, 'Buea', 'Biyem-Assi'),
(4, 'Bafoussam', 'Nkolbisson'), (5, 'Garoua', 'Mendong'), (6, 'Ebolowa', 'Emana'), (7, 'Kribi', 'Nlongkak'),
(8, 'Limbé', 'Ekounou'), (9, 'Dschang', 'Odza'), (10, 'Yaoundé', 'Obili'), (11, 'Yaoundé', 'Melen');

-- ---------------------------------------------------------------------------------------
-- School structure
-- ---------------------------------------------------------------------------------------

INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français'), (2, 'EN', 'Anglais');

INSERT INTO section (id, code, libelle, id_langue) VALUES
(1, 'FR', 'Section francophone', 1),
(2, 'EN', 'Anglophone section', 2);

INSERT INTO examens (num, nom) VALUES
(1, 'BEPC'), (2, 'Probatoire'), (3, 'Baccalauréat'), (4, 'GCE Ordinary Level'), (5, 'GCE Advanced Level');

INSERT INTO series (num, nom) VALUES (1, 'A'), (2, 'C'), (3, 'D'), (4, 'Arts'), (5, 'Science');

INSERT INTO examens_series (num_examen, num_serie) VALUES
(2, 1), (2, 2), (2, 3), (3, 1), (3, 2), (3, 3), (5, 4), (5, 5);

INSERT INTO niveau (code, nom, ordre, id_section, examen, ex_req_pro) VALUES
('6E', 'Sixième', 1, 1, NULL, '0'),
('5E', 'Cinquième', 2, 1, NULL, '0'),
('4E', 'Quatrième', 3, 1, NULL, '0'),
('3E', 'Troisième', 4, 1, 1, '1'),
('2ND', 'Seconde', 5, 1, NULL, '0'),
('1RE', 'Première', 6, 1, 2, '1'),
('TLE', 'Terminale', 7, 1, 3, '1'),
('F1', 'Form One', 1, 2, NULL, '0'),
('F2', 'Form Two', 2, 2, NULL, '0'),
('F3', 'Form Three', 3, 2, NULL, '0'),
('F4', 'Form Four', 4, 2, NULL, '0'),
('F5', 'Form Five', 5, 2, 4, '1'),
('LSX', 'Lower Sixth', 6, 2, NULL, '0'),
('USX', 'Upper Sixth', 7, 2, 5, '1');

INSERT INTO salle (id, nom, description, capacite)
SELECT d.n,
       IF(d.n <= 17, CONCAT('Bâtiment A - Salle ', d.n), CONCAT('Block B - Room ', d.n)),
       IF(d.n <= 17, 'Salle de classe', 'Classroom'),
       IF(d.n % 3 = 0, 60, 50)
FROM demo_tmp_n d WHERE d.n BETWEEN 1 AND 29;
INSERT INTO salle (id, nom, description, capacite) VALUES
(30, 'Laboratoire de sciences', 'Physique-Chimie et SVT', 40),
(31, 'Salle informatique', '25 postes', 30),
(32, 'Salle polyvalente', 'Réunions et examens', 200);

-- Classes and their sizes; students are numbered 1..N and given to the classes in order.
CREATE TABLE demo_tmp_classe (
  idx INT NOT NULL PRIMARY KEY, code VARCHAR(20) NOT NULL, lib VARCHAR(100) NOT NULL,
  niv VARCHAR(20) NOT NULL, serie INT NULL, id_langue INT NOT NULL, id_salle INT NULL,
  taille INT NOT NULL, premier INT NULL, dernier INT NULL
) ENGINE=InnoDB;
INSERT INTO demo_tmp_classe (idx, code, lib, niv, serie, id_langue, id_salle, taille) VALUES
(1, '6EA', '6ème A', '6E', NULL, 1, 1, 47),
(2, '6EB', '6ème B', '6E', NULL, 1, 2, 46),
(3, '6EC', '6ème C', '6E', NULL, 1, 3, 45),
(4, '5EA', '5ème A', '5E', NULL, 1, 4, 44),
(5, '5EB', '5ème B', '5E', NULL, 1, 5, 42),
(6, '4EA', '4ème A', '4E', NULL, 1, 6, 41),
(7, '4EB', '4ème B', '4E', NULL, 1, 7, 40),
(8, '3EA', '3ème A', '3E', NULL, 1, 8, 44),
(9, '3EB', '3ème B', '3E', NULL, 1, 9, 43),
(10, '2NDA', '2nde A', '2ND', 1, 1, 10, 40),
(11, '2NDC', '2nde C', '2ND', 2, 1, 11, 38),
(12, '1REA', '1ère A', '1RE', 1, 1, 12, 39),
(13, '1REC', '1ère C', '1RE', 2, 1, 13, 35),
(14, '1RED', '1ère D', '1RE', 3, 1, 14, 41),
(15, 'TLEA', 'Terminale A', 'TLE', 1, 1, 15, 37),
(16, 'TLEC', 'Terminale C', 'TLE', 2, 1, 16, 33),
(17, 'TLED', 'Terminale D', 'TLE', 3, 1, 17, 40),
(18, 'F1A', 'Form 1 A', 'F1', NULL, 2, 18, 45),
(19, 'F1B', 'Form 1 B', 'F1', NULL, 2, 19, 44),
(20, 'F2A', 'Form 2 A', 'F2', NULL, 2, 20, 43),
(21, 'F2B', 'Form 2 B', 'F2', NULL, 2, 21, 41),
(22, 'F3A', 'Form 3 A', 'F3', NULL, 2, 22, 42),
(23, 'F3B', 'Form 3 B', 'F3', NULL, 2, 23, 40),
(24, 'F4A', 'Form 4 A', 'F4', NULL, 2, 24, 39),
(25, 'F4B', 'Form 4 B', 'F4', NULL, 2, 25, 38),
(26, 'F5A', 'Form 5 A', 'F5', NULL, 2, 26, 42),
(27, 'LSA', 'Lower Sixth Arts', 'LSX', 4, 2, 27, 34),
(28, 'LSS', 'Lower Sixth Science', 'LSX', 5, 2, 28, 36),
(29, 'USA', 'Upper Sixth Arts', 'USX', 4, 2, 29, 30),
(30, 'USS', 'Upper Sixth Science', 'USX', 5, 2, NULL, 31);

UPDATE demo_tmp_classe SET taille = taille * @scale DIV 100;
UPDATE demo_tmp_classe c
JOIN (SELECT idx, SUM(taille) OVER (ORDER BY idx) AS cumul FROM demo_tmp_classe) s ON s.idx = c.idx
SET c.dernier = s.cumul, c.premier = s.cumul - c.taille + 1;

INSERT INTO classe (code, lib, niv, min_coefficient, prof_titulaire, effectif, serie, id_langue, id_salle)
SELECT c.code, c.lib, c.niv, IF(nv.ordre <= 4, 20.00, 25.00),
       CONCAT('P', LPAD(5 + c.idx, 4, '0')), 0, c.serie, c.id_langue, c.id_salle
FROM demo_tmp_classe c JOIN niveau nv ON nv.code = c.niv;

-- Subjects: the teacher of subject s in class c is the (c mod 4)-th teacher of the
-- subject's department (teachers P0006..P0045, department 1 + (k - 6) mod 10).
CREATE TABLE demo_tmp_matiere (
  s INT NOT NULL PRIMARY KEY, dept INT NOT NULL, nom_fr VARCHAR(50) NOT NULL,
  nom_en VARCHAR(50) NOT NULL, coefficient DECIMAL(4,1) NOT NULL
) ENGINE=InnoDB;
INSERT INTO demo_tmp_matiere (s, dept, nom_fr, nom_en, coefficient) VALUES
(1, 1, 'Mathématiques', 'Mathematics', 4), (2, 2, 'Français', 'French', 4),
(3, 3, 'Anglais', 'English Language', 3), (4, 4, 'Physique-Chimie', 'Physics', 3),
(5, 5, 'Sciences de la vie et de la Terre', 'Biology', 2), (6, 6, 'Histoire-Géographie', 'History', 2),
(7, 7, 'Éducation physique et sportive', 'Physical Education', 1), (8, 8, 'Informatique', 'Computer Science', 1);

INSERT INTO classe_matiere (id, classe, matiere, coefficient, enseignant)
SELECT (c.idx - 1) * 8 + m.s, c.code, IF(c.id_langue = 1, m.nom_fr, m.nom_en), m.coefficient,
       CONCAT('P', LPAD(6 + (m.dept - 1) + 10 * (c.idx % 4), 4, '0'))
FROM demo_tmp_classe c JOIN demo_tmp_matiere m;

INSERT INTO classe_lecon (id, code_classe, id_salle, matiere, jour, heure_debut)
SELECT (c.idx - 1) * 8 + m.s, c.code,
       CASE WHEN m.s IN (4, 5) THEN 30 WHEN m.s = 8 THEN 31 ELSE COALESCE(c.id_salle, 32) END,
       IF(c.id_langue = 1, m.nom_fr, m.nom_en),
       ELT(1 + (c.idx + m.s) % 5, 'Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi'),
       ELT(1 + m.s % 4, '07:30', '09:30', '11:30', '14:00')
FROM demo_tmp_classe c JOIN demo_tmp_matiere m;

-- ---------------------------------------------------------------------------------------
-- Staff: P0001..P0005 administration, P0006..P0045 teachers, P0046..P0050 other staff
-- ---------------------------------------------------------------------------------------

INSERT INTO grade (id, code, intitule, volume_horaire_hebdomadaire) VALUES
(1, 'PLEG', 'Professeur des lycées d''enseignement général', 16),
(2, 'PCEG', 'Professeur des collèges d''enseignement général', 18),
(3, 'PLET', 'Professeur des lycées d''enseignement technique', 16),
(4, 'IPEG', 'Instituteur principal de l''enseignement général', 20),
(5, 'VAC', 'Vacataire', 10),
(6, 'ADM', 'Personnel administratif', 0);

INSERT INTO fonction (id, code, nom, description) VALUES
(1, 'PRINC', 'Principal', 'Chef d''établissement'),
(2, 'CENS', 'Censeur', 'Responsable pédagogique'),
(3, 'SG', 'Surveillant général', 'Discipline et vie scolaire'),
(4, 'INT', 'Intendant', 'Gestion financière'),
(5, 'SEC', 'Secrétaire', 'Secrétariat'),
(6, 'ENS', 'Enseignant', 'Enseignement'),
(7, 'SURV', 'Surveillant', 'Surveillance'),
(8, 'COP', 'Conseiller d''orientation', 'Orientation scolaire'),
(9, 'AGT', 'Agent d''entretien', NULL);

INSERT INTO departement (num, nom) VALUES
(1, 'Mathématiques'), (2, 'Français'), (3, 'Anglais'), (4, 'Sciences physiques'),
(5, 'Sciences de la vie et de la Terre'), (6, 'Histoire-Géographie'),
(7, 'Éducation physique et sportive'), (8, 'Informatique'), (9, 'Philosophie'), (10, 'Langues vivantes');

CREATE TABLE demo_tmp_personnel (
  k INT NOT NULL PRIMARY KEY, mat VARCHAR(20) NOT NULL, sexe CHAR(1) NOT NULL,
  id_fonction INT NOT NULL, id_grade INT NULL, dept INT NULL, tel VARCHAR(50) NULL
) ENGINE=InnoDB;
INSERT INTO demo_tmp_personnel (k, mat, sexe, id_fonction, id_grade, dept, tel)
SELECT d.n, CONCAT('P', LPAD(d.n, 4, '0')), IF(d.n % 3 = 0, 'F', 'M'),
       CASE WHEN d.n <= 5 THEN d.n WHEN d.n <= 45 THEN 6 WHEN d.n <= 48 THEN 7 WHEN d.n = 49 THEN 8 ELSE 9 END,
       CASE WHEN d.n <= 2 THEN 1 WHEN d.n <= 5 THEN 6
            WHEN d.n <= 45 THEN ELT(1 + d.n % 4, 1, 2, 3, 5)
            WHEN d.n <= 48 THEN 6 WHEN d.n = 49 THEN 4 ELSE NULL END,
       CASE WHEN d.n = 2 THEN 1 WHEN d.n BETWEEN 6 AND 45 THEN 1 + (d.n - 6) % 10 ELSE NULL END,
       CASE WHEN d.n = 50 THEN ''
            WHEN d.n = 49 THEN CONCAT('6', LPAD((d.n * 6971 + 2345678) % 10000000, 7, '0'))
            ELSE CONCAT('6', ELT(1 + d.n % 4, '9', '7', '5', '8'), LPAD((d.n * 6971 + 2345678) % 10000000, 7, '0')) END
FROM demo_tmp_n d WHERE d.n BETWEEN 1 AND 50;

INSERT INTO personne (mat, nom, pnom, nat, tel, adr)
SELECT p.mat, nm.nom, pr.prenom, 'Camerounaise', p.tel, CONCAT('Quartier ', l.quartier)
FROM demo_tmp_personnel p
JOIN demo_tmp_nom nm ON nm.i = (p.k * 11 + 5) % 48
JOIN demo_tmp_prenom pr ON pr.sexe = p.sexe AND pr.i = (p.k * 5 + 3) % 32
JOIN demo_tmp_lieu l ON l.i = p.k % 12;

INSERT INTO personnel (mat, stat, niv, spec, cni, civilite, id_grade, id_fonction, dept)
SELECT p.mat,
       CASE WHEN p.id_grade = 5 THEN 'Vacataire' WHEN p.k >= 46 THEN 'Contractuel' ELSE 'Fonctionnaire' END,
       ELT(1 + p.k % 4, 'Licence', 'Master', 'DIPES I', 'DIPES II'),
       COALESCE(dp.nom, f.nom),
       CONCAT('1', LPAD((p.k * 104729) % 100000000, 8, '0')),
       IF(p.sexe = 'M', 'M.', IF(p.k % 2 = 0, 'Mme', 'Mlle')),
       p.id_grade, p.id_fonction, p.dept
FROM demo_tmp_personnel p
JOIN fonction f ON f.id = p.id_fonction
LEFT JOIN departement dp ON dp.num = p.dept;

-- ---------------------------------------------------------------------------------------
-- Students
-- ---------------------------------------------------------------------------------------

-- f: the family. Some students share the family (surname, parents, phone) of a student
-- 600 or 300 places before them, so siblings sit in different classes.
CREATE TABLE demo_tmp_eleve (
  n INT NOT NULL PRIMARY KEY, f INT NOT NULL, mat VARCHAR(20) NOT NULL,
  classe VARCHAR(20) NOT NULL, class_idx INT NOT NULL, niv VARCHAR(20) NOT NULL,
  ordre INT NOT NULL, sexe CHAR(1) NOT NULL, tel_base VARCHAR(9) NULL,
  profil INT NOT NULL, vagues INT NOT NULL,
  KEY (mat)
) ENGINE=InnoDB;
INSERT INTO demo_tmp_eleve (n, f, mat, classe, class_idx, niv, ordre, sexe, profil, vagues)
SELECT d.n,
       CASE WHEN d.n % 25 = 3 AND d.n > 600 THEN d.n - 600
            WHEN d.n % 40 = 17 AND d.n > 300 AND d.n <= 600 THEN d.n - 300
            ELSE d.n END,
       CONCAT('MG', LPAD(d.n, 5, '0')),
       c.code, c.idx, c.niv, nv.ordre,
       IF((d.n * 5 + d.n DIV 7) % 2 = 0, 'M', 'F'),
       d.n % 10,
       -- receipts paid: 3 = all instalments, 0 = none (the closed year has fewer debts)
       IF(@idx = 1, IF(d.n % 10 = 7, 2, 3),
          CASE d.n % 10 WHEN 7 THEN 0 WHEN 6 THEN 1 WHEN 4 THEN 2 WHEN 5 THEN 2 ELSE 3 END)
FROM demo_tmp_n d
JOIN demo_tmp_classe c ON d.n BETWEEN c.premier AND c.dernier
JOIN niveau nv ON nv.code = c.niv;

UPDATE demo_tmp_eleve
SET tel_base = CONCAT('6', ELT(1 + f % 4, '5', '7', '8', '9'), LPAD((f * 7919 + 1234567) % 10000000, 7, '0'));

INSERT INTO personne (mat, nom, pnom, nat, tel, adr)
SELECT e.mat, nf.nom,
       IF(e.n % 89 = 0, NULL, CONCAT(p1.prenom, IF(e.n % 3 = 0, CONCAT(' ', p2.prenom), ''))),
       CASE WHEN e.n % 37 = 0 THEN 'Tchadienne' WHEN e.n % 41 = 0 THEN 'Gabonaise'
            WHEN e.n % 43 = 0 THEN 'Nigériane' ELSE 'Camerounaise' END,
       CASE e.n % 60
            WHEN 0 THEN ''
            WHEN 30 THEN NULL
            WHEN 7 THEN LEFT(e.tel_base, 8)
            WHEN 13 THEN CONCAT(LEFT(e.tel_base, 4), 'ABCDE')
            WHEN 19 THEN CONCAT('+237', e.tel_base)
            WHEN 47 THEN CONCAT('+237 ', e.tel_base)
            WHEN 23 THEN CONCAT(SUBSTR(e.tel_base, 1, 1), ' ', SUBSTR(e.tel_base, 2, 2), ' ',
                                SUBSTR(e.tel_base, 4, 2), ' ', SUBSTR(e.tel_base, 6, 2), ' ',
                                SUBSTR(e.tel_base, 8, 2))
            WHEN 41 THEN CONCAT('  ', e.tel_base, ' ')
            ELSE e.tel_base END,
       CONCAT('Quartier ', l.quartier)
FROM demo_tmp_eleve e
JOIN demo_tmp_nom nf ON nf.i = (e.f * 17) % 48
JOIN demo_tmp_prenom p1 ON p1.sexe = e.sexe AND p1.i = (e.n * 13) % 32
JOIN demo_tmp_prenom p2 ON p2.sexe = e.sexe AND p2.i = (e.n * 7 + 5) % 32
JOIN demo_tmp_lieu l ON l.i = (e.f * 3) % 12;

INSERT INTO eleve (mat, mat_nationnal, pere, mere, tuteur, en_regle, montant_verse, redoublant,
                   enregistre_par, lnais, dnais, sexe, idclasse, exclu)
SELECT e.mat,
       CONCAT('CM', @y - 10 - e.ordre, LPAD((e.n * 7919) % 1000000, 6, '0')),
       CONCAT(nf.nom, ' ', pm.prenom),
       CONCAT(nm.nom, ' ', pf.prenom),
       IF(e.n % 9 = 4, CONCAT(nt.nom, ' ', pm.prenom), ''),
       '0', 0,
       IF(e.n % 9 = 0, '1', '0'),
       IF(e.n % 3 = 0, 'admin', 'secretaire'),
       ln.ville,
       DATE_ADD(MAKEDATE(@y - 10 - e.ordre - IF(e.n % 9 = 0, 1, 0) - IF(e.n % 7 = 0, 1, 0), 1),
                INTERVAL (e.n * 37) % 365 DAY),
       e.sexe, e.classe,
       IF(e.n % 97 = 0, '1', '0')
FROM demo_tmp_eleve e
JOIN demo_tmp_nom nf ON nf.i = (e.f * 17) % 48
JOIN demo_tmp_nom nm ON nm.i = (e.f * 29 + 7) % 48
JOIN demo_tmp_nom nt ON nt.i = (e.f * 5 + 11) % 48
JOIN demo_tmp_prenom pm ON pm.sexe = 'M' AND pm.i = (e.f * 11) % 32
JOIN demo_tmp_prenom pf ON pf.sexe = 'F' AND pf.i = (e.f * 7) % 32
JOIN demo_tmp_lieu ln ON ln.i = (e.n * 7) % 10;

UPDATE classe c
SET c.effectif = (SELECT COUNT(*) FROM eleve el WHERE el.idclasse = c.code AND el.exclu = '0');

-- Subscriptions to the average messages.
INSERT INTO souscription (id, mat_eleve, id_type_sms)
SELECT ROW_NUMBER() OVER (ORDER BY e.n, t.id), e.mat, t.id
FROM demo_tmp_eleve e JOIN type_sms t ON t.id IN (1, 2)
WHERE e.n % 15 = 0;

-- ---------------------------------------------------------------------------------------
-- Fees, instalments, reductions, receipts and payments
-- ---------------------------------------------------------------------------------------

INSERT INTO frais (id, libelle, montant, priorite) VALUES
(1, 'Frais d''inscription', 10000, 1),
(2, 'APEE', 5000, 2),
(3, 'Scolarité premier cycle', 60000, 3),
(4, 'Scolarité second cycle', 75000, 3),
(5, 'Examen BEPC / GCE O Level', 15000, 4),
(6, 'Examen Probatoire, Baccalauréat / GCE A Level', 20000, 4),
(7, 'Informatique', 7500, 5),
(8, 'Tenue de sport', 6000, 6);

-- Fee 7 is optional; fee 8 is no longer in force (etat 'A').
INSERT INTO frais_niveau (id, id_frais, code_niveau, etat, optionnel)
SELECT ROW_NUMBER() OVER (ORDER BY nv.id_section, nv.ordre, f.id), f.id, nv.code,
       IF(f.id = 8, 'A', 'V'), IF(f.id = 7, '1', '0')
FROM niveau nv JOIN frais f
WHERE f.id IN (1, 2, 7, 8)
   OR (f.id = 3 AND ((nv.id_section = 1 AND nv.ordre <= 4) OR (nv.id_section = 2 AND nv.ordre <= 5)))
   OR (f.id = 4 AND ((nv.id_section = 1 AND nv.ordre >= 5) OR (nv.id_section = 2 AND nv.ordre >= 6)))
   OR (f.id = 5 AND nv.code IN ('3E', 'F5'))
   OR (f.id = 6 AND nv.code IN ('1RE', 'TLE', 'USX'));

INSERT INTO tranche (id, id_frais, libelle, montant, date_limite) VALUES
(1, 1, 'Inscription', 10000, CONCAT(@y, '-08-31')),
(2, 2, 'Cotisation APEE', 5000, CONCAT(@y, '-09-30')),
(3, 3, '1re tranche', 25000, CONCAT(@y, '-10-15')),
(4, 3, '2e tranche', 20000, CONCAT(@y + 1, '-01-15')),
(5, 3, '3e tranche', 15000, CONCAT(@y + 1, '-03-15')),
(6, 4, '1re tranche', 30000, CONCAT(@y, '-10-15')),
(7, 4, '2e tranche', 25000, CONCAT(@y + 1, '-01-15')),
(8, 4, '3e tranche', 20000, CONCAT(@y + 1, '-03-15')),
(9, 5, 'Frais d''examen', 15000, CONCAT(@y + 1, '-02-28')),
(10, 6, 'Frais d''examen', 20000, CONCAT(@y + 1, '-02-28')),
(11, 7, 'Informatique', 7500, CONCAT(@y, '-11-30')),
(12, 8, 'Tenue de sport', 6000, CONCAT(@y, '-09-30'));

-- Payment wave of each instalment (receipt 1 in September, 2 in November, 3 in December).
CREATE TABLE demo_tmp_vague (id_tranche INT NOT NULL PRIMARY KEY, vague INT NOT NULL) ENGINE=InnoDB;
INSERT INTO demo_tmp_vague (id_tranche, vague) VALUES
(1, 1), (2, 1), (3, 1), (6, 1), (11, 1), (12, 1), (4, 2), (7, 2), (5, 3), (8, 3), (9, 3), (10, 3);

-- Every student owes the instalments of the fees in force for his level (the optional fee
-- only for one student in five, dropped again by one in a hundred). Reductions lower the
-- tuition instalments: 50 % for staff children, 20 % for scholarships.
INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat)
SELECT ROW_NUMBER() OVER (ORDER BY e.n, t.id), t.id, e.mat,
       CASE WHEN t.id_frais IN (3, 4) AND e.n % 33 = 5 THEN t.montant * 0.5
            WHEN t.id_frais IN (3, 4) AND e.n % 17 = 4 THEN t.montant * 0.8
            ELSE t.montant END,
       IF(t.id_frais = 7 AND e.n % 100 = 0, 'A', 'V')
FROM demo_tmp_eleve e
JOIN frais_niveau fn ON fn.code_niveau = e.niv AND fn.etat = 'V'
JOIN tranche t ON t.id_frais = fn.id_frais
WHERE fn.optionnel = '0' OR e.n % 5 = 0;

INSERT INTO reduction_frais (id, mat_eleve, id_frais, montant, motif)
SELECT ROW_NUMBER() OVER (ORDER BY e.n, t.id_frais), e.mat, t.id_frais, SUM(t.montant - te.montant),
       IF(e.n % 33 = 5, 'Enfant du personnel', 'Bourse d''excellence')
FROM demo_tmp_eleve e
JOIN tranche_eleve te ON te.mat_eleve = e.mat
JOIN tranche t ON t.id = te.id_tranche
WHERE t.id_frais IN (3, 4) AND te.montant < t.montant
GROUP BY e.n, e.mat, t.id_frais;

-- Payment lines. Profiles (n mod 10): 0-3, 8 pay everything (n mod 50 = 8 overpays the
-- registration by 5 000); 9 pays everything but the exam fee; 4 pays two waves; 5 two
-- waves with half of the second; 6 one wave; 7 nothing.
CREATE TABLE demo_tmp_ligne (
  id_tranche_eleve INT NOT NULL PRIMARY KEY, mat VARCHAR(20) NOT NULL, n INT NOT NULL,
  vague INT NOT NULL, montant DECIMAL(12,2) NOT NULL, numero_recu VARCHAR(30) NOT NULL,
  KEY (mat, vague), KEY (numero_recu)
) ENGINE=InnoDB;
INSERT INTO demo_tmp_ligne (id_tranche_eleve, mat, n, vague, montant, numero_recu)
SELECT te.id, e.mat, e.n, v.vague,
       te.montant * IF(e.profil = 5 AND v.vague = 2, 0.5, 1) + IF(e.n % 50 = 8 AND t.id = 1, 5000, 0),
       CONCAT('R', @yy, '-', LPAD(e.n, 5, '0'), '-', v.vague)
FROM demo_tmp_eleve e
JOIN tranche_eleve te ON te.mat_eleve = e.mat AND te.etat = 'V'
JOIN tranche t ON t.id = te.id_tranche
JOIN demo_tmp_vague v ON v.id_tranche = t.id
WHERE v.vague <= e.vagues AND NOT (e.profil = 9 AND t.id_frais IN (5, 6));

INSERT INTO recu (numero, net_a_payer, montant_du_versement, montant_deja_verse, solde, reduction,
                  login_utilisateur, mat_eleve, `date`, heure, etat, numero_quitancier)
SELECT r.numero, du.total, r.montant, r.deja, du.total - r.deja - r.montant, COALESCE(rd.total, 0),
       IF(r.n % 3 = 0, 'admin', 'secretaire'), r.mat,
       DATE_ADD(CASE r.vague WHEN 1 THEN CONCAT(@y, '-09-01') WHEN 2 THEN CONCAT(@y, '-11-02')
                             ELSE CONCAT(@y, '-12-01') END,
                INTERVAL r.n % IF(r.vague = 1, 25, 9) DAY),
       SEC_TO_TIME(28800 + (r.n * 97) % 32400), 'V',
       IF(r.n % 4 = 0, NULL, CONCAT('Q', @yy, LPAD(r.n * 3 + r.vague, 6, '0')))
FROM (SELECT l.numero_recu AS numero, l.mat, l.n, l.vague, SUM(l.montant) AS montant,
             (SELECT COALESCE(SUM(l2.montant), 0) FROM demo_tmp_ligne l2
              WHERE l2.mat = l.mat AND l2.vague < l.vague) AS deja
      FROM demo_tmp_ligne l GROUP BY l.numero_recu, l.mat, l.n, l.vague) r
JOIN (SELECT mat_eleve, SUM(montant) AS total FROM tranche_eleve WHERE etat = 'V' GROUP BY mat_eleve) du
  ON du.mat_eleve = r.mat
LEFT JOIN (SELECT mat_eleve, SUM(montant) AS total FROM reduction_frais GROUP BY mat_eleve) rd
  ON rd.mat_eleve = r.mat;

INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu)
SELECT ROW_NUMBER() OVER (ORDER BY l.n, l.vague, l.id_tranche_eleve), l.montant, l.id_tranche_eleve, l.numero_recu
FROM demo_tmp_ligne l;

-- Cancelled receipts (etat 'A'): their lines must not count anywhere.
INSERT INTO recu (numero, net_a_payer, montant_du_versement, montant_deja_verse, solde, reduction,
                  login_utilisateur, mat_eleve, `date`, heure, etat, numero_quitancier)
SELECT CONCAT('R', @yy, '-', LPAD(e.n, 5, '0'), '-A'), 0, 10000, 0, 0, 0, 'secretaire', e.mat,
       CONCAT(@y, '-09-02'), '10:00:00', 'A', NULL
FROM demo_tmp_eleve e WHERE e.n % 101 = 1;

SET @dernier_versement := (SELECT COALESCE(MAX(id), 0) FROM versement);
INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu)
SELECT @dernier_versement + ROW_NUMBER() OVER (ORDER BY e.n), 10000, te.id,
       CONCAT('R', @yy, '-', LPAD(e.n, 5, '0'), '-A')
FROM demo_tmp_eleve e
JOIN tranche_eleve te ON te.mat_eleve = e.mat AND te.id_tranche = 1
WHERE e.n % 101 = 1;

INSERT INTO recu_frais (id, numero_recu, id_frais_niveau)
SELECT ROW_NUMBER() OVER (ORDER BY x.numero_recu, x.id_frais_niveau), x.numero_recu, x.id_frais_niveau
FROM (SELECT DISTINCT v.numero_recu, fn.id AS id_frais_niveau
      FROM versement v
      JOIN tranche_eleve te ON te.id = v.id_tranche_eleve
      JOIN tranche t ON t.id = te.id_tranche
      JOIN demo_tmp_eleve e ON e.mat = te.mat_eleve
      JOIN frais_niveau fn ON fn.id_frais = t.id_frais AND fn.code_niveau = e.niv) x;

-- The school application's own view of the balance: paid on valid receipts, and in good
-- standing when every instalment in force is paid exactly.
UPDATE eleve el
LEFT JOIN (SELECT te.mat_eleve, SUM(v.montant) AS paye
           FROM versement v
           JOIN recu r ON r.numero = v.numero_recu AND r.etat = 'V'
           JOIN tranche_eleve te ON te.id = v.id_tranche_eleve
           GROUP BY te.mat_eleve) p ON p.mat_eleve = el.mat
LEFT JOIN (SELECT mat_eleve, SUM(montant) AS du FROM tranche_eleve WHERE etat = 'V' GROUP BY mat_eleve) d
  ON d.mat_eleve = el.mat
SET el.montant_verse = COALESCE(p.paye, 0),
    el.en_regle = IF(COALESCE(d.du, 0) - COALESCE(p.paye, 0) = 0, '1', '0');

INSERT INTO auth_frais (id, id_frais, login_utilisateur)
SELECT ROW_NUMBER() OVER (ORDER BY u.login, f.id), f.id, u.login
FROM frais f JOIN (SELECT 'admin' AS login UNION ALL SELECT 'secretaire') u
WHERE u.login = 'admin' OR f.id <> 8;

-- ---------------------------------------------------------------------------------------
-- Results. Averages move in steps of 0.25 so that ties are frequent.
-- ---------------------------------------------------------------------------------------

CREATE TABLE demo_tmp_seq (
  n INT NOT NULL, mat VARCHAR(20) NOT NULL, classe VARCHAR(20) NOT NULL, s INT NOT NULL,
  v DECIMAL(5,2) NOT NULL, PRIMARY KEY (n, s)
) ENGINE=InnoDB;
INSERT INTO demo_tmp_seq (n, mat, classe, s, v)
SELECT e.n, e.mat, e.classe, q.n,
       CASE WHEN e.n % 31 = 0 AND q.n = 2 THEN -1
            WHEN e.n % 211 = 0 AND q.n = 1 THEN 0
            ELSE ROUND(LEAST(20, GREATEST(0, 5 + ((e.n * 37) % 121) / 10
                                              + (((e.n * 13 + q.n * 29) % 41) - 20) / 10)) * 4) / 4 END
FROM demo_tmp_eleve e
JOIN demo_tmp_n q ON q.n BETWEEN 1 AND @max_seq
WHERE NOT (@idx = 2 AND q.n = 3 AND e.classe = 'LSA');

INSERT INTO moyenne_seq (eleve, `sequence`, moyenne, classe)
SELECT s.mat, s.s, s.v, IF(s.n % 53 = 0, '0', '1') FROM demo_tmp_seq s ORDER BY s.n, s.s;

INSERT INTO moyenne_trim (eleve, trimestre, moyenne, classe)
SELECT s.mat, (s.s + 1) DIV 2,
       COALESCE(ROUND(AVG(CASE WHEN s.v >= 0 THEN s.v END), 2), -1),
       IF(s.n % 53 = 0, '0', '1')
FROM demo_tmp_seq s
GROUP BY s.n, s.mat, (s.s + 1) DIV 2
HAVING COUNT(*) = 2
ORDER BY s.n, (s.s + 1) DIV 2;

INSERT INTO moyenne_an (eleve, moyenne, classe)
SELECT t.eleve, COALESCE(ROUND(AVG(CASE WHEN t.moyenne >= 0 THEN t.moyenne END), 2), -1), MIN(t.classe)
FROM moyenne_trim t
GROUP BY t.eleve
HAVING COUNT(*) = 3
ORDER BY t.eleve;

-- Two evaluations per class and computed sequence.
INSERT INTO config_nb_devoir_seq (id, classe, `sequence`, nb_devoir)
SELECT ROW_NUMBER() OVER (ORDER BY x.classe, x.s), x.classe, x.s, 2
FROM (SELECT DISTINCT classe, s FROM demo_tmp_seq) x;

INSERT INTO proportion_devoirs (id, intitule, idconfig, proportion)
SELECT c.id * 2 - 1, 'Interrogation écrite', c.id, 40 FROM config_nb_devoir_seq c
UNION ALL
SELECT c.id * 2, 'Devoir surveillé', c.id, 60 FROM config_nb_devoir_seq c;

INSERT INTO moyennes_evaluation (matricule_eleve, `sequence`, evaluation, moyenne)
SELECT s.mat, s.s, ev.intitule,
       IF(s.v < 0, -1, LEAST(20, GREATEST(0, s.v + ev.sens * ((s.n * 7 + s.s) % 5) / 2)))
FROM demo_tmp_seq s
JOIN (SELECT 'Interrogation écrite' AS intitule, 1 AS sens UNION ALL SELECT 'Devoir surveillé', -1) ev
ORDER BY s.n, s.s, ev.sens DESC;

-- ---------------------------------------------------------------------------------------
-- Establishment, parameters, users
-- ---------------------------------------------------------------------------------------

INSERT INTO configuration (nom_fr, nom_en, devise_fr, devise_en, civilite_responsable, nom_responsable,
                           prefixe_qualite_responsable, qualite_responsable, boite_postale, telephone, fax,
                           adresse, localisation, ville, prefixe_region, region, region_en,
                           prefixe_departement, departement, departement_en, prefixe_arrondissement,
                           arrondissement, code_etablissement, code_centre, logo, signature_responsable,
                           age_min, age_max)
VALUES ('COLLÈGE BILINGUE LES MANGUIERS', 'LES MANGUIERS BILINGUAL COLLEGE',
        'Travail - Discipline - Réussite', 'Work - Discipline - Success',
        'Mr.', 'ÉBODÉ Jean-Marc', 'Le', 'Principal', '12 345 Yaoundé', '222 21 45 67', '222 21 45 68',
        'Rue des Manguiers, Mvog-Mbi', 'Derrière la chapelle Saint-Joseph, Mvog-Mbi', 'Yaoundé',
        'du', 'Centre', 'Centre', 'du', 'Mfoundi', 'Mfoundi', 'de l''', 'Yaoundé IV',
        'LM0452019', 'CC1204567', NULL, NULL, 10, 25);

UPDATE parametres SET valeur_text = 'LES MANGUIERS BILINGUAL COLLEGE' WHERE nom = 'KOLVAR_SCHOOL_NAME_EN';
UPDATE parametres SET valeur_text = 'Travail - Discipline - Réussite' WHERE nom = 'KOLVAR_SCHOOL_DEVISE_FR';
UPDATE parametres SET valeur_text = 'Work - Discipline - Success' WHERE nom = 'KOLVAR_SCHOOL_DEVISE_EN';
UPDATE parametres SET valeur_text = '12 345' WHERE nom = 'KOLVAR_SCHOOL_POBOX';
UPDATE parametres SET valeur_text = '222 21 45 67' WHERE nom = 'KOLVAR_SCHOOL_PHONE_NUMBER';
UPDATE parametres SET valeur_text = 'Yaoundé' WHERE nom = 'KOLVAR_SCHOOL_CITY';
UPDATE parametres SET valeur_text = 'MANGUIERS' WHERE nom = 'PARLO_SMS_SENDER_NAME';
-- Parents write their numbers with the country's code too ("+237 ...", "00237...").
UPDATE parametres SET valeur_text = '237' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE';
UPDATE parametres SET valeur_text = 'admin' WHERE nom = 'CURSA_CANCEL_PAYEMENT_USER1';
UPDATE parametres SET valeur_text = 'secretaire' WHERE nom = 'CURSA_CANCEL_PAYEMENT_USER2';
UPDATE parametres SET valeur_text = '0' WHERE nom = 'CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION';

-- Logins: admin/admin (every right, archives included), secretaire/secretaire (no
-- archive right), enseignant/enseignant (teacher account, refused at login),
-- ancien/ancien (disabled).
INSERT INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES
('admin', SHA1('admin'), '1', 'Administrateur', '0'),
('secretaire', SHA1('secretaire'), '1', 'Secrétariat', '0'),
('enseignant', SHA1('enseignant'), '1', 'Enseignant de démonstration', '1'),
('ancien', SHA1('ancien'), '0', 'Ancien économe (compte désactivé)', '0');

INSERT INTO droits (utilisateur, droit) VALUES
('admin', 'USR_CREATION'), ('admin', 'USR_MODIFICATION'), ('admin', 'USR_IMPRESSION'),
('admin', 'USR_SUPPRESSION'), ('admin', 'SAUVEGARDE_RESTAURATION'),
('admin', 'ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES'), ('admin', 'ACTIVER_ANNEE_SCOLAIRE'),
('admin', 'JOURNAL_CONSULTATION'), ('admin', 'CONSULTER_LES_ARCHIVES'),
('secretaire', 'USR_CREATION'), ('secretaire', 'USR_MODIFICATION'), ('secretaire', 'USR_IMPRESSION'),
('enseignant', 'USR_IMPRESSION'),
('ancien', 'USR_CREATION');

-- ---------------------------------------------------------------------------------------
-- Contacts: the staff (ids 1..50, the staff number) and outside partners (51..62).
-- Partners 53 and 58 share the phone of a teacher, 59 and 60 share one phone, 61 has no
-- phone and 62 a number with its country code.
-- ---------------------------------------------------------------------------------------

INSERT INTO contact (id, name, phone_number, email_address, whatsapp_number, address)
SELECT p.k,
       CONCAT(IF(p.sexe = 'M', 'M.', IF(p.k % 2 = 0, 'Mme', 'Mlle')), ' ', pe.nom, ' ', pe.pnom),
       pe.tel, CONCAT(LOWER(p.mat), '@manguiers.example'),
       IF(p.k % 5 = 0, '', pe.tel), pe.adr
FROM demo_tmp_personnel p JOIN personne pe ON pe.mat = p.mat;

INSERT INTO contact (id, name, phone_number, email_address, whatsapp_number, address) VALUES
(51, 'M. FOUDA Bernard (Président APEE)', '677104512', 'apee.president@manguiers.example', '677104512', 'Quartier Essos'),
(52, 'Mme ABENA Odile (Vice-présidente APEE)', '699230781', '', '699230781', 'Quartier Bastos'),
(53, 'Mme NANA Justine (Trésorière APEE)', (SELECT tel FROM personne WHERE mat = 'P0010'), '', '', 'Quartier Odza'),
(54, 'M. ACHU Peter (Secrétaire APEE)', '650887123', 'apee.secretaire@manguiers.example', '650887123', 'Quartier Obili'),
(55, 'M. OWONA Luc (Commissaire aux comptes APEE)', '678341290', '', '', 'Quartier Melen'),
(56, 'Librairie de l''Avenir', '222 23 11 09', 'contact@librairie-avenir.example', '', 'Avenue Kennedy, Yaoundé'),
(57, 'Centre de santé Sainte-Claire', '699451276', 'accueil@ste-claire.example', '699451276', 'Mvog-Mbi'),
(58, 'Transport scolaire Express', (SELECT tel FROM personne WHERE mat = 'P0020'), '', '', 'Carrefour Biyem-Assi'),
(59, 'Garage Express', '655901234', '', '655901234', 'Carrefour Biyem-Assi'),
(60, 'Express Cantine', '655901234', 'cantine@express.example', '', 'Carrefour Biyem-Assi'),
(61, 'Délégation départementale du Mfoundi', '', 'ddes.mfoundi@minesec.example', '', 'Yaoundé'),
(62, 'Mairie de Yaoundé IV', '+237 222 30 40 50', '', '', 'Kondengui, Yaoundé');

INSERT INTO cgroup (id, name, description) VALUES
(1, 'Personnel enseignant', 'Tous les enseignants'),
(2, 'Personnel administratif', 'Administration, surveillance et service'),
(3, 'Bureau APEE', 'Association des parents d''élèves et enseignants'),
(4, 'Partenaires', 'Fournisseurs et partenaires de l''établissement'),
(5, 'Conseil d''établissement', 'Membres du conseil d''établissement'),
(6, 'Anciens élèves', 'Association des anciens élèves (aucun membre)');

INSERT INTO contactgroup (contact_id, group_id)
SELECT c.id,
       CASE WHEN c.id BETWEEN 6 AND 45 THEN 1 WHEN c.id <= 50 THEN 2 WHEN c.id <= 55 THEN 3 ELSE 4 END
FROM contact c ORDER BY c.id;
INSERT INTO contactgroup (contact_id, group_id) VALUES (1, 5), (2, 5), (6, 5), (16, 5), (51, 5);

-- ---------------------------------------------------------------------------------------
-- Campaigns and a little history of sent messages
-- ---------------------------------------------------------------------------------------

INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES
(1, 'Communiqué aux parents', NULL, 13,
 'Cher parent de ${NOM_ELEVE} (${CLASSE}), la réunion des parents aura lieu samedi à 9h au Collège. Merci de votre présence.'),
(2, 'Reprise des cours', NULL, 100,
 'Chers élèves, les cours reprennent lundi à 7h30. La Direction.'),
(3, 'Information au personnel', NULL, 110,
 'Bonjour ${NOM_CONTACT}, le conseil des enseignants se tiendra mercredi à 14h en salle polyvalente.'),
(4, 'Moyennes de la 1re séquence', '1', 1, (SELECT sms_mask FROM type_sms WHERE id = 1)),
(5, 'Moyennes du 1er trimestre', '1', 2, (SELECT sms_mask FROM type_sms WHERE id = 2)),
(6, 'Moyennes annuelles', NULL, 3, (SELECT sms_mask FROM type_sms WHERE id = 3)),
(7, 'Confirmation des versements', NULL, 10, (SELECT sms_mask FROM type_sms WHERE id = 10)),
(8, 'Rappel 2e tranche de scolarité', NULL, 11, (SELECT sms_mask FROM type_sms WHERE id = 11)),
(9, 'Elèves insolvables', NULL, 12, (SELECT sms_mask FROM type_sms WHERE id = 12)),
(10, 'Notes des évaluations', NULL, 17, (SELECT sms_mask FROM type_sms WHERE id = 17)),
(11, 'Convocation du bureau APEE', NULL, 110,
 'Bonjour ${NOM_CONTACT}, le bureau de l''APEE se réunit jeudi à 16h au Collège.');

-- Campaign 1 went out on 5 October to the first students having a 9-character number.
SET @t1 := CONCAT(@y, '1005101500000');
CREATE TABLE demo_tmp_sms (
  r INT NOT NULL PRIMARY KEY, mat VARCHAR(20) NOT NULL, n INT NOT NULL, dest VARCHAR(50) NOT NULL,
  texte VARCHAR(500) NOT NULL
) ENGINE=InnoDB;
INSERT INTO demo_tmp_sms (r, mat, n, dest, texte)
SELECT ROW_NUMBER() OVER (ORDER BY e.n) - 1, e.mat, e.n, REPLACE(p.tel, ' ', ''),
       CONCAT('Cher parent de ', p.nom, ' ', COALESCE(p.pnom, ''), ' (', e.classe,
              '), la réunion des parents aura lieu samedi a 9h au College. Merci de votre présence.')
FROM demo_tmp_eleve e JOIN personne p ON p.mat = e.mat
WHERE e.n <= 80 AND CHAR_LENGTH(REPLACE(p.tel, ' ', '')) = 9;

INSERT INTO messages (id, content, sent)
SELECT CONCAT(@t1, '-', LPAD(s.n, 4, '0')), s.texte, '1' FROM demo_tmp_sms s;

INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `from`, `to`, bulk_id,
                 message_id, msg_id, sms_count, done_at, status_name, status_description)
SELECT 13, 1, s.mat, 'Réunion des parents', CONCAT(@y, '-10-05 10:15:00'), 'MANGUIERS', s.dest,
       CONCAT('BULK-ID-', @t1, '042'), CONCAT('MESSAGE-ID-', @t1, '-', LPAD(s.r, 4, '0')),
       CONCAT(@t1, '-', LPAD(s.n, 4, '0')), 1,
       CONCAT(@y, '-10-05 11:20:00'),
       ELT(1 + s.n % 10, 'R', 'R', 'R', 'R', 'R', 'S', 'S', 'C', 'E', 'Ex'),
       ELT(1 + s.n % 10, 'Reçu par le destinataire', 'Reçu par le destinataire', 'Reçu par le destinataire',
           'Reçu par le destinataire', 'Reçu par le destinataire', 'Transmis au destinataire',
           'Transmis au destinataire', 'Livré au serveur', 'Numéro non attribué', 'Délai de validité expiré')
FROM demo_tmp_sms s ORDER BY s.r;

-- Campaign 3 went out on 12 October to ten teachers.
SET @t3 := CONCAT(@y, '1012160000000');
INSERT INTO messages (id, content, sent)
SELECT CONCAT(@t3, '-', LPAD(c.id, 4, '0')),
       CONCAT('Bonjour ', c.name, ', le conseil des enseignants se tiendra mercredi a 14h en salle polyvalente.'), '1'
FROM contact c WHERE c.id BETWEEN 6 AND 15;

INSERT INTO sms (id_type_sms, sms_group_id, contact_id, objet, local_sent_at, `from`, `to`, bulk_id,
                 message_id, msg_id, sms_count, done_at, status_name, status_description)
SELECT 110, 3, c.id, '', CONCAT(@y, '-10-12 16:00:00'), 'MANGUIERS', REPLACE(c.phone_number, ' ', ''),
       CONCAT('BULK-ID-', @t3, '117'), CONCAT('MESSAGE-ID-', @t3, '-', LPAD(c.id - 6, 4, '0')),
       CONCAT(@t3, '-', LPAD(c.id, 4, '0')), 1, CONCAT(@y, '-10-12 17:05:00'), 'R', 'Reçu par le destinataire'
FROM contact c WHERE c.id BETWEEN 6 AND 15 ORDER BY c.id;

-- WhatsApp: the gateway's templates as last synchronised, and one absence notice sent on
-- 12 November.
INSERT INTO whatsapp_template (template_name, param_count, expected_param_count, body, status, language_code,
                               inactive_reason, last_synced_at) VALUES
('school_fees_deadline', 6, 6, 'Bonjour, {{1}} ({{2}}) doit encore {{3}} FCFA pour {{4}} avant le {{5}}. {{6}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('school_fees_deadline_en', 6, 6, 'Hello, {{1}} ({{2}}) still owes {{3}} FCFA for {{4}} before {{5}}. {{6}}', 'APPROVED', 'en', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_holiday_greetings', 1, NULL, 'Joyeuses fêtes de la part de {{1}}', 'APPROVED', 'fr', 'NOT_CONFIGURED', CONCAT(@y, '-11-01 08:00:00')),
('tovia_parent_meeting', 6, 6, 'Bonjour, les parents de {{1}} ({{2}}) sont invités le {{3}} à {{4}}, {{5}}. {{6}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_parent_meeting_en', 6, 6, 'Hello, the parents of {{1}} ({{2}}) are invited on {{3}} at {{4}}, {{5}}. {{6}}', 'APPROVED', 'en', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_absent', 3, 3, 'Bonjour, {{1}} était absent(e) le {{2}}. {{3}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_absent_en', 3, 3, 'Hello, {{1}} was absent on {{2}}. {{3}}', 'APPROVED', 'en', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_average', 6, 6, 'Bonjour, {{1}} ({{2}}) a obtenu {{3}}/20, rang {{4}}, {{5}}. {{6}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_average_en', 5, 6, 'Hello, {{1}} ({{2}}) scored {{3}}/20, rank {{4}}. {{5}}', 'APPROVED', 'en', 'PARAM_MISMATCH', CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_come_late', 4, 4, 'Bonjour, {{1}} ({{2}}) est arrivé(e) en retard le {{3}}. {{4}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_come_late_en', 4, 4, 'Hello, {{1}} ({{2}}) came late on {{3}}. {{4}}', 'PENDING', 'en', 'NOT_APPROVED', CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_fees_not_access_to_school', 2, 2, '{{1}} ne peut accéder au lycée : frais impayés. {{2}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_school_fees_payement', 6, 6, 'Bonjour, nous avons reçu {{3}} FCFA pour {{1}} ({{2}}), {{4}}. Reste : {{5}} FCFA. {{6}}', 'APPROVED', 'fr', NULL, CONCAT(@y, '-11-01 08:00:00')),
('tovia_student_school_fees_payement_en', 6, 6, 'Hello, we received {{3}} FCFA for {{1}} ({{2}}), {{4}}. Balance: {{5}} FCFA. {{6}}', 'APPROVED', 'en', NULL, CONCAT(@y, '-11-01 08:00:00'));

SET @tw := CONCAT(@y, '1112081500000');
INSERT INTO whatsapp_message (id_type_sms, mat_eleve, contact_id, `to`, template_name, template_params,
                              occasion_ref, bulk_id, external_msg_id, msg_status, errormessage,
                              created_at, sent_at, done_at)
SELECT NULL, s.mat, NULL, p.tel, 'tovia_student_absent',
       CONCAT('["', p.nom, ' ', COALESCE(p.pnom, ''), '","12/11/', @y, '","', 'COLLÈGE BILINGUE LES MANGUIERS', '"]'),
       CONCAT('tovia_student_absent-', @y, '1112'),
       CONCAT('GW-', @tw), CONCAT('WA-MSG-', @tw, '-', LPAD(s.r, 4, '0')),
       ELT(1 + s.r % 4, 'R', 'R', 'E', 'S'),
       IF(s.r % 4 = 2, 'Numéro non joignable sur WhatsApp', ''),
       CONCAT(@y, '-11-12 08:15:00'), CONCAT(@y, '-11-12 08:15:02'), CONCAT(@y, '-11-12 09:00:00')
FROM demo_tmp_sms s JOIN personne p ON p.mat = s.mat
WHERE s.r < 12 ORDER BY s.r;

-- ---------------------------------------------------------------------------------------
-- Payments of the current week (active year): a receipt of 5 000 on an instalment not yet
-- paid up, for one student in 25, dated from Monday of this week to today, so that the
-- receipt confirmations (campaign 7) have receipts to list the day the demo is opened.
-- ---------------------------------------------------------------------------------------

CREATE TABLE demo_tmp_semaine (
  n INT NOT NULL PRIMARY KEY, mat VARCHAR(20) NOT NULL, id_tranche_eleve INT NOT NULL
) ENGINE=InnoDB;
INSERT INTO demo_tmp_semaine (n, mat, id_tranche_eleve)
SELECT e.n, e.mat, MIN(te.id)
FROM demo_tmp_eleve e
JOIN tranche_eleve te ON te.mat_eleve = e.mat AND te.etat = 'V'
LEFT JOIN (SELECT v.id_tranche_eleve, SUM(v.montant) AS paye FROM versement v
           JOIN recu r ON r.numero = v.numero_recu AND r.etat = 'V' GROUP BY v.id_tranche_eleve) p
  ON p.id_tranche_eleve = te.id
WHERE @idx = 2 AND e.n % 25 = 7 AND te.montant - COALESCE(p.paye, 0) >= 5000
GROUP BY e.n, e.mat;

INSERT INTO recu (numero, net_a_payer, montant_du_versement, montant_deja_verse, solde, reduction,
                  login_utilisateur, mat_eleve, `date`, heure, etat, numero_quitancier)
SELECT CONCAT('R', @yy, '-', LPAD(w.n, 5, '0'), '-S'), du.total, 5000, COALESCE(pv.total, 0),
       du.total - COALESCE(pv.total, 0) - 5000, COALESCE(rd.total, 0), 'secretaire', w.mat,
       CURDATE() - INTERVAL (w.n % (WEEKDAY(CURDATE()) + 1)) DAY, SEC_TO_TIME(28800 + (w.n * 97) % 32400), 'V',
       CONCAT('Q', @yy, LPAD(w.n * 3 + 7, 6, '0'))
FROM demo_tmp_semaine w
JOIN (SELECT mat_eleve, SUM(montant) AS total FROM tranche_eleve WHERE etat = 'V' GROUP BY mat_eleve) du
  ON du.mat_eleve = w.mat
LEFT JOIN (SELECT r.mat_eleve, SUM(v.montant) AS total FROM recu r JOIN versement v ON v.numero_recu = r.numero
           WHERE r.etat = 'V' GROUP BY r.mat_eleve) pv ON pv.mat_eleve = w.mat
LEFT JOIN (SELECT mat_eleve, SUM(montant) AS total FROM reduction_frais GROUP BY mat_eleve) rd
  ON rd.mat_eleve = w.mat;

SET @dernier_versement := (SELECT COALESCE(MAX(id), 0) FROM versement);
INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu)
SELECT @dernier_versement + ROW_NUMBER() OVER (ORDER BY w.n), 5000, w.id_tranche_eleve,
       CONCAT('R', @yy, '-', LPAD(w.n, 5, '0'), '-S')
FROM demo_tmp_semaine w;

DROP TABLE demo_tmp_semaine;

-- ---------------------------------------------------------------------------------------

DROP TABLE demo_tmp_sms, demo_tmp_seq, demo_tmp_ligne, demo_tmp_vague, demo_tmp_eleve,
           demo_tmp_personnel, demo_tmp_matiere, demo_tmp_classe, demo_tmp_lieu, demo_tmp_prenom,
           demo_tmp_nom, demo_tmp_n;
