/*
 * Turns a screen handler's failure into a rollback followed by an error dialog.
 */
#include "ui/ScreenErrors.h"

#include "data/maindatamodule.h"
#include "platform/dialogs.h"

#include <QCoreApplication>

namespace parlo {

void ShowHandlerError(const QString& message)
{
    // Without a current data module the rollback is skipped and only the dialog appears.
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(QCoreApplication::translate("parlo::ListScreen", "Une erreur est survenue. Opération annulée.\r\n") + message);
}

} // namespace parlo
