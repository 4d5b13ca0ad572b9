// The Trend window's reference signature: learned from the selected strokes,
// opened, saved and cleared; every change reads the strokes shown again so
// each is judged against it. The overlay shows the selected strokes' curves
// against it and hands back edited angle windows.
#include "TrendColumns.h"
#include "monitor/LearnFromFiles.h"
#include "monitor/ReferenceFile.h"
#include "overlay/OverlayWindow.h"
#include "qtcore/LocalPath.h"
#include "signature/SignatureFile.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QTableView>

namespace {

// A message lists at most this many files.
constexpr std::size_t FilesListed = 10;

// Joins one line per item, built by text, for a message. With 13 items and FilesListed 10, it
// gives ten lines and then "... and 3 more". No items give an empty string, which callers test to
// leave the list out.
template <class Item, class Text> QString listed(const std::vector<Item>& items, Text text)
{
    QStringList lines;
    for (std::size_t i = 0; i < items.size() && i < FilesListed; ++i)
        lines << text(items[i]);
    if (items.size() > FilesListed)
        lines << TrendWindow::tr("... and %1 more").arg(items.size() - FilesListed);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// For an archive, the selected rows are first written out as files by archivedPaths. Otherwise it
// takes each selected stroke's path from the model, in table order.
std::vector<std::string> TrendWindow::selectedPaths()
{
    if (m_archive)
        return archivedPaths(selectedRows());
    std::vector<std::string> paths;
    for (const std::size_t stroke : selectedStrokes())
        paths.push_back(m_model->strokes()[stroke].path);
    return paths;
}

void TrendWindow::LearnReferenceClick()
{
    const std::vector<std::string> paths = selectedPaths();
    // Learning needs at least two strokes. With fewer, it ends here with a message and the
    // reference stays as it was.
    if (paths.size() < 2) {
        dialogs().message(this, tr("Select two or more good strokes in the table to learn a reference from."), title());
        return;
    }
    // Uses default band settings, with links handled as the strokes were read: refused for a
    // folder's files, followed otherwise.
    const LearnOutcome learned = learnFromFiles(paths, BandSettings{}, strokeLinks());
    const QString notLearned = listed(learned.notLearned, [](const NotLearned& file) {
        return QStringLiteral("%1: %2").arg(fromPath(file.path), QString::fromStdString(file.reason));
    });
    // With nothing learned, the error says why and adds the files left out after a blank line, but
    // only when there are any.
    if (!learned.reference) {
        dialogs().error(this,
                        tr("No reference was learned: %1.").arg(QString::fromStdString(learned.error)) +
                            (notLearned.isEmpty() ? QString() : QStringLiteral("\n\n") + notLearned),
                        title());
        return;
    }
    // A partial learn still installs the reference, after a warning that names the files left out
    // and how many strokes were used.
    if (!learned.notLearned.empty())
        dialogs().warning(
            this,
            tr("The reference was learned from %1 strokes; these were left out:\n%2").arg(learned.used).arg(notLearned),
            title());
    // A learned reference has no file yet, so Save offers "Reference.csv" as its name.
    m_referenceName.clear();
    setReference(std::make_shared<const Reference>(*learned.reference));
}

void TrendWindow::OpenReferenceClick()
{
    // Only the first chosen name is opened, even when several are picked.
    const QStringList names = dialogs().openFileNames(this, tr("Open Reference"), QString(), tr(ReferenceFilter));
    if (names.isEmpty())
        return;
    const QString& name = names.front();
    ReferenceLoad load = loadReference(toPath(name));
    // On failure the current reference and its name stay unchanged.
    if (!load.reference) {
        dialogs().error(this,
                        tr("%1 is no reference that can be used:\n%2").arg(name, QString::fromStdString(load.error)),
                        title());
        return;
    }
    m_referenceName = name;
    setReference(std::make_shared<const Reference>(std::move(*load.reference)));
}

void TrendWindow::SaveReferenceClick()
{
    // With no reference there is nothing to save, and referenceChanged disables the action then.
    if (!m_reference)
        return;
    // Offers the name last opened or saved, else "Reference.csv", and asks before overwriting.
    const QString name =
        dialogs().saveFileName(this, tr("Save Reference"), QString(),
                               m_referenceName.isEmpty() ? QStringLiteral("Reference.csv") : m_referenceName,
                               tr(ReferenceFilter), DialogService::Overwrite::Ask);
    if (name.isEmpty())
        return;
    // The name is remembered only after a successful write, so a failed save keeps the earlier
    // name offered.
    if (const IoResult stored = storeReference(toPath(name), *m_reference); !stored) {
        dialogs().error(this, tr("%1 could not be written:\n%2").arg(name, QString::fromStdString(stored.reason)),
                        title());
        return;
    }
    m_referenceName = name;
}

void TrendWindow::ClearReferenceClick()
{
    m_referenceName.clear();
    setReference(nullptr);
}

// Every change of reference comes through here. The controls and columns follow first, then rescan
// reads the strokes shown again so each is judged against the new reference, or none.
void TrendWindow::setReference(std::shared_ptr<const Reference> reference)
{
    m_reference = std::move(reference);
    referenceChanged();
    rescan();
}

void TrendWindow::referenceChanged()
{
    const bool has = m_reference != nullptr;
    // The reference's columns appear only while there is a reference, and the column widths are
    // fitted to the new set.
    m_model->setColumns(has ? ColumnSet::WithReference : ColumnSet::Peaks);
    fitColumns(*m_table, m_model->columns());
    m_saveReference->setEnabled(has);
    m_clearReference->setEnabled(has);
    m_outOnly->setEnabled(has && !m_archive); // an archive's verdicts are those it was taken in with
    // Without a reference the out-only filter has nothing to test, so it is unchecked as well as
    // disabled.
    if (!has)
        m_outOnly->setChecked(false);
    if (has) {
        const BandSettings& band = m_reference->settings;
        m_referenceLabel->setText(tr("Reference: %1 strokes").arg(m_reference->strokes));
        m_referenceLabel->setToolTip(
            tr("Learned from %1 strokes recorded %2 to %3, on %4; band of %5 standard deviations, "
               "%6 degrees either way and %7% of each channel's peak")
                .arg(m_reference->strokes)
                .arg(QString::fromStdString(m_reference->firstRecorded),
                     QString::fromStdString(m_reference->lastRecorded), QString::fromStdString(m_reference->learnedAt))
                .arg(band.sigma)
                .arg(band.angleTolerance)
                .arg(band.marginPercent));
    } else {
        m_referenceLabel->clear();
        m_referenceLabel->setToolTip(QString());
    }
    m_referenceLabel->setVisible(has);
    // The overlay is updated only while visible, and Btn_OverlayClick hands it the reference
    // whenever it is shown.
    if (m_overlay->isVisible())
        m_overlay->setReference(m_reference);
}

void TrendWindow::windowsEdited(int channel, const std::vector<AngleWindow>& windows)
{
    // The edit is ignored when there is no reference or when channel lies outside
    // 0..ChannelCount-1.
    if (!m_reference || channel < 0 || channel >= Reference::ChannelCount)
        return;
    // Scans still reading hold the reference they started with: the edit is a new one.
    auto edited = std::make_shared<Reference>(*m_reference);
    // Only the edited channel's windows change; the other channels keep what the copy holds.
    edited->channels[static_cast<std::size_t>(channel)].windows = windows;
    setReference(std::move(edited));
}

void TrendWindow::Btn_OverlayClick()
{
    const std::size_t selected = selectedRows().size();
    // Between one and MaxStrokes rows must be selected. The limit is printed with the C locale, so
    // it has no group separators.
    if (selected == 0 || selected > OverlayWindow::MaxStrokes) {
        dialogs().message(this,
                          tr("Select one to %1 strokes in the table for the overlay.")
                              .arg(QLocale::c().toString(static_cast<qulonglong>(OverlayWindow::MaxStrokes))),
                          title());
        return;
    }
    std::vector<SignatureRecord> records;
    std::vector<QString> names;
    std::vector<ScanFailure> failed;
    records.reserve(selected);
    // One record is reused for every read, and each successful read is copied into records.
    SignatureRecord record;
    for (const std::string& path : selectedPaths()) {
        // A file that cannot be read is noted with its reason and skipped, and the loop goes on
        // with the rest.
        if (const SignatureRead read = readSignatureFields(path, record, strokeLinks()); !read) {
            failed.push_back({path, read.reason});
            continue;
        }
        records.push_back(record);
        // Each curve is named by its file name and the stroke count read from the file.
        names.push_back(tr("%1, stroke %2").arg(QFileInfo(fromPath(path)).fileName()).arg(record.strokeCount()));
    }
    if (!failed.empty())
        dialogs().warning(this,
                          tr("These files could not be read again and are not in the overlay:\n%1")
                              .arg(listed(failed,
                                          [](const ScanFailure& f) {
                                              return QStringLiteral("%1: %2").arg(fromPath(f.path),
                                                                                  QString::fromStdString(f.reason));
                                          })),
                          title());
    // When every file failed, the warning is all that happens and the overlay stays as it was.
    if (records.empty())
        return;
    m_overlay->showStrokes(std::move(records), std::move(names), m_reference);
}
