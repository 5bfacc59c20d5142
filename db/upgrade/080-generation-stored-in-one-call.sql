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
