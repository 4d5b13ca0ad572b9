// The windows in German, as a user with LANG=de_DE.UTF-8 sees them: every
// text that has a translation shows it, and nothing is clipped or shrunk.
#include "FindControl.h"
#include "ScopedService.h"
#include "ScriptedDialogs.h"

#include "app/Program.h"
#include "app/TFm_Cmain.h"
#include "chartbase/AxisSteps.h"
#include "common/UserText.h"
#include "display/TFm_TitleEnter.h"
#include "display/TWaveFrm.h"
#include "display/WaveRecords.h"
#include "qtcore/TranslatedText.h"
#include "scheduleui/TFm_ASSetup.h"
#include "trend/TrendWindow.h"
#include "ui/FontFit.h"
#include "ui/Translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The English texts the German file translates to something else, read from
// the file itself.
QHash<QString, QString> translatedSources()
{
    QHash<QString, QString> out;
    QFile file(QStringLiteral(QD_TS_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString text = xml.readElementText();
            if (!text.isEmpty() && text != source)
                out.insert(source, text);
        }
    }
    return out;
}

// Every text a window shows: captions, titles, menus and their items, tool tips.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        else if (auto* m = qobject_cast<QMenu*>(w))
            texts << m->title();
        texts << w->toolTip() << w->accessibleName();
    }
    for (QAction* a : window->findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    texts.removeAll(QString());
    return texts;
}

} // namespace

// Every visible caption of window has the room it asks for, and every
// column of its table its heading.
void checkCaptionsFit(QWidget& window)
{
    QStringList cut;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w)))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && (l->wordWrap() || l->text().isEmpty()))
            continue;
        if (w->width() < w->minimumSizeHint().width())
            cut << w->objectName() + QLatin1Char(':') + shownTexts(w).value(0);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(", "))));
    auto* table = window.findChild<QTableView*>();
    QVERIFY(table);
    QHeaderView* header = table->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        const QString heading = table->model()->headerData(i, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(i) >= header->fontMetrics().horizontalAdvance(heading), qPrintable(heading));
    }
}

class GermanWindowsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    ScriptedDialogs* m_dialogs = new ScriptedDialogs;
    ScopedDialogs m_scripted{std::unique_ptr<DialogService>(m_dialogs)};
    std::unique_ptr<Program> m_program;
    QHash<QString, QString> m_german;
    // The type each fixed window chose for its English captions.
    QList<int> m_englishPixels;

    QList<QWidget*> fixedWindows() const
    {
        // The main window's client area: the other windows are its children.
        return {m_program->Fm_Cmain->centralWidget(), m_program->Fm_ASSetup, m_program->Fm_TitleEnter,
                m_program->WaveFrm};
    }

    QList<QWidget*> windows() const
    {
        return {m_program->Fm_Cmain.get(), m_program->Fm_ASSetup, m_program->Fm_TitleEnter, m_program->WaveFrm,
                m_program->Fm_Trend};
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        m_program = std::make_unique<Program>();
        for (QWidget* w : fixedWindows())
            m_englishPixels << w->window()->font().pixelSize();
        m_program.reset();
        QVERIFY(installTranslations(QLocale(QLocale::German, QLocale::Germany), QStringLiteral(QD_TRANSLATIONS_DIR)));
        m_german = translatedSources();
        QVERIFY(m_german.size() > 200);
        m_program = std::make_unique<Program>();
        m_program->Fm_Cmain->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_program->Fm_Cmain.get()));
    }

    void cleanupTestCase()
    {
        m_program.reset();
        QVERIFY2(m_dialogs->unexpected.isEmpty(), qPrintable(m_dialogs->problems()));
    }

    // A text still in English where German exists was set without going
    // through the translation.
    void noWindowShowsAnEnglishTextThatHasAGermanOne()
    {
        for (QWidget* window : windows()) {
            QStringList english;
            for (const QString& text : shownTexts(window))
                if (m_german.contains(text))
                    english << text;
            QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(window->objectName(),
                                                                                english.join(QLatin1String(" | ")))));
        }
        QCOMPARE(control<QAbstractButton>(m_program->Fm_Cmain.get(), "Btn_View")->text(), QStringLiteral("An&zeigen"));
        QCOMPARE(m_program->WaveFrm->windowTitle(), QStringLiteral("Signaturanzeige"));
    }

    // The fixed windows keep their places: the German captions fit them,
    // nothing cut, at the type the English ones have.
    void fixedWindowsFitAtTheEnglishType()
    {
        const QList<QWidget*> windows = fixedWindows();
        for (qsizetype i = 0; i < windows.size(); ++i) {
            QWidget* window = windows[i];
            const QStringList clipped = clippedTexts(window);
            QVERIFY2(clipped.isEmpty(),
                     qPrintable(window->window()->objectName() + QLatin1String(": ") + clipped.join(QLatin1Char(' '))));
            QCOMPARE(window->window()->font().pixelSize(), m_englishPixels[i]);
        }
    }

    // The Trend window lays itself out: at its opening size every caption
    // gets the room it asks for, and every column its heading.
    void trendWindowGivesEveryCaptionItsRoom()
    {
        TrendWindow* trend = m_program->Fm_Trend;
        trend->show();
        QVERIFY(QTest::qWaitForWindowExposed(trend));
        checkCaptionsFit(*trend);
        QCOMPARE(trend->findChild<QTableView*>()->model()->headerData(8, Qt::Horizontal).toString(),
                 QStringLiteral("Spitze K1"));
        // The control chart's settings and commands, opened and at the
        // smallest the window can be made.
        auto* tabs = control<QTabWidget>(trend, "Tab_Charts");
        tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        checkCaptionsFit(*trend);
        const QSize opened = trend->size();
        trend->resize(trend->minimumSizeHint());
        QCoreApplication::processEvents();
        checkCaptionsFit(*trend);
        QCOMPARE(control<QPushButton>(trend, "Btn_FreezeLimits")->text(), QStringLiteral("Grenzen fi&xieren"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Regelkarte"));
        trend->resize(opened);
        tabs->setCurrentIndex(0);
        trend->hide();
    }

    // Over an archive the window has a row more (the span, from, to,
    // Follow) and the archive's table: all of it fits in German too.
    void trendWindowOverAnArchiveGivesEveryCaptionItsRoom()
    {
        TrendWindow* trend = m_program->Fm_Trend;
        QVERIFY(trend->openArchive(m_config.filePath(QStringLiteral("strokes.qdarchive"))));
        QVERIFY(QTest::qWaitForWindowExposed(trend));
        QVERIFY(trend->findChild<QWidget*>(QStringLiteral("Pn_Archive"))->isVisible());
        checkCaptionsFit(*trend);
        // And at the smallest the window can be made.
        const QSize opened = trend->size();
        trend->resize(trend->minimumSizeHint());
        QCoreApplication::processEvents();
        checkCaptionsFit(*trend);
        trend->resize(opened);
        QCOMPARE(control<QCheckBox>(trend, "Chk_Follow")->text(), QStringLiteral("Fol&gen"));
        QCOMPARE(trend->findChild<QTableView*>()->model()->headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("Spitze K1"));
        trend->showPaths({}); // back to files
        trend->hide();
    }

    // Texts the core makes reach the user in German too, with their values
    // put in once: a path holding a placeholder stays as it is.
    void messagesFromTheCoreAreTranslated()
    {
        const UserText prompt{"TFm_Cmain", "Error! Cannot open  %1  Continue?", {"/press/H%2"}};
        QCOMPARE(translatedText(prompt), QStringLiteral("Fehler! /press/H%2 kann nicht geöffnet werden.  Fortfahren?"));
        QCOMPARE(prompt.english(), std::string("Error! Cannot open  /press/H%2  Continue?"));
        SignatureRecord record;
        record.setJobName("%3 DIE");
        const QString label = recordLabelText(record, 1);
        QVERIFY2(label.startsWith(QLatin1String("Zeit: ")) && label.contains(QLatin1String("Auftrag: %3 DIE")),
                 qPrintable(label));
        QCOMPARE(recordLabelText(record, 3), QStringLiteral("3 Datensätze gewählt"));
    }

    // Axis numbers: thousands apart by a space a German reader cannot take for
    // a decimal comma; the decimal point stays as the program writes numbers.
    void axisThousandsAreNotReadAsFractions()
    {
        QCOMPARE(formatAxisNumber(100008, NumberFormat::grouped1()), QStringLiteral("100\u00a0008"));
        QCOMPARE(formatAxisNumber(1234.5, NumberFormat::grouped1()), QStringLiteral("1\u00a0234.5"));
    }
};

QTEST_MAIN(GermanWindowsTest)
#include "tst_german.moc"
