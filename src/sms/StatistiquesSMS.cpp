/*
 * Computes SMS statistics per campaign and turns them into a printable report.
 * BuildStatistiquesQuery writes one statement for the chosen scope, LoadStatistiques runs it into
 * lines, and StatistiquesTitle words the heading. The form then builds an HTML document from its
 * header, title and lines, and PrintDocumentPages draws it page by page with a footer, on a
 * printer or through SaveDocumentPdf. The lines must stay sorted by type from the query to the
 * report, since the subtotals depend on it.
 */
#include "sms/StatistiquesSMS.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/UnitParametres.h"
#include "sms/SmsCommon.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(StatistiquesSMS)
};
} // namespace

// The figures are sums of units, not numbers of SMS: a single message of three units adds 3 to its
// column. The text and its bound value are returned without being run, so the caller must bind
// everything in Binds before executing.
TSmsListQuery BuildStatistiquesQuery(const QString& Annee, const TStatistiquesScope& Scope)
{
    sms::CheckAnneePassee(Annee);
    // The units of one SMS: the gateway's count once it has counted them, before that the
    // units of the stored text (a line break counting two, 160 characters a unit, a single
    // unit when long texts are cut before sending: PARLO_TRUNC_LONG_SMS "1", read by the
    // statement itself, so that the statistics cost one round trip).
    const QString texte = QStringLiteral("COALESCE(M.content, S.message, '')");
    // Adds the number of line breaks to the length by comparing it with the length once they are
    // removed. A text of 4 characters, one of them a line break, gives 4 + 4 - 3 = 5.
    const QString caracteres = QStringLiteral("(CHAR_LENGTH(%1) + CHAR_LENGTH(%1) - CHAR_LENGTH(REPLACE(%1, '\\n', '')))")
                                   .arg(texte);
    // A stored count of NULL or 0 falls through to the estimate from the text. 161 characters give
    // CEIL(161 / 160) = 2 units, or 1 when long texts are cut; LEAST rather than a fixed 1 keeps
    // an empty text at 0 in both cases.
    const QString unites = QStringLiteral("(CASE WHEN S.sms_count > 0 THEN S.sms_count WHEN PT.tronque THEN "
                                          "LEAST(1, CEIL(%1 / 160)) ELSE CEIL(%1 / 160) END)")
                               .arg(caracteres);
    // Without the COALESCE, a campaign with no SMS in a given state would give NULL instead of 0,
    // as the CASE has no ELSE.
    const auto somme = [&unites](const char* condition) {
        return QStringLiteral("COALESCE(SUM(CASE WHEN %1 THEN %2 END), 0)").arg(QLatin1String(condition), unites);
    };
    // Every SMS falls in exactly one state column: received, in progress, waiting, failed
    // or expired (an unknown state counts as failed, as the lists show it as an error).
    // Sent counts what left the computer, all but the waiting ones, so that each row adds
    // up: sent = received + in progress + failed + expired, and sent + waiting = all.
    TSmsListQuery q;
    // The left join keeps an SMS without a messages row, whose text then comes from S.message. The
    // inner joins drop an SMS whose campaign, type, student, class, level or section is not found,
    // even in the global scope. PT is a single row, so the cross join does not multiply the sums,
    // and a missing setting reads as FALSE.
    q.Sql = QStringLiteral("SELECT ") + somme("S.status_name IS NULL OR S.status_name <> 'W'") + QStringLiteral(" AS envoyes, ")
        + somme("S.status_name = 'R'") + QStringLiteral(" AS recus, ")
        + somme("S.status_name IN ('C', 'S')") + QStringLiteral(" AS en_cours, ")
        + somme("S.status_name = 'W'") + QStringLiteral(" AS en_attente, ")
        + somme("S.status_name = 'Ex'") + QStringLiteral(" AS expire, ")
        + somme("S.status_name IS NULL OR S.status_name NOT IN ('R', 'C', 'S', 'W', 'Ex')") + QStringLiteral(" AS echecs,")
        + QStringLiteral(" SG.id AS sms_group_id, SG.intitule AS intitule_sms_group,"
                         " TS.id AS id_type_sms, TS.intitule AS intitule_type_sms FROM ")
        + sms::Table(Annee, QStringLiteral("sms")) + QStringLiteral(" S LEFT JOIN ")
        + sms::Table(Annee, QStringLiteral("messages")) + QStringLiteral(" M ON M.id = S.msg_id INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("sms_group")) + QStringLiteral(" SG ON SG.id = S.sms_group_id INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("type_sms")) + QStringLiteral(" TS ON TS.id = SG.id_type_sms INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("eleve")) + QStringLiteral(" E ON E.mat = S.mat_eleve INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("classe")) + QStringLiteral(" C ON C.code = E.idclasse INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("niveau")) + QStringLiteral(" N ON N.code = C.niv INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("section")) + QStringLiteral(" SC ON SC.id = N.id_section")
        // The value compared byte for byte, as the program compares it ("1 " is not "1").
        + QStringLiteral(" CROSS JOIN (SELECT COALESCE(CAST((SELECT valeur_text FROM ")
        + sms::Table(Annee, QStringLiteral("parametres"))
        + QStringLiteral(" WHERE nom = 'PARLO_TRUNC_LONG_SMS' LIMIT 1) AS BINARY) = BINARY '1', FALSE) AS tronque) PT");
    // Writes the WHERE keyword itself and always uses the same placeholder, so it can be called
    // once per statement at most. The condition is pasted into the SQL and must remain a literal
    // of this function; the value goes through a bind.
    const auto where = [&q](const char* condition, const QVariant& value) {
        q.Sql += QStringLiteral(" WHERE ") + QLatin1String(condition) + QStringLiteral(" = :valeur");
        q.Binds.append({QStringLiteral(":valeur"), value});
    };
    // Valeur is read as a number for sections, types and campaigns, and as text for levels,
    // classes and students. The global scope adds no filter and no bind.
    switch (Scope.Portee) {
    case TPorteeStatistiques::Globale:
        break;
    case TPorteeStatistiques::Section:
        where("SC.id", Scope.Valeur.toInt());
        break;
    case TPorteeStatistiques::Niveau:
        where("N.code", Scope.Valeur.toString());
        break;
    case TPorteeStatistiques::Classe:
        where("C.code", Scope.Valeur.toString());
        break;
    case TPorteeStatistiques::TypeSMS:
        where("TS.id", Scope.Valeur.toInt());
        break;
    case TPorteeStatistiques::GroupeSMS:
        where("SG.id", Scope.Valeur.toInt());
        break;
    case TPorteeStatistiques::Eleve:
        where("E.mat", Scope.Valeur.toString().trimmed());
        break;
    }
    // One line per campaign, with the campaigns of a type next to each other: BuildDocument opens
    // a new band whenever the type changes.
    q.Sql += QStringLiteral(" GROUP BY SG.id ORDER BY TS.id ASC, SG.id ASC");
    return q;
}

// A campaign with no SMS in the scope has no row to group and so gives no line at all, rather than
// a line of zeros.
QList<TStatistiquesLigne> LoadStatistiques(const QString& Annee, const TStatistiquesScope& Scope)
{
    const TSmsListQuery query = BuildStatistiquesQuery(Annee, Scope);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), query.Sql);
    for (const auto& [name, value] : query.Binds)
        q.bind(name, value);
    q.exec();
    QList<TStatistiquesLigne> lignes;
    while (q.next()) {
        TStatistiquesLigne l;
        l.Envoyes = q.value(QStringLiteral("envoyes")).toLongLong();
        l.Recus = q.value(QStringLiteral("recus")).toLongLong();
        l.EnCours = q.value(QStringLiteral("en_cours")).toLongLong();
        l.EnAttente = q.value(QStringLiteral("en_attente")).toLongLong();
        l.Echecs = q.value(QStringLiteral("echecs")).toLongLong();
        l.Expire = q.value(QStringLiteral("expire")).toLongLong();
        l.IdGroupe = q.value(QStringLiteral("sms_group_id")).toInt();
        l.IntituleGroupe = q.text(QStringLiteral("intitule_sms_group"));
        l.IdTypeSMS = q.value(QStringLiteral("id_type_sms")).toInt();
        l.IntituleType = q.text(QStringLiteral("intitule_type_sms"));
        lignes.append(l);
    }
    return lignes;
}

// Libelle is appended as given for the scopes that have a label. Only the student scope ignores it
// and reads the name and class from the database; an unknown student gives an empty title.
QString StatistiquesTitle(const QString& Annee, const TStatistiquesScope& Scope, const QString& Libelle)
{
    switch (Scope.Portee) {
    case TPorteeStatistiques::Globale:
        return Tr::tr("Statistiques globales des SMS");
    case TPorteeStatistiques::Section:
        return Tr::tr("Statistiques des SMS Section ") + Libelle;
    case TPorteeStatistiques::Niveau:
        return Tr::tr("Statistiques des SMS Niveau ") + Libelle;
    case TPorteeStatistiques::Classe:
        return Tr::tr("Statistiques des SMS Classe de ") + Libelle;
    case TPorteeStatistiques::TypeSMS:
        return Tr::tr("Statistiques des SMS de type ") + Libelle;
    case TPorteeStatistiques::GroupeSMS:
        return Tr::tr("Statistiques des SMS du groupe ") + Libelle;
    case TPorteeStatistiques::Eleve:
        break;
    }
    sms::CheckAnneePassee(Annee);
    // Trimmed as in BuildStatistiquesQuery, so that title and figures concern the same student.
    const QString matricule = Scope.Valeur.toString().trimmed();
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT P.nom, P.pnom, E.idclasse FROM ") + sms::Table(Annee, QStringLiteral("eleve"))
                   + QStringLiteral(" E INNER JOIN ") + sms::Table(Annee, QStringLiteral("personne"))
                   + QStringLiteral(" P ON P.mat = E.mat WHERE E.mat = :mat"));
    q.bind(QStringLiteral(":mat"), matricule).exec();
    if (!q.next())
        return QString();
    return Tr::tr("Statistiques des SMS pour l'élève ") + q.text(QStringLiteral("nom")) + QLatin1Char(' ')
        + q.text(QStringLiteral("pnom")) + QStringLiteral(" -- ") + matricule + Tr::tr(" en classe de ")
        + q.text(QStringLiteral("idclasse"));
}

// ---------------------------------------------------------------------------------------
// Report

namespace {

// Titles, labels and header texts pass through here before entering the HTML, so that an ampersand
// or angle bracket is shown instead of being read as markup.
QString esc(const QString& text) { return text.toHtmlEscaped(); }

// Running totals of the six figures; BuildDocument keeps one for the current type and one for the
// whole report.
struct Sums {
    qint64 envoyes = 0, recus = 0, encours = 0, attente = 0, echecs = 0, expire = 0;
    void add(const TStatistiquesLigne& l)
    {
        envoyes += l.Envoyes;
        recus += l.Recus;
        encours += l.EnCours;
        attente += l.EnAttente;
        echecs += l.Echecs;
        expire += l.Expire;
    }
};

// The values must come in the order of the column headers: sent, received, in progress, waiting,
// failed, expired. With the label before them and the empty cell after them a row has eight cells,
// the number the type band spans.
QString numberCells(std::initializer_list<qint64> values, const char* style = "")
{
    QString cells;
    for (qint64 v : values)
        cells += QStringLiteral("<td align=\"right\"%1>%2</td>").arg(QLatin1String(style)).arg(v);
    return cells + QStringLiteral("<td></td>"); // observation, empty
}

QString sumRow(const QString& label, const Sums& s, const char* background)
{
    // Both arguments are given in one arg() call, so a percent sequence inside the label is not
    // taken for a placeholder.
    return QStringLiteral("<tr style=\"background-color:%1; font-weight:bold;\"><td>%2</td>")
               .arg(QLatin1String(background), esc(label))
        + numberCells({s.envoyes, s.recus, s.encours, s.attente, s.echecs, s.expire}) + QStringLiteral("</tr>");
}

// Footer height in line spacings, as PrintDocumentPages uses it: 0.4 above the rule, 0.2 below it
// and two text lines, 0.4 + 0.2 + 2 = 2.6. Change it together with those offsets, or the footer
// leaves its strip.
constexpr qreal kFooterLines = 2.6;

} // namespace

TFormEtatStatistiquesSMS::TFormEtatStatistiquesSMS()
{
    // These header parts are optional; here they become present but empty, which
    // DocumentHeaderHtml prints just as it prints absent ones.
    Header.Logo = TDocumentLogo{};
    Header.NomEtablissementFr = QString();
    Header.NomEtablissementEn = QString();
    Header.AnneeScolaireEn = QString();
    Header.AdresseFr = QString();
    Header.AdresseEn = QString();
    Header.DeviseFr = QString();
    Header.DeviseEn = QString();
}

// Returns only the HTML of the title band but also registers the logo in doc. The HTML must
// therefore be set on that same document, where the image address resolves.
QString DocumentHeaderHtml(const TDocumentsHeader& Header, QTextDocument& doc)
{
    // A hidden logo or a null picture leaves the middle cell empty, and the side columns keep
    // their widths.
    const bool logo = Header.Logo && Header.Logo->Visible && !Header.Logo->Picture.isNull();
    if (logo)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("parlo://logo")), Header.Logo->Picture);
    const auto opt = [](const std::optional<QString>& v) { return esc(v.value_or(QString())); };

    QString html;
    // Title band: the national lines in both languages around the establishment block.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"><tr>"
                           "<td width=\"40%\" align=\"center\"><b>REPUBLIQUE DU CAMEROUN</b><br/>Paix-Travail-Patrie<br/>"
                           "<b>MINISTERE DES ENSEIGNEMENTS SECONDAIRES</b><br/><b>")
        + opt(Header.NomEtablissementFr) + QStringLiteral("</b><br/>") + opt(Header.AdresseFr) + QStringLiteral("<br/><i>")
        + opt(Header.DeviseFr) + QStringLiteral("</i><br/>") + esc(Header.AnneeScolaireFr)
        + QStringLiteral("</td><td width=\"20%\" align=\"center\">")
        + (logo ? QStringLiteral("<img src=\"parlo://logo\" width=\"80\"/>") : QString())
        + QStringLiteral("</td><td width=\"40%\" align=\"center\"><b>REPUBLIC OF CAMEROON</b><br/>Peace-Work-Fatherland<br/>"
                         "<b>MINISTRY OF SECONDARY EDUCATION</b><br/><b>")
        + opt(Header.NomEtablissementEn) + QStringLiteral("</b><br/>") + opt(Header.AdresseEn) + QStringLiteral("<br/><i>")
        + opt(Header.DeviseEn) + QStringLiteral("</i><br/>") + opt(Header.AnneeScolaireEn)
        + QStringLiteral("</td></tr></table>");
    return html;
}

std::unique_ptr<QTextDocument> TFormEtatStatistiquesSMS::BuildDocument() const
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc->setDefaultFont(font);
    // The margins belong to the page layout of the device; a document margin would be added to
    // them.
    doc->setDocumentMargin(0);

    QString html = QStringLiteral("<html><body>") + DocumentHeaderHtml(Header, *doc);
    html += QStringLiteral("<h2 align=\"center\">") + esc(Titre) + QStringLiteral("</h2>");

    // Column headers, a band per type, the summary.
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;\">"
                           "<thead><tr style=\"background-color:#d9d9d9; font-weight:bold;\"><td width=\"30%\"></td>"
                           "<td align=\"right\">%1</td><td align=\"right\">%2</td><td align=\"right\">%3</td>"
                           "<td align=\"right\">%4</td>"
                           "<td align=\"right\">%5</td><td align=\"right\">%6</td><td width=\"16%\">%7</td></tr></thead>")
                .arg(Tr::tr("Enoyés"), Tr::tr("Reçus"), Tr::tr("En cours"), Tr::tr("En attente"), Tr::tr("Echecs"),
                     Tr::tr("Expiré"), Tr::tr("Observations"));
    Sums total;
    // The outer loop does not advance i; the inner one does, and it runs at least once because the
    // first line matches its own type. Types 1, 1, 2 give two bands, each closed by its subtotal.
    // If the lines were not sorted, a type met again later would get a second band and a second
    // subtotal.
    for (int i = 0; i < Lignes.size();) {
        const int type = Lignes.at(i).IdTypeSMS;
        html += QStringLiteral("<tr style=\"background-color:#eef3fb;\"><td colspan=\"8\"><b>") + esc(Lignes.at(i).IntituleType)
            + QStringLiteral("</b></td></tr>");
        Sums sub;
        for (; i < Lignes.size() && Lignes.at(i).IdTypeSMS == type; ++i) {
            const TStatistiquesLigne& l = Lignes.at(i);
            html += QStringLiteral("<tr><td>") + esc(l.IntituleGroupe) + QStringLiteral("</td>")
                + numberCells({l.Envoyes, l.Recus, l.EnCours, l.EnAttente, l.Echecs, l.Expire}) + QStringLiteral("</tr>");
            sub.add(l);
            total.add(l);
        }
        html += sumRow(Tr::tr("Sous-Totaux :"), sub, "#f5f5f5");
    }
    html += sumRow(Tr::tr("Totaux :"), total, "#d9d9d9");
    html += QStringLiteral("</table>");
    // How each row adds up.
    html += QStringLiteral("<p style=\"font-size:7.5pt;\">") + esc(kStatistiquesNote) + QStringLiteral("</p>");
    html += QStringLiteral("</body></html>");
    doc->setHtml(html);
    return doc;
}

// Changes the layout of doc to suit the device, so the document should not be one that is also
// shown elsewhere. ImprimeLe supplies both the printing time and the year in the footer, so the
// clock is not read here.
void PrintDocumentPages(QTextDocument& doc, QPagedPaintDevice& device, const QDateTime& ImprimeLe)
{
    QPainter painter(&device);
    // The painter starts on the device in its constructor; an inactive one means that the device
    // could not be opened, and nothing can be drawn.
    if (!painter.isActive())
        throw ParloError(Tr::tr("Impossible d'imprimer le document."));
    // Makes the layout measure text at the resolution of the device. It has to precede the page
    // size and the page count, which depend on those measures.
    doc.documentLayout()->setPaintDevice(&device);
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    QFont footerFont(QStringLiteral("DejaVu Sans"));
    footerFont.setPointSizeF(7.5);
    const QFontMetricsF metrics(footerFont, &device);
    const qreal footerHeight = metrics.lineSpacing() * kFooterLines;
    const QSizeF body(page.width(), page.height() - footerHeight);
    // The page height given to the document leaves out the footer, so its page breaks fall above
    // the footer strip.
    doc.setPageSize(body);
    const int pages = doc.pageCount();
    const QString printed = Tr::tr("Imprimé le ") + ImprimeLe.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const QString product = Tr::tr("KOLVAR Parlo - SMS et WhatsApp pour l'établissement - ")
        + QString::number(ImprimeLe.date().year());
    for (int p = 0; p < pages; ++p) {
        // The device already begins on its first page; calling newPage() there too would leave a
        // blank sheet in front.
        if (p > 0)
            device.newPage();
        painter.save();
        // The document is one tall column of pages. For p = 2 and a body height of 3000, the band
        // from 6000 to 9000 is moved up by 6000 and lands at 0 to 3000; the clip rectangle keeps
        // the neighbouring pages out.
        painter.translate(0, -p * body.height());
        doc.drawContents(&painter, QRectF(QPointF(0, p * body.height()), body));
        // Undoes the shift, so that the footer is placed from the top of the sheet on each page.
        painter.restore();

        painter.setFont(footerFont);
        const qreal top = body.height() + metrics.lineSpacing() * 0.4;
        painter.drawLine(QPointF(0, top), QPointF(body.width(), top));
        const QRectF line1(0, top + metrics.lineSpacing() * 0.2, body.width(), metrics.lineSpacing());
        painter.drawText(line1, Qt::AlignLeft | Qt::AlignVCenter, printed);
        painter.drawText(line1, Qt::AlignRight | Qt::AlignVCenter, Tr::tr("Page %1/%2").arg(p + 1).arg(pages));
        const QRectF line2 = line1.translated(0, metrics.lineSpacing());
        painter.drawText(line2, Qt::AlignHCenter | Qt::AlignVCenter, product);
    }
}

// Checks that path can be written, prepares an A4 writer and hands it to Print, which runs before
// this function returns. An error raised by Print goes through to the caller.
void SaveDocumentPdf(const QString& path, const QString& Titre, const std::function<void(QPagedPaintDevice&)>& Print)
{
    {
        // Opening the file first gives an error message with the system's reason. It also creates
        // the file or empties an existing one before anything is drawn. The inner block closes it
        // again before the writer opens the same path.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw ParloError(Tr::tr("Impossible d'écrire le fichier ") + path + QStringLiteral(" : ") + probe.errorString());
    }
    QPdfWriter writer(path);
    // Page size, margins and resolution are set before Print, because the painter and the page
    // rectangle are derived from them. At 300 dots per inch a 12 mm margin is about 142 pixels.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(Titre);
    Print(writer);
}

// Builds a new document for each printing, since PrintDocumentPages adapts the layout to one
// device.
void TFormEtatStatistiquesSMS::Print(QPagedPaintDevice& device) const
{
    auto doc = BuildDocument();
    PrintDocumentPages(*doc, device, ImprimeLe);
}

void TFormEtatStatistiquesSMS::SavePdf(const QString& path) const
{
    // Capturing this is enough, as the callback is used only during the call. The PDF thus takes
    // the same path as paper.
    SaveDocumentPdf(path, Titre, [this](QPagedPaintDevice& device) { Print(device); });
}

} // namespace parlo
