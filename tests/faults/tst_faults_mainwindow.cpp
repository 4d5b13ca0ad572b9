// The main window in the situations users meet: the output folder vanishing
// during a batch, inputs that are not signature files, and a settings file that
// is a folder, read-only, or holds nonsense. Each shows its box with the text
// the user acts on, the program goes on, and no file is lost or left half made.
#include "FaultSupport.h"
#include "FindControl.h"
#include "MainWindowTestBase.h"
#include "ScriptedDialogs.h"
#include "app/Program.h"
#include "app/TFm_Cmain.h"
#include "settings/ConverterSettings.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

using Kind = ScriptedDialogs::Kind;

// Each test queues its expected dialogs before the action that opens them, using the config and
// data folders the base class sets up and checks afterwards for temporaries.
class FaultsMainWindowTest : public MainWindowTestBase
{
    Q_OBJECT

    static QByteArray contents(const QString& path)
    {
        QFile f(path);
        // An unreadable file yields the "<unreadable>" marker, so a comparison with expected bytes
        // fails instead of matching an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // QVERIFY here returns only from put, not from the calling test.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QStringList samples(int count)
    {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths << dataPath(QStringLiteral("H%1.wav").arg(i));
            // The sample index equals the number in the name, so H2.wav holds
            // makeSampleSignature(2).
            faults::writeSample(paths.last().toStdString(), static_cast<unsigned>(i));
        }
        return paths;
    }

    QString lastText(Kind kind) const
    {
        const auto* c = m_dialogs->last(kind);
        return c ? c->text : QStringLiteral("<none>");
    }

    QStringList questions() const
    {
        QStringList texts;
        // Only questions, in the order they were asked.
        for (const auto& c : m_dialogs->calls)
            if (c.kind == Kind::Question)
                texts << c.text;
        return texts;
    }

    void expectNoTemporaries()
    {
        // Both the config and the data folder are scanned; the first leftover found becomes the
        // failure message.
        for (const QTemporaryDir* d : {m_config, m_data}) {
            const auto left = faults::leftoverTemporaries(d->path().toStdString());
            QVERIFY2(left.empty(), left.empty() ? "" : left.front().c_str());
        }
    }

private slots:
    void init() { setUpFolders(); }
    void cleanup() { tearDown(); }

    void outputFolderRemovedDuringABatchAsksForEachLaterFile()
    {
        startWindows();
        addFiles(samples(3));
        const QString out = dataPath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        // Runs at the first chance the batch gives the event loop: after the first report.
        QTimer::singleShot(0, [out] { QDir(out).removeRecursively(); });
        // With no prefix set, the save dialog is answered with out plus "No Prefix".
        m_dialogs->expectSave(out + QStringLiteral("/No Prefix"));
        // Yes at H2 goes on to H3, which fails the same way; no at H3 ends the batch, so only H1
        // counts: "1 file(s)".
        m_dialogs->expectQuestion(true);
        m_dialogs->expectQuestion(false);
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        QCOMPARE(questions(), QStringList({QStringLiteral("Error! Cannot create  %1/H2.csv  Continue?").arg(out),
                                           QStringLiteral("Error! Cannot create  %1/H3.csv  Continue?").arg(out)}));
        QCOMPARE(lastText(Kind::Message), QStringLiteral("1 file(s) has been converted successfully!!"));
        QVERIFY(!QFileInfo::exists(out));
        // The conversion panel is hidden once the batch ends, even after a stop.
        QVERIFY(!control<QFrame>(cmain(), "Pn_Convert")->isVisible());
        expectNoTemporaries();
    }

    void inputsThatAreNotSignatureFilesAskAndTheBatchGoesOn()
    {
        startWindows();
        const QStringList good = samples(2);
        QStringList files{good[0]};
        for (const std::string& h : faults::makeHostileInputs(m_data->path().toStdString()))
            files << QString::fromStdString(h);
        // files[0] is the good sample, so files[1] to files[hostile] are the six hostile paths;
        // each gets one question answered yes.
        const int hostile = int(files.size()) - 1;
        const QString sparse = dataPath(QStringLiteral("H-sparse.wav"));
        // 2LL << 30 is 2 GiB of holes that read as zeros, a regular file that still converts.
        faults::makeSparseFile(sparse.toStdString(), 2LL << 30);
        files << sparse << good[1];
        addFiles(files);
        const QString out = dataPath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        // Prefix "P" gives report names such as P-H1.csv.
        m_dialogs->expectSave(out + QStringLiteral("/P"));
        for (int i = 0; i < hostile; ++i)
            m_dialogs->expectQuestion(true);
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        QStringList expected;
        for (int i = 1; i <= hostile; ++i)
            expected << QStringLiteral("Error! Cannot open  %1  Continue?").arg(files[i]);
        QCOMPARE(questions(), expected);
        // Three: H1, H2 and the sparse file; the six hostile inputs are skipped.
        QCOMPARE(lastText(Kind::Message), QStringLiteral("3 file(s) has been converted successfully!!"));
        QCOMPARE(
            QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({QStringLiteral("P-H-sparse.csv"), QStringLiteral("P-H1.csv"), QStringLiteral("P-H2.csv")}));
    }

    void settingsFileThatIsAFolderIsReportedAndLeftAlone()
    {
        // A folder stands where the settings file belongs; the file inside checks that nothing in
        // it is touched.
        QVERIFY(QDir().mkpath(iniPath()));
        put(iniPath() + QStringLiteral("/keep"), "something of the user's");
        // Queued before startWindows because the settings are loaded and written back as the
        // windows start.
        m_dialogs->expectError();
        startWindows();
        QCOMPARE(lastText(Kind::Error), QStringLiteral("Unable to write to ") + iniPath());
        QCOMPARE(m_dialogs->last(Kind::Error)->title, QStringLiteral("Quorvex Dravel"));

        // The program goes on; every command that writes a setting says so again.
        const QStringList files = samples(1);
        // Adding files stores the last load folder, a settings write, so the same error appears a
        // second time.
        m_dialogs->expectOpen(files);
        m_dialogs->expectError();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_AddToList"), Qt::LeftButton);
        QCOMPARE(lastText(Kind::Error), QStringLiteral("Unable to write to ") + iniPath());
        QVERIFY(cmain()->isVisible());
        QCOMPARE(QDir(iniPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("keep")}));
        QCOMPARE(contents(iniPath() + QStringLiteral("/keep")), QByteArray("something of the user's"));
    }

    void readOnlySettingsFileIsReportedAndKeptAsItWas()
    {
        const QByteArray before = "[XLBCONVTR]\r\nLAST LOAD DIR=/media/stick\r\n";
        put(iniPath(), before);
        // Read-only for everyone: loading still takes LAST LOAD DIR from the file, but writing
        // back fails.
        QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        m_dialogs->expectError();
        startWindows();
        QCOMPARE(lastText(Kind::Error), QStringLiteral("Unable to write to ") + iniPath());
        QCOMPARE(QString::fromStdString(settings().lastLoadDir), QStringLiteral("/media/stick"));
        QCOMPARE(contents(iniPath()), before);
        expectNoTemporaries();
    }

    void settingsFileOfNonsenseStartsWithTheDefaultsOrSaysWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("text");
        // An empty error means the file must load with defaults and show no error box.
        QTest::addColumn<QString>("error");
        // The start of an executable, with NUL bytes, a stray "=" and a CR LF.
        QTest::newRow("binary") << QByteArray::fromHex("7f454c460201010000003dfffe0d0a003b23") << QString();
        QTest::newRow("interval in words")
            << QByteArray("[XLBCONVTR]\nLAST LOAD DIR=/a\nLAST SAVE DIR=/b\nAS READ DIR=/c\nAS SAVE DIR=/d\n"
                          "AS INTERVAL=every 5 min\nAS PREFIX=Line3\n")
            << QStringLiteral("'every 5 min' is not a valid integer value");
        QTest::newRow("interval too large")
            << QByteArray("[XLBCONVTR]\nLAST LOAD DIR=/a\nLAST SAVE DIR=/b\nAS READ DIR=/c\nAS SAVE DIR=/d\n"
                          "AS INTERVAL=99999999999\n")
            << QStringLiteral("'99999999999' is not a valid integer value");
    }

    void settingsFileOfNonsenseStartsWithTheDefaultsOrSaysWhatIsWrong()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        put(iniPath(), text);
        // Only rows with an error text expect a box; a row without one fails if any error is
        // shown.
        if (!error.isEmpty())
            m_dialogs->expectError();
        startWindows();
        if (error.isEmpty()) {
            QVERIFY(!m_dialogs->last(Kind::Error));
            // The defaults are added after the original bytes, which stay at the start of the
            // file.
            QVERIFY(contents(iniPath()).startsWith(text));
            // Without a valid LAST LOAD DIR, the current directory is taken.
            QCOMPARE(QString::fromStdString(settings().lastLoadDir), QDir::currentPath());
        } else {
            QCOMPARE(lastText(Kind::Error), error);
            // When loading reports an error, the file is left byte for byte as it was.
            QCOMPARE(contents(iniPath()), text);
        }
        // The window works: a conversion goes through, and the interval was never guessed.
        QCOMPARE(settings().asInterval, 0);
        addFiles(samples(1));
        // The interval and prefix were not taken from the file, so the save dialog gets the "No
        // Prefix" name in the data folder.
        m_dialogs->expectSave(m_data->path() + QStringLiteral("/No Prefix"));
        m_dialogs->expectMessage();
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Convert"), Qt::LeftButton);
        QCOMPARE(lastText(Kind::Message), QStringLiteral("1 file(s) has been converted successfully!!"));
        expectNoTemporaries();
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init before and cleanup
// after each test.
QTEST_MAIN(FaultsMainWindowTest)
#include "tst_faults_mainwindow.moc"
