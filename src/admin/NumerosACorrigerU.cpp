/*
 * Lists the recipients whose phone number was missing, wrong or refused, in a modal window from
 * which the list can be exported to CSV. The constructor builds an empty seven-column table and
 * then fills it through Charger, so the data is already there when the window opens. The grid is
 * read-only: the numbers are corrected in another program, as the label tells the user.
 */
#include "admin/NumerosACorrigerU.h"

#include "data/errors.h"
#include "platform/dialogs.h"
#include "sms/NumerosACorriger.h"
#include "ui/CsvExport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

TFormNumerosACorriger::TFormNumerosACorriger(const QString& Annee, QWidget* Parent)
    : QDialog(Parent), m_annee(Annee)
{
    setObjectName(QStringLiteral("FormNumerosACorriger"));
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Destinataires écartés pour un numéro absent ou incorrect, et SMS refusés "
                                            "par le serveur d'envoi pour leur numéro. Corrigez ces numéros dans le "
                                            "logiciel de gestion de l'établissement."),
                             this);
    label->setWordWrap(true);
    layout->addWidget(label);
    // The column count, the labels below and the list of texts in Charger must agree in number and
    // order. A new column means changing all three.
    m_model = new QStandardItemModel(0, 7, this);
    m_model->setHorizontalHeaderLabels({tr("Élève ou contact"), tr("Nom"),
                                        tr("Classe"), tr("Numéro saisi"),
                                        tr("Motif du refus"), tr("Campagne"),
                                        tr("Date")});
    GridNumeros = new QTableView(this);
    GridNumeros->setObjectName(QStringLiteral("GridNumeros"));
    GridNumeros->setModel(m_model);
    GridNumeros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridNumeros->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridNumeros->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(GridNumeros);
    auto* buttons = new QHBoxLayout;
    BitBtnExporter = new QPushButton(tr("&Exporter en CSV"), this);
    BitBtnExporter->setObjectName(QStringLiteral("BitBtnExporter"));
    BitBtnFermer = new QPushButton(tr("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    buttons->addStretch();
    buttons->addWidget(BitBtnExporter);
    buttons->addWidget(BitBtnFermer);
    layout->addLayout(buttons);
    connect(BitBtnExporter, &QPushButton::clicked, this,
            [this] { ExportGridToCsv(this, GridNumeros, QStringLiteral("numeros_a_corriger")); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::close);
    // Called last, because it uses both the model and the grid.
    Charger();
}

void TFormNumerosACorriger::Charger()
{
    // Removes the rows only; clear() would also drop the column titles set in the constructor.
    m_model->removeRows(0, m_model->rowCount());
    for (const TNumberToFix& n : ListNumbersToFix(m_annee)) {
        QList<QStandardItem*> row;
        // An invalid date formats to an empty string, so its cell stays blank.
        for (const QString& text : {n.Kind, n.Name, n.Classe, n.Number, n.Reason, n.Campaign,
                                    n.When.toString(QStringLiteral("dd/MM/yyyy HH:mm"))})
            row.append(new QStandardItem(text));
        // The model takes ownership of the items, so they are not deleted here.
        m_model->appendRow(row);
    }
    // Done after the rows are in, since the widths are measured from their contents. The last
    // column still stretches to the edge.
    GridNumeros->resizeColumnsToContents();
}

void OpenNumerosACorriger(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent)
{
    // The dialog lives on the stack: exec blocks until it is closed, then the grid and its model
    // are destroyed with it. Each opening thus reads the list afresh.
    TFormNumerosACorriger form(Annee, Parent);
    form.setWindowTitle(ApplicationTitle + TFormNumerosACorriger::tr(" -- Numéros à corriger"));
    form.exec();
}

} // namespace parlo
