#pragma once
// The campaign editor: creation (type, period number, title, mask) and edition (title and
// mask of an existing campaign), with the unit counter, the cost line and field insertion.

#include "sms/GroupeSMSAdmin.h"
#include "sms/TypeSMS.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace parlo {

struct SessionState;

class TFormEditGroupeSMS : public QDialog {
    Q_OBJECT
public:
    TFormEditGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TFormEditGroupeSMS() override;

    QComboBox* ComboBoxTypeSMS = nullptr;  // "Type de SMS:"
    QLabel* LabelPeriode = nullptr;        // "Séquence" or "Trimestre"
    QComboBox* ComboBoxNumero = nullptr;
    // "Français" / "English": the language of the phrases the program writes into the
    // campaign's messages (rank, dates, periods).
    QComboBox* ComboBoxLangueCampagne = nullptr;
    QLineEdit* EditIntitule = nullptr;     // "Intitulé :"
    QPlainTextEdit* MemoMasque = nullptr;  // "Masque :"
    QLabel* LabelCaracteresRemplaces = nullptr; // the mask's characters the sent text replaces
    QLabel* LabelCompteur = nullptr;       // unit counter
    QLabel* LabelCout = nullptr;           // what one SMS costs for the likely recipients
    QLabel* LabelApercu = nullptr;         // the text one likely recipient would receive
    QPushButton* BitBtnInsererChamp = nullptr;
    QPushButton* BitBtnValider = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // -1 in creation mode.
    int IdGroupe = -1;

    // Creation: every type, none chosen, title and mask empty. Raises on a database error.
    void InitCreation();
    // Edition of a campaign: its type read by id, type and number locked.
    void InitEdition(int Id, const QString& Intitule, const QString& Masque, int IdTypeSMS);
    // The language picked in ComboBoxLangueCampagne.
    platform::Language Langue() const;

    void ComboBoxTypeSMSChange();
    void MemoMasqueChange();
    void BitBtnInsererChampClick();
    void BitBtnValiderClick();

    // Whether the type, number, language, title or mask differ from what the editor opened with.
    bool Modifie() const;
    // Escape, "Fermer" and the window's close: with changes not saved, asks before they are
    // thrown away (No, the default, keeps the editor open).
    void reject() override;

private:
    std::shared_ptr<TTypeSMS> currentType() const;
    void selectLangue(platform::Language Langue);
    // What the editor opened with, for Modifie.
    QString etatSaisie() const;

    const SessionState& m_session;
    QString m_applicationTitle;
    std::shared_ptr<TTypeSMS> m_editedType;
    // The likely recipients of a student campaign, none when not known (contacts).
    std::optional<QList<TMaskValues>> m_recipients;
    // The recipient LabelApercu fills the mask for (ExampleRecipientOfCampaign); empty when none.
    TMaskValues m_exemple;
    QString m_etatInitial;
};

} // namespace parlo
