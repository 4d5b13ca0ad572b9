/*
 * Answers what the batch conversion and the auto schedule ask of the main window by forwarding to
 * its controls and to the settings record. The save dialog's file name is kept between calls:
 * chooseTarget stores each confirmed name, currentTargetName hands it back, and the next dialog
 * opens on it. The progress panel is centred in the window's frame and placed through the anchors.
 * The lamp, readouts and problem line are passed to the schedule panel. replaceList refills the
 * list and then makes its first item current.
 */
#include "MainListHost.h"

#include "SchedulePanel.h"
#include "app/TFm_Cmain.h"
#include "qtcore/LocalPath.h"
#include "qtcore/TranslatedText.h"
#include "settings/ConverterSettings.h"
#include "ui/Anchors.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/FileListCursor.h"

#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

MainListHost::MainListHost(const MainListControls& controls, SettingsRecord& settings)
    : m_c(controls), m_settings(settings)
{}

std::optional<std::string> MainListHost::chooseTarget(const UserText& title, const std::string& initialDir)
{
    // The dialog opens on m_saveDialogFileName, so it offers the name confirmed last, or "No
    // Prefix" before any.
    const QString name =
        dialogs().saveFileName(&m_c.window, translatedText(title), fromPath(initialDir), m_saveDialogFileName,
                               TFm_Cmain::tr(TFm_Cmain::SaveFilter), DialogService::Overwrite::Replace);
    // A cancelled dialog gives an empty name; the remembered name is then left as it was.
    if (name.isEmpty())
        return std::nullopt;
    m_saveDialogFileName = name;
    return toPath(name);
}

std::string MainListHost::currentTargetName()
{
    return toPath(m_saveDialogFileName);
}

std::string MainListHost::lastSaveDir()
{
    return m_settings.lastSaveDir;
}

void MainListHost::rememberSaveDir(const std::string& dir)
{
    m_settings.lastSaveDir = dir;
    // The record is changed before SaveLastDirs is given it, so the new directory is the one
    // written.
    SaveLastDirs(m_settings, settingsFilePath());
}

int MainListHost::itemCount()
{
    return m_c.list.count();
}

bool MainListHost::itemSelected(int index)
{
    // index must lie in 0..itemCount()-1: item() gives null outside that range, and it is
    // dereferenced here.
    return m_c.list.item(index)->isSelected();
}

std::string MainListHost::itemText(int index)
{
    return m_c.items.text(index);
}

void MainListHost::showProgress(int maximum)
{
    QFrame& panel = m_c.progressPanel;
    const QRect outer = m_c.window.frameGeometry();
    // Worked numbers: a frame of 800×600 and a panel of 200×100 give the rectangle (300, 250, 200,
    // 100), measured within the frame's size.
    const QRect at{outer.width() / 2 - panel.width() / 2, outer.height() / 2 - panel.height() / 2, panel.width(),
                   panel.height()};
    // Placed through the anchors rather than set directly, so the client area's layout holds the
    // panel at this rectangle.
    m_c.anchors.redesign(&panel, at);
    panel.show();
    // Raised so it lies above the list it covers.
    panel.raise();
    // A bar whose maximum equals its minimum would show as busy; an empty list
    // shows an empty bar instead.
    m_c.progressBar.setRange(0, std::max(maximum, 1));
    m_c.progressBar.setValue(0);
}

void MainListHost::setProgress(int position)
{
    m_c.progressBar.setValue(position);
}

void MainListHost::hideProgress()
{
    m_c.progressPanel.hide();
}

bool MainListHost::askContinue(const UserText& text)
{
    return dialogs().question(&m_c.window, translatedText(text), TFm_Cmain::tr("Converting"));
}

void MainListHost::showResult(const UserText& text)
{
    dialogs().message(nullptr, translatedText(text), QString::fromUtf8(ApplicationTitle));
}

void MainListHost::processPendingEvents()
{
    // Handles pending events, so the bar repaints and the window answers input while the caller's
    // loop runs.
    QCoreApplication::processEvents();
}

void MainListHost::setTimerEnabled(bool enabled)
{
    if (enabled)
        m_c.timer.start();
    else
        m_c.timer.stop();
}

bool MainListHost::lampIsLit()
{
    return m_c.schedulePanel.lampIsLit();
}

void MainListHost::setLampLit(bool lit)
{
    m_c.schedulePanel.setLampLit(lit);
}

void MainListHost::showReadouts(const std::string& interval, const std::string& remaining)
{
    m_c.schedulePanel.showReadouts(QString::fromStdString(interval), QString::fromStdString(remaining));
}

void MainListHost::showProblem(const UserText& text)
{
    m_c.schedulePanel.showProblem(translatedText(text));
}

void MainListHost::showPanel()
{
    m_c.schedulePanel.show();
}

void MainListHost::hidePanel()
{
    m_c.schedulePanel.hide();
}

void MainListHost::replaceList(const std::vector<std::string>& paths)
{
    m_c.list.clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(paths.size()));
    for (const std::string& p : paths)
        items << fromPath(p);
    m_c.list.addItems(items);
    // Needed after refilling: clear() leaves no current item.
    makeFirstItemCurrent(m_c.list);
}

void makeFirstItemCurrent(QListWidget& list)
{
    // A row the user already chose is kept, and an empty list is left alone; NoUpdate changes the
    // current item without touching the selection.
    if (list.currentRow() < 0 && list.count() > 0)
        list.setCurrentRow(0, QItemSelectionModel::NoUpdate);
}
