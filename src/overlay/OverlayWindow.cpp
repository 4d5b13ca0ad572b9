/*
 * A top-level window that shows a set of strokes in an OverlayChart and lets the user edit one
 * channel's angle windows of the current reference. showStrokes caps and converts the records and
 * hands them to the chart. setReference then judges each record against the reference to mark out
 * channels, reloads the window table, and offers editing only when there is a reference. Apply
 * parses the table, checks each window with the reference and emits windowsChanged; the reference
 * is const here and changes only through another setReference. Export and Copy render the chart
 * through the shared painting helpers.
 */
#include "overlay/OverlayWindow.h"

#include "trendchart/PaintingExport.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/MakeWidget.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int Channels = SignatureRecord::ChannelCount;

// The title for every dialog this window shows.
QString title()
{
    return QString::fromUtf8(ApplicationTitle);
}

QString numberText(const std::optional<double>& v)
{
    // Up to ten significant digits; an empty text when the value is unset.
    return v ? QString::number(*v, 'g', 10) : QString();
}

// A cell as a number: none when empty; false when it holds something else.
bool cellNumber(const QTableWidgetItem* item, std::optional<double>& out)
{
    // A missing item reads as empty, so a false return always comes with a non-null item.
    const QString text = item ? item->text().trimmed() : QString();
    out.reset();
    if (text.isEmpty())
        return true;
    bool ok = false;
    // A decimal point or comma, whatever the locale.
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

OverlayWindow::OverlayWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Fm_Overlay"));
    setWindowTitle(tr("Overlay"));
    auto* page = new QVBoxLayout(this);
    m_chart = makeWidget<OverlayChart>(this, "Chart");
    // The chart takes all spare height; the editor and the note keep their natural size.
    page->addWidget(m_chart, 1);
    page->addLayout(buildEditor());
    m_note = makeWidget<QLabel>(this, "Lb_Note");
    m_note->setWordWrap(true);
    page->addWidget(m_note);
    connectHandlers();
    resize(1000, 760);
}

QLayout* OverlayWindow::buildEditor()
{
    auto* editor = new QHBoxLayout;
    auto* channelLabel = new QLabel(tr("Angle windows of"), this);
    m_channel = makeWidget<QComboBox>(this, "Cb_Channel");
    for (int c = 0; c < Channels; ++c)
        m_channel->addItem(tr("Ch%1").arg(c + 1));
    channelLabel->setBuddy(m_channel);
    m_windows = makeWidget<QTableWidget>(this, "Tbl_Windows");
    // One row for each window a reference allows, so the editor never needs to scroll.
    m_windows->setRowCount(Reference::MaxWindows);
    m_windows->setColumnCount(4);
    m_windows->setHorizontalHeaderLabels({tr("Start (°)"), tr("End (°)"), tr("Low"), tr("High")});
    m_windows->setVerticalHeaderLabels(
        {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3"), QStringLiteral("W4")});
    m_windows->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_windows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height comes from the table's font, so showStrokes can size the table to exactly its
    // rows.
    m_windows->verticalHeader()->setDefaultSectionSize(m_windows->fontMetrics().height() + 8);
    m_windows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_windows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_apply = makeWidget<QPushButton>(this, "Btn_ApplyWindows");
    m_apply->setText(tr("&Apply Windows"));
    auto* channelColumn = new QVBoxLayout;
    channelColumn->addWidget(channelLabel);
    channelColumn->addWidget(m_channel);
    channelColumn->addWidget(m_apply);
    channelColumn->addStretch(1);
    editor->addLayout(channelColumn);
    editor->addWidget(m_windows, 1);

    auto* commands = new QVBoxLayout;
    m_export = makeWidget<QPushButton>(this, "Btn_ExportOverlay");
    m_export->setText(tr("&Export..."));
    m_copy = makeWidget<QPushButton>(this, "Btn_CopyOverlay");
    m_copy->setText(tr("&Copy"));
    commands->addWidget(m_export);
    commands->addWidget(m_copy);
    commands->addStretch(1);
    editor->addLayout(commands);
    return editor;
}

void OverlayWindow::connectHandlers()
{
    m_copyAction = new QAction(tr("&Copy"), this);
    m_copyAction->setObjectName(QStringLiteral("Act_CopyOverlay"));
    // A widget shortcut fires only while the chart has focus, so Ctrl+C elsewhere in the window
    // keeps its usual meaning; the strong focus policy lets a click give the chart that focus.
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyAction->setShortcutContext(Qt::WidgetShortcut);
    m_chart->setFocusPolicy(Qt::StrongFocus);
    m_chart->addAction(m_copyAction);

    connectCommand(this, m_apply, &QPushButton::clicked, &OverlayWindow::Btn_ApplyWindowsClick);
    connectCommand(this, m_export, &QPushButton::clicked, &OverlayWindow::Btn_ExportOverlayClick);
    connectCommand(this, m_copy, &QPushButton::clicked, &OverlayWindow::Btn_CopyOverlayClick);
    connectCommand(this, m_copyAction, &QAction::triggered, &OverlayWindow::Btn_CopyOverlayClick);
    // Changing the channel reloads the table from the reference, dropping edits not yet applied.
    connectCommand(this, m_channel, &QComboBox::currentIndexChanged, &OverlayWindow::fillWindows);
}

void OverlayWindow::showStrokes(std::vector<SignatureRecord> records, std::vector<QString> names,
                                std::shared_ptr<const Reference> reference)
{
    // Only the first MaxStrokes records are kept; names pair with records by index, and a missing
    // name is empty.
    if (records.size() > MaxStrokes)
        records.resize(MaxStrokes);
    m_records = std::move(records);
    std::vector<OverlayStroke> strokes;
    strokes.reserve(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        strokes.push_back(overlayStroke(m_records[i], i < names.size() ? names[i] : QString()));
    // Strokes go to the chart before setReference, because judge sends verdicts indexed like
    // m_records and setOut pairs them with the chart's strokes by that same index.
    m_chart->setStrokes(std::move(strokes));
    setReference(std::move(reference));
    show();
    // Four rows whole, no scrolling, nothing below them: measured once the
    // table is laid out in its style.
    m_windows->setFixedHeight(m_windows->horizontalHeader()->height() + m_windows->verticalHeader()->length() +
                              2 * m_windows->frameWidth());
    raise();
    activateWindow();
}

void OverlayWindow::setReference(std::shared_ptr<const Reference> reference)
{
    m_reference = std::move(reference);
    m_chart->setReference(m_reference);
    judge();
    fillWindows();
    // Windows can be edited only when a reference is there to hold them.
    const bool editable = m_reference != nullptr;
    m_windows->setEnabled(editable);
    m_apply->setEnabled(editable);
    m_note->setText(editable ? tr("A window's low limit is met when the curve reaches it somewhere in "
                                  "the window, its high limit when the curve never exceeds it there. "
                                  "Leave a row empty for no window.")
                             : tr("No reference: learn one from good strokes or open one in the Trend "
                                  "window to see its band and edit its angle windows."));
}

void OverlayWindow::judge()
{
    // With no reference every flag stays false, which clears earlier marks.
    std::vector<std::array<bool, Channels>> out(m_records.size());
    if (m_reference)
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            const ShapeVerdict verdict = compareStroke(*m_reference, m_records[i]);
            for (std::size_t c = 0; c < Channels; ++c)
                out[i][c] = verdict.channels[c].envelope == EnvelopeStatus::Out;
        }
    m_chart->setOut(out);
}

void OverlayWindow::fillWindows()
{
    // currentIndex is -1 when the combo is empty, and then no windows are shown.
    const int channel = m_channel->currentIndex();
    const std::vector<AngleWindow> none;
    const std::vector<AngleWindow>& windows =
        m_reference && channel >= 0 ? m_reference->channels[static_cast<std::size_t>(channel)].windows : none;
    // Every row gets fresh items, blank beyond the channel's windows, so nothing from the previous
    // channel remains.
    for (int row = 0; row < Reference::MaxWindows; ++row) {
        const bool has = static_cast<std::size_t>(row) < windows.size();
        const AngleWindow w = has ? windows[static_cast<std::size_t>(row)] : AngleWindow{};
        const QString texts[] = {has ? QString::number(w.start, 'g', 10) : QString(),
                                 has ? QString::number(w.end, 'g', 10) : QString(), numberText(w.low),
                                 numberText(w.high)};
        for (int col = 0; col < 4; ++col)
            m_windows->setItem(row, col, new QTableWidgetItem(texts[col]));
    }
}

void OverlayWindow::Btn_ApplyWindowsClick()
{
    // The button is disabled without a reference; this return covers the call anyway.
    if (!m_reference)
        return;
    std::vector<AngleWindow> windows;
    for (int row = 0; row < Reference::MaxWindows; ++row) {
        std::array<std::optional<double>, 4> v;
        bool empty = true;
        for (int col = 0; col < 4; ++col) {
            const QTableWidgetItem* item = m_windows->item(row, col);
            // Any cell that is not a number stops the whole apply with no signal, so a half-read
            // table is never emitted; item is non-null here because cellNumber fails only on text.
            if (!cellNumber(item, v[static_cast<std::size_t>(col)])) {
                dialogs().error(this, tr("W%1: \"%2\" is not a number.").arg(row + 1).arg(item->text()), title());
                return;
            }
            empty = empty && !v[static_cast<std::size_t>(col)];
        }
        // A fully empty row is no window; rows after it still count, so the windows are packed in
        // row order.
        if (empty)
            continue;
        // Low and high may be unset for an open side, but start and end may not.
        if (!v[0] || !v[1]) {
            dialogs().error(this, tr("W%1: a window needs a start and an end angle.").arg(row + 1), title());
            return;
        }
        const AngleWindow w{*v[0], *v[1], v[2], v[3]};
        // The reference decides what else makes a window invalid, and its message is shown as it
        // stands.
        if (const std::string problem = m_reference->windowProblem(w); !problem.empty()) {
            dialogs().error(this, QStringLiteral("W%1: %2.").arg(row + 1).arg(QString::fromStdString(problem)),
                            title());
            return;
        }
        windows.push_back(w);
    }
    // The whole list for the selected channel, possibly empty, in row order.
    emit windowsChanged(m_channel->currentIndex(), windows);
}

void OverlayWindow::Btn_ExportOverlayClick()
{
    // Offers the last exported name again, or Overlay.png the first time.
    const QString name = dialogs().saveFileName(this, tr("Export Overlay"), QString(),
                                                m_exportName.isEmpty() ? QStringLiteral("Overlay.png") : m_exportName,
                                                tr(ExportFilter), DialogService::Overwrite::Ask);
    if (name.isEmpty())
        return;
    // Kept even when writing fails, so a retry starts from the same name.
    m_exportName = name;
    QString why;
    if (!m_chart->exportTo(name, &why))
        dialogs().error(this, tr("%1 could not be written:\n%2").arg(name, why), title());
}

void OverlayWindow::Btn_CopyOverlayClick()
{
    // Renders at the chart's on-screen size through the same renderChart as the paint.
    copyPainting(m_chart->size(),
                 [this](QPainter& painter, const QRect& area) { m_chart->renderChart(painter, area); });
}
