/*
 * Builds the list queries for contacts and contact groups, checks names and usage, and writes
 * contacts, groups and memberships to the school year's tables. The query builders only return SQL
 * text with its bindings, which the caller runs. The writing functions check the year first, then
 * open a transaction on the shared year connection and commit as their last database step. Contact
 * and membership changes also write a journal entry before that commit, while group changes do
 * not. The import copies the previous year's contacts, then groups, then memberships, in one
 * transaction.
 */
#include "sms/ContactAdmin.h"

#include "data/JournalU.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/BatchInsert.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/SmsCommon.h"

#include <QRegularExpression>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives Tr::tr the translation context "ContactAdmin", so the free functions below can
    // translate without being QObject members. Renaming the context would detach the texts from
    // translations stored under it.
    Q_DECLARE_TR_FUNCTIONS(ContactAdmin)
};
} // namespace

namespace {

const QString kDomaine = QStringLiteral("Gestion des elements de base");

QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

// Builds the table name for the given year. The result is pasted into the SQL text because a table
// name cannot be a bound value.
QString table(const QString& annee, const char* name) { return sms::Table(annee, QLatin1String(name)); }

// Reads every name of the table and compares them here, because LooseTitleKey is program code that
// the server cannot apply. The row exceptId is skipped, so a record being edited does not collide
// with its own name; for a new record, pass an id that no row has. The writes still go through
// RefuseDuplicateName, since another workstation may store the name after this check.
bool nameExists(const QString& annee, const char* tableName, const QString& name, int exceptId)
{
    sms::CheckAnneePassee(annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT id, name FROM ") + table(annee, tableName));
    q.exec();
    const QString key = LooseTitleKey(name);
    while (q.next()) {
        if (q.value(0).toInt() != exceptId && LooseTitleKey(q.value(1).toString()) == key)
            return true;
    }
    return false;
}

// Tells whether the query returns at least one row. The SQL must contain the placeholder :id, the
// only value bound here.
bool exists(const QString& sql, int id)
{
    SqlQuery q(yearDb(), sql);
    q.bind(QStringLiteral(":id"), id).exec();
    return q.next();
}

// Joins the second element of each pair, the name, for the journal text; the first element is the
// id used in the SQL.
QString names(const TContactRefs& contacts)
{
    QStringList list;
    for (const auto& c : contacts)
        list.append(c.second);
    return list.join(QStringLiteral(", "));
}

// "Nom/Téléphone" search: upper-cased name or phone number containing the text.
void addNameOrPhone(TSmsListQuery& q, const QString& recherche)
{
    // The text starts with a space and has no AND of its own, so the SQL built so far must end in
    // WHERE or AND. The parentheses keep the OR together when a caller adds further AND
    // conditions.
    q.Sql += QStringLiteral(" (UPPER(C.name) LIKE :recherche OR C.phone_number LIKE :recherche2)");
    const QString pattern = LikeContainsPattern(recherche.trimmed());
    q.Binds.append({QStringLiteral(":recherche"), pattern});
    q.Binds.append({QStringLiteral(":recherche2"), pattern});
}

} // namespace

// The search on name or phone is part of the query in all cases, while the group condition is
// added only for a non-blank Groupe. The subquery nb_groupes counts the contact's distinct groups
// and gives 0 for a contact in none.
TSmsListQuery BuildContactQuery(const QString& Annee, const QString& Recherche, const QString& Groupe)
{
    sms::CheckAnneePassee(Annee);
    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT DISTINCT C.id, C.name, C.phone_number, C.whatsapp_number, C.email_address, C.address, "
                           "(SELECT count(DISTINCT group_id) FROM ")
        + table(Annee, "contactgroup") + QStringLiteral(" WHERE contact_id=C.id) as nb_groupes FROM ")
        + table(Annee, "contact") + QStringLiteral(" C WHERE");
    addNameOrPhone(q, Recherche);
    // The group name is tested through IN rather than a join on the outer query, so a contact in
    // two matching groups, say "Parents A" and "Parents B" for the text "parents", does not
    // multiply rows. nb_groupes still counts all of the contact's groups, not just the matching
    // ones.
    const QString groupe = Groupe.trimmed();
    if (!groupe.isEmpty()) {
        q.Sql += QStringLiteral(" AND C.id IN (SELECT CG.contact_id FROM ") + table(Annee, "contactgroup")
            + QStringLiteral(" CG INNER JOIN ") + table(Annee, "cgroup")
            + QStringLiteral(" G ON G.id = CG.group_id WHERE UPPER(G.name) LIKE :groupe)");
        q.Binds.append({QStringLiteral(":groupe"), LikeContainsPattern(groupe)});
    }
    q.Sql += QStringLiteral(" ORDER BY C.name ASC");
    return q;
}

// Here the WHERE keyword itself belongs to the optional part, so a blank search lists all the
// groups. nb_contacts is 0 for a group without members, which a plain inner join would have
// dropped.
TSmsListQuery BuildContactGroupQuery(const QString& Annee, const QString& Recherche)
{
    sms::CheckAnneePassee(Annee);
    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT id, name, description, (SELECT count(contact_id) FROM ") + table(Annee, "contactgroup")
        + QStringLiteral(" WHERE group_id = G.id) as nb_contacts FROM ") + table(Annee, "cgroup") + QStringLiteral(" G");
    const QString text = Recherche.trimmed();
    if (!text.isEmpty()) {
        q.Sql += QStringLiteral(" WHERE UPPER(name) LIKE :recherche");
        q.Binds.append({QStringLiteral(":recherche"), LikeContainsPattern(text)});
    }
    // The id settles the order of groups with equal names, so the list keeps the same order from
    // one run to the next.
    q.Sql += QStringLiteral(" ORDER BY name ASC, id ASC");
    return q;
}

// Serves both sides of the membership screen: with Ajout true it lists the contacts not yet in the
// group, otherwise those already in it. The SQL ends in AND before addNameOrPhone because that
// helper supplies only the bare condition.
TSmsListQuery BuildMembershipQuery(const QString& Annee, int IdGroupe, bool Ajout, const QString& Recherche)
{
    sms::CheckAnneePassee(Annee);
    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT C.id, C.name FROM ") + table(Annee, "contact") + QStringLiteral(" C WHERE C.id ")
        + (Ajout ? QStringLiteral("NOT IN") : QStringLiteral("IN")) + QStringLiteral(" (SELECT CG.contact_id FROM ")
        + table(Annee, "contactgroup") + QStringLiteral(" CG WHERE CG.group_id = :groupe) AND");
    q.Binds.append({QStringLiteral(":groupe"), IdGroupe});
    addNameOrPhone(q, Recherche);
    q.Sql += QStringLiteral(" ORDER BY name DESC");
    return q;
}

bool ContactNameExists(const QString& Annee, const QString& Name, int ExceptId)
{
    return nameExists(Annee, "contact", Name, ExceptId);
}

bool GroupNameExists(const QString& Annee, const QString& Name, int ExceptId)
{
    return nameExists(Annee, "cgroup", Name, ExceptId);
}

// True when the contact belongs to at least one group. LIMIT 1 is enough because only the presence
// of a row matters.
bool ContactIsMember(const QString& Annee, int IdContact)
{
    sms::CheckAnneePassee(Annee);
    return exists(QStringLiteral("SELECT id FROM ") + table(Annee, "contactgroup") + QStringLiteral(" WHERE contact_id = :id LIMIT 1"),
                  IdContact);
}

// True when at least one stored message refers to the contact.
bool ContactHasSms(const QString& Annee, int IdContact)
{
    sms::CheckAnneePassee(Annee);
    return exists(QStringLiteral("SELECT id FROM ") + table(Annee, "sms") + QStringLiteral(" WHERE contact_id = :id LIMIT 1"),
                  IdContact);
}

bool GroupHasMembers(const QString& Annee, int IdGroupe)
{
    sms::CheckAnneePassee(Annee);
    return exists(QStringLiteral("SELECT CG.id FROM ") + table(Annee, "contactgroup")
                      + QStringLiteral(" CG WHERE CG.group_id = :id LIMIT 1"),
                  IdGroupe);
}

// Stores the contact and returns the id the server gave it; the id held by Contact is ignored. An
// exception from the insert or the journal leaves the function before the commit.
int InsertContact(const QString& Annee, const QString& Login, const TCContact& Contact)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    SqlQuery q(dm.YearSQLConnection(),
               QStringLiteral("INSERT INTO ") + table(Annee, "contact")
                   + QStringLiteral(" (name, phone_number, email_address, whatsapp_number, address) "
                                    "VALUES (:name, :phone_number, :email_address, :whatsapp_number, :address)"));
    q.bind(QStringLiteral(":name"), Contact.GetName())
        .bind(QStringLiteral(":phone_number"), Contact.GetPhone())
        .bind(QStringLiteral(":email_address"), Contact.GetEmail())
        .bind(QStringLiteral(":whatsapp_number"), Contact.GetWhatsApp())
        .bind(QStringLiteral(":address"), Contact.GetAddress());
    // Only the execution is wrapped, so that a name clash on the unique key is reported with this
    // text. The id is read right after the insert, before the journal runs statements of its own.
    RefuseDuplicateName(Tr::tr("Il existe un contact portant ce Nom."), [&] { q.exec(); });
    const int id = q.lastInsertId().toInt();
    TJournal::UpdateJournal(Login, QStringLiteral("Ajout du contact: ") + Contact.GetName() + QStringLiteral("--") + Contact.GetPhone(),
                            QStringLiteral("Ajout"), kDomaine);
    transaction.commit();
    return id;
}

void UpdateContact(const QString& Annee, const QString& Login, const TCContact& Contact)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    // A contact kept as a legacy copy of a name joins the key again when its name changes.
    RefuseDuplicateName(Tr::tr("Il existe un contact portant ce nom."), [&] {
        // MySQL evaluates the assignments of a single-table UPDATE from left to right, so doublon
        // must be set before name; the other way round, the IF would compare the new name with
        // itself and never reset the flag. The binary collation makes a change of case count:
        // "Dupont" to "DUPONT" sets doublon to 0, while saving an identical name keeps it. The <=>
        // operator also gives a definite answer when a name is NULL.
        ExecSql(dm.YearSQLConnection(),
                QStringLiteral("UPDATE ") + table(Annee, "contact")
                    + QStringLiteral(" SET doublon = IF(name <=> :same COLLATE utf8mb4_bin, doublon, 0), name = :name, "
                                     "phone_number = :phone_number, email_address = :email_address, "
                                     "whatsapp_number = :whatsapp_number, address = :address WHERE id = :id"),
                {{QStringLiteral(":same"), Contact.GetName()},
                 {QStringLiteral(":name"), Contact.GetName()},
                 {QStringLiteral(":phone_number"), Contact.GetPhone()},
                 {QStringLiteral(":email_address"), Contact.GetEmail()},
                 {QStringLiteral(":whatsapp_number"), Contact.GetWhatsApp()},
                 {QStringLiteral(":address"), Contact.GetAddress()},
                 {QStringLiteral(":id"), Contact.GetID()}});
    });
    TJournal::UpdateJournal(Login, QStringLiteral("Modification du contact d'étude: ") + Contact.GetName(),
                            QStringLiteral("Modification"), kDomaine);
    transaction.commit();
}

// Deletes by id; Name serves only for the journal text. The function does not call ContactIsMember
// or ContactHasSms, so a caller that wants to refuse the deletion of a contact in use has to ask
// them first.
void DeleteContact(const QString& Annee, const QString& Login, int IdContact, const QString& Name)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM ") + table(Annee, "contact") + QStringLiteral(" WHERE id = :id"),
            {{QStringLiteral(":id"), IdContact}});
    TJournal::UpdateJournal(Login, QStringLiteral("Suppression du contact: ") + Name, QStringLiteral("Suppression"), kDomaine);
    transaction.commit();
}

// Returns the id of the new group. A name already held by the unique key is refused through
// RefuseDuplicateName, as for contacts.
int InsertGroup(const QString& Annee, const QString& Name, const QString& Description)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    SqlQuery q(dm.YearSQLConnection(), QStringLiteral("INSERT INTO ") + table(Annee, "cgroup")
                                           + QStringLiteral(" (name, description) VALUES(:name, :description)"));
    q.bind(QStringLiteral(":name"), Name).bind(QStringLiteral(":description"), Description);
    RefuseDuplicateName(Tr::tr("Il existe un groupe portant ce nom."), [&] { q.exec(); });
    const int id = q.lastInsertId().toInt();
    transaction.commit();
    return id;
}

// Follows UpdateContact: doublon is assigned before name, so that the comparison still sees the
// stored name.
void UpdateGroup(const QString& Annee, int IdGroupe, const QString& Name, const QString& Description)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    RefuseDuplicateName(Tr::tr("Il existe un groupe portant ce nom."), [&] {
        ExecSql(dm.YearSQLConnection(),
                QStringLiteral("UPDATE ") + table(Annee, "cgroup")
                    + QStringLiteral(" SET doublon = IF(name <=> :same COLLATE utf8mb4_bin, doublon, 0), name = :name, "
                                     "description = :description WHERE id = :id"),
                {{QStringLiteral(":same"), Name},
                 {QStringLiteral(":name"), Name},
                 {QStringLiteral(":description"), Description},
                 {QStringLiteral(":id"), IdGroupe}});
    });
    transaction.commit();
}

// Deletes the group row by id without calling GroupHasMembers, which remains a separate question
// for the caller.
void DeleteGroup(const QString& Annee, int IdGroupe)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    ExecSql(dm.YearSQLConnection(), QStringLiteral("DELETE FROM ") + table(Annee, "cgroup") + QStringLiteral(" WHERE id = :id"),
            {{QStringLiteral(":id"), IdGroupe}});
    transaction.commit();
}

// Adds all the contacts with one INSERT. An empty list returns before the transaction, since
// VALUES without any row is not valid SQL, and nothing is journaled.
void AddMembers(const QString& Annee, const QString& Login, int IdGroupe, const QString& GroupName,
                const TContactRefs& Contacts)
{
    sms::CheckAnneePassee(Annee);
    if (Contacts.isEmpty())
        return;
    // One pair per contact: contacts 12 and 15 for group 3 give "(12, 3), (15, 3)". Both values
    // are integers, so they can be written into the text without quoting.
    QStringList pairs;
    for (const auto& c : Contacts)
        pairs.append(QStringLiteral("(%1, %2)").arg(c.first).arg(IdGroupe));
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    // A membership another workstation added meanwhile is left as it is (the unique key
    // of contactgroup keeps one row per contact and group).
    ExecSql(dm.YearSQLConnection(), QStringLiteral("INSERT INTO ") + table(Annee, "contactgroup")
                                        + QStringLiteral(" (contact_id, group_id) VALUES ") + pairs.join(QStringLiteral(", "))
                                        + QStringLiteral(" ON DUPLICATE KEY UPDATE id = id"));
    TJournal::UpdateJournal(Login, QStringLiteral("Ajout des contacts ") + names(Contacts) + QStringLiteral(" dans le groupe ") + GroupName,
                            QStringLiteral("Ajout"), kDomaine);
    transaction.commit();
}

// Removes the memberships only; the contacts and the group stay. An empty list returns early
// because "IN ()" is a syntax error in MySQL.
void RemoveMembers(const QString& Annee, const QString& Login, int IdGroupe, const QString& GroupName,
                   const TContactRefs& Contacts)
{
    sms::CheckAnneePassee(Annee);
    if (Contacts.isEmpty())
        return;
    // The ids are integers joined into the IN list, for example "12,15", and only the group id is
    // bound.
    QStringList ids;
    for (const auto& c : Contacts)
        ids.append(QString::number(c.first));
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    ExecSql(dm.YearSQLConnection(),
            QStringLiteral("DELETE FROM ") + table(Annee, "contactgroup") + QStringLiteral(" WHERE contact_id IN (")
                + ids.join(QLatin1Char(',')) + QStringLiteral(") AND group_id = :groupe"),
            {{QStringLiteral(":groupe"), IdGroupe}});
    TJournal::UpdateJournal(Login, QStringLiteral("Retrait des contacts ") + names(Contacts) + QStringLiteral(" du groupe ") + GroupName,
                            QStringLiteral("Ajout"), kDomaine);
    transaction.commit();
}

// Takes the first four consecutive digits found anywhere in the code as the starting year. For
// "2023-2024" that is 2023, which gives "bd_2022_2023". A code without four digits in a row throws
// instead of yielding a wrong database name.
QString PreviousYearDatabaseName(const QString& Annee)
{
    static const QRegularExpression year(QStringLiteral("[0-9]{4}"));
    const QRegularExpressionMatch m = year.match(Annee);
    if (!m.hasMatch())
        throw ParloError(Tr::tr("Le code de l'année scolaire \"") + Annee
                         + Tr::tr("\" ne commence par aucune année : impossible de trouver l'année précédente."));
    const int y = m.captured(0).toInt();
    return QStringLiteral("bd_%1_%2").arg(y - 1).arg(y);
}

// Copies what this year lacks and returns the number of rows added at each step. The checks on the
// previous database come before the transaction, so a missing one stops the import with a clear
// message and nothing written.
TImportContacts ImportPreviousYearContacts(const QString& Annee, const TaskProgress& Progress)
{
    sms::CheckAnneePassee(Annee);
    const QString previous = PreviousYearDatabaseName(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();
    {
        // The schema name is an ordinary value in this query and can be bound. Further down it is
        // part of the table names, where it has to be quoted as an identifier.
        SqlQuery q(db, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :name"));
        q.bind(QStringLiteral(":name"), previous).exec();
        if (!q.next())
            throw ParloError(Tr::tr("La base de données de l'année précédente (") + previous
                             + Tr::tr(") n'existe pas : aucun contact à importer."));
    }
    const QString old = QuoteIdentifier(previous) + QLatin1Char('.');
    const QString contact = table(Annee, "contact");
    const QString cgroup = table(Annee, "cgroup");
    const QString contactgroup = table(Annee, "contactgroup");

    // The two year databases may use different utf8mb4 collations: the old year's texts are
    // compared in the collation of this year's columns.
    const QString current = YearDatabaseName(Annee.trimmed());
    // Returns the COLLATE clause to put on the old year's column, or nothing when both columns
    // already share a collation. Without the clause, MySQL refuses to compare two columns of
    // different collations ("Illegal mix of collations").
    auto collate = [&](const char* tableName, const char* column) {
        const QString wanted = sms::CollateAs(db, current, QLatin1String(tableName), QLatin1String(column));
        return wanted == sms::CollateAs(db, previous, QLatin1String(tableName), QLatin1String(column)) ? QString() : wanted;
    };
    const QString phoneAs = collate("contact", "phone_number");
    const QString nameAs = collate("cgroup", "name");

    // One transaction covers the three steps, so an exception in a later one leaves before the
    // commit of the contacts and groups inserted earlier.
    TransactionGuard transaction(dm);
    TImportContacts added;
    // Null-safe comparisons: a contact without number, or a group without name, is copied
    // once and not again on the next import. A contact or group whose name is already used
    // here (as the screens compare names) is not copied: the unique key leaves the row
    // already stored as it is.
    ReportStep(Progress, {Tr::tr("Import des contacts (étape 1 / 3)..."), 0, 3});
    // Contacts are recognised by phone number, and the unique key on the name then decides among
    // the rest. ORDER BY P.id offers the oldest ids first, so when two old contacts carry the same
    // name the one with the lower id is stored. The id in the ON DUPLICATE clause is qualified
    // with the table because the SELECT's source has an id column too.
    added.Contacts = ExecSql(db, QStringLiteral("INSERT INTO ") + contact
                    + QStringLiteral(" (name, phone_number, email_address, whatsapp_number, address) "
                                     "SELECT P.name, P.phone_number, P.email_address, P.whatsapp_number, P.address FROM ")
                    + old + QStringLiteral("contact P WHERE NOT EXISTS (SELECT 1 FROM ") + contact
                    + QStringLiteral(" C WHERE C.phone_number <=> P.phone_number") + phoneAs
                    + QStringLiteral(") ORDER BY P.id ON DUPLICATE KEY UPDATE ") + contact + QStringLiteral(".id = ") + contact
                    + QStringLiteral(".id"));
    // The second value counts the steps already finished: 0, then 1, then 2 out of 3.
    ReportStep(Progress, {Tr::tr("Import des groupes (étape 2 / 3)..."), 1, 3});
    // Groups are recognised by name regardless of case: an old "Parents" is not copied when
    // "PARENTS" exists here.
    added.Groupes = ExecSql(db, QStringLiteral("INSERT INTO ") + cgroup + QStringLiteral(" (name, description) SELECT P.name, P.description FROM ")
                    + old + QStringLiteral("cgroup P WHERE NOT EXISTS (SELECT 1 FROM ") + cgroup
                    + QStringLiteral(" G WHERE LOWER(G.name) <=> LOWER(P.name") + nameAs
                    + QStringLiteral(")) ORDER BY P.id ON DUPLICATE KEY UPDATE ") + cgroup + QStringLiteral(".id = ") + cgroup
                    + QStringLiteral(".id"));
    ReportStep(Progress, {Tr::tr("Import des membres des groupes (étape 3 / 3)..."), 2, 3});
    // Ids differ between the two databases, so a membership is carried over by phone number and
    // group name, then translated into this year's ids. It must run last, since the joins look up
    // the contacts and groups the first two steps inserted. The joins use = and not <=>, so a
    // contact without a number or a group without a name brings no membership. DISTINCT and NOT
    // EXISTS leave one row per new pair; if old contact 7 is contact 40 here and its group is now
    // 5, the row is (40, 5).
    added.Membres = ExecSql(db, QStringLiteral("INSERT INTO ") + contactgroup + QStringLiteral(" (contact_id, group_id) SELECT DISTINCT C.id, G.id FROM ")
                    + QStringLiteral("(SELECT DISTINCT PC.phone_number, PG.name FROM ") + old + QStringLiteral("contactgroup PCG INNER JOIN ")
                    + old + QStringLiteral("contact PC ON PC.id = PCG.contact_id INNER JOIN ") + old
                    + QStringLiteral("cgroup PG ON PG.id = PCG.group_id) X INNER JOIN ") + contact
                    + QStringLiteral(" C ON C.phone_number = X.phone_number") + phoneAs + QStringLiteral(" INNER JOIN ") + cgroup
                    + QStringLiteral(" G ON LOWER(G.name) = LOWER(X.name") + nameAs
                    + QStringLiteral(") WHERE NOT EXISTS (SELECT 1 FROM ") + contactgroup
                    + QStringLiteral(" CG WHERE CG.contact_id = C.id AND CG.group_id = G.id) ON DUPLICATE KEY UPDATE ")
                    + contactgroup + QStringLiteral(".id = ") + contactgroup + QStringLiteral(".id"));
    // The end is reported only after the commit, once the copied rows are really stored.
    transaction.commit();
    ReportFinished(Progress);
    return added;
}

} // namespace parlo
