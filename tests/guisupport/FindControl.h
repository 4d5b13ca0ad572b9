#pragma once

#include <QLatin1String>
#include <QObject>

#include <cstdlib>
#include <memory>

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

template <class Control, class Owner> Control* control(const std::unique_ptr<Owner>& root, const char* name)
{
    return control<Control>(root.get(), name);
}

template <class Control> Control* control(const QObject& root, const char* name)
{
    return control<Control>(&root, name);
}
