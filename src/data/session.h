#pragma once
// The logged-in state and connection state of the session, held by the main window and
// read by every screen and operation.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace parlo {

struct SessionState {
    // Connection settings (decrypted from the settings file).
    QString BaseDeDonneesSM;
    QString Serveur;
    QString Port;
    QString Utilisateur;
    QString MotDePasse;

    // Selected school year.
    QString Annee;
    bool AnneeActive = false;
    QString BaseDeDonnees;

    // Logged-in user.
    QString Login;
    QString Name;
    QStringList Droits;

    // Gateway state.
    QString APIUserName;
    QString APIPassWord;
    QString UserToken;
    QString APIBaseUrl;
    QDateTime LastCheckLogTime; // null when no status poll was made
    int CheckStatusThreadCount = 0;
    bool Arret = false;
};

} // namespace parlo
