#pragma once
// Small pieces shared by the administration screens.

#include <QString>
#include <QWidget>

namespace parlo {

// A child control created with its object name.
template <class T, class... Args>
T* named(const char* objectName, QWidget* parent, Args&&... args)
{
    auto* widget = new T(std::forward<Args>(args)..., parent);
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

} // namespace parlo
