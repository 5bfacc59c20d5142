/*
 * Builds the parameter list statement and runs the checks the administration screens need before a
 * value is stored. The list query is only assembled here, as SQL text plus placeholder values, for
 * the caller to run, while the look-ups of allowed values and of users run at once on the year
 * connection. Each function that takes a school year rejects a blank one before naming a table.
 * For pictures, CheckImageFile judges the name and size of the file, then LoadImageFile produces
 * an image whose bitmap form fits the storage limit.
 */
#include "data/ParametresAdmin.h"

#include "data/UnitParametres.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Translations are looked up under this context name, which the header's QT_TRANSLATE_NOOP
    // texts also use, so the two must change together.
    Q_DECLARE_TR_FUNCTIONS(ParametresAdmin)
};
} // namespace

namespace {

// A LIKE pattern matching texts that start with (or contain) the given text taken literally.
QString escapeLike(const QString& text)
{
    QString escaped = text;
    // The backslash goes first: done later, it would double the backslashes that the next two
    // replacements add. "PARLO_" becomes "PARLO\_", so the underscore no longer stands for any one
    // character.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

} // namespace

QStringList TypesParametre()
{
    // Entry i here goes with code i of CodesTypeParametre, so both lists must be changed together
    // and in the same order.
    return {Tr::tr("Tous"),    Tr::tr("Texte"), Tr::tr("Entier"),          Tr::tr("Reel"),
            Tr::tr("Oui/Non"), Tr::tr("Image"), Tr::tr("Liste de valeurs")};
}

const QStringList& CodesTypeParametre()
{
    static const QStringList codes{QString(),          QStringLiteral("CH"), QStringLiteral("E"),
                                   QStringLiteral("R"), QStringLiteral("B"),  QStringLiteral("IM"),
                                   QStringLiteral("LOV")};
    return codes;
}

TParametresListQuery BuildListeParametresQuery(const QString& Annee, const TParametresFiltre& filtre)
{
    CheckAnneeScolaire(Annee);
    TParametresListQuery q;
    // The year's table name is concatenated because a placeholder can stand for a value but not
    // for an identifier; the filter texts are bound.
    q.Sql = QStringLiteral(
                "SELECT nom, valeur_text, valeur_blob, type_param, description, "
                "CASE WHEN type_param = 'IM' THEN '(IMAGE)' "
                "WHEN type_param = 'B' THEN (CASE WHEN valeur_text = '1' THEN 'Oui/Vrai' ELSE 'Non/Faux' END) "
                "ELSE valeur_text END AS display_val FROM ")
        + YearTable(Annee, QStringLiteral("parametres"))
        + QStringLiteral(" WHERE display = '1' AND (nom LIKE :prefix OR nom LIKE 'KOLVAR\\_%' "
                         "OR nom LIKE 'CURSA\\_%' OR nom LIKE 'REPORT\\_%')");
    q.Binds.append({QStringLiteral(":prefix"), escapeLike(filtre.Prefix) + QLatin1Char('%')});
    // The empty code that goes with "Tous" adds no condition, so every type is listed.
    if (!filtre.TypeParam.isEmpty()) {
        q.Sql += QStringLiteral(" AND type_param = :type_param");
        q.Binds.append({QStringLiteral(":type_param"), filtre.TypeParam});
    }
    const QString description = filtre.Description.trimmed();
    if (!description.isEmpty()) {
        q.Sql += QStringLiteral(" AND description LIKE :description");
        q.Binds.append({QStringLiteral(":description"), QLatin1Char('%') + escapeLike(description) + QLatin1Char('%')});
    }
    q.Sql += QStringLiteral(" ORDER BY ");
    // The sort column comes from the grid's own columns only.
    if (filtre.Trich == QLatin1String("description") || filtre.Trich == QLatin1String("display_val"))
        q.Sql += filtre.Trich
            + (filtre.Trisens.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" DESC, ")
                                                                                        : QStringLiteral(" ASC, "));
    // These columns always close the ordering, so rows that tie on the clicked column keep a fixed
    // order. Sorting display_val with "desc" gives "ORDER BY display_val DESC, description, nom,
    // type_param".
    q.Sql += QStringLiteral("description, nom, type_param");
    return q;
}

// Gives an empty list when the parameter has no allowed values; the order is that of the id
// column.
QStringList GetParametreValues(const QString& Annee, const QString& Nom)
{
    CheckAnneeScolaire(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT valeur FROM ") + YearTable(Annee, QStringLiteral("parametres_values"))
                   + QStringLiteral(" WHERE nom_parametre = :nom ORDER BY id"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    QStringList values;
    while (q.next())
        values.append(q.text(QStringLiteral("valeur")));
    return values;
}

bool IsActiveUser(const QString& Annee, const QString& Login) { return FindActiveUserLogin(Annee, Login).has_value(); }

std::optional<QString> FindActiveUserLogin(const QString& Annee, const QString& Login)
{
    CheckAnneeScolaire(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT login FROM ") + YearTable(Annee, QStringLiteral("utilisateur"))
                   + QStringLiteral(" WHERE login = :login AND etat = '1' ORDER BY login LIMIT 1"));
    q.bind(QStringLiteral(":login"), Login).exec();
    if (!q.next())
        return std::nullopt;
    // Returns the spelling held in the table, which may differ from the one passed in, so callers
    // can store or compare the account's own login.
    return q.text(QStringLiteral("login"));
}

// The server does the comparison, so its collation rules apply to both texts. One row has to match
// both: two identical logins that belong to no account give false. Unlike FindActiveUserLogin,
// this does not filter on etat, so an inactive account counts too.
bool SameUserLogin(const QString& Annee, const QString& Login, const QString& Other)
{
    CheckAnneeScolaire(Annee);
    // One account that both designate, each compared as the look-up compares.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT COUNT(*) FROM ") + YearTable(Annee, QStringLiteral("utilisateur"))
                   + QStringLiteral(" WHERE login = :login AND login = :other"));
    q.bind(QStringLiteral(":login"), Login).bind(QStringLiteral(":other"), Other).exec();
    return q.next() && q.value(0).toInt() > 0;
}

bool IsParametreReserveAdministrateur(const QString& Nom)
{
    static const QStringList reserves{
        QStringLiteral("PARLO_SMS_API_BASE_URL"),
        QStringLiteral("PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH"),
        QStringLiteral("PARLO_SMS_API_LOG_PATH"),
        QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"),
        QStringLiteral("PARLO_AGENT_MAY_SEND"),
        QStringLiteral("PARLO_HTTP_TIMEOUT"),
    };
    // Compared as the table's unique key compares names: letter case and trailing blanks
    // make no other parameter.
    QString nom = Nom.trimmed();
    // IsProtected compares exactly, hence the upper-casing, whereas the list is searched without
    // regard to case. "parlo_http_timeout " is therefore reserved just like "PARLO_HTTP_TIMEOUT".
    return TParametre::IsProtected(nom.toUpper()) || reserves.contains(nom, Qt::CaseInsensitive);
}

bool PeutModifierParametre(const QStringList& Droits, const QString& Nom)
{
    return !IsParametreReserveAdministrateur(Nom) || Droits.contains(QLatin1String(kDroitAdministrationPrivileges));
}

bool IsValeurEntiere(const QString& text)
{
    // The parsed number is discarded; only whether the parse succeeds matters, and blanks around
    // the text are tolerated.
    int value = 0;
    return fmt::TryStrToInt(text.trimmed(), value);
}

bool IsValeurReelle(const QString& text)
{
    double value = 0;
    return fmt::TryStrToFloat(text.trimmed(), value);
}

TImageFichierStatus CheckImageFile(const QString& path)
{
    const QFileInfo info(path);
    static const QStringList accepted{QStringLiteral("BMP"), QStringLiteral("PNG"), QStringLiteral("JPG"),
                                      QStringLiteral("JPEG")};
    // The extension is tested before the size, so an oversized .gif is reported as a wrong format.
    // Only the name is looked at here; whether the content is a picture shows when LoadImageFile
    // reads it.
    if (!accepted.contains(info.suffix().toUpper()))
        return TImageFichierStatus::FormatIncorrect;
    // A file of exactly 524288 bytes is still accepted.
    if (info.size() > kTailleMaxImage)
        return TImageFichierStatus::TropGrande;
    return TImageFichierStatus::Ok;
}

QImage LoadImageFile(const QString& path)
{
    QImage read(path);
    if (read.isNull())
        return {};
    // Drawing onto an opaque white canvas is what turns transparent areas white; RGB32 keeps no
    // alpha channel.
    QImage image(read.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is encoded or replaced below.
        QPainter painter(&image);
        painter.drawImage(0, 0, read);
    }
    // The size measured is that of the encoded bitmap, not of the file read: a small compressed
    // file can still need scaling.
    for (qsizetype size = TParametre::ImageToBlob(image).size(); size > kTailleMaxImage;
         size = TParametre::ImageToBlob(image).size()) {
        // Bitmap size grows with the area, so each side shrinks by the square root of the ratio.
        // At 2097152 bytes the ratio is 0.25, its root 0.5 and the factor 0.49. The 0.98 leaves
        // room for headers and row padding and makes every pass shrink noticeably even when the
        // excess is tiny. The minimum of 1 keeps a very thin picture from reaching a zero side,
        // which would give a null image.
        const double factor = std::sqrt(double(kTailleMaxImage) / double(size)) * 0.98;
        image = image.scaled(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)),
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace parlo
