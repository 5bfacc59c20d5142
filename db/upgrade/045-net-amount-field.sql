-- The field of the amount a student was asked for once his reduction is taken off
-- (${MONTANT_NET_A_PAYER}), offered for the reminders and the insolvency notices, and the
-- reminder's default mask that uses it: the mask given with the program stated the
-- remaining amount against the amount before reduction. The type's mask and the reminder
-- campaigns still holding that text word for word take the new one; a mask the school
-- changed is left as it is. Every statement may run again.

INSERT INTO sms_field_mask (id, field, intitule)
SELECT COALESCE(MAX(id), 0) + 1, '${MONTANT_NET_A_PAYER}', 'Montant net à payer (après réduction)' FROM sms_field_mask
HAVING COALESCE(SUM(field = '${MONTANT_NET_A_PAYER}'), 0) = 0;

INSERT IGNORE INTO sms_field_mask_type_sms (id_sms_field_mask, id_type_sms)
SELECT f.id, t.id FROM sms_field_mask f JOIN type_sms t ON t.id IN (11, 12)
WHERE f.field = '${MONTANT_NET_A_PAYER}';

UPDATE type_sms SET sms_mask = 'Cher parent, ${NOM_ELEVE} (${CLASSE}) doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_NET_A_PAYER} FCFA. Merci de régulariser avant la date limite.'
WHERE id = 11 AND sms_mask = 'Cher parent, ${NOM_ELEVE} (${CLASSE}) doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_A_PAYER} FCFA. Merci de régulariser avant la date limite.';

UPDATE sms_group SET sms_mask = 'Cher parent, ${NOM_ELEVE} (${CLASSE}) doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_NET_A_PAYER} FCFA. Merci de régulariser avant la date limite.'
WHERE id_type_sms = 11 AND sms_mask = 'Cher parent, ${NOM_ELEVE} (${CLASSE}) doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_A_PAYER} FCFA. Merci de régulariser avant la date limite.';
