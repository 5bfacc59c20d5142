/*
 * Keeps the single dialog service that callers share, starting with a silent one so that a caller
 * has something to call before a real one is installed.
 */
#include "platform/dialogs.h"

namespace parlo::platform {
namespace {

class SilentDialogs final : public DialogService {
public:
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    DialogButton question(const QString&, QuestionButtons buttons, QuestionDefault) override
    {
        // OkCancel has no No button, so its refusal is Cancel; the other three sets are refused
        // with No.
        return buttons == QuestionButtons::OkCancel ? DialogButton::Cancel : DialogButton::No;
    }
};

std::unique_ptr<DialogService>& current()
{
    static std::unique_ptr<DialogService> service = std::make_unique<SilentDialogs>();
    return service;
}

QString& title()
{
    static QString value;
    return value;
}

} // namespace

DialogService& dialogs() { return *current(); }

void setDialogTitle(const QString& value) { title() = value; }

QString dialogTitle() { return title(); }

std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service)
{
    // dialogs() dereferences the pointer unchecked, so a null service is replaced by a silent one.
    if (!service)
        service = std::make_unique<SilentDialogs>();
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = std::move(service);
    return previous;
}

} // namespace parlo::platform
