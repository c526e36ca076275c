// The local backend simulator as the kiosk sees it: over HTTPS trusted through the
// settings' CA file, its lists read as reference entries and its lookups answer.
#include "app_state.h"
#include "backend_http.h"
#include "build_settings.h"
#include "capturing_print_sink.h"
#include "config_api_service.h"
#include "config_modal.h"
#include "crm_modal.h"
#include "fake_backend.h"
#include "gate_validation_api.h"
#include "installation_settings.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "pdf_service.h"
#include "portpass_lookup_api.h"
#include "qr_payload.h"
#include "receipt_screen.h"
#include "task_wait.h"
#include "temp_folder.h"
#include "test_pdf.h"
#include "test_tls.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {
using Call = std::function<QCoro::Task<QJsonValue>()>;
QJsonObject obj(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue()).toObject();
}
} // namespace
Q_DECLARE_METATYPE(Call)

class TestBackendSimulator : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    QProcess _simulator;
    InstallationSettings _previous;

private Q_SLOTS:
    void initTestCase()
    {
        LoadingOverlay::instance()->setToastDuration(10);
        QVERIFY(_dir.isValid());
        QFile token(_dir.filePath("token"));
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write(BackendScope::credential);
        token.close();
        QVERIFY2(TestTls::shared().ok(), qPrintable(TestTls::shared().error));
        const QString fixtures = TestTls::shared().directory + QLatin1Char('/');
        _simulator.setProgram(QStringLiteral(KIOSK_BINARY_DIR "/tools/backend_simulator/backend-simulator"));
        _simulator.setArguments({"--cert", fixtures + "server.pem", "--key", fixtures + "server.key", "--token-file",
                                 token.fileName(), "--url-file", _dir.filePath("url")});
        _simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _simulator.start();
        QVERIFY2(_simulator.waitForStarted(), qPrintable(_simulator.errorString()));
        QVERIFY(QTest::qWaitFor([&] { return QFile(_dir.filePath("url")).size() > 0; }, 10000));
        QFile url(_dir.filePath("url"));
        QVERIFY(url.open(QIODevice::ReadOnly));
        QString base = QString::fromUtf8(url.readAll()).trimmed();
        base.chop(1); // the kiosk adds the final "/" itself
        if (QByteArray(BuildSettings::backendBaseUrl).isEmpty())
            qputenv("GATE_KIOSK_BACKEND_URL", base.toUtf8()); // as the run script points the kiosk
        else
            BackendHttp::setBaseUrl(QUrl(base));
        QVERIFY(BackendHttp::baseUrl().toString().endsWith(QLatin1Char('/')));
        QCOMPARE(BackendHttp::baseUrl().scheme(), QStringLiteral("https"));

        _previous = InstallationSettings::current();
        InstallationSettings s;
        s.backendCredential = Secret(QString::fromLatin1(BackendScope::credential));
        s.backendCaFile = FakeBackend::caFile();
        InstallationSettings::setCurrent(s);
        // No probe installed: the system's, which needs no network for a backend on this machine.
    }

    void cleanupTestCase()
    {
        _simulator.kill();
        _simulator.waitForFinished();
        BackendHttp::setBaseUrl(QUrl());
        InstallationSettings::setCurrent(_previous);
    }

    void referenceListsReadAsEntries_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("companies"); // else configuration entries
        QTest::newRow("customers") << Call(&ConfigApiService::getAllCustomers) << true;
        QTest::newRow("drayage providers") << Call(&ConfigApiService::getAllDrayageProviders) << true;
        QTest::newRow("container terminals") << Call(&ConfigApiService::getAllContainerTerminals) << true;
        QTest::newRow("steamship lines") << Call(&ConfigApiService::getAllSteamshipLines) << true;
        QTest::newRow("rail roads") << Call(&ConfigApiService::getAllRailRoads) << true;
        QTest::newRow("container sizes") << Call(&ConfigApiService::getContainerSizes) << false;
        QTest::newRow("yard locations") << Call(&ConfigApiService::getYardLocations) << false;
    }

    void referenceListsReadAsEntries()
    {
        QFETCH(Call, call);
        QFETCH(bool, companies);
        const QJsonValue answer = QCoro::waitFor(call());
        QVERIFY2(answer.isArray() && !answer.toArray().isEmpty(), Json::serialize(answer).constData());
        const QString error = companies ? CrmModal::listFromJson(answer.toArray()).error()
                                        : ConfigModal::listFromJson(answer.toArray()).error();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void lookupsAnswer_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("success");
        QTest::newRow("known port pass") << Call([] {
            return ConfigApiService::getTerminalAccess(obj(R"({"portPass":"PP100234"})"));
        }) << true;
        QTest::newRow("unknown port pass")
            << Call([] { return ConfigApiService::getTerminalAccess(obj(R"({"portPass":"PP000000"})")); }) << false;
        QTest::newRow("dispatch") << Call([] {
            return ConfigApiService::getDispatch(obj(R"({"driverId":"d-1001","status":"IN PROGRESS"})"));
        }) << true;
        QTest::newRow("container on the yard") << Call([] {
            return ConfigApiService::findEquipmentOnYard(obj(
                R"({"equipmentNumber":"MRDU3312079","equipmentType":"CONTAINER","transportationCompanyCode":"","searchDate":null})"));
        }) << true;
        QTest::newRow("container not on the yard")
            << Call([] { return ConfigApiService::findEquipmentOnYard(obj(R"({"equipmentNumber":"MRDU2045189"})")); })
            << false;
        QTest::newRow("on the schedule") << Call([] {
            return ConfigApiService::findEquipmentOnSchedule(QJsonArray{"MRDU2045189"});
        }) << true;
        QTest::newRow("on the system") << Call([] {
            return ConfigApiService::findEquipmentOnSystem(
                QJsonArray{QJsonObject{{"equipmentNumber", "HLXU8122408"}, {"equipmentType", "CONTAINER"}}});
        }) << true;
        QTest::newRow("release references")
            << Call([] { return ConfigApiService::getMovementReferences("MRD"); }) << true;
        QTest::newRow("vehicle by plate")
            << Call([] { return ConfigApiService::findMiscEquipmentByPlate(obj(R"({"equipmentNumber":"PV4821"})")); })
            << true;
    }

    void lookupsAnswer()
    {
        QFETCH(Call, call);
        QFETCH(bool, success);
        const QJsonObject answer = QCoro::waitFor(call()).toObject();
        QCOMPARE(answer.value("success").toBool(), success);
        if (success)
            QVERIFY2(Json::isPresent(answer, "data"), Json::serialize(answer).constData());
        else
            QVERIFY2(!answer.value("errors").toArray().isEmpty(), Json::serialize(answer).constData());
    }

    void gateCallsAnswer()
    {
        auto validate = [](const char *token, const char *yard) {
            const QJsonObject pass{{"tokenId", token}, {"movementType", "IN-GATE"}, {"yard", "DUNMARSH"}};
            const std::optional<QrPayload> payload = QrPayload::tryParse(QString::fromUtf8(Json::serialize(pass)));
            return QCoro::waitFor(validateGatePass(*payload, QString::fromLatin1(yard)));
        };
        const GateValidationResult first = validate("GP-IN-1001", "Dunmarsh");
        QVERIFY(first.valid);
        const GateValidationResult again = validate("GP-IN-1001", "Dunmarsh");
        QVERIFY(!again.valid);
        QVERIFY(again.alreadyUsed());
        QCOMPARE(validate("GP-IN-1003", "DUNMARSH").message, QStringLiteral("This pass has expired."));
        QCOMPARE(validate("GP-IN-1004", "PELLORY").mismatches, QStringList{"yard"});
        QCOMPARE(validate("GP-NONE", "DUNMARSH").status, QStringLiteral("NotFound"));

        const PortPassLookup known = QCoro::waitFor(lookupPortPass(QStringLiteral("PP100234")));
        QVERIFY(known.found && !known.blocked && known.worksFor());
        QCOMPARE(known.driverName, QStringLiteral("Amrit Sandhu"));
        QVERIFY(QCoro::waitFor(lookupPortPass(QStringLiteral("PP101552"))).blocked);
        const PortPassLookup unknown = QCoro::waitFor(lookupPortPass(QStringLiteral("PP000000")));
        QVERIFY(!unknown.found && !unknown.unavailable);
    }

    void receiptsDownloadWithoutTheCredential()
    {
        TempFolderScope tmp;
        const QString url = BackendHttp::urlFor(QStringLiteral("Receipts/MSCU1234565.pdf")).toString();
        const Result<QString> saved = waitForValue(PdfService::downloadPdf(url));
        QVERIFY2(saved, qPrintable(saved.error()));
        QFile file(*saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(TestPdf::pageSizes(file.readAll()), (QList<QSizeF>{QSizeF(216, 432)}));
        QVERIFY(QCoro::waitFor(PdfService::generatePdfPreview(*saved)));
    }

    // The receipt page over the simulator's receipts, as a movement ends on it.
    void receiptPageShowsAndPrintsTheReceipts()
    {
        TempFolderScope tmp;
        CapturingPrintSink sink;
        AppState app(nullptr);
        ReceiptScreenState page;
        page.setAppState(&app);
        page.setPdfUrls({BackendHttp::urlFor(QStringLiteral("Receipts/MSCU1234565.pdf")).toString(),
                         BackendHttp::urlFor(QStringLiteral("Receipts/TGHU7654321.pdf")).toString()});
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 20000);
        QVERIFY(!page.hasError());
        QCOMPARE(page.previewFailed(), QList<bool>({false, false}));
        QCOMPARE(page.countText(), QStringLiteral("Your 2 receipts are ready"));
        page._printAllReceipts();
        QTRY_COMPARE_WITH_TIMEOUT(sink.jobs.size(), 1, 20000);
        QCOMPARE(sink.jobs.first().jobName, PdfService::combinedJobName);
        QCOMPARE(TestPdf::pageSizes(sink.jobs.first().bytes).size(), 2);
        page._handleComplete();
        QCOMPARE(tmp.files(), QStringList());
    }

    void aWrongCredentialIsRefused()
    {
        InstallationSettings s = InstallationSettings::current();
        const InstallationSettings kept = s;
        s.backendCredential = Secret(QStringLiteral("not-the-token"));
        InstallationSettings::setCurrent(s);
        const QJsonObject answer =
            QCoro::waitFor(ConfigApiService::getTerminalAccess(obj(R"({"portPass":"PP100234"})"))).toObject();
        InstallationSettings::setCurrent(kept);
        QCOMPARE(answer.value("success"), QJsonValue(false));
    }
};

QTEST_MAIN(TestBackendSimulator)
#include "tst_backend_simulator.moc"
