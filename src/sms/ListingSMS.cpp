/*
 * Prints the student SMS list as a table, on a device or into a PDF. LoadListingSMS runs the
 * list's own query and copies its rows into plain values; the caller stores these in the form with
 * the header, title and print time. BuildDocument turns them into HTML, Print paints the result,
 * and SavePdf goes through Print, so paper and PDF agree. The form does not load rows itself: its
 * fields must be set before any output.
 */
#include "sms/ListingSMS.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/StatistiquesSMS.h"

#include <QTextDocument>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ListingSMS)
};
} // namespace

// The filter is taken by value because its sort is overwritten: the caller's own order has no
// effect, and the caller's copy stays unchanged.
QList<TListingLigne> LoadListingSMS(const QString& Annee, TListeMessageFiltre Filtre)
{
    Filtre.Trich = QStringLiteral("local_sent_at");
    Filtre.Trisens = QStringLiteral("asc");
    const TSmsListQuery query = BuildListeMessageQuery(Annee, Filtre);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), query.Sql);
    for (const auto& [name, value] : query.Binds)
        q.bind(name, value);
    q.exec();
    QList<TListingLigne> lignes;
    while (q.next()) {
        TListingLigne l;
        // Columns are read by the aliases of the list query; renaming one there must be followed
        // here.
        l.CreeLe = q.value(QStringLiteral("local_sent_at")).toDateTime();
        l.Eleve = q.text(QStringLiteral("eleve"));
        l.Classe = q.text(QStringLiteral("classe"));
        l.Telephone = q.text(QStringLiteral("to"));
        l.Campagne = q.text(QStringLiteral("intitule_sms_group"));
        l.Statut = q.text(QStringLiteral("msg_status"));
        // A NULL count converts to 0 and so adds nothing to the total.
        l.NombreSMS = q.value(QStringLiteral("sms_count")).toInt();
        lignes.append(l);
    }
    return lignes;
}

QString ListingTitle(const TListeMessageFiltre& Filtre, const QStringList& FiltresLibelles)
{
    QString titre = Tr::tr("Listing des SMS");
    if (Filtre.Periode)
        titre += Tr::tr(" du ") + Filtre.Debut.toString(QStringLiteral("dd/MM/yyyy")) + Tr::tr(" au ")
            + Filtre.Fin.toString(QStringLiteral("dd/MM/yyyy"));
    // The caller passes ready labels: "6e A" and "Nord" after a period give "Listing des SMS du
    // 07/12/2026 au 14/12/2026 (6e A, Nord)".
    if (!FiltresLibelles.isEmpty())
        titre += QStringLiteral(" (") + FiltresLibelles.join(QStringLiteral(", ")) + QLatin1Char(')');
    return titre;
}

TFormEtatListingSMS::TFormEtatListingSMS()
{
    Header.Logo = TDocumentLogo{};
    Header.NomEtablissementFr = QString();
    Header.NomEtablissementEn = QString();
    Header.AnneeScolaireEn = QString();
    Header.AdresseFr = QString();
    Header.AdresseEn = QString();
    Header.DeviseFr = QString();
    Header.DeviseEn = QString();
}

std::unique_ptr<QTextDocument> TFormEtatListingSMS::BuildDocument() const
{
    // Applied to the title and row texts, where a "<" would otherwise be read as markup. The
    // translated texts are inserted as they are.
    const auto esc = [](const QString& text) { return text.toHtmlEscaped(); };
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);

    // The header function also receives the document, which must therefore exist before the HTML
    // is begun.
    QString html = QStringLiteral("<html><body>") + DocumentHeaderHtml(Header, *doc);
    html += QStringLiteral("<h2 align=\"center\">") + esc(Titre) + QStringLiteral("</h2>");
    // The seven cells must match the rows below and the total line, whose first cell spans six.
    // Passing all texts to a single arg call keeps a "%1" inside a translation from being replaced
    // in turn.
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse;\">"
                           "<thead><tr style=\"background-color:#d9d9d9; font-weight:bold;\">"
                           "<td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                           "<td>%6</td><td align=\"right\">%7</td></tr></thead>")
                .arg(Tr::tr("Créé le"), Tr::tr("Elève"), Tr::tr("Classe"), Tr::tr("Téléphone"), Tr::tr("Campagne"),
                     Tr::tr("Statut"), Tr::tr("Nbr SMS"));
    // Wider than the row counts, so adding up many of them does not overflow an int.
    qint64 units = 0;
    for (const TListingLigne& l : Lignes) {
        html += QStringLiteral("<tr><td>") + esc(l.CreeLe.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
            + QStringLiteral("</td><td>") + esc(l.Eleve) + QStringLiteral("</td><td>") + esc(l.Classe)
            + QStringLiteral("</td><td>") + esc(l.Telephone) + QStringLiteral("</td><td>") + esc(l.Campagne)
            + QStringLiteral("</td><td>") + esc(l.Statut) + QStringLiteral("</td><td align=\"right\">")
            + QString::number(l.NombreSMS) + QStringLiteral("</td></tr>");
        units += l.NombreSMS;
    }
    // Counts rows on the left and SMS units on the right: three rows of 1, 2 and 1 units give 3
    // and 4. Zero rows take the singular.
    html += QStringLiteral("<tr style=\"background-color:#d9d9d9; font-weight:bold;\"><td colspan=\"6\">") + Tr::tr("Totaux : ")
        + QString::number(Lignes.size()) + (Lignes.size() > 1 ? Tr::tr(" méssages") : Tr::tr(" méssage"))
        + QStringLiteral("</td><td align=\"right\">") + QString::number(units) + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table></body></html>");
    doc->setHtml(html);
    return doc;
}

// Builds a new document on each call, so it prints the fields as they are at that moment.
void TFormEtatListingSMS::Print(QPagedPaintDevice& device) const
{
    auto doc = BuildDocument();
    PrintDocumentPages(*doc, device, ImprimeLe);
}

void TFormEtatListingSMS::SavePdf(const QString& path) const
{
    SaveDocumentPdf(path, Titre, [this](QPagedPaintDevice& device) { Print(device); });
}

} // namespace parlo
