// The display window's controls and menus at their designed places.
#include "chart/SignatureChart.h"
#include "display/TWaveFrm.h"
#include "display/WaveRecords.h"
#include "ui/Anchors.h"
#include "ui/MakeWidget.h"

#include <QAction>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A solid black triangle on a 16 x 16 glyph, pointing left or right.
QIcon triangleGlyph(bool pointsLeft)
{
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPolygonF left{{11.5, 2.5}, {11.5, 13.5}, {4.5, 8.0}};
    const QPolygonF right{{4.5, 2.5}, {4.5, 13.5}, {11.5, 8.0}};
    p.drawPolygon(pointsLeft ? left : right);
    return QIcon(glyph);
}

QPushButton* glyphButton(QWidget* parent, const char* name, bool pointsLeft, const QString& accessibleName)
{
    auto* b = makeWidget<QPushButton>(parent, name);
    b->setIcon(triangleGlyph(pointsLeft));
    b->setIconSize(QSize(16, 16));
    // Icon only: screen readers and tool tips need the words.
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    b->setAutoDefault(false); // Enter in the window must not step through the files
    return b;
}

QFont pixelFont(const QFont& base, int pixelSize, bool bold)
{
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

void TWaveFrm::buildControls()
{
    // A dialog has no menu bar of its own: the layout puts ours on top and
    // gives the client area below it the designed size.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    m_menuBar = makeWidget<QMenuBar>(this, "WaveMainMenu");
    frame->setMenuBar(m_menuBar);
    auto* client = makeWidget<QWidget>(this, "client");
    client->resize(ClientSize); // before the layout first runs, too
    frame->addWidget(client);
    m_anchors = new Anchors(client, ClientSize);

    m_chart = makeWidget<SignatureChart>(client, "WaveChrt");

    m_recordLabel = makeWidget<QLabel>(client, "RecordLbl");
    m_recordLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_recordLabel->setIndent(4);
    m_recordLabel->setFont(pixelFont(font(), 13, true));

    m_previousButton = glyphButton(client, "BBtn_Prev", true, tr("Previous"));
    m_nextButton = glyphButton(client, "BBtn_Next", false, tr("Next"));

    m_printingPanel = makeWidget<QFrame>(client, "Pn_Printing");
    m_printingPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_printingPanel->setLineWidth(2);
    m_printingPanel->setAutoFillBackground(true);
    applyLayout(*m_anchors, *client, Layout, staticMetaObject.className());

    makeWidget<QFrame>(m_printingPanel, "Bevel8", {4, 4, 184, 53})->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* caption = makeWidget<QLabel>(m_printingPanel, "Lb_Printing");
    caption->setText(tr("Printing..."));
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(pixelFont(font(), 12, false));
    caption->setGeometry(m_printingPanel->rect());
    m_printingPanel->hide();

    m_loadTimer = makeWidget<QTimer>(this, "TMR_Init");
    m_loadTimer->setInterval(1);
    m_loadTimer->setSingleShot(true);
}

void TWaveFrm::buildMenus()
{
    auto menu = [this](const char* name, const QString& title) {
        QMenu* m = m_menuBar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto item = [](QMenu* m, const char* name, const QString& text, bool checkable = false, bool checked = false) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(checkable);
        a->setChecked(checked);
        return a;
    };

    m_fileMenu = menu("File1", tr("File"));
    m_saveBitmap = item(m_fileMenu, "Save1", tr("&Save Bitmap"));
    m_exportChart = item(m_fileMenu, "ExportChart1", tr("&Export Chart..."));
    m_print = item(m_fileMenu, "Print1", tr("&Print"));
    m_exit = item(m_fileMenu, "Exit1", tr("E&xit"));

    m_editMenu = menu("Edit1", tr("Edit"));
    m_copyChart = item(m_editMenu, "CopyChart1", tr("&Copy Chart"));
    m_copyChart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));

    for (std::size_t w = 0; w < m_waveMenus.size(); ++w) {
        // Counted from 0 here, from 1 in the names and texts the user reads.
        const QByteArray number = QByteArray::number(w + 1);
        QMenu* wave = menu(("Wave" + number).constData(), tr("Wave %1").arg(w + 1));
        m_waveMenus[w] = wave;
        for (std::size_t c = 0; c < m_channelItems[w].size(); ++c) {
            const QByteArray channel = QByteArray::number(c + 1);
            // The fifth wave starts with its channels unticked, the others ticked.
            m_channelItems[w][c] =
                item(wave, ("W" + number + "Ch" + channel).constData(), tr("Channel %1").arg(c + 1), true, w < 4);
        }
    }

    m_optionsMenu = menu("Options1", tr("Options"));
    m_bold = item(m_optionsMenu, "Bold1", tr("Show Bold"), true, false);
    m_hideLegend = item(m_optionsMenu, "HideLegend1", tr("Hide Legend"), true, false);

    m_gotoMenu = menu("Goto1", tr("Go to"));
    m_nextItem = item(m_gotoMenu, "Next2", tr("Next"));
    m_previousItem = item(m_gotoMenu, "Previous1", tr("Previous"));
}
