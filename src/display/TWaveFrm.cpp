#include "display/TWaveFrm.h"

#include "WavePrinting.h"
#include "chart/SignatureChart.h"
#include "common/SystemError.h"
#include "display/ChartFile.h"
#include "display/WaveLoad.h"
#include "display/WaveRecords.h"
#include "display/WaveView.h"
#include "qtcore/LocalPath.h"
#include "ui/AppInfo.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/FileListCursor.h"
#include "ui/FontFit.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <QShortcut>

#include <algorithm>
#include <functional>

TWaveFrm::TWaveFrm(QWidget* owner, WaveView& view, SignatureRecord& reading, TFm_TitleEnter& title,
                   FileListCursor& files)
    : QDialog(owner), m_view(view), m_reading(reading), m_files(files), m_stepping(&files),
      m_printing(std::make_unique<WavePrinting>(title))
{
    setObjectName(QStringLiteral("WaveFrm"));
    setWindowTitle(tr("Signature Display"));
    buildControls();
    buildMenus();
    setFont(fittingFont(this, 11));
    // The client area keeps its designed size below the menu bar.
    resize(ClientSize.width(), ClientSize.height() + m_menuBar->sizeHint().height());
    connectHandlers();
    guarded(this, [this] { FormCreate(); })();
}

TWaveFrm::~TWaveFrm() = default;

void TWaveFrm::setFiles(const std::vector<std::string>& paths, FileListCursor* rows)
{
    m_stepping = rows ? rows : &m_files;
    const std::size_t taken = std::min(paths.size(), m_view.waves.size());
    for (std::size_t k = 0; k < m_view.waves.size(); ++k)
        m_view.waves[k].path = k < taken ? paths[k] : std::string();
    m_view.viewFileCount = static_cast<std::int16_t>(taken);
}

void TWaveFrm::showFiles(const std::vector<std::string>& paths, FileListCursor* rows)
{
    setFiles(paths, rows);
    exec();
    m_stepping = &m_files;
}

void TWaveFrm::connectHandlers()
{
    const auto onChoice = [this](QAction* item, const std::function<void()>& run) {
        connect(item, &QAction::triggered, this, guarded(this, [item, run](bool checked) {
                    // Qt ticks a checkable item before it reports the choice;
                    // here the handler owns the tick, so Qt's is taken back.
                    if (item->isCheckable())
                        item->setChecked(!checked);
                    run();
                }));
    };
    const auto onItem = [this, &onChoice](QAction* item, void (TWaveFrm::*handler)()) {
        onChoice(item, [this, handler] { (this->*handler)(); });
    };
    auto onButton = [this](QPushButton* button, void (TWaveFrm::*handler)()) {
        connect(button, &QPushButton::clicked, this, guarded(this, [this, handler] { (this->*handler)(); }));
    };

    onItem(m_saveBitmap, &TWaveFrm::Save1Click);
    onItem(m_exportChart, &TWaveFrm::ExportChart1Click);
    onItem(m_copyChart, &TWaveFrm::CopyChart1Click);
    onItem(m_print, &TWaveFrm::Print1Click);
    onItem(m_exit, &TWaveFrm::Exit1Click);
    for (int w = 0; w < MaxWaves; ++w)
        for (int c = 0; c < SignatureRecord::ChannelCount; ++c)
            onChoice(channelItem(w, c), [this, w, c] { toggleChannel(w, c); });
    onItem(m_bold, &TWaveFrm::Bold1Click);
    onItem(m_hideLegend, &TWaveFrm::HideLegend1Click);
    onItem(m_nextItem, &TWaveFrm::BBtn_NextClick);
    onItem(m_previousItem, &TWaveFrm::BBtn_PrevClick);
    onButton(m_nextButton, &TWaveFrm::BBtn_NextClick);
    onButton(m_previousButton, &TWaveFrm::BBtn_PrevClick);
    // The arrow keys step as the buttons do, wherever the focus is in the
    // display (the chart would otherwise take them for scrolling).
    const auto onKeys = [this](std::initializer_list<Qt::Key> keys, void (TWaveFrm::*handler)()) {
        for (const Qt::Key key : keys) {
            auto* shortcut = new QShortcut(QKeySequence(key), this);
            connect(shortcut, &QShortcut::activated, this, guarded(this, [this, handler] { (this->*handler)(); }));
        }
    };
    onKeys({Qt::Key_Right, Qt::Key_Down}, &TWaveFrm::BBtn_NextClick);
    onKeys({Qt::Key_Left, Qt::Key_Up}, &TWaveFrm::BBtn_PrevClick);
    connect(m_loadTimer, &QTimer::timeout, this, guarded(this, [this] { TMR_InitTimer(); }));
}

void TWaveFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is not a new showing.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); })();
}

void TWaveFrm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Closed before its first tick: the pass belonged to that showing.
    if (!event->spontaneous())
        m_loadTimer->stop();
}

void TWaveFrm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitRecordLabel();
}

void TWaveFrm::setRecordLabel(const QString& text)
{
    m_recordLabel->setText(text);
    fitRecordLabel();
}

void TWaveFrm::fitRecordLabel()
{
    // The label runs under the arrow buttons; a long job name or large peaks
    // would hide the end of the line behind them, so the type shrinks instead.
    constexpr int DesignedPixels = 13;
    constexpr int SmallestPixels = 7;
    const int room =
        m_previousButton->geometry().left() - m_recordLabel->geometry().left() - m_recordLabel->indent() - 4;
    const QFont font = shrinkToFit(m_recordLabel->font(), DesignedPixels, SmallestPixels, [this, room](const QFont& f) {
        return QFontMetrics(f).horizontalAdvance(m_recordLabel->text()) <= room;
    });
    m_recordLabel->setFont(font);
}

void TWaveFrm::FormCreate()
{
    startWaveChart(*m_chart);
}

void TWaveFrm::FormShow()
{
    // The window is on screen before the files are read: the pass waits for
    // the timer's first tick.
    m_loadTimer->start();
}

void TWaveFrm::toggleChannel(int wave, int channel)
{
    // Check mark and curve each flip from their own state.
    QAction* item = channelItem(wave, channel);
    item->setChecked(!item->isChecked());
    const int index = SignatureChart::seriesIndex(wave, channel);
    m_chart->setActive(index, !m_chart->isActive(index));
}

void TWaveFrm::Bold1Click()
{
    // Only the curves shown change; a hidden one keeps its width for when it
    // comes back.
    const bool bold = m_bold->isChecked();
    for (int i = 0; i < SignatureChart::SeriesCount; ++i)
        if (m_chart->isActive(i))
            m_chart->setLineWidth(i, bold ? 1 : 2);
    m_bold->setChecked(!bold);
    m_chart->viewport()->update();
}

void TWaveFrm::HideLegend1Click()
{
    const bool hidden = m_hideLegend->isChecked();
    m_chart->setLegendVisible(hidden);
    m_hideLegend->setChecked(!hidden);
}

void TWaveFrm::stepFileList(int delta)
{
    const int count = m_stepping->count();
    const int current = m_stepping->current();
    // No wrap-around: the first and the last file stay where they are.
    if (delta > 0 ? current < count - 1 : current > 0)
        m_stepping->setCurrent(current + delta);
    const int index = m_stepping->current();
    if (index < 0 || index >= m_stepping->count())
        throw SystemError("List index out of bounds (" + std::to_string(index) + ")");
    m_view.viewFileNames[0] = m_stepping->text(index);
    TMR_InitTimer();
}

void TWaveFrm::BBtn_NextClick()
{
    stepFileList(+1);
}

void TWaveFrm::BBtn_PrevClick()
{
    stepFileList(-1);
}

void TWaveFrm::Print1Click()
{
    m_printing->print(this, *m_chart, m_view, *m_printingPanel);
}

void TWaveFrm::PrintSignaturePage()
{
    m_printing->printPage(this, m_view, *m_printingPanel);
}

void TWaveFrm::ExportChart1Click()
{
    // Unlike Save Bitmap, the name chooses the format, so the dialog lists
    // only what the writer can make; an existing file is replaced only when
    // the user says so.
    static constexpr char ChartFilter[] =
        QT_TR_NOOP("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");
    const QString path = dialogs().saveFileName(this, QString(), QString(), QStringLiteral("Wave.png"), tr(ChartFilter),
                                                DialogService::Overwrite::Ask);
    if (path.isEmpty())
        return;
    // The picture is what the user sees, at the size it is seen.
    writeChartFile(*m_chart, path, m_chart->size(), waveDescription(m_view));
}

void TWaveFrm::CopyChart1Click()
{
    QGuiApplication::clipboard()->setImage(chartImage(*m_chart, m_chart->size()));
}

void TWaveFrm::Exit1Click()
{
    close();
}

void TWaveFrm::showWaveMenus(int count)
{
    // An unreadable wave keeps its menu, so the numbering of the others stays
    // plain, but has nothing to tick.
    for (int w = 0; w < count; ++w) {
        const bool readable = !isUnreadable(w);
        waveMenu(w)->menuAction()->setVisible(true);
        for (int c = 0; c < SignatureRecord::ChannelCount; ++c) {
            QAction* item = channelItem(w, c);
            item->setChecked(readable);
            item->setEnabled(readable);
        }
    }
}

void TWaveFrm::TMR_InitTimer()
{
    m_loadTimer->stop(); // one showing, one pass
    const int count = m_view.viewFileCount;
    const bool countKnown = count >= 1 && count <= MaxWaves;
    const QStringList unreadable = countKnown ? readWaveFiles(m_view, m_reading) : QStringList();

    // A single wave whose file could not be read has no record to describe;
    // zeros in its place would read as a real stroke.
    if (count == 1 && isUnreadable(0))
        setRecordLabel(QStringLiteral("%1  %2").arg(QFileInfo(fromPath(m_view.viewFileNames[0])).fileName(),
                                                    unreadableWaveText()));
    else
        setRecordLabel(recordLabelText(m_view.waveRecords[0], count));

    for (int w = 0; w < MaxWaves; ++w)
        waveMenu(w)->menuAction()->setVisible(false);

    if (!countKnown) {
        clearWaves(*m_chart);
        dialogs().error(this, tr("Unknown Filecount"), tr("ERROR"));
        close();
        return;
    }

    showWaveMenus(count);
    drawWaves(*m_chart, m_view);
    if (!unreadable.isEmpty())
        dialogs().warning(this, unreadable.join(QLatin1Char('\n')), QString::fromUtf8(ApplicationTitle));
}
