// Receipt documents: downloads against the fake backend, previews and combined jobs of
// real PDF files, printed through the capturing sink.
#include "pdf_service.h"

#include "backend_http.h"
#include "capturing_print_sink.h"
#include "fake_backend.h"
#include "fake_idle.h"
#include "log_capture.h"
#include "task_wait.h"
#include "temp_folder.h"
#include "test_pdf.h"

#include <QCoroTask>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

// Drives PdfService from a receipt's address to the printed job and judges it by the traces it
// leaves: requests at two fake backends, files in the temporary folder, jobs in the print sink and
// lines in the log. The backends live for the whole run, while init() builds the other fixtures
// afresh and cleanup() takes them down. Tests wait for the service's coroutine to end before they
// look at those traces. Where a test has a _data function, its rows carry both the input and the
// expected result, error texts included.
Q_DECLARE_METATYPE(PrintStatus)
Q_DECLARE_METATYPE(PrintOutcome)

namespace {
// Travels as the sig value in a query, so that cleanup() can search the log for it; the text is
// unusual enough that a hit can only come from that address.
const QString canary = QStringLiteral("CANARY-sig-5150");

// Where a page of size (points) lands on a combined page: fitted inside the margin box
// (60, 5, 721.89 x 560.28) with its aspect kept, and centred.
QRectF fittedInBox(QSizeF page)
{
    // 841.89 x 595.28 points is A4 landscape. Taking 60 off both sides leaves 721.89, and 5 above
    // with 30 below leaves 560.28, so the box's centre lies at about (420.9, 285.1), a little
    // above the page's own centre.
    const QRectF box(60, 5, 841.89 - 120, 595.28 - 35);
    // The smaller ratio wins, so neither side leaves the box. A portrait page of 595.28 x 841.89
    // gives 1.213 and 0.666; with 0.666 it becomes about 396 x 560 and touches top and bottom. The
    // factor has no upper bound, so a page smaller than the box is enlarged.
    const double k = qMin(box.width() / page.width(), box.height() / page.height());
    const QSizeF size = page * k;
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

bool nearRect(const QRectF &a, const QRectF &b, double tolerance)
{
    // Compares the four edges rather than position and size, so a wrong width or height shows up
    // as a wrong right or bottom edge. The tolerance applies to each edge by itself.
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QString text(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QColor pixelAt(const QImage &image, QPointF points, int dpi)
{
    // There are 72 points to the inch: at 150 dpi the point (300, 400) becomes pixel (625, 833),
    // rounded down. The point must lie on the page, because QImage gives an invalid colour outside
    // the image.
    return image.pixelColor(int(points.x() * dpi / 72.0), int(points.y() * dpi / 72.0));
}
} // namespace

class TestPdfService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these three by name: the first runs once before the tests, the other two
    // around each test and, in a test with data, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void download_data();
    void download();
    void refusedAddresses_data();
    void refusedAddresses();
    void refusedRedirectHop_data();
    void refusedRedirectHop();
    void plainHttpOnlyWithAnHttpBackend();
    void untrustedCertificateFails();
    void sameUrlTwiceAtOnce();
    void abandonedWithItsScope();
    void tooLargeOrTooSlowFails_data();
    void tooLargeOrTooSlowFails();

    void preview_data();
    void preview();
    void previewAbsent_data();
    void previewAbsent();

    void combinedPages_data();
    void combinedPages();
    void combinedSkipsMissingAndBroken_data();
    void combinedSkipsMissingAndBroken();
    void nothingToPrint_data();
    void nothingToPrint();
    void singleGoesUnchanged();
    void filesAfterThePrint_data();
    void filesAfterThePrint();
    void retryAfterFailure_data();
    void retryAfterFailure();

private:
    // Writes a receipt into the test's temporary folder and gives its path.
    QString receipt(const QString &name, const QByteArray &bytes);
    void verifyNoCredentialSent(const FakeBackend &backend);

    std::unique_ptr<FakeBackend> _https;
    std::unique_ptr<FakeBackend> _http;
    std::unique_ptr<BackendScope> _scope;
    std::unique_ptr<TempFolderScope> _tmp;
    std::unique_ptr<CapturingPrintSink> _sink;
    QTemporaryDir _elsewhere; // files outside the temporary folder
    // Made per test: Qt Test installs its own message handler once it runs.
    std::unique_ptr<LogCapture> _log;
};

void TestPdfService::initTestCase()
{
    _https = std::make_unique<FakeBackend>(FakeBackend::Transport::Https);
    _http = std::make_unique<FakeBackend>(FakeBackend::Transport::Http);
    // A failure here stops the whole run, as Qt Test executes no test after a failed
    // initTestCase().
    QVERIFY(_https->isListening() && _http->isListening());
    _https->serveReceipts();
    _http->serveReceipts();
    QVERIFY(_elsewhere.isValid());
    // A complete, readable PDF, so the rows with a file address can't fail merely because there is
    // nothing to read.
    QVERIFY(TestPdf::write(_elsewhere.filePath(QStringLiteral("local.pdf")), FakeReceipts::bytes(FakeReceipts::a4)));
}

void TestPdfService::init()
{
    // While this scope lives, QDir::tempPath() names its folder; download() relies on that when it
    // compares the saved path.
    _tmp = std::make_unique<TempFolderScope>();
    QVERIFY(_tmp->isValid());
    _scope = std::make_unique<BackendScope>(*_https);
    _sink = std::make_unique<CapturingPrintSink>();
    // The backends outlive the single test, so requests of an earlier one would otherwise spoil
    // the counts of 0 in refusedAddresses() and refusedRedirectHop().
    _https->clearRequests();
    _http->clearRequests();
    _log = std::make_unique<LogCapture>();
}

void TestPdfService::cleanup()
{
    // The query may hold a signed capability, the settings hold the credential.
    const QString leaked = _log->leaked({canary, QString::fromLatin1(BackendScope::credential)});
    // Scopes end in the reverse order of init(), whatever the test left behind.
    _log.reset();
    _sink.reset();
    _scope.reset();
    _tmp.reset();
    // Comes last because a failing QVERIFY2 returns at once: checked any earlier, it would leave
    // scopes standing when the next init() builds new ones.
    QVERIFY2(leaked.isEmpty(), qPrintable(QStringLiteral("logged: ") + leaked));
}

QString TestPdfService::receipt(const QString &name, const QByteArray &bytes)
{
    const QString path = _tmp->filePath(name);
    // Only warns, because QVERIFY ends in a plain return and can't be used in a function that
    // gives back a value.
    if (!TestPdf::write(path, bytes))
        qWarning() << "cannot write" << path;
    return path;
}

// A failed check returns from this helper only: the test is marked as failed, but its caller
// carries on with the next line.
void TestPdfService::verifyNoCredentialSent(const FakeBackend &backend)
{
    // Goes through every recorded request, so the hops of a redirect count too. Looking for the
    // header name alone would miss a credential sent under another name, hence the search through
    // all header values.
    for (const FakeRequest &r : backend.requests()) {
        QVERIFY2(!r.hasHeader("Authorization"), r.rawTarget.constData());
        for (const auto &h : r.headers)
            QVERIFY2(!h.second.contains(BackendScope::credential), h.first.constData());
    }
}

void TestPdfService::download_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("expected"); // the saved bytes; empty: the download fails
    QTest::addColumn<QString>("error");       // the failure's text after "Failed to download PDF from <url> - "

    using namespace FakeReceipts;
    QTest::newRow("200") << a4 << bytes(a4) << QString();
    QTest::newRow("200 with three pages") << threePages << bytes(threePages) << QString();
    // The bytes expected are those of the A4 receipt the redirect leads to.
    QTest::newRow("redirect to 200") << moved << bytes(a4) << QString();
    QTest::newRow("204") << noContent << QByteArray() << QStringLiteral("Status: 204");
    QTest::newRow("304") << notModified << QByteArray() << QStringLiteral("Status: 304");
    QTest::newRow("404") << missing << QByteArray() << QStringLiteral("Status: 404");
    QTest::newRow("HTML with 200") << html << QByteArray() << QStringLiteral("the answer is not a PDF document");
    QTest::newRow("empty with 200") << empty << QByteArray() << QStringLiteral("the answer is empty");
    QTest::newRow("cut off with 200") << cutOff << QByteArray() << QStringLiteral("the PDF document is incomplete");
    // This address is not one of the FakeReceipts names; download() registers its answer itself
    // before it starts.
    QTest::newRow("closed mid-body") << QStringLiteral("receipts/closed.pdf") << QByteArray()
                                     << QStringLiteral("Connection closed");
    // The 400 ms in this text must match the idle timeout that download() sets for this row.
    QTest::newRow("silent") << silent << QByteArray() << QStringLiteral("nothing received for 400 ms");
}

void TestPdfService::download()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, expected);
    QFETCH(QString, error);
    if (path == FakeReceipts::silent)
        BackendHttp::setIdleTimeoutMs(400);
    _https->on(QStringLiteral("receipts/closed.pdf"),
               FakeResponse::closeMidBody(FakeReceipts::bytes(FakeReceipts::a4)));

    // The query is part of the address requested, yet neither the error text nor the log may show
    // it.
    const QUrl url = _https->urlOf(path, QStringLiteral("sig=") + canary);
    const Result<QString> saved = waitForValue(PdfService::downloadPdf(url.toString()));

    // Without at least one request, verifyNoCredentialSent() would loop over nothing and pass.
    QVERIFY(!_https->requests().isEmpty());
    verifyNoCredentialSent(*_https);
    if (expected.isEmpty()) {
        QVERIFY(!saved);
        // The failure names the address without its query, so the expected text is built from the
        // same shortened form.
        const QString shown = url.adjusted(QUrl::RemoveQuery).toString();
        QCOMPARE(saved.error(), QStringLiteral("Failed to download PDF from ") + shown + QStringLiteral(" - ") + error);
        // A failed download leaves no file behind, not even a partial one when the connection
        // closes in mid-body.
        QCOMPARE(_tmp->files(), QStringList());
        return;
    }
    QVERIFY2(saved, qPrintable(saved.error()));
    const QString name = QFileInfo(*saved).fileName();
    // The pattern is anchored at both ends and wants exactly 13 digits in the last part:
    // receipt_7_1700000000000.pdf matches, receipt_7_170.pdf does not.
    QVERIFY2(QRegularExpression(QStringLiteral("^receipt_\\d+_\\d{13}\\.pdf$")).match(name).hasMatch(),
             qPrintable(name));
    QCOMPARE(*saved, QDir::tempPath() + QLatin1Char('/') + name);
    QCOMPARE(_tmp->files(), QStringList{name});
    QFile file(*saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
    // Only the kiosk's own user may read a receipt in the shared temporary folder.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
    QVERIFY(file.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(_log->contains(QStringLiteral("PDF saved to: ") + *saved + QStringLiteral(" (") +
                           QString::number(expected.size()) + QStringLiteral(" bytes)")));
}

void TestPdfService::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");
    const QByteArray pdf = FakeReceipts::bytes(FakeReceipts::a4);
    QTest::newRow("file") << QUrl::fromLocalFile(_elsewhere.filePath(QStringLiteral("local.pdf"))).toString();
    QTest::newRow("qrc") << QStringLiteral("qrc:/Kiosk/Main.qml");
    // The address itself carries a whole valid PDF, so only its scheme can be the ground for
    // refusing it.
    QTest::newRow("data") << QStringLiteral("data:application/pdf;base64,") + QString::fromLatin1(pdf.toBase64());
    // The same address downloads well in plainHttpOnlyWithAnHttpBackend(); the difference is which
    // backend the settings name.
    QTest::newRow("http with an https backend") << _http->urlOf(FakeReceipts::a4).toString();
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/receipts/a4.pdf");
    QTest::newRow("relative") << FakeReceipts::a4;
    // With three slashes the host part is empty, although the scheme is the permitted one.
    QTest::newRow("no host") << QStringLiteral("https:///receipts/a4.pdf");
    QTest::newRow("empty") << QString();
}

void TestPdfService::refusedAddresses()
{
    QFETCH(QString, url);
    const Result<QString> saved = waitForValue(PdfService::downloadPdf(url));
    QVERIFY(!saved);
    QVERIFY2(saved.error().startsWith(QStringLiteral("Failed to download PDF from ")), qPrintable(saved.error()));
    QCOMPARE(_tmp->files(), QStringList());
    // Both servers must settle before the counts are read, since a request still on its way would
    // slip past a count of 0 taken at once.
    QVERIFY(FakeIdle::wait(_http.get()) && FakeIdle::wait(_https.get()));
    QCOMPARE(_http->requests().size(), 0);
    QCOMPARE(_https->requests().size(), 0);
}

void TestPdfService::refusedRedirectHop_data()
{
    QTest::addColumn<QUrl>("to");
    QTest::newRow("file") << QUrl::fromLocalFile(_elsewhere.filePath(QStringLiteral("local.pdf")));
    QTest::newRow("http") << _http->urlOf(FakeReceipts::a4);
    QTest::newRow("data") << QUrl(QStringLiteral("data:application/pdf;base64,") +
                                  QString::fromLatin1(FakeReceipts::bytes(FakeReceipts::a4).toBase64()));
}

void TestPdfService::refusedRedirectHop()
{
    QFETCH(QUrl, to);
    // The first address is a proper one on the configured backend, so the refusal can only come
    // from the redirect's target.
    _https->on(QStringLiteral("receipts/elsewhere.pdf"), FakeResponse::redirect(to));
    const Result<QString> saved =
        waitForValue(PdfService::downloadPdf(_https->urlOf(QStringLiteral("receipts/elsewhere.pdf")).toString()));
    QVERIFY(!saved);
    QVERIFY2(saved.error().contains(QStringLiteral("refused a redirect")), qPrintable(saved.error()));
    QCOMPARE(_tmp->files(), QStringList());
    QVERIFY(FakeIdle::wait(_http.get()));
    // Only the http backend is counted, as the https one rightly received the first hop. For the
    // file and data rows there is no server to ask, and the empty folder is the evidence.
    QCOMPARE(_http->requests().size(), 0);
}

void TestPdfService::plainHttpOnlyWithAnHttpBackend()
{
    // The old scope must end before the new one begins. Assigning straight away would build the
    // new scope first and then destroy the old one on top of it.
    _scope.reset();
    _scope = std::make_unique<BackendScope>(*_http);
    const Result<QString> saved = waitForValue(
        PdfService::downloadPdf(_http->urlOf(FakeReceipts::a4, QStringLiteral("sig=") + canary).toString()));
    QVERIFY2(saved, qPrintable(saved.error()));
    QCOMPARE(_tmp->files().size(), 1);
    verifyNoCredentialSent(*_http);
}

void TestPdfService::untrustedCertificateFails()
{
    // The same backend without its CA in the settings: only the system's CAs are trusted.
    InstallationSettings settings = BackendScope::testSettings(*_https);
    settings.backendCaFile.clear();
    _scope.reset();
    _scope = std::make_unique<BackendScope>(*_https, settings);
    // This receipt downloads in download(), so the missing CA file is the one thing that makes it
    // fail here.
    const Result<QString> saved = waitForValue(PdfService::downloadPdf(_https->urlOf(FakeReceipts::a4).toString()));
    QVERIFY(!saved);
    QCOMPARE(_tmp->files(), QStringList());
}

void TestPdfService::sameUrlTwiceAtOnce()
{
    // The reprint list may name one receipt twice; both downloads run side by side.
    const QString url = _https->urlOf(FakeReceipts::a4).toString();
    // A QCoro task starts running when it is called, so both downloads are under way before the
    // first wait. Waiting on the first call directly would run them one after the other.
    QCoro::Task<Result<QString>> first = PdfService::downloadPdf(url);
    QCoro::Task<Result<QString>> second = PdfService::downloadPdf(url);
    const Result<QString> a = waitForValue(std::move(first));
    const Result<QString> b = waitForValue(std::move(second));
    QVERIFY2(a && b, qPrintable(a.error() + b.error()));
    // Each download needs a path of its own, or one would overwrite the other's file.
    QVERIFY(*a != *b);
    QCOMPARE(_tmp->files().size(), 2);
    for (const QString &path : {*a, *b}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), FakeReceipts::bytes(FakeReceipts::a4));
    }
}

void TestPdfService::abandonedWithItsScope()
{
    // The page that asked is gone: the transfer stops and nothing is written.
    auto *scope = new QObject;
    // The silent address sends no answer, so this download can't finish by itself before its scope
    // is deleted.
    QCoro::Task<Result<QString>> running =
        PdfService::downloadPdf(_https->urlOf(FakeReceipts::silent).toString(), scope);
    // The scope may only be deleted once the request has reached the server; earlier, the test
    // would not cover a transfer in progress.
    QVERIFY(_https->waitForRequests(1));
    delete scope;
    const Result<QString> saved = waitForValue(std::move(running));
    QVERIFY(!saved);
    QVERIFY2(saved.error().endsWith(QStringLiteral("abandoned")), qPrintable(saved.error()));
    QVERIFY(FakeIdle::wait(_https.get()));
    QCOMPARE(_tmp->files(), QStringList());

    // A scope that lives changes nothing.
    QObject kept;
    const Result<QString> ok = waitForValue(PdfService::downloadPdf(_https->urlOf(FakeReceipts::a4).toString(), &kept));
    QVERIFY2(ok, qPrintable(ok.error()));
}

void TestPdfService::tooLargeOrTooSlowFails_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<int>("deadlineMs"); // the call deadline; 0: the default
    QTest::addColumn<QString>("error");  // how the failure's text after "<url> - " begins
    QTest::addColumn<bool>("cutShort");  // the server saw the client leave before the end

    constexpr qint64 MiB = 1024 * 1024;
    // 33 MiB is 34603008 bytes, one MiB above the limit of 33554432 named in the expected text.
    FakeResponse announced = FakeResponse::largeJson(33 * MiB);
    announced.contentType = "application/pdf";
    const QString tooLarge = QStringLiteral("the document is larger than 33554432 bytes; its transfer was stopped");
    QTest::newRow("over the limit, announced") << announced << 0 << tooLarge << false;
    // Without a length in the answer the excess can only be noticed by counting the bytes as they
    // arrive. Here cutShort is false, which means unchecked: the last MiB may already be in the
    // socket buffers when the client stops.
    QTest::newRow("over the limit, no length") << announced.withoutLength() << 0 << tooLarge << false;
    // At 96 MiB there are still 64 MiB to go when the limit is reached, far more than buffers
    // hide, so the server must notice that the client left.
    QTest::newRow("far over the limit, no length")
        << FakeResponse::largeJson(96 * MiB).withoutLength() << 0 << tooLarge << true;
    QTest::newRow("trickling past the call deadline")
        << FakeResponse::pdf(FakeReceipts::bytes(FakeReceipts::a4)).trickled(20) << 400
        << QStringLiteral("timed out: no complete answer within 400 ms") << false;
}

void TestPdfService::tooLargeOrTooSlowFails()
{
    QFETCH(FakeResponse, response);
    QFETCH(int, deadlineMs);
    QFETCH(QString, error);
    QFETCH(bool, cutShort);
    // Plain http: the bytes, not the TLS, are what is measured here.
    _scope.reset();
    _scope = std::make_unique<BackendScope>(*_http);
    // Far beyond the deadline: a trickle never lets it run out.
    BackendHttp::setIdleTimeoutMs(5000);
    // A 0 from the data row stands for the default deadline; 400 must agree with the number in
    // that row's error text.
    BackendHttp::setCallDeadlineMs(deadlineMs);
    const QString path = QStringLiteral("receipts/too-much.pdf");
    _http->on(path, response);

    const QUrl url = _http->urlOf(path);
    const Result<QString> saved = waitForValue(PdfService::downloadPdf(url.toString()));
    QVERIFY(!saved);
    const QString expected =
        QStringLiteral("Failed to download PDF from ") + url.toString() + QStringLiteral(" - ") + error;
    // The row gives only the beginning of the reason, so the rest of the message is left open.
    QVERIFY2(saved.error().startsWith(expected), qPrintable(saved.error()));
    QVERIFY(_log->contains(expected));
    QCOMPARE(_tmp->files(), QStringList());
    QVERIFY(FakeIdle::wait(_http.get()));
    if (cutShort) {
        const FakeBackend::Streamed sent = _http->streamed().last();
        QVERIFY(sent.clientLeft);
        // Fewer bytes written than the answer holds shows that the transfer really stopped, rather
        // than being read to its end and thrown away.
        QVERIFY2(sent.written < sent.size, qPrintable(QString::number(sent.written)));
    }
}

void TestPdfService::preview_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QSize>("size");    // 150 dpi
    QTest::addColumn<QPointF>("inkAt"); // points
    QTest::addColumn<QColor>("ink");

    // A4 is 595.28 x 841.89 points; times 150 / 72 that is 1240.2 x 1753.9, hence 1240 x 1754
    // pixels.
    QTest::newRow("A4") << FakeReceipts::bytes(FakeReceipts::a4) << QSize(1240, 1754) << QPointF(300, 400)
                        << QColor(20, 60, 200);
    QTest::newRow("3-inch receipt") << FakeReceipts::bytes(FakeReceipts::narrow) << QSize(450, 1200)
                                    << QPointF(108, 300) << QColor(Qt::black);
    // The invalid QColor() leaves the page unpainted outside its rectangle, so the white corners
    // must come from the preview itself. The point (250, 350) is the middle of that rectangle.
    QTest::newRow("no background") << TestPdf::make({TestPdf::Page{TestPdf::a4Portrait, Qt::darkGreen, QColor(),
                                                                   QRectF(200, 300, 100, 100)}})
                                   << QSize(1240, 1754) << QPointF(250, 350) << QColor(Qt::darkGreen);
}

void TestPdfService::preview()
{
    QFETCH(QByteArray, pdf);
    QFETCH(QSize, size);
    QFETCH(QPointF, inkAt);
    QFETCH(QColor, ink);
    const QString path = receipt(QStringLiteral("receipt.pdf"), pdf);

    // The result is an optional, not a Result, so the reason for a failure can only be read in the
    // log, as previewAbsent() does.
    const std::optional<QByteArray> png = QCoro::waitFor(PdfService::generatePdfPreview(path));
    QVERIFY(png);
    QVERIFY(png->startsWith("\x89PNG"));
    const QImage image = QImage::fromData(*png, "PNG");
    QCOMPARE(image.size(), size);
    // The last pixel's index is one below the size: 1239 for a width of 1240.
    const int w = image.width() - 1, h = image.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        QCOMPARE(image.pixelColor(corner), QColor(Qt::white));
    QVERIFY(TestPdf::near(pixelAt(image, inkAt, PdfService::previewDpi), ink));
    QVERIFY(_log->contains(QStringLiteral("PDF preview generated successfully, PNG size: ") +
                           QString::number(png->size()) + QStringLiteral(" bytes")));
}

void TestPdfService::previewAbsent_data()
{
    QTest::addColumn<QString>("name"); // empty: no file at all
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << QString() << QByteArray();
    QTest::newRow("empty") << QStringLiteral("empty.pdf") << QByteArray();
    QTest::newRow("not a PDF") << QStringLiteral("page.pdf") << QByteArray("<html><body>Sign in</body></html>");
    // The header is right and only the 900 bytes after it are junk, so a look at the first bytes
    // is not enough to reject it.
    QTest::newRow("corrupt") << QStringLiteral("corrupt.pdf") << QByteArray("%PDF-1.4\n") + QByteArray(900, '\x07');
}

void TestPdfService::previewAbsent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // receipt() would create the file, so the row for a missing one only forms a path.
    const QString path = name.isEmpty() ? _tmp->filePath(QStringLiteral("none.pdf")) : receipt(name, bytes);
    QVERIFY(!QCoro::waitFor(PdfService::generatePdfPreview(path)));
    QVERIFY(_log->contains(QStringLiteral("Error generating PDF preview: ")));
}

void TestPdfService::combinedPages_data()
{
    QTest::addColumn<QSizeF>("second"); // the one-page receipt after the three-page one
    QTest::newRow("portrait and a 3-inch receipt") << TestPdf::narrowReceipt;
    QTest::newRow("portrait and landscape") << TestPdf::a4Landscape;
}

void TestPdfService::combinedPages()
{
    QFETCH(QSizeF, second);
    // Every source page is filled with a colour of its own; the colour at the centre of a combined
    // page therefore tells which source page landed there.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::magenta};
    const QString three = receipt(QStringLiteral("three.pdf"), TestPdf::fullPages(colours.mid(0, 3)));
    const QString one = receipt(QStringLiteral("one.pdf"), TestPdf::fullPages({colours.at(3)}, second));
    // One entry for each page of the combined document, in the order expected, so that index i
    // gives the size to fit for page i.
    const QList<QSizeF> sources{TestPdf::a4Portrait, TestPdf::a4Portrait, TestPdf::a4Portrait, second};

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs({three, one}));
    QVERIFY2(printed, qPrintable(printed.error()));
    QCOMPARE(*printed, PrintStatus::Printed);
    QCOMPARE(_sink->jobs.size(), 1);
    const CapturingPrintSink::Job job = _sink->jobs.first();
    QCOMPARE(job.jobName, QStringLiteral("Combined Receipts"));
    QVERIFY(job.fileExisted);
    // The file was there when the sink took the job and is gone now, so the checks below work on
    // the bytes the sink kept.
    QVERIFY2(!QFileInfo::exists(job.path), "the combined document outlived its job");

    const QList<QSizeF> pages = TestPdf::pageSizes(job.bytes);
    QCOMPARE(pages.size(), 4);
    // At 72 dpi one pixel is one point, so pixel positions can be compared with page coordinates
    // directly.
    constexpr int dpi = 72;
    for (int i = 0; i < pages.size(); ++i) {
        QVERIFY2(
            qAbs(pages.at(i).width() - 841.89) <= 1 && qAbs(pages.at(i).height() - 595.28) <= 1,
            qPrintable(
                QStringLiteral("page %1 is %2 x %3").arg(i + 1).arg(pages.at(i).width()).arg(pages.at(i).height())));
        const QImage image = TestPdf::render(job.bytes, i, dpi);
        // The receipt page fills its fitted place, in list then page order; the margins stay white.
        const QRectF expected = fittedInBox(sources.at(i));
        const QRectF ink = TestPdf::inkBox(image, dpi);
        QVERIFY2(nearRect(ink, expected, 1.5),
                 qPrintable(QStringLiteral("page %1: ink %2, expected %3").arg(i + 1).arg(text(ink), text(expected))));
        QVERIFY(TestPdf::near(pixelAt(image, expected.center(), dpi), colours.at(i)));
        // One point in each margin: 30 is left of 60, 812 is right of 781.89, 2 is above 5 and 580
        // is below 565.28. They lie outside the box, so they must be white for any source size.
        for (const QPointF margin : {QPointF(30, 300), QPointF(812, 300), QPointF(421, 2), QPointF(421, 580)})
            QCOMPARE(pixelAt(image, margin, dpi), QColor(Qt::white));
    }
    QVERIFY(_log->contains(QStringLiteral("Loaded actual receipt PDF 1/2: ") + three));
    QVERIFY(_log->contains(QStringLiteral("Loaded actual receipt PDF 2/2: ") + one));
    QVERIFY(
        _log->contains(QStringLiteral("Successfully created combined PDF with 2 receipts in landscape - clean print")));
}

void TestPdfService::combinedSkipsMissingAndBroken_data()
{
    QTest::addColumn<bool>("secondExists"); // false: missing; true: there but no PDF
    QTest::newRow("second missing") << false;
    QTest::newRow("second corrupt") << true;
}

void TestPdfService::combinedSkipsMissingAndBroken()
{
    QFETCH(bool, secondExists);
    const QString first = receipt(QStringLiteral("first.pdf"), TestPdf::fullPages({Qt::red}));
    const QString second = secondExists ? receipt(QStringLiteral("second.pdf"), QByteArray("%PDF-1.7 garbage"))
                                        : _tmp->filePath(QStringLiteral("second.pdf"));
    // This receipt has two pages, so together with the first one three pages are expected.
    const QString third = receipt(QStringLiteral("third.pdf"), TestPdf::fullPages({Qt::blue, Qt::green}));

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs({first, second, third}));
    QVERIFY2(printed, qPrintable(printed.error()));
    QCOMPARE(_sink->jobs.size(), 1);
    const QByteArray job = _sink->jobs.first().bytes;
    QCOMPARE(TestPdf::pageSizes(job).size(), 3);
    const QList<QColor> order{Qt::red, Qt::blue, Qt::green};
    // (421, 285) is close to the centre of the margin box, which every fitted page covers whatever
    // its shape.
    for (int i = 0; i < 3; ++i)
        QVERIFY(TestPdf::near(pixelAt(TestPdf::render(job, i, 36), QPointF(421, 285), 36), order.at(i)));

    QVERIFY(_log->contains(QStringLiteral("Loaded actual receipt PDF 1/3: ") + first));
    // The numbers follow the list that was passed in, not the receipts that survive: the third
    // stays 3/3 although the second was skipped.
    QVERIFY(_log->contains(QStringLiteral("Loaded actual receipt PDF 3/3: ") + third));
    if (secondExists) {
        QVERIFY(_log->contains(QStringLiteral("Error processing receipt 2 from ") + second + QStringLiteral(": ")));
    } else {
        QVERIFY(_log->contains(QStringLiteral("Warning: PDF file not found: ") + second));
        QVERIFY(!_log->contains(QStringLiteral("Loaded actual receipt PDF 2/3")));
    }
    // Printed: every receipt that was there is gone.
    QCOMPARE(_tmp->files(), QStringList());
}

void TestPdfService::nothingToPrint_data()
{
    QTest::addColumn<QStringList>("names");    // files in the temporary folder
    QTest::addColumn<QByteArrayList>("bytes"); // their contents; fewer: the rest are missing
    QTest::addColumn<QString>("error");
    QTest::newRow("no paths") << QStringList() << QByteArrayList()
                              << QStringLiteral("No PDF files provided for printing");
    // %1 stands for the temporary folder, which is not known until init() has run for the row.
    QTest::newRow("one missing") << QStringList{QStringLiteral("a.pdf")} << QByteArrayList()
                                 << QStringLiteral("PDF file not found: %1/a.pdf");
    QTest::newRow("none there") << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")} << QByteArrayList()
                                << QStringLiteral("No valid PDF files found");
    // Both files exist, so they pass the check for missing files and fail only when they are
    // opened as PDFs.
    QTest::newRow("none renders") << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}
                                  << QByteArrayList{"<html></html>", "%PDF-1.4 broken"}
                                  << QStringLiteral("No receipts could be processed successfully");
}

void TestPdfService::nothingToPrint()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArrayList, bytes);
    QFETCH(QString, error);
    QStringList paths;
    for (qsizetype i = 0; i < names.size(); ++i)
        paths << (i < bytes.size() ? receipt(names.at(i), bytes.at(i)) : _tmp->filePath(names.at(i)));
    const QStringList before = _tmp->files();

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs(paths));
    QVERIFY(!printed);
    // arg() is called only where the text has a %1, as QString warns when there is no place for
    // the argument.
    QCOMPARE(printed.error(), error.contains(QStringLiteral("%1")) ? error.arg(QDir::tempPath()) : error);
    // Nothing reached the printer, nothing was deleted, no combined document was left.
    QCOMPARE(_sink->jobs.size(), 0);
    QCOMPARE(_tmp->files(), before);
}

void TestPdfService::singleGoesUnchanged()
{
    const QByteArray bytes = FakeReceipts::bytes(FakeReceipts::narrow);
    const QString path = receipt(QStringLiteral("receipt_1_2.pdf"), bytes);
    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs({path}));
    QVERIFY2(printed, qPrintable(printed.error()));
    QCOMPARE(_sink->jobs.size(), 1);
    QCOMPARE(_sink->jobs.first().jobName, QStringLiteral("Receipt"));
    // A single receipt is handed over under its own path and with its own bytes; nothing is fitted
    // onto a landscape page as in combinedPages().
    QCOMPARE(_sink->jobs.first().path, path);
    QCOMPARE(_sink->jobs.first().bytes, bytes);
    QVERIFY(_log->contains(QStringLiteral("PDF printed successfully")));
}

void TestPdfService::filesAfterThePrint_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<PrintOutcome>("answer");
    // One receipt is printed as it is and three go through a combined document, so both ways are
    // tried with each answer.
    for (int count : {1, 3}) {
        const QByteArray n = QByteArray::number(count);
        QTest::newRow((n + " printed").constData()) << count << PrintOutcome::printed();
        QTest::newRow((n + " cancelled").constData()) << count << PrintOutcome::cancelled();
        QTest::newRow((n + " failed").constData())
            << count << PrintOutcome::failed(QStringLiteral("the printer is out of paper"));
    }
}

void TestPdfService::filesAfterThePrint()
{
    QFETCH(int, count);
    QFETCH(PrintOutcome, answer);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << receipt(QStringLiteral("receipt_%1.pdf").arg(i), TestPdf::fullPages({Qt::red}));
    const QStringList before = _tmp->files();
    _sink->answers = {answer};

    const Result<PrintStatus> printed = waitForValue(PdfService::printMultiplePdfs(paths));
    QCOMPARE(_sink->jobs.size(), 1);
    // For three receipts the job's file is the combined document, which must be gone whatever the
    // answer was. For one it is the receipt itself, whose fate the last check decides.
    QVERIFY(!QFileInfo::exists(_sink->jobs.first().path) || count == 1);
    if (answer.status == PrintStatus::Failed) {
        QVERIFY(!printed);
        QCOMPARE(printed.error(), answer.error);
    } else {
        // A cancel is not an error: the result holds a value, and that value is the cancelled
        // status.
        QVERIFY(printed);
        QCOMPARE(*printed, answer.status);
    }
    // Only a printed job lets its receipts go: after a failure or a cancel the driver may try again.
    QCOMPARE(_tmp->files(), answer.status == PrintStatus::Printed ? QStringList() : before);
}

void TestPdfService::retryAfterFailure_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one receipt") << 1;
    QTest::newRow("three receipts") << 3;
}

void TestPdfService::retryAfterFailure()
{
    QFETCH(int, count);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << receipt(QStringLiteral("receipt_%1.pdf").arg(i), TestPdf::fullPages({Qt::blue}));
    // Only the first job gets an answer from the test; the second finds none left and counts as
    // printed.
    _sink->answers = {PrintOutcome::failed(QStringLiteral("lp failed with exit code 1: printer offline"))};

    QVERIFY(!waitForValue(PdfService::printMultiplePdfs(paths)));
    // The same paths are passed again, which can only work if the failed attempt left every
    // receipt in place.
    const Result<PrintStatus> again = waitForValue(PdfService::printMultiplePdfs(paths));
    QVERIFY2(again, qPrintable(again.error()));
    QCOMPARE(_sink->jobs.size(), 2);
    QCOMPARE(_sink->jobs.at(0).bytes.isEmpty(), false);
    // Each receipt has one page, so the page count shows that the second job holds all of them,
    // whether sent alone or combined.
    QCOMPARE(TestPdf::pageSizes(_sink->jobs.at(1).bytes).size(), count);
    QCOMPARE(_tmp->files(), QStringList());
}

// Supplies main() with an application object, which waiting for coroutines needs for its event
// loop. The moc output is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestPdfService)
#include "tst_pdf_service.moc"
