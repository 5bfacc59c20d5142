/*
 * Keeps a person's identity and contact details as plain texts and serves as a base for more
 * specific records. Values change only in memory, through the setters, which check nothing.
 */
#pragma once
// The person record shared by students and staff (table personne).

#include <QString>

namespace parlo {

class TCPersonne {
public:
    TCPersonne(const QString& Matricule, const QString& Nom, const QString& Prenom, const QString& Nationalite,
               const QString& Telephone, const QString& Adresse);
    // The declared destructor would otherwise suppress the implicit moves, so copies and moves are
    // all spelled out.
    TCPersonne(const TCPersonne&) = default;
    TCPersonne& operator=(const TCPersonne&) = default;
    TCPersonne(TCPersonne&&) noexcept = default;
    TCPersonne& operator=(TCPersonne&&) noexcept = default;
    // Virtual so that deleting a derived object through a TCPersonne pointer also runs the derived
    // destructor.
    virtual ~TCPersonne() = default;

    QString GetMatricule() const { return m_matricule; }
    // Writes the field that GetMatricule returns.
    void SetMatrivule(const QString& v) { m_matricule = v; }
    // Surname.
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }
    // First names.
    QString GetPrenom() const { return m_prenom; }
    void SetPrenom(const QString& v) { m_prenom = v; }
    QString GetNationalite() const { return m_nationalite; }
    void SetNationalite(const QString& v) { m_nationalite = v; }
    // The number messages go to.
    QString GetTelephone() const { return m_telephone; }
    void SetTelephone(const QString& v) { m_telephone = v; }
    QString GetAdresse() const { return m_adresse; }
    void SetAdresse(const QString& v) { m_adresse = v; }

private:
    QString m_matricule;
    QString m_nom;
    QString m_prenom;
    QString m_nationalite;
    QString m_telephone;
    QString m_adresse;
};

} // namespace parlo
