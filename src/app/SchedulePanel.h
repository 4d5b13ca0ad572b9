#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The auto schedule's status panel over the main window's list: the lamp
// that blinks with every tick, the interval and the minutes left, why the
// read folder could not be listed, and Stop.
class SchedulePanel : public QFrame
{
public:
    explicit SchedulePanel(QWidget* parent);

    bool lampIsLit() const;
    void setLampLit(bool lit);
    void showReadouts(const QString& interval, const QString& remaining);
    // One line, cut in the middle where it is too long; the whole text as tool tip.
    void showProblem(const QString& text);
    // Stop, for the window to connect.
    QPushButton& stopButton() const { return *m_stop; }

private:
    // The controls that change; the captions and the bevel are made and left
    // alone. Each keeps its designed object name (Pn_ASLed, Pn_ScTime, ...).
    QFrame* m_lamp = nullptr;
    QLabel* m_problem = nullptr;
    QLabel* m_interval = nullptr;
    QLabel* m_remaining = nullptr;
    QPushButton* m_stop = nullptr;
};
