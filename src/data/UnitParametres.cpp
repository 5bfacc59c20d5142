#include "data/UnitParametres.h"

#include "data/cipher.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"

#include <QBuffer>

namespace parlo {

namespace {
QString& passphraseStore()
{
    static QString passphrase;
    return passphrase;
}
} // namespace

TParametre::TParametre(const QString& Nom, const QString& ValeurText, const QString& Description,
                       const QString& TypeParam)
    : m_nom(Nom), m_valeurText(ValeurText), m_description(Description), m_typeParam(TypeParam)
{
}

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
    if (AnneeScolaire.trimmed().isEmpty())
        throw ParloError(QStringLiteral("Vous devez passer l'annÃ©Ã©e scolaire."));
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QImage TParametre::BlobToImage(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

std::unique_ptr<TParametre> TParametre::GetByNom(const QString& AnneeScolaire, const QString& Nom)
{
    CheckAnneeScolaire(AnneeScolaire);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT nom, valeur_text, valeur_blob, description, type_param FROM ")
                   + YearTable(AnneeScolaire, QStringLiteral("parametres")) + QStringLiteral(" WHERE nom = :nom"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    if (!q.next())
        return nullptr;
    const QString type = q.text(QStringLiteral("type_param"));
    if (type == QLatin1String("IM"))
        return std::make_unique<TParametre>(q.text(QStringLiteral("nom")),
                                            BlobToImage(q.value(QStringLiteral("valeur_blob")).toByteArray()), type,
                                            q.text(QStringLiteral("description")));
    return std::make_unique<TParametre>(q.text(QStringLiteral("nom")), q.text(QStringLiteral("valeur_text")),
                                        q.text(QStringLiteral("description")), type);
}

QString TParametre::GetParamValueText(const QString& AnneeScolaire, const QString& Nom, const QString& DefaultValue)
{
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
    const bool picture = TypeParam == QLatin1String("IM");
    const QString valueColumn = picture ? QStringLiteral("valeur_blob") : QStringLiteral("valeur_text");
    const QString valuePlaceholder = picture ? QStringLiteral(":valeur_blob") : QStringLiteral(":valeur_text");
    const QString table = YearTable(AnneeScolaire, QStringLiteral("parametres"));
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();

    QVariant value;
    if (picture)
        value = ValeurBlob.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(ImageToBlob(ValeurBlob));
    else if (IsProtected(Nom))
        value = EncryptValue(ValeurText, Passphrase());
    else
        value = ValeurText;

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
    q.bind(QStringLiteral(":nom"), Nom)
        .bind(valuePlaceholder, value)
        .bind(QStringLiteral(":description"), Description)
        .bind(QStringLiteral(":type_param"), TypeParam)
        .exec();
}

void TParametre::Update(const QString& AnneeScolaire, const TParametre& Parametre)
{
    Update(AnneeScolaire, Parametre.GetNom(), Parametre.GetValeurText(), Parametre.GetValeurBlob(),
           Parametre.GetTypeParam(), Parametre.GetDescription());
}

} // namespace parlo
