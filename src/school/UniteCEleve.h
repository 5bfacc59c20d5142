#pragma once
// Students of the year (tables personne and eleve), and the amounts a student owes, has
// paid and was granted as reductions.

#include "school/UniteCPersonne.h"
#include "school/UniteCSerie.h"
#include "school/decimal.h"
#include "school/entitysupport.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace parlo {

class TCEleve : public TCPersonne {
public:
    // 1
    TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
            const QString& Tuteur, const QString& EnRegle, const QString& Redoublant, const QString& EnregistrePar,
            const QString& LieuNaissance, const QString& Classe, const QString& Sexe, double MontantVerse,
            const QDate& DateNaissance);
    // 2
    TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
            const QString& Tuteur, const QString& EnRegle, const QString& Redoublant, const QString& EnregistrePar,
            const QString& LieuNaissance, const QString& Classe, const QString& Sexe,
            const QString& MatriculeNationnal, double MontantVerse, const QDate& DateNaissance);
    // 3 (nationality, telephone and address empty)
    TCEleve(const QString& IdUnique, const QString& Matricule, const QString& Nom, const QString& Prenom,
            const QString& Redoublant, const QString& EnRegle, const QString& Sexe);
    // 4
    TCEleve(const QString& IdUnique, const QString& Matricule, const QString& Nom, const QString& Prenom,
            const QString& Redoublant, const QString& EnRegle, const QString& Sexe, const QString& LieuNaissance,
            const QDate& DateNaissance);
    // 5: the student always gets a picture, empty when Photo is a null image.
    TCEleve(const TCPersonne& CPersonne, const QString& IdUnique, const QString& Pere, const QString& Mere,
            const QString& LieuNaissance, const QString& Classe, const QString& Sexe, const QDate& DateNaissance,
            const QImage& Photo);

    // National unique identifier (eleve.mat_nationnal).
    QString GetIdUnique() const { return m_idUnique; }
    void SetIdUnique(const QString& v) { m_idUnique = v; }
    QString GetPere() const { return m_pere; }
    void SetPere(const QString& v) { m_pere = v; }
    QString GetMere() const { return m_mere; }
    void SetMere(const QString& v) { m_mere = v; }
    QString GetTuteur() const { return m_tuteur; }
    void SetTuteur(const QString& v) { m_tuteur = v; }
    // '1' when in good standing with the fees.
    QString GetEnRegle() const { return m_enRegle; }
    void SetEnRegle(const QString& v) { m_enRegle = v; }
    double GetMontantVerse() const { return m_montantVerse; }
    void SetMontantVerse(double v) { m_montantVerse = v; }
    QString GetRedoublant() const { return m_redoublant; }
    void SetRedoublant(const QString& v) { m_redoublant = v; }
    QString GetEnregistrePar() const { return m_enregistrePar; }
    void SetEnregistrePar(const QString& v) { m_enregistrePar = v; }
    QString GetLieuNaissance() const { return m_lieuNaissance; }
    void SetLieuNaissance(const QString& v) { m_lieuNaissance = v; }
    // Code of the student's class.
    QString GetClasse() const { return m_classe; }
    void SetClasse(const QString& v) { m_classe = v; }
    QString GetSexe() const { return m_sexe; }
    void SetSexe(const QString& v) { m_sexe = v; }
    QDate GetDateNaissance() const { return m_dateNaissance; }
    void SetDateNaissance(const QDate& v) { m_dateNaissance = v; }
    // The student's own picture; none when the student has none.
    const QImage* GetPhoto() const { return m_photo ? &*m_photo : nullptr; }
    // Copies a picture into the student's own; a null image removes the picture.
    void SetPhoto(const QImage& Photo);
    // Same from the bytes of a picture column; empty bytes remove the picture.
    void SetPhoto(const QByteArray& Blob);
    TCSerie* GetOrientationSerie() const { return m_orientationSerie.get(); }
    void SetOrientationSerie(std::unique_ptr<TCSerie> v) { m_orientationSerie = std::move(v); }

    // Matricules of the enrolled students of a class (only those in good standing when
    // OnlyRegularSTudent), by surname and first names; no list when none matches.
    static std::optional<QStringList> getListMatriculeByCodeClasse(const QString& Classe, bool OnlyRegularSTudent,
                                                                   const QString& Annee);
    // The student of that matricule, enrolled or not; none unless exactly one row matches.
    static std::unique_ptr<TCEleve> findByMatricule(const QString& Matricule);
    // Enrolled students of a class.
    static int CountByClasse(const QString& AnneeScolaire, const QString& CodeClasse);

    // What the student owes in all (valid instalments), has paid on valid receipts, and
    // was granted as reductions; 0 when nothing is recorded.
    static double GetMontantAVerser(const QString& Matricule, const QString& AnneeScolaire);
    static double GetMontantTotalVerse(const QString& Matricule, const QString& AnneeScolaire);
    static double GetMontantTotalReduction(const QString& Matricule, const QString& AnneeScolaire);
    // The same amounts exactly as stored.
    static Decimal GetMontantAVerserDecimal(const QString& Matricule);
    static Decimal GetMontantTotalVerseDecimal(const QString& Matricule);
    static Decimal GetMontantTotalReductionDecimal(const QString& Matricule);
    // In good standing: owed - reductions - paid is exactly zero (an overpayment is not).
    static bool IsEnRegle(const QString& Matricule, const QString& AnneeScolaire);

private:
    QString m_idUnique;
    QString m_pere;
    QString m_mere;
    QString m_tuteur;
    QString m_enRegle;
    double m_montantVerse = 0;
    QString m_redoublant;
    QString m_enregistrePar;
    QString m_lieuNaissance;
    QString m_classe;
    QString m_sexe;
    QString m_matriculeNationnal;
    QDate m_dateNaissance;
    std::optional<QImage> m_photo;
    Owned<TCSerie> m_orientationSerie;
};

} // namespace parlo
