#include "sms/forms/GenerationWidgets.h"

namespace parlo {

TGenerationProgressWindow::TGenerationProgressWindow(QWidget* parent)
    : TProgressWindow(parent, QStringLiteral("ProgressDialogGeneration"), QStringLiteral("Génération des SMS en cours..."))
{
}

} // namespace parlo
