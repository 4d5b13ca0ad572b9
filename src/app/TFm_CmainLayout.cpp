// The main window's controls and menus, at their designed places.
#include "SchedulePanel.h"
#include "app/TFm_Cmain.h"
#include "ui/Anchors.h"
#include "ui/FontFit.h"
#include "ui/MakeWidget.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// Rows of a fixed height, so the list shows as many paths as it was designed
// for whatever size the window's type was fitted to; a type taller than the
// row gets the height it needs rather than clipped paths.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Takes the larger of the designed height and the font's line height. With ListItemHeight
        // 13, a font reporting 16 gives rows 16 high, and one reporting 11 leaves them at 13.
        size.setHeight(std::max(m_height, option.fontMetrics.height()));
        return size;
    }

private:
    int m_height;
};

// Every button has autoDefault turned off, so none becomes the default button that Enter presses
// when it takes focus.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = makeWidget<QPushButton>(parent, name);
    b->setAutoDefault(false);
    return b;
}

// Panel defaults to QFrame, and any other type must offer QFrame's frame setters. The panels get a
// raised two-pixel frame and fill their background, since Layout places them over the list. They
// start hidden.
template <class Panel = QFrame> Panel* panel(QWidget* parent, const char* name)
{
    auto* p = makeWidget<Panel>(parent, name);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(2);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

} // namespace

// The client widget is the central widget and the parent of every control in Layout. Anchors is
// given it and ClientSize, and applyLayout uses it below to place those controls.
void TFm_Cmain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    m_anchors = new Anchors(client, ClientSize);

    // The object names here match entries of Layout, which supply each control's place, anchoring
    // and, for some, its text, so a renamed control loses its placement.
    m_selectedCaption = makeWidget<QLabel>(client, "Label1");
    m_selectedCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_note = makeWidget<QLabel>(client, "Lb_Note");
    m_note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_note->setProperty("autoSize", true);

    m_list = makeWidget<QListWidget>(client, "ListBox1");
    // Shift and Ctrl clicks can select ranges and several rows at once.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true); // keeps a list of many thousand paths quick
    // The delegate is parented to the list, because a view does not take ownership of the delegate
    // it is given.
    m_list->setItemDelegate(new FixedRowDelegate(ListItemHeight, m_list));

    m_addButton = button(client, "Btn_AddToList");
    m_removeButton = button(client, "Btn_Remove");
    m_clearButton = button(client, "Btn_Clear");
    m_viewButton = button(client, "Btn_View");
    m_convertSelectedButton = button(client, "Btn_ConvertSelected");
    m_convertAllButton = button(client, "Btn_Convert");

    // The panels must exist before applyLayout runs, because Layout has entries for Pn_Convert and
    // Pn_ASMsg too.
    buildPanels(*client);
    // The class name is "TFm_Cmain", the same context under which the Layout texts are marked with
    // QT_TRANSLATE_NOOP.
    applyLayout(*m_anchors, *client, Layout, staticMetaObject.className());

    // The timer's parent is the window rather than the client. Its interval is set later by
    // buildSchedulePanel, and it is not started here.
    m_scheduleTimer = makeWidget<QTimer>(this, "TMR_AS");
    // Tab orders are set last, once every control they chain, panels included, exists.
    setTabOrders();
}

void TFm_Cmain::buildPanels(QWidget& client)
{
    m_progressPanel = panel(&client, "Pn_Convert");
    // The panel's children get explicit rectangles in panel coordinates, because Layout lists only
    // controls of the client.
    m_progressCaption = makeWidget<QLabel>(m_progressPanel, "Label2", {33, 9, 60, 13});
    m_progressCaption->setText(tr("Converting..."));
    m_progressCaption->setProperty("autoSize", true);
    // Resizes the label to its text once the text is set.
    m_progressCaption->adjustSize();
    m_progressBar = makeWidget<QProgressBar>(m_progressPanel, "ProgressBar1", {6, 30, 112, 16});
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);

    m_schedulePanel = panel<SchedulePanel>(&client, "Pn_ASMsg");
}

void TFm_Cmain::setTabOrders()
{
    // Each call places the second widget right after the first. The chain runs list, Add, Convert
    // All, Clear, Remove, the two panels, View, Convert Selected, and reordering calls changes
    // that path.
    setTabOrder(m_list, m_addButton);
    setTabOrder(m_addButton, m_convertAllButton);
    setTabOrder(m_convertAllButton, m_clearButton);
    setTabOrder(m_clearButton, m_removeButton);
    setTabOrder(m_removeButton, m_progressPanel);
    setTabOrder(m_progressPanel, m_schedulePanel);
    setTabOrder(m_schedulePanel, m_viewButton);
    setTabOrder(m_viewButton, m_convertSelectedButton);
}

void TFm_Cmain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The text comes in untranslated, because QT_TR_NOOP only marks it for extraction. tr
    // translates it at runtime in this class's context, and the object name identifies the action.
    auto action = [this](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(tr(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_fileMenu = bar->addMenu(tr("&File"));
    m_fileMenu->setObjectName(QStringLiteral("File1"));
    m_addItem = action(m_fileMenu, "AddToList1", QT_TR_NOOP("&Add To List"));
    m_deleteItem = action(m_fileMenu, "DeleteFromList1", QT_TR_NOOP("&Delete From List"));
    m_clearItem = action(m_fileMenu, "ClearList1", QT_TR_NOOP("&Clear List"));
    m_exitItem = action(m_fileMenu, "Exit1", QT_TR_NOOP("E&xit"));

    m_toolMenu = bar->addMenu(tr("&Tool"));
    m_toolMenu->setObjectName(QStringLiteral("Tool1"));
    m_convertAllItem = action(m_toolMenu, "ConvertAll1", QT_TR_NOOP("Convert All"));
    m_convertSelectedItem = action(m_toolMenu, "ConvertSelected1", QT_TR_NOOP("Convert Selected"));
    m_viewItem = action(m_toolMenu, "View1", QT_TR_NOOP("View"));
    m_trendItem = action(m_toolMenu, "Trend1", QT_TR_NOOP("Trend..."));

    // The schedule's menu is part of the window but kept out of sight.
    m_scheduleMenu = bar->addMenu(tr("&Schedule"));
    m_scheduleMenu->setObjectName(QStringLiteral("Schedule1"));
    m_setIntervalItem = action(m_scheduleMenu, "SetInterval1", QT_TR_NOOP("Config."));
    m_startItem = action(m_scheduleMenu, "Start1", QT_TR_NOOP("Start "));
    m_stopItem = action(m_scheduleMenu, "Stop1", QT_TR_NOOP("Stop"));
    // Hiding the menu's own action removes its title from the bar, while the menu and its three
    // actions still exist.
    m_scheduleMenu->menuAction()->setVisible(false);
}

void TFm_Cmain::buildSchedulePanel()
{
    // Sets one-second ticks for the schedule timer.
    m_scheduleTimer->setInterval(1000);
}
