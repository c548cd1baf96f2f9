#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of that object name and kind inside window. A missing control ends the run at once, naming
// it, instead of a null pointer failing somewhere later.
template <typename TControl> TControl *Find(const QObject &window, const char *name)
{
    auto *control = window.findChild<TControl *>(QLatin1String(name));
    if (control == nullptr)
        qFatal("%s has no control %s of that kind", window.metaObject()->className(), name);
    return control;
}
