/*
 * Loads school classes from the year database, as combo box items, single objects, codes or head
 * counts. Each combo loader checks the year, fills a ClassLoad with conditions and bound values,
 * and hands it to runLoad, which builds the SQL through selectClasse and turns rows into objects
 * through readClasse. The loaders qualify their tables with the year they are given, whereas the
 * lookups by code, the count and the code lists use bare table names and so read whatever year the
 * connection is on. Values coming from callers are bound, not pasted into the SQL.
 */
#include "school/UniteCClasse.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Supplies tr() with the context "parlo::school". The catalogues find a text by its context,
    // so changing this name would lose the translations.
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

// The constructors differ in how much of the class is known. A field missing from an initialiser
// list keeps the default of its declaration, and each unique_ptr argument is taken over by the new
// object.
TCClasse::TCClasse(const QString& Code, const QString& Libelle)
    : m_code(Code), m_libelle(Libelle)
{
}

TCClasse::TCClasse(std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle)
    : m_cNiveau(std::move(CNiveau)), m_code(Code), m_libelle(Libelle)
{
}

TCClasse::TCClasse(std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
                   double MinCoefficient)
    : m_cNiveau(std::move(CNiveau)), m_code(Code), m_libelle(Libelle), m_minCoefficient(MinCoefficient)
{
}

// Leaves the level unset although the id is known, unlike the next overload.
TCClasse::TCClasse(int Id, const QString& Code, const QString& Libelle, double MinCoefficient)
    : m_id(Id), m_code(Code), m_libelle(Libelle), m_minCoefficient(MinCoefficient)
{
}

TCClasse::TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
                   double MinCoefficient)
    : m_id(Id), m_cNiveau(std::move(CNiveau)), m_code(Code), m_libelle(Libelle), m_minCoefficient(MinCoefficient)
{
}

TCClasse::TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
                   double MinCoefficient, std::unique_ptr<TCEnseignant> Titulaire, std::unique_ptr<TCSerie> Serie,
                   int Effectif, std::unique_ptr<TCLangue> Langue)
    : m_id(Id), m_cNiveau(std::move(CNiveau)), m_code(Code), m_libelle(Libelle), m_minCoefficient(MinCoefficient),
      m_titulaire(std::move(Titulaire)), m_serie(std::move(Serie)), m_effectif(Effectif), m_langue(std::move(Langue))
{
}

TCClasse::TCClasse(int Id, std::unique_ptr<TCNiveau> CNiveau, const QString& Code, const QString& Libelle,
                   double MinCoefficient, std::unique_ptr<TCEnseignant> Titulaire, std::unique_ptr<TCSerie> Serie,
                   int Effectif, std::unique_ptr<TCLangue> Langue, std::unique_ptr<TCSalle> Salle)
    : TCClasse(Id, std::move(CNiveau), Code, Libelle, MinCoefficient, std::move(Titulaire), std::move(Serie), Effectif,
               std::move(Langue))
{
    // A delegating constructor cannot initialise members in its own list, so the room is moved in
    // once the other constructor has finished.
    m_salle = std::move(Salle);
}

namespace {

// Table names, qualified by the year database (when a year is given) or as the year
// connection sees them.
struct Tables {
    QString annee;
    // An empty year gives the bare table name, for example "classe", which the connection resolves
    // by itself.
    QString name(const QString& table) const { return annee.isEmpty() ? table : YearTable(annee, table); }
};

// A class with its level and language (inner joins), and its room and series (outer
// joins); withSection adds the section of the level.
QString selectClasse(const Tables& t, bool withSection)
{
    // Several tables have columns named code or nom, so each column gets an alias prefixed by its
    // table. readClasse reads by these aliases: rename one here and it must be renamed there. The
    // text stops before WHERE, so that callers can add conditions and order.
    QString sql = QStringLiteral(
                      "SELECT c.code AS c_code, c.lib AS c_lib, c.min_coefficient AS c_min_coefficient,"
                      " c.effectif AS c_effectif, c.id_salle AS c_id_salle, c.serie AS c_serie,"
                      " n.code AS n_code, n.ordre AS n_ordre, n.nom AS n_nom,"
                      " l.id AS l_id, l.code AS l_code, l.libelle AS l_libelle,"
                      " sa.nom AS sa_nom, sa.description AS sa_description, sa.capacite AS sa_capacite,"
                      " se.nom AS se_nom FROM ")
        + t.name(QStringLiteral("classe")) + QStringLiteral(" c INNER JOIN ") + t.name(QStringLiteral("niveau"))
        + QStringLiteral(" n ON n.code = c.niv INNER JOIN ") + t.name(QStringLiteral("langue"))
        + QStringLiteral(" l ON l.id = c.id_langue");
    // Being an inner join, this drops classes whose level has no matching section.
    if (withSection)
        sql += QStringLiteral(" INNER JOIN ") + t.name(QStringLiteral("section")) + QStringLiteral(" s ON s.id = n.id_section");
    // A class without a room or series still comes back, with nulls in the sa_ and se_ columns.
    sql += QStringLiteral(" LEFT OUTER JOIN ") + t.name(QStringLiteral("salle"))
        + QStringLiteral(" sa ON sa.id = c.id_salle LEFT OUTER JOIN ") + t.name(QStringLiteral("series"))
        + QStringLiteral(" se ON se.num = c.serie");
    return sql;
}

// Builds a class from the row the query stands on, so next() must have succeeded first. It does
// not move the query.
std::unique_ptr<TCClasse> readClasse(SqlQuery& q)
{
    std::unique_ptr<TCSalle> salle;
    // Tests the class's own column, not the joined room: a class without a room gets a null
    // pointer instead of an empty room.
    if (!q.value(QStringLiteral("c_id_salle")).isNull())
        salle = std::make_unique<TCSalle>(q.value(QStringLiteral("c_id_salle")).toInt(), q.text(QStringLiteral("sa_nom")),
                                          q.text(QStringLiteral("sa_description")),
                                          q.value(QStringLiteral("sa_capacite")).toInt());
    std::unique_ptr<TCSerie> serie;
    if (!q.value(QStringLiteral("c_serie")).isNull())
        serie = std::make_unique<TCSerie>(q.value(QStringLiteral("c_serie")).toInt(), q.text(QStringLiteral("se_nom")));
    // The id is 0 and the class teacher null because the query selects neither; the class is
    // identified by its code.
    return std::make_unique<TCClasse>(
        0,
        std::make_unique<TCNiveau>(q.text(QStringLiteral("n_code")), q.text(QStringLiteral("n_nom")),
                                   q.value(QStringLiteral("n_ordre")).toInt()),
        q.text(QStringLiteral("c_code")), q.text(QStringLiteral("c_lib")),
        q.value(QStringLiteral("c_min_coefficient")).toDouble(), nullptr, std::move(serie),
        q.value(QStringLiteral("c_effectif")).toInt(),
        std::make_unique<TCLangue>(q.value(QStringLiteral("l_id")).toInt(), q.text(QStringLiteral("l_code")),
                                   q.text(QStringLiteral("l_libelle"))),
        std::move(salle));
}

// One loader's query: its conditions (joined by AND after WHERE), its bound values, its
// order and how an item shows its class.
struct ClassLoad {
    bool withSection = false;
    // Fragments may use the aliases of selectClasse: c, n, l, sa and se, and s only when
    // withSection is set.
    QStringList conditions;
    // Pairs of placeholder and value. Each placeholder must appear in one of the conditions.
    QList<std::pair<QString, QVariant>> binds;
    // Level orders for an IN list, kept apart from binds because their number varies and their
    // placeholders are generated.
    QList<int> ordres;
    QString orderBy = QStringLiteral(" ORDER BY n.ordre ASC, c.code ASC");
    // When set, an item reads "[code] - label" instead of the label alone.
    bool codeInText = false;
};

// A blank code means every level, so neither a condition nor a value is added.
void addLevelCondition(ClassLoad& load, const QString& codeNiveau)
{
    if (!IsBlank(codeNiveau)) {
        load.conditions.append(QStringLiteral("n.code = :code_niveau"));
        load.binds.append({QStringLiteral(":code_niveau"), codeNiveau});
    }
}

// -1 means every section, but the join is requested all the same: a class whose level has no
// section stays out even then.
void addSectionCondition(ClassLoad& load, int idSection)
{
    load.withSection = true;
    if (idSection != -1) {
        load.conditions.append(QStringLiteral("s.id = :id_section"));
        load.binds.append({QStringLiteral(":id_section"), idSection});
    }
}

// Runs the query described by load. A level code and a section id together give "WHERE n.code =
// :code_niveau AND s.id = :id_section", followed by the order. Conditions are joined only by AND,
// so one that contains OR needs its own parentheses.
ComboItems<TCClasse> runLoad(const QString& annee, const ClassLoad& load, bool withAllOption)
{
    QString sql = selectClasse(Tables{annee}, load.withSection);
    if (!load.conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + load.conditions.join(QStringLiteral(" AND "));
    sql += load.orderBy;
    SchoolQuery q(YearDb(), sql);
    for (const auto& [name, value] : load.binds)
        q.bind(name, value);
    // The name "ordre" must match the one given to Placeholders where the condition is written, or
    // the values would not meet their placeholders.
    BindAll(q, QStringLiteral("ordre"), load.ordres);
    q.exec();

    ComboItems<TCClasse> items;
    if (withAllOption) {
        // The entry for all classes comes first, and is there even when no row matches. Its code
        // and label are both the translated text, its level, language and other objects are null,
        // and its coefficient and head count are -1. Callers must recognise it before using its
        // code in a query or following its pointers.
        const QString all = Tr::tr("Toute les classes");
        items.push_back({all, std::make_shared<TCClasse>(0, nullptr, all, all, -1, nullptr, nullptr, -1, nullptr, nullptr)});
    }
    while (q.next()) {
        // The unique_ptr becomes a shared_ptr, as the items hold their class by shared ownership.
        std::shared_ptr<TCClasse> classe = readClasse(q);
        // Code "6A" with label "Sixième A" shows as "[6A] - Sixième A" when codeInText is set.
        const QString text = load.codeInText
            ? QStringLiteral("[") + classe->GetCode() + QStringLiteral("] - ") + classe->GetLibelle()
            : classe->GetLibelle();
        items.push_back({text, classe});
    }
    return items;
}

// Reads the column named code, so a query passed here must select or alias it so. The codes are
// joined by commas without spaces, ready for an IN list. No row gives an empty string, and since
// "IN ()" is not valid SQL in MariaDB, a caller should test for that.
QString joinQuotedCodes(SqlQuery& q)
{
    QStringList codes;
    while (q.next())
        codes.append(QuotedLiteral(q.text(QStringLiteral("code"))));
    return codes.join(u',');
}

} // namespace

ComboItems<TCClasse> TCClasse::LoadComboboxClasseItems(const QString& Annee, const QString& CodeNiveau,
                                                       bool WithAllOption)
{
    // The year is checked before the query is built, because an empty one would make Tables fall
    // back to bare names and read the connection's year instead.
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    addLevelCondition(load, CodeNiveau);
    return runLoad(Annee, load, WithAllOption);
}

ComboItems<TCClasse> TCClasse::LoadComboboxClasseItems(const QString& Annee, const QString& CodeNiveau,
                                                       int IDSection, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    addLevelCondition(load, CodeNiveau);
    // Besides the filter, this adds the join with section, which the overload without a section id
    // does not have.
    addSectionCondition(load, IDSection);
    return runLoad(Annee, load, WithAllOption);
}

ComboItems<TCClasse> TCClasse::LoadComboboxClasseByEnseignantItems(const QString& Annee, const QString& CodeNiveau,
                                                                   const QString& MatEnseignant, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    addLevelCondition(load, CodeNiveau);
    // A subquery instead of a join: a teacher with three subjects in one class has three rows in
    // classe_matiere, yet the class must be listed once. The subquery is written outside
    // selectClasse, so it has to qualify its table with the year itself.
    load.conditions.append(QStringLiteral("c.code IN (SELECT cm.classe FROM ") + YearTable(Annee, QStringLiteral("classe_matiere"))
                           + QStringLiteral(" cm WHERE cm.enseignant = :enseignant)"));
    load.binds.append({QStringLiteral(":enseignant"), MatEnseignant});
    return runLoad(Annee, load, WithAllOption);
}

ComboItems<TCClasse> TCClasse::LoadComboboxClasseByProfTitutalireItems(const QString& Annee, const QString& CodeNiveau,
                                                                       const QString& MatProfTitulaire,
                                                                       bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    addLevelCondition(load, CodeNiveau);
    // The class teacher is a column of classe itself, so no subquery is needed. This is a
    // different question from the loader above, which looks at the subjects taught.
    load.conditions.append(QStringLiteral("c.prof_titulaire = :prof_titulaire"));
    load.binds.append({QStringLiteral(":prof_titulaire"), MatProfTitulaire});
    return runLoad(Annee, load, WithAllOption);
}

ComboItems<TCClasse> TCClasse::LoadComboboxClasseByIdSalleItems(const QString& Annee, const QString& CodeNiveau,
                                                                int IdSalle, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    addLevelCondition(load, CodeNiveau);
    // Looks for lessons held in the room, through classe_lecon. It does not look at c.id_salle,
    // the room recorded on the class, so a class can appear here with another room of its own.
    load.conditions.append(QStringLiteral("c.code IN (SELECT DISTINCT cl.code_classe FROM ")
                           + YearTable(Annee, QStringLiteral("classe_lecon")) + QStringLiteral(" cl WHERE cl.id_salle = :id_salle)"));
    load.binds.append({QStringLiteral(":id_salle"), IdSalle});
    load.orderBy = QStringLiteral(" ORDER BY n.ordre ASC, c.code ASC");
    return runLoad(Annee, load, WithAllOption);
}

ComboItems<TCClasse> TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(const QString& Annee,
                                                                                  const QString& OrdreDesNiveau,
                                                                                  int IDSection, bool WithAllOption)
{
    RequireText(Annee, msg::AnneePasser);
    ClassLoad load;
    load.codeInText = true;
    // Blank text sets no condition and lists every level. Text that is not blank but yields no
    // number matches no class, so only the entry for all classes can remain.
    if (!IsBlank(OrdreDesNiveau)) {
        load.ordres = ParseIntegerList(OrdreDesNiveau);
        // "()" lists no level: nothing can match.
        load.conditions.append(load.ordres.isEmpty()
                                   ? QStringLiteral("1 = 0")
                                   : QStringLiteral("n.ordre IN (") + Placeholders(QStringLiteral("ordre"), load.ordres.size())
                                       + u')');
    }
    addSectionCondition(load, IDSection);
    return runLoad(Annee, load, WithAllOption);
}

std::unique_ptr<TCClasse> TCClasse::FindByCode(const QString& Code)
{
    // Bare table names and no section join: the class is looked up in the year the connection is
    // on.
    SchoolQuery q(YearDb(), selectClasse(Tables{}, false) + QStringLiteral(" WHERE c.code = :code"));
    q.bind(QStringLiteral(":code"), Code).exec();
    return ReadOne<TCClasse>(q, RowRule::LastRow, readClasse);
}

QString TCClasse::FindCodeNiveau(const QString& Code)
{
    SchoolQuery q(YearDb(), QStringLiteral("SELECT niv FROM classe WHERE code = :code"));
    q.bind(QStringLiteral(":code"), Code).exec();
    QString niveau;
    // Runs to the end, so the last row would win if there were several; an unknown code gives an
    // empty string.
    while (q.next())
        niveau = q.text(QStringLiteral("niv"));
    return niveau;
}

// Counts the pupils' rows instead of reading the effectif column of classe, so the two figures can
// differ. Pupils whose exclu is anything but '0', null included, are left out; EnRegle narrows the
// count further to those with en_regle at '1'.
int TCClasse::GetEffectifByClasse(const QString& Code, bool EnRegle)
{
    try {
        QString sql = QStringLiteral("SELECT COUNT(*) AS effectif FROM eleve WHERE idclasse = :code AND exclu = '0'");
        if (EnRegle)
            sql += QStringLiteral(" AND en_regle = '1'");
        SchoolQuery q(YearDb(), sql);
        q.bind(QStringLiteral(":code"), Code).exec();
        // COUNT(*) gives one row even when no pupil matches, so an unknown class yields 0.
        return q.next() ? q.value(QStringLiteral("effectif")).toInt() : 0;
    } catch (const ParloError& e) {
        // Puts a general error text before the original message. Exceptions of other types pass
        // through unchanged.
        throw ParloError(QString(msg::ErreurSurvenueEspace) + e.message());
    }
}

// The first parameter is not used: the codes come from the year the connection is on. A blank
// level lists the codes of all classes.
QString TCClasse::GetListeClasseCodeByNiveauCode(const QString&, const QString& CodeNiveau)
{
    const bool allLevels = IsBlank(CodeNiveau);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT code FROM classe")
                             + (allLevels ? QString() : QStringLiteral(" WHERE niv = :code_niveau"))
                             + QStringLiteral(" ORDER BY code"));
    // Bound only when the condition was written, as the SQL otherwise has no such placeholder.
    if (!allLevels)
        q.bind(QStringLiteral(":code_niveau"), CodeNiveau);
    q.exec();
    return joinQuotedCodes(q);
}

QString TCClasse::GetListeClasseCodeBySectionID(const QString&, int IDSection)
{
    const bool allSections = IDSection == -1;
    // With -1 the level table is not joined, so a class is listed even if its level is missing.
    // Otherwise the section id is compared on niveau directly, without the section table. The
    // alias "AS code" is what joinQuotedCodes reads.
    SchoolQuery q(YearDb(), allSections ? QStringLiteral("SELECT code FROM classe ORDER BY code")
                                     : QStringLiteral("SELECT c.code AS code FROM classe c INNER JOIN niveau n"
                                                      " ON n.code = c.niv WHERE n.id_section = :id_section"
                                                      " ORDER BY c.code"));
    if (!allSections)
        q.bind(QStringLiteral(":id_section"), IDSection);
    q.exec();
    return joinQuotedCodes(q);
}

} // namespace parlo
