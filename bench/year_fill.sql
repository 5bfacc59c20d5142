-- A school year of messages, for measuring the lists on a school's volume: @sms_count SMS
-- (default 200,000) in weekly free-text campaigns and @wa_count WhatsApp messages (default
-- 50,000), spread evenly over the 365 days before @year_end (default NOW()), the newest
-- first, going round the students of the year database.
--
-- Expects a year database holding db/year.sql, db/year_seed.sql and the demo school
-- (db/demo/demo_year.sql). Deterministic apart from @year_end: every value derives from
-- the row number. Set-based: a few INSERT … SELECT statements, seconds for a whole year.
-- Helper tables are named fill_tmp_* and dropped at the end.

SET @sms_count := COALESCE(@sms_count, 200000);
SET @wa_count := COALESCE(@wa_count, 50000);
SET @year_end := COALESCE(@year_end, NOW());

CREATE TABLE fill_tmp_n (n INT NOT NULL PRIMARY KEY) ENGINE=InnoDB;
INSERT INTO fill_tmp_n (n)
SELECT a.x + 10 * b.x + 100 * c.x + 1000 * d.x + 10000 * e.x + 100000 * f.x
FROM (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) a
CROSS JOIN (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) b
CROSS JOIN (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) c
CROSS JOIN (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) d
CROSS JOIN (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) e
CROSS JOIN (SELECT 0 x UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
      UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) f
WHERE a.x + 10 * b.x + 100 * c.x + 1000 * d.x + 10000 * e.x + 100000 * f.x < GREATEST(@sms_count, @wa_count, 53);

CREATE TABLE fill_tmp_eleve (
  k INT NOT NULL PRIMARY KEY, mat VARCHAR(20) NOT NULL, tel VARCHAR(50) NULL
) ENGINE=InnoDB;
INSERT INTO fill_tmp_eleve (k, mat, tel)
SELECT ROW_NUMBER() OVER (ORDER BY e.mat) - 1, e.mat, REPLACE(COALESCE(p.tel, ''), ' ', '')
FROM eleve e JOIN personne p ON p.mat = e.mat;
SET @students := (SELECT COUNT(*) FROM fill_tmp_eleve);

-- One free-text campaign a week.
INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask)
SELECT 100000 + n, CONCAT('Semaine ', n + 1), NULL, 13, '' FROM fill_tmp_n WHERE n < 53;

INSERT INTO messages (id, content)
SELECT CONCAT('Y', LPAD(n, 9, '0')),
       CONCAT('Cher parent, message ', n, ' de l''année : reprise des cours lundi à 7h30.')
FROM fill_tmp_n WHERE n < @sms_count;

-- A campaign holds one SMS per student and number. A week's rows go round the students
-- in order; pass counts the rounds within the week. On the first round a student's SMS goes
-- to the student's number; when a week holds more SMS than there are students, a later
-- round sends it to another number of the family, made up as 62, the round and the
-- student's rank (the demo school's numbers start 65, 67, 68, 69 or +237, never 62).
INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `from`, `to`, bulk_id, message_id,
                 msg_id, sms_count, status_name, status_description)
SELECT 13, 100000 + t.week, s.mat, 'Information', @year_end - INTERVAL (t.n * 31536000 DIV @sms_count) SECOND,
       'KOLVAR', IF(t.pass = 0, s.tel, CONCAT('62', t.pass, LPAD(s.k, 6, '0'))),
       CONCAT('BULK-Y', t.n DIV 1000), CONCAT('MESSAGE-Y', t.n), CONCAT('Y', LPAD(t.n, 9, '0')), 1,
       ELT(1 + t.n % 10, 'R', 'R', 'R', 'R', 'R', 'S', 'S', 'C', 'W', 'E'), 'Information'
FROM (SELECT w.n, w.week, (w.n - MIN(w.n) OVER (PARTITION BY w.week)) DIV @students AS pass
      FROM (SELECT n, (n * 365 DIV @sms_count) DIV 7 AS week FROM fill_tmp_n WHERE n < @sms_count) w) t
JOIN fill_tmp_eleve s ON s.k = t.n % @students;

INSERT INTO whatsapp_message (id_type_sms, mat_eleve, `to`, template_name, template_params, occasion_ref, bulk_id,
                              external_msg_id, msg_status, created_at)
SELECT 13, s.mat, s.tel, ELT(1 + t.n % 3, 'tovia_student_absent', 'tovia_fee_reminder', 'tovia_general'),
       CONCAT('["', s.mat, '"]'), CONCAT('semaine-', (t.n * 365 DIV @wa_count) DIV 7), CONCAT('WA-BULK-Y', t.n DIV 1000),
       CONCAT('WA-MSG-Y', t.n), ELT(1 + t.n % 5, 'R', 'R', 'S', 'C', 'E'),
       @year_end - INTERVAL (t.n * 31536000 DIV @wa_count) SECOND
FROM fill_tmp_n t JOIN fill_tmp_eleve s ON s.k = t.n % @students
WHERE t.n < @wa_count;

DROP TABLE fill_tmp_n;
DROP TABLE fill_tmp_eleve;

-- A database in use keeps its statistics up to date; after a bulk fill they are refreshed
-- here so that the optimiser sees a year's volume.
ANALYZE TABLE sms, messages, sms_group, whatsapp_message;
