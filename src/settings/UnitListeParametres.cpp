/*
 * Lists one year's parameters in a filtered, sortable grid and opens the edit dialog that suits
 * the type of the selected row. Filter edits, title clicks and finished edits all go through
 * FiltreChange, which re-runs the query in rafraichgrid and shows a ParloError as a message. The
 * constructor loads nothing: OpenListeParametres first sets the rights, the prefix and the sort,
 * then has the list filled. The model's records hold more than the two visible columns, and the
 * edit dialog is built from those hidden fields (nom, type_param, valeur_text, valeur_blob).
 */
#include "settings/UnitListeParametres.h"

#include "admin/ListeSMSCommun.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "ui/ReadOnlyGrid.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "settings/ModifValeurParametreBollean.h"
#include "settings/ModifValeurParametreImage.h"
#include "settings/ModifValeurParametreLOV.h"
#include "settings/ModifValeurParametreTexte.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace parlo {

namespace {

// The rollback comes before the message box, so that no open transaction waits while the user
// reads it. It is skipped when there is no current data module.
void showError(const QString& message)
{
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(TFormListeParametres::tr("Une erreur est survenue. Opération annulée.\r\n") + message);
}

} // namespace

TFormListeParametres::TFormListeParametres(const QString& annee, const QString& login, QWidget* parent)
    : QDialog(parent)
    , Annee(annee)
    , Login(login)
{
    setObjectName(QStringLiteral("FormListeParametres"));
    setModal(true);
    resize(960, 560);

    auto* labelType = new QLabel(tr("Type :"), this);
    ComboBoxTypeParametre = new QComboBox(this);
    ComboBoxTypeParametre->setObjectName(QStringLiteral("ComboBoxTypeParametre"));
    // The position of an entry here is used in rafraichgrid as an index into CodesTypeParametre(),
    // so both lists must keep the same order.
    ComboBoxTypeParametre->addItems(TypesParametre());
    ComboBoxTypeParametre->setCurrentIndex(0);
    auto* labelDescription = new QLabel(tr("Description :"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setClearButtonEnabled(true);
    auto* filters = new QHBoxLayout;
    filters->addWidget(labelType);
    filters->addWidget(ComboBoxTypeParametre);
    filters->addSpacing(16);
    filters->addWidget(labelDescription);
    filters->addWidget(Edit1, 1);

    // The field names double as sort keys: TitleClick copies the one of the clicked column into
    // Trich, which goes into the query.
    m_model = new TSmsListModel({{QStringLiteral("description"), tr("Description")},
                                 {QStringLiteral("display_val"), tr("Valeur")}},
                                this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    ConfigureReadOnlyGrid(DBGrid1);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(false);

    BitBtn1 = new QPushButton(tr("&Modifier"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter typed
    // in the description filter would press one of them.
    BitBtn1->setAutoDefault(false);
    BitBtnFermer = new QPushButton(tr("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtnFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    // Connected only once the combo is filled and the grid exists, otherwise setting up the combo
    // would already start a query with no prefix or sort set.
    connect(ComboBoxTypeParametre, &QComboBox::currentIndexChanged, this, &TFormListeParametres::FiltreChange);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormListeParametres::FiltreChange);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormListeParametres::TitleClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormListeParametres::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormListeParametres::BitBtn1Click);
    connect(BitBtnFermer, &QPushButton::clicked, this, &TFormListeParametres::BitBtnFermerClick);
}

// Rebuilds the query from the current filters and sort, reloads the model and puts the selection
// back. It lets database errors through, so callers catch them: FiltreChange does, and
// OpenListeParametres hands over showError for the first load.
void TFormListeParametres::rafraichgrid()
{
    const int index = ComboBoxTypeParametre->currentIndex();
    // With no type selected the index is -1, and the type code passed to the query is then empty.
    type_param = index >= 0 && index < CodesTypeParametre().size() ? CodesTypeParametre().at(index) : QString();
    // The selection is remembered by name and before Load, because a new filter or sort can move
    // the row or remove it.
    const QString selected = DBGrid1->currentIndex().isValid() ? NomRow(DBGrid1->currentIndex().row()) : QString();
    const TParametresListQuery q =
        BuildListeParametresQuery(Annee, {prefix, type_param, Edit1->text(), Trich, Trisens});
    m_model->Load(TSmsListQuery{q.Sql, q.Binds});
    // When the remembered parameter is no longer listed, or nothing was selected, the first row is
    // taken.
    if (selected.isEmpty() || !SelectNom(selected))
        SelectFirstRow(DBGrid1);
}

int TFormListeParametres::RowCount() const { return m_model->rowCount(); }

// A row outside the list gives an empty name instead of reaching the model.
QString TFormListeParametres::NomRow(int row) const
{
    return row >= 0 && row < m_model->rowCount() ? m_model->Record(row).value(QStringLiteral("nom")).toString()
                                                 : QString();
}

bool TFormListeParametres::SelectNom(const QString& nom)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (NomRow(row) == nom) {
            DBGrid1->setCurrentIndex(m_model->index(row, 0));
            return true;
        }
    }
    return false;
}

// The common way to reload after a user action. The error is caught here because an exception must
// not leave a slot called by Qt.
void TFormListeParametres::FiltreChange()
{
    try {
        rafraichgrid();
    } catch (const ParloError& e) {
        showError(e.message());
    }
}

void TFormListeParametres::TitleClick(int column)
{
    if (column < 0 || column >= m_model->Columns().size())
        return;
    // The field and the direction are settled before the reload, since rafraichgrid reads both. A
    // click on section 1, for example, sorts by display_val.
    Trich = m_model->Columns().at(column).Field;
    TurnSortOver(DBGrid1, column, Trisens);
    FiltreChange();
}

// Turns the selected record into a TParametre and picks the dialog class from its type code. Each
// refusal shows its own warning and returns nullptr, so the caller has nothing more to report; a
// database error while reading the allowed values is raised instead.
std::unique_ptr<TFormModifValeurParametre> TFormListeParametres::CreerDialogueModification()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount()) {
        platform::dialogs().warning(tr("Aucun paramètre sélectionné"));
        return nullptr;
    }
    const QSqlRecord row = m_model->Record(current.row());
    const QString nom = row.value(QStringLiteral("nom")).toString();
    const QString type = row.value(QStringLiteral("type_param")).toString();
    // The gateway credentials, and what decides where they go, are the administrators'.
    if (!PeutModifierParametre(Droits, nom)) {
        PlayFailureSound();
        platform::dialogs().warning(kRefusParametreReserve);
        return nullptr;
    }
    // Picture and text are both filled in, whatever the type. The object is then moved into the
    // one dialog created, so parametre must not be used after the branches below.
    auto parametre = std::make_unique<TParametre>(
        nom, TParametre::BlobToImage(row.value(QStringLiteral("valeur_blob")).toByteArray()), type,
        row.value(QStringLiteral("description")).toString(), row.value(QStringLiteral("valeur_text")).toString());

    std::unique_ptr<TFormModifValeurParametre> dialog;
    if (type == QLatin1String("B")) {
        dialog = std::make_unique<TFormModifValeurParametreBollean>(Annee, Login, std::move(parametre), this);
    } else if (type == QLatin1String("IM")) {
        dialog = std::make_unique<TFormModifValeurParametreImage>(Annee, Login, std::move(parametre), this);
    } else if (type == QLatin1String("E") || type == QLatin1String("R") || type == QLatin1String("CH")) {
        dialog = std::make_unique<TFormModifValeurParametreTexte>(Annee, Login, std::move(parametre), this);
    } else if (type == QLatin1String("LOV")) {
        // The allowed values are read before the dialog is created, as a list with nothing to
        // choose from is refused with a warning.
        const QStringList valeurs = GetParametreValues(Annee, nom);
        if (valeurs.isEmpty()) {
            platform::dialogs().warning(
                tr("Aucune valeur définie pour un paramètre de type : LISTE DE VALEURS"));
            return nullptr;
        }
        dialog = std::make_unique<TFormModifValeurParametreLOV>(Annee, Login, std::move(parametre), valeurs, this);
    } else {
        platform::dialogs().warning(tr("Paramètre de type inconnu"));
        return nullptr;
    }
    // Set here once for all the dialog types, so a new branch above needs only to create its
    // dialog.
    dialog->SetApplicationTitle(ApplicationTitle);
    dialog->Droits = Droits;
    return dialog;
}

void TFormListeParametres::BitBtn1Click()
{
    std::unique_ptr<TFormModifValeurParametre> dialog;
    try {
        dialog = CreerDialogueModification();
    } catch (const ParloError& e) {
        showError(e.message());
        return;
    }
    if (!dialog)
        return;
    // The result is ignored: the list is read again even after a cancelled edit. The dialog is
    // destroyed first; it is a child of this form but owned by the unique_ptr, and its destruction
    // takes it off the form's children.
    dialog->exec();
    dialog.reset();
    FiltreChange();
}

void TFormListeParametres::BitBtnFermerClick() { reject(); }

void OpenListeParametres(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    TFormListeParametres form(session.Annee, session.Login, Parent);
    form.Droits = session.Droits;
    form.ApplicationTitle = ApplicationTitle;
    form.setWindowTitle(ApplicationTitle + QStringLiteral(" - ") + TFormListeParametres::tr("Gestion des paramètres"));
    // These three must be set before rafraichgrid runs, as the first query is built from them.
    form.prefix = QStringLiteral("PARLO_");
    form.Trich = QStringLiteral("nom");
    form.Trisens = QStringLiteral("ASC");
    OpenLoadedForm(form, [&form] { form.rafraichgrid(); }, showError);
}

} // namespace parlo
