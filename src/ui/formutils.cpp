#include "ui/formutils.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace parlo {

void LimitLength(QPlainTextEdit* edit, int MaxLength)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, MaxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= MaxLength)
            return;
        QTextCursor cursor = edit->textCursor();
        const int position = std::min(cursor.position(), MaxLength);
        edit->setPlainText(text.left(MaxLength)); // emits textChanged again, now within the length
        cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    });
}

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

// Items carry their objects as shared pointers in the item data: dropping the data item
// by item releases them in item order, then the list is emptied.
void FreeComboBoxObjects(QComboBox* combo)
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        combo->setItemData(i, QVariant(), Qt::UserRole);
        combo->setItemData(i, QVariant(), ItemObjectRole);
    }
    combo->clear();
}

void FreeCheckListBoxObjects(QListWidget* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setData(Qt::UserRole, QVariant());
        list->item(i)->setData(ItemObjectRole, QVariant());
    }
    list->clear();
}

} // namespace parlo
