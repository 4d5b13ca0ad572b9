// The Trend window over a stroke archive, driven as a user does: Open
// Archive, the span, job and mode asked of the database, sorting, Follow
// while another process takes strokes in, and View, Learn, Overlay and
// Export on archived strokes; on a SQLite file and on a PostgreSQL server.
#include "FindControl.h"
#include "PostgresServer.h"
#include "ScriptedDialogs.h"
#include "TrendSamples.h"
#include "TrendWindowSetup.h"
#include "analysis/SummaryTable.h"
#include "archive/StrokeArchive.h"
#include "archive/TakeIn.h"
#include "overlay/OverlayWindow.h"
#include "trend/ArchiveTableModel.h"
#include "trend/TrendStatsStrip.h"
#include "trend/TrendTableModel.h"
#include "trend/TrendWindow.h"
#include "trendchart/TrendChart.h"
#include "ui/FileListCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <set>

using Kind = ScriptedDialogs::Kind;

class TrendArchiveTest : public QObject, TrendWindowSetup
{
    Q_OBJECT

    QString m_address;
    QStringList m_files;
    std::vector<std::string> m_viewed;
    FileListCursor* m_cursor = nullptr; // the rows View handed the display

    ArchiveTableModel& rows() const { return m_window->archiveModel(); }

    // count sample strokes taken into the archive at address.
    void takeIn(int count, int from = 0)
    {
        const QStringList files = writeSamples(m_dir->path(), count, from);
        m_files << files;
        const auto archive = StrokeArchive::open(toAddress(m_address));
        const TakeInTally tally = takeInFiles(*archive, localPaths(files), {});
        QCOMPARE(tally.added, static_cast<std::size_t>(count));
    }

    static std::string toAddress(const QString& address)
    {
        return address.startsWith(QLatin1String("postgresql:")) ? address.toStdString()
                                                                : QFile::encodeName(address).toStdString();
    }

    void openThroughTheButton()
    {
        m_dialogs->expectText(m_address);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_OpenArchive"), Qt::LeftButton);
        QVERIFY(m_window->showsArchive());
        // Everything, not the last week back from the newest stroke.
        auto* span = control<QComboBox>(m_window, "Cb_Span");
        span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::All)));
    }

    void selectRows(std::initializer_list<int> which)
    {
        auto* table = control<QTableView>(m_window, "Tbl_Strokes");
        table->clearSelection();
        for (const int r : which)
            table->selectionModel()->select(rows().index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Whether the chart shows channel 1's colour anywhere: it drew.
    bool chartDrew() const
    {
        const QImage shot = m_window->chart()->grab().toImage();
        const QRgb ink = TrendChart::channelColour(0).rgb();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) == ink)
                    return true;
        return false;
    }

    void checkTheWindowAsksTheArchive();

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir::tempPath() + QStringLiteral("/qd-trendarchive-conf")));
    }

    void init()
    {
        open([this](const std::vector<std::string>& paths, FileListCursor& rows) {
            m_viewed = paths;
            m_cursor = &rows;
        });
        m_address = path(QStringLiteral("strokes.qdarchive"));
        m_files.clear();
        m_viewed.clear();
        m_cursor = nullptr;
    }

    void cleanup()
    {
        const QString problems = close();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void sqliteArchiveIsAnsweredByTheDatabase() { checkTheWindowAsksTheArchive(); }

    void postgresArchiveIsAnsweredByTheDatabase()
    {
        PostgresServer& server = PostgresServer::shared();
        m_address = QString::fromStdString(server.address(server.newDatabase()));
        checkTheWindowAsksTheArchive();
    }

    void followShowsStrokesTakenInWithinTwoSeconds()
    {
        takeIn(120);
        openThroughTheButton();
        QCOMPARE(rows().rowCount(), 120);
        control<QCheckBox>(m_window, "Chk_Follow")->setChecked(true);
        const QString before = m_window->stats()->figureText(0, 0);
        // Another collector takes strokes in while the window is open.
        takeIn(30, 120);
        QTRY_COMPARE_WITH_TIMEOUT(rows().rowCount(), 150, 2000);
        QCOMPARE(m_window->stats()->figureText(0, 0), QStringLiteral("150"));
        QVERIFY(before != m_window->stats()->figureText(0, 0));
        QCOMPARE(control<QLabel>(m_window, "Lb_Rows")->text(), QStringLiteral("150 of 150 strokes shown"));
    }

    void viewLearnOverlayAndExportReadTheArchivedRecords()
    {
        takeIn(60);
        openThroughTheButton();
        // View: the records come back as files under their sources' names,
        // byte for byte.
        selectRows({0, 1, 2});
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_View"), Qt::LeftButton);
        QCOMPARE(m_viewed.size(), std::size_t{3});
        for (int i = 0; i < 3; ++i) {
            const ArchivedRow* row = rows().rowAt(i);
            QVERIFY(row);
            QFile viewed(QFile::decodeName(m_viewed[static_cast<std::size_t>(i)].c_str()));
            QFile source(QFile::decodeName(row->path.c_str()));
            QVERIFY(viewed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
            QCOMPARE(QFileInfo(viewed).fileName(), QFileInfo(source).fileName());
            QVERIFY(viewed.readAll() == source.readAll());
            // Nobody else reads them: their folder and the one above are the user's alone.
            const QFileInfo folder(QFileInfo(viewed).path());
            for (const QFileInfo& dir : {folder, QFileInfo(folder.path())})
                QCOMPARE(dir.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther | QFile::ExeGroup),
                         QFile::Permissions());
        }

        // Next and Previous step through the archive's rows, each written out
        // as it is reached.
        QVERIFY(m_cursor);
        QCOMPARE(m_cursor->count(), 60);
        QVERIFY(QFile::exists(QFile::decodeName(m_cursor->text(10).c_str())));

        // Learn from archived strokes; the overlay draws them against it.
        selectRows({3, 4, 5, 6, 7, 8});
        control<QAction>(m_window, "Act_LearnReference")->trigger();
        QVERIFY(m_window->reference());
        QCOMPARE(m_window->reference()->strokes, std::size_t{6});
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Overlay"), Qt::LeftButton);
        QVERIFY(m_window->overlay()->isVisible());
        m_window->overlay()->close();

        // Export: the summary the files themselves give, judged alike.
        auto* job = control<QLineEdit>(m_window, "Ed_Job");
        const std::string wanted = summaryOf(m_files[0]).job;
        job->setText(QString::fromStdString(wanted));
        QTest::keyClick(job, Qt::Key_Return);
        std::vector<StrokeSummary> fromFiles;
        for (const QString& file : m_files) {
            StrokeSummary s = summaryOf(file);
            if (s.job == wanted)
                fromFiles.push_back(std::move(s));
        }
        QCOMPARE(rows().rowCount(), static_cast<int>(fromFiles.size()));
        const QString exported = path(QStringLiteral("Archive summary.csv"));
        m_dialogs->expectSave(exported);
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_Export"), Qt::LeftButton);
        QFile written(exported);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray got = written.readAll();
        // The reference's columns are there, and every stroke once.
        QVERIFY(got.startsWith(QByteArray::fromStdString(summaryCsv({}, ColumnSet::WithReference)).left(40)));
        QCOMPARE(got.count('\n'), static_cast<qsizetype>(fromFiles.size() + 1));
        for (const StrokeSummary& s : fromFiles)
            QVERIFY(got.contains(QFile::encodeName(QFileInfo(QFile::decodeName(s.path.c_str())).fileName())));

        // The display may keep the rows after the window turned to files.
        m_window->showPaths(localPaths(m_files.mid(0, 2)));
        QCOMPARE(m_cursor->count(), 0);
        m_cursor->setCurrent(0); // the file table is left alone
        QCOMPARE(m_cursor->current(), -1);
    }

    void anArchiveThatCannotBeOpenedLeavesTheWindowAsItWas()
    {
        const QString missing = path(QStringLiteral("no such folder/strokes.qdarchive"));
        m_dialogs->expectText(missing);
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(m_window, "Btn_OpenArchive"), Qt::LeftButton);
        QVERIFY(!m_window->showsArchive());
        QVERIFY(m_dialogs->last(Kind::Error)->text.contains(QStringLiteral("could not be opened")));
        QVERIFY(!QFileInfo::exists(missing));
    }
};

void TrendArchiveTest::checkTheWindowAsksTheArchive()
{
    takeIn(400);
    openThroughTheButton();
    const auto archive = StrokeArchive::open(toAddress(m_address));
    QCOMPARE(rows().rowCount(), 400);
    QCOMPARE(control<QLabel>(m_window, "Lb_Rows")->text(), QStringLiteral("400 of 400 strokes shown"));
    // The table holds pages, not the archive.
    for (int r = 0; r < rows().rowCount(); r += 37)
        QVERIFY(rows().rowAt(r));
    QVERIFY(rows().pagesHeld() <= 8);
    QVERIFY(m_window->chart()->drawsFigures());
    QVERIFY(chartDrew());
    const SetStats all = archive->figures({}).stats();
    QCOMPARE(m_window->stats()->figureText(0, 0), QString::number(all[0].count));

    // The job and mode filters are the database's: exactly its counts.
    const std::vector<std::string> jobs = archive->jobs();
    QVERIFY(jobs.size() > 1);
    ArchiveFilter oneJob;
    oneJob.job = jobs[1];
    auto* jobField = control<QLineEdit>(m_window, "Ed_Job");
    jobField->setText(QString::fromStdString(jobs[1]));
    // Asked once the typing pauses.
    QTRY_COMPARE_WITH_TIMEOUT(rows().rowCount(), static_cast<int>(archive->strokeCount(oneJob)), 2000);
    QCOMPARE(m_window->stats()->figureText(0, 0), QString::number(archive->figures(oneJob).stats()[0].count));
    for (int r = 0; r < rows().rowCount(); ++r)
        QCOMPARE(rows().rowAt(r)->job, jobs[1]);
    // Enter asks at once.
    jobField->clear();
    QTest::keyClick(jobField, Qt::Key_Return);
    QCOMPARE(rows().rowCount(), 400);
    auto* mode = control<QComboBox>(m_window, "Cb_Mode");
    QCOMPARE(mode->count(), static_cast<int>(archive->modes().size()) + 1);
    mode->setCurrentIndex(mode->count() - 1);
    ArchiveFilter oneMode;
    oneMode.mode = archive->modes().back();
    QCOMPARE(rows().rowCount(), static_cast<int>(archive->strokeCount(oneMode)));
    mode->setCurrentIndex(0);

    // The last day back from the newest stroke: the database's count of it.
    auto* span = control<QComboBox>(m_window, "Cb_Span");
    span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::Day)));
    ArchiveFilter lastDay;
    lastDay.to = archive->extent({}).lastTime;
    lastDay.from = *lastDay.to - 86399;
    QCOMPARE(rows().rowCount(), static_cast<int>(archive->strokeCount(lastDay)));
    span->setCurrentIndex(span->findData(static_cast<int>(TrendWindow::ArchiveSpan::All)));

    // Sorted by a peak in the database, highest first.
    auto* table = control<QTableView>(m_window, "Tbl_Strokes");
    table->sortByColumn(ArchiveTableModel::Peak1 + 2, Qt::DescendingOrder);
    for (int r = 1; r < 50; ++r)
        QVERIFY(rows().rowAt(r - 1)->peaks[2].value_or(-1e30) >= rows().rowAt(r)->peaks[2].value_or(-1e30));

    // However long the name, the window's smallest width stays; the tip has it whole.
    auto* name = control<QLabel>(m_window, "Lb_Archive");
    QCOMPARE(name->toolTip(), QString::fromStdString(shownArchiveAddress(toAddress(m_address))));
    QVERIFY(name->minimumSizeHint().width() <= TrendWindow::ArchiveLabelWidth + 20);

    // Opened again, the last archive is offered first, without a password.
    m_dialogs->expectText(QString());
    QTest::mouseClick(control<QPushButton>(m_window, "Btn_OpenArchive"), Qt::LeftButton);
    QCOMPARE(m_dialogs->last(Kind::Text)->fileName, QString::fromStdString(shownArchiveAddress(toAddress(m_address))));

    // Back to files: the file table again.
    m_window->showPaths(localPaths(m_files.mid(0, 5)));
    QVERIFY(!m_window->showsArchive());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->model().rowCount(), 5, 10000);
    QCOMPARE(table->model(), static_cast<QAbstractItemModel*>(&m_window->model()));
}

QTEST_MAIN(TrendArchiveTest)
#include "tst_trendarchive.moc"
