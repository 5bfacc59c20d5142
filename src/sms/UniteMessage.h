#pragma once
// A message text (table messages): its generated id and its content. Several SMS may
// share one message.

#include <QString>

namespace parlo {

class TMessage {
public:
    TMessage(const QString& Id, const QString& Content) : m_id(Id), m_content(Content) {}

    QString GetId() const { return m_id; }
    void SetId(const QString& v) { m_id = v; }
    QString GetContent() const { return m_content; }
    void SetContent(const QString& v) { m_content = v; }

    // The gateway entries of this message: one {"to", "textID", "text"} per SMS row of the
    // message whose recipient is 9 characters beginning with "6", separated by ",".
    QString FormatToJson(const QString& From, const QString& Annee, bool LimitSMSSize) const;

private:
    QString m_id;
    QString m_content;
};

} // namespace parlo
