/*
 * Reports a handler's failure after undoing its database work.
 */
#include "ui/ScreenErrors.h"

#include "data/maindatamodule.h"
#include "platform/dialogs.h"

namespace parlo {

void ShowHandlerError(const QString& message)
{
    // Rolled back first, so that the transaction is not left open while the message is up.
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(QStringLiteral("Une erreur est survenue. Opération annulée.\r\n") + message);
}

} // namespace parlo
