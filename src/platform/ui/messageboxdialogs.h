#pragma once
// Real message boxes behind the dialog service.

#include "platform/dialogs.h"

namespace parlo::platform {

class MessageBoxDialogs final : public DialogService {
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    DialogButton question(const QString& text, QuestionButtons buttons, QuestionDefault defaultButton) override;
};

} // namespace parlo::platform
