/*
 * Dialog that creates an SMS campaign or edits an existing one, with a live character count, cost
 * and preview of the mask. After construction the caller must run InitCreation or InitEdition,
 * which load the types and recipients and record the starting state that the closing question
 * compares with. A type change rebuilds the period numbers and the example recipient and empties
 * the mask; a mask change recomputes the labels from them. IdGroupe, -1 in creation, decides where
 * the type comes from and whether Valider inserts or updates.
 */
#include "admin/UniteEditGroupeSMS.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "admin/UnitListeFieldSMSMask.h"
#include "ui/formutils.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "sms/ColumnLengths.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/UnitSMSUtil.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

namespace {

// Types addressed to students: every type but the staff and contacts one.
constexpr int kTypeContacts = 110;

} // namespace

// Only builds and connects the widgets; nothing is read from the data here. The session is kept by
// reference and must outlive the dialog.
TFormEditGroupeSMS::TFormEditGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_applicationTitle(ApplicationTitle)
{
    setObjectName(QStringLiteral("FormEditGroupeSMS"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- Ajout d'un nouveau groupe de SMS à envoyer"));
    resize(560, 420);

    ComboBoxTypeSMS = named<QComboBox>("ComboBoxTypeSMS", this);
    LabelPeriode = named<QLabel>("LabelPeriode", this);
    ComboBoxNumero = named<QComboBox>("ComboBoxNumero", this);
    ComboBoxLangueCampagne = named<QComboBox>("ComboBoxLangueCampagne", this);
    // Each language carries its code as item data. selectLangue and Langue work on that code, so
    // the displayed names can change without affecting what is saved.
    ComboBoxLangueCampagne->addItem(QStringLiteral("Français"), platform::LanguageCode(platform::Language::French));
    ComboBoxLangueCampagne->addItem(QStringLiteral("English"), platform::LanguageCode(platform::Language::English));
    EditIntitule = named<QLineEdit>("EditIntitule", this);
    EditIntitule->setMaxLength(columns::kSmsGroupIntitule);
    MemoMasque = named<QPlainTextEdit>("MemoMasque", this);
    LabelCaracteresRemplaces = named<QLabel>("LabelCaracteresRemplaces", this);
    LabelCaracteresRemplaces->setWordWrap(true);
    LabelCompteur = named<QLabel>("LabelCompteur", this);
    LabelCout = named<QLabel>("LabelCout", this);
    LabelApercu = named<QLabel>("LabelApercu", this);
    LabelApercu->setWordWrap(true);
    BitBtnInsererChamp = named<QPushButton>("BitBtnInsererChamp", this, tr("Inserer un champ"));
    BitBtnValider = named<QPushButton>("BitBtnValider", this, tr("Valider"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));
    // Buttons in a QDialog are auto-default, so Enter typed in the title field would otherwise
    // press one of them.
    for (QPushButton* b : {BitBtnInsererChamp, BitBtnValider, BitBtnFermer})
        b->setAutoDefault(false);

    auto* periode = new QHBoxLayout;
    periode->addWidget(LabelPeriode);
    periode->addWidget(ComboBoxNumero);
    periode->addStretch();
    auto* form = new QFormLayout;
    form->addRow(tr("Type de SMS:"), ComboBoxTypeSMS);
    form->addRow(periode);
    form->addRow(tr("Intitulé :"), EditIntitule);
    form->addRow(tr("Langue des messages :"), ComboBoxLangueCampagne);
    form->addRow(tr("Masque :"), MemoMasque);
    form->addRow(QString(), LabelCaracteresRemplaces);
    form->addRow(QString(), LabelCompteur);
    form->addRow(QString(), LabelCout);
    form->addRow(QString(), LabelApercu);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnInsererChamp);
    buttons->addStretch();
    buttons->addWidget(BitBtnValider);
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ComboBoxTypeSMS, &QComboBox::currentIndexChanged, this, &TFormEditGroupeSMS::ComboBoxTypeSMSChange);
    connect(MemoMasque, &QPlainTextEdit::textChanged, this, &TFormEditGroupeSMS::MemoMasqueChange);
    connect(BitBtnInsererChamp, &QPushButton::clicked, this, &TFormEditGroupeSMS::BitBtnInsererChampClick);
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormEditGroupeSMS::BitBtnValiderClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs while the combo still exists: the child widgets are deleted later, by the QWidget
// destructor, and by then the combo could no longer be used to release its types.
TFormEditGroupeSMS::~TFormEditGroupeSMS() { TTypeSMS::FreeCombobox(ComboBoxTypeSMS); }

// In edition the type comes from m_editedType and not from the combo, so it does not depend on the
// combo's selection. Returns null when no type is chosen in creation.
std::shared_ptr<TTypeSMS> TFormEditGroupeSMS::currentType() const
{
    if (IdGroupe != -1)
        return m_editedType;
    return SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS);
}

// Prepares an empty form. Errors are not caught here and reach the caller. The recipients are
// loaded once and reused at each type change, so they must be in place before
// ComboBoxTypeSMSChange runs.
void TFormEditGroupeSMS::InitCreation()
{
    IdGroupe = -1;
    m_editedType.reset();
    {
        // Filling the combo changes its index, and without the blocker each change would run
        // ComboBoxTypeSMSChange on a half-prepared form. It is called once by hand below instead.
        const QSignalBlocker block(ComboBoxTypeSMS);
        TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, false);
        ComboBoxTypeSMS->setCurrentIndex(-1);
    }
    m_recipients = StudentRecipientsOfCampaign(m_session.Annee);
    EditIntitule->clear();
    selectLangue(platform::Language::French);
    ComboBoxTypeSMSChange();
    ComboBoxTypeSMS->setEnabled(true);
    ComboBoxNumero->setEnabled(true);
    EditIntitule->setEnabled(true);
    // Called explicitly so that the labels are computed even if the mask was already empty and
    // clearing it signalled no change.
    MemoMasqueChange();
    // Taken last, once the fields have their starting values; any earlier and an untouched form
    // would count as modified.
    m_etatInitial = etatSaisie();
}

// Prepares the form for a stored campaign. IdGroupe and m_editedType are set first because
// currentType depends on both. Type and number are locked afterwards, and UpdateCampaign receives
// neither the type's id nor the number. Errors reach the caller.
void TFormEditGroupeSMS::InitEdition(int Id, const QString& Intitule, const QString& Masque, int IdTypeSMS)
{
    IdGroupe = Id;
    m_editedType = TTypeSMS::getTypeSMSByID(IdTypeSMS, m_session.Annee);
    {
        const QSignalBlocker block(ComboBoxTypeSMS);
        TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, false);
        ComboBoxTypeSMS->setCurrentIndex(ComboBoxTypeSMS->findText(m_editedType ? m_editedType->GetIntitule() : QString()));
    }
    // Dropped first so that a contacts campaign does not keep the student recipients of an earlier
    // call.
    m_recipients.reset();
    if (IdTypeSMS != kTypeContacts)
        m_recipients = StudentRecipientsOfCampaign(m_session.Annee);
    // Has to come before the mask is set, because it clears MemoMasque; the other way round the
    // stored mask would be lost.
    ComboBoxTypeSMSChange();
    selectLangue(CampaignLanguage(m_session.Annee, Id));
    EditIntitule->setText(Intitule);
    MemoMasque->setPlainText(Masque);
    ComboBoxTypeSMS->setEnabled(false);
    ComboBoxNumero->setEnabled(false);
    EditIntitule->setEnabled(true);
    MemoMasque->setEnabled(true);
    m_etatInitial = etatSaisie();
}

void TFormEditGroupeSMS::selectLangue(platform::Language Langue)
{
    ComboBoxLangueCampagne->setCurrentIndex(ComboBoxLangueCampagne->findData(platform::LanguageCode(Langue)));
}

platform::Language TFormEditGroupeSMS::Langue() const
{
    // Falls back to French when the item's data is not a recognised language code.
    return platform::LanguageFromCode(ComboBoxLangueCampagne->currentData().toString())
        .value_or(platform::Language::French);
}

// Joins the five inputs into one string for comparison. Type index 2, no number, French, title
// "Test" and mask "Bonjour" give 2, -1, 0, Test and Bonjour, separated by the control character
// \x1f. The separator keeps title "ab" with mask "c" distinct from title "a" with mask "bc".
QString TFormEditGroupeSMS::etatSaisie() const
{
    return QString::number(ComboBoxTypeSMS->currentIndex()) + QLatin1Char('\x1f') + QString::number(ComboBoxNumero->currentIndex())
        + QLatin1Char('\x1f') + QString::number(ComboBoxLangueCampagne->currentIndex())
        + QLatin1Char('\x1f') + EditIntitule->text() + QLatin1Char('\x1f') + MemoMasque->toPlainText();
}

bool TFormEditGroupeSMS::Modifie() const { return etatSaisie() != m_etatInitial; }

// Overrides the virtual slot, so the Fermer button, Escape and the window's close button all get
// the question. A successful save leaves through accept and is not asked.
void TFormEditGroupeSMS::reject()
{
    if (Modifie()
        && !platform::dialogs().confirmDeletion(tr("Les modifications de cette campagne ne sont pas enregistrées.\r\n"
                                                               "Voulez-vous fermer sans les enregistrer?")))
        return;
    QDialog::reject();
}

// Brings the period, the example and the mask in line with the current type. Also called directly
// by both Init methods, since they block the combo's signal.
void TFormEditGroupeSMS::ComboBoxTypeSMSChange()
{
    const auto type = currentType();
    const TPeriodeCampagne periode = type ? PeriodeOfType(type->GetId()) : TPeriodeCampagne::Aucune;
    ComboBoxNumero->clear();
    if (periode == TPeriodeCampagne::Aucune) {
        LabelPeriode->setVisible(false);
        ComboBoxNumero->setVisible(false);
    } else {
        const bool sequence = periode == TPeriodeCampagne::Sequence;
        LabelPeriode->setText(sequence ? tr("Séquence") : tr("Trimestre"));
        // A sequence offers the numbers 1 to 7, any other period 1 to 3.
        for (int i = 1; i <= (sequence ? 7 : 3); ++i)
            ComboBoxNumero->addItem(QString::number(i));
        // Adding the first item to an empty combo selects it, so the selection is removed after
        // filling. Otherwise number 1 would be taken silently and the check in BitBtnValiderClick
        // would not notice that the user chose nothing.
        ComboBoxNumero->setCurrentIndex(-1);
        LabelPeriode->setVisible(true);
        ComboBoxNumero->setVisible(true);
    }
    // The example: a likely recipient of a student campaign (for a reminder, one granted a
    // reduction when there is one), none for contacts.
    m_exemple.clear();
    // Depends on the type, so it is redone at each change. With no type, with contacts or without
    // loaded recipients the example stays empty, which keeps the preview hidden.
    if (type && type->GetId() != kTypeContacts && m_recipients) {
        try {
            m_exemple = ExampleRecipientOfCampaign(m_session.Annee, type->GetId(), *m_recipients);
        } catch (const ParloError&) {
            // Without the amounts the example only shows the student's own fields.
            m_exemple = m_recipients->isEmpty() ? TMaskValues() : m_recipients->first();
        }
    }
    // Comes after the example is ready, because clearing a filled mask triggers MemoMasqueChange,
    // which reads m_exemple.
    MemoMasque->clear();
    MemoMasque->setEnabled(type != nullptr);
}

// Recomputes the labels under the mask at each edit, from data already in memory for the
// recipients and the example.
void TFormEditGroupeSMS::MemoMasqueChange()
{
    const QString mask = MemoMasque->toPlainText();
    LabelCaracteresRemplaces->setText(TSMSUtil::ReplacedCharactersNote(mask));
    LabelCompteur->setText(TSMSUtil::SmsCounterText(mask));
    const auto type = currentType();
    const bool students = type && type->GetId() != kTypeContacts;
    // The cost is given the recipients by pointer, without a copy. Null is passed when there is no
    // type, for contacts, or when no recipients are loaded. In creation they are loaded even for
    // the contacts type, hence the test on students as well.
    LabelCout->setText(CampaignCostText(mask, students && m_recipients ? &*m_recipients : nullptr));
    // A mask without a placeholder would read the same in the preview, so the label appears only
    // when there is something to fill in.
    const bool exemple = students && !m_exemple.isEmpty() && TSMSUtil::HasPlaceholder(mask);
    LabelApercu->setVisible(exemple);
    // The fields are filled first and the result normalised afterwards, so that characters coming
    // from the recipient's values are normalised too.
    LabelApercu->setText(exemple ? tr("Aperçu : ") + TSMSUtil::NormalizeMessageContent(TSMSUtil::FillMask(mask, m_exemple))
                                 : QString());
}

void TFormEditGroupeSMS::BitBtnInsererChampClick()
{
    const auto type = currentType();
    // Passes -1 as the type when none is chosen. The memo is handed over so that the chosen field
    // can go straight into the mask.
    ChooseMaskField(m_applicationTitle, m_session.Annee, type ? type->GetId() : -1, MemoMasque, this);
}

// Saves the form and closes it only on success; each refusal or error returns with the input
// intact. The title is required in both modes, while type and number are checked in creation only,
// since they are locked in edition.
void TFormEditGroupeSMS::BitBtnValiderClick()
{
    const QString intitule = EditIntitule->text();
    if (intitule.trimmed().isEmpty()) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Veuillez saisir l'intitulé du groupe de SMS."));
        return;
    }
    try {
        if (IdGroupe != -1) {
            // The campaign's own id is passed so that keeping its title is not taken for a
            // duplicate; the creation branch passes -1.
            if (CampaignTitleExists(m_session.Annee, intitule, IdGroupe)) {
                PlayFailureSound();
                platform::dialogs().warning(tr("Il existe une campagne portant cet intitulé."));
                return;
            }
            UpdateCampaign(m_session.Annee, m_session.Login, IdGroupe, intitule, MemoMasque->toPlainText(),
                           m_editedType ? m_editedType->GetIntitule() : QString(), Langue());
        } else {
            const auto type = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS);
            if (!type) {
                platform::dialogs().error(tr("Veuillez sélectioner le type de SMS."));
                return;
            }
            // A sequence or term campaign without its number could never be generated.
            const TPeriodeCampagne periode = PeriodeOfType(type->GetId());
            if (periode != TPeriodeCampagne::Aucune && ComboBoxNumero->currentIndex() < 0) {
                PlayFailureSound();
                platform::dialogs().warning(periode == TPeriodeCampagne::Sequence
                                                ? tr("Veuillez sélectionner le numéro de la séquence.")
                                                : tr("Veuillez sélectionner le numéro du trimestre."));
                return;
            }
            if (CampaignTitleExists(m_session.Annee, intitule, -1)) {
                PlayFailureSound();
                platform::dialogs().warning(tr("Il existe un groupe portant cet intitulé."));
                return;
            }
            // Stays a null QVariant for a type without a period. Otherwise it holds the chosen
            // number as text: the third item, index 2, gives "3".
            QVariant info;
            if (periode != TPeriodeCampagne::Aucune)
                info = ComboBoxNumero->currentText();
            InsertCampaign(m_session.Annee, m_session.Login, intitule, type->GetId(), type->GetIntitule(), info,
                           MemoMasque->toPlainText(), Langue());
        }
    } catch (const DuplicateNameError& e) {
        // Another workstation created the same name since the check above.
        PlayFailureSound();
        // Returns before accept, so the dialog stays open and the title can be changed.
        platform::dialogs().warning(e.message());
        return;
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    accept();
}

} // namespace parlo
