#pragma once
// Maintenance of the campaigns (sms_group) and of the default masks of the message types
// (type_sms): the campaign list query, the loose title comparison, and every change in a
// transaction of the data module with its journal row ("Gestion des SMS").

#include "data/errors.h"
#include "platform/translation.h"
#include "sms/ListeMessageQuery.h"

#include <functional>
#include <optional>

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace parlo {

// A name (campaign title, contact or group name) that another row already has: the
// unique key of the table refused it, whatever the check made before said. Carries the
// French message the screen shows for a duplicate name.
class DuplicateNameError : public ParloError {
public:
    using ParloError::ParloError;
};

// A campaign that holds SMS, found by the deleting transaction itself.
class CampaignNotEmptyError : public ParloError {
public:
    using ParloError::ParloError;
};

// Runs Body (a statement that creates or renames); a refusal of a unique key (1062) is
// raised as DuplicateNameError with Message.
void RefuseDuplicateName(const QString& Message, const std::function<void()>& Body);

// Filters of the campaign list.
struct TGroupeSMSFiltre {
    enum Critere { Intitule = 0, TypeSMS = 1 };
    int CritereRecherche = Intitule;
    QString Recherche; // Intitule: contained in the title, its wildcards taken literally
    int IdTypeSMS = 0; // TypeSMS: 0 stands for every type
    QString Trich;     // "intitule_groupe" or "intitule_type_sms"; anything else: default order
    QString Trisens;
};

TSmsListQuery BuildGroupeSMSQuery(const QString& Annee, const TGroupeSMSFiltre& Filtre);
QStringList GroupeSMSFields();

// A title as the loose comparison sees it: every space removed, ASCII letters upper-cased
// (accented letters keep their case).
QString LooseTitleKey(const QString& Title);

// Whether a campaign other than ExceptId (-1: none) has the same title, loosely.
bool CampaignTitleExists(const QString& Annee, const QString& Title, int ExceptId);
// Whether any SMS row belongs to the campaign.
bool CampaignHasSms(const QString& Annee, int IdGroupe);

// The period of the types whose campaigns carry a number in `info`.
enum class TPeriodeCampagne { Aucune, Sequence, Trimestre };
TPeriodeCampagne PeriodeOfType(int IdTypeSMS);

// Each runs its statement and the journal row in one transaction (rolled back and raised
// on error). A title another campaign has raises DuplicateNameError. DeleteCampaign
// checks again, in its transaction and with the campaign locked against any save, that
// the campaign holds no SMS (raising CampaignNotEmptyError with the screen's refusal).
void DeleteCampaign(const QString& Annee, const QString& Login, int IdGroupe, const QString& Intitule);
// Info: the period number for the period types, NULL for the others.
// Langue: the language of the phrases the program writes into the campaign's messages
// (rank, dates, periods); the mask is the school's own text, as written.
int InsertCampaign(const QString& Annee, const QString& Login, const QString& Intitule, int IdTypeSMS,
                   const QString& IntituleType, const QVariant& Info, const QString& Masque,
                   platform::Language Langue = platform::Language::French);
// Without Langue the campaign keeps its language.
void UpdateCampaign(const QString& Annee, const QString& Login, int IdGroupe, const QString& Intitule,
                    const QString& Masque, const QString& IntituleType,
                    std::optional<platform::Language> Langue = std::nullopt);
// The language of a campaign's messages (French when the campaign is not found).
platform::Language CampaignLanguage(const QString& Annee, int IdGroupe);
void UpdateTypeSMSMask(const QString& Annee, const QString& Login, int IdTypeSMS, const QString& Masque,
                       bool SouscriptionRequise, const QString& IntituleType);

// The values a student's record gives the student placeholders of a mask.
using TMaskValues = QList<QPair<QString, QString>>;
// Students of the year, not excluded, whose number the storage would keep (the check
// TSMS::SaveAll makes): the likely recipients of a student campaign, each with the values
// of ${NOM_ELEVE}, ${MATRICULE_ELEVE}, ${CLASSE}, ${D_NAIS}, ${L_NAIS}, ${SECTION} and
// ${NIVEAU} (for these two, the longer of the student's own and the "all" entry's text a
// screen may put there).
QList<TMaskValues> StudentRecipientsOfCampaign(const QString& Annee);
int CountStudentsWithValidNumber(const QString& Annee);
// The student of Recipients whose text the editor shows as an example of a campaign of
// the type: the first one, and for the reminders and insolvency notices (types 11 and
// 12) the first one granted a reduction when there is one, with the amounts of his fees
// in force added. Empty when there is no recipient. Raises on a database error.
TMaskValues ExampleRecipientOfCampaign(const QString& Annee, int IdTypeSMS, const QList<TMaskValues>& Recipients);
// The cost line under the counter: the units of the longest text the mask gives once
// filled and cleaned for a recipient, times the recipients when they are known (null:
// unknown, the mask alone is counted). Placeholders nothing fills before the generation
// (amounts, marks, contacts' fields...) count as empty and the line says "au moins".
QString CampaignCostText(const QString& Masque, const QList<TMaskValues>* Recipients);

} // namespace parlo
