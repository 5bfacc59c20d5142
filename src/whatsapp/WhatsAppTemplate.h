#pragma once
// The local copy of the gateway's WhatsApp templates (table whatsapp_template), the
// program's own table of the templates it knows how to fill, and the synchronisation that
// decides which gateway templates are active.

#include "data/progress.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace parlo {

class TWhatsAppTemplate;
using TWhatsAppTemplateList = QList<std::shared_ptr<TWhatsAppTemplate>>;

class TWhatsAppTemplate {
public:
    TWhatsAppTemplate(const QString& TemplateName, int ParamCount, const QString& Body, const QString& Status,
                      const QString& LanguageCode, int ExpectedParamCount, const QString& InactiveReason,
                      const QDateTime& LastSyncedAt = QDateTime());

    QString GetTemplateName() const { return m_templateName; }
    int GetParamCount() const { return m_paramCount; }
    int GetExpectedParamCount() const { return m_expectedParamCount; }
    QString GetBody() const { return m_body; }
    QString GetStatus() const { return m_status; }
    QString GetLanguageCode() const { return m_languageCode; }
    QString GetInactiveReason() const { return m_inactiveReason; }
    QDateTime GetLastSyncedAt() const { return m_lastSyncedAt; }
    bool IsActive() const;

    // Inserts the template or updates the row of the same name (last_synced_at = now).
    static void Upsert(const QString& Annee, const TWhatsAppTemplate& Template);
    // "MISSING_FROM_SERVER" on every row whose name is not in KnownNames.
    static void MarkMissing(const QString& Annee, const QStringList& KnownNames);
    static TWhatsAppTemplateList GetAll(const QString& Annee);
    // Names of the active rows, in ascending order.
    static QStringList GetActiveNames(const QString& Annee);

private:
    QString m_templateName;
    int m_paramCount = 0;
    int m_expectedParamCount = -1;
    QString m_body;
    QString m_status;
    QString m_languageCode;
    QString m_inactiveReason;
    QDateTime m_lastSyncedAt;
};

// One row of the built-in table of templates the program fills.
struct TKnownWhatsAppTemplate {
    const char* Identifier;
    int ExpectedParams;
    const char* Label;
};
QList<TKnownWhatsAppTemplate> KnownWhatsAppTemplates();
// The expected parameter count (-1 when unknown) and the label (the identifier itself
// when unknown) of an identifier, compared without regard to letter case.
int LookupExpectedParamCount(const QString& identifier);
QString LookupTemplateLabel(const QString& identifier);
// The inactive reason of a received template (empty when it is usable).
QString WhatsAppTemplateReason(int expected, const QString& status, int paramCount);

// The template list screen's query: aliases modele, parametres_recus,
// parametres_attendus, statut_serveur, raison_inactivite ("Actif" for an active one),
// derniere_synchro; ordered by name.
QString WhatsAppTemplateListSql(const QString& Annee);

// The templates of the gateway's answer with their expected counts and reasons, in the
// answer's order (an element that is not an object reads as an empty one).
QList<TWhatsAppTemplate> ReadWhatsAppTemplatesAnswer(const QJsonArray& Answer);

// Fetches the gateway's templates and stores them with their reasons; every dialog shown.
// Progress is told the request, then each template stored.
void SyncWhatsAppTemplates(const QString& Annee, const TaskProgress& Progress = {});

} // namespace parlo
