#pragma once
// How a screen reports a failure of one of its handlers.

#include "data/errors.h"

#include <QString>

namespace parlo {

// A screen handler's failure: the open transaction is rolled back and the error dialog
// shows "Une erreur est survenue. Opération annulée.\r\n" and the message.
void ShowHandlerError(const QString& message);

// Runs a screen handler; an error it raises is shown with ShowHandlerError.
template <class F>
void RunGuarded(F&& handler)
{
    try {
        handler();
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
    }
}

} // namespace parlo
