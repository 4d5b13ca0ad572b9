/*
 * Builds the auto schedule's status panel from fixed rectangles, and each control keeps its
 * designed object name. Captions go through label(), which translates them in the "SchedulePanel"
 * context. The texts are marked with QT_TRANSLATE_NOOP in that same context so they are collected
 * for translation. The lamp's state is kept only in its background colour: setLampLit writes green
 * or black, and lampIsLit reads that colour back.
 */
#include "SchedulePanel.h"

#include "ui/MakeWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* label(QWidget* parent, const char* name, const char* text, QRect at)
{
    auto* l = makeWidget<QLabel>(parent, name, at);
    l->setText(QCoreApplication::translate("SchedulePanel", text));
    return l;
}

// A lowered panel with a caption in white bold type on a coloured ground.
QLabel* readout(QWidget* parent, const char* name, QRect at, const QColor& ground)
{
    // "0000" is shown until the first showReadouts call.
    auto* p = label(parent, name, "0000", at);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setAlignment(Qt::AlignCenter);
    // Without auto-fill the Window colour set below would not be painted.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ground);
    pal.setColor(QPalette::WindowText, Qt::white);
    p->setPalette(pal);
    QFont f = p->font();
    f.setPixelSize(19);
    f.setBold(true);
    p->setFont(f);
    return p;
}

// Only the Window role changes; it shows only on a widget that fills its background, as the lamp
// is set to do.
void setGround(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}

} // namespace

SchedulePanel::SchedulePanel(QWidget* parent) : QFrame(parent)
{
    QWidget* p = this;
    m_lamp = makeWidget<QFrame>(p, "Pn_ASLed", {11, 12, 11, 11});
    m_lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_lamp->setLineWidth(1);
    m_lamp->setAutoFillBackground(true);
    setGround(m_lamp, Qt::black);

    QLabel* heading = label(p, "Label8", QT_TRANSLATE_NOOP("SchedulePanel", "AUTO  SCHEDULE ON"), {30, 9, 170, 17});
    QFont bold = heading->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    heading->setFont(bold);
    // Starts empty; showProblem fills it.
    m_problem = label(p, "Lb_ASProblem", "", {8, 24, 192, 13});
    QPalette warn = m_problem->palette();
    warn.setColor(QPalette::WindowText, QColor(176, 0, 0));
    m_problem->setPalette(warn);
    makeWidget<QFrame>(p, "Bevel1", {7, 38, 192, 119})->setFrameStyle(QFrame::Box | QFrame::Sunken);
    label(p, "Label4", QT_TRANSLATE_NOOP("SchedulePanel", "SCHEDULED "), {72, 40, 80, 13});
    label(p, "Label5", QT_TRANSLATE_NOOP("SchedulePanel", "EVERY"), {21, 64, 40, 13});
    m_interval = readout(p, "Pn_ScTime", {63, 58, 85, 25}, QColor(0, 0, 128));
    label(p, "Label6", QT_TRANSLATE_NOOP("SchedulePanel", "MIN."), {150, 64, 40, 13});
    label(p, "Label3", QT_TRANSLATE_NOOP("SchedulePanel", "NEXT BACKUP MIN. LEFT "), {42, 103, 150, 13});
    m_remaining = readout(p, "Pn_Remain", {63, 121, 85, 25}, QColor(0, 128, 0));
    label(p, "Label7", QT_TRANSLATE_NOOP("SchedulePanel", "MIN."), {150, 130, 40, 13});
    m_stop = makeWidget<QPushButton>(p, "Btn_Stop", {69, 159, 75, 25});
    m_stop->setText(QCoreApplication::translate("SchedulePanel", "&Stop"));
    // Keeps Stop from becoming a default button that Enter would press.
    m_stop->setAutoDefault(false);
}

bool SchedulePanel::lampIsLit() const
{
    // Any colour other than black counts as lit.
    return m_lamp->palette().color(QPalette::Window) != QColor(Qt::black);
}

void SchedulePanel::setLampLit(bool lit)
{
    setGround(m_lamp, lit ? QColor(0, 255, 0) : QColor(Qt::black));
}

void SchedulePanel::showReadouts(const QString& interval, const QString& remaining)
{
    m_interval->setText(interval);
    m_remaining->setText(remaining);
}

void SchedulePanel::showProblem(const QString& text)
{
    m_problem->setToolTip(text);
    // The text is cut to the label's width at the time of the call; the tool tip keeps the whole
    // text.
    m_problem->setText(m_problem->fontMetrics().elidedText(text, Qt::ElideMiddle, m_problem->width()));
}
