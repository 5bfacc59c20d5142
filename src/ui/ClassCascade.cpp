/*
 * Keeps three drop-down lists consistent, so that the levels follow the section and the classes
 * follow the level. A change enters at its own level and runs downwards: reload the next list,
 * select its first entry, go on to the next step, and finally call OnClassChanged once. Signals
 * are blocked while a list is refilled, which keeps that chain from starting again from inside
 * itself.
 */
#include "ui/ClassCascade.h"

#include "ui/schoolcomboboxes.h"
#include "ui/ScreenErrors.h"
#include "ui/formutils.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace parlo {

TClassCascade::TClassCascade(QComboBox* Section, QComboBox* Niveau, QComboBox* Classe, QString Annee, Entries Kind,
                             QObject* parent)
    : QObject(parent)
    , m_section(Section)
    , m_niveau(Niveau)
    , m_classe(Classe)
    , m_annee(std::move(Annee))
    , m_kind(Kind)
{
    // These signals also fire on changes made by code, which is why the load methods block them.
    // RunGuarded wraps the whole chain, the screen's OnClassChanged included.
    connect(m_section, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { SectionChanged(); }); });
    connect(m_niveau, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { NiveauChanged(); }); });
    connect(m_classe, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { ClasseChanged(); }); });
}

TClassCascade::~TClassCascade()
{
    // Objects released in item order, list after list, when the lists are still there.
    if (m_section)
        forms::TCSection::FreeCombobox(m_section);
    if (m_niveau)
        forms::TCNiveau::FreeComboboxNiveau(m_niveau);
    if (m_classe)
        forms::TCClasse::FreeComboboxClasse(m_classe);
}

// Index 0 is the "all" entry only with WithAll; with WithoutAll it is an ordinary first entry. An
// empty list has index -1 and is not "all".
bool TClassCascade::isAll(const QComboBox* combo) const
{
    return m_kind == Entries::WithAll && combo->currentIndex() == 0;
}

void TClassCascade::Load()
{
    {
        const QSignalBlocker blocker(m_section);
        forms::TCSection::LoadCombobox(m_section, m_annee, m_kind == Entries::WithAll);
        m_section->setCurrentIndex(m_section->count() > 0 ? 0 : -1);
    }
    // Order matters: the levels are loaded from the section just selected, then the classes from
    // the level just selected.
    loadNiveaux();
    loadClasses();
}

void TClassCascade::loadNiveaux()
{
    // Without the blocker, selecting the first level below would run NiveauChanged by signal, and
    // SectionChanged would then run it a second time, calling OnClassChanged twice.
    const QSignalBlocker blocker(m_niveau);
    if (m_kind == Entries::WithAll) {
        // With no section restriction, -1 is passed in place of an id.
        forms::TCNiveau::LoadComboboxNiveau(m_niveau, m_annee, SectionId().value_or(-1), true);
    } else if (const std::optional<int> section = SectionId()) {
        forms::TCNiveau::LoadComboNiveauBySection(m_niveau, m_annee, *section);
    } else {
        // WithoutAll and no section selected: there is nothing to list levels for, so the old
        // entries are released.
        FreeComboBoxObjects(m_niveau);
    }
    m_niveau->setCurrentIndex(m_niveau->count() > 0 ? 0 : -1);
}

void TClassCascade::loadClasses()
{
    const QSignalBlocker blocker(m_classe);
    if (m_kind == Entries::WithAll) {
        // An empty code plays the part that -1 plays for sections: no level restriction.
        forms::TCClasse::LoadComboboxClasse(m_classe, m_annee, NiveauCode().value_or(QString()), true);
    } else if (const std::optional<QString> niveau = NiveauCode()) {
        forms::TCClasse::LoadComboboxClasse(m_classe, m_annee, *niveau, false);
    } else {
        FreeComboBoxObjects(m_classe);
    }
    m_classe->setCurrentIndex(m_classe->count() > 0 ? 0 : -1);
}

void TClassCascade::SectionChanged()
{
    loadNiveaux();
    NiveauChanged();
}

void TClassCascade::NiveauChanged()
{
    loadClasses();
    ClasseChanged();
}

void TClassCascade::ClasseChanged()
{
    // The callback is optional; a screen may leave it unset.
    if (OnClassChanged)
        OnClassChanged();
}

// Index 0 gives nullopt with WithAll, but the first section's id with WithoutAll. An empty list
// gives nullopt in both cases, through the null Section().
std::optional<int> TClassCascade::SectionId() const
{
    if (isAll(m_section))
        return std::nullopt;
    if (const auto s = Section())
        return s->GetId();
    return std::nullopt;
}

std::optional<QString> TClassCascade::NiveauCode() const
{
    if (isAll(m_niveau))
        return std::nullopt;
    if (const auto n = Niveau())
        return n->GetCode();
    return std::nullopt;
}

std::optional<QString> TClassCascade::ClasseCode() const
{
    if (isAll(m_classe))
        return std::nullopt;
    if (const auto c = Classe())
        return c->GetCode();
    return std::nullopt;
}

std::shared_ptr<parlo::TCSection> TClassCascade::Section() const
{
    return SelectedComboObject<parlo::TCSection>(m_section);
}

std::shared_ptr<parlo::TCNiveau> TClassCascade::Niveau() const { return SelectedComboObject<parlo::TCNiveau>(m_niveau); }

std::shared_ptr<parlo::TCClasse> TClassCascade::Classe() const { return SelectedComboObject<parlo::TCClasse>(m_classe); }

} // namespace parlo
