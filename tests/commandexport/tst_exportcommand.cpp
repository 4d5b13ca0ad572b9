// The command-line exports called in-process, as the library offers them:
// what each kind of command line comes to, without starting the program.
#include "commandexport/CommandExport.h"
#include "display/TWaveFrm.h"
#include "samplegen/SampleSignature.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class ExportCommandTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString stroke(const QString& name, std::uint32_t index) const
    {
        const SignatureRecord record = makeSampleSignature(index);
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(record.bytes.data()),
                                                     qint64(record.bytes.size())) != qint64(record.bytes.size()))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        return f.fileName();
    }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static int run(const QStringList& args)
    {
        return exportCommand(QStringList{QStringLiteral("quorvex-dravel")} + args);
    }

private slots:
    void chartAndPageAreWrittenAtTheDesignedSize()
    {
        const QString a = stroke(QStringLiteral("H0001"), 1);
        const QString b = stroke(QStringLiteral("H0002"), 2);
        const QString png = path(QStringLiteral("chart.png"));
        const QString pdf = path(QStringLiteral("page.pdf"));
        QCOMPARE(run({QStringLiteral("--export"), png, QStringLiteral("--print-pdf"), pdf, a, b}), 0);
        QCOMPARE(QImage(png).size(), TWaveFrm::ChartPlace.size());
        QVERIFY(contents(pdf).startsWith("%PDF-"));

        const QString small = path(QStringLiteral("small.png"));
        QCOMPARE(run({QStringLiteral("--size=400x300"), QStringLiteral("--export=") + small, a}), 0);
        QCOMPARE(QImage(small).size(), QSize(400, 300));
    }

    // 1 for a file that cannot be read (the others are still drawn), 2 for a
    // command line that is wrong or would write over a stroke, which is left
    // as it was.
    void statusSaysWhatWentWrong()
    {
        const QString a = stroke(QStringLiteral("H0003"), 3);
        const QString png = path(QStringLiteral("partly.png"));
        QCOMPARE(run({QStringLiteral("--export"), png, a, path(QStringLiteral("missing"))}), 1);
        QVERIFY(!QImage(png).isNull());

        const QString b = stroke(QStringLiteral("H0004"), 4);
        const QByteArray before = contents(b);
        QCOMPARE(run({QStringLiteral("--print-pdf"), b, a}), 2); // no .pdf: a forgotten name
        QCOMPARE(run({QStringLiteral("--export"), b, a}), 2);
        QCOMPARE(contents(b), before);

        QCOMPARE(run({QStringLiteral("--export"), png}), 2); // no files
        QCOMPARE(run({QStringLiteral("--size"), QStringLiteral("1x1"), QStringLiteral("--export"), png, a}), 2);
        QCOMPARE(run({QStringLiteral("--export"), png, QStringLiteral("--export"), png, a}), 2);
        QCOMPARE(run({QStringLiteral("--no-such-option"), a}), 2);
    }
};

QTEST_MAIN(ExportCommandTest)
#include "tst_exportcommand.moc"
