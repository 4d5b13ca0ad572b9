#pragma once

#include "monitor/Reference.h"
#include "overlay/OverlayChart.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;

// The overlay window: the selected strokes over crank angle against the
// reference, with the angle windows of one channel at a time in a table to
// edit. The window judges the strokes it shows itself; a change of the
// windows is handed back through windowsChanged, and whoever owns the
// reference hands the changed one in again.
class OverlayWindow : public QWidget
{
    Q_OBJECT
public:
    // The most strokes the overlay draws at once.
    static constexpr std::size_t MaxStrokes = 1000;
    static constexpr const char* ExportFilter = QT_TRANSLATE_NOOP(
        "OverlayWindow", "PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");

    explicit OverlayWindow(QWidget* parent = nullptr);

    // Shows records (at most MaxStrokes) named names against reference, which may be none.
    void showStrokes(std::vector<SignatureRecord> records, std::vector<QString> names,
                     std::shared_ptr<const Reference> reference);
    // The reference changed: the strokes are judged again and the windows' table refilled.
    void setReference(std::shared_ptr<const Reference> reference);

    // The chart, for what it shows ("Chart").
    const OverlayChart& chart() const { return *m_chart; }

    void Btn_ApplyWindowsClick();
    void Btn_ExportOverlayClick();
    void Btn_CopyOverlayClick();

signals:
    // The user set channel's angle windows (0..3) to windows.
    void windowsChanged(int channel, const std::vector<AngleWindow>& windows);

private:
    QLayout* buildEditor();
    void connectHandlers();
    void judge();
    void fillWindows();

    // The controls, each under its designed object name: "Chart",
    // "Cb_Channel", "Tbl_Windows", "Btn_ApplyWindows", "Btn_ExportOverlay",
    // "Btn_CopyOverlay", "Act_CopyOverlay", "Lb_Note".
    OverlayChart* m_chart = nullptr;
    QComboBox* m_channel = nullptr;
    QTableWidget* m_windows = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_copy = nullptr;
    QAction* m_copyAction = nullptr;
    QLabel* m_note = nullptr;
    std::vector<SignatureRecord> m_records;
    std::shared_ptr<const Reference> m_reference;
    QString m_exportName;
};
