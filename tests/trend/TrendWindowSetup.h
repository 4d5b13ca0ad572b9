#pragma once

#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "trend/TrendWindow.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// What every Trend window test starts from: a fresh folder, scripted dialogs
// in place of the real ones, and the window; a test class inherits it beside
// QObject and calls open() in init() and close() in cleanup().
class TrendWindowSetup
{
protected:
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedDialogs* m_dialogs = nullptr; // owned by m_scripted
    std::unique_ptr<ScopedDialogs> m_scripted;
    std::unique_ptr<TrendWindow> m_window;

    // showFiles is what View does; by default nothing.
    void open(TrendWindow::ShowFiles showFiles = {});
    // Closes the window and puts the real dialogs back; returns what the
    // scripted dialogs found wrong (a dialog shown unasked, or one asked for
    // and never shown), empty when nothing.
    QString close();

    QString path(const QString& name) const { return m_dir->filePath(name); }
};
