/*
 * Shows the dialog service's messages and questions as modal Qt message boxes. The three message
 * methods differ only in icon and fallback caption, while question translates the service's button
 * sets into Qt's and the clicked button back. Each call blocks until the user answers, and takes
 * its caption and parent from caption() and dialogParent() at that moment.
 */
#include "platform/ui/messageboxdialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace parlo::platform {
namespace {

// The application's title when the login has made it, else the program's name.
QString caption(const QString& fallback)
{
    QString title = dialogTitle();
    if (title.isEmpty())
        title = QApplication::applicationDisplayName();
    return title.isEmpty() ? fallback : title;
}

// Null when no window of the program is active; the box then opens without a parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

} // namespace

void MessageBoxDialogs::information(const QString& text)
{
    QMessageBox::information(dialogParent(), caption(QCoreApplication::translate("parlo::platform::MessageBoxDialogs", "Information")), text);
}

void MessageBoxDialogs::warning(const QString& text)
{
    QMessageBox::warning(dialogParent(), caption(QCoreApplication::translate("parlo::platform::MessageBoxDialogs", "Avertissement")), text);
}

void MessageBoxDialogs::error(const QString& text)
{
    QMessageBox::critical(dialogParent(), caption(QCoreApplication::translate("parlo::platform::MessageBoxDialogs", "Erreur")), text);
}

DialogButton MessageBoxDialogs::question(const QString& text, QuestionButtons buttons, QuestionDefault defaultButton)
{
    QMessageBox::StandardButtons set;
    // These start values suit YesNo; the other cases change only what differs. Both must name
    // buttons present in the set, or the box cannot use them as its Escape and default buttons.
    QMessageBox::StandardButton fallback = QMessageBox::No;
    QMessageBox::StandardButton affirmative = QMessageBox::Yes;
    switch (buttons) {
    case QuestionButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case QuestionButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        // Cancel, not No, is the negative choice here: closing the box must not count as an
        // answer.
        fallback = QMessageBox::Cancel;
        break;
    case QuestionButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        fallback = QMessageBox::Cancel;
        affirmative = QMessageBox::Ok;
        break;
    case QuestionButtons::OkNo:
        set = QMessageBox::Ok | QMessageBox::No;
        affirmative = QMessageBox::Ok;
        break;
    }
    QMessageBox box(QMessageBox::Question, caption(QCoreApplication::translate("parlo::platform::MessageBoxDialogs", "Confirmation")), text, set, dialogParent());
    box.setEscapeButton(fallback);
    // With OkNo and QuestionDefault::Negative, Enter and Escape both give No; with any other
    // default, Enter gives Ok.
    box.setDefaultButton(defaultButton == QuestionDefault::Negative ? fallback : affirmative);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DialogButton::Yes;
    case QMessageBox::Ok:
        return DialogButton::Ok;
    case QMessageBox::Cancel:
        return DialogButton::Cancel;
    // Covers No, the one remaining button the sets can contain.
    default:
        return DialogButton::No;
    }
}

} // namespace parlo::platform
