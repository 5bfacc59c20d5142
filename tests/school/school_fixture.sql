-- Small school for the read-model tests. Codes and matricules with a quote or a
-- backslash check that values reach the server exactly as given.

INSERT INTO langue (id, code, libelle) VALUES
(1, 'FR', 'Français'), (2, 'EN', 'English'), (3, 'DE', 'Deutsch'), (4, 'de', 'Allemand');

-- Language 1 has two sections; section 9 has no language row.
INSERT INTO section (id, code, libelle, id_langue) VALUES
(1, 'ESG', 'Enseignement général', 1), (2, 'TECH', 'Enseignement technique', 1),
(3, 'ANG', 'Anglophone', 2), (9, 'ORPH', 'Section orpheline', 99);

INSERT INTO examens (num, nom) VALUES (1, 'BEPC'), (2, 'Probatoire'), (3, 'Baccalauréat');
INSERT INTO series (num, nom) VALUES (1, 'D'), (2, 'C'), (3, 'A'), (4, 'TI');
INSERT INTO examens_series (num_examen, num_serie) VALUES (3, 1), (3, 2), (3, 3), (2, 2);

-- Levels of section 1 in a chain 1..4; section 3 has two levels; X9 belongs to a section
-- without language row.
INSERT INTO niveau (code, nom, ordre, id_section, examen, ex_req_pro) VALUES
('6E', 'Sixième', 1, 1, NULL, '0'),
('5E', 'Cinquième', 2, 1, NULL, '0'),
('3E', 'Troisième', 3, 1, 1, '1'),
('TLE', 'Terminale', 4, 1, 3, NULL),
('F1', 'Form one', 5, 3, NULL, '0'),
('F2', 'Form two', 6, 3, NULL, '0'),
('X9', 'Niveau orphelin', 7, 9, NULL, '0');

INSERT INTO salle (id, nom, description, capacite) VALUES (1, 'Salle A', 'Rez-de-chaussée', 40), (2, 'Labo', 'Laboratoire', 25);

INSERT INTO classe (code, lib, niv, min_coefficient, prof_titulaire, effectif, serie, id_langue, id_salle) VALUES
('6A', '6e A', '6E', 8.50, 'P01', 30, NULL, 1, 1),
('6B', '6e B', '6E', 8.00, 'P02', 32, NULL, 1, NULL),
('6''A', '6e A prime', '6E', 8.00, NULL, 20, NULL, 1, NULL),
('5A', '5e A', '5E', 9.00, 'P01', 28, NULL, 1, NULL),
('5B', '5e B', '5E', 9.00, NULL, 27, NULL, 1, NULL),
('TC', 'Tle C', 'TLE', 10.00, 'P02', 25, 2, 1, 2),
('F1A', 'Form 1A', 'F1', 7.00, NULL, 35, NULL, 2, NULL),
('ORPH', 'Sans niveau', 'ZZ', 1.00, NULL, 1, NULL, 1, NULL),
('NOLANG', 'Sans langue', '5E', 1.00, NULL, 1, NULL, 99, NULL);

INSERT INTO classe_lecon (id, code_classe, id_salle) VALUES (1, 'TC', 2), (2, '6A', 2), (3, '6A', 2), (4, '6B', 1);
INSERT INTO classe_matiere (id, classe, matiere, enseignant) VALUES
(1, '6A', 'Mathématiques', 'P01'), (2, 'TC', 'Physique', 'P01'), (3, '6B', 'Dessin', ''), (4, '5A', 'EPS', NULL);

INSERT INTO departement (num, nom) VALUES (1, 'Sciences'), (2, 'Lettres'), (3, 'Lettres');
INSERT INTO grade (id, code, intitule, volume_horaire_hebdomadaire) VALUES (1, 'PCEG', 'Professeur des CEG', 21);
INSERT INTO fonction (id, code, nom, description) VALUES
(1, 'ENS', 'Enseignant', 'Tient des classes'), (2, 'CEN', 'Censeur', 'Suit la discipline'),
(3, 'ECO', 'Econome', NULL), (4, 'ECO2', 'Econome', 'Second');

INSERT INTO personne (mat, nom, pnom, nat, tel, adr) VALUES
('P01', 'MBALLA', 'Pierre', 'CM', '699000001', 'Yaoundé'),
('P02', 'NANA', 'Alice', 'CM', '699000002', 'Douala'),
('P03', 'OWONA', 'Rose', 'CM', '699000003', 'Kribi'),
('E01', 'ABENA', 'Marie', 'CM', '677000001', 'Yaoundé'),
('E02', 'BELLO', 'Jean', 'CM', '677000002', 'Yaoundé'),
('E03', 'CHOUA', NULL, 'CM', '677000003', 'Yaoundé'),
('E04', 'DJOKO', 'Paul', 'CM', '677000004', 'Yaoundé'),
('E05', 'EKANI', 'Luc', 'CM', '677000005', 'Yaoundé'),
('MAT\\9', 'FOUDA', 'Ali', 'CM', '677000009', 'Yaoundé'),
('R1', 'RANG', 'Un', 'CM', '', ''), ('R2', 'RANG', 'Deux', 'CM', '', ''),
('R3', 'RANG', 'Trois', 'CM', '', ''), ('R4', 'RANG', 'Quatre', 'CM', '', ''),
('R5', 'RANG', 'Cinq', 'CM', '', ''),
('X1', 'EXCL', 'Inscrit', 'CM', '', ''), ('X2', 'EXCL', 'Exclu', 'CM', '', ''),
('F01', 'FRAIS', 'Un', 'CM', '', ''), ('F02', 'FRAIS', 'Deux', 'CM', '', ''),
('G01', 'REGLE', 'Trop', 'CM', '', ''), ('G02', 'REGLE', 'Juste', 'CM', '', ''),
('G03', 'REGLE', 'Centimes', 'CM', '', '');

-- P01 is fully described; P02 has no department; P03 has no grade row.
INSERT INTO personnel (mat, stat, niv, spec, cni, civilite, id_grade, id_fonction, dept) VALUES
('P01', 'Permanent', 'Licence', 'Mathématiques', '1001', 'M.', 1, 1, 1),
('P02', 'Vacataire', 'Master', 'Physique', '1002', 'Mme', 1, 2, NULL),
('P03', 'Permanent', 'Licence', 'Lettres', '1003', 'Mme', 42, 1, 2);

INSERT INTO eleve (mat, mat_nationnal, pere, mere, tuteur, en_regle, montant_verse, redoublant, enregistre_par, lnais, dnais, sexe, idclasse, exclu) VALUES
('E01', 'NAT01', 'Père Abena', 'Mère Abena', '', '1', 25000.50, '0', 'admin', 'Yaoundé', '2012-03-04', 'F', '6A', '0'),
('E02', 'NAT02', '', '', '', '0', 0, '1', 'admin', 'Douala', '2011-05-06', 'M', '6A', '0'),
('E03', 'NAT03', '', '', '', '1', 0, '0', 'admin', 'Bafia', '2012-07-08', 'M', '6A', '0'),
('E04', 'NAT04', '', '', '', '1', 0, '0', 'admin', 'Ebolowa', '2012-09-10', 'M', '6A', '1'),
('E05', 'NAT05', '', '', '', '1', 0, '0', 'admin', 'Edéa', '2012-11-12', 'F', '6B', '0'),
('MAT\\9', 'NAT09', '', '', '', '1', 0, '0', 'admin', 'Limbé', '2012-01-02', 'M', '6''A', '0'),
('R1', 'NR1', '', '', '', '1', 0, '0', '', '', NULL, 'F', '5A', '0'),
('R2', 'NR2', '', '', '', '1', 0, '0', '', '', NULL, 'M', '5A', '0'),
('R3', 'NR3', '', '', '', '0', 0, '0', '', '', NULL, 'M', '5A', '0'),
('R4', 'NR4', '', '', '', '0', 0, '0', '', '', NULL, 'F', '5A', '0'),
('R5', 'NR5', '', '', '', '0', 0, '0', '', '', NULL, 'M', '5A', '0'),
('X1', 'NX1', '', '', '', '1', 0, '0', '', '', NULL, 'M', '5B', '0'),
('X2', 'NX2', '', '', '', '1', 0, '0', '', '', NULL, 'F', '5B', '1'),
('F01', 'NF1', '', '', '', '0', 0, '0', '', '', NULL, 'M', 'TC', '0'),
('F02', 'NF2', '', '', '', '0', 0, '0', '', '', NULL, 'F', 'TC', '0'),
('G01', 'NG1', '', '', '', '0', 0, '0', '', '', NULL, 'M', 'TC', '0'),
('G02', 'NG2', '', '', '', '0', 0, '0', '', '', NULL, 'M', 'TC', '0'),
('G03', 'NG3', '', '', '', '0', 0, '0', '', '', NULL, 'M', 'TC', '0');

-- Results of class 5A: sequence 2 ranks 15, 12, 12, 9 (R5 not computed); term 1 9, 12, 15
-- (R4 absent); the year 10, 12, 14; sequence 3 with a mean of 11.5. Class 5B: the
-- excluded X2 counts in the statistics of sequence 1 and is alone in sequence 4.
INSERT INTO moyenne_seq (eleve, `sequence`, moyenne, classe) VALUES
('R1', 2, 15, '1'), ('R2', 2, 12, '1'), ('R3', 2, 12, '1'), ('R4', 2, 9, '0'), ('R5', 2, -1, '0'),
('R1', 3, 10, '1'), ('R2', 3, 13, '1'),
('X1', 1, 8, '1'), ('X2', 1, 14, '1'),
('X2', 4, 14, '1');
INSERT INTO moyenne_trim (eleve, trimestre, moyenne, classe) VALUES ('R1', 1, 9, '1'), ('R2', 1, 12, '1'), ('R3', 1, 15, '1');
INSERT INTO moyenne_an (eleve, moyenne, classe) VALUES ('R1', 10, '1'), ('R2', 12, '1'), ('R3', 14, '1');
INSERT INTO moyennes_evaluation (matricule_eleve, `sequence`, evaluation, moyenne) VALUES
('R1', '2', 'Devoir 1', 9), ('R2', '2', 'Devoir 1', 12), ('R3', '2', 'Devoir 1', 15), ('R4', '2', 'Devoir 1', -1),
('R1', '2', 'Devoir 2', 18), ('X1', '2', 'Devoir 1', 2);

-- Fees of level TLE: fee 1 (100 000, instalments 60 000 and 40 000) and fee 5 in force,
-- fee 7 applied but not in force, fee 8 never applied.
INSERT INTO frais (id, libelle, montant, priorite) VALUES
(1, 'Scolarité', 100000, 1), (5, 'APEE', 10000, 2), (7, 'Tenue', 15000, 3), (8, 'Examen', 20000, 3);
INSERT INTO frais_niveau (id, id_frais, code_niveau, etat, optionnel) VALUES
(1, 1, 'TLE', 'V', '0'), (2, 5, 'TLE', 'V', '0'), (3, 7, 'TLE', 'A', '1'), (4, 1, '6E', 'V', '0');
INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (1, 1, 'Tranche 1', 60000), (2, 1, 'Tranche 2', 40000), (3, 5, 'APEE', 10000);
-- F01 pays 48 000 and 32 000 for fee 1 (a reduction of 20 000) and 10 000 for fee 5;
-- F02 only owes fee 5.
INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) VALUES
(1, 1, 'F01', 48000, 'V'), (2, 2, 'F01', 32000, 'V'), (3, 3, 'F01', 10000, 'V'), (4, 3, 'F02', 10000, 'V'),
(11, 1, 'G01', 60000, 'V'), (12, 2, 'G01', 40000, 'V'), (13, 3, 'G01', 5000, 'A'),
(21, 1, 'G02', 60000, 'V'), (22, 2, 'G02', 40000, 'V'),
(31, 1, 'G03', 600.20, 'V'), (32, 2, 'G03', 400.10, 'V');
INSERT INTO recu (numero, net_a_payer, montant_du_versement, montant_deja_verse, solde, reduction, login_utilisateur, mat_eleve, `date`, heure, etat, numero_quitancier) VALUES
('R-1', 90000, 53000, 0, 37000, 20000, 'caissier', 'F01', '2024-10-01', '10:30:00', 'V', NULL),
('R-2', 90000, 30000, 53000, 7000, 20000, 'caissier', 'F01', '2024-10-15', '11:00:00', 'A', 'Q-2'),
('G-1', 100000, 95000, 0, 5000, 0, 'caissier', 'G01', '2024-10-01', '09:00:00', 'V', NULL),
('G-2', 100000, 90000, 0, 10000, 0, 'caissier', 'G02', '2024-10-01', '09:00:00', 'V', NULL),
('G-3', 1000.30, 1000.20, 0, 0, 0.10, 'caissier', 'G03', '2024-10-01', '09:00:00', 'V', NULL);
INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES
(1, 48000, 1, 'R-1'), (2, 2000, 2, 'R-1'), (3, 3000, 3, 'R-1'), (4, 30000, 2, 'R-2'),
(11, 60000, 11, 'G-1'), (12, 35000, 12, 'G-1'),
(21, 60000, 21, 'G-2'), (22, 30000, 22, 'G-2'),
(31, 1000.20, 31, 'G-3');
INSERT INTO recu_frais (id, numero_recu, id_frais_niveau) VALUES (1, 'R-1', 1), (2, 'R-2', 2);
INSERT INTO reduction_frais (id, mat_eleve, id_frais, montant) VALUES (1, 'G01', 1, 10000), (2, 'G02', 1, 10000), (3, 'G03', 1, 0.10);

INSERT INTO utilisateur (login, pass, etat, nom, is_enseignant) VALUES
('caissier', SHA1('x'), '1', 'Caissier', '0'), ('autre', SHA1('x'), '1', 'Autre', '0');
INSERT INTO auth_frais (id, id_frais, login_utilisateur) VALUES (1, 1, 'caissier'), (2, 8, 'caissier');
