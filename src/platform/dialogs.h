#pragma once
// The one way the program shows a message dialog. Screens call dialogs(); the program
// installs real message boxes at start, tests install a recorder that answers questions.

#include <QString>
#include <memory>

namespace parlo::platform {

enum class DialogKind { Information, Warning, Error, Question };
enum class DialogButton { Yes, No, Ok, Cancel };
enum class QuestionButtons { YesNo, YesNoCancel, OkCancel, OkNo };
// Which button Enter presses: the affirmative one (Yes/Ok), or, for a question whose Yes
// destroys something, the negative one (No/Cancel).
enum class QuestionDefault { Affirmative, Negative };

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Asks a question; the answer is the button pressed (closing the box counts as No/Cancel).
    virtual DialogButton question(const QString& text, QuestionButtons buttons = QuestionButtons::YesNo,
                                  QuestionDefault defaultButton = QuestionDefault::Affirmative) = 0;

    // Yes/No confirmation: true when the answer is Yes.
    bool confirm(const QString& text) { return question(text, QuestionButtons::YesNo) == DialogButton::Yes; }
    // Yes/No confirmation of a deletion: No is the default button, so that Enter keeps the data.
    bool confirmDeletion(const QString& text)
    {
        return question(text, QuestionButtons::YesNo, QuestionDefault::Negative) == DialogButton::Yes;
    }
};

// The service in use. Before any is installed a silent one answers No to every question.
DialogService& dialogs();
// Installs a service and returns the previous one.
std::unique_ptr<DialogService> setDialogs(std::unique_ptr<DialogService> service);

// The caption of the message boxes: the application's title once the login has made it
// (empty before: the boxes then show the program's name).
void setDialogTitle(const QString& title);
QString dialogTitle();

} // namespace parlo::platform
