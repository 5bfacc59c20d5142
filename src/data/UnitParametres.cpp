/*
 * Reads and writes parameter rows of a school year's table, turning each row into a TParametre
 * that holds either a text or a picture according to its type. Reads go through GetByNom, which
 * queries one row, or, while a ParametersReadOnce scope is alive on the thread, loads the whole
 * year once and answers from memory. Update drops that year from memory before writing, so later
 * reads see the new value. Protected texts are encrypted on writing with the process-wide
 * passphrase, which must be set beforehand, and are returned still encrypted on reading.
 */
#include "data/UnitParametres.h"

#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sqlquery.h"

#include <QBuffer>
#include <QHash>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Parametres)
};
} // namespace

namespace {
// One passphrase for the whole process, empty until SetPassphrase is called. Being a
// function-local static, it is built on first use and does not depend on the initialisation order
// of other files.
QString& passphraseStore()
{
    static QString passphrase;
    return passphrase;
}

QString parametersSelect(const QString& AnneeScolaire)
{
    // Both read paths of GetByNom share this column list. The text must end at the table name,
    // since the single-row path appends its WHERE clause.
    return QStringLiteral("SELECT nom, valeur_text, valeur_blob, description, type_param FROM ")
        + YearTable(AnneeScolaire, QStringLiteral("parametres"));
}

std::unique_ptr<TParametre> parametreOfRow(const QString& nom, const QString& valeurText, const QByteArray& valeurBlob,
                                           const QString& description, const QString& type)
{
    // Only the column that matches the type is kept: a picture row loses its text and any other
    // row its blob. The two constructors take description and type in opposite orders.
    if (type == QLatin1String("IM"))
        return std::make_unique<TParametre>(nom, TParametre::BlobToImage(valeurBlob), type, description);
    return std::make_unique<TParametre>(nom, valeurText, description, type);
}

// The parameters read by the ParametersReadOnce scopes alive on this thread.
struct ReadOnce {
    // A copy of the row's columns. The picture stays as raw bytes and is decoded only when that
    // parameter is asked for, so loading a year decodes no image.
    struct Row {
        QString nom;
        QString valeurText;
        QByteArray valeurBlob;
        QString description;
        QString type;
    };
    // Number of nested scopes alive on this thread.
    int depth = 0;
    QHash<QString, QHash<QString, Row>> years; // rows by name as the server compares it
};

// Made by the outermost scope and deleted by it: no thread-local object with a destructor,
// which the Windows build (mingw-w64) runs after the thread's storage was freed when a thread
// other than the main one ends.
thread_local ReadOnce* t_readOnce = nullptr;

// A name as the table's unique key compares it (letter case and trailing blanks ignored).
QString nameKey(const QString& nom)
{
    // "Cursa_X  " gives "cursa_x". Leading blanks are kept, as they make a different name.
    QString key = nom.toCaseFolded();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

} // namespace

// A nested scope joins the store of the outer one and so reuses the years already read.
ParametersReadOnce::ParametersReadOnce()
{
    if (!t_readOnce)
        t_readOnce = new ReadOnce;
    ++t_readOnce->depth;
}

bool ParametersReadOnce::Active() { return t_readOnce != nullptr; }

ParametersReadOnce::~ParametersReadOnce()
{
    // With two nested scopes the depth goes from 2 to 1 and the rows stay; the outer one brings it
    // to 0 and frees them. A scope must end on the thread that created it, because the pointer
    // belongs to that thread.
    if (--t_readOnce->depth == 0) {
        delete t_readOnce;
        t_readOnce = nullptr;
    }
}

TParametre::TParametre(const QString& Nom, const QString& ValeurText, const QString& Description,
                       const QString& TypeParam)
    : m_nom(Nom), m_valeurText(ValeurText), m_description(Description), m_typeParam(TypeParam)
{
}

// copy() detaches the pixels from the caller's image, even when that image wraps a buffer it does
// not own. The text value stays empty.
TParametre::TParametre(const QString& Nom, const QImage& ValeurBlob, const QString& TypeParam,
                       const QString& Description)
    : m_nom(Nom), m_valeurBlob(ValeurBlob.copy()), m_description(Description), m_typeParam(TypeParam)
{
}

TParametre::TParametre(const QString& Nom, const QImage& ValeurBlob, const QString& TypeParam,
                       const QString& Description, const QString& ValeurText)
    : m_nom(Nom), m_valeurText(ValeurText), m_valeurBlob(ValeurBlob.copy()), m_description(Description),
      m_typeParam(TypeParam)
{
}

void CheckAnneeScolaire(const QString& AnneeScolaire)
{
    // A code made only of blanks is refused like an empty one.
    if (AnneeScolaire.trimmed().isEmpty())
        throw ParloError(Tr::tr("Vous devez passer l'annÃ©Ã©e scolaire."));
}

bool TParametre::IsProtected(const QString& Nom)
{
    return Nom == QLatin1String("PARLO_SMS_API_USER_NAME") || Nom == QLatin1String("PARLO_SMS_API_PASSWORD")
        || Nom == QLatin1String("PARLO_WHATSAPP_API_TOKEN");
}

void TParametre::SetPassphrase(const QString& passphrase) { passphraseStore() = passphrase; }
QString TParametre::Passphrase() { return passphraseStore(); }

QByteArray TParametre::ImageToBlob(const QImage& image)
{
    // A null image cannot be saved, so the result is then an empty array.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QImage TParametre::BlobToImage(const QByteArray& bytes)
{
    QImage image;
    // The format is recognised from the bytes themselves. Empty or unreadable data gives a null
    // image.
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

std::unique_ptr<TParametre> TParametre::GetByNom(const QString& AnneeScolaire, const QString& Nom)
{
    CheckAnneeScolaire(AnneeScolaire);
    if (t_readOnce) {
        // Years are held separately, so one scope can read several and each is queried once.
        auto year = t_readOnce->years.find(AnneeScolaire);
        if (year == t_readOnce->years.end()) {
            SqlQuery q(TMainDataModule::current().YearSQLConnection(), parametersSelect(AnneeScolaire));
            q.exec();
            QHash<QString, ReadOnce::Row> rows;
            while (q.next())
                rows.insert(nameKey(q.text(QStringLiteral("nom"))),
                            {q.text(QStringLiteral("nom")), q.text(QStringLiteral("valeur_text")),
                             q.value(QStringLiteral("valeur_blob")).toByteArray(), q.text(QStringLiteral("description")),
                             q.text(QStringLiteral("type_param"))});
            // The year is recorded only after all its rows were read, so an exception on the way
            // leaves no partial set behind. An empty table is recorded too and is not queried
            // again.
            year = t_readOnce->years.insert(AnneeScolaire, rows);
        }
        const auto row = year->constFind(nameKey(Nom));
        if (row == year->constEnd())
            return nullptr;
        // A new object is built on each call: the caller owns it and can change it without
        // touching the rows held in memory.
        return parametreOfRow(row->nom, row->valeurText, row->valeurBlob, row->description, row->type);
    }
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), parametersSelect(AnneeScolaire) + QStringLiteral(" WHERE nom = :nom"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    if (!q.next())
        return nullptr;
    return parametreOfRow(q.text(QStringLiteral("nom")), q.text(QStringLiteral("valeur_text")),
                          q.value(QStringLiteral("valeur_blob")).toByteArray(), q.text(QStringLiteral("description")),
                          q.text(QStringLiteral("type_param")));
}

QString TParametre::GetParamValueText(const QString& AnneeScolaire, const QString& Nom, const QString& DefaultValue)
{
    // The default replaces a missing row only; a row whose text is empty gives the empty text. A
    // protected value comes back in its encrypted form, since nothing decrypts it here.
    const std::unique_ptr<TParametre> p = GetByNom(AnneeScolaire, Nom);
    return p ? p->GetValeurText() : DefaultValue;
}

QImage TParametre::GetParamValueBlob(const QString& AnneeScolaire, const QString& Nom, const QImage& DefaultValue)
{
    const std::unique_ptr<TParametre> p = GetByNom(AnneeScolaire, Nom);
    return p ? p->GetValeurBlob() : DefaultValue;
}

void TParametre::Update(const QString& AnneeScolaire, const QString& Nom, const QString& ValeurText,
                        const QImage& ValeurBlob, const QString& TypeParam, const QString& Description)
{
    CheckAnneeScolaire(AnneeScolaire);
    // The type alone decides which value column is written. On an update the other column keeps
    // its content, and on an insert it is not named.
    const bool picture = TypeParam == QLatin1String("IM");
    const QString valueColumn = picture ? QStringLiteral("valeur_blob") : QStringLiteral("valeur_text");
    const QString valuePlaceholder = picture ? QStringLiteral(":valeur_blob") : QStringLiteral(":valeur_text");
    const QString table = YearTable(AnneeScolaire, QStringLiteral("parametres"));
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();

    // A null picture is bound as a typed null, so the column becomes NULL rather than an empty
    // blob. Encryption concerns texts only.
    QVariant value;
    if (picture)
        value = ValeurBlob.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(ImageToBlob(ValeurBlob));
    else if (IsProtected(Nom))
        value = EncryptValue(ValeurText, Passphrase());
    else
        value = ValeurText;

    // Inside a ParametersReadOnce scope this look-up may itself load the year into memory, which
    // is why the year is dropped after it and not before.
    const bool exists = GetByNom(AnneeScolaire, Nom) != nullptr;
    SqlQuery q(db);
    if (exists)
        q.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + valueColumn + QStringLiteral(" = ")
                  + valuePlaceholder + QStringLiteral(", description = :description, type_param = :type_param "
                                                      "WHERE nom = :nom"));
    else
        q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (nom, ") + valueColumn
                  + QStringLiteral(", description, type_param) VALUES (:nom, ") + valuePlaceholder
                  + QStringLiteral(", :description, :type_param)"));
    // What a command read of the year is no longer what is stored.
    if (t_readOnce)
        t_readOnce->years.remove(AnneeScolaire);
    // Both statements use the same four placeholder names, so one chain of binds serves the update
    // and the insert.
    q.bind(QStringLiteral(":nom"), Nom)
        .bind(valuePlaceholder, value)
        .bind(QStringLiteral(":description"), Description)
        .bind(QStringLiteral(":type_param"), TypeParam)
        .exec();
}

// Passes both values on and lets the type choose. The text is taken as plain: for a protected name
// it is encrypted on the way, so the object must not carry the encrypted text that GetByNom
// returns.
void TParametre::Update(const QString& AnneeScolaire, const TParametre& Parametre)
{
    Update(AnneeScolaire, Parametre.GetNom(), Parametre.GetValeurText(), Parametre.GetValeurBlob(),
           Parametre.GetTypeParam(), Parametre.GetDescription());
}

} // namespace parlo
