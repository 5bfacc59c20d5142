#pragma once
// The list of the SMS sent to students: filters by search text, state, section, level,
// class and period; title sorting; deletion of one or all listed SMS; details; "Nouveau".
// Also the two menu entries that open the student and contact lists.

#include "admin/ListeSMSCommun.h"

#include <functional>

class QComboBox;
class QWidget;

namespace parlo {


class TFormListeMessage : public TFormListeSMS {
    Q_OBJECT
public:
    // Annee: the year whose SMS are listed; nouveau: run by "Nouveau" (the list reloads after).
    explicit TFormListeMessage(const QString& Annee, std::function<void()> nouveau = {}, QWidget* parent = nullptr);

    QComboBox* ComboBoxSection = nullptr;
    QComboBox* ComboBoxNiveau = nullptr;
    QComboBox* ComboBoxClasse = nullptr;
    // A view of the home figures the list is narrowed to (on top of the filters); the
    // period box starts unticked for a view.
    TSuivi Suivi = TSuivi::Aucun;

    // Fills the state and section combos ("all" selected), the level and class combos that
    // follow, the period from Monday to the server's date, and loads the list. Raises on error.
    void Initialiser();

    // Section change: levels of the section (or all), then the classes, then the list.
    void ComboBoxSectionChange();
    // Level change: classes of the level, else of the section, else all; then the list.
    void ComboBoxNiveauChange();

protected:
    TSmsListQuery BuildQuery() const override;
    QString ConfirmationSuppression(const QSqlRecord& row) const override;
    bool DetailsEleve() const override { return true; }

private:
    int SelectedSectionId() const;
    void LoadNiveaux();
    void LoadClasses();
};

// "&Consulter": the student list sorted by local_sent_at DESC, every filter on "all", the
// period from the start of the current week to today, shown modally. nouveau is what
// "Nouveau" opens (the message-type chooser).
void OpenListeMessage(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                      std::function<void()> nouveau);
// The student list narrowed to a view of the home figures, every other filter on "all" and
// no period.
void OpenListeMessageSuivi(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                           std::function<void()> nouveau, TSuivi Suivi);
// "Consulter Messages Personnels": the same for the SMS sent to contacts.
void OpenListeMessagePersonnel(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                               std::function<void()> nouveau);
// The contact list narrowed to a view of the home figures, every other filter on "all" and
// no period.
void OpenListeMessagePersonnelSuivi(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                                    std::function<void()> nouveau, TSuivi Suivi);

} // namespace parlo
