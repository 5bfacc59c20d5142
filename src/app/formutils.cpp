#include "app/formutils.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWidget>

namespace parlo {

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Integer division rounds towards zero, also for a form larger than the screen.
    form->move(area.x() + (area.width() - form->width()) / 2, area.y() + (area.height() - form->height()) / 2);
}

// Items carry their objects as values or shared pointers held in the item data, so
// clearing the list releases them.
void FreeComboBoxObjects(QComboBox* combo)
{
    if (combo)
        combo->clear();
}

void FreeCheckListBoxObjects(QListWidget* list)
{
    if (list)
        list->clear();
}

} // namespace parlo
