/*
 * Builds the widgets and layouts that list screens share and switches a screen between its list
 * and its edit panel. The create functions hand new buttons back through reference parameters, for
 * the caller to connect and to place with RightAlignedButtons. BuildEditPanel fills a panel,
 * LayOutListScreen stacks it, hidden, under the list, and ShowEditPanel later opens or closes it.
 */
#include "ui/ListScreen.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

void CreateEditButtons(QWidget* Form, QPushButton*& Nouveau, QPushButton*& Modifier, QPushButton*& Supprimer)
{
    Nouveau = named<QPushButton>(QStringLiteral("BitBtnNouveau"), Form, QCoreApplication::translate("parlo::ListScreen", "Nouveau"));
    Modifier = named<QPushButton>(QStringLiteral("BitBtnModifier"), Form, QCoreApplication::translate("parlo::ListScreen", "Modifier"));
    Supprimer = named<QPushButton>(QStringLiteral("BitBtnSupprimer"), Form, QCoreApplication::translate("parlo::ListScreen", "Supprimer"));
}

void CreateExportCloseButtons(QWidget* Form, QPushButton*& Exporter, QPushButton*& Fermer)
{
    Exporter = named<QPushButton>(QStringLiteral("BitBtnExporter"), Form, QCoreApplication::translate("parlo::ListScreen", "Exporter (CSV)"));
    Fermer = named<QPushButton>(QStringLiteral("BitBtnFermer"), Form, QCoreApplication::translate("parlo::ListScreen", "Fermer"));
}

QHBoxLayout* RightAlignedButtons(std::initializer_list<QPushButton*> Buttons)
{
    // Created without a parent: the layout it is later added to takes ownership, so the caller
    // must add it to one.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* button : Buttons)
        row->addWidget(button);
    return row;
}

void LayOutListScreen(QDialog* Form, QLayout* Search, QTableView* Grid, QLayout* Buttons, QWidget* Panel)
{
    auto* layout = new QVBoxLayout(Form);
    layout->addLayout(Search);
    layout->addWidget(Grid, 1);
    layout->addLayout(Buttons);
    if (Panel) {
        layout->addWidget(Panel);
        Panel->hide();
    }
    // The search covers nested children too, but finds only buttons that exist now, so the panel's
    // own must be created before this call.
    for (QPushButton* button : Form->findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

void BuildEditPanel(QWidget* Panel, QLayout* Fields, QPushButton*& Valider, QPushButton*& Annuler,
                    QPushButton*& FermerPanel)
{
    Valider = named<QPushButton>(QStringLiteral("BitBtnValider"), Panel, QCoreApplication::translate("parlo::ListScreen", "Valider"));
    Annuler = named<QPushButton>(QStringLiteral("BitBtnAnnuler"), Panel, QCoreApplication::translate("parlo::ListScreen", "Annuler"));
    FermerPanel = named<QPushButton>(QStringLiteral("BitBtnFermerPanel"), Panel, QCoreApplication::translate("parlo::ListScreen", "Fermer"));
    auto* layout = new QVBoxLayout(Panel);
    layout->addLayout(Fields);
    layout->addLayout(RightAlignedButtons({Valider, Annuler, FermerPanel}));
}

void ShowEditPanel(QWidget* Form, QWidget* Panel, bool Visible, std::initializer_list<QWidget*> ListControls,
                   QWidget* FirstField)
{
    Panel->setVisible(Visible);
    for (QWidget* control : ListControls)
        control->setEnabled(!Visible);
    if (Visible) {
        // Growing comes first because CenterForm works from the form's current size: a form 600
        // high with a panel of 150 becomes 750 and, on a screen 900 high, sits 75 below its top.
        Form->resize(Form->width(), Form->height() + Panel->sizeHint().height());
        FirstField->setFocus();
        CenterForm(Form);
    }
}

} // namespace parlo
