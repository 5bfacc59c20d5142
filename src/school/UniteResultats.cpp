/*
 * Computes class and student results in SQL: the queries join an averages table to the student
 * table, and the single row read is copied into the caller's reference arguments. A session is
 * first resolved, from a code or from a kind and number, into a table, an optional column and a
 * label. Two helpers then write the session condition and bind its value, and both must receive
 * the same placeholder name. The size query decides whether averages exist, the class mean relies
 * on that answer, and the session statistics need that mean for their deviation.
 */
#include "school/UniteResultats.h"

#include "platform/dialogs.h"
#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

namespace {

// Shared by both session lookups, so an unknown kind and an unknown code raise the same message.
QString erreurCalcul() { return Tr::tr("Erreur lors du calcul du nombre de moyennes."); }

// The averages table of a session, its session column (none for the year) and the label
// the messages give it.
struct Session {
    QString table;
    // An empty column is the mark of the year: no condition is written and no value is bound for
    // it.
    QString column;
    QString label;
    QString numero; // compared as text with the session column
};

// An unknown kind raises, so no statement is ever built with an empty table name.
Session sessionOfKind(int typeSession, int numeroSession)
{
    switch (typeSession) {
    case 0:
        return {QStringLiteral("moyenne_seq"), QStringLiteral("sequence"), Tr::tr("Sequence"),
                QString::number(numeroSession)};
    case 1:
        return {QStringLiteral("moyenne_trim"), QStringLiteral("trimestre"), Tr::tr("Trimestre"),
                QString::number(numeroSession)};
    case 2:
        // The number is kept but does not reach the SQL, since the empty column turns off both the
        // condition and its binding.
        return {QStringLiteral("moyenne_an"), QString(), Tr::tr("Annuel"), QString::number(numeroSession)};
    default:
        throw ParloError(erreurCalcul());
    }
}

// Reads back the codes SessionCode builds: "S2" gives moyenne_seq, sequence and "2"; "T1" gives
// moyenne_trim, trimestre and "1". The last character alone is taken as the number, which relies
// on numbers being single digits. The empty code of an unknown kind matches no branch and raises.
Session sessionOfCode(const QString& code)
{
    if (code.startsWith(u'S'))
        return {QStringLiteral("moyenne_seq"), QStringLiteral("sequence"), Tr::tr("Sequence"), code.right(1)};
    if (code.startsWith(u'T'))
        return {QStringLiteral("moyenne_trim"), QStringLiteral("trimestre"), Tr::tr("Trimestre"), code.right(1)};
    if (code == QLatin1String("AN"))
        return {QStringLiteral("moyenne_an"), QString(), Tr::tr("Annuel"), QString()};
    throw ParloError(erreurCalcul());
}

// " AND <alias>.<column> = :<placeholder>" for a sequence or a term, nothing for the year.
QString sessionCondition(const Session& s, const QString& alias, const QString& placeholder)
{
    if (s.column.isEmpty())
        return QString();
    // The text starts with AND, so the caller must already have written a WHERE clause with at
    // least one test.
    return QStringLiteral(" AND ") + alias + u'.' + QuoteIdentifier(s.column) + QStringLiteral(" = :") + placeholder;
}

// Needed once for each session condition in the statement, with the same placeholder. For the year
// it binds nothing, because the statement then has no such placeholder.
void bindSession(SchoolQuery& q, const Session& s, const QString& placeholder)
{
    if (!s.column.isEmpty())
        q.bind(u':' + placeholder, s.numero);
}

// Only the start of a sentence; the callers append its ending.
QString notComputed(const QString& codeClasse) { return Tr::tr("Les moyennes dans la classe ") + codeClasse; }

QString notComputedForSession(const QString& codeClasse, const Session& s, int numeroSession)
{
    return notComputed(codeClasse) + Tr::tr(" ne sont pas calculées pour la session ") + s.label + u' '
        + QString::number(numeroSession);
}

// The population standard deviation of the rows of alias M around a mean bound as a number.
const QString kEcartType = QStringLiteral("SQRT(SUM(POWER(M.moyenne - :moyenne, 2)) / COUNT(*))");

} // namespace

// An unknown kind does not raise here. The error comes later, when sessionOfCode receives the
// empty text.
QString SessionCode(int TypeSession, int NumeroSession)
{
    switch (TypeSession) {
    case 0:
        return u'S' + QString::number(NumeroSession);
    case 1:
        return u'T' + QString::number(NumeroSession);
    case 2:
        return QStringLiteral("AN");
    default:
        return QString();
    }
}

// Counts averages rather than enrolments: a student with no row for the session, or with a
// negative average, is missing from the figures. Since sex is tested against M and F, a student
// with another value there is in the total but in neither part.
int GetEffectifClasseParSexe(const QString& CodeClasse, const QString& CodeSession, int& NbGarcons,
                             bool EnRegleSeulement, int& NbFilles)
{
    // Raises before the outputs are touched, so an unknown code leaves the caller's two counts as
    // they were.
    const Session s = sessionOfCode(CodeSession);
    // One pass gives the three counts, each CASE adding 1 for a matching row. The session column's
    // name serves as placeholder name too, here and in the binding below.
    QString sql = QStringLiteral("SELECT COUNT(*) AS effectif_classe,"
                                 " SUM(CASE WHEN E.sexe = :sexeg THEN 1 ELSE 0 END) AS effectif_classe_garcon,"
                                 " SUM(CASE WHEN E.sexe = :sexef THEN 1 ELSE 0 END) AS effectif_classe_fille"
                                 " FROM ")
        + s.table + QStringLiteral(" M INNER JOIN eleve E ON E.mat = M.eleve"
                                   " WHERE M.moyenne >= 0 AND E.idclasse = :code_classe")
        + sessionCondition(s, QStringLiteral("M"), s.column) + QStringLiteral(" AND E.exclu = '0'");
    if (EnRegleSeulement)
        sql += QStringLiteral(" AND E.en_regle = '1'");
    sql += QStringLiteral(" GROUP BY E.idclasse");
    SchoolQuery q(YearDb(), sql);
    q.bind(QStringLiteral(":sexeg"), QStringLiteral("M"))
        .bind(QStringLiteral(":sexef"), QStringLiteral("F"))
        .bind(QStringLiteral(":code_classe"), CodeClasse);
    bindSession(q, s, s.column);
    q.exec();
    // With GROUP BY, an empty selection gives no row at all, so these zeros are the answer for a
    // class without averages.
    int effectif = 0;
    NbGarcons = 0;
    NbFilles = 0;
    if (q.next()) {
        effectif = q.value(QStringLiteral("effectif_classe")).toInt();
        NbGarcons = q.value(QStringLiteral("effectif_classe_garcon")).toInt();
        NbFilles = q.value(QStringLiteral("effectif_classe_fille")).toInt();
    }
    return effectif;
}

bool MoyennesNonCalculees(const QString&, const QString& CodeClasse, const QString& CodeSession)
{
    int garcons = 0;
    int filles = 0;
    // The good-standing filter is off, so one average of a student outside it is enough for the
    // session to count as computed.
    return GetEffectifClasseParSexe(CodeClasse, CodeSession, garcons, false, filles) == 0;
}

double GetMoyenneDeLaClasse(const QString& Annee, const QString& CodeClasse, int TypeSession, int NumeroSession)
{
    // An unknown kind raises here, through its empty code. The -1 cannot be mistaken for a mean,
    // since the query below averages only values of 0 or more.
    if (MoyennesNonCalculees(Annee, CodeClasse, SessionCode(TypeSession, NumeroSession)))
        return -1;
    const Session s = sessionOfKind(TypeSession, NumeroSession);
    // Averages of 12 and 8 beside an uncomputed -1 give 10; without the >= 0 test the -1 would
    // pull the mean down to about 6.33.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT AVG(M.moyenne) AS moyenne FROM ") + YearTable(Annee, s.table)
                             + QStringLiteral(" M INNER JOIN ") + YearTable(Annee, QStringLiteral("eleve"))
                             + QStringLiteral(" E ON E.mat = M.eleve WHERE M.moyenne >= 0 AND E.idclasse = :classe")
                             + sessionCondition(s, QStringLiteral("M"), QStringLiteral("numero"))
                             + QStringLiteral(" GROUP BY E.idclasse"));
    q.bind(QStringLiteral(":classe"), CodeClasse);
    bindSession(q, s, QStringLiteral("numero"));
    q.exec();
    // Averages were found just above, so no row here is treated as an error. The dialog names the
    // session, while the exception carries a shorter text.
    if (!q.next()) {
        platform::dialogs().error(notComputedForSession(CodeClasse, s, NumeroSession));
        throw ParloError(notComputed(CodeClasse) + Tr::tr(" ne sont pas calculées"));
    }
    return q.value(QStringLiteral("moyenne")).toDouble();
}

void GetStatSession(const QString& Annee, const QString& CodeClasse, int TypeSession, int NumeroSession,
                    double& MoyenneMin, double& MoyenneMax, double& EcartType, double& MoyenneClasse, int& NbMoy,
                    int& EffectifMoyennes)
{
    // Called first because it tells whether averages exist and supplies the number the deviation
    // formula is bound to.
    const double moyenne = GetMoyenneDeLaClasse(Annee, CodeClasse, TypeSession, NumeroSession);
    if (moyenne < 0) {
        // All six outputs are set on this path, so the caller never reads a leftover value.
        MoyenneMin = MoyenneMax = EcartType = MoyenneClasse = -1;
        NbMoy = -1;
        EffectifMoyennes = 0;
        return;
    }
    const Session s = sessionOfKind(TypeSession, NumeroSession);
    // With averages 8, 10 and 15 the mean is 11, nb_moy is 2 and the deviation is SQRT((9 + 1 +
    // 16) / 3), about 2.94.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT COUNT(*) AS eleve_classe,"
                                        " SUM(CASE WHEN M.moyenne >= 10 THEN 1 ELSE 0 END) AS nb_moy,"
                                        " MIN(M.moyenne) AS Mmin, MAX(M.moyenne) AS Mmax, AVG(M.moyenne) AS Mclasse, ")
                             + kEcartType + QStringLiteral(" AS ecar_type FROM ") + s.table
                             + QStringLiteral(" M INNER JOIN eleve E ON E.mat = M.eleve"
                                              " WHERE M.moyenne >= 0 AND E.idclasse = :classe")
                             + sessionCondition(s, QStringLiteral("M"), QStringLiteral("numero"))
                             + QStringLiteral(" GROUP BY E.idclasse"));
    // The mean reaches the server as a number, whatever the program's decimal separator.
    q.bind(QStringLiteral(":moyenne"), moyenne).bind(QStringLiteral(":classe"), CodeClasse);
    bindSession(q, s, QStringLiteral("numero"));
    q.exec();
    if (!q.next()) {
        platform::dialogs().error(notComputedForSession(CodeClasse, s, NumeroSession));
        throw ParloError(notComputed(CodeClasse) + Tr::tr(" ne sont pas calculées"));
    }
    MoyenneMin = q.value(QStringLiteral("Mmin")).toDouble();
    MoyenneMax = q.value(QStringLiteral("Mmax")).toDouble();
    MoyenneClasse = q.value(QStringLiteral("Mclasse")).toDouble();
    EcartType = q.value(QStringLiteral("ecar_type")).toDouble();
    NbMoy = q.value(QStringLiteral("nb_moy")).toInt();
    EffectifMoyennes = q.value(QStringLiteral("eleve_classe")).toInt();
}

// Rank and ties come from two sub-selects that compare the class with the student's own row. With
// averages 15, 12, 12 and 9, a student at 12 gets rank 1 + 1 = 2 and a tie count of 2, and the one
// at 9 gets rank 1 + 3 = 4.
void GetMoyenneRang(const QString& Annee, int TypeSession, int NumeroSession, const QString& Matricule,
                    const QString& CodeClasse, double& MoyenneEleve, bool& EstClasse, int& RangEleve, int& SameMoy)
{
    try {
        const Session s = sessionOfKind(TypeSession, NumeroSession);
        const QString table = YearTable(Annee, s.table);
        const QString eleve = YearTable(Annee, QStringLiteral("eleve"));
        // Every student of the class counts, whatever his exclusion and his average.
        auto classCount = [&](const QString& comparison, const QString& suffix) {
            // MM is the compared row and M the student's row in the outer statement. The suffix
            // gives each sub-select its own placeholders, such as :classe_rang and :numero_rang,
            // which must be bound under those names below.
            return QStringLiteral("(SELECT COUNT(*) FROM ") + table + QStringLiteral(" MM INNER JOIN ") + eleve
                + QStringLiteral(" E ON E.mat = MM.eleve WHERE E.idclasse = :classe_") + suffix
                + sessionCondition(s, QStringLiteral("MM"), QStringLiteral("numero_") + suffix)
                + QStringLiteral(" AND MM.moyenne ") + comparison + QStringLiteral(" M.moyenne)");
        };
        // The outer statement selects by student and session only; CodeClasse decides whom he is
        // compared with.
        SchoolQuery q(YearDb(), QStringLiteral("SELECT M.moyenne AS moyenne, M.classe AS classe, 1 + ")
                                 + classCount(QStringLiteral(">"), QStringLiteral("rang")) + QStringLiteral(" AS rang, ")
                                 + classCount(QStringLiteral("="), QStringLiteral("same")) + QStringLiteral(" AS same_moy FROM ")
                                 + table + QStringLiteral(" M WHERE M.eleve = :matricule")
                                 + sessionCondition(s, QStringLiteral("M"), QStringLiteral("numero")));
        q.bind(QStringLiteral(":classe_rang"), CodeClasse).bind(QStringLiteral(":classe_same"), CodeClasse);
        q.bind(QStringLiteral(":matricule"), Matricule);
        // The session condition is written three times under three names, hence three bindings;
        // for the year none of them does anything.
        bindSession(q, s, QStringLiteral("numero_rang"));
        bindSession(q, s, QStringLiteral("numero_same"));
        bindSession(q, s, QStringLiteral("numero"));
        q.exec();
        // When there is no row, the outputs keep the values the caller gave them.
        if (!q.next()) {
            const QString text = notComputedForSession(CodeClasse, s, NumeroSession);
            platform::dialogs().error(text);
            throw ParloError(text);
        }
        MoyenneEleve = q.value(QStringLiteral("moyenne")).toDouble();
        EstClasse = q.text(QStringLiteral("classe")) == QLatin1String("1");
        RangEleve = q.value(QStringLiteral("rang")).toInt();
        SameMoy = q.value(QStringLiteral("same_moy")).toInt();
    } catch (const ParloError& e) {
        throw ParloError(e.message());
    }
}

void GetStatBulletinEvaluation(const QString& CodeClasse, const QString& IntituleEvaluation,
                               const QString& NumeroSequence, double& MoyenneMax, double& MoyenneMin,
                               double& MoyenneClasse, double& EcartType, int& NbMoy, int& EffectifMoyennes)
{
    // Both statements share this tail and bindRows, so the mean and the deviation are taken over
    // the same selection.
    const QString rows = QStringLiteral(" FROM moyennes_evaluation M INNER JOIN eleve E ON E.mat = M.matricule_eleve"
                                        " WHERE E.idclasse = :classe AND M.`sequence` = :sequence"
                                        " AND M.evaluation = :evaluation");
    auto bindRows = [&](SchoolQuery& q) {
        q.bind(QStringLiteral(":classe"), CodeClasse)
            .bind(QStringLiteral(":sequence"), NumeroSequence)
            .bind(QStringLiteral(":evaluation"), IntituleEvaluation);
    };

    // A negative mark ("NC") stands for no mark: left out of the mean as of the others.
    SchoolQuery mean(YearDb(), QStringLiteral("SELECT AVG(M.moyenne) AS moyenne") + rows
                                   + QStringLiteral(" AND M.moyenne >= 0 GROUP BY E.idclasse"));
    bindRows(mean);
    mean.exec();
    // Without marks the mean is 0 and the second query finds no row either. A mean of 0 can also
    // come from real zero marks; EffectifMoyennes tells the two apart.
    MoyenneClasse = mean.next() ? mean.value(QStringLiteral("moyenne")).toDouble() : 0;

    SchoolQuery stats(YearDb(), QStringLiteral("SELECT COUNT(*) AS effectif,"
                                            " SUM(CASE WHEN M.moyenne >= 10 THEN 1 ELSE 0 END) AS nb_moy,"
                                            " MIN(M.moyenne) AS mmin, MAX(M.moyenne) AS mmax, ")
                                 + kEcartType + QStringLiteral(" AS ecar_type") + rows
                                 + QStringLiteral(" AND M.moyenne >= 0 GROUP BY E.idclasse"));
    // The first query must have been read by now. Marks 6 and 14 give a mean of 10 and a deviation
    // of SQRT((16 + 16) / 2) = 4.
    stats.bind(QStringLiteral(":moyenne"), MoyenneClasse);
    bindRows(stats);
    stats.exec();
    const bool found = stats.next();
    MoyenneMin = found ? stats.value(QStringLiteral("mmin")).toDouble() : 0;
    MoyenneMax = found ? stats.value(QStringLiteral("mmax")).toDouble() : 0;
    EcartType = found ? stats.value(QStringLiteral("ecar_type")).toDouble() : 0;
    NbMoy = found ? stats.value(QStringLiteral("nb_moy")).toInt() : 0;
    EffectifMoyennes = found ? stats.value(QStringLiteral("effectif")).toInt() : 0;
}

} // namespace parlo
