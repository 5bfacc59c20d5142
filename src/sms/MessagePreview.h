#pragma once
// What a generator screen shows of a campaign before anything is stored: the text one
// recipient will receive, its SMS unit counter, and the units of all the recipients.
// The texts are those the generation builds (the same filling), cleaned as they will be
// stored and sent.

#include "sms/GenerationSMS.h"

#include <QList>
#include <QString>

namespace parlo {

struct TMessagePreview {
    QString Text;       // the shown recipient's text as stored, or the mask while there is none
    QString Counter;    // "N Caractère(s)/160, soit K SMS" of Text
    int Recipients = 0; // recipients counted
    int TotalUnits = 0; // SMS units of all of them
};

// The preview of a campaign for the given recipients (their texts filled as the
// generation fills them): the text of Recipients[Shown] (the first when Shown is out of
// range), or the mask with its placeholders when there is no recipient.
TMessagePreview PreviewMessage(const QString& Mask, const QList<TSmsRecipient>& Recipients, int Shown = 0);

// "Total : K SMS pour n destinataire(s)".
QString PreviewTotalText(const TMessagePreview& Preview);

} // namespace parlo
