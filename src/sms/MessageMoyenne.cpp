/*
 * Reads the students of one class with their averages or evaluation marks, gathers the class
 * statistics and turns a mask into the text for one student. GetElevesMoyenne and
 * GetElevesEvaluation differ only in the small SELECT of (eleve, moyenne) they hand to
 * rankedQuery, which ranks it and drops the students the campaign already has; readRanked then
 * turns the rows into structs. The statistics come from separate routines, and FillMaskMoyenne
 * joins both results. No state is kept between calls, so a student leaves the list once the sms
 * table holds a row for him in that campaign.
 */
#include "sms/MessageMoyenne.h"

#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "school/UniteResultats.h"
#include "school/decimal.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

namespace parlo {

namespace {

// The students of the class with a row of Averages (a derived table of eleve, moyenne),
// ranked among every row of the class: the ranks and counts are taken over the whole
// class before the students already messaged are left out.
QString rankedQuery(const QString& Annee, const QString& averages)
{
    // Annee is built into the table names, so it is part of the SQL text and not a bound value;
    // the public readers call CheckAnneePassee before they come here.
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    // The join on ec limits the rows to the class before the window functions run; without it the
    // ranks would span all the rows of averages. Averages 15, 12, 12, 10 give rang 1, 2, 2, 4 and
    // same_moy 1, 2, 2, 1, and these stay the same when the first student is left out as already
    // messaged. The averages need one row per student, since each row is ranked and returned. The
    // class is bound twice, as :classe1 for the ranking and :classe2 for the final list. The other
    // inner joins drop a student without a person, class, level or section row, though he still
    // counts in the ranks.
    return QStringLiteral("SELECT e.mat, e.dnais, e.lnais,"
                          " TRIM(CONCAT(COALESCE(p.nom, ''), ' ', COALESCE(p.pnom, ''))) AS nom_eleve,"
                          " p.tel AS telephone, n.nom AS nom_niveau, s.libelle AS libelle_section,"
                          " CAST(r.moyenne AS CHAR) AS moyenne, r.rang, r.same_moy"
                          " FROM (SELECT m.eleve, m.moyenne,"
                          " RANK() OVER (ORDER BY m.moyenne DESC) AS rang,"
                          " COUNT(*) OVER (PARTITION BY m.moyenne) AS same_moy FROM (")
        + averages + QStringLiteral(") m INNER JOIN ") + t("eleve")
        + QStringLiteral(" ec ON ec.mat = m.eleve WHERE ec.idclasse = :classe1) r INNER JOIN ") + t("eleve")
        + QStringLiteral(" e ON e.mat = r.eleve INNER JOIN ") + t("personne")
        + QStringLiteral(" p ON p.mat = e.mat INNER JOIN ") + t("classe")
        + QStringLiteral(" c ON c.code = e.idclasse INNER JOIN ") + t("niveau")
        + QStringLiteral(" n ON n.code = c.niv INNER JOIN ") + t("section")
        + QStringLiteral(" s ON s.id = n.id_section WHERE e.idclasse = :classe2 AND NOT EXISTS (SELECT 1 FROM ")
        + t("sms") + QStringLiteral(" x WHERE x.sms_group_id = :groupe AND x.mat_eleve = e.mat)"
                                    " ORDER BY p.nom, p.pnom, e.mat");
}

// Expects a query already executed, and reads by column name, so the aliases of rankedQuery and
// the names here must change together. The order of the rows is kept.
QList<TMoyenneEleve> readRanked(SqlQuery& q)
{
    QList<TMoyenneEleve> eleves;
    while (q.next()) {
        TMoyenneEleve e;
        e.Matricule = q.text(QStringLiteral("mat"));
        e.NomEleve = q.text(QStringLiteral("nom_eleve"));
        e.Telephone = q.text(QStringLiteral("telephone"));
        e.DateNaissance = q.value(QStringLiteral("dnais")).toDate();
        e.LieuNaissance = q.text(QStringLiteral("lnais"));
        e.NomNiveau = q.text(QStringLiteral("nom_niveau"));
        e.LibelleSection = q.text(QStringLiteral("libelle_section"));
        // A student without an average (NULL) is not classed: "NC", as for a negative one.
        const QVariant moyenne = q.value(QStringLiteral("moyenne"));
        // The average arrives as text, through the CAST of the query, and goes through Decimal
        // before it becomes a double. NULL is tested first because a plain conversion could not be
        // told from a real average of 0.
        e.Moyenne = moyenne.isNull() ? -1 : Decimal::fromSql(moyenne).toDouble();
        e.Rang = q.value(QStringLiteral("rang")).toInt();
        e.SameMoy = q.value(QStringLiteral("same_moy")).toInt();
        eleves.append(e);
    }
    return eleves;
}

} // namespace

// Type 2 with info "3" gives {1, 3}, the third term. Info is read for types 1 and 2 only; the
// other types give the year, whatever Info holds.
TPeriodeMoyenne PeriodeDeCampagne(int IdTypeSMS, const QString& Info)
{
    switch (IdTypeSMS) {
    case 1:
        return {0, fmt::StrToInt(Info)};
    case 2:
        return {1, fmt::StrToInt(Info)};
    default:
        return {2, -1};
    }
}

// The kind of period selects the source table, and the rest of the work is shared with the
// evaluations. The class is not filtered here: rankedQuery does it for the three sources alike.
QList<TMoyenneEleve> GetElevesMoyenne(const QString& Annee, const QString& CodeClasse, const TPeriodeMoyenne& Periode,
                                      int SmsGroupId)
{
    sms::CheckAnneePassee(Annee);
    QString averages;
    // Kinds 0 and 1 share the placeholder :numero, while any other kind reads the yearly table,
    // which needs no number.
    switch (Periode.TypeSession) {
    case 0:
        averages = QStringLiteral("SELECT eleve, moyenne FROM ") + sms::Table(Annee, QStringLiteral("moyenne_seq"))
            + QStringLiteral(" WHERE `sequence` = :numero");
        break;
    case 1:
        averages = QStringLiteral("SELECT eleve, moyenne FROM ") + sms::Table(Annee, QStringLiteral("moyenne_trim"))
            + QStringLiteral(" WHERE trimestre = :numero");
        break;
    default:
        averages = QStringLiteral("SELECT eleve, moyenne FROM ") + sms::Table(Annee, QStringLiteral("moyenne_an"));
        break;
    }
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), rankedQuery(Annee, averages));
    // The yearly SELECT has no :numero, so this condition must follow the cases of the switch
    // above.
    if (Periode.TypeSession == 0 || Periode.TypeSession == 1)
        q.bind(QStringLiteral(":numero"), Periode.Numero);
    q.bind(QStringLiteral(":classe1"), CodeClasse)
        .bind(QStringLiteral(":classe2"), CodeClasse)
        .bind(QStringLiteral(":groupe"), SmsGroupId)
        .exec();
    return readRanked(q);
}

QList<TMoyenneEleve> GetElevesEvaluation(const QString& Annee, const QString& CodeClasse, const QString& Sequence,
                                         const QString& Evaluation, int SmsGroupId)
{
    sms::CheckAnneePassee(Annee);
    // The matricule column has another name in this table; the alias gives rankedQuery the eleve
    // column it joins on.
    const QString averages = QStringLiteral("SELECT matricule_eleve AS eleve, moyenne FROM ")
        + sms::Table(Annee, QStringLiteral("moyennes_evaluation"))
        + QStringLiteral(" WHERE `sequence` = :sequence AND evaluation = :evaluation");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), rankedQuery(Annee, averages));
    q.bind(QStringLiteral(":sequence"), Sequence)
        .bind(QStringLiteral(":evaluation"), Evaluation)
        .bind(QStringLiteral(":classe1"), CodeClasse)
        .bind(QStringLiteral(":classe2"), CodeClasse)
        .bind(QStringLiteral(":groupe"), SmsGroupId)
        .exec();
    return readRanked(q);
}

// The titles hang on a configuration row that belongs to a class and a sequence, hence the join.
// DISTINCT keeps a title once when several rows carry it, and the list is empty when nothing is
// configured.
QStringList GetEvaluations(const QString& Annee, const QString& CodeClasse, const QString& Sequence)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT DISTINCT pd.intitule FROM ")
                   + sms::Table(Annee, QStringLiteral("proportion_devoirs")) + QStringLiteral(" pd INNER JOIN ")
                   + sms::Table(Annee, QStringLiteral("config_nb_devoir_seq"))
                   + QStringLiteral(" cf ON pd.idconfig = cf.id WHERE cf.classe = :classe AND cf.`sequence` = :sequence"
                                    " ORDER BY pd.intitule"));
    q.bind(QStringLiteral(":classe"), CodeClasse).bind(QStringLiteral(":sequence"), Sequence).exec();
    QStringList evaluations;
    while (q.next())
        evaluations.append(q.value(0).toString());
    return evaluations;
}

TStatClasse StatSession(const QString& Annee, const QString& CodeClasse, const TPeriodeMoyenne& Periode)
{
    TStatClasse s;
    int nbMoy = 0;
    // The results come back through the arguments, here minimum before maximum; StatEvaluation
    // calls a routine that takes the maximum first, so the two lists must not be copied from one
    // another. nbMoy is required by the call and then dropped.
    GetStatSession(Annee, CodeClasse, Periode.TypeSession, Periode.Numero, s.MoyenneMin, s.MoyenneMax, s.EcartType,
                   s.MoyenneClasse, nbMoy, s.Effectif);
    return s;
}

TStatClasse StatEvaluation(const QString& CodeClasse, const QString& Evaluation, const QString& Sequence)
{
    TStatClasse s;
    int nbMoy = 0;
    // The order here is maximum, minimum, class average, standard deviation. All are doubles, so
    // the compiler would not notice a swap.
    GetStatBulletinEvaluation(CodeClasse, Evaluation, Sequence, s.MoyenneMax, s.MoyenneMin, s.MoyenneClasse,
                              s.EcartType, nbMoy, s.Effectif);
    return s;
}

QString FillMaskMoyenne(const QString& Mask, const QString& CodeClasse, const TMoyenneEleve& Eleve,
                        const TStatClasse& Stat, int IdTypeSMS, const QString& Info, platform::Language Langue)
{
    // An invalid birth date gives an empty text instead of being formatted. SameMoy counts the
    // student himself, so a tie starts at 2: the value 1 means that nobody shares his average.
    // RankText also gets the average, because -1 marks a student who is not classed.
    QList<QPair<QString, QString>> values{
        {QStringLiteral("${SECTION}"), Eleve.LibelleSection},
        {QStringLiteral("${NIVEAU}"), Eleve.NomNiveau},
        {QStringLiteral("${CLASSE}"), CodeClasse},
        {QStringLiteral("${NOM_ELEVE}"), Eleve.NomEleve},
        {QStringLiteral("${MATRICULE_ELEVE}"), Eleve.Matricule},
        {QStringLiteral("${D_NAIS}"),
         Eleve.DateNaissance.isValid() ? TSMSUtil::FormatDateNaissance(Eleve.DateNaissance) : QString()},
        {QStringLiteral("${L_NAIS}"), Eleve.LieuNaissance},
        {QStringLiteral("${MOYENNE_ELEVE}"), TSMSUtil::FormatMoyenne(Eleve.Moyenne, Langue)},
        {QStringLiteral("${RANG}"), TSMSUtil::RankText(Eleve.Rang, Eleve.Moyenne, Eleve.SameMoy > 1, Langue)},
        {QStringLiteral("${MOYENNE_CLASSE}"), TSMSUtil::FormatNombre(Stat.MoyenneClasse, Langue)},
        {QStringLiteral("${MOYENNE_MAX}"), TSMSUtil::FormatNombre(Stat.MoyenneMax, Langue)},
        {QStringLiteral("${MOYENNE_MIN}"), TSMSUtil::FormatNombre(Stat.MoyenneMin, Langue)},
        {QStringLiteral("${ECART_TYPE}"), TSMSUtil::FormatNombre(Stat.EcartType, Langue)},
    };
    // Info is the number of the sequence or of the term as the campaign holds it, put in as text.
    // For the other types neither placeholder gets an entry in the list.
    if (IdTypeSMS == 1)
        values.append({QStringLiteral("${SEQUENCE}"), Info});
    else if (IdTypeSMS == 2)
        values.append({QStringLiteral("${TRIMESTRE}"), Info});
    values.append({QStringLiteral("${EFFECTIF_CLASSE}"), QString::number(Stat.Effectif)});
    // The cleaning comes after the filling so that it also covers the names and places put into
    // the mask.
    return TSMSUtil::NormalizeMessageContent(TSMSUtil::FillMask(Mask, values));
}

} // namespace parlo
