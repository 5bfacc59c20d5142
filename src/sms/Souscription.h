#pragma once
// Subscriptions of students to message types (table souscription).

#include "sms/TypeSMS.h"

#include <QString>
#include <memory>

namespace parlo {

class TCEleve;

class TSouscription {
public:
    TSouscription(int Id, const QString& Matricule, std::shared_ptr<TTypeSMS> TypeSMS);
    // The subscription of a student: the matricule is the student's.
    template <class Eleve>
    TSouscription(int Id, const std::shared_ptr<Eleve>& eleve, std::shared_ptr<TTypeSMS> TypeSMS)
        : m_id(Id), m_matricule(eleve ? eleve->GetMatricule() : QString()), m_eleve(eleve),
          m_typeSMS(std::move(TypeSMS))
    {
    }

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetMatricule() const { return m_matricule; }
    void SetMatricule(const QString& v) { m_matricule = v; }
    std::shared_ptr<TCEleve> GetEleve() const { return m_eleve; }
    void SetEleve(std::shared_ptr<TCEleve> v) { m_eleve = std::move(v); }
    std::shared_ptr<TTypeSMS> GetTypeSMS() const { return m_typeSMS; }
    void SetTypeSMS(std::shared_ptr<TTypeSMS> v) { m_typeSMS = std::move(v); }

    // The subscription of that id with its type, or none; two rows raise the consistency
    // exception.
    static std::shared_ptr<TSouscription> getSouscriptionByID(int id_souscription, const QString& Annee);

private:
    int m_id;
    QString m_matricule;
    std::shared_ptr<TCEleve> m_eleve;
    std::shared_ptr<TTypeSMS> m_typeSMS;
};

} // namespace parlo
