#pragma once
// The parameters store: key/value rows of table parametres in each school-year database.

#include <QImage>
#include <QString>
#include <memory>

namespace parlo {

class TParametre {
public:
    // Text parameter.
    TParametre(const QString& Nom, const QString& ValeurText, const QString& Description, const QString& TypeParam);
    // Picture parameter.
    TParametre(const QString& Nom, const QImage& ValeurBlob, const QString& TypeParam, const QString& Description);
    // Full parameter.
    TParametre(const QString& Nom, const QImage& ValeurBlob, const QString& TypeParam, const QString& Description,
               const QString& ValeurText);

    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }
    QString GetValeurText() const { return m_valeurText; }
    void SetValeurText(const QString& v) { m_valeurText = v; }
    QImage GetValeurBlob() const { return m_valeurBlob; }
    void SetValeurBlob(const QImage& v) { m_valeurBlob = v; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString& v) { m_description = v; }
    QString GetTypeParam() const { return m_typeParam; }
    void SetTypeParam(const QString& v) { m_typeParam = v; }

    // The row of that name, or nothing.
    static std::unique_ptr<TParametre> GetByNom(const QString& AnneeScolaire, const QString& Nom);
    // The stored text (empty for an empty or NULL value); DefaultValue when no row exists.
    static QString GetParamValueText(const QString& AnneeScolaire, const QString& Nom, const QString& DefaultValue);
    // The stored picture (none for a non-picture row); DefaultValue when no row exists.
    static QImage GetParamValueBlob(const QString& AnneeScolaire, const QString& Nom,
                                    const QImage& DefaultValue = QImage());
    // Inserts or updates one row; the protected names are stored encrypted.
    static void Update(const QString& AnneeScolaire, const QString& Nom, const QString& ValeurText,
                       const QImage& ValeurBlob, const QString& TypeParam, const QString& Description);
    static void Update(const QString& AnneeScolaire, const TParametre& Parametre);

    // Names whose value is stored protected.
    static bool IsProtected(const QString& Nom);
    // The passphrase of protected values (read from the deployment's passphrase file at
    // start-up).
    static void SetPassphrase(const QString& passphrase);
    static QString Passphrase();

    // Picture bytes as stored in valeur_blob (bitmap) and back.
    static QByteArray ImageToBlob(const QImage& image);
    static QImage BlobToImage(const QByteArray& bytes);

private:
    QString m_nom;
    QString m_valeurText;
    QImage m_valeurBlob;
    QString m_description;
    QString m_typeParam;
};

// Raised for a blank school-year code.
void CheckAnneeScolaire(const QString& AnneeScolaire);

} // namespace parlo
