#include "sms/MessagePreview.h"

#include "sms/UnitSMSUtil.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(MessagePreview)
};
} // namespace

TMessagePreview PreviewMessage(const QString& Mask, const QList<TSmsRecipient>& Recipients, int Shown)
{
    TMessagePreview preview;
    preview.Recipients = static_cast<int>(Recipients.size());
    if (Recipients.isEmpty()) {
        preview.Text = Mask;
    } else {
        // Settled before the loop: an index matching no recipient would leave Text empty.
        if (Shown < 0 || Shown >= Recipients.size())
            Shown = 0;
        for (int i = 0; i < Recipients.size(); ++i) {
            // Counted as it will be stored: every stored text is cleaned first.
            const QString stored = TSMSUtil::NormalizeMessageContent(Recipients[i].Text);
            // Units are summed text by text because filled lengths differ: 1, 2 and 1 units make
            // 4.
            preview.TotalUnits += TSMSUtil::SmsCount(stored);
            if (i == Shown)
                preview.Text = stored;
        }
    }
    preview.Counter = TSMSUtil::SmsCounterText(preview.Text);
    return preview;
}

QString PreviewTotalText(const TMessagePreview& Preview)
{
    return Tr::tr("Total : %1 SMS pour %2 destinataire(s)").arg(Preview.TotalUnits).arg(Preview.Recipients);
}

} // namespace parlo
