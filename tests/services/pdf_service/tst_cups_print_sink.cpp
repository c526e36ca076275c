// Receipts printed through CUPS: the test's own cupsd with a cups-pdf queue, and the PDF
// that comes out of it read back with QtPdf.
#include "pdf_service.h"
#include "print_sink.h"

#include "cups_server.h"
#include "task_wait.h"
#include "temp_folder.h"
#include "test_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// A receipt page fitted into a combined page's margin box, as it lands there.
QSizeF fittedInBox(QSizeF page)
{
    // The box is 721.89 x 560.28 points, and one factor scales both sides, so the aspect stays. A
    // landscape A4 page of 841.89 x 595.28 is limited by its width: the factor is about 0.857 and
    // the result about 721.89 x 510.43. A factor above 1 would enlarge a small page.
    const QSizeF box(841.89 - 120, 595.28 - 35);
    return page * qMin(box.width() / page.width(), box.height() / page.height());
}

QByteArray readAll(const QString &path)
{
    // A file that can't be opened gives an empty array, so the failure shows up later, in the
    // caller's check of the sheets.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One expected sheet. Entries stand in print order, because verifySheets() pairs them with the
// sheets by index.
struct SheetCheck
{
    QSizeF ink; // the size of what a page holds, as laid out on a landscape page
    QColor colour;
};

// Every sheet of printed is A4 and holds its landscape content whole: the ink keeps its
// size, turned with the sheet when CUPS feeds the page portrait.
void verifySheets(const QByteArray &printed, const QList<SheetCheck> &expected)
{
    // The counts are compared first, because the loop indexes expected by sheet number.
    const QList<QSizeF> sheets = TestPdf::pageSizes(printed);
    QCOMPARE(sheets.size(), expected.size());
    // At 72 dpi one pixel is one point, so the tolerances below read as either.
    constexpr int dpi = 72;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QSizeF sheet = sheets.at(i);
        const bool portrait = sheet.width() < sheet.height();
        const QSizeF a4 = portrait ? TestPdf::a4Portrait : TestPdf::a4Landscape;
        QVERIFY2(qAbs(sheet.width() - a4.width()) <= 1 && qAbs(sheet.height() - a4.height()) <= 1,
                 qPrintable(QStringLiteral("sheet %1 is %2 x %3").arg(i + 1).arg(sheet.width()).arg(sheet.height())));
        // The 500 x 300 block of oneReceiptAsItIs() must measure 300 x 500 on a portrait sheet.
        // Ink scaled to fit the narrower sheet would miss this by more than the 3 points allowed.
        const QSizeF want = portrait ? expected.at(i).ink.transposed() : expected.at(i).ink;
        const QImage image = TestPdf::render(printed, int(i), dpi);
        const QRectF ink = TestPdf::inkBox(image, dpi);
        QVERIFY2(qAbs(ink.width() - want.width()) <= 3 && qAbs(ink.height() - want.height()) <= 3,
                 qPrintable(QStringLiteral("sheet %1: ink %2 x %3, expected %4 x %5")
                                .arg(i + 1)
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(want.width())
                                .arg(want.height())));
        // The colour is taken at the middle of the ink that was found, so the check holds
        // whichever way the sheet is turned.
        const QPoint centre(int(ink.center().x() * dpi / 72.0), int(ink.center().y() * dpi / 72.0));
        QVERIFY2(TestPdf::near(image.pixelColor(centre), expected.at(i).colour),
                 qPrintable(QStringLiteral("sheet %1 is %2").arg(i + 1).arg(image.pixelColor(centre).name())));
    }
}
} // namespace

// Runs real print jobs through lp and a private CUPS server. The success tests call PdfService,
// take the finished job from the server and check its title, paper and pages. The failure tests
// give a CupsPrintSink a bad queue, server or program and check the error text and the files left.
// The server lives for the whole run, while the temporary folder is new for each test or data row.
class TestCupsPrintSink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void oneReceiptAsItIs();
    void severalAsOneCombinedJob();
    void failures_data();
    void failures();
    void failedJobKeepsTheReceipts();

private:
    QString receipt(const QString &name, const QByteArray &bytes);

    // Made once in initTestCase() and shared by the tests.
    std::unique_ptr<TestCupsServer> _cups;
    // Replaced in init() and dropped in cleanup(), so the checks on leftover files see only the
    // current test's files.
    std::unique_ptr<TempFolderScope> _tmp;
};

void TestCupsPrintSink::initTestCase()
{
    _cups = std::make_unique<TestCupsServer>();
    // A machine without a usable CUPS skips the whole class, since a skip in initTestCase() covers
    // every test. A server that is available but did not get ready fails the run instead.
    if (_cups->state() == TestCupsServer::State::Unavailable)
        QSKIP(qPrintable(_cups->why()));
    QVERIFY2(_cups->state() == TestCupsServer::State::Ready, qPrintable(_cups->why()));
}

void TestCupsPrintSink::init()
{
    _tmp = std::make_unique<TempFolderScope>();
    QVERIFY(_tmp->isValid());
}

void TestCupsPrintSink::cleanup()
{
    // failedJobKeepsTheReceipts() installs a sink that lives on its own stack. Dropping the
    // pointer here, which also happens after a failed check, keeps it from reaching the next test.
    PrintSink::setCurrent(nullptr);
    _tmp.reset();
}

// A failed write only logs a warning and the path is still returned, so the test then fails in its
// own checks.
QString TestCupsPrintSink::receipt(const QString &name, const QByteArray &bytes)
{
    const QString path = _tmp->filePath(name);
    if (!TestPdf::write(path, bytes))
        qWarning() << "cannot write" << path;
    return path;
}

void TestCupsPrintSink::oneReceiptAsItIs()
{
    // Two landscape pages, white, each with one block of ink.
    const QRectF block(100, 100, 500, 300);
    const QString path = receipt(QStringLiteral("receipt.pdf"),
                                 TestPdf::make({TestPdf::Page{TestPdf::a4Landscape, Qt::red, Qt::white, block},
                                                TestPdf::Page{TestPdf::a4Landscape, Qt::blue, Qt::white, block}}));

    // The kiosk's own sink and default destination, as PdfService uses them.
    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs({path}));
    QVERIFY2(printed, qPrintable(printed.error()));
    QCOMPARE(*printed, PrintStatus::Printed);

    const std::optional<TestCupsServer::Job> job = _cups->waitForNextJob();
    QVERIFY2(job, qPrintable(_cups->diagnostics()));
    QCOMPARE(job->title, QStringLiteral("Receipt"));
    QCOMPARE(job->media, QStringLiteral("A4"));
    // The ink must come out at its original 500 x 300, which shows that a single receipt is not
    // shrunk into the margin box as combined pages are.
    verifySheets(readAll(job->pdfPath), {{block.size(), Qt::red}, {block.size(), Qt::blue}});
    QVERIFY2(!QFileInfo::exists(path), "a printed receipt stays in the temporary folder");
}

void TestCupsPrintSink::severalAsOneCombinedJob()
{
    const QString landscape = receipt(QStringLiteral("a.pdf"), TestPdf::fullPages({Qt::red}, TestPdf::a4Landscape));
    // This receipt has two pages, so the three files make four sheets.
    const QString portrait = receipt(QStringLiteral("b.pdf"), TestPdf::fullPages({Qt::green, Qt::blue}));
    const QString narrow = receipt(QStringLiteral("c.pdf"), TestPdf::fullPages({Qt::magenta}, TestPdf::narrowReceipt));

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs({landscape, portrait, narrow}));
    QVERIFY2(printed, qPrintable(printed.error()));

    const std::optional<TestCupsServer::Job> job = _cups->waitForNextJob();
    QVERIFY2(job, qPrintable(_cups->diagnostics()));
    QCOMPARE(job->title, QStringLiteral("Combined Receipts"));
    QCOMPARE(job->media, QStringLiteral("A4"));
    // The sheets follow the order of the paths, then the pages within each file. Each source page
    // has its own fitted size: portrait A4 becomes about 396.16 x 560.28, limited by its height.
    verifySheets(readAll(job->pdfPath), {{fittedInBox(TestPdf::a4Landscape), Qt::red},
                                         {fittedInBox(TestPdf::a4Portrait), Qt::green},
                                         {fittedInBox(TestPdf::a4Portrait), Qt::blue},
                                         {fittedInBox(TestPdf::narrowReceipt), Qt::magenta}});
    // An empty folder means that the three receipts and the combined document are all gone.
    QCOMPARE(_tmp->files(), QStringList());
}

void TestCupsPrintSink::failures_data()
{
    QTest::addColumn<QString>("lp");          // empty: the system's
    QTest::addColumn<QString>("destination"); // empty: the default
    QTest::addColumn<bool>("serverAway");     // CUPS_SERVER names a socket nobody listens on
    QTest::addColumn<QString>("error");       // the failure's text holds this

    QTest::newRow("no such queue") << QString() << QStringLiteral("no-such-queue") << false
                                   << QStringLiteral("The printer or class does not exist.");
    QTest::newRow("server unreachable") << QString() << QString() << true
                                        << QStringLiteral("lp failed with exit code 1: ");
    QTest::newRow("lp missing") << QStringLiteral("/nonexistent/lp") << QString() << false
                                << QStringLiteral("lp is not available on this system");
    QTest::newRow("lp hangs") << QStringLiteral("hang") << QString() << false
                              << QStringLiteral("lp did not end within 300 ms and was stopped");
}

void TestCupsPrintSink::failures()
{
    QFETCH(QString, lp);
    QFETCH(QString, destination);
    QFETCH(bool, serverAway);
    QFETCH(QString, error);

    CupsPrintSink::Config config;
    config.destination = destination;
    // The unreachable server gets 20 seconds, so that lp's own exit code ends that row and not the
    // limit. The 300 ms must match the text expected by the "lp hangs" row.
    config.limit = std::chrono::milliseconds(serverAway ? 20000 : 300);
    // The word "hang" is a marker, replaced by the path of a script that outlasts the limit. Its
    // exec turns the shell into the sleep, so stopping the started process leaves no child behind.
    if (lp == QLatin1String("hang")) {
        lp = _tmp->filePath(QStringLiteral("lp"));
        QVERIFY(TestPdf::write(lp, "#!/bin/sh\nexec sleep 30\n"));
        // A newly written file is not executable, and without this the script could not be
        // started.
        QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // An empty value leaves the configured default path in place.
    if (!lp.isEmpty())
        config.lpPath = lp;
    const QByteArray server = qgetenv("CUPS_SERVER");
    // Nothing creates this socket in the fresh folder, so a connection to it has to fail.
    if (serverAway)
        qputenv("CUPS_SERVER", QFile::encodeName(_tmp->filePath(QStringLiteral("nobody.sock"))));
    const QString path = receipt(QStringLiteral("receipt.pdf"), TestPdf::fullPages({Qt::red}));

    CupsPrintSink sink(config);
    const PrintOutcome outcome = QCoro::waitFor(sink.printFile(path, PdfService::singleJobName));
    // The variable belongs to the whole process, so it is put back before the checks, which return
    // from the function when they fail.
    qputenv("CUPS_SERVER", server);
    QCOMPARE(outcome.status, PrintStatus::Failed);
    // The text is searched for rather than compared whole, because CUPS adds words of its own
    // around it.
    QVERIFY2(outcome.error.startsWith(QStringLiteral("lp ")) && outcome.error.contains(error),
             qPrintable(outcome.error));
}

void TestCupsPrintSink::failedJobKeepsTheReceipts()
{
    CupsPrintSink::Config config;
    config.destination = QStringLiteral("no-such-queue");
    CupsPrintSink sink(config);
    // printMultiplePdfs() takes no sink argument, so the failing one is installed as the current
    // sink.
    PrintSink::setCurrent(&sink);
    // Two receipts are needed to reach the combining path, where there is a temporary document to
    // clean up.
    const QStringList paths{receipt(QStringLiteral("a.pdf"), TestPdf::fullPages({Qt::red})),
                            receipt(QStringLiteral("b.pdf"), TestPdf::fullPages({Qt::blue}))};

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs(paths));
    QVERIFY(!printed);
    QVERIFY2(printed.error().startsWith(QStringLiteral("lp failed with exit code 1: ")) &&
                 printed.error().contains(QStringLiteral("The printer or class does not exist.")),
             qPrintable(printed.error()));
    // The receipts wait for another try; the combined document is gone.
    QCOMPARE(_tmp->files(), (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated .moc has to be included
// here for the program to link.
QTEST_MAIN(TestCupsPrintSink)
#include "tst_cups_print_sink.moc"
