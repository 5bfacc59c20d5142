/*
 * Builds a modal dialog with a read-only grid over the WhatsApp templates stored for one year. The
 * grid is filled by a query, so it shows what the last synchronisation left there.
 * ButtonActualiser synchronises first and then runs the same query again, and errors of either
 * step go to the same error dialog. The constructor loads nothing: the caller runs
 * LoadTemplateGrid before showing the form.
 */
#include "whatsapp/forms/UnitWhatsAppTemplateList.h"

#include "admin/ListeSMSCommun.h"
#include "data/errors.h"
#include "ui/ProgressWindow.h"
#include "ui/ReadOnlyGrid.h"
#include "whatsapp/WhatsAppTemplate.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

TFormWhatsAppTemplateList::TFormWhatsAppTemplateList(const QString& annee, QWidget* parent) : QDialog(parent), Annee(annee)
{
    setObjectName(QStringLiteral("FormWhatsAppTemplateList"));
    setWindowTitle(tr("Modeles WhatsApp"));
    setModal(true);
    resize(900, 480);
    m_model = new TSmsListModel({{QStringLiteral("modele"), tr("Modele")},
                                 {QStringLiteral("parametres_recus"), tr("Parametres recus")},
                                 {QStringLiteral("parametres_attendus"), tr("Parametres attendus")},
                                 {QStringLiteral("statut_serveur"), tr("Statut serveur")},
                                 {QStringLiteral("raison_inactivite"), tr("Raison inactivite")},
                                 {QStringLiteral("derniere_synchro"), tr("Derniere synchro")}},
                                this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    ConfigureReadOnlyGrid(DBGrid1, QAbstractItemView::SingleSelection, false);
    DBGrid1->setTabKeyNavigation(false); // whole-row, read-only grid: Tab goes on to the buttons
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ButtonActualiser = new QPushButton(tr("Actualiser"), this);
    ButtonActualiser->setObjectName(QStringLiteral("ButtonActualiser"));
    ButtonFermer = new QPushButton(tr("Fermer"), this);
    ButtonFermer->setObjectName(QStringLiteral("ButtonFermer"));
    // Buttons of a QDialog are auto-default unless told otherwise, so Enter pressed in the grid
    // could start a synchronisation or close the window.
    for (QPushButton* b : {ButtonActualiser, ButtonFermer})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonActualiser);
    buttons->addStretch();
    buttons->addWidget(ButtonFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    connect(ButtonActualiser, &QPushButton::clicked, this, &TFormWhatsAppTemplateList::ButtonActualiserClick);
    connect(ButtonFermer, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormWhatsAppTemplateList::LoadTemplateGrid()
{
    try {
        m_model->Load({WhatsAppTemplateListSql(Annee), {}});
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
}

void TFormWhatsAppTemplateList::ButtonActualiserClick()
{
    try {
        // The progress window lives only inside the try block. When the synchronisation throws, it
        // is destroyed before the handler runs, so the error dialog does not open behind or beside
        // it.
        TProgressWindow progress(this, QStringLiteral("GatewayProgressDialog"),
                                 tr("Connexion au serveur WhatsApp..."));
        SyncWhatsAppTemplates(Annee, progress.callback());
    } catch (const ParloError& e) {
        ShowWhatsAppError(e.message());
    }
    // Outside the try block because LoadTemplateGrid catches its own errors; a failed
    // synchronisation followed by a failed query shows two dialogs.
    LoadTemplateGrid();
}

} // namespace parlo
