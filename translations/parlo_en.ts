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
<context>
    <name>parlo::TFormEditGroupeSMS</name>
    <message>
        <source>Langue des messages :</source>
        <translation>Language of the messages:</translation>
    </message>
</context>
<context>
    <name>parlo-agent</name>
    <message>
        <source>Secondes d&apos;attente d&apos;un serveur de base de données muet avant de tenir la connexion pour perdue (120 par défaut).</source>
        <translation>Seconds to wait for a silent database server before its connection counts as lost (120 by default).</translation>
    </message>
    <message>
        <source>--db-timeout attend un nombre de secondes supérieur à 0.</source>
        <translation>--db-timeout expects a number of seconds greater than 0.</translation>
    </message>
    <message>
        <source>Fichier des paramètres dont celui lu est une copie : les droits de son fichier de phrase de protection sont vérifiés.</source>
        <translation>Settings file of which the one read is a copy: the permissions of its passphrase file are checked.</translation>
    </message>
    <message>
        <source>--lang attend fr ou en.</source>
        <translation>--lang expects fr or en.</translation>
    </message>
    <message>
        <source>Envoie les SMS et messages WhatsApp en attente de l&apos;année active et suit leur état.</source>
        <translation>Sends the waiting SMS and WhatsApp messages of the active year and follows their state.</translation>
    </message>
    <message>
        <source>Un seul passage, puis fin.</source>
        <translation>One pass, then exit.</translation>
    </message>
    <message>
        <source>Un passage toutes les MINUTES minutes, jusqu&apos;à l&apos;arrêt (SIGTERM).</source>
        <translation>A pass every MINUTES minutes, until stopped (SIGTERM).</translation>
    </message>
    <message>
        <source>Avec --once : minutes entre deux lancements (minuterie), annoncées aux postes.</source>
        <translation>With --once: minutes between two runs (timer), announced to the workstations.</translation>
    </message>
    <message>
        <source>Fichier des paramètres de connexion (par défaut celui du programme).</source>
        <translation>Connection settings file (by default the program&apos;s).</translation>
    </message>
    <message>
        <source>Langue des textes : fr ou en (par défaut celle du système).</source>
        <translation>Language of the texts: fr or en (by default the system&apos;s).</translation>
    </message>
    <message>
        <source>Indiquez soit --once, soit --every MINUTES.</source>
        <translation>Give either --once or --every MINUTES.</translation>
    </message>
    <message>
        <source>--every attend un nombre de minutes supérieur à 0.</source>
        <translation>--every expects a number of minutes above 0.</translation>
    </message>
    <message>
        <source>--interval attend un nombre de minutes supérieur à 0.</source>
        <translation>--interval expects a number of minutes above 0.</translation>
    </message>
    <message>
        <source>Fichier des paramètres de connexion introuvable : </source>
        <translation>Connection settings file not found: </translation>
    </message>
    <message>
        <source>Impossible de se connecter au serveur de base de données : </source>
        <translation>Cannot connect to the database server: </translation>
    </message>
</context>
<context>
    <name>parlo-settings</name>
    <message>
        <source>Utilisation :
  parlo-settings encrypt --value-file FICHIER --passphrase-file FICHIER
  parlo-settings decrypt TEXTE --passphrase-file FICHIER
  parlo-settings write DOSSIER --name N --server S --port P --user U --password-file FICHIER
                 [--ssl-ca FICHIER [--ssl-cert FICHIER --ssl-key FICHIER] [--ssl-verify-server-cert 1|0]]
                 [--passphrase-file FICHIER]
  parlo-settings upgrade-db BASE --server S --port P --user U --password-file FICHIER
                 [--ssl-ca FICHIER [--ssl-cert FICHIER --ssl-key FICHIER] [--ssl-verify-server-cert 1|0]]
  (--value-file - et --password-file - lisent la valeur sur l&apos;entrée standard)
</source>
        <translation>Usage:
  parlo-settings encrypt --value-file FILE --passphrase-file FILE
  parlo-settings decrypt TEXT --passphrase-file FILE
  parlo-settings write FOLDER --name N --server S --port P --user U --password-file FILE
                 [--ssl-ca FILE [--ssl-cert FILE --ssl-key FILE] [--ssl-verify-server-cert 1|0]]
                 [--passphrase-file FILE]
  parlo-settings upgrade-db DATABASE --server S --port P --user U --password-file FILE
                 [--ssl-ca FILE [--ssl-cert FILE --ssl-key FILE] [--ssl-verify-server-cert 1|0]]
  (--value-file - and --password-file - read the value from standard input)
</translation>
    </message>
    <message>
        <source>%1 ne se passe plus sur la ligne de commande : la liste des processus la montre à tous les utilisateurs de la machine.
Écrivez-la sur la première ligne d&apos;un fichier réservé à son propriétaire et passez %2 FICHIER, ou passez %2 - et tapez-la sur l&apos;entrée standard.</source>
        <translation>%1 is no longer given on the command line: the process list shows it to every user of the machine.
Write it on the first line of a file only its owner may read and pass %2 FILE, or pass %2 - and type it on standard input.</translation>
    </message>
    <message>
        <source>Valeur manquante pour l&apos;option --%1</source>
        <translation>Missing value for the option --%1</translation>
    </message>
    <message>
        <source>Le mot de passe</source>
        <translation>The password</translation>
    </message>
    <message>
        <source>Option inconnue pour la commande %1 : --%2</source>
        <translation>Unknown option for the command %1: --%2</translation>
    </message>
    <message>
        <source>Argument manquant pour la commande %1</source>
        <translation>Missing argument for the command %1</translation>
    </message>
    <message>
        <source>La valeur à protéger</source>
        <translation>The value to protect</translation>
    </message>
    <message>
        <source>Argument en trop : %1</source>
        <translation>Extra argument: %1</translation>
    </message>
    <message>
        <source>Option manquante : --%1</source>
        <translation>Missing option: --%1</translation>
    </message>
    <message>
        <source>Commande manquante.
</source>
        <translation>Missing command.
</translation>
    </message>
    <message>
        <source>Commande inconnue : %1
</source>
        <translation>Unknown command: %1
</translation>
    </message>
    <message>
        <source>--lang attend fr ou en.
</source>
        <translation>--lang expects fr or en.
</translation>
    </message>
</context>
</TS>
