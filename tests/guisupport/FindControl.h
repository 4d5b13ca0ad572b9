#pragma once

#include <QLatin1String>
#include <QObject>

#include <cstdlib>

// A window's control as its tests and the accessibility tree find it: by its
// designed object name, anywhere below root. A missing one ends the test run
// with its name, rather than a crash on a null pointer later.
template <class Control> Control* control(const QObject* root, const char* name)
{
    auto* found = root->findChild<Control*>(QLatin1String(name));
    if (!found)
        qFatal("no %s named %s", Control::staticMetaObject.className(), name);
    return found;
}
