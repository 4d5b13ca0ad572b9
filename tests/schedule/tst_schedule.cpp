// The auto schedule through the main window's handlers and its dialog.
#include "FindControl.h"
#include "LayoutChecks.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"
#include "app/Program.h"
#include "app/TFm_Cmain.h"
#include "samplegen/SampleSignature.h"
#include "scheduleui/TFm_ASSetup.h"
#include "settings/ConverterSettings.h"
#include "ui/QtDialogService.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using Kind = ScriptedDialogs::Kind;

namespace {

// A clock that only the test moves, so every schedule tick sees just the time set here. t counts
// days: adding 1.0/1440 moves it one minute, and 10.0/24 starts it ten hours into a day.
class ManualClock : public ScheduleClock
{
public:
    double t = 20000.0 + 10.0 / 24;
    double now() const override { return t; }
};

} // namespace

// Each private slot runs between init and cleanup, so every case gets a fresh temporary directory,
// a fresh set of scripted dialogs and a fresh Program.
class ScheduleTest : public QObject
{
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // The unique_ptr made from this pointer in init is handed to ScopedDialogs, so it is not
    // deleted here. It is read in cleanup only before m_scripted is reset.
    ScriptedDialogs* m_dialogs = nullptr;
    std::unique_ptr<ScopedDialogs> m_scripted;
    // Built after m_scripted in init and destroyed before it in cleanup.
    std::unique_ptr<Program> m_program;
    // Handed to the main window by reference in init. It must outlive m_program, which a member of
    // the test object does.
    ManualClock m_clock;

    TFm_Cmain* cmain() const { return m_program->Fm_Cmain.get(); }
    // Edits made through this reference reach the same record that the dialog, the timer handler
    // and the saves read and write.
    SettingsRecord& settings() const { return m_program->ConverterSettings; }

    // The path matches init's XDG_CONFIG_HOME, so this reads the file the program saved. It gives
    // an empty string when the file cannot be opened, so a contains() check then fails rather than
    // stopping the run.
    QString iniText() const
    {
        QFile f(m_dir->filePath(QStringLiteral("cfg/Gauvrin.INI")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Writes the raw bytes of the index-th sample signature under the temporary directory. A
    // failed QVERIFY returns only from this helper, and the calling case goes on.
    void sample(const QString& name, std::uint32_t index)
    {
        const SignatureRecord r = makeSampleSignature(index);
        QFile f(m_dir->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<qint64>(r.bytes.size()));
    }
    // The eight controls that Start must disable and Stop must enable again. Menus are listed by
    // their menuAction, so the list mixes widgets and actions.
    QList<QObject*> scheduleControls() const
    {
        return {control<QPushButton>(cmain(), "Btn_AddToList"), control<QPushButton>(cmain(), "Btn_Remove"),
                control<QPushButton>(cmain(), "Btn_Clear"),     control<QPushButton>(cmain(), "Btn_Convert"),
                control<QMenu>(cmain(), "File1")->menuAction(), control<QMenu>(cmain(), "Tool1")->menuAction(),
                control<QAction>(cmain(), "SetInterval1"),      control<QAction>(cmain(), "Start1")};
    }
    // Anything here that is not a QWidget must be a QAction, as every entry of scheduleControls
    // is.
    static bool enabled(QObject* o)
    {
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->isEnabled();
        return qobject_cast<QAction*>(o)->isEnabled();
    }
    // Opens the dialog as its menu item does and runs steps in it. The dialog
    // is closed afterwards, as Ok does, when the steps left it open (a failed
    // check returns early), so a failure cannot leave the test waiting on it.
    void inDialog(const std::function<void()>& steps)
    {
        // The zero timer is queued before the trigger. It fires from the event loop that runs
        // while trigger waits on the open dialog, so the steps see the dialog shown and the checks
        // after inDialog see its outcome.
        QTimer::singleShot(0, this, [this, steps] {
            steps();
            // Skipped when the steps already closed the dialog, through Button1 or close().
            if (m_program->Fm_ASSetup->isVisible())
                m_program->Fm_ASSetup->accept();
        });
        control<QAction>(cmain(), "SetInterval1")->trigger();
    }

    // Types name into the open file dialog's name field and presses Enter;
    // offered is what the field showed first.
    void typeIntoFileDialog(const QString& name, QString& offered)
    {
        QFileDialog* dialog = nullptr;
        // Polled because the file dialog opens only after the click that called this has entered
        // its own loop.
        QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Qt's widget-based QFileDialog gives its name field this object name.
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(field);
        offered = field->text();
        field->setFocus();
        // Selecting first makes the typed name replace the offered text rather than add to it.
        field->selectAll();
        QTest::keyClicks(field, name);
        // A dialog that refuses the name says so in a box of its own and stays;
        // both are closed after a while so that a failure cannot hang the test.
        QTimer::singleShot(3000, dialog, [setup = m_program->Fm_ASSetup] {
            for (int i = 0; i < 3; ++i)
                if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget()); open && open != setup)
                    open->reject();
        });
        // Pressed only after the timer is armed, because a refusal box opened by Return runs its
        // own loop and this call would not return until it closes.
        QTest::keyClick(field, Qt::Key_Return);
    }
    void typeInto(QLineEdit* edit, const QString& keys)
    {
        // One key event per character, so the field's key filter judges each character on its own.
        for (QChar c : keys)
            QTest::keyClick(edit, c.toLatin1());
    }

private slots:
    void init()
    {
        // init runs before every case, so each case gets a new empty directory.
        m_dir = new QTemporaryDir;
        QDir(m_dir->path()).mkpath(QStringLiteral("cfg"));
        QDir(m_dir->path()).mkpath(QStringLiteral("out"));
        // Set before Program is built, so the settings file goes into this case's cfg directory,
        // where iniText looks.
        qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("cfg")).toLocal8Bit());
        m_dialogs = new ScriptedDialogs;
        // Installed before Program exists, so any dialog the program asks for goes to the scripted
        // answers.
        m_scripted = std::make_unique<ScopedDialogs>(std::unique_ptr<DialogService>(m_dialogs));
        m_program = std::make_unique<Program>();
        cmain()->setScheduleClock(m_clock);
        cmain()->show();
    }

    // The verdict and the problem text are taken before the resets, because m_dialogs is destroyed
    // with m_scripted. QVERIFY2 comes last, so a failure still tears everything down first.
    void cleanup()
    {
        // Passes only when no dialog appeared without being expected and every scripted answer was
        // used.
        const bool answered = m_dialogs->unexpected.isEmpty() && m_dialogs->allAnswered();
        const QString problems = m_dialogs->problems();
        m_program.reset();
        m_scripted.reset();
        delete m_dir;
        m_dir = nullptr;
        QVERIFY2(answered, qPrintable(problems));
    }

    // The dialog's table: every control inside its parent and clear of its
    // siblings, and the dialog shows each where the table puts it.
    void setupDialogLayoutTableKeepsItsShape()
    {
        TFm_ASSetup& d = *m_program->Fm_ASSetup;
        // The dialog must come up at the class's own ClientSize.
        QCOMPARE(d.size(), TFm_ASSetup::ClientSize);
        // Both checks return the names of offending controls, so an empty list means none, and a
        // failure prints them.
        QCOMPARE(layoutchecks::outsideParent(TFm_ASSetup::Layout, d), QStringList());
        QCOMPARE(layoutchecks::siblingOverlaps(TFm_ASSetup::Layout, d), QStringList());
        for (const Placement& p : TFm_ASSetup::Layout) {
            const auto* w = d.findChild<QWidget*>(QLatin1String(p.name));
            QVERIFY2(w, p.name);
            // The labels beside the interval keep their corner and grow with their text.
            if (qobject_cast<const QLabel*>(w))
                QCOMPARE(w->pos(), p.designed.topLeft());
            else
                QCOMPARE(w->geometry(), p.designed);
        }
        // The captions are compared as exact strings, so any change to their text fails here.
        QCOMPARE(control<QGroupBox>(m_program->Fm_ASSetup, "GroupBox1")->title(),
                 QStringLiteral("Auto Backup Time Inerval"));
        QCOMPARE(control<QLabel>(m_program->Fm_ASSetup, "Label2")->text(), QStringLiteral("Every"));
        QCOMPARE(control<QLabel>(m_program->Fm_ASSetup, "Label1")->text(), QStringLiteral("Min."));
        QCOMPARE(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelLoadDir")->text(), QStringLiteral("..."));
        // The ampersand marks O as the button's Alt mnemonic.
        QCOMPARE(control<QPushButton>(m_program->Fm_ASSetup, "Button1")->text(), QStringLiteral("&Ok"));
    }

    // The state before any Start: the schedule menu is hidden, the message panel is hidden, both
    // counters show their placeholder, and the one-second timer is idle.
    void menuStaysHiddenAndPanelIsLaidOut()
    {
        QVERIFY(!control<QMenu>(cmain(), "Schedule1")->menuAction()->isVisible());
        QVERIFY(!control<QFrame>(cmain(), "Pn_ASMsg")->isVisible());
        QCOMPARE(control<QLabel>(cmain(), "Pn_ScTime")->text(), QStringLiteral("0000"));
        QCOMPARE(control<QLabel>(cmain(), "Pn_Remain")->text(), QStringLiteral("0000"));
        QCOMPARE(control<QLabel>(cmain(), "Pn_ScTime")->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(control<QLabel>(cmain(), "Pn_Remain")->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(control<QLabel>(cmain(), "Label3")->text(), QStringLiteral("NEXT BACKUP MIN. LEFT "));
        QCOMPARE(control<QPushButton>(cmain(), "Btn_Stop")->geometry(), QRect(69, 159, 75, 25));
        QCOMPARE(control<QTimer>(cmain(), "TMR_AS")->interval(), 1000);
        QVERIFY(!control<QTimer>(cmain(), "TMR_AS")->isActive());
    }

    void startRunsTicksAndStopGivesTheControlsBack()
    {
        // Of these three samples, only the two without an extension, upper or lower case, are
        // converted by a pass. The .wav file is left out.
        sample(QStringLiteral("H0001"), 0);
        sample(QStringLiteral("h0002"), 1);
        sample(QStringLiteral("H0003.wav"), 2);
        // Two minutes between passes.
        settings().asInterval = 2;
        settings().asReadDir = m_dir->path().toStdString();
        settings().asSaveDir = m_dir->filePath(QStringLiteral("out")).toStdString();

        // Start locks the list and file controls but leaves View and Convert Selected usable,
        // enables Stop1 and starts TMR_AS.
        control<QAction>(cmain(), "Start1")->trigger();
        for (QObject* o : scheduleControls())
            QVERIFY2(!enabled(o), qPrintable(o->objectName()));
        QVERIFY(control<QPushButton>(cmain(), "Btn_View")->isEnabled() &&
                control<QPushButton>(cmain(), "Btn_ConvertSelected")->isEnabled());
        QVERIFY(control<QAction>(cmain(), "Stop1")->isEnabled());
        QVERIFY(control<QTimer>(cmain(), "TMR_AS")->isActive());

        // The handler is called directly instead of waiting on the real timer. The first tick
        // shows the panel with the interval 2, the remaining time 2 and the LED green.
        cmain()->TMR_ASTimer();
        QVERIFY(control<QFrame>(cmain(), "Pn_ASMsg")->isVisible());
        QCOMPARE(control<QLabel>(cmain(), "Pn_ScTime")->text(), QStringLiteral("2"));
        QCOMPARE(control<QLabel>(cmain(), "Pn_Remain")->text(), QStringLiteral("2"));
        QCOMPARE(control<QFrame>(cmain(), "Pn_ASLed")->palette().color(QPalette::Window), QColor(0, 255, 0));

        // Two minutes later the remaining time is 2 − 2 = 0, so this tick runs a pass. The LED
        // turns black and two .csv files appear.
        m_clock.t += 2.0 / 1440;
        cmain()->TMR_ASTimer();
        QCOMPARE(control<QLabel>(cmain(), "Pn_Remain")->text(), QStringLiteral("0"));
        QCOMPARE(control<QFrame>(cmain(), "Pn_ASLed")->palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out"))).entryList(QDir::Files),
                 QStringList({QStringLiteral("H0001.csv"), QStringLiteral("h0002.csv")}));
        // The timer keeps running after a pass, so the schedule repeats until it is stopped.
        QVERIFY(control<QTimer>(cmain(), "TMR_AS")->isActive());
        QVERIFY(!control<QFrame>(cmain(), "Pn_Convert")->isVisible());

        // Stop turns off the timer and hides the panel. The list keeps the files of the last pass
        // in order, with full paths.
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Stop"), Qt::LeftButton);
        QVERIFY(!control<QTimer>(cmain(), "TMR_AS")->isActive());
        QVERIFY(!control<QFrame>(cmain(), "Pn_ASMsg")->isVisible());
        for (QObject* o : scheduleControls())
            QVERIFY2(enabled(o), qPrintable(o->objectName()));
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 2);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->item(1)->text(), m_dir->filePath(QStringLiteral("h0002")));
    }

    void intervalKeysAcceptOnlyDigits()
    {
        settings().asInterval = 0;
        // Each accepted key updates the record at once: 1, then 15.
        inDialog([this] {
            QLineEdit* edit = control<QLineEdit>(m_program->Fm_ASSetup, "Edit1");
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_1);
            QCOMPARE(settings().asInterval, 1);
            QTest::keyClick(edit, Qt::Key_5);
            QCOMPARE(settings().asInterval, 15);
            // Letters, signs, space, Return and a paste are all refused, and the text stays 15.
            typeInto(edit, QStringLiteral("a-+ "));
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(edit->text(), QStringLiteral("15"));

            // Deleting both digits: the empty text is refused and 1 stays in force.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(settings().asInterval, 1);
            // The error box must be scripted before the key that raises it, or cleanup counts it
            // as unexpected.
            m_dialogs->expectError();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(m_dialogs->last(Kind::Error)->text, QStringLiteral("'' is not a valid integer value"));
            QCOMPARE(settings().asInterval, 1);
            m_program->Fm_ASSetup->close(); // the close box saves as Ok does
        });
        // The close saved the interval to the file.
        QVERIFY(iniText().contains(QStringLiteral("AS INTERVAL=1\n")));
    }

    void tabMovesOnFromTheInterval()
    {
        settings().asInterval = 12;
        inDialog([this] {
            QLineEdit* edit = control<QLineEdit>(m_program->Fm_ASSetup, "Edit1");
            // Focus checks mean something only once the dialog window is really active.
            QVERIFY(QTest::qWaitForWindowActive(m_program->Fm_ASSetup));
            // The interval field takes the focus when the dialog opens.
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            // The filter that keeps letters out of the field used to swallow Tab too.
            QTest::keyClick(edit, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(),
                         static_cast<QWidget*>(control<QLineEdit>(m_program->Fm_ASSetup, "Ed_LoadFromDir")));
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
            QTRY_COMPARE(QApplication::focusWidget(),
                         static_cast<QWidget*>(control<QPushButton>(m_program->Fm_ASSetup, "Button1")));
            edit->setFocus();
            // Both key forms of Shift+Tab must reach Button1, before Edit1 in the tab order.
            QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier); // what X sends for Shift+Tab
            QTRY_COMPARE(QApplication::focusWidget(),
                         static_cast<QWidget*>(control<QPushButton>(m_program->Fm_ASSetup, "Button1")));
            // Moving the focus changes neither the text nor the value.
            QCOMPARE(edit->text(), QStringLiteral("12"));
            QCOMPARE(settings().asInterval, 12);
        });
        QVERIFY(iniText().contains(QStringLiteral("AS INTERVAL=12\n")));
    }

    void passMakesTheFirstItemCurrent()
    {
        sample(QStringLiteral("H0001"), 0);
        sample(QStringLiteral("H0002"), 1);
        settings().asInterval = 1;
        settings().asReadDir = m_dir->path().toStdString();
        settings().asSaveDir = m_dir->filePath(QStringLiteral("out")).toStdString();
        // The user had moved the current item of the list a pass replaces.
        m_dialogs->expectOpen({QStringLiteral("/a/1"), QStringLiteral("/a/2"), QStringLiteral("/a/3")});
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_AddToList"), Qt::LeftButton);
        // NoUpdate moves only the current item and leaves the selection as it was.
        control<QListWidget>(cmain(), "ListBox1")->setCurrentRow(2, QItemSelectionModel::NoUpdate);

        control<QAction>(cmain(), "Start1")->trigger();
        cmain()->TMR_ASTimer();
        // With a one-minute interval, this second tick runs the pass that replaces the list with
        // the two converted files.
        m_clock.t += 1.0 / 1440;
        cmain()->TMR_ASTimer();
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 2);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 2);
        // The pass makes row 0 current, not the old row 2.
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->currentRow(), 0);
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Stop"), Qt::LeftButton);
        // So Remove after the schedule removes the first file, not nothing.
        QTest::mouseClick(control<QPushButton>(cmain(), "Btn_Remove"), Qt::LeftButton);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->count(), 1);
        QCOMPARE(control<QListWidget>(cmain(), "ListBox1")->item(0)->text(), m_dir->filePath(QStringLiteral("H0002")));
    }

    // The real file dialog offers "*.*" and takes the typed name of a file
    // that is not there: the folder is what counts.
    void realLoadDialogTakesATypedNameOfNoFile()
    {
        const QString folder = m_dir->filePath(QStringLiteral("press"));
        QDir().mkpath(folder);
        sample(QStringLiteral("press/H0001"), 0);
        settings().asReadDir = folder.toStdString();
        QString offered;
        {
            // For this block the program's dialogs come from QtDialogService, so a real
            // QFileDialog opens.
            const ScopedDialogs real{std::make_unique<QtDialogService>()};
            inDialog([&] {
                // Queued before the click, so it runs inside the file dialog's loop. Any file
                // dialog still open afterwards is rejected.
                QTimer::singleShot(0, this, [&] {
                    typeIntoFileDialog(QStringLiteral("NotThere"), offered);
                    // Whatever went wrong above, the test must not hang on the dialog.
                    if (auto* left = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                        left->reject();
                });
                QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelLoadDir"), Qt::LeftButton);
            });
        }
        // The name field first offered *.*, and typing a name that does not exist still picks its
        // folder.
        QCOMPARE(offered, QStringLiteral("*.*"));
        QCOMPARE(QString::fromStdString(settings().asReadDir), folder);
        // Picking a folder by a file name creates no file.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("press/NotThere"))));
    }

    void dialogsSetDirectoriesAndPrefixAndShowSaves()
    {
        settings().asInterval = 7;
        settings().asReadDir = "/old/read";
        settings().asSaveDir = "/old/save";
        inDialog([this] {
            // The dialog opens showing the record's values.
            QCOMPARE(control<QLineEdit>(m_program->Fm_ASSetup, "Edit1")->text(), QStringLiteral("7"));
            QCOMPARE(control<QLineEdit>(m_program->Fm_ASSetup, "Ed_LoadFromDir")->text(), QStringLiteral("/old/read"));
            // The folder is picked by naming any file in it, one that does not exist too.
            m_dialogs->expectPick(QStringLiteral("/data/press/H0001"));
            QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelLoadDir"), Qt::LeftButton);
            // The scripted service records each request, so its title, start directory, offered
            // name and filter can be checked.
            const auto* pick = m_dialogs->last(Kind::Pick);
            QVERIFY(pick);
            QCOMPARE(pick->title, QStringLiteral("Select a Directory to Load From"));
            QCOMPARE(pick->directory, QStringLiteral("/old/read"));
            QCOMPARE(pick->fileName, QStringLiteral("*.*"));
            // The filter is passed as one string, description and pattern joined by a bar.
            QCOMPARE(pick->filter, QStringLiteral("ZRD wave file (*.)|*."));
            QCOMPARE(control<QLineEdit>(m_program->Fm_ASSetup, "Ed_LoadFromDir")->text(),
                     QStringLiteral("/data/press"));
            m_dialogs->expectPick({}); // cancelled: nothing changes
            QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelLoadDir"), Qt::LeftButton);
            // The next pick starts in the folder chosen before.
            QCOMPARE(m_dialogs->last(Kind::Pick)->directory, QStringLiteral("/data/press"));
            QCOMPARE(m_dialogs->last(Kind::Pick)->fileName, QStringLiteral("*.*"));
            QCOMPARE(control<QLineEdit>(m_program->Fm_ASSetup, "Ed_LoadFromDir")->text(),
                     QStringLiteral("/data/press"));

            m_dialogs->expectSave(QStringLiteral("/out/Batch.csv"));
            QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelSaveDir"), Qt::LeftButton);
            // asPrefix is never set in this case, so the first save offers No Prefix from the
            // program's record, in /old/save.
            QCOMPARE(m_dialogs->last(Kind::Save)->fileName, QStringLiteral("No Prefix"));
            QCOMPARE(m_dialogs->last(Kind::Save)->directory, QStringLiteral("/old/save"));
            m_dialogs->expectSave({}); // cancelled: nothing changes
            QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Btn_SelSaveDir"), Qt::LeftButton);
            // The second save offers the whole path picked before, not only the prefix.
            QCOMPARE(m_dialogs->last(Kind::Save)->fileName, QStringLiteral("/out/Batch.csv"));
            QTest::mouseClick(control<QPushButton>(m_program->Fm_ASSetup, "Button1"), Qt::LeftButton);
        });
        // Ok takes the folder of the load pick, and splits the save pick into its directory and
        // its file name, which becomes the prefix.
        QCOMPARE(settings().asReadDir, std::string("/data/press"));
        QCOMPARE(settings().asSaveDir, std::string("/out"));
        QCOMPARE(settings().asPrefix, std::string("Batch.csv"));
        // Ok also wrote all four schedule keys to the settings file.
        const QString ini = iniText();
        for (const char* line :
             {"AS INTERVAL=7\n", "AS READ DIR=/data/press\n", "AS SAVE DIR=/out\n", "AS PREFIX=Batch.csv\n"})
            QVERIFY2(ini.contains(QLatin1String(line)), qPrintable(ini));
        // Button1 closed the dialog, so inDialog had nothing left to accept.
        QVERIFY(!m_program->Fm_ASSetup->isVisible());
    }
};

// QTEST_MAIN builds the QApplication and runs each private slot in turn. The moc include below is
// needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(ScheduleTest)
#include "tst_schedule.moc"
