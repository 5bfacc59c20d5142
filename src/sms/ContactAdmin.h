#pragma once
// Maintenance of the contacts (contact), their groups (cgroup) and memberships
// (contactgroup): the list queries, the loose name comparison, every change in a
// transaction of the data module, and the import of the previous year's address book.

#include "data/progress.h"
#include "sms/CContact.h"
#include "sms/ListeMessageQuery.h"

#include <QList>
#include <QString>
#include <utility>

namespace parlo {

// Contacts whose upper-cased name or phone number contains Recherche, restricted to the
// members of a group whose name contains Groupe when it is not empty; by name.
TSmsListQuery BuildContactQuery(const QString& Annee, const QString& Recherche, const QString& Groupe);
// Groups whose upper-cased name contains Recherche, with their number of members.
TSmsListQuery BuildContactGroupQuery(const QString& Annee, const QString& Recherche);
// The contacts a group may gain (Ajout) or lose (retrait), filtered like the contact list,
// by name descending: fields id, name.
TSmsListQuery BuildMembershipQuery(const QString& Annee, int IdGroupe, bool Ajout, const QString& Recherche);

// Whether another contact (or group) than ExceptId (-1: none) has the same name, loosely
// (spaces removed, ASCII letters without case).
bool ContactNameExists(const QString& Annee, const QString& Name, int ExceptId);
bool GroupNameExists(const QString& Annee, const QString& Name, int ExceptId);

bool ContactIsMember(const QString& Annee, int IdContact);
bool ContactHasSms(const QString& Annee, int IdContact);
bool GroupHasMembers(const QString& Annee, int IdGroupe);

// Contact changes write their journal row ("Gestion des elements de base") in the same
// transaction; group changes write none. All raise on error after rolling back.
int InsertContact(const QString& Annee, const QString& Login, const TCContact& Contact);
void UpdateContact(const QString& Annee, const QString& Login, const TCContact& Contact);
void DeleteContact(const QString& Annee, const QString& Login, int IdContact, const QString& Name);
int InsertGroup(const QString& Annee, const QString& Name, const QString& Description);
void UpdateGroup(const QString& Annee, int IdGroupe, const QString& Name, const QString& Description);
void DeleteGroup(const QString& Annee, int IdGroupe);

// Members: (contact id, contact name) pairs; one statement and the journal row.
using TContactRefs = QList<std::pair<int, QString>>;
void AddMembers(const QString& Annee, const QString& Login, int IdGroupe, const QString& GroupName,
                const TContactRefs& Contacts);
void RemoveMembers(const QString& Annee, const QString& Login, int IdGroupe, const QString& GroupName,
                   const TContactRefs& Contacts);

// "bd_" + (Y - 1) + "_" + Y, Y being the first four digits in a row of the year code
// ("2024/2025" gives bd_2023_2024); raises when the code holds no such year.
QString PreviousYearDatabaseName(const QString& Annee);
// Copies the previous year's contacts (phone numbers not used yet), groups (names not used
// yet, whatever their case) and memberships (attached by phone number and group name,
// unless present) in one transaction. Raises when the previous database does not exist.
// Returns how many rows of each kind were added.
struct TImportContacts {
    int Contacts = 0;
    int Groupes = 0;
    int Membres = 0;
};
TImportContacts ImportPreviousYearContacts(const QString& Annee, const TaskProgress& Progress = {});

} // namespace parlo
