<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TCreditCheck</name>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="90"/>
        <source>Réponse inattendue du serveur : le solde n&apos;est pas un nombre entier.</source>
        <translation>Unexpected answer from the server: the balance is not a whole number.</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="111"/>
        <source>Le solde du compte d&apos;envoi des SMS n&apos;a pas pu être lu avant l&apos;envoi :</source>
        <translation>The balance of the SMS sending account could not be read before sending:</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="114"/>
        <source>Les SMS en attente sont envoyés sans vérification du solde.</source>
        <translation>The waiting SMS are sent without checking the balance.</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="117"/>
        <source>Envoyer quand même les SMS en attente ?</source>
        <translation>Send the waiting SMS anyway?</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="127"/>
        <source>Le solde du compte d&apos;envoi (%1 SMS) ne couvre pas les %2 unité(s) SMS en attente dans %3 bloc(s).</source>
        <translation>The sending account&apos;s balance (%1 SMS) does not cover the %2 SMS unit(s) waiting in %3 block(s).</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="131"/>
        <source>Le solde couvre les %1 bloc(s) les plus anciens (%2 unité(s) SMS).</source>
        <translation>The balance covers the %1 oldest block(s) (%2 SMS unit(s)).</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="134"/>
        <source>Seuls ces blocs sont envoyés ; les %1 autre(s) (%2 unité(s) SMS) restent en attente.</source>
        <translation>Only these blocks are sent; the %1 other(s) (%2 SMS unit(s)) keep waiting.</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="141"/>
        <source>Oui : envoyer ce que le solde couvre, les blocs les plus anciens d&apos;abord.</source>
        <translation>Yes: send what the balance covers, the oldest blocks first.</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="142"/>
        <source>Non : tout envoyer quand même (le serveur refusera ce que le solde ne couvre pas).</source>
        <translation>No: send everything anyway (the server will refuse what the balance does not cover).</translation>
    </message>
    <message>
        <location filename="../src/sms/CreditCheck.cpp" line="143"/>
        <source>Annuler : ne rien envoyer.</source>
        <translation>Cancel: send nothing.</translation>
    </message>
    <message>
        <location filename="../src/app/menuwiring.cpp" line="71"/>
        <source>Envoi annulé : aucun SMS n&apos;a été transmis.</source>
        <translation>Sending cancelled: no SMS was transmitted.</translation>
    </message>
    <message>
        <location filename="../src/sms/SmsGateway.cpp" line="1086"/>
        <source>%1 bloc(s) restent en attente : le solde ne les couvre pas.</source>
        <translation>%1 block(s) keep waiting: the balance does not cover them.</translation>
    </message>
</context>
<context>
    <name>TRenvoiEchecs</name>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="90"/>
        <source>%1 SMS en échec seront renvoyés (%2 unité(s) SMS), chacun au numéro que le dossier de la personne porte aujourd&apos;hui.</source>
        <translation>%1 failed SMS will be sent again (%2 SMS unit(s)), each to the number the person&apos;s record holds today.</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="96"/>
        <source>%1 SMS de la sélection ont déjà été renvoyés une fois : ils ne le seront pas à nouveau.</source>
        <translation>%1 SMS of the selection were already sent again once: they will not be sent again.</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="98"/>
        <source>%1 SMS de la sélection ne sont pas en échec : ils sont laissés de côté.</source>
        <translation>%1 SMS of the selection did not fail: they are left aside.</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="99"/>
        <source>Voulez-vous renvoyer ces SMS ?</source>
        <translation>Do you want to send these SMS again?</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="115"/>
        <source>Aucun SMS en échec (Erreur de transmission ou Expiré) dans la sélection.</source>
        <translation>No failed SMS (transmission error or expired) in the selection.</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="119"/>
        <source>Les SMS en échec de la sélection ont déjà été renvoyés une fois.</source>
        <translation>The failed SMS of the selection were already sent again once.</translation>
    </message>
    <message>
        <location filename="../src/sms/RenvoiEchecs.cpp" line="145"/>
        <source>La campagne de ces SMS a été supprimée entre-temps : aucun SMS n&apos;a été enregistré.</source>
        <translation>The campaign of these SMS was deleted meanwhile: no SMS was stored.</translation>
    </message>
</context>
<context>
    <name>TWhatsAppCreditCheck</name>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="38"/>
        <source>Le solde WhatsApp n&apos;a pas pu etre lu avant l&apos;envoi.</source>
        <translation>The WhatsApp balance could not be read before sending.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="42"/>
        <source>Les messages en attente sont envoyes sans verification du solde.</source>
        <translation>The waiting messages are sent without checking the balance.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="47"/>
        <source>Envoyer quand meme les messages en attente ?</source>
        <translation>Send the waiting messages anyway?</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="60"/>
        <source>Le solde WhatsApp (%1 message(s)) ne couvre pas les %2 message(s) en attente dans %3 lot(s).<byte value="xd"/>
Le solde couvre les %4 lot(s) les plus anciens (%5 message(s)).</source>
        <translation>The WhatsApp balance (%1 message(s)) does not cover the %2 message(s) waiting in %3 bulk(s).<byte value="xd"/>
The balance covers the %4 oldest bulk(s) (%5 message(s)).</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="70"/>
        <source>Seuls ces lots sont envoyes ; les %1 autre(s) (%2 message(s)) restent en attente.</source>
        <translation>Only these bulks are sent; the %1 other(s) (%2 message(s)) keep waiting.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppCreditCheck.cpp" line="80"/>
        <source>Oui : envoyer ce que le solde couvre, les lots les plus anciens d&apos;abord.<byte value="xd"/>
Non : tout envoyer quand meme (le serveur refusera ce que le solde ne couvre pas).<byte value="xd"/>
Annuler : ne rien envoyer.</source>
        <translation>Yes: send what the balance covers, the oldest bulks first.<byte value="xd"/>
No: send everything anyway (the server will refuse what the balance does not cover).<byte value="xd"/>
Cancel: send nothing.</translation>
    </message>
    <message>
        <location filename="../src/app/menuwiring.cpp" line="150"/>
        <source>Envoi annulé : aucun message WhatsApp n&apos;a été transmis.</source>
        <translation>Sending cancelled: no WhatsApp message was transmitted.</translation>
    </message>
</context>
<context>
    <name>TWhatsAppRenvoi</name>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="204"/>
        <source>%1 message(s) WhatsApp en erreur seront renvoyes une fois, avec le meme modele et les memes parametres, au numero que le dossier de la personne porte aujourd&apos;hui.</source>
        <translation>%1 failed WhatsApp message(s) will be sent again once, with the same template and parameters, to the number the person&apos;s record holds today.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="209"/>
        <source>%1 message(s) de la selection ont deja ete renvoyes une fois : ils ne le seront pas a nouveau.</source>
        <translation>%1 message(s) of the selection were already sent again once: they will not be sent again.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="211"/>
        <source>%1 message(s) de la selection ne sont pas en erreur : ils sont laisses de cote.</source>
        <translation>%1 message(s) of the selection did not fail: they are left aside.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="212"/>
        <source>Voulez-vous renvoyer ces messages ?</source>
        <translation>Do you want to send these messages again?</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="222"/>
        <source>Aucun message en erreur dans la selection.</source>
        <translation>No failed message in the selection.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="226"/>
        <source>Les messages en erreur de la selection ont deja ete renvoyes une fois.</source>
        <translation>The failed messages of the selection were already sent again once.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="233"/>
        <source>%1 message(s) renvoye(s) ; nombre de lots acceptes par le serveur : %2.</source>
        <translation>%1 message(s) sent again; bulks accepted by the server: %2.</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="237"/>
        <source>Deja renvoyes une fois : %1</source>
        <translation>Already sent again once: %1</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/WhatsAppRenvoi.cpp" line="239"/>
        <source>Numeros absents : %1</source>
        <translation>Missing numbers: %1</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeSMS</name>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="232"/>
        <source>Renvoyer aux échecs</source>
        <translation>Resend the failed</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="233"/>
        <source>Renvoie une fois les SMS en échec sélectionnés, au numéro actuel de chaque personne</source>
        <translation>Sends the selected failed SMS once more, to each person&apos;s current number</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="428"/>
        <source>Renvoi des SMS en échec en cours...</source>
        <translation>Sending the failed SMS again...</translation>
    </message>
</context>
<context>
    <name>parlo::TFormWhatsAppStatusList</name>
    <message>
        <location filename="../src/whatsapp/forms/UnitWhatsAppStatusList.cpp" line="132"/>
        <source>Renvoyer aux echecs</source>
        <translation>Resend the failed</translation>
    </message>
</context>
</TS>
