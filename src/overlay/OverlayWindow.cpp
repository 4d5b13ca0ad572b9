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

QString title()
{
    return QString::fromUtf8(ApplicationTitle);
}

QString numberText(const std::optional<double>& v)
{
    return v ? QString::number(*v, 'g', 10) : QString();
}

// A cell as a number: none when empty; false when it holds something else.
bool cellNumber(const QTableWidgetItem* item, std::optional<double>& out)
{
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
    setWindowTitle(QStringLiteral("Overlay"));
    auto* page = new QVBoxLayout(this);
    Chart = makeWidget<OverlayChart>(this, "Chart");
    page->addWidget(Chart, 1);
    page->addLayout(buildEditor());
    Lb_Note = makeWidget<QLabel>(this, "Lb_Note");
    Lb_Note->setWordWrap(true);
    page->addWidget(Lb_Note);
    connectHandlers();
    resize(1000, 760);
}

QLayout* OverlayWindow::buildEditor()
{
    auto* editor = new QHBoxLayout;
    auto* channelLabel = new QLabel(QStringLiteral("Angle windows of"), this);
    Cb_Channel = makeWidget<QComboBox>(this, "Cb_Channel");
    for (int c = 0; c < Channels; ++c)
        Cb_Channel->addItem(QStringLiteral("Ch%1").arg(c + 1));
    channelLabel->setBuddy(Cb_Channel);
    Tbl_Windows = makeWidget<QTableWidget>(this, "Tbl_Windows");
    Tbl_Windows->setRowCount(Reference::MaxWindows);
    Tbl_Windows->setColumnCount(4);
    Tbl_Windows->setHorizontalHeaderLabels({QStringLiteral("Start (\u00b0)"), QStringLiteral("End (\u00b0)"),
                                            QStringLiteral("Low"), QStringLiteral("High")});
    Tbl_Windows->setVerticalHeaderLabels(
        {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3"), QStringLiteral("W4")});
    Tbl_Windows->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Tbl_Windows->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Tbl_Windows->verticalHeader()->setDefaultSectionSize(Tbl_Windows->fontMetrics().height() + 8);
    Tbl_Windows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tbl_Windows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Btn_ApplyWindows = makeWidget<QPushButton>(this, "Btn_ApplyWindows");
    Btn_ApplyWindows->setText(QStringLiteral("&Apply Windows"));
    auto* channelColumn = new QVBoxLayout;
    channelColumn->addWidget(channelLabel);
    channelColumn->addWidget(Cb_Channel);
    channelColumn->addWidget(Btn_ApplyWindows);
    channelColumn->addStretch(1);
    editor->addLayout(channelColumn);
    editor->addWidget(Tbl_Windows, 1);

    auto* commands = new QVBoxLayout;
    Btn_ExportOverlay = makeWidget<QPushButton>(this, "Btn_ExportOverlay");
    Btn_ExportOverlay->setText(QStringLiteral("&Export..."));
    Btn_CopyOverlay = makeWidget<QPushButton>(this, "Btn_CopyOverlay");
    Btn_CopyOverlay->setText(QStringLiteral("&Copy"));
    commands->addWidget(Btn_ExportOverlay);
    commands->addWidget(Btn_CopyOverlay);
    commands->addStretch(1);
    editor->addLayout(commands);
    return editor;
}

void OverlayWindow::connectHandlers()
{
    Act_CopyOverlay = new QAction(QStringLiteral("&Copy"), this);
    Act_CopyOverlay->setObjectName(QStringLiteral("Act_CopyOverlay"));
    Act_CopyOverlay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Act_CopyOverlay->setShortcutContext(Qt::WidgetShortcut);
    Chart->setFocusPolicy(Qt::StrongFocus);
    Chart->addAction(Act_CopyOverlay);

    const auto on = [this](auto* sender, auto signal, void (OverlayWindow::*handler)()) {
        connect(sender, signal, this, guarded(this, [this, handler] { (this->*handler)(); }));
    };
    on(Btn_ApplyWindows, &QPushButton::clicked, &OverlayWindow::Btn_ApplyWindowsClick);
    on(Btn_ExportOverlay, &QPushButton::clicked, &OverlayWindow::Btn_ExportOverlayClick);
    on(Btn_CopyOverlay, &QPushButton::clicked, &OverlayWindow::Btn_CopyOverlayClick);
    on(Act_CopyOverlay, &QAction::triggered, &OverlayWindow::Btn_CopyOverlayClick);
    on(Cb_Channel, &QComboBox::currentIndexChanged, &OverlayWindow::fillWindows);
}

void OverlayWindow::showStrokes(std::vector<SignatureRecord> records, std::vector<QString> names,
                                std::shared_ptr<const Reference> reference)
{
    if (records.size() > MaxStrokes)
        records.resize(MaxStrokes);
    m_records = std::move(records);
    std::vector<OverlayStroke> strokes;
    strokes.reserve(m_records.size());
    for (std::size_t i = 0; i < m_records.size(); ++i)
        strokes.push_back(overlayStroke(m_records[i], i < names.size() ? names[i] : QString()));
    Chart->setStrokes(std::move(strokes));
    setReference(std::move(reference));
    show();
    // Four rows whole, no scrolling, nothing below them: measured once the
    // table is laid out in its style.
    Tbl_Windows->setFixedHeight(Tbl_Windows->horizontalHeader()->height() + Tbl_Windows->verticalHeader()->length() +
                                2 * Tbl_Windows->frameWidth());
    raise();
    activateWindow();
}

void OverlayWindow::setReference(std::shared_ptr<const Reference> reference)
{
    m_reference = std::move(reference);
    Chart->setReference(m_reference);
    judge();
    fillWindows();
    const bool editable = m_reference != nullptr;
    Tbl_Windows->setEnabled(editable);
    Btn_ApplyWindows->setEnabled(editable);
    Lb_Note->setText(editable ? QStringLiteral("A window's low limit is met when the curve reaches it somewhere in "
                                               "the window, its high limit when the curve never exceeds it there. "
                                               "Leave a row empty for no window.")
                              : QStringLiteral("No reference: learn one from good strokes or open one in the Trend "
                                               "window to see its band and edit its angle windows."));
}

void OverlayWindow::judge()
{
    std::vector<std::array<bool, Channels>> out(m_records.size());
    if (m_reference)
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            const ShapeVerdict verdict = compareStroke(*m_reference, m_records[i]);
            for (std::size_t c = 0; c < Channels; ++c)
                out[i][c] = verdict.channels[c].envelope == EnvelopeStatus::Out;
        }
    Chart->setOut(out);
}

void OverlayWindow::fillWindows()
{
    const int channel = Cb_Channel->currentIndex();
    const std::vector<AngleWindow> none;
    const std::vector<AngleWindow>& windows =
        m_reference && channel >= 0 ? m_reference->channels[static_cast<std::size_t>(channel)].windows : none;
    for (int row = 0; row < Reference::MaxWindows; ++row) {
        const bool has = static_cast<std::size_t>(row) < windows.size();
        const AngleWindow w = has ? windows[static_cast<std::size_t>(row)] : AngleWindow{};
        const QString texts[] = {has ? QString::number(w.start, 'g', 10) : QString(),
                                 has ? QString::number(w.end, 'g', 10) : QString(), numberText(w.low),
                                 numberText(w.high)};
        for (int col = 0; col < 4; ++col)
            Tbl_Windows->setItem(row, col, new QTableWidgetItem(texts[col]));
    }
}

void OverlayWindow::Btn_ApplyWindowsClick()
{
    if (!m_reference)
        return;
    std::vector<AngleWindow> windows;
    for (int row = 0; row < Reference::MaxWindows; ++row) {
        std::array<std::optional<double>, 4> v;
        bool empty = true;
        for (int col = 0; col < 4; ++col) {
            const QTableWidgetItem* item = Tbl_Windows->item(row, col);
            if (!cellNumber(item, v[static_cast<std::size_t>(col)])) {
                dialogs().error(this, QStringLiteral("W%1: \"%2\" is not a number.").arg(row + 1).arg(item->text()),
                                title());
                return;
            }
            empty = empty && !v[static_cast<std::size_t>(col)];
        }
        if (empty)
            continue;
        if (!v[0] || !v[1]) {
            dialogs().error(this, QStringLiteral("W%1: a window needs a start and an end angle.").arg(row + 1),
                            title());
            return;
        }
        const AngleWindow w{*v[0], *v[1], v[2], v[3]};
        if (const std::string problem = m_reference->windowProblem(w); !problem.empty()) {
            dialogs().error(this, QStringLiteral("W%1: %2.").arg(row + 1).arg(QString::fromStdString(problem)),
                            title());
            return;
        }
        windows.push_back(w);
    }
    emit windowsChanged(Cb_Channel->currentIndex(), windows);
}

void OverlayWindow::Btn_ExportOverlayClick()
{
    const QString name = dialogs().saveFileName(this, QStringLiteral("Export Overlay"), QString(),
                                                m_exportName.isEmpty() ? QStringLiteral("Overlay.png") : m_exportName,
                                                QString::fromLatin1(ExportFilter), DialogService::Overwrite::Ask);
    if (name.isEmpty())
        return;
    m_exportName = name;
    QString why;
    if (!Chart->exportTo(name, &why))
        dialogs().error(this, QStringLiteral("%1 could not be written:\n%2").arg(name, why), title());
}

void OverlayWindow::Btn_CopyOverlayClick()
{
    copyPainting(Chart->size(), [this](QPainter& painter, const QRect& area) { Chart->renderChart(painter, area); });
}
