<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>parlo::TAccueil</name>
    <message>
        <source>Parlo
SMS et WhatsApp pour l&apos;établissement</source>
        <translation>Parlo
SMS and WhatsApp for the school</translation>
    </message>
    <message>
        <source>Année archivée</source>
        <translation>Archived year</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Type de SMS</source>
        <translation>SMS type</translation>
    </message>
    <message>
        <source>Campagnes SMS</source>
        <translation>SMS campaigns</translation>
    </message>
    <message>
        <source>Déconnexion</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Message</source>
        <translation>&amp;Message</translation>
    </message>
    <message>
        <source>&amp;Nouveau</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Consulter</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Consulter Messages Personnels</source>
        <translation>View staff messages</translation>
    </message>
    <message>
        <source>Consulter votre solde</source>
        <translation>View your balance</translation>
    </message>
    <message>
        <source>Autres actions</source>
        <translation>Other actions</translation>
    </message>
    <message>
        <source>Génerer les SMS pour les moyennes obteues à une évaluation</source>
        <translation>Generate the SMS for the averages of an assessment</translation>
    </message>
    <message>
        <source>Start service</source>
        <translation>Start service</translation>
    </message>
    <message>
        <source>Stop Service</source>
        <translation>Stop Service</translation>
    </message>
    <message>
        <source>&amp;Envoyer les SMS créés</source>
        <translation>&amp;Send the SMS created</translation>
    </message>
    <message>
        <source>Numéros à corriger...</source>
        <translation>Numbers to correct...</translation>
    </message>
    <message>
        <source>&amp;Consulter l&apos;états des SMS</source>
        <translation>View the SMS &amp;states</translation>
    </message>
    <message>
        <source>Gestion des Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Groupes</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Importer les anciens contacts et groupes</source>
        <translation>Import the former contacts and groups</translation>
    </message>
    <message>
        <source>WhatsApp</source>
        <translation>WhatsApp</translation>
    </message>
    <message>
        <source>Envoyer un message WhatsApp...</source>
        <translation>Send a WhatsApp message...</translation>
    </message>
    <message>
        <source>Envoyer les messages WhatsApp en attente</source>
        <translation>Send the waiting WhatsApp messages</translation>
    </message>
    <message>
        <source>Consulter l&apos;état des messages WhatsApp</source>
        <translation>View the state of the WhatsApp messages</translation>
    </message>
    <message>
        <source>Solde WhatsApp</source>
        <translation>WhatsApp balance</translation>
    </message>
    <message>
        <source>Modèles WhatsApp...</source>
        <translation>WhatsApp templates...</translation>
    </message>
    <message>
        <source>Paramètres</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Modifier les paramètres</source>
        <translation>Change the settings</translation>
    </message>
    <message>
        <source>Paramètres globaux de l&apos;établissement</source>
        <translation>School-wide settings</translation>
    </message>
    <message>
        <source>&amp;Imprimer</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Statistiques</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Listing</source>
        <translation>Listing</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Sommaire</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>Année </source>
        <translation>Year </translation>
    </message>
    <message>
        <source>Année scolaire </source>
        <translation>School year </translation>
    </message>
    <message>
        <source>, utilisateur </source>
        <translation>, user </translation>
    </message>
</context>
<context>
    <name>parlo::TPassword</name>
    <message>
        <source>Entrer votre identifiant...</source>
        <translation>Enter your login...</translation>
    </message>
    <message>
        <source>Année :</source>
        <translation>Year:</translation>
    </message>
    <message>
        <source>Login :</source>
        <translation>Login:</translation>
    </message>
    <message>
        <source>Mot de passe :</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Langue :</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>&amp;Valider</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
</context>
</TS>
