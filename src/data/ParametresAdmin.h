#pragma once
// What the parameters administration screens need without widgets: the list query with
// its filters, the allowed values of a list-of-values parameter, the active-user check of
// the two users who approve a payment cancellation, the checks of typed values and of
// picture files.

#include "data/translatedtext.h"
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace parlo {

// A statement and the values of its placeholders.
struct TParametresListQuery {
    QString Sql;
    QList<std::pair<QString, QVariant>> Binds;
};

struct TParametresFiltre {
    QString Prefix;      // name prefix of the program's own parameters ("PARLO_")
    QString TypeParam;   // type code, empty for every type
    QString Description; // text contained in the description, blank for any
    QString Trich;       // clicked column ("description" or "display_val"); any other leaves the default order
    QString Trisens;     // "asc" or "desc"
};

// The type entries of the list's type filter and their codes, in order ("Tous" has none).
QStringList TypesParametre();
const QStringList& CodesTypeParametre();

// The displayed parameters: nom, valeur_text, valeur_blob, type_param, description and
// display_val ("(IMAGE)" for pictures, "Oui/Vrai"/"Non/Faux" for yes/no, else the text).
// Rows: display = '1' and a name starting with the prefix or with one of the
// establishment and approval prefixes ("KOLVAR_", "CURSA_", "REPORT_"). Ordered by the
// clicked column when it is a grid column, then description, nom, type_param.
TParametresListQuery BuildListeParametresQuery(const QString& Annee, const TParametresFiltre& filtre);

// The allowed values of a list-of-values parameter, in the order stored.
QStringList GetParametreValues(const QString& Annee, const QString& Nom);

// True when an active user (etat = '1') has that login.
bool IsActiveUser(const QString& Annee, const QString& Login);
// The login of the active user that Login designates, as stored, compared as the login
// look-up compares (the column's collation: letter case and accents ignored); none when
// no active user has it.
std::optional<QString> FindActiveUserLogin(const QString& Annee, const QString& Login);
// Whether Login and Other designate the same user account under that comparison.
bool SameUserLogin(const QString& Annee, const QString& Login, const QString& Other);

// Typed values: an integer, or a real number with the program's decimal separator ",".
bool IsValeurEntiere(const QString& text);
bool IsValeurReelle(const QString& text);

// Largest picture file accepted, the 512 Ko that the refusal message names.
inline constexpr qint64 kTailleMaxImage = 512 * 1024;

enum class TImageFichierStatus { Ok, FormatIncorrect, TropGrande };
// Checks a chosen picture file: extension ".bmp", ".png", ".jpg" or ".jpeg" (any case) and
// size within the limit.
TImageFichierStatus CheckImageFile(const QString& path);
// Reads a picture file (its kind taken from its content). Pictures are stored as bitmaps
// (TParametre::ImageToBlob), which other programs of the school read: a picture whose
// bitmap would exceed the limit is scaled down, its proportions kept, until it fits; a
// transparent background becomes white. Null when the file holds no readable picture.
QImage LoadImageFile(const QString& path);
// The line added under the refusal of a picture's format.
inline const char* const kAutresFormatsImage =
    QT_TRANSLATE_NOOP("ParametresAdmin", "Les images .png, .jpg et .jpeg sont aussi acceptées.");

// The right of the accounts that administer users' privileges.
inline constexpr const char* kDroitAdministrationPrivileges = "ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES";
// Parameters that only an account with that right may change: the gateway credentials,
// every setting that decides where they are sent (the two gateway addresses and the
// paths appended to the SMS gateway's, which may as well change its host), the sending
// agent's switch and the gateways' deadline.
bool IsParametreReserveAdministrateur(const QString& Nom);
// Whether an account with these rights may change that parameter.
bool PeutModifierParametre(const QStringList& Droits, const QString& Nom);
// The refusal shown to any other account, when it opens such a parameter and when it
// saves it.
inline constexpr TranslatedText kRefusParametreReserve{"ParametresAdmin", QT_TRANSLATE_NOOP("ParametresAdmin", "Ce paramètre contient des identifiants de passerelle : seul un compte disposant du droit d'administration des "
    "privilèges des utilisateurs peut l'ouvrir.")};

// The designated users who approve a payment cancellation and the switch that requires
// their double authentication.
inline constexpr const char* kCancelUser1 = "CURSA_CANCEL_PAYEMENT_USER1";
inline constexpr const char* kCancelUser2 = "CURSA_CANCEL_PAYEMENT_USER2";
inline constexpr const char* kCancelDoubleAuthentication = "CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION";

} // namespace parlo
