<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>parlo::CsvExport</name>
    <message>
        <source>Impossible d&apos;écrire le fichier </source>
        <translation>Cannot write the file </translation>
    </message>
    <message>
        <source>Exporter la liste</source>
        <translation>Export the list</translation>
    </message>
    <message>
        <source>Fichiers CSV (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Liste exportée dans le fichier </source>
        <translation>List exported to the file </translation>
    </message>
</context>
<context>
    <name>parlo::GenerationWidgets</name>
    <message>
        <source>Génération des SMS en cours...</source>
        <translation>Generating the SMS...</translation>
    </message>
    <message>
        <source>Aperçu du message</source>
        <translation>Message preview</translation>
    </message>
    <message>
        <source>Total indisponible : </source>
        <translation>Total unavailable: </translation>
    </message>
    <message>
        <source>enregistré avec chaque SMS, hors du texte envoyé</source>
        <translation>saved with each SMS, not part of the text sent</translation>
    </message>
    <message>
        <source>&amp;Génerer les SMS</source>
        <translation>&amp;Generate the SMS</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>L&apos;objet est enregistré avec chaque SMS pour le retrouver dans les listes ; il ne fait pas partie du texte envoyé.</source>
        <translation>The subject is saved with each SMS to find it in the lists; it is not part of the text sent.</translation>
    </message>
</context>
<context>
    <name>parlo::ListScreen</name>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Exporter (CSV)</source>
        <translation>Export (CSV)</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::SmsComboLoaders</name>
    <message>
        <source>Impossible de charger un composant null.</source>
        <translation>Cannot load a null component.</translation>
    </message>
    <message>
        <source>Tout</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Tous les types de SMS</source>
        <translation>All SMS types</translation>
    </message>
    <message>
        <source>Tous les groupes</source>
        <translation>All groups</translation>
    </message>
</context>
<context>
    <name>parlo::TAccueil</name>
    <message>
        <source>Accueil</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Seul un administrateur peut autoriser ou interdire l&apos;envoi par l&apos;agent, et seulement sur l&apos;année active.</source>
        <translation>Only an administrator can allow or forbid sending by the agent, and only in the active year.</translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi transmet lui-même les messages créés (sinon il ne fait que suivre leur état)</source>
        <translation>The sending agent sends the messages created itself (otherwise it only follows their status)</translation>
    </message>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi transmettra lui-même les messages créés à chacun de ses passages.</source>
        <translation>The sending agent will send the messages created itself each time it runs.</translation>
    </message>
    <message>
        <source>L&apos;agent d&apos;envoi ne transmettra plus les messages : il suit seulement leur état. Les messages créés partent avec « Message › Envoyer les SMS créés ».</source>
        <translation>The sending agent will no longer send the messages: it only follows their status. Messages created are sent with “Message › Send the SMS created”.</translation>
    </message>
    <message>
        <source>Êtes-vous sûr de vouloir vous déconnecter?</source>
        <translation>Are you sure you want to log out?</translation>
    </message>
    <message>
        <source>Êtes-vous sûr de vouloir fermer KOLVAR Parlo ?</source>
        <translation>Are you sure you want to close KOLVAR Parlo?</translation>
    </message>
    <message>
        <source>Êtes-vous sûr de vouloir fermer KOLVAR Parlo?</source>
        <translation>Are you sure you want to close KOLVAR Parlo?</translation>
    </message>
    <message>
        <source>Connexion au serveur d&apos;envoi des SMS...</source>
        <translation>Connecting to the SMS server...</translation>
    </message>
    <message>
        <source>Authentification réussi et début de l&apos;envoie des messages</source>
        <translation>Signed in; sending the messages</translation>
    </message>
    <message>
        <source>Envoie des messages terminé<byte value="xd"/>
Nombre de bloc transmis : </source>
        <translation>Messages sent<byte value="xd"/>
Batches sent: </translation>
    </message>
    <message>
        <source>Authentification réussi et début de la mise à jour du statut des messages</source>
        <translation>Signed in; updating the status of the messages</translation>
    </message>
    <message>
        <source>Mise à jour du statut des messages terminée</source>
        <translation>Message status updated</translation>
    </message>
    <message>
        <source>Connexion au serveur WhatsApp...</source>
        <translation>Connecting to the WhatsApp server...</translation>
    </message>
</context>
<context>
    <name>parlo::TAssistantConfig</name>
    <message>
        <source>Tabula Version 1.0 -- Assistant de Configuration</source>
        <translation>Tabula Version 1.0 -- Setup Wizard</translation>
    </message>
    <message>
        <source>Bienvenue dans l&apos;Assistant de configuration de Tabula</source>
        <translation>Welcome to the Tabula setup wizard</translation>
    </message>
    <message>
        <source>Cet Assistant vous aide à :</source>
        <translation>This wizard helps you:</translation>
    </message>
    <message>
        <source>Etablir une connexion avec la base de donnée</source>
        <translation>Connect to the database</translation>
    </message>
    <message>
        <source>- Créer le compte administrateur</source>
        <translation>- Create the administrator account</translation>
    </message>
    <message>
        <source>- Initialiser la première session scolaire </source>
        <translation>- Set up the first school year </translation>
    </message>
    <message>
        <source>Année scolaire :</source>
        <translation>School year:</translation>
    </message>
    <message>
        <source>Informations sur votre établissement scolaire</source>
        <translation>About your school</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Devise :</source>
        <translation>Motto:</translation>
    </message>
    <message>
        <source>Localisation :</source>
        <translation>Location:</translation>
    </message>
    <message>
        <source>Téléphone :</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Adresse :</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Fax :</source>
        <translation>Fax:</translation>
    </message>
    <message>
        <source>Créer et activer le compte administrateur</source>
        <translation>Create and activate the administrator account</translation>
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
        <source>Confirmer mot de passe :</source>
        <translation>Confirm password:</translation>
    </message>
    <message>
        <source>L&apos;Assistant a terminé la configuration de Tabula</source>
        <translation>The wizard has finished setting up Tabula</translation>
    </message>
    <message>
        <source>&amp;Précédent</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Suivant</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>&amp;Quitter</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Terminer</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>LA BASE DE DONNEE N&apos;EXISTE PAS</source>
        <translation>THE DATABASE DOES NOT EXIST</translation>
    </message>
    <message>
        <source>LA BASE DE DONNEE POUR L&apos;ANNEE </source>
        <translation>THE DATABASE FOR THE YEAR </translation>
    </message>
    <message>
        <source> N&apos;EXISTE PAS</source>
        <translation> DOES NOT EXIST</translation>
    </message>
    <message>
        <source>Une erreur est survenue. <byte value="xd"/>
</source>
        <translation>An error occurred. <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Veuillez entrer le nom de l&apos;établissement scolaire.</source>
        <translation>Please enter the name of the school.</translation>
    </message>
    <message>
        <source>Veuillez entrer un login d&apos;au moins quatre caractères.</source>
        <translation>Please enter a login of at least four characters.</translation>
    </message>
    <message>
        <source>Veuillez entrer un mot de passe pour l&apos;administrateur.</source>
        <translation>Please enter a password for the administrator.</translation>
    </message>
    <message>
        <source>La confirmation du mot de passe est incorrecte.</source>
        <translation>The password confirmation does not match.</translation>
    </message>
    <message>
        <source>Impossible de démarrer une transaction.</source>
        <translation>Cannot start a transaction.</translation>
    </message>
    <message>
        <source>La validation de la transaction a échoué.</source>
        <translation>The transaction could not be committed.</translation>
    </message>
    <message>
        <source>PARAMETRES ENREGISTRES AVEC SUCCES</source>
        <translation>SETTINGS SAVED</translation>
    </message>
    <message>
        <source>Voulez-vous quitter le logiciel et le paramètrer plus tard?</source>
        <translation>Do you want to quit and set the program up later?</translation>
    </message>
</context>
<context>
    <name>parlo::TFormAide</name>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Guide de l&apos;utilisateur</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source> -- Guide de l&apos;utilisateur</source>
        <translation> -- User guide</translation>
    </message>
    <message>
        <source>Cette fonction n&apos;est pas disponible dans cette version du programme.</source>
        <translation>This function is not available in this version of the program.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormContact</name>
    <message>
        <source> -- GESTION DES GROUPES DE CONTACTS</source>
        <translation> -- CONTACT GROUP MANAGEMENT</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>WhatsApp</source>
        <translation>WhatsApp</translation>
    </message>
    <message>
        <source>NB Grpe</source>
        <translation>No. of groups</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Téléphone :</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Email :</source>
        <translation>Email:</translation>
    </message>
    <message>
        <source>N° WhatsApp :</source>
        <translation>WhatsApp no.:</translation>
    </message>
    <message>
        <source>Adresse :</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Nom/Téléphone:</source>
        <translation>Name/Phone:</translation>
    </message>
    <message>
        <source>Groupe :</source>
        <translation>Group:</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Aucune ligne sélectionnée.</source>
        <translation>No row selected.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération<byte value="xd"/>
Veuillez retirer ce contact des groupes dont il est membre.</source>
        <translation>This operation cannot be carried out<byte value="xd"/>
Please remove this contact from the groups it belongs to first.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération<byte value="xd"/>
Veuillez supprimer les SMS liés à ce contact.</source>
        <translation>This operation cannot be carried out<byte value="xd"/>
Please delete the SMS of this contact first.</translation>
    </message>
    <message>
        <source>Confirmez-vous cette suppression?</source>
        <translation>Do you confirm this deletion?</translation>
    </message>
    <message>
        <source>Veuillez saisir le nom de votre contact.</source>
        <translation>Please enter the name of your contact.</translation>
    </message>
    <message>
        <source>Veuillez saisir le numéro de téléphone du contact</source>
        <translation>Please enter the contact&apos;s phone number</translation>
    </message>
    <message>
        <source>Numéro de téléphone incorrect.</source>
        <translation>Wrong phone number.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Le numéro attendu compte </source>
        <translation><byte value="xd"/>
The number expected has </translation>
    </message>
    <message>
        <source>Il existe un contact portant ce Nom.</source>
        <translation>A contact with this name already exists.</translation>
    </message>
    <message>
        <source>Il existe un contact portant ce nom.</source>
        <translation>A contact with this name already exists.</translation>
    </message>
    <message>
        <source>Import des anciens contacts et groupes...</source>
        <translation>Importing the old contacts and groups...</translation>
    </message>
    <message>
        <source>Ancien contacts importés avec succès</source>
        <translation>Old contacts imported</translation>
    </message>
    <message>
        <source>Contacts ajoutés : %1, groupes ajoutés : %2, membres ajoutés aux groupes : %3.</source>
        <translation>Contacts added: %1, groups added: %2, members added to groups: %3.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormContactGroup</name>
    <message>
        <source> -- GESTION DES GROUPES DE CONTACTS</source>
        <translation> -- CONTACT GROUP MANAGEMENT</translation>
    </message>
    <message>
        <source>Nom </source>
        <translation>Name </translation>
    </message>
    <message>
        <source>NB Contact(s)</source>
        <translation>No. of contacts</translation>
    </message>
    <message>
        <source>+ Contacts</source>
        <translation>+ Contacts</translation>
    </message>
    <message>
        <source>- Contacts</source>
        <translation>- Contacts</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Groupes-de-contacts</source>
        <translation>Contact-groups</translation>
    </message>
    <message>
        <source>Aucune ligne sélectionnée.</source>
        <translation>No row selected.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération.<byte value="xd"/>
Il existe encore des contacts dans ce groupe.</source>
        <translation>This operation cannot be carried out.<byte value="xd"/>
This group still has contacts.</translation>
    </message>
    <message>
        <source>Confirmez-vous cette suppression?</source>
        <translation>Do you confirm this deletion?</translation>
    </message>
    <message>
        <source>Veuillez saisir le nom du groupe.</source>
        <translation>Please enter the name of the group.</translation>
    </message>
    <message>
        <source>Il existe un groupe portant ce nom.</source>
        <translation>A group with this name already exists.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormDetailsSMS</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Crée Le :</source>
        <translation>Created on:</translation>
    </message>
    <message>
        <source>Transmis le :</source>
        <translation>Sent on:</translation>
    </message>
    <message>
        <source>Objet :</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Contenu :</source>
        <translation>Content:</translation>
    </message>
    <message>
        <source>Nombre de SMS :</source>
        <translation>Number of SMS:</translation>
    </message>
    <message>
        <source>Identifiant Message:</source>
        <translation>Message ID:</translation>
    </message>
    <message>
        <source>Identifiant groupe:</source>
        <translation>Group ID:</translation>
    </message>
    <message>
        <source>Destinataire du message</source>
        <translation>Message recipient</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Elève</source>
        <translation>Student</translation>
    </message>
    <message>
        <source>Telephone :</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>Staut du message</source>
        <translation>Message status</translation>
    </message>
    <message>
        <source>Nom:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Nom du groupe:</source>
        <translation>Group name:</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>parlo::TFormDoubleAuthentication</name>
    <message>
        <source>Double authentification</source>
        <translation>Two-person approval</translation>
    </message>
    <message>
        <source>Mot de passer utilisateur 1 :</source>
        <translation>Password of user 1:</translation>
    </message>
    <message>
        <source>Mot de passer utilisateur 2 :</source>
        <translation>Password of user 2:</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Les deux mots de passe sont obligatoire</source>
        <translation>Both passwords are required</translation>
    </message>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::TFormEditGroupeSMS</name>
    <message>
        <source> -- Ajout d&apos;un nouveau groupe de SMS à envoyer</source>
        <translation> -- New SMS campaign</translation>
    </message>
    <message>
        <source>Inserer un champ</source>
        <translation>Insert a field</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Type de SMS:</source>
        <translation>SMS type:</translation>
    </message>
    <message>
        <source>Intitulé :</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Masque :</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>Les modifications de cette campagne ne sont pas enregistrées.<byte value="xd"/>
Voulez-vous fermer sans les enregistrer?</source>
        <translation>The changes to this campaign are not saved.<byte value="xd"/>
Do you want to close without saving them?</translation>
    </message>
    <message>
        <source>Séquence</source>
        <translation>Sequence</translation>
    </message>
    <message>
        <source>Trimestre</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Aperçu : </source>
        <translation>Preview: </translation>
    </message>
    <message>
        <source>Veuillez saisir l&apos;intitulé du groupe de SMS.</source>
        <translation>Please enter the title of the SMS campaign.</translation>
    </message>
    <message>
        <source>Il existe une campagne portant cet intitulé.</source>
        <translation>A campaign with this title already exists.</translation>
    </message>
    <message>
        <source>Veuillez sélectioner le type de SMS.</source>
        <translation>Please select the SMS type.</translation>
    </message>
    <message>
        <source>Veuillez sélectionner le numéro de la séquence.</source>
        <translation>Please select the sequence number.</translation>
    </message>
    <message>
        <source>Veuillez sélectionner le numéro du trimestre.</source>
        <translation>Please select the term number.</translation>
    </message>
    <message>
        <source>Il existe un groupe portant cet intitulé.</source>
        <translation>A group with this title already exists.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormEnvoieMessageAlerteVersement</name>
    <message>
        <source>Période</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Du :</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>Au :</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Tris</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Ordre alphabétique ( nom)</source>
        <translation>Alphabetical order (name)</translation>
    </message>
    <message>
        <source>Numéro de reçu croissant</source>
        <translation>Receipt number ascending</translation>
    </message>
    <message>
        <source>Tout sélectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Sélection : 0</source>
        <translation>Selected: 0</translation>
    </message>
    <message>
        <source>Sélectionner les frais concernés</source>
        <translation>Select the fees concerned</translation>
    </message>
    <message>
        <source>Tout sélectioner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>&amp;Générer les SMS</source>
        <translation>&amp;Generate the SMS</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe : </source>
        <translation>Class: </translation>
    </message>
    <message>
        <source>Objet : </source>
        <translation>Subject: </translation>
    </message>
    <message>
        <source>Vous devez sélectionner au moins un Reçu.</source>
        <translation>You must select at least one receipt.</translation>
    </message>
    <message>
        <source>Élèves à jour de leurs paiements depuis l&apos;affichage de la liste (écartés)</source>
        <translation>Students paid up since the list was shown (left out)</translation>
    </message>
    <message>
        <source>Aucune classe à sélectionner.</source>
        <translation>No class to select.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormEnvoieMessageEvaluation</name>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe : </source>
        <translation>Class: </translation>
    </message>
    <message>
        <source>Object :</source>
        <translation>Subject:</translation>
    </message>
</context>
<context>
    <name>parlo::TFormEnvoieMessageWhatsApp</name>
    <message>
        <source>Envoyer un message WhatsApp</source>
        <translation>Send a WhatsApp message</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Modele :</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>Date :</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Heure :</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Salle :</source>
        <translation>Room:</translation>
    </message>
    <message>
        <source>Periode</source>
        <translation>Period</translation>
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
        <source>Libelle frais :</source>
        <translation>Fee name:</translation>
    </message>
    <message>
        <source>Tout selectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Autoriser les messages en double vers un meme numero</source>
        <translation>Allow duplicate messages to the same number</translation>
    </message>
    <message>
        <source>Selection : 0</source>
        <translation>Selected: 0</translation>
    </message>
    <message>
        <source>Frais :</source>
        <translation>Fee:</translation>
    </message>
    <message>
        <source>Statut de reglement</source>
        <translation>Fee status</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>All</translation>
    </message>
    <message>
        <source>En regle</source>
        <translation>Paid up</translation>
    </message>
    <message>
        <source>Pas en regle</source>
        <translation>Not paid up</translation>
    </message>
    <message>
        <source>Générer et envoyer</source>
        <translation>Generate and send</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Selection : </source>
        <translation>Selected: </translation>
    </message>
    <message>
        <source> sans numero de telephone</source>
        <translation> without a phone number</translation>
    </message>
    <message>
        <source> dont le numero a deja recu ce message</source>
        <translation> whose number has already received this message</translation>
    </message>
    <message>
        <source> deja servis pour cette occasion</source>
        <translation> already served for this occasion</translation>
    </message>
    <message>
        <source> eleve(s) sur </source>
        <translation> student(s) out of </translation>
    </message>
    <message>
        <source> laisse(s) de cote : </source>
        <translation> left out: </translation>
    </message>
    <message>
        <source>Vous devez selectionner un modele.</source>
        <translation>You must select a template.</translation>
    </message>
    <message>
        <source>Vous devez selectionner au moins un eleve.</source>
        <translation>You must select at least one student.</translation>
    </message>
    <message>
        <source>Vous devez indiquer l&apos;heure et la salle de la reunion.</source>
        <translation>You must give the time and the room of the meeting.</translation>
    </message>
    <message>
        <source>Vous devez selectionner une periode.</source>
        <translation>You must select a period.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le numero de la periode.</source>
        <translation>You must give the number of the period.</translation>
    </message>
    <message>
        <source>Vous devez selectionner au moins un frais.</source>
        <translation>You must select at least one fee.</translation>
    </message>
    <message>
        <source>Vous devez indiquer le libelle du frais concerne.</source>
        <translation>You must give the name of the fee concerned.</translation>
    </message>
    <message>
        <source>Les messages vont etre generes puis envoyes immediatement.<byte value="xd"/>
Confirmez-vous cette operation ?</source>
        <translation>The messages will be generated and then sent at once.<byte value="xd"/>
Do you confirm this operation?</translation>
    </message>
    <message>
        <source>Génération des messages WhatsApp en cours...</source>
        <translation>Generating the WhatsApp messages...</translation>
    </message>
    <message>
        <source>Préparation des messages : destinataire %1 / %2</source>
        <translation>Preparing the messages: recipient %1 / %2</translation>
    </message>
    <message>
        <source>Génération annulée : aucun message WhatsApp n&apos;a été enregistré ni envoyé.</source>
        <translation>Generation cancelled: no WhatsApp message was saved or sent.</translation>
    </message>
    <message>
        <source>Aucun message a generer (numeros de telephone manquants).</source>
        <translation>No message to generate (phone numbers missing).</translation>
    </message>
    <message>
        <source>Enregistrement de %1 message(s) WhatsApp dans la base de données...</source>
        <translation>Saving %1 WhatsApp message(s) in the database...</translation>
    </message>
    <message>
        <source>Aucun nouveau message : tous les destinataires selectionnes ont deja un message pour cette occasion.</source>
        <translation>No new message: every selected recipient already has a message for this occasion.</translation>
    </message>
    <message>
        <source> message(s) genere(s) et </source>
        <translation> message(s) generated and </translation>
    </message>
    <message>
        <source> lot(s) envoye(s).</source>
        <translation> batch(es) sent.</translation>
    </message>
    <message>
        <source>Consultez le menu WhatsApp &gt; Consulter l&apos;etat des messages pour le </source>
        <translation>See WhatsApp &gt; WhatsApp message status for the </translation>
    </message>
    <message>
        <source> message(s) genere(s), mais </source>
        <translation> message(s) generated, but </translation>
    </message>
    <message>
        <source>certains n&apos;ont pas pu etre envoyes (</source>
        <translation>some could not be sent (</translation>
    </message>
    <message>
        <source> lot(s) sur </source>
        <translation> batch(es) out of </translation>
    </message>
    <message>
        <source>Ils restent en attente et peuvent etre renvoyes via le menu </source>
        <translation>They stay waiting and can be sent again from the menu </translation>
    </message>
    <message>
        <source>WhatsApp &gt; Envoyer les messages WhatsApp en attente.</source>
        <translation>WhatsApp &gt; Send the waiting WhatsApp messages.</translation>
    </message>
    <message>
        <source> message(s) en attente.</source>
        <translation> message(s) waiting.</translation>
    </message>
    <message>
        <source> message(s) en envoi incertain : le serveur les a peut-etre recus. Verifiez avant de les renvoyer depuis WhatsApp &gt; Consulter l&apos;etat des messages WhatsApp.</source>
        <translation> message(s) with an uncertain sending: the server may have received them. Check before sending them again from WhatsApp &gt; WhatsApp message status.</translation>
    </message>
    <message>
        <source> envoye(s) avant l&apos;erreur.</source>
        <translation> sent before the error.</translation>
    </message>
    <message>
        <source>Le nombre de lots envoyes avant l&apos;erreur n&apos;a pas pu etre relu.</source>
        <translation>The number of batches sent before the error could not be read back.</translation>
    </message>
    <message>
        <source>Une erreur est survenue pendant l&apos;envoi des messages WhatsApp.<byte value="xd"/>
</source>
        <translation>An error occurred while sending the WhatsApp messages.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source> message(s) genere(s) et enregistre(s) en </source>
        <translation> message(s) generated and saved in </translation>
    </message>
    <message>
        <source> lot(s) ; </source>
        <translation> batch(es); </translation>
    </message>
    <message>
        <source>Les autres restent en attente ; le lot en cours d&apos;envoi au moment de l&apos;erreur a peut-etre ete recu par le serveur : consultez le menu WhatsApp &gt; Consulter l&apos;etat des messages avant de renvoyer les messages en attente.</source>
        <translation>The others stay waiting; the batch being sent when the error happened may have been received by the server: see WhatsApp &gt; WhatsApp message status before sending the waiting messages again.</translation>
    </message>
    <message>
        <source> -- Envoyer un message WhatsApp</source>
        <translation> -- Send a WhatsApp message</translation>
    </message>
</context>
<context>
    <name>parlo::TFormGenerateSMSPersonnelEtAutre</name>
    <message>
        <source>Tout sélectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>&amp;Générer</source>
        <translation>&amp;Generate</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Groupe de contact :</source>
        <translation>Contact group:</translation>
    </message>
    <message>
        <source>Nom du contact :</source>
        <translation>Contact name:</translation>
    </message>
    <message>
        <source>Vous devez sélectionner au moins un Contact.</source>
        <translation>You must select at least one contact.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormGetDateExpirationSMS</name>
    <message>
        <source>Date d&apos;expiration :</source>
        <translation>Expiry date:</translation>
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
        <source>La date et l&apos;heure doivent être suppérieur a la date et a l&apos;heure courante</source>
        <translation>The date and time must be later than the current date and time</translation>
    </message>
</context>
<context>
    <name>parlo::TFormGroupeSMS</name>
    <message>
        <source> -- Liste des groupes de message</source>
        <translation> -- Message campaigns</translation>
    </message>
    <message>
        <source>Critère de recherche</source>
        <translation>Search by</translation>
    </message>
    <message>
        <source>Intitulé</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Type de SMS</source>
        <translation>SMS type</translation>
    </message>
    <message>
        <source>Groupe</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Campagnes-SMS</source>
        <translation>SMS-campaigns</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération<byte value="xd"/>
sur un ensemble de données vide.</source>
        <translation>This operation cannot be carried out<byte value="xd"/>
on an empty list.</translation>
    </message>
    <message>
        <source>Impossible d&apos;effectuer cette opération<byte value="xd"/>
Des SMS de ce groupe ont déjà été transmis.</source>
        <translation>This operation cannot be carried out<byte value="xd"/>
SMS of this campaign have already been sent.</translation>
    </message>
    <message>
        <source>Confirmez-vous cette suppression?</source>
        <translation>Do you confirm this deletion?</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListContact</name>
    <message>
        <source>Ajouter des contacts à ce groupe</source>
        <translation>Add contacts to this group</translation>
    </message>
    <message>
        <source>Retirer des contacts du groupe</source>
        <translation>Remove contacts from the group</translation>
    </message>
    <message>
        <source>Ajout des contacts au groupe </source>
        <translation>Adding contacts to the group </translation>
    </message>
    <message>
        <source>Retirer des contacts du groupe </source>
        <translation>Removing contacts from the group </translation>
    </message>
    <message>
        <source>Tout sélectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Retirer</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Nom du contact :</source>
        <translation>Contact name:</translation>
    </message>
    <message>
        <source>Vous devez sélectionner au moins un Contact.</source>
        <translation>You must select at least one contact.</translation>
    </message>
    <message>
        <source>Confirmez-vous cette opérations?</source>
        <translation>Do you confirm this operation?</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeFieldSMSMask</name>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Pas de sélection</source>
        <translation>Nothing selected</translation>
    </message>
    <message>
        <source> -- Sélectionnez un champs à insérer</source>
        <translation> -- Select a field to insert</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeMessage</name>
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
        <translation>Phone</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Nbr SMS</source>
        <translation>No. of SMS</translation>
    </message>
    <message>
        <source>Statut</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Créé le</source>
        <translation>Created on</translation>
    </message>
    <message>
        <source>Suivi</source>
        <translation>Follow-up</translation>
    </message>
    <message>
        <source>Identifiant</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Contenu</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>Liste des messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer le message  </source>
        <translation>Do you want to delete the message  </translation>
    </message>
    <message>
        <source>Envoyé au numéro </source>
        <translation>Sent to the number </translation>
    </message>
    <message>
        <source>Pour l&apos;élève </source>
        <translation>For the student </translation>
    </message>
    <message>
        <source> en classe de </source>
        <translation> in class </translation>
    </message>
    <message>
        <source> et dont le contenu est </source>
        <translation> and whose content is </translation>
    </message>
    <message>
        <source> -- Liste des messages</source>
        <translation> -- Messages</translation>
    </message>
    <message>
        <source> -- Liste des messages -- </source>
        <translation> -- Messages -- </translation>
    </message>
    <message>
        <source> -- Liste des messages pour personnel</source>
        <translation> -- Staff messages</translation>
    </message>
    <message>
        <source> -- Liste des messages pour personnel -- </source>
        <translation> -- Staff messages -- </translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeMessagePersonnel</name>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Nbr SMS</source>
        <translation>No. of SMS</translation>
    </message>
    <message>
        <source>Statut</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Créé le</source>
        <translation>Created on</translation>
    </message>
    <message>
        <source>Suivi</source>
        <translation>Follow-up</translation>
    </message>
    <message>
        <source>Nom Contact</source>
        <translation>Contact name</translation>
    </message>
    <message>
        <source>Numéro contact</source>
        <translation>Contact number</translation>
    </message>
    <message>
        <source>Liste des messages pour personnel</source>
        <translation>Staff messages</translation>
    </message>
    <message>
        <source>Groupe :</source>
        <translation>Group:</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer le message  </source>
        <translation>Do you want to delete the message  </translation>
    </message>
    <message>
        <source>Envoyé au numéro </source>
        <translation>Sent to the number </translation>
    </message>
    <message>
        <source>Pour le contact  </source>
        <translation>For the contact  </translation>
    </message>
    <message>
        <source> et dont le contenu est </source>
        <translation> and whose content is </translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeParametres</name>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Description :</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Valeur</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>&amp;Modifier</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Aucun paramètre sélectionné</source>
        <translation>No setting selected</translation>
    </message>
    <message>
        <source>Aucune valeur définie pour un paramètre de type : LISTE DE VALEURS</source>
        <translation>No value defined for a setting of type: LIST OF VALUES</translation>
    </message>
    <message>
        <source>Paramètre de type inconnu</source>
        <translation>Setting of an unknown type</translation>
    </message>
    <message>
        <source>Gestion des paramètres</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListeSMS</name>
    <message>
        <source>Rechercher :</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Critère de recherche</source>
        <translation>Search by</translation>
    </message>
    <message>
        <source>Staut :</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Période d&apos;envoie</source>
        <translation>Sending period</translation>
    </message>
    <message>
        <source>Période du : </source>
        <translation>Period from: </translation>
    </message>
    <message>
        <source>Au :</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Tout Supprimer</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Exporter (CSV)</source>
        <translation>Export (CSV)</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source> méssages</source>
        <translation> messages</translation>
    </message>
    <message>
        <source> méssage</source>
        <translation> message</translation>
    </message>
    <message>
        <source>Aucun Message à supprimer</source>
        <translation>No message to delete</translation>
    </message>
    <message>
        <source>Le message a été supprimé avec succès.</source>
        <translation>The message has been deleted.</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer tous les messages affichés?</source>
        <translation>Do you want to delete all the messages shown?</translation>
    </message>
    <message>
        <source> message(s) de la liste seront supprimés définitivement.</source>
        <translation> message(s) of the list will be deleted permanently.</translation>
    </message>
    <message>
        <source>Les messages ont été supprimés avec succès.</source>
        <translation>The messages have been deleted.</translation>
    </message>
    <message>
        <source>Messages supprimés : </source>
        <translation>Messages deleted: </translation>
    </message>
    <message>
        <source>Aucun message sélectionné.</source>
        <translation>No message selected.</translation>
    </message>
    <message>
        <source> -- Détails du message</source>
        <translation> -- Message details</translation>
    </message>
</context>
<context>
    <name>parlo::TFormListingSMS</name>
    <message>
        <source> -- Impression de la liste des SMS</source>
        <translation> -- Print the SMS list</translation>
    </message>
    <message>
        <source>Période d&apos;envoie</source>
        <translation>Sending period</translation>
    </message>
    <message>
        <source>matricule ou nom</source>
        <translation>student ID or name</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Staut :</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Campagne :</source>
        <translation>Campaign:</translation>
    </message>
    <message>
        <source>Elève :</source>
        <translation>Student:</translation>
    </message>
    <message>
        <source>Téléphone :</source>
        <translation>Phone:</translation>
    </message>
    <message>
        <source>statut </source>
        <translation>status </translation>
    </message>
    <message>
        <source>classe </source>
        <translation>class </translation>
    </message>
    <message>
        <source>niveau </source>
        <translation>level </translation>
    </message>
    <message>
        <source>section </source>
        <translation>section </translation>
    </message>
    <message>
        <source>campagne </source>
        <translation>campaign </translation>
    </message>
    <message>
        <source>élève </source>
        <translation>student </translation>
    </message>
    <message>
        <source>numéro </source>
        <translation>number </translation>
    </message>
</context>
<context>
    <name>parlo::TFormMessageEvaluation</name>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe : </source>
        <translation>Class: </translation>
    </message>
    <message>
        <source>Sequence :</source>
        <translation>Sequence:</translation>
    </message>
    <message>
        <source>Evaluation :</source>
        <translation>Assessment:</translation>
    </message>
</context>
<context>
    <name>parlo::TFormModifValeurParametre</name>
    <message>
        <source>&amp;Enregistrer</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source> -- Modification de la valeur d&apos;un parametre</source>
        <translation> -- Change a setting&apos;s value</translation>
    </message>
    <message>
        <source>Une erreure est survenue<byte value="xd"/>
</source>
        <translation>An error occurred<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::TFormModifValeurParametreBollean</name>
    <message>
        <source>Valeur du paramètre</source>
        <translation>Setting value</translation>
    </message>
    <message>
        <source>Oui/Vrai</source>
        <translation>Yes/True</translation>
    </message>
    <message>
        <source>Non/Faux</source>
        <translation>No/False</translation>
    </message>
    <message>
        <source>Aucun choix effectué</source>
        <translation>Nothing chosen</translation>
    </message>
    <message>
        <source>Impossible d&apos;activer la double authentification pour l&apos;anulation d&apos;un reçu de versement<byte value="xd"/>
Veuillez d&apos;abord définir les utilisateurs</source>
        <translation>Two-person approval for cancelling a payment receipt cannot be turned on<byte value="xd"/>
Please define the users first</translation>
    </message>
    <message>
        <source>Impossible de désactiver la double authentification.</source>
        <translation>Two-person approval cannot be turned off.</translation>
    </message>
    <message>
        <source>Une erreure est survenue<byte value="xd"/>
</source>
        <translation>An error occurred<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::TFormModifValeurParametreImage</name>
    <message>
        <source>Ouvrir une image</source>
        <translation>Open an image</translation>
    </message>
    <message>
        <source>Images (*.bmp *.png *.jpg *.jpeg);;Tous les fichiers (*)</source>
        <translation>Images (*.bmp *.png *.jpg *.jpeg);;All files (*)</translation>
    </message>
    <message>
        <source>&amp;Charger la photo</source>
        <translation>&amp;Load the photo</translation>
    </message>
    <message>
        <source>&amp;Supprimer la photo</source>
        <translation>&amp;Remove the photo</translation>
    </message>
    <message>
        <source>Image:</source>
        <translation>Image:</translation>
    </message>
    <message>
        <source>Format de l&apos;image incorrect.<byte value="xd"/>
Veuillez entrer une image ayant l&apos;extension .bmp</source>
        <translation>Wrong image format.<byte value="xd"/>
Please choose an image with the .bmp extension</translation>
    </message>
    <message>
        <source>La taille de l&apos;image ne doit pas dépasser 512 Ko.</source>
        <translation>The image must not be larger than 512 KB.</translation>
    </message>
    <message>
        <source>Confirmez-vous la suppression de la photo?</source>
        <translation>Do you confirm removing the photo?</translation>
    </message>
    <message>
        <source>Aucune photo sélectionnée, voulez-vous quand même enregistrer?</source>
        <translation>No photo selected, do you want to save anyway?</translation>
    </message>
</context>
<context>
    <name>parlo::TFormModifValeurParametreLOV</name>
    <message>
        <source>Valeur :</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Veuillez sélectionner une valeur pour ce paramètre</source>
        <translation>Please select a value for this setting</translation>
    </message>
</context>
<context>
    <name>parlo::TFormModifValeurParametreTexte</name>
    <message>
        <source>Afficher</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Valeur :</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Valeur saisie incorrecte<byte value="xd"/>
Une valeure entière est requise pour ce paramètre</source>
        <translation>Wrong value entered<byte value="xd"/>
This setting needs a whole number</translation>
    </message>
    <message>
        <source>Valeur saisie incorrecte<byte value="xd"/>
Une valeure réelle est requise pour ce paramètre</source>
        <translation>Wrong value entered<byte value="xd"/>
This setting needs a number</translation>
    </message>
    <message>
        <source>Ce parametre est obligatoire et ne peut pas etre laisse vide.</source>
        <translation>This setting is required and cannot be left empty.</translation>
    </message>
    <message>
        <source>Cette utilisateur n&apos;est pas un utilisateur actif reconnu par le systeme</source>
        <translation>This user is not an active user known to the system</translation>
    </message>
    <message>
        <source>Login déjà utilisé</source>
        <translation>Login already in use</translation>
    </message>
    <message>
        <source>Une erreure est survenue<byte value="xd"/>
</source>
        <translation>An error occurred<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::TFormNumerosACorriger</name>
    <message>
        <source>Destinataires écartés pour un numéro absent ou incorrect, et SMS refusés par le serveur d&apos;envoi pour leur numéro. Corrigez ces numéros dans le logiciel de gestion de l&apos;établissement.</source>
        <translation>Recipients left out for a missing or wrong number, and SMS refused by the SMS server for their number. Correct these numbers in the school management software.</translation>
    </message>
    <message>
        <source>Élève ou contact</source>
        <translation>Student or contact</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Classe</source>
        <translation>Class</translation>
    </message>
    <message>
        <source>Numéro saisi</source>
        <translation>Number entered</translation>
    </message>
    <message>
        <source>Motif du refus</source>
        <translation>Reason refused</translation>
    </message>
    <message>
        <source>Campagne</source>
        <translation>Campaign</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>&amp;Exporter en CSV</source>
        <translation>&amp;Export to CSV</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source> -- Numéros à corriger</source>
        <translation> -- Numbers to correct</translation>
    </message>
</context>
<context>
    <name>parlo::TFormStatistiqueSMS</name>
    <message>
        <source>Globale</source>
        <translation>Whole school</translation>
    </message>
    <message>
        <source>Pour une section</source>
        <translation>For a section</translation>
    </message>
    <message>
        <source>Pour un niveau</source>
        <translation>For a level</translation>
    </message>
    <message>
        <source>Pour une classe</source>
        <translation>For a class</translation>
    </message>
    <message>
        <source>Pour un type de SMS</source>
        <translation>For an SMS type</translation>
    </message>
    <message>
        <source>Pour un group de SMS</source>
        <translation>For an SMS campaign</translation>
    </message>
    <message>
        <source>Pour un élève particulier</source>
        <translation>For one student</translation>
    </message>
    <message>
        <source> -- Impression des statistiques des SMS</source>
        <translation> -- Print the SMS statistics</translation>
    </message>
    <message>
        <source>Quelles Statistiques voullez-vous?</source>
        <translation>Which statistics do you want?</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Graphique</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Campagne:</source>
        <translation>Campaign:</translation>
    </message>
    <message>
        <source>Matricule :</source>
        <translation>Student ID:</translation>
    </message>
    <message>
        <source>Veuillez saisir le matricule de l&apos;élève.</source>
        <translation>Please enter the student&apos;s ID.</translation>
    </message>
    <message>
        <source>Livraison des SMS par campagne</source>
        <translation>SMS delivery by campaign</translation>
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
        <source>Echecs</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Expiré</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>En attente</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>parlo::TFormUpdateTypeSMSMask</name>
    <message>
        <source> -- Modifier le masque des SMS</source>
        <translation> -- Edit the SMS template</translation>
    </message>
    <message>
        <source>Souscription requise</source>
        <translation>Subscription required</translation>
    </message>
    <message>
        <source>Inserer un champ</source>
        <translation>Insert a field</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Type SMS : </source>
        <translation>SMS type: </translation>
    </message>
    <message>
        <source>Masque :</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>Le masque pour ce type de message est vide.<byte value="xd"/>
Voulez-vous quand même enregistrer les modifications?</source>
        <translation>The template for this type of message is empty.<byte value="xd"/>
Do you want to save the changes anyway?</translation>
    </message>
    <message>
        <source>Le type de SMS a été modifié avec succès.</source>
        <translation>The SMS type has been changed.</translation>
    </message>
</context>
<context>
    <name>parlo::TFormWhatsAppMessageDetails</name>
    <message>
        <source>Detail du message WhatsApp</source>
        <translation>WhatsApp message details</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>ID :</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Eleve :</source>
        <translation>Student:</translation>
    </message>
    <message>
        <source>Matricule :</source>
        <translation>Student ID:</translation>
    </message>
    <message>
        <source>Destinataire :</source>
        <translation>Recipient:</translation>
    </message>
    <message>
        <source>Modele :</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>Occasion :</source>
        <translation>Occasion:</translation>
    </message>
    <message>
        <source>Cree le :</source>
        <translation>Created on:</translation>
    </message>
    <message>
        <source>Envoye le :</source>
        <translation>Sent on:</translation>
    </message>
    <message>
        <source>Termine le :</source>
        <translation>Finished on:</translation>
    </message>
    <message>
        <source>Statut</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Statut :</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Erreur :</source>
        <translation>Error:</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>parlo::TFormWhatsAppStatusList</name>
    <message>
        <source>Une erreur est survenue. Operation annulee.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Etat des messages WhatsApp</source>
        <translation>WhatsApp message status</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe :</source>
        <translation>Class:</translation>
    </message>
    <message>
        <source>Statut :</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Modele :</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>Recherche :</source>
        <translation>Search:</translation>
    </message>
    <message>
        <source>Periode du :</source>
        <translation>Period from:</translation>
    </message>
    <message>
        <source>au :</source>
        <translation>to:</translation>
    </message>
    <message>
        <source>Eleve</source>
        <translation>Student</translation>
    </message>
    <message>
        <source>Matricule</source>
        <translation>Student ID</translation>
    </message>
    <message>
        <source>Destinataire</source>
        <translation>Recipient</translation>
    </message>
    <message>
        <source>Statut</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Modele</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Envoyer un message WhatsApp</source>
        <translation>Send a WhatsApp message</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Supprimer la selection</source>
        <translation>Delete the selection</translation>
    </message>
    <message>
        <source>Tout supprimer</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Renvoyer la selection</source>
        <translation>Send the selection again</translation>
    </message>
    <message>
        <source>Actualiser</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Exporter (CSV)</source>
        <translation>Export (CSV)</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Messages-WhatsApp</source>
        <translation>WhatsApp-messages</translation>
    </message>
    <message>
        <source>Tous</source>
        <translation>All</translation>
    </message>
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
        <source>Envoi incertain</source>
        <translation>Uncertain sending</translation>
    </message>
    <message>
        <source>Connexion au serveur WhatsApp...</source>
        <translation>Connecting to the WhatsApp server...</translation>
    </message>
    <message>
        <source> message(s)</source>
        <translation> message(s)</translation>
    </message>
    <message>
        <source>Aucun message selectionne.</source>
        <translation>No message selected.</translation>
    </message>
    <message>
        <source> -- Detail du message WhatsApp</source>
        <translation> -- WhatsApp message details</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer les </source>
        <translation>Do you want to delete the </translation>
    </message>
    <message>
        <source> message(s) selectionne(s) ?</source>
        <translation> selected message(s)?</translation>
    </message>
    <message>
        <source>Les messages selectionnes ont ete supprimes.</source>
        <translation>The selected messages have been deleted.</translation>
    </message>
    <message>
        <source>Aucun message a supprimer.</source>
        <translation>No message to delete.</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer tous les messages affiches (</source>
        <translation>Do you want to delete all the messages shown (</translation>
    </message>
    <message>
        <source>Les messages affiches ont ete supprimes.</source>
        <translation>The messages shown have been deleted.</translation>
    </message>
    <message>
        <source>Aucun des messages selectionnes n&apos;est en envoi incertain : seuls ceux-la peuvent etre renvoyes.</source>
        <translation>None of the selected messages has an uncertain sending: only those can be sent again.</translation>
    </message>
    <message>
        <source>Le serveur WhatsApp a peut-etre deja recu </source>
        <translation>The WhatsApp server may already have received </translation>
    </message>
    <message>
        <source> message(s) selectionne(s) : sa reponse a ete perdue. Les renvoyer peut faire recevoir le meme message deux fois a un parent.<byte value="xd"/>
Verifiez d&apos;abord aupres du destinataire ou du fournisseur.<byte value="xd"/>
<byte value="xd"/>
Voulez-vous vraiment renvoyer ces messages ?</source>
        <translation> selected message(s): its answer was lost. Sending them again may make a parent receive the same message twice.<byte value="xd"/>
Check with the recipient or the provider first.<byte value="xd"/>
<byte value="xd"/>
Do you really want to send these messages again?</translation>
    </message>
    <message>
        <source> message(s) renvoye(s) ; nombre de lots acceptes par le serveur : </source>
        <translation> message(s) sent again; batches accepted by the server: </translation>
    </message>
    <message>
        <source> message(s) etaient deja recus par le serveur (</source>
        <translation> message(s) had already been received by the server (</translation>
    </message>
    <message>
        <source> lot(s)) : ils ne lui ont pas ete envoyes une seconde fois et leur etat sera suivi.</source>
        <translation> batch(es)): they were not sent to it a second time and their status will be followed.</translation>
    </message>
    <message>
        <source> -- Etat des messages WhatsApp</source>
        <translation> -- WhatsApp message status</translation>
    </message>
</context>
<context>
    <name>parlo::TFormWhatsAppTemplateList</name>
    <message>
        <source>Modeles WhatsApp</source>
        <translation>WhatsApp templates</translation>
    </message>
    <message>
        <source>Modele</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Parametres recus</source>
        <translation>Parameters received</translation>
    </message>
    <message>
        <source>Parametres attendus</source>
        <translation>Expected parameters</translation>
    </message>
    <message>
        <source>Statut serveur</source>
        <translation>Server status</translation>
    </message>
    <message>
        <source>Raison inactivite</source>
        <translation>Reason inactive</translation>
    </message>
    <message>
        <source>Derniere synchro</source>
        <translation>Last sync</translation>
    </message>
    <message>
        <source>Actualiser</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Connexion au serveur WhatsApp...</source>
        <translation>Connecting to the WhatsApp server...</translation>
    </message>
    <message>
        <source> -- Modeles WhatsApp</source>
        <translation> -- WhatsApp templates</translation>
    </message>
</context>
<context>
    <name>parlo::TParametresEtablissementF</name>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Charger le logo</source>
        <translation>Load the logo</translation>
    </message>
    <message>
        <source>Supprimer le logo</source>
        <translation>Remove the logo</translation>
    </message>
    <message>
        <source>Charger la signature</source>
        <translation>Load the signature</translation>
    </message>
    <message>
        <source>Supprimer la signature</source>
        <translation>Remove the signature</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Établissement</source>
        <translation>School</translation>
    </message>
    <message>
        <source>Nom (français) :</source>
        <translation>Name (French):</translation>
    </message>
    <message>
        <source>Nom (anglais) :</source>
        <translation>Name (English):</translation>
    </message>
    <message>
        <source>Devise (français) :</source>
        <translation>Motto (French):</translation>
    </message>
    <message>
        <source>Devise (anglais) :</source>
        <translation>Motto (English):</translation>
    </message>
    <message>
        <source>Responsable :</source>
        <translation>Head:</translation>
    </message>
    <message>
        <source>Qualité :</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>Boîte postale :</source>
        <translation>P.O. Box:</translation>
    </message>
    <message>
        <source>Téléphone / Fax :</source>
        <translation>Phone / Fax:</translation>
    </message>
    <message>
        <source>Adresse :</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Localisation :</source>
        <translation>Location:</translation>
    </message>
    <message>
        <source>Ville :</source>
        <translation>Town:</translation>
    </message>
    <message>
        <source>Délégation régionale</source>
        <translation>Regional delegation</translation>
    </message>
    <message>
        <source>Délégation départementale </source>
        <translation>Divisional delegation </translation>
    </message>
    <message>
        <source>Code établissement / centre :</source>
        <translation>School / centre code:</translation>
    </message>
    <message>
        <source>Âge minimal / maximal :</source>
        <translation>Minimum / maximum age:</translation>
    </message>
    <message>
        <source>Année scolaire (aaaa/aaaa):</source>
        <translation>School year (yyyy/yyyy):</translation>
    </message>
    <message>
        <source>Logo et signature</source>
        <translation>Logo and signature</translation>
    </message>
    <message>
        <source>La taille de l&apos;image ne doit pas dépasser 512 Ko.</source>
        <translation>The image must not be larger than 512 KB.</translation>
    </message>
    <message>
        <source>Format de l&apos;image incorrect.<byte value="xd"/>Veuillez entrer une image ayant l&apos;extension .bmp</source>
        <translation>Wrong image format.<byte value="xd"/>Please choose an image with the .bmp extension</translation>
    </message>
    <message>
        <source>Confirmez-vous la suppression du logo?</source>
        <translation>Do you confirm removing the logo?</translation>
    </message>
    <message>
        <source>Confirmez-vous la suppression de la signature?</source>
        <translation>Do you confirm removing the signature?</translation>
    </message>
    <message>
        <source>Modification des paramètres globaux.</source>
        <translation>Changing the school settings.</translation>
    </message>
</context>
<context>
    <name>parlo::TPassword</name>
    <message>
        <source>Impossible de se connecter au serveur de base de données.<byte value="xd"/>
Paramètres de connexion incorrectes.<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Cannot connect to the database server.<byte value="xd"/>
Wrong connection settings.<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Vous devez untilier KOLVAR Vault pour installer le serveur de base de données avant de poursuivre.</source>
        <translation>You must use KOLVAR Vault to install the database server before going on.</translation>
    </message>
    <message>
        <source>Une erreur est survenue : <byte value="xd"/>
</source>
        <translation>An error occurred: <byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Il y&apos;a des incohérences au niveau de la base de données. Pour assurer un bon fonctionnement de votre application, vous devez contacter votre fournisseur</source>
        <translation>The database is inconsistent. For the application to work properly, please contact your supplier</translation>
    </message>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Impossible de se connecter au serveur de base de données.<byte value="xd"/>
Veuillez vérifier les paramètres de connexion.</source>
        <translation>Cannot connect to the database server.<byte value="xd"/>
Please check the connection settings.</translation>
    </message>
    <message>
        <source>Êtes-vous sûr de vouloir fermer le logiciel?</source>
        <translation>Are you sure you want to close the program?</translation>
    </message>
    <message>
        <source>Nom d&apos;utilisateur ou mot de passe incorrect.<byte value="xd"/>
Vous avez fait </source>
        <translation>Wrong user name or password.<byte value="xd"/>
You have made </translation>
    </message>
    <message>
        <source> tentatives, l&apos;application va se fermer</source>
        <translation> attempts, the application will close</translation>
    </message>
    <message>
        <source>Nom d&apos;utilisateur ou mot de passe incorrect...<byte value="xd"/>
Il vous reste 2 essais...</source>
        <translation>Wrong user name or password...<byte value="xd"/>
You have 2 tries left...</translation>
    </message>
    <message>
        <source>Nom d&apos;utilisateur ou mot de passe incorrect...</source>
        <translation>Wrong user name or password...</translation>
    </message>
    <message>
        <source>Nom d&apos;utilisateur ou mot de passe incorrect.<byte value="xd"/>
Il vous reste 2 tentatives.</source>
        <translation>Wrong user name or password.<byte value="xd"/>
You have 2 attempts left.</translation>
    </message>
    <message>
        <source>Nom d&apos;utilisateur ou mot de passe incorrect.</source>
        <translation>Wrong user name or password.</translation>
    </message>
    <message>
        <source>Vous n&apos;avez pas le droit de vous connecter à KOLVAR Parlo avec un compte enseignant.</source>
        <translation>You may not log in to KOLVAR Parlo with a teacher&apos;s account.</translation>
    </message>
    <message>
        <source>Vous n&apos;êtes pas autorisé à vous connecter pour  l&apos;année scolaire </source>
        <translation>You are not allowed to log in for  the school year </translation>
    </message>
</context>
<context>
    <name>parlo::TProgressWindow</name>
    <message>
        <source>Parlo</source>
        <translation>Parlo</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>parlo::TSelectTypeMessageAEnvoyer</name>
    <message>
        <source>Merci de sélectionner une campagne</source>
        <translation>Please select a campaign</translation>
    </message>
    <message>
        <source>Un sms Unique pour chaque numéro de Téléphone</source>
        <translation>One SMS only for each phone number</translation>
    </message>
    <message>
        <source>&amp;Continuer</source>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source> -- Sélectionnez le type de message</source>
        <translation> -- Select the type of message</translation>
    </message>
    <message>
        <source>Vous avez décidé de ne pas dupliquer de message pour un même numéro de téléphone<byte value="xd"/>
Si un parent a plusieurs enfants dans votre établissement, le message sera généré pour un seul des enfants<byte value="xd"/>
Même s&apos;il s&apos;agit des méssages personalisés par élève. <byte value="xd"/>
Voulez-vous quand même continuer?</source>
        <translation>You chose not to send the same message twice to one phone number<byte value="xd"/>
If a parent has several children in your school, the message will be generated for only one of them<byte value="xd"/>
Even for messages written for each student. <byte value="xd"/>
Do you want to go on anyway?</translation>
    </message>
    <message>
        <source>Comming soon........</source>
        <translation>Coming soon........</translation>
    </message>
    <message>
        <source>Aucune campagne de notes d&apos;évaluation n&apos;existe pour cette année scolaire.<byte value="xd"/>
Créez-en une dans Fichier &gt; Campagnes SMS (type des notes d&apos;évaluation), puis recommencez.</source>
        <translation>There is no assessment marks campaign for this school year.<byte value="xd"/>
Create one in File &gt; SMS campaigns (type: assessment marks), then try again.</translation>
    </message>
    <message>
        <source> -- Envoie des moyennes par SMS</source>
        <translation> -- Send the averages by SMS</translation>
    </message>
    <message>
        <source> -- Envoie des versements enregistrés par SMS</source>
        <translation> -- Send the payments received by SMS</translation>
    </message>
    <message>
        <source> -- Envoie un message quelconque aux élèves</source>
        <translation> -- Send a message to students</translation>
    </message>
    <message>
        <source> -- Envoie des messages par SMS aux membres de votre personnel</source>
        <translation> -- Send SMS to your staff</translation>
    </message>
</context>
<context>
    <name>parlo::TSmsListModel</name>
    <message>
        <source>Une erreur est survenue. Opération annulée.<byte value="xd"/>
</source>
        <translation>An error occurred. Operation cancelled.<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>parlo::TTableauSuivi</name>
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
        <translation>Failures in the last 7 days</translation>
    </message>
    <message>
        <source>Lots à l&apos;envoi incertain</source>
        <translation>Batches with an uncertain sending</translation>
    </message>
    <message>
        <source>SMS élèves</source>
        <translation>Student SMS</translation>
    </message>
    <message>
        <source>SMS envoyés aux élèves</source>
        <translation>SMS sent to students</translation>
    </message>
    <message>
        <source>SMS personnel
et contacts</source>
        <translation>Staff and
contacts SMS</translation>
    </message>
    <message>
        <source>SMS envoyés au personnel et aux contacts</source>
        <translation>SMS sent to staff and contacts</translation>
    </message>
    <message>
        <source>WhatsApp</source>
        <translation>WhatsApp</translation>
    </message>
    <message>
        <source>messages WhatsApp</source>
        <translation>WhatsApp messages</translation>
    </message>
    <message>
        <source>dd/MM/yyyy à HH:mm</source>
        <translation>dd/MM/yyyy &apos;at&apos; HH:mm</translation>
    </message>
    <message>
        <source>Ouvrir la liste des </source>
        <translation>Open the list of </translation>
    </message>
    <message>
        <source>Numéros de téléphone à corriger :</source>
        <translation>Phone numbers to correct:</translation>
    </message>
    <message>
        <source>Ouvrir la liste des numéros à corriger</source>
        <translation>Open the list of numbers to correct</translation>
    </message>
    <message>
        <source>Consulter les soldes</source>
        <translation>Check the balances</translation>
    </message>
    <message>
        <source>Suivi des envois — année </source>
        <translation>Sending follow-up — year </translation>
    </message>
    <message>
        <source>%1 SMS encore en cours au serveur ne sont plus suivis : créés il y a plus de %2 jours, leur état n&apos;est plus demandé. Les listes les marquent « %3 ».</source>
        <translation>%1 SMS still in progress at the server are no longer followed: created more than %2 days ago, their status is no longer requested. The lists mark them “%3”.</translation>
    </message>
    <message>
        <source>Dernière mise à jour d&apos;état reçue : </source>
        <translation>Last status update received: </translation>
    </message>
    <message>
        <source>le </source>
        <translation>on </translation>
    </message>
    <message>
        <source>aucune</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Agent d&apos;envoi : dernier passage le </source>
        <translation>Sending agent: last run on </translation>
    </message>
    <message>
        <source> (il transmet les messages créés)</source>
        <translation> (it sends the messages created)</translation>
    </message>
    <message>
        <source> (il suit seulement l&apos;état des messages)</source>
        <translation> (it only follows the state of the messages)</translation>
    </message>
    <message>
        <source>Les chiffres n&apos;ont pas pu être lus : </source>
        <translation>The figures could not be read: </translation>
    </message>
</context>
<context>
    <name>parlo::TTriStateSelection</name>
    <message>
        <source>Sélection : </source>
        <translation>Selected: </translation>
    </message>
</context>
<context>
    <name>parlo::TUnitEnvoieMessageQuelquonqueEleveForm</name>
    <message>
        <source>Elèves en règle uniquement</source>
        <translation>Only students whose fees are paid up</translation>
    </message>
    <message>
        <source>Tout sélectionner</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Sélection : 0</source>
        <translation>Selected: 0</translation>
    </message>
    <message>
        <source>&amp;Générer les SMS</source>
        <translation>&amp;Generate the SMS</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Section :</source>
        <translation>Section:</translation>
    </message>
    <message>
        <source>Niveau :</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Classe : </source>
        <translation>Class: </translation>
    </message>
    <message>
        <source>Objet : </source>
        <translation>Subject: </translation>
    </message>
    <message>
        <source> élève(s)</source>
        <translation> student(s)</translation>
    </message>
    <message>
        <source>Vous devez sélectionner au moins un élève.</source>
        <translation>You must select at least one student.</translation>
    </message>
    <message>
        <source>Aucune classe à sélectionner.</source>
        <translation>No class to select.</translation>
    </message>
</context>
<context>
    <name>parlo::platform::MessageBoxDialogs</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Avertissement</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
</context>
</TS>
