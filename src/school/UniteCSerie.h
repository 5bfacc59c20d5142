#pragma once
// Series, the streams of the upper levels (table series), and the exams they belong to.

#include "school/entitysupport.h"

#include <QString>
#include <memory>

namespace parlo {

class TCSerie {
public:
    explicit TCSerie(const QString& Nom);
    TCSerie(int Num, const QString& Nom);

    int GetNum() const { return m_num; }
    void SetNum(int v) { m_num = v; }
    QString GetNom() const { return m_nom; }
    void SetNom(const QString& v) { m_nom = v; }

    // The series of that name (the last row read when several share it).
    static std::unique_ptr<TCSerie> FindByNom(const QString& Nom, const QString& Annee);
    // The name of series NumSerie; empty when there is none.
    static QString FindNameByNum(int NumSerie, const QString& Annee);
    // Series NumSerie; raises when no row or several rows have that number.
    static std::unique_ptr<TCSerie> FindObjectByNum(int NumSerie, const QString& Annee);

    // Entries of the four LoadComboboxSerie forms:
    // every series by number;
    static ComboItems<TCSerie> LoadComboboxSerieItems(const QString& Annee);
    // the series of the exam that closes level CodeNiveau, by name;
    static ComboItems<TCSerie> LoadComboboxSerieByNiveauItems(const QString& Annee, const QString& CodeNiveau);
    // the series of exam ID_Examen, by name;
    static ComboItems<TCSerie> LoadComboboxSerieByExamenItems(const QString& Annee, int ID_Examen);
    // every series by name, after "(Aucune)" (num -1) when WithNoOption.
    static ComboItems<TCSerie> LoadComboboxSerieWithNoOptionItems(const QString& Annee, bool WithNoOption);

private:
    int m_num = 0;
    QString m_nom;
};

} // namespace parlo
