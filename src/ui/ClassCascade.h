#pragma once
// The section → level → class drop-down lists of a screen. A section change reloads the
// levels of that section and selects the first, then acts as a level change; a level
// change reloads the classes of that level and selects the first; then, as after a class
// change, the screen's OnClassChanged reloads what depends on the class.
//
// WithAll: each list starts with its "all" entry ("Toutes les sections", "Tous les niveaux",
// every class), which lifts that restriction. WithoutAll: a class must be chosen; the
// levels are those of the chosen section, the classes those of the chosen level.

#include "school/UniteCClasse.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"

#include <QComboBox>

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace parlo {

class TClassCascade : public QObject {
    Q_OBJECT
public:
    enum class Entries { WithAll, WithoutAll };

    TClassCascade(QComboBox* Section, QComboBox* Niveau, QComboBox* Classe, QString Annee, Entries Kind,
                  QObject* parent);
    ~TClassCascade() override;

    // Opening: the sections, the levels and classes that follow, the first entry of each
    // selected. OnClassChanged is not called.
    void Load();

    void SectionChanged();
    void NiveauChanged();
    void ClasseChanged();

    // The restrictions chosen: none for an "all" entry or an empty list.
    std::optional<int> SectionId() const;
    std::optional<QString> NiveauCode() const;
    std::optional<QString> ClasseCode() const;

    // The selected entries, the "all" entries included (null for an empty list).
    std::shared_ptr<parlo::TCSection> Section() const;
    std::shared_ptr<parlo::TCNiveau> Niveau() const;
    std::shared_ptr<parlo::TCClasse> Classe() const;

    // What the screen reloads after a change of the chosen class.
    std::function<void()> OnClassChanged;

private:
    void loadNiveaux();
    void loadClasses();
    bool isAll(const QComboBox* combo) const;

    // The lists may be destroyed before the cascade (siblings on one screen).
    QPointer<QComboBox> m_section;
    QPointer<QComboBox> m_niveau;
    QPointer<QComboBox> m_classe;
    QString m_annee;
    Entries m_kind;
};

} // namespace parlo
