#pragma once
// "Imprimer" > "Listing": the SMS sent to students over a period, filtered as the SMS list
// filters them (state, section, level, class, student, number, campaign), printed in the
// print preview of the statistics report under the same header.

#include "sms/ListingSMS.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace parlo {

class TClassCascade;
struct SessionState;

class TFormListingSMS : public QDialog {
    Q_OBJECT
public:
    TFormListingSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TFormListingSMS() override;

    QCheckBox* CheckBoxPeriode = nullptr; // "Période d'envoie"
    QDateEdit* DateTimePickerDebut = nullptr;
    QDateEdit* DateTimePickerFin = nullptr;
    QComboBox* ComboBoxStatut = nullptr;
    QComboBox* ComboBoxSection = nullptr;
    QComboBox* ComboBoxNiveau = nullptr;
    QComboBox* ComboBoxClasse = nullptr;
    QComboBox* ComboBoxGroupeSMS = nullptr;
    QLineEdit* EditEleve = nullptr;
    QLineEdit* EditNumero = nullptr;
    QPushButton* BitBtnImprimer = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // Shows the listing; by default a modal print preview. Tests replace it.
    std::function<void(const TFormEtatListingSMS&)> ShowPreview;

    // Fills the lists ("all" entries first) and sets the period from the first day of the
    // current week to today (server date), as the SMS list opens. Raises on error.
    void Initialiser();
    // The filters chosen, and their labels for the title.
    TListeMessageFiltre Filtre() const;
    QStringList FiltresLibelles() const;

    void BitBtnImprimerClick();

private:
    const SessionState& m_session;
    TClassCascade* m_cascade = nullptr;
};

void OpenListingSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
