#pragma once
// Pieces shared by the list screens: a grid above a row of buttons, and for some an edit
// panel below that the grid and its buttons give way to while it is open.

#include "data/errors.h"
#include "ui/formutils.h"

#include <QDialog>
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QTableView;
class QWidget;

namespace parlo {

// The list buttons "Nouveau", "Modifier" and "Supprimer" (BitBtnNouveau, BitBtnModifier,
// BitBtnSupprimer), created in this order.
void CreateEditButtons(QWidget* Form, QPushButton*& Nouveau, QPushButton*& Modifier, QPushButton*& Supprimer);
// The last list buttons, "Exporter (CSV)" and "Fermer" (BitBtnExporter, BitBtnFermer).
void CreateExportCloseButtons(QWidget* Form, QPushButton*& Exporter, QPushButton*& Fermer);

// A row of buttons pushed to the right, in the order given.
QHBoxLayout* RightAlignedButtons(std::initializer_list<QPushButton*> Buttons);

// Lays out a list screen from the top down: the Search row, the Grid taking the height
// left, the Buttons row and, when given, the edit Panel, hidden until it is opened. No
// button of the screen is a default button: Enter stays with the control that has the focus.
void LayOutListScreen(QDialog* Form, QLayout* Search, QTableView* Grid, QLayout* Buttons, QWidget* Panel = nullptr);

// Completes an edit panel: creates its buttons "Valider" (BitBtnValider), "Annuler"
// (BitBtnAnnuler) and "Fermer" (BitBtnFermerPanel) and lays its Fields out above them, the
// buttons pushed to the right.
void BuildEditPanel(QWidget* Panel, QLayout* Fields, QPushButton*& Valider, QPushButton*& Annuler,
                    QPushButton*& FermerPanel);

// Shows or hides a screen's edit panel. While it is shown, the controls of the list
// (ListControls: search boxes, grid, list buttons) are disabled, the screen grows by the
// panel's height, FirstField takes the focus and the screen is centred again.
void ShowEditPanel(QWidget* Form, QWidget* Panel, bool Visible, std::initializer_list<QWidget*> ListControls,
                   QWidget* FirstField);

// Opens a list screen: Load fills it (and raises on error); on an error the screen is not
// shown and Report gets the message, else it is centred and run modally.
template <class Load, class Report>
void OpenLoadedForm(QDialog& Form, Load&& LoadForm, Report&& ReportError)
{
    try {
        LoadForm();
    } catch (const ParloError& e) {
        ReportError(e.message());
        return;
    }
    CenterForm(&Form);
    Form.exec();
}

} // namespace parlo
