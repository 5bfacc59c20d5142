#pragma once
// The message-type chooser opened by "&Nouveau": the user picks a campaign and whether a
// phone number gets one SMS only, and the chooser opens the generator of the campaign's
// type over itself. It stays open behind the generator for the whole generation.

#include "sms/SmsGroup.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace parlo {

struct SessionState;

class TSelectTypeMessageAEnvoyer : public QDialog {
    Q_OBJECT
public:
    // ApplicationTitle is the first part of the captions of the chooser and its generators.
    TSelectTypeMessageAEnvoyer(SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TSelectTypeMessageAEnvoyer() override;

    QLabel* Label2 = nullptr;                       // "Merci de sélectionner une campagne"
    QComboBox* ComboBoxSmsGroup = nullptr;          // the campaigns
    QCheckBox* CheckBoxDuplicateSMSPerNumber = nullptr;
    QPushButton* BitBtn1 = nullptr;                 // "&Continuer"
    QPushButton* BitBtn2 = nullptr;                 // "&Fermer"

    // The generator a campaign type opens.
    enum class Generator {
        None,                // nothing happens
        ComingSoon,          // "Comming soon........"
        Evaluation,          // 1, 2, 3 (averages)
        AlerteVersement,     // 10, 11, 12 (fees)
        MessageEvaluation,   // 17 (evaluation marks)
        MessageEleve,        // 13, 100 (free text to students)
        MessagePersonnel,    // 110 (contacts)
    };
    static Generator GeneratorForType(int IdTypeSMS);

    // Loads the campaigns (only those of IdTypeSMS when it is given) and selects the first.
    void LoadCampaigns(int IdTypeSMS = -1);
    // The chosen campaign and option.
    std::shared_ptr<TSmsGroup> SelectedSmsGroup() const;
    bool UnSmsParNumero() const;

    // "&Continuer": confirmation of the one-SMS-per-number option, then the generator of
    // the campaign's type.
    void BitBtn1Click();
    void BitBtn2Click();
    // Opens the generator of a campaign's type with the option shown, without a question.
    void OpenGenerator(const std::shared_ptr<TSmsGroup>& smsGroup);

    // Shows a generator prepared by the chooser; modal by default (tests look at it instead).
    std::function<void(QDialog&)> ShowGenerator;

private:
    void openGenerator(Generator generator, const std::shared_ptr<TSmsGroup>& smsGroup);

    SessionState& m_session;
    QString m_applicationTitle;
};

// "&Nouveau": the chooser with the campaigns loaded, shown modally over Parent and
// released when closed.
void OpenSelectTypeMessageAEnvoyer(SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

// "Autres actions" > "Génerer les SMS pour les moyennes obteues à une évaluation": the
// evaluation-marks generator of the year's only campaign of that type, or the chooser
// limited to those campaigns when there are several; a year without one says how to make
// one. Show shows the chooser or the generator (modally when empty).
void OpenEvaluationMarksGenerator(SessionState& session, const QString& ApplicationTitle, QWidget* Parent,
                                  const std::function<void(QDialog&)>& Show = {});

// Texts of the chooser.
namespace chooser {
inline const char* const kCaptionSuffix = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", " -- Sélectionnez le type de message");
inline const char* const kConfirmation = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", 
    "Vous avez décidé de ne pas dupliquer de message pour un même numéro de téléphone\r\n"
    "Si un parent a plusieurs enfants dans votre établissement, le message sera généré pour un seul des enfants\r\n"
    "Même s'il s'agit des méssages personalisés par élève. \r\n"
    "Voulez-vous quand même continuer?");
inline const char* const kComingSoon = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", "Comming soon........");
inline const char* const kAucuneCampagneEvaluation = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", 
    "Aucune campagne de notes d'évaluation n'existe pour cette année scolaire.\r\n"
    "Créez-en une dans Fichier > Campagnes SMS (type des notes d'évaluation), puis recommencez.");
inline const char* const kCaptionMoyennes = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", " -- Envoie des moyennes par SMS");
inline const char* const kCaptionVersements = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", " -- Envoie des versements enregistrés par SMS");
inline const char* const kCaptionEleves = QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", " -- Envoie un message quelconque aux élèves");
inline const char* const kCaptionPersonnel =
    QT_TRANSLATE_NOOP("parlo::TSelectTypeMessageAEnvoyer", " -- Envoie des messages par SMS aux membres de votre personnel");
} // namespace chooser

} // namespace parlo
