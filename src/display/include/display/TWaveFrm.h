#pragma once

#include "display/WaveLoad.h"
#include "ui/FixedLayout.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class FileListCursor;
class SignatureChart;
class SignatureRecord;
class TFm_TitleEnter;
class WavePrinting;
struct WaveView;

// The signature display: up to five signatures (waves) as four load curves
// each over angle, with commands to hide single channels, draw bold, hide the
// legend and step through the main window's file list.
//
// What it shows lives in a WaveView handed to it; every file is read through
// the program's shared record. Next and Previous step through the file list
// handed to it as a FileListCursor (the main window's list, or the rows of the
// window that asked for the view), so the display
// does not depend on the main window's class. Print asks for the title in the
// title dialog it is handed.
class TWaveFrm : public QDialog
{
    Q_OBJECT
public:
    // The client area below the menu bar.
    static constexpr QSize ClientSize{790, 552};
    // The chart as designed, below the record label; --export draws at this size.
    static constexpr QRect ChartPlace{0, 30, 790, 522};
    // The client area's controls at their designed places. The arrow buttons
    // lie on the record label's line and "Printing..." over the chart, as
    // designed.
    static constexpr Placement Layout[] = {
        {"WaveChrt", ChartPlace, Anchors::All},
        {"RecordLbl",
         {0, 0, 790, 30},
         Anchors::Left | Anchors::Top | Anchors::Right,
         QT_TRANSLATE_NOOP("TWaveFrm", "Record Label Here")},
        {"BBtn_Prev", {725, 3, 29, 24}, Anchors::TopRight},
        {"BBtn_Next", {757, 3, 29, 24}, Anchors::TopRight},
        {"Pn_Printing", {293, 217, 192, 61}, Anchors::TopLeft},
    };

    TWaveFrm(QWidget* owner, WaveView& view, SignatureRecord& reading, TFm_TitleEnter& title, FileListCursor& files);
    ~TWaveFrm() override;

    // View: shows the first five of paths, one wave each, until the user
    // closes the display. Next and Previous step through rows while it is
    // shown (the list of the window that asked), else the list it was made with.
    void showFiles(const std::vector<std::string>& paths, FileListCursor* rows = nullptr);
    // Hands paths over as View does, without showing the window; Next and
    // Previous then step through rows, when given.
    void setFiles(const std::vector<std::string>& paths, FileListCursor* rows = nullptr);

    // The chart; the other controls are private and found by their object names.
    SignatureChart* chart() const { return m_chart; }

    // The menu of wave (0..4, "Wave1" to "Wave5") and its item of channel
    // (0..3, "W1Ch1" to "W5Ch4").
    QMenu* waveMenu(int wave) const { return m_waveMenus.at(static_cast<std::size_t>(wave)); }
    QAction* channelItem(int wave, int channel) const
    {
        return m_channelItems.at(static_cast<std::size_t>(wave)).at(static_cast<std::size_t>(channel));
    }

    void FormCreate();
    void FormShow();
    // The load pass: reads the files handed over by View and shows them.
    void TMR_InitTimer();

    void Bold1Click();
    void HideLegend1Click();
    void BBtn_NextClick();
    void BBtn_PrevClick();
    void Exit1Click();
    // File > Save Bitmap: the chart as a BMP file in paper colours.
    void Save1Click();
    // File > Export Chart...: the chart at its size on screen, in paper
    // colours, as a PNG image, an SVG drawing or a PDF document, chosen by the
    // name's extension.
    void ExportChart1Click();
    // Edit > Copy Chart: the same picture as an image on the clipboard, for
    // pasting into a report or a mail.
    void CopyChart1Click();
    // File > Print: asks for the title, writes the chart as a picture in paper
    // colours and prints the page composed from it.
    void Print1Click();
    void PrintSignaturePage();

    // Whether the file of wave (0..4) could not be read by the last pass that
    // read it: such a wave is shown empty, without legend entries or channel
    // items to tick, and printed as unreadable.
    bool isUnreadable(int wave) const { return !m_view.waves.at(static_cast<std::size_t>(wave)).readable; }

    // Shows text in the record label, in the largest type (up to its designed
    // 13 pixels) at which it ends left of the arrow buttons.
    void setRecordLabel(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectHandlers();
    // A channel item chosen: its tick and its curve flip (wave 0..4, channel 0..3).
    void toggleChannel(int wave, int channel);
    void stepFileList(int delta);
    void fitRecordLabel();
    // Shows the menus of the first count waves, with items to tick for the readable ones.
    void showWaveMenus(int count);

    // The controls, each under its designed object name: "WaveMainMenu",
    // "RecordLbl", "WaveChrt", "BBtn_Prev", "BBtn_Next", "TMR_Init",
    // "Pn_Printing" ("Printing..." over the chart while a page is composed),
    // and the menus "File1", "Edit1", "Options1", "Goto1" with their items
    // "Save1", "ExportChart1", "Print1", "Exit1", "CopyChart1", "Bold1",
    // "HideLegend1", "Next2", "Previous1".
    QMenuBar* m_menuBar = nullptr;
    QLabel* m_recordLabel = nullptr;
    SignatureChart* m_chart = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QTimer* m_loadTimer = nullptr;
    QFrame* m_printingPanel = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_saveBitmap = nullptr;
    QAction* m_exportChart = nullptr;
    QAction* m_print = nullptr;
    QAction* m_exit = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_copyChart = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QAction* m_bold = nullptr;
    QAction* m_hideLegend = nullptr;
    QMenu* m_gotoMenu = nullptr;
    QAction* m_nextItem = nullptr;
    QAction* m_previousItem = nullptr;
    std::array<QMenu*, MaxWaves> m_waveMenus{};
    // Each wave's channel items, one table with one handler.
    std::array<std::array<QAction*, SignatureRecord::ChannelCount>, MaxWaves> m_channelItems{};
    WaveView& m_view;
    SignatureRecord& m_reading;
    FileListCursor& m_files;
    FileListCursor* m_stepping = nullptr; // what Next and Previous step through now: m_files or a window's rows
    Anchors* m_anchors = nullptr;
    std::unique_ptr<WavePrinting> m_printing;
};
