/*
 * Sets up a main window holding a list named ListBox1, a cursor over that list, a title dialog and
 * the wave display, with the current folder switched to a temporary one for the fixture's
 * lifetime. view writes each record as a file, hands the names to the display and waits until its
 * TMR_Init timer stops and the window is exposed. keepOnly then triggers the channel item of each
 * active series left out of its list.
 */
#include "WaveFixture.h"
#include "FindControl.h"

#include "chart/SignatureChart.h"
#include "display/TFm_TitleEnter.h"

#include "display/TWaveFrm.h"
#include <QPushButton>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

WaveFixture::WaveFixture()
    : dialogs(new ScriptedDialogs), m_oldCurrent(QDir::currentPath()),
      m_scripted(std::unique_ptr<DialogService>(dialogs))
{
    QDir::setCurrent(m_dir.path());
    m_owner = std::make_unique<QMainWindow>();
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("ListBox1"));
    m_owner->setCentralWidget(list);
    m_cursor = std::make_unique<ListWidgetCursor>(*list);
    m_owner->show();
    title = new TFm_TitleEnter(m_owner.get());
    // The display holds references to shown, reading, the title dialog and the cursor, so all of
    // them must outlive it.
    wave = new TWaveFrm(m_owner.get(), shown, reading, *title, *m_cursor);
}

WaveFixture::~WaveFixture()
{
    m_owner.reset(); // owns the display
    QDir::setCurrent(m_oldCurrent);
}

SignatureChart* WaveFixture::chart() const
{
    return wave->chart();
}

bool WaveFixture::view(const QList<SignatureRecord>& records, const QList<int>& unreadableWaves)
{
    std::vector<std::string> files;
    for (qsizetype k = 0; k < records.size(); ++k) {
        // Wave numbers count from 1: with three records and {2}, H1.wav and H3.wav are written,
        // and gone2.wav is passed but never created.
        if (unreadableWaves.contains(k + 1)) {
            files.push_back(QFile::encodeName(path(QStringLiteral("gone%1.wav").arg(k + 1))).toStdString());
            continue;
        }
        QFile f(path(QStringLiteral("H%1.wav").arg(k + 1)));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const auto& bytes = records[k].bytes;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        files.push_back(QFile::encodeName(f.fileName()).toStdString());
    }
    wave->setFiles(files);
    wave->show();
    // Returns false if either wait times out.
    const bool loaded = QTest::qWaitFor([this] { return !control<QTimer>(wave, "TMR_Init")->isActive(); }) &&
                        QTest::qWaitForWindowExposed(wave);
    // The user looks before choosing a command: the chart has laid itself out.
    QCoreApplication::processEvents();
    return loaded;
}

void WaveFixture::keepOnly(const QList<int>& seriesIndices)
{
    // Series i is channel item (i / 4, i % 4), so series 6 is item (1, 2).
    for (int i = 0; i < SignatureChart::SeriesCount; ++i)
        if (chart()->isActive(i) && !seriesIndices.contains(i))
            wave->channelItem(i / 4, i % 4)->trigger();
    QCoreApplication::processEvents();
}

void WaveFixture::confirmTitle() const
{
    control<QPushButton>(title, "Button1")->click();
}
