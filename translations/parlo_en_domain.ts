<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Agent</name>
    <message>
        <source>erreur</source>
        <translation>error</translation>
    </message>
    <message>
        <source>question (réponse oui) : </source>
        <translation>question (answered yes): </translation>
    </message>
    <message>
        <source>Il n&apos;y a pas exactement une année scolaire active : aucun message n&apos;est traité.</source>
        <translation>There is not exactly one active school year: no message is handled.</translation>
    </message>
    <message>
        <source>passage sur l&apos;année %1 (%2)</source>
        <translation>pass over year %1 (%2)</translation>
    </message>
    <message>
        <source>envoi et suivi des états</source>
        <translation>sending and following the states</translation>
    </message>
    <message>
        <source>suivi des états seulement</source>
        <translation>following the states only</translation>
    </message>
    <message>
        <source>passerelle SMS non configurée : SMS ignorés</source>
        <translation>SMS gateway not set up: SMS skipped</translation>
    </message>
    <message>
        <source>passerelle WhatsApp non configurée : messages WhatsApp ignorés</source>
        <translation>WhatsApp gateway not set up: WhatsApp messages skipped</translation>
    </message>
    <message>
        <source>états des SMS non consultés : moins de %1 secondes depuis la dernière consultation</source>
        <translation>SMS states not checked: less than %1 seconds since the last check</translation>
    </message>
    <message>
        <source>états WhatsApp non consultés : moins de %1 secondes depuis la dernière consultation</source>
        <translation>WhatsApp states not checked: less than %1 seconds since the last check</translation>
    </message>
    <message>
        <source>passage arrêté à la demande de l&apos;opérateur entre deux blocs : %1 bloc(s) transmis, %2 bloc(s) mis à jour ; le reste attend le prochain passage</source>
        <translation>pass stopped at the operator&apos;s request between two batches: %1 batch(es) sent, %2 batch(es) updated; the rest waits for the next pass</translation>
    </message>
</context>
<context>
    <name>AgentStatus</name>
    <message>
        <source>Ils partiront quand vous choisirez « Message › Envoyer les SMS créés ».</source>
        <translation>They will leave when you choose “Message › Send the SMS created”.</translation>
    </message>
    <message>
        <source>L&apos;envoi automatique n&apos;est pas activé : rien n&apos;est transmis tant que personne ne l&apos;a demandé. </source>
        <translation>Automatic sending is not switched on: nothing is sent until someone asks for it. </translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi est autorisé à transmettre les messages, mais il n&apos;a encore jamais fonctionné sur cette année. </source>
        <translation>The sending agent may send the messages, but it has never run on this year yet. </translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi transmettra ces messages à son prochain passage (dernier passage : %1).</source>
        <translation>The sending agent will send these messages on its next pass (last pass: %1).</translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi devait repasser à %1 (dernier passage : %2) et ne l&apos;a pas fait : vérifiez qu&apos;il fonctionne. </source>
        <translation>The sending agent was due back at %1 (last pass: %2) and has not come: check that it is running. </translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi les transmettra à son prochain passage, vers %1 (dernier passage : %2).</source>
        <translation>The sending agent will send them on its next pass, around %1 (last pass: %2).</translation>
    </message>
</context>
<context>
    <name>AlerteVersement</name>
    <message>
        <source>, Né(e) le </source>
        <translation>, born on </translation>
    </message>
    <message>
        <source> à </source>
        <translation> in </translation>
    </message>
</context>
<context>
    <name>Cipher</name>
    <message>
        <source>Le chiffrement des valeurs protégées a échoué (bibliothèque cryptographique).</source>
        <translation>Encrypting the protected values failed (cryptographic library).</translation>
    </message>
    <message>
        <source>Le fichier de la phrase de protection des paramètres de connexion est introuvable : </source>
        <translation>The passphrase file of the connection settings cannot be found: </translation>
    </message>
    <message>
        <source>Le fichier de la phrase de protection des paramètres de connexion est vide : </source>
        <translation>The passphrase file of the connection settings is empty: </translation>
    </message>
    <message>
        <source>Attention : le fichier de la phrase de protection des paramètres de connexion est lisible par d&apos;autres utilisateurs que son propriétaire :<byte value="xd"/>
</source>
        <translation>Warning: the passphrase file of the connection settings can be read by users other than its owner:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Restreignez ses droits à son seul propriétaire (chmod 600).</source>
        <translation><byte value="xd"/>
Restrict its permissions to its owner only (chmod 600).</translation>
    </message>
</context>
<context>
    <name>ConfigurationEtablissement</name>
    <message>
        <source>La dévise de l&apos;établissement est obligatoire.</source>
        <translation>The school&apos;s motto is required.</translation>
    </message>
    <message>
        <source>La localisation de l&apos;établissement est obligatoire.</source>
        <translation>The school&apos;s location is required.</translation>
    </message>
    <message>
        <source>Le numéro de téléphone de l&apos;établissement est obligatoire.</source>
        <translation>The school&apos;s telephone number is required.</translation>
    </message>
    <message>
        <source>L&apos;adressee de l&apos;établissement est obligatoire.</source>
        <translation>The school&apos;s address is required.</translation>
    </message>
    <message>
        <source>L&apos;adresse de l&apos;établissement est obligatoire.</source>
        <translation>The school&apos;s address is required.</translation>
    </message>
    <message>
        <source>La session est obligatoire.</source>
        <translation>The session is required.</translation>
    </message>
    <message>
        <source>La Ville est obligatoire.</source>
        <translation>The town is required.</translation>
    </message>
    <message>
        <source>Age minimal et/ou maximal incorrect. L&apos;âge doit être supérieur à 0 et l&apos;âge maximal doit être strictement supérieur à l&apos;âge minimal.</source>
        <translation>Incorrect minimum and/or maximum age. The age must be above 0 and the maximum age must be strictly above the minimum age.</translation>
    </message>
    <message>
        <source>Session incorrecte. Entrer une valeure au format YYYY/YYYY.</source>
        <translation>Incorrect session. Enter a value in the form YYYY/YYYY.</translation>
    </message>
</context>
<context>
    <name>ContactAdmin</name>
    <message>
        <source>Il existe un contact portant ce Nom.</source>
        <translation>A contact with this name already exists.</translation>
    </message>
    <message>
        <source>Il existe un contact portant ce nom.</source>
        <translation>A contact with this name already exists.</translation>
    </message>
    <message>
        <source>Il existe un groupe portant ce nom.</source>
        <translation>A group with this name already exists.</translation>
    </message>
    <message>
        <source>Le code de l&apos;année scolaire &quot;</source>
        <translation>The school year code &quot;</translation>
    </message>
    <message>
        <source>&quot; ne commence par aucune année : impossible de trouver l&apos;année précédente.</source>
        <translation>&quot; does not start with a year: the previous year cannot be found.</translation>
    </message>
    <message>
        <source>La base de données de l&apos;année précédente (</source>
        <translation>The previous year&apos;s database (</translation>
    </message>
    <message>
        <source>) n&apos;existe pas : aucun contact à importer.</source>
        <translation>) does not exist: no contact to import.</translation>
    </message>
    <message>
        <source>Import des contacts (étape 1 / 3)...</source>
        <translation>Importing the contacts (step 1 / 3)...</translation>
    </message>
    <message>
        <source>Import des groupes (étape 2 / 3)...</source>
        <translation>Importing the groups (step 2 / 3)...</translation>
    </message>
    <message>
        <source>Import des membres des groupes (étape 3 / 3)...</source>
        <translation>Importing the group members (step 3 / 3)...</translation>
    </message>
</context>
<context>
    <name>DatabaseTls</name>
    <message>
        <source>Paramètres de connexion : un certificat client (ssl_cert, ssl_key) demande aussi le fichier de l&apos;autorité de certification du serveur (ssl_ca).</source>
        <translation>Connection settings: a client certificate (ssl_cert, ssl_key) also needs the file of the server&apos;s certificate authority (ssl_ca).</translation>
    </message>
    <message>
        <source>Paramètres de connexion : le certificat client (ssl_cert) et sa clé (ssl_key) vont ensemble ; indiquez les deux ou aucun.</source>
        <translation>Connection settings: the client certificate (ssl_cert) and its key (ssl_key) go together; give both or neither.</translation>
    </message>
    <message>
        <source>Paramètres de connexion : le fichier %1 est illisible : %2</source>
        <translation>Connection settings: the %1 file cannot be read: %2</translation>
    </message>
    <message>
        <source>Paramètres de connexion : le fichier ssl_ca ne contient aucun certificat : </source>
        <translation>Connection settings: the ssl_ca file holds no certificate: </translation>
    </message>
    <message>
        <source>La connexion chiffrée au serveur de base de données a échoué : le certificat du serveur n&apos;a pas pu être vérifié. Vérifiez le fichier de l&apos;autorité de certification (ssl_ca) et le nom du serveur dans les paramètres de connexion.<byte value="xd"/>
Le serveur n&apos;a pas chiffré la connexion.</source>
        <translation>The encrypted connection to the database server failed: the server&apos;s certificate could not be verified. Check the certificate authority file (ssl_ca) and the server name in the connection settings.<byte value="xd"/>
The server did not encrypt the connection.</translation>
    </message>
    <message>
        <source>Attention : la connexion au serveur de base de données %1 n&apos;est pas chiffrée (aucun fichier d&apos;autorité de certification ssl_ca dans les paramètres de connexion) : les requêtes, les données et les mots de passe des utilisateurs traversent le réseau en clair.</source>
        <translation>Warning: the connection to the database server %1 is not encrypted (no ssl_ca certificate authority file in the connection settings): queries, data and users&apos; passwords cross the network in clear text.</translation>
    </message>
</context>
<context>
    <name>Formats</name>
    <message>
        <source>&apos; n&apos;est pas une valeur en virgule flottante correcte</source>
        <translation>&apos; is not a valid decimal number</translation>
    </message>
    <message>
        <source>&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos; is not a valid whole number</translation>
    </message>
    <message>
        <source>&apos; n&apos;est pas une date correcte</source>
        <translation>&apos; is not a valid date</translation>
    </message>
</context>
<context>
    <name>GenerationSMS</name>
    <message>
        <source>Impossible de renvoyer l&apos;heure du serveur.</source>
        <translation>The server&apos;s time could not be read.</translation>
    </message>
    <message>
        <source>Une erreur est survenue :<byte value="xd"/>
</source>
        <translation>An error occurred:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Aucune campagne n&apos;est choisie.</source>
        <translation>No campaign is chosen.</translation>
    </message>
    <message>
        <source>Préparation des SMS : destinataire %1 / %2</source>
        <translation>Preparing the SMS: recipient %1 / %2</translation>
    </message>
    <message>
        <source>Campagne : </source>
        <translation>Campaign: </translation>
    </message>
    <message>
        <source>Destinataires cochés : </source>
        <translation>Recipients ticked: </translation>
    </message>
    <message>
        <source>Élèves qui recevront un SMS : </source>
        <translation>Students who will receive an SMS: </translation>
    </message>
    <message>
        <source> sur </source>
        <translation> out of </translation>
    </message>
    <message>
        <source> (un seul SMS par numéro de téléphone)</source>
        <translation> (only one SMS per phone number)</translation>
    </message>
</context>
<context>
    <name>GroupeSMSAdmin</name>
    <message>
        <source>Impossible d&apos;effectuer cette opération<byte value="xd"/>
Des SMS de ce groupe ont déjà été transmis.</source>
        <translation>This cannot be done<byte value="xd"/>
SMS of this group have already been sent.</translation>
    </message>
    <message>
        <source>Il existe un groupe portant cet intitulé.</source>
        <translation>A group with this title already exists.</translation>
    </message>
    <message>
        <source>Il existe une campagne portant cet intitulé.</source>
        <translation>A campaign with this title already exists.</translation>
    </message>
    <message>
        <source>au moins </source>
        <translation>at least </translation>
    </message>
    <message>
        <source> unités par SMS</source>
        <translation> units per SMS</translation>
    </message>
    <message>
        <source> × </source>
        <translation> × </translation>
    </message>
    <message>
        <source> destinataire(s) = </source>
        <translation> recipient(s) = </translation>
    </message>
    <message>
        <source> unités pour la campagne</source>
        <translation> units for the campaign</translation>
    </message>
</context>
<context>
    <name>HttpRequest</name>
    <message>
        <source>Le serveur d&apos;envoi n&apos;a pas répondu dans le délai prévu. Vérifiez la connexion Internet puis recommencez.</source>
        <translation>The sending server did not answer in time. Check the Internet connection, then try again.</translation>
    </message>
    <message>
        <source>Le serveur d&apos;envoi a refusé la connexion. Vérifiez son adresse dans les paramètres, ou recommencez plus tard.</source>
        <translation>The sending server refused the connection. Check its address in the settings, or try again later.</translation>
    </message>
    <message>
        <source>Le serveur d&apos;envoi est introuvable. Vérifiez la connexion Internet et l&apos;adresse du serveur dans les paramètres.</source>
        <translation>The sending server cannot be found. Check the Internet connection and the server&apos;s address in the settings.</translation>
    </message>
    <message>
        <source>La connexion sécurisée avec le serveur d&apos;envoi a échoué. Vérifiez la date et l&apos;heure de l&apos;ordinateur et l&apos;adresse du serveur, puis recommencez.</source>
        <translation>The secure connection with the sending server failed. Check the computer&apos;s date and time and the server&apos;s address, then try again.</translation>
    </message>
    <message>
        <source>La connexion avec le serveur d&apos;envoi a été interrompue avant la fin de sa réponse. Vérifiez la connexion Internet puis recommencez.</source>
        <translation>The connection with the sending server was cut before the end of its answer. Check the Internet connection, then try again.</translation>
    </message>
    <message>
        <source>Le serveur d&apos;envoi n&apos;a pas pu être joint. Vérifiez la connexion Internet puis recommencez.</source>
        <translation>The sending server could not be reached. Check the Internet connection, then try again.</translation>
    </message>
    <message>
        <source>La réponse du serveur d&apos;envoi dépasse la taille admise (%1 Mo) ; elle a été abandonnée. Vérifiez l&apos;adresse du serveur dans les paramètres.</source>
        <translation>The sending server&apos;s answer is larger than allowed (%1 MB); it was dropped. Check the server&apos;s address in the settings.</translation>
    </message>
    <message>
        <source>Délai d&apos;attente dépassé (%1 s) : %2</source>
        <translation>Timed out (%1 s): %2</translation>
    </message>
    <message>
        <source>Connexion fermée par le serveur d&apos;envoi avant sa réponse ; la requête n&apos;a pas été envoyée une seconde fois.</source>
        <translation>Connection closed by the sending server before its answer; the request was not sent a second time.</translation>
    </message>
    <message>
        <source>Réponse incomplète du serveur : %1 octet(s) reçu(s) sur %2 annoncé(s).</source>
        <translation>Incomplete answer from the server: %1 byte(s) received out of %2 announced.</translation>
    </message>
    <message>
        <source>L&apos;adresse du serveur d&apos;envoi est incorrecte : « %1 ». Corrigez-la dans les paramètres ; rien n&apos;a été envoyé.</source>
        <translation>The sending server&apos;s address is incorrect: “%1”. Correct it in the settings; nothing was sent.</translation>
    </message>
    <message>
        <source>L&apos;adresse du serveur d&apos;envoi doit commencer par https:// (connexion chiffrée) : « %1 ». Les identifiants ne sont envoyés qu&apos;à une adresse chiffrée ; corrigez l&apos;adresse dans les paramètres. Rien n&apos;a été envoyé.</source>
        <translation>The sending server&apos;s address must start with https:// (encrypted connection): “%1”. Credentials are only sent to an encrypted address; correct the address in the settings. Nothing was sent.</translation>
    </message>
    <message>
        <source>Valeur saisie incorrecte<byte value="xd"/>
Le délai d&apos;attente des passerelles doit être compris entre 1 et %1 secondes : au-delà, un autre poste pourrait reprendre et envoyer une seconde fois un lot dont l&apos;envoi attend encore sa réponse.</source>
        <translation>Incorrect value<byte value="xd"/>
The gateways&apos; timeout must be between 1 and %1 seconds: beyond that, another workstation could take over and send a second time a batch whose sending is still waiting for its answer.</translation>
    </message>
</context>
<context>
    <name>ListeMessageQuery</name>
    <message>
        <source>En attente d&apos;envoi</source>
        <translation>Waiting to be sent</translation>
    </message>
    <message>
        <source>Envoyés aujourd&apos;hui</source>
        <translation>Sent today</translation>
    </message>
    <message>
        <source>Remis aujourd&apos;hui</source>
        <translation>Delivered today</translation>
    </message>
    <message>
        <source>Échecs des 7 derniers jours</source>
        <translation>Failures of the last 7 days</translation>
    </message>
    <message>
        <source>Envoi incertain</source>
        <translation>Uncertain sending</translation>
    </message>
    <message>
        <source>Not yet send</source>
        <translation>Not sent yet</translation>
    </message>
    <message>
        <source>Send to the server</source>
        <translation>Sent to the server</translation>
    </message>
    <message>
        <source>Send to user</source>
        <translation>Sent to the recipient</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ListingSMS</name>
    <message>
        <source>Listing des SMS</source>
        <translation>SMS listing</translation>
    </message>
    <message>
        <source> du </source>
        <translation> from </translation>
    </message>
    <message>
        <source> au </source>
        <translation> to </translation>
    </message>
    <message>
        <source>Créé le</source>
        <translation>Created on</translation>
    </message>
    <message>
        <source>Elève</source>
        <translation>Student</translation>
    </message>
    <message>
        <source>Classe</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Telephone</translation>
    </message>
    <message>
        <source>Campagne</source>
        <translation>Campaign</translation>
    </message>
    <message>
        <source>Statut</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Nbr SMS</source>
        <translation>No. of SMS</translation>
    </message>
    <message>
        <source>Totaux : </source>
        <translation>Totals: </translation>
    </message>
    <message>
        <source> méssages</source>
        <translation> messages</translation>
    </message>
    <message>
        <source> méssage</source>
        <translation> message</translation>
    </message>
</context>
<context>
    <name>MessagePreview</name>
    <message>
        <source>Total : %1 SMS pour %2 destinataire(s)</source>
        <translation>Total: %1 SMS for %2 recipient(s)</translation>
    </message>
</context>
<context>
    <name>NumerosACorriger</name>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Élève</source>
        <translation>Student</translation>
    </message>
</context>
<context>
    <name>Parametres</name>
    <message>
        <source>Vous devez passer l&apos;annÃ©Ã©e scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
</context>
<context>
    <name>ParametresAdmin</name>
    <message>
        <source>Tous</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Entier</source>
        <translation>Whole number</translation>
    </message>
    <message>
        <source>Reel</source>
        <translation>Decimal number</translation>
    </message>
    <message>
        <source>Oui/Non</source>
        <translation>Yes/No</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>Liste de valeurs</source>
        <translation>List of values</translation>
    </message>
    <message>
        <source>Ce paramètre contient des identifiants de passerelle : seul un compte disposant du droit d&apos;administration des privilèges des utilisateurs peut l&apos;ouvrir.</source>
        <translation>This setting holds gateway credentials: only an account with the right to administer users&apos; privileges can open it.</translation>
    </message>
    <message>
        <source>Les images .png, .jpg et .jpeg sont aussi acceptées.</source>
        <translation>Pictures in .png, .jpg and .jpeg are accepted too.</translation>
    </message>
</context>
<context>
    <name>SchemaUpgrade</name>
    <message>
        <source>Une autre mise à jour de la base %1 est en cours (depuis ce poste ou un autre) ; rien n&apos;a été modifié par celle-ci. Attendez que la première se termine, puis relancez la mise à jour.</source>
        <translation>Another upgrade of the database %1 is under way (from this workstation or another); this one changed nothing. Wait for the first one to end, then run the upgrade again.</translation>
    </message>
    <message>
        <source>Le fichier de mise à jour %1 est illisible.</source>
        <translation>The upgrade file %1 cannot be read.</translation>
    </message>
    <message>
        <source>La mise à jour %1 de la base a échoué :
</source>
        <translation>The database upgrade %1 failed:
</translation>
    </message>
    <message>
        <source>Les lignes en double n&apos;ont pas pu être relevées ; la prochaine mise à jour les nommera :
</source>
        <translation>The duplicate rows could not be listed; the next upgrade will name them:
</translation>
    </message>
    <message>
        <source>Aucune mise à jour appliquée avant l&apos;échec.
</source>
        <translation>No upgrade applied before the failure.
</translation>
    </message>
    <message>
        <source>La base est déjà à jour : aucune mise à jour appliquée.
</source>
        <translation>The database is already up to date: no upgrade applied.
</translation>
    </message>
    <message>
        <source>Mise à jour appliquée : %1
</source>
        <translation>Upgrade applied: %1
</translation>
    </message>
    <message>
        <source>%1 ligne(s) en double conservée(s), hors des clés uniques (doublon = leur id) :
</source>
        <translation>%1 duplicate row(s) kept, outside the unique keys (doublon = their id):
</translation>
    </message>
</context>
<context>
    <name>SendClaim</name>
    <message>
        <source>Un envoi ne peut pas réserver un lot à l&apos;intérieur d&apos;une transaction.</source>
        <translation>A send cannot claim a batch inside a transaction.</translation>
    </message>
</context>
<context>
    <name>SharedRoutines</name>
    <message>
        <source>Impossible de renvoyer l&apos;heure du serveur.</source>
        <translation>The server&apos;s time could not be read.</translation>
    </message>
    <message>
        <source>Impossible de renvoyer un résultat unique.</source>
        <translation>A single result cannot be returned.</translation>
    </message>
</context>
<context>
    <name>SmsCommon</name>
    <message>
        <source>Vous devez passer l&apos;annéée scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
    <message>
        <source>Vous devez Indiquer l&apos;annéée scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
</context>
<context>
    <name>SmsGateway</name>
    <message>
        <source>Membre &quot;%1&quot; absent de la réponse.</source>
        <translation>Member &quot;%1&quot; missing from the answer.</translation>
    </message>
    <message>
        <source>Une erreur est survennue <byte value="xd"/>
</source>
        <translation>An error occurred <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : un tableau JSON était attendu (%1).</source>
        <translation>Unexpected answer from the server: a JSON array was expected (%1).</translation>
    </message>
    <message>
        <source>autre valeur JSON</source>
        <translation>another JSON value</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : le solde est absent.</source>
        <translation>Unexpected answer from the server: the balance is missing.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
%1 état(s) de SMS non enregistré(s), leur date est illisible : </source>
        <translation><byte value="xd"/>
%1 SMS state(s) not recorded, their date cannot be read: </translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une date correcte</source>
        <translation>&apos;%1&apos; is not a valid date</translation>
    </message>
    <message>
        <source>Vous devez passer l&apos;annéée scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
    <message>
        <source>Vérification du bloc %1 sur %2...</source>
        <translation>Checking batch %1 of %2...</translation>
    </message>
    <message>
        <source>Vous devez Indiquer l&apos;annéée scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
    <message>
        <source>Aucun destinataire trouvé pour ce message. Vérifiez votre confiugration.</source>
        <translation>No recipient found for this message. Check your settings.</translation>
    </message>
    <message>
        <source>Une erreur est survenue.<byte value="xd"/>
Paramètres de connexion à l&apos;API d&apos;envoie des SMS non définis</source>
        <translation>An error occurred.<byte value="xd"/>
The connection settings of the SMS sending API are not set</translation>
    </message>
    <message>
        <source>Envoie des SMS terminé.<byte value="xd"/>
Vous devez indiquer l&apos;adresse du serveur de NORVEX Technologies.</source>
        <translation>SMS sending finished.<byte value="xd"/>
You must give the address of the NORVEX Technologies server.</translation>
    </message>
    <message>
        <source>Une erreur est survenue.<byte value="xd"/>
</source>
        <translation>An error occurred.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Une erreur est survenue ---&gt; HTTP Status = </source>
        <translation>An error occurred ---&gt; HTTP Status = </translation>
    </message>
    <message>
        <source>Erreur de communication avec le serveur, les détails ci-dessous : <byte value="xd"/>
</source>
        <translation>Error communicating with the server, details below: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Recherche des blocs de messages à envoyer...</source>
        <translation>Looking for the message batches to send...</translation>
    </message>
    <message>
        <source>Une erreur est survenue.<byte value="xd"/>
Veuillez vérifier les paramètres d&apos;envoie des SMS</source>
        <translation>An error occurred.<byte value="xd"/>
Please check the SMS sending settings</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Envoi arrêté à votre demande : %1 bloc(s) transmis sur %2 ; les autres restent en attente.</source>
        <translation><byte value="xd"/>
Sending stopped at your request: %1 batch(es) sent out of %2; the others are still waiting.</translation>
    </message>
    <message>
        <source>Le serveur d&apos;envoi n&apos;a pas pu confirmer l&apos;état de </source>
        <translation>The sending server could not confirm the state of </translation>
    </message>
    <message>
        <source> bloc(s) de messages, qui restent en attente jusqu&apos;au prochain envoi.<byte value="xd"/>
</source>
        <translation> message batch(es), which keep waiting until the next sending.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Envoi des SMS terminé.<byte value="xd"/>
Nombre de blocs transmis : 0</source>
        <translation>SMS sending finished.<byte value="xd"/>
Number of batches sent: 0</translation>
    </message>
    <message>
        <source>Aucun SMS  à envoyer</source>
        <translation>No SMS to send</translation>
    </message>
    <message>
        <source>NOMBRE DE BLOCS DE MESSAGES TROUVES ET QUI SERONT ENVOYES : </source>
        <translation>NUMBER OF MESSAGE BATCHES FOUND THAT WILL BE SENT: </translation>
    </message>
    <message>
        <source>Error.<byte value="xd"/>
Le Sender Name n&apos;est pas configuré.</source>
        <translation>Error.<byte value="xd"/>
The Sender Name is not set.</translation>
    </message>
    <message>
        <source>Error.<byte value="xd"/>
Vous devez indiquer le chemin de l&apos;API.</source>
        <translation>Error.<byte value="xd"/>
You must give the API path.</translation>
    </message>
    <message>
        <source>Envoi du bloc %1 sur %2...</source>
        <translation>Sending batch %1 of %2...</translation>
    </message>
    <message>
        <source>Erreur durant la tranmission de votre message : <byte value="xd"/>
</source>
        <translation>Error while sending your message: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>TCheckStatusThread.Send -- Une erreur est survenue.<byte value="xd"/>
</source>
        <translation>TCheckStatusThread.Send -- An error occurred.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Envoi des SMS terminé.<byte value="xd"/>
Nombre de blocs transmis : </source>
        <translation>SMS sending finished.<byte value="xd"/>
Number of batches sent: </translation>
    </message>
    <message>
        <source> bloc(s) repris entre-temps par un autre poste, qui les envoie.</source>
        <translation> batch(es) taken over meanwhile by another workstation, which is sending them.</translation>
    </message>
    <message>
        <source> élément(s) de réponse ignoré(s) : ils concernaient un autre bloc que celui demandé.</source>
        <translation> answer item(s) ignored: they concerned another batch than the one asked for.</translation>
    </message>
    <message>
        <source>Vous devez attendre au moins </source>
        <translation>You must wait at least </translation>
    </message>
    <message>
        <source> secondes entre deux mises à jour du statut des SMS.</source>
        <translation> seconds between two updates of the SMS status.</translation>
    </message>
    <message>
        <source>Les statuts des messages sont à jour<byte value="xd"/>
Aucune vérification à faire.</source>
        <translation>The message statuses are up to date<byte value="xd"/>
Nothing to check.</translation>
    </message>
    <message>
        <source>Une erreur est survenue.<byte value="xd"/>
Vous devez indiquer le chemin de l&apos;API.</source>
        <translation>An error occurred.<byte value="xd"/>
You must give the API path.</translation>
    </message>
    <message>
        <source>Mise à jour du bloc %1 sur %2...</source>
        <translation>Updating batch %1 of %2...</translation>
    </message>
    <message>
        <source> : erreur du serveur d&apos;envoi : </source>
        <translation>: sending server error: </translation>
    </message>
    <message>
        <source>Mise à jour du statut des SMS terminée : %1 bloc(s) mis à jour</source>
        <translation>SMS status update finished: %1 batch(es) updated</translation>
    </message>
    <message>
        <source>, %1 bloc(s) en échec :<byte value="xd"/>
</source>
        <translation>, %1 batch(es) failed:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Les états reçus pour %1 bloc(s) n&apos;ont pas pu être enregistrés ; ils seront relus auprès du serveur d&apos;envoi à la prochaine mise à jour.<byte value="xd"/>
</source>
        <translation><byte value="xd"/>
The states received for %1 batch(es) could not be recorded; they will be read again from the sending server at the next update.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Mise à jour arrêtée à votre demande : %1 bloc(s) mis à jour sur %2.</source>
        <translation><byte value="xd"/>
Update stopped at your request: %1 batch(es) updated out of %2.</translation>
    </message>
    <message>
        <source>Une erreur est survenue.<byte value="xd"/>
Paramètres de connexion a l&apos;API d&apos;envoie des SMS on définis</source>
        <translation>An error occurred.<byte value="xd"/>
The connection settings of the SMS sending API are not set</translation>
    </message>
    <message>
        <source>Vérification du solde des SMS terminé.<byte value="xd"/>
Vous devez indiquer l&apos;adresse du serveur de NORVEX Technologies.</source>
        <translation>SMS balance check finished.<byte value="xd"/>
You must give the address of the NORVEX Technologies server.</translation>
    </message>
    <message>
        <source>Votre solde indicatif est de </source>
        <translation>Your approximate balance is </translation>
    </message>
    <message>
        <source> SMS</source>
        <translation> SMS</translation>
    </message>
</context>
<context>
    <name>SmsStatus</name>
    <message>
        <source>En attente</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Livrés au serveur</source>
        <translation>Delivered to the server</translation>
    </message>
    <message>
        <source>Transmis au destinataire</source>
        <translation>Sent to the recipient</translation>
    </message>
    <message>
        <source>Reçus par le destinataire</source>
        <translation>Received by the recipient</translation>
    </message>
    <message>
        <source>Erreur de transmission</source>
        <translation>Sending error</translation>
    </message>
    <message>
        <source>Expiré</source>
        <translation>Expired</translation>
    </message>
</context>
<context>
    <name>Souscription</name>
    <message>
        <source>Plus d&apos;une souscription ont le meme identifiant : base de données incohérente.</source>
        <translation>More than one subscription has the same id: inconsistent database.</translation>
    </message>
</context>
<context>
    <name>SqlQuery</name>
    <message>
        <source>La connexion au serveur de base de données a été perdue ; l&apos;opération en cours n&apos;a pas été enregistrée. Veuillez la recommencer.<byte value="xd"/>
(</source>
        <translation>The connection to the database server was lost; the current operation was not saved. Please do it again.<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>Le serveur de base de données n&apos;a pas pu être joint. Vérifiez qu&apos;il est démarré et que le réseau fonctionne, puis recommencez.</source>
        <translation>The database server could not be reached. Check that it is running and that the network works, then try again.</translation>
    </message>
    <message>
        <source>Le serveur de base de données a refusé le compte de connexion. Vérifiez les paramètres de connexion (utilisateur et mot de passe).</source>
        <translation>The database server refused the connection account. Check the connection settings (user and password).</translation>
    </message>
    <message>
        <source>Le compte de connexion n&apos;a pas le droit de faire cette opération dans la base de données ; rien n&apos;a été modifié. Adressez-vous à l&apos;administrateur.</source>
        <translation>The connection account is not allowed to do this in the database; nothing was changed. Ask the administrator.</translation>
    </message>
    <message>
        <source>La base de données est occupée par un autre poste ; l&apos;opération n&apos;a pas été faite. Attendez un instant puis recommencez.</source>
        <translation>The database is busy with another workstation; the operation was not done. Wait a moment, then try again.</translation>
    </message>
    <message>
        <source>Le serveur de base de données a atteint le nombre d&apos;instructions préparées qu&apos;il accepte pour tous les postes (max_prepared_stmt_count) ; l&apos;opération n&apos;a pas été faite. Recommencez dans un instant ; si cela se répète, demandez à l&apos;administrateur du serveur d&apos;augmenter cette limite.</source>
        <translation>The database server has reached the number of prepared statements it accepts for all workstations (max_prepared_stmt_count); the operation was not done. Try again in a moment; if it happens again, ask the server&apos;s administrator to raise this limit.</translation>
    </message>
    <message>
        <source>La connexion chiffrée au serveur de base de données a échoué : le certificat du serveur n&apos;a pas pu être vérifié. Vérifiez le fichier de l&apos;autorité de certification (ssl_ca) et le nom du serveur dans les paramètres de connexion.</source>
        <translation>The encrypted connection to the database server failed: the server&apos;s certificate could not be verified. Check the certificate authority file (ssl_ca) and the server name in the connection settings.</translation>
    </message>
    <message>
        <source>Cet enregistrement existe déjà dans la base de données ; rien n&apos;a été modifié.</source>
        <translation>This record already exists in the database; nothing was changed.</translation>
    </message>
    <message>
        <source>Cet enregistrement est lié à d&apos;autres données ; l&apos;opération n&apos;a pas été faite.</source>
        <translation>This record is linked to other data; the operation was not done.</translation>
    </message>
    <message>
        <source>Une valeur est trop longue pour la base de données ; rien n&apos;a été modifié. Raccourcissez-la puis recommencez.</source>
        <translation>A value is too long for the database; nothing was changed. Shorten it, then try again.</translation>
    </message>
    <message>
        <source>La base de données a refusé l&apos;opération demandée. Recommencez ; si le problème persiste, transmettez le message ci-dessous à l&apos;administrateur.</source>
        <translation>The database refused the operation. Try again; if the problem persists, pass the message below on to the administrator.</translation>
    </message>
</context>
<context>
    <name>StatistiquesSMS</name>
    <message>
        <source>Statistiques globales des SMS</source>
        <translation>Overall SMS statistics</translation>
    </message>
    <message>
        <source>Statistiques des SMS Section </source>
        <translation>SMS statistics, section </translation>
    </message>
    <message>
        <source>Statistiques des SMS Niveau </source>
        <translation>SMS statistics, level </translation>
    </message>
    <message>
        <source>Statistiques des SMS Classe de </source>
        <translation>SMS statistics, class </translation>
    </message>
    <message>
        <source>Statistiques des SMS de type </source>
        <translation>SMS statistics, type </translation>
    </message>
    <message>
        <source>Statistiques des SMS du groupe </source>
        <translation>SMS statistics, group </translation>
    </message>
    <message>
        <source>Statistiques des SMS pour l&apos;élève </source>
        <translation>SMS statistics for the student </translation>
    </message>
    <message>
        <source> en classe de </source>
        <translation> in class </translation>
    </message>
    <message>
        <source>Enoyés</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Reçus</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>En cours</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>En attente</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Echecs</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Expiré</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>Observations</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>Sous-Totaux :</source>
        <translation>Subtotals:</translation>
    </message>
    <message>
        <source>Totaux :</source>
        <translation>Totals:</translation>
    </message>
    <message>
        <source>Impossible d&apos;imprimer le document.</source>
        <translation>The document cannot be printed.</translation>
    </message>
    <message>
        <source>Imprimé le </source>
        <translation>Printed on </translation>
    </message>
    <message>
        <source>KOLVAR Parlo - SMS et WhatsApp pour l&apos;établissement - </source>
        <translation>KOLVAR Parlo - SMS and WhatsApp for the school - </translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>Page %1/%2</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le fichier </source>
        <translation>Cannot write the file </translation>
    </message>
    <message>
        <source>En SMS : Enoyés = Reçus + En cours + Echecs + Expiré (ce qui a quitté l&apos;ordinateur) ; En attente : pas encore envoyés ; Enoyés + En attente = tous les SMS de la campagne.</source>
        <translation>In SMS: Sent = Received + In progress + Failed + Expired (what has left the computer); Waiting: not sent yet; Sent + Waiting = all the SMS of the campaign.</translation>
    </message>
</context>
<context>
    <name>TMainDataModule</name>
    <message>
        <source>Le module de données n&apos;est pas initialisé.</source>
        <translation>The data module is not set up.</translation>
    </message>
    <message>
        <source>La connexion au serveur de base de données a été perdue au moment de valider l&apos;opération en cours : le serveur l&apos;a peut-être enregistrée avant la coupure. Consultez les listes (messages, SMS, contacts...) pour voir si elle y figure avant de la recommencer.</source>
        <translation>The connection to the database server was lost while the current operation was being committed: the server may have saved it before the cut. Look at the lists (messages, SMS, contacts...) to see whether it is there before doing it again.</translation>
    </message>
</context>
<context>
    <name>TSMS</name>
    <message>
        <source>Plusieurs SMS ont le meme groupe et le même élève : base de données incohérente.</source>
        <translation>Several SMS have the same group and the same student: inconsistent database.</translation>
    </message>
    <message>
        <source>Impossible de renvoyer l&apos;heure du serveur.</source>
        <translation>The server&apos;s time could not be read.</translation>
    </message>
    <message>
        <source>Plus d&apos;un type de SMS ont le meme identifiant : base de données incohérente.</source>
        <translation>More than one SMS type has the same id: inconsistent database.</translation>
    </message>
    <message>
        <source>Enregistrés: </source>
        <translation>Saved: </translation>
    </message>
    <message>
        <source>Précédemment enregistrés: </source>
        <translation>Saved before: </translation>
    </message>
    <message>
        <source>Numéros de télphone absents ou incorrects : </source>
        <translation>Missing or incorrect phone numbers: </translation>
    </message>
    <message>
        <source>Numéros déjà servis dans cette campagne ou plus haut dans la liste (écartés) : </source>
        <translation>Numbers already served in this campaign or higher in the list (left out): </translation>
    </message>
    <message>
        <source>Le nombre maximal de SMS par lot (PARLO_MAX_MESSAGES_PER_BULK) doit être supérieur à 0.</source>
        <translation>The highest number of SMS per batch (PARLO_MAX_MESSAGES_PER_BULK) must be above 0.</translation>
    </message>
    <message>
        <source>Un SMS de la liste n&apos;a pas de campagne ou de message.</source>
        <translation>An SMS of the list has no campaign or no message.</translation>
    </message>
    <message>
        <source>Préparation des SMS : bloc %1 / %2</source>
        <translation>Preparing the SMS: batch %1 / %2</translation>
    </message>
    <message>
        <source>Enregistrement de %1 SMS dans la base de données...</source>
        <translation>Saving %1 SMS in the database...</translation>
    </message>
    <message>
        <source>La campagne de ces SMS a été supprimée entre-temps : aucun SMS n&apos;a été enregistré.</source>
        <translation>The campaign of these SMS was deleted meanwhile: no SMS was saved.</translation>
    </message>
    <message>
        <source>Les identifiants des SMS ont été pris par un autre poste à chaque essai : aucun SMS n&apos;a été enregistré. Veuillez réessayer.</source>
        <translation>The SMS ids were taken by another workstation at every attempt: no SMS was saved. Please try again.</translation>
    </message>
    <message>
        <source>Liste des destinataires à corriger : menu « Message › Numéros à corriger... ».</source>
        <translation>List of the recipients to correct: menu “Message › Numbers to correct...”.</translation>
    </message>
    <message>
        <source>Aucun nouveau SMS n&apos;a été enregistré.</source>
        <translation>No new SMS was saved.</translation>
    </message>
</context>
<context>
    <name>TSMSUtil</name>
    <message>
        <source>L&apos;indicatif du pays (paramètre PARLO_PHONE_COUNTRY_CODE) doit être fait de chiffres, par exemple 237 : « </source>
        <translation>The country calling code (setting PARLO_PHONE_COUNTRY_CODE) must be made of digits, for example 237: “</translation>
    </message>
    <message>
        <source> » ne convient pas.</source>
        <translation>” will not do.</translation>
    </message>
    <message>
        <source> chiffres, par exemple 6</source>
        <translation> digits, for example 6</translation>
    </message>
    <message>
        <source>, éventuellement précédés de +</source>
        <translation>, possibly preceded by +</translation>
    </message>
    <message>
        <source> ou 00</source>
        <translation> or 00</translation>
    </message>
    <message>
        <source>%1 supprimé</source>
        <translation>%1 removed</translation>
    </message>
    <message>
        <source>%1 → espace</source>
        <translation>%1 → space</translation>
    </message>
    <message>
        <source>Remplacés dans le SMS envoyé : %1</source>
        <translation>Replaced in the SMS sent: %1</translation>
    </message>
    <message>
        <source> Caractère(s)/160</source>
        <translation> character(s)/160</translation>
    </message>
    <message>
        <source>, soit </source>
        <translation>, that is </translation>
    </message>
    <message>
        <source> SMS</source>
        <translation> SMS</translation>
    </message>
</context>
<context>
    <name>TypeSMS</name>
    <message>
        <source>Plus d&apos;un type de SMS ont le meme identifiant : base de données incohérente.</source>
        <translation>More than one SMS type has the same id: inconsistent database.</translation>
    </message>
</context>
<context>
    <name>WhatsAppGateway</name>
    <message>
        <source>Envoi des messages WhatsApp termine. Nombre de lots transmis : </source>
        <translation>WhatsApp sending finished. Number of batches sent: </translation>
    </message>
    <message>
        <source>Solde WhatsApp restant : </source>
        <translation>WhatsApp balance left: </translation>
    </message>
    <message>
        <source> message(s).</source>
        <translation> message(s).</translation>
    </message>
    <message>
        <source>Impossible de recuperer le solde WhatsApp. Verifiez la configuration (jeton, URL, endAccountRef).</source>
        <translation>The WhatsApp balance could not be read. Check the settings (token, URL, endAccountRef).</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
Le jeton d&apos;authentification WhatsApp n&apos;est pas configure.</source>
        <translation>Error.<byte value="xd"/>
The WhatsApp authentication token is not set.</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
L&apos;URL de base de l&apos;API WhatsApp n&apos;est pas configuree.</source>
        <translation>Error.<byte value="xd"/>
The base URL of the WhatsApp API is not set.</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
La reference de sous-compte (endAccountRef) n&apos;est pas configuree. Elle est obligatoire pour envoyer des messages WhatsApp.</source>
        <translation>Error.<byte value="xd"/>
The sub-account reference (endAccountRef) is not set. It is required to send WhatsApp messages.</translation>
    </message>
    <message>
        <source>Envoi arrêté à votre demande : %1 bloc(s) transmis sur %2 ; les autres restent en attente.</source>
        <translation>Sending stopped at your request: %1 batch(es) sent out of %2; the others are still waiting.</translation>
    </message>
    <message>
        <source>Mise à jour arrêtée à votre demande : %1 bloc(s) mis à jour sur %2.</source>
        <translation>Update stopped at your request: %1 batch(es) updated out of %2.</translation>
    </message>
    <message>
        <source>Erreur durant la transmission du message WhatsApp : <byte value="xd"/>
</source>
        <translation>Error while sending the WhatsApp message: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Envoi incertain : vérifiez avant de renvoyer.</source>
        <translation>Uncertain sending: check before sending again.</translation>
    </message>
    <message>
        <source>Recherche des lots de messages WhatsApp à envoyer...</source>
        <translation>Looking for the WhatsApp message batches to send...</translation>
    </message>
    <message>
        <source>Envoi du lot %1 sur %2...</source>
        <translation>Sending batch %1 of %2...</translation>
    </message>
    <message>
        <source><byte value="xd"/>
L&apos;envoi est arrêté : </source>
        <translation><byte value="xd"/>
Sending has stopped: </translation>
    </message>
    <message>
        <source> lot(s) restent en attente.</source>
        <translation> batch(es) still waiting.</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : un tableau JSON était attendu.</source>
        <translation>Unexpected answer from the server: a JSON array was expected.</translation>
    </message>
    <message>
        <source>Le serveur WhatsApp avait deja recu le lot %1 : ses %2 message(s) ne lui ont pas ete envoyes une seconde fois ; leur etat sera suivi comme celui des autres messages.</source>
        <translation>The WhatsApp server had already received batch %1: its %2 message(s) were not sent to it a second time; their state will be followed like that of the other messages.</translation>
    </message>
    <message>
        <source>Mise à jour du lot %1 sur %2...</source>
        <translation>Updating batch %1 of %2...</translation>
    </message>
    <message>
        <source>Le lot </source>
        <translation>Batch </translation>
    </message>
    <message>
        <source> n&apos;a pas ete mis a jour : </source>
        <translation> was not updated: </translation>
    </message>
    <message>
        <source>Erreur durant la verification du statut WhatsApp : <byte value="xd"/>
</source>
        <translation>Error while checking the WhatsApp status: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source> lot(s) sur </source>
        <translation> batch(es) out of </translation>
    </message>
    <message>
        <source> n&apos;ont pas ete mis a jour ; ils seront verifies a nouveau la prochaine fois.<byte value="xd"/>
</source>
        <translation> were not updated; they will be checked again next time.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
... et </source>
        <translation><byte value="xd"/>
... and </translation>
    </message>
    <message>
        <source> autre(s).</source>
        <translation> other(s).</translation>
    </message>
    <message>
        <source> element(s) de reponse ignore(s) : ils concernaient un autre lot que celui demande.</source>
        <translation> answer item(s) ignored: they concerned another batch than the one asked for.</translation>
    </message>
    <message>
        <source>Consultation du solde WhatsApp...</source>
        <translation>Checking the WhatsApp balance...</translation>
    </message>
</context>
<context>
    <name>WhatsAppMessage</name>
    <message>
        <source>Un message WhatsApp de la liste est vide.</source>
        <translation>A WhatsApp message of the list is empty.</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : l&apos;état n° %1 de la liste est illisible.</source>
        <translation>Unexpected answer from the server: state no. %1 of the list cannot be read.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une date et heure correcte</source>
        <translation>&apos;%1&apos; is not a valid date and time</translation>
    </message>
    <message>
        <source>Un envoi ne peut pas réserver un lot à l&apos;intérieur d&apos;une transaction.</source>
        <translation>A send cannot claim a batch inside a transaction.</translation>
    </message>
</context>
<context>
    <name>WhatsAppStatusQuery</name>
    <message>
        <source>En attente</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Cree</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>Envoye</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Recu</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Envoi incertain : vérifiez avant de renvoyer</source>
        <translation>Uncertain sending: check before sending again</translation>
    </message>
</context>
<context>
    <name>WhatsAppTemplate</name>
    <message>
        <source>Reunion des parents</source>
        <translation>Parents&apos; meeting</translation>
    </message>
    <message>
        <source>Reunion des parents (message en anglais)</source>
        <translation>Parents&apos; meeting (message in English)</translation>
    </message>
    <message>
        <source>Moyenne d&apos;un eleve (Sequence / Trimestre / Annee)</source>
        <translation>Student&apos;s average (Sequence / Term / Year)</translation>
    </message>
    <message>
        <source>Moyenne d&apos;un eleve (Sequence / Trimestre / Annee) (message en anglais)</source>
        <translation>Student&apos;s average (Sequence / Term / Year) (message in English)</translation>
    </message>
    <message>
        <source>Absence d&apos;un eleve</source>
        <translation>Student&apos;s absence</translation>
    </message>
    <message>
        <source>Absence d&apos;un eleve (message en anglais)</source>
        <translation>Student&apos;s absence (message in English)</translation>
    </message>
    <message>
        <source>Retard d&apos;un eleve</source>
        <translation>Student&apos;s lateness</translation>
    </message>
    <message>
        <source>Retard d&apos;un eleve (message en anglais)</source>
        <translation>Student&apos;s lateness (message in English)</translation>
    </message>
    <message>
        <source>Rappel frais impayes (acces refuse au lycee) [OBSOLETE]</source>
        <translation>Unpaid fees reminder (entry to school refused) [OBSOLETE]</translation>
    </message>
    <message>
        <source>Rappel date limite de reglement des frais</source>
        <translation>Fees deadline reminder</translation>
    </message>
    <message>
        <source>Rappel date limite de reglement des frais (message en anglais)</source>
        <translation>Fees deadline reminder (message in English)</translation>
    </message>
    <message>
        <source>Confirmation de paiement de frais</source>
        <translation>Fees payment confirmation</translation>
    </message>
    <message>
        <source>Confirmation de paiement de frais (message en anglais)</source>
        <translation>Fees payment confirmation (message in English)</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : le modèle n° %1 de la liste est illisible.</source>
        <translation>Unexpected answer from the server: template no. %1 of the list cannot be read.</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
Le jeton d&apos;authentification WhatsApp n&apos;est pas configure.</source>
        <translation>Error.<byte value="xd"/>
The WhatsApp authentication token is not set.</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
L&apos;URL de base de l&apos;API WhatsApp n&apos;est pas configuree.</source>
        <translation>Error.<byte value="xd"/>
The base URL of the WhatsApp API is not set.</translation>
    </message>
    <message>
        <source>Erreur.<byte value="xd"/>
La reference de sous-compte (endAccountRef) n&apos;est pas configuree. Elle est obligatoire pour cette application.</source>
        <translation>Error.<byte value="xd"/>
The sub-account reference (endAccountRef) is not set. It is required for this program.</translation>
    </message>
    <message>
        <source>Réception des modèles WhatsApp...</source>
        <translation>Receiving the WhatsApp templates...</translation>
    </message>
    <message>
        <source>Erreur durant la synchronisation des modeles WhatsApp : <byte value="xd"/>
</source>
        <translation>Error while synchronising the WhatsApp templates: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Réponse inattendue du serveur : un tableau JSON était attendu.</source>
        <translation>Unexpected answer from the server: a JSON array was expected.</translation>
    </message>
    <message>
        <source>Enregistrement du modèle %1 sur %2...</source>
        <translation>Saving template %1 of %2...</translation>
    </message>
    <message>
        <source>Synchronisation des modeles WhatsApp terminee.<byte value="xd"/>
Nombre de modeles recus : </source>
        <translation>WhatsApp template synchronisation finished.<byte value="xd"/>
Number of templates received: </translation>
    </message>
</context>
<context>
    <name>generation</name>
    <message>
        <source>Confirmez-vous cette opérations?</source>
        <translation>Do you confirm this operation?</translation>
    </message>
    <message>
        <source>Vous devez indiquer le paramètre &quot;Nom de l&apos;émetteur&quot;</source>
        <translation>You must set the &quot;Sender name&quot; setting</translation>
    </message>
    <message>
        <source>Génération annulée : aucun SMS n&apos;a été enregistré.</source>
        <translation>Generation cancelled: no SMS was saved.</translation>
    </message>
    <message>
        <source>Les messages ont été insérés avec succès dans la base de données et sont en cours de transmission.</source>
        <translation>The messages were saved in the database and are being sent.</translation>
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
        <source>démarrage : un passage toutes les %1 minute(s)</source>
        <translation>starting: a pass every %1 minute(s)</translation>
    </message>
    <message>
        <source>démarrage : un passage</source>
        <translation>starting: one pass</translation>
    </message>
    <message>
        <source>arrêt demandé : fin après le travail en cours</source>
        <translation>stop requested: exiting after the current work</translation>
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
        <source>Impossible de lire le fichier : %1</source>
        <translation>Cannot read the file: %1</translation>
    </message>
    <message>
        <source>Attention : le fichier de la phrase de protection %1 est lisible par d&apos;autres utilisateurs que son propriétaire (chmod 600 %1).
</source>
        <translation>Warning: the passphrase file %1 can be read by users other than its owner (chmod 600 %1).
</translation>
    </message>
    <message>
        <source>Valeur incorrecte pour --ssl-verify-server-cert : %1 (1 ou 0)</source>
        <translation>Incorrect value for --ssl-verify-server-cert: %1 (1 or 0)</translation>
    </message>
    <message>
        <source>L&apos;option --ssl-verify-server-cert demande --ssl-ca.</source>
        <translation>The option --ssl-verify-server-cert needs --ssl-ca.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire le fichier %1</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>Impossible de restreindre les droits du fichier %1</source>
        <translation>Cannot restrict the permissions of the file %1</translation>
    </message>
    <message>
        <source>La valeur de la clé %1 relue dans %2 ne correspond pas à la valeur écrite</source>
        <translation>The value of the key %1 read back from %2 does not match the value written</translation>
    </message>
    <message>
        <source>Connexion impossible à la base %1 :
</source>
        <translation>Cannot connect to the database %1:
</translation>
    </message>
</context>
<context>
    <name>parlo::school</name>
    <message>
        <source>Montant invalide : </source>
        <translation>Invalid amount: </translation>
    </message>
    <message>
        <source>Montant hors limites.</source>
        <translation>Amount out of range.</translation>
    </message>
    <message>
        <source>Liste d&apos;identifiants invalide : </source>
        <translation>Invalid list of ids: </translation>
    </message>
    <message>
        <source>Vous devez passer l&apos;annéée scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
    <message>
        <source>Vous devez indiquer l&apos;année scolaire.</source>
        <translation>You must give the school year.</translation>
    </message>
    <message>
        <source>Impossible de charger un composant null.</source>
        <translation>Cannot load a null component.</translation>
    </message>
    <message>
        <source>Impossible de charger un composant null</source>
        <translation>Cannot load a null component</translation>
    </message>
    <message>
        <source>Impossible de renvoyer un résultat unique.</source>
        <translation>A single result cannot be returned.</translation>
    </message>
    <message>
        <source>Une erreur est survenue : <byte value="xd"/>
</source>
        <translation>An error occurred: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Une erreur est survenue :<byte value="xd"/>
</source>
        <translation>An error occurred:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Toute les classes</source>
        <translation>All classes</translation>
    </message>
    <message>
        <source>Vous devez passer le nom du département.</source>
        <translation>You must give the department&apos;s name.</translation>
    </message>
    <message>
        <source>Tout les départements</source>
        <translation>All departments</translation>
    </message>
    <message>
        <source>Vous devez passer le code de la classe.</source>
        <translation>You must give the class code.</translation>
    </message>
    <message>
        <source>Tous les enseignants</source>
        <translation>All teachers</translation>
    </message>
    <message>
        <source>Vous devez passer le nom de la série en paramètre.</source>
        <translation>You must give the name of the series.</translation>
    </message>
    <message>
        <source>Vous devez passer le code en paramètre.</source>
        <translation>You must give the code.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le libellé.</source>
        <translation>You must give the label.</translation>
    </message>
    <message>
        <source>Vous devez passer l&apos;identifiant en paramètre.</source>
        <translation>You must give the id.</translation>
    </message>
    <message>
        <source>Le champ </source>
        <translation>The field </translation>
    </message>
    <message>
        <source> n&apos;existe pas dans la table des niveaux.</source>
        <translation> does not exist in the levels table.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le nom du champ.</source>
        <translation>You must give the field&apos;s name.</translation>
    </message>
    <message>
        <source>Vous devez indiquer la valeur du champ.</source>
        <translation>You must give the field&apos;s value.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le code du niveau.</source>
        <translation>You must give the level code.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le niveau courant.</source>
        <translation>You must give the current level.</translation>
    </message>
    <message>
        <source>Tous les niveaux</source>
        <translation>All levels</translation>
    </message>
    <message>
        <source>Vous devez indisquer l&apos;identifiant de la section.</source>
        <translation>You must give the section&apos;s id.</translation>
    </message>
    <message>
        <source>(Toute les Salles)</source>
        <translation>(All rooms)</translation>
    </message>
    <message>
        <source>Toutes les sections</source>
        <translation>All sections</translation>
    </message>
    <message>
        <source>Vous devez indiquer l&apos;identifiant de la section.</source>
        <translation>You must give the section&apos;s id.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le code de la section.</source>
        <translation>You must give the section code.</translation>
    </message>
    <message>
        <source>Vous devez indiquer la langue.</source>
        <translation>You must give the language.</translation>
    </message>
    <message>
        <source>Vous devez passer un numéro de série positif.</source>
        <translation>You must give a positive series number.</translation>
    </message>
    <message>
        <source>Plus d&apos;une série avec le même identifiant </source>
        <translation>More than one series with the same id </translation>
    </message>
    <message>
        <source>Aucune série trouvée avec l&apos;identifiant </source>
        <translation>No series found with the id </translation>
    </message>
    <message>
        <source>Erreur lors du calcul du nombre de moyennes.</source>
        <translation>Error while counting the averages.</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Trimestre</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Annuel</source>
        <translation>Annual</translation>
    </message>
    <message>
        <source>Les moyennes dans la classe </source>
        <translation>The averages in class </translation>
    </message>
    <message>
        <source> ne sont pas calculées pour la session </source>
        <translation> are not calculated for the session </translation>
    </message>
    <message>
        <source> ne sont pas calculées</source>
        <translation> are not calculated</translation>
    </message>
</context>
<context>
    <name>resultats</name>
    <message>
        <source>Groupe/Type de message déjà envoyé à tous les élèves de cette classe.</source>
        <translation>Group/type of message already sent to every student of this class.</translation>
    </message>
    <message>
        <source>Vous devez sélectionner une classe</source>
        <translation>You must select a class</translation>
    </message>
</context>
</TS>
