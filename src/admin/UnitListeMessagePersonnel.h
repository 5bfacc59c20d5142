#pragma once
// The list of the SMS sent to contacts (staff and others): filters by search text, state,
// contact group and period; title sorting; deletion of one or all listed SMS; details;
// "Nouveau". Opened by OpenListeMessagePersonnel (admin/UnitListeMessage.h).

#include "admin/ListeSMSCommun.h"

class QComboBox;

namespace parlo {

class TFormListeMessagePersonnel : public TFormListeSMS {
    Q_OBJECT
public:
    explicit TFormListeMessagePersonnel(const QString& Annee, std::function<void()> nouveau = {},
                                        QWidget* parent = nullptr);

    QComboBox* ComboBoxGroupe = nullptr; // "Groupe :"
    // A view of the home figures the list is narrowed to (on top of the filters); the
    // period box starts unticked for a view.
    TSuivi Suivi = TSuivi::Aucun;

    // Fills the state and group combos ("all" selected) and the period from Monday to the
    // server's date, empties the search and loads the list. Raises on error.
    void Initialiser();

protected:
    TSmsListQuery BuildQuery() const override;
    QString ConfirmationSuppression(const QSqlRecord& row) const override;
    bool DetailsEleve() const override { return false; }
};

} // namespace parlo
