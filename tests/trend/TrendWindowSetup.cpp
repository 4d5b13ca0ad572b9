/*
 * open() puts scripted dialogs and a fresh window over a new temporary folder; close() takes the
 * dialogs' findings, then destroys the window, the dialogs and the folder in that order.
 */
#include "TrendWindowSetup.h"

#include "ui/DialogService.h"
#include "ui/FileListCursor.h"

void TrendWindowSetup::open(TrendWindow::ShowFiles showFiles)
{
    if (!showFiles)
        showFiles = [](const std::vector<std::string>&, FileListCursor&) {};
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = new ScriptedDialogs;
    m_scripted = std::make_unique<ScopedDialogs>(std::unique_ptr<DialogService>(m_dialogs));
    m_window = std::make_unique<TrendWindow>(nullptr, std::move(showFiles));
}

QString TrendWindowSetup::close()
{
    // Empty exactly when every scripted dialog was shown and no other.
    const QString problems = m_dialogs->problems();
    m_window.reset();
    // Resetting this deletes the ScriptedDialogs that m_dialogs points at, so their problems must
    // be read before it.
    m_scripted.reset();
    m_dir.reset();
    return problems;
}
