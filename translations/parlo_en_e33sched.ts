<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Schedule</name>
    <message>
        <location filename="../src/sms/Schedule.cpp" line="67"/>
        <source>Choisissez la date et l&apos;heure d&apos;envoi.</source>
        <translation>Choose the sending date and time.</translation>
    </message>
    <message>
        <location filename="../src/sms/Schedule.cpp" line="77"/>
        <source>La date et l&apos;heure d&apos;envoi choisies sont déjà passées (il est %1 à l&apos;horloge du serveur) : choisissez un moment à venir, ou « Envoyer maintenant ».</source>
        <translation>The chosen sending date and time have already passed (it is %1 by the server&apos;s clock): choose a time to come, or &quot;Send now&quot;.</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <location filename="../src/data/sendwindow.cpp" line="42"/>
        <source>Heures d&apos;envoi incorrectes : écrivez l&apos;heure de début et l&apos;heure de fin sous la forme hh:mm-hh:mm (par exemple 07:00-20:00), ou laissez la valeur vide pour envoyer à toute heure.</source>
        <translation>Incorrect sending hours: write the start time and the end time as hh:mm-hh:mm (for example 07:00-20:00), or leave the value empty to send at any hour.</translation>
    </message>
    <message>
        <location filename="../src/data/sendwindow.cpp" line="48"/>
        <source>Heures d&apos;envoi incorrectes : les heures vont de 00 à 23 et les minutes de 00 à 59.</source>
        <translation>Incorrect sending hours: hours go from 00 to 23 and minutes from 00 to 59.</translation>
    </message>
    <message>
        <location filename="../src/data/sendwindow.cpp" line="51"/>
        <source>Heures d&apos;envoi incorrectes : l&apos;heure de début et l&apos;heure de fin sont les mêmes. Laissez la valeur vide pour envoyer à toute heure.</source>
        <translation>Incorrect sending hours: the start time and the end time are the same. Leave the value empty to send at any hour.</translation>
    </message>
    <message>
        <location filename="../src/data/sendwindow.cpp" line="84"/>
        <source>Il est %1 : les messages ne sont normalement envoyés qu&apos;entre %2 et %3 (heures d&apos;envoi du paramètre PARLO_SEND_WINDOW), et les destinataires risquent d&apos;être dérangés. Envoyer quand même ?</source>
        <translation>It is %1: messages are normally sent only between %2 and %3 (the sending hours of the parameter PARLO_SEND_WINDOW), and the recipients may be disturbed. Send anyway?</translation>
    </message>
</context>
<context>
    <name>TSuivi</name>
    <message>
        <location filename="../src/sms/ListeMessageQuery.cpp" line="211"/>
        <source>Programmés pour plus tard</source>
        <translation>Scheduled for later</translation>
    </message>
</context>
<context>
    <name>parlo::TTableauSuivi</name>
    <message>
        <location filename="../src/app/TableauSuivi.cpp" line="23"/>
        <source>Programmés pour plus tard</source>
        <translation>Scheduled for later</translation>
    </message>
</context>
<context>
    <name>parlo::TFormEnvoieMessageWhatsApp</name>
    <message>
        <location filename="../src/whatsapp/forms/UnitEnvoieMessageWhatsApp.cpp" line="515"/>
        <source>Les messages vont être générés et enregistrés ; ils partiront à partir du %1.<byte value="xd"/>
Confirmez-vous cette opération ?</source>
        <translation>The messages will be generated and stored; they will leave from %1.<byte value="xd"/>
Do you confirm this operation?</translation>
    </message>
    <message>
        <location filename="../src/whatsapp/forms/UnitEnvoieMessageWhatsApp.cpp" line="625"/>
        <source>%1 message(s) WhatsApp généré(s) et programmé(s) : ils partiront à partir du %2.</source>
        <translation>%1 WhatsApp message(s) generated and scheduled: they will leave from %2.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeSMS</name>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="190"/>
        <source>&amp;Programmés seulement</source>
        <translation>&amp;Scheduled only</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="192"/>
        <source>Seulement les SMS en attente programmés pour plus tard</source>
        <translation>Only the waiting SMS scheduled for later</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="249"/>
        <source>Nouvelle date et heure d&apos;envoi (horloge du serveur)</source>
        <translation>New sending date and time (server&apos;s clock)</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="250"/>
        <source>Reprogrammer</source>
        <translation>Reschedule</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="251"/>
        <source>Les SMS programmés des lots sélectionnés partiront à la date et à l&apos;heure choisies</source>
        <translation>The scheduled SMS of the selected bulks will leave at the chosen date and time</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="252"/>
        <source>Envoyer maintenant</source>
        <translation>Send now</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="253"/>
        <source>Les SMS programmés des lots sélectionnés partiront au prochain envoi</source>
        <translation>The scheduled SMS of the selected bulks will leave with the next send</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="263"/>
        <source>SMS programmés des lots sélectionnés :</source>
        <translation>Scheduled SMS of the selected bulks:</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="459"/>
        <source>Aucun SMS programmé pour plus tard dans les lots des messages sélectionnés (ou leur envoi a déjà commencé).</source>
        <translation>No SMS scheduled for later in the bulks of the selected messages (or their sending has already begun).</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/admin/ListeSMSCommun.cpp" line="471"/>
        <source>%n SMS programmé(s) des lots sélectionnés partiront à partir du %1 au lieu de l&apos;heure prévue. Continuer ?</source>
        <translation>
            <numerusform>%n scheduled SMS of the selected bulks will leave from %1 instead of the planned time. Continue?</numerusform>
            <numerusform>%n scheduled SMS of the selected bulks will leave from %1 instead of the planned time. Continue?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/admin/ListeSMSCommun.cpp" line="474"/>
        <source>%n SMS programmé(s) des lots sélectionnés partiront au prochain envoi (par l&apos;agent d&apos;envoi ou le menu d&apos;envoi des SMS), sans attendre l&apos;heure prévue. Continuer ?</source>
        <translation>
            <numerusform>%n scheduled SMS of the selected bulks will leave with the next send (by the sending agent or the SMS sending menu), without waiting for the planned time. Continue?</numerusform>
            <numerusform>%n scheduled SMS of the selected bulks will leave with the next send (by the sending agent or the SMS sending menu), without waiting for the planned time. Continue?</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="484"/>
        <source>SMS reprogrammés : %1</source>
        <translation>SMS rescheduled: %1</translation>
    </message>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="485"/>
        <source>SMS libérés pour le prochain envoi : %1</source>
        <translation>SMS released for the next send: %1</translation>
    </message>
</context>
<context>
    <name>parlo::TSendTimeChooser</name>
    <message>
        <location filename="../src/sms/forms/SendTimeChooser.cpp" line="14"/>
        <source>Envoi</source>
        <translation>Sending</translation>
    </message>
    <message>
        <location filename="../src/sms/forms/SendTimeChooser.cpp" line="17"/>
        <source>Envoyer maintenant</source>
        <translation>Send now</translation>
    </message>
    <message>
        <location filename="../src/sms/forms/SendTimeChooser.cpp" line="20"/>
        <source>Envoyer &amp;plus tard, à partir du :</source>
        <translation>Send &amp;later, from:</translation>
    </message>
    <message>
        <location filename="../src/sms/forms/SendTimeChooser.cpp" line="27"/>
        <source>Date et heure de l&apos;horloge du serveur de la base de données</source>
        <translation>Date and time of the database server&apos;s clock</translation>
    </message>
</context>
<context>
    <name>parlo::TSmsListModel</name>
    <message>
        <location filename="../src/admin/ListeSMSCommun.cpp" line="127"/>
        <source>Programmé pour le %1 à %2</source>
        <translation>Scheduled for %1 at %2</translation>
    </message>
</context>
</TS>
