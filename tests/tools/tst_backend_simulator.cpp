// The local backend simulator as the kiosk sees it: over HTTPS trusted through the
// settings' CA file, its lists read as reference entries and its lookups answer.
#include "after_acceptance.h"
#include "app_state.h"
#include "backend_http.h"
#include "blank_items.h"
#include "build_settings.h"
#include "capturing_print_sink.h"
#include "clock.h"
#include "config_api_service.h"
#include "config_modal.h"
#include "container_ingate_review.h"
#include "container_ingate_screen.h"
#include "container_lookup.h"
#include "container_outgate_review.h"
#include "container_submission_validator.h"
#include "crm_modal.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "dispatch_loading.h"
#include "driver_account.h"
#include "driver_form_screen.h"
#include "driver_registration.h"
#include "fake_backend.h"
#include "gate_validation_api.h"
#include "ingate_flow_state.h"
#include "installation_settings.h"
#include "json_util.h"
#include "loading_overlay.h"
#include "misc_equipment_record.h"
#include "pdf_service.h"
#include "port_pass_lookup_screen.h"
#include "portpass_lookup_api.h"
#include "print_receipts_by_equipment.h"
#include "qr_payload.h"
#include "receipt_screen.h"
#include "review_support.h"
#include "straight_truck_ingate_review.h"
#include "straight_truck_outgate_review.h"
#include "straight_truck_plate_lookup_screen.h"
#include "task_wait.h"
#include "temp_folder.h"
#include "test_pdf.h"
#include "test_tls.h"
#include "trailer_ingate_review.h"
#include "trailer_ingate_screen.h"
#include "trailer_outgate_review.h"
#include "trailer_outgate_screen.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {
using Call = std::function<QCoro::Task<QJsonValue>()>;
// Parses a JSON literal for a request body. Text that does not parse, or that is not an object,
// gives an empty object instead of an error, so a typo in a literal shows up as an unexpected
// answer from the simulator.
QJsonObject obj(const char *text)
{
    return Json::parse(QByteArray(text)).value_or(QJsonValue()).toObject();
}
} // namespace
// Lets a test row carry a callable: addColumn<Call>() and QFETCH keep the value in a QVariant,
// which needs the type declared. The macro has to stand at global scope, after the unnamed
// namespace closes.
Q_DECLARE_METATYPE(Call)

class TestBackendSimulator : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // One process serves all the tests, so what a test records is still there for the next, and Qt
    // Test runs the slots in the order they are declared. MRDU2045189, for example, is looked up
    // as merely scheduled before containerMovementsReachTheReceipts() brings it in. Keep this in
    // mind when moving a test or reusing a number, pass or licence.
    QProcess _simulator;
    QByteArray _log; // what the simulator printed, one line per request
    InstallationSettings _previous;

    // The simulator's log line of the request to path once it has printed it.
    QString logLineOf(const QString &path, const QString &holding)
    {
        // Stays empty when no such line appears within ten seconds. The callers check the text
        // they get, so a missing line fails there.
        QString found;
        QTest::qWaitFor(
            [&] {
                // Each read empties the process's buffer, so the text is added to _log and the
                // whole of it is split again. A line that came in two pieces is joined that way,
                // and one already read by an earlier call can still be found.
                _log += _simulator.readAllStandardOutput();
                for (const QString &line : QString::fromUtf8(_log).split(QLatin1Char('\n')))
                    if (line.contains(QLatin1Char(' ') + path + QStringLiteral(" -> ")) && line.contains(holding))
                        found = line;
                return !found.isEmpty();
            },
            10000);
        return found;
    }

private Q_SLOTS:
    // Brings the simulator up and points the kiosk's HTTP layer at it. The order matters: the
    // token file and the certificate must exist before the process starts, and the address is
    // known only after it has started. When a check here fails, Qt Test runs none of the test
    // functions.
    void initTestCase()
    {
        LoadingOverlay::instance()->setToastDuration(10);
        QVERIFY(_dir.isValid());
        QFile token(_dir.filePath("token"));
        QVERIFY(token.open(QIODevice::WriteOnly));
        token.write(BackendScope::credential);
        // Closing flushes the buffered write, so the simulator started below finds the whole token
        // in the file.
        token.close();
        QVERIFY2(TestTls::shared().ok(), qPrintable(TestTls::shared().error));
        const QString fixtures = TestTls::shared().directory + QLatin1Char('/');
        _simulator.setProgram(QStringLiteral(KIOSK_BINARY_DIR "/tools/backend_simulator/backend-simulator"));
        _simulator.setArguments({"--cert", fixtures + "server.pem", "--key", fixtures + "server.key", "--token-file",
                                 token.fileName(), "--url-file", _dir.filePath("url")});
        // The simulator's errors go straight to the test's own output, while its standard output
        // stays readable here, where logLineOf() collects the request lines.
        _simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _simulator.start();
        QVERIFY2(_simulator.waitForStarted(), qPrintable(_simulator.errorString()));
        // waitForStarted() tells only that the process runs, not that it has an address. A file
        // with content is the sign for that; a new QFile for each try reads the size afresh.
        QVERIFY(QTest::qWaitFor([&] { return QFile(_dir.filePath("url")).size() > 0; }, 10000));
        QFile url(_dir.filePath("url"));
        QVERIFY(url.open(QIODevice::ReadOnly));
        // Trimmed before the chop below: with a line end still there, chop(1) would take that
        // instead of the final "/".
        QString base = QString::fromUtf8(url.readAll()).trimmed();
        base.chop(1); // the kiosk adds the final "/" itself
        // A build without a backend address of its own takes it from the environment, so the test
        // goes that way too; a build that has one gets the simulator's address set over it. The
        // two checks that follow hold for both ways.
        if (QByteArray(BuildSettings::backendBaseUrl).isEmpty())
            qputenv("GATE_KIOSK_BACKEND_URL", base.toUtf8()); // as the run script points the kiosk
        else
            BackendHttp::setBaseUrl(QUrl(base));
        // The final "/" is relied on later: reprintFindsTheReceiptsItKnows() appends "Receipts/"
        // directly to the base address.
        QVERIFY(BackendHttp::baseUrl().toString().endsWith(QLatin1Char('/')));
        QCOMPARE(BackendHttp::baseUrl().scheme(), QStringLiteral("https"));

        // Kept so that cleanupTestCase() can put the settings back.
        _previous = InstallationSettings::current();
        // Starts from default settings, so nothing of the machine's own installation gets in. The
        // credential is the same text as in the token file, and the CA file is what lets the kiosk
        // accept the simulator's certificate. The initial driver password goes into registrations
        // and is looked for in the log by loggedBodiesMaskTheSecrets().
        InstallationSettings s;
        s.backendCredential = Secret(QString::fromLatin1(BackendScope::credential));
        s.backendCaFile = FakeBackend::caFile();
        s.driverInitialPassword = Secret(QString::fromLatin1(BackendScope::driverPassword));
        InstallationSettings::setCurrent(s);
        // No probe installed: the system's, which needs no network for a backend on this machine.
    }

    void cleanupTestCase()
    {
        // kill() only asks for the end; waitForFinished() sees to it that the process is gone
        // before its QProcess object is destroyed. The base address and the settings are
        // process-wide and are put back after that.
        _simulator.kill();
        _simulator.waitForFinished();
        BackendHttp::setBaseUrl(QUrl());
        InstallationSettings::setCurrent(_previous);
    }

    void referenceListsReadAsEntries_data()
    {
        // The rows hold the functions themselves, so no request goes out while the table is built;
        // each is sent when its row runs.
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
        // waitFor() runs an event loop until the coroutine has finished, so the network reply can
        // arrive while the test reads as plain sequential code.
        const QJsonValue answer = QCoro::waitFor(call());
        // Checked before the parsing because toArray() turns any other value into an empty array,
        // and an error object would then look like a list without entries.
        QVERIFY2(answer.isArray() && !answer.toArray().isEmpty(), Json::serialize(answer).constData());
        // The two parsers return lists of different types, so each branch hands on only the error
        // text, which is empty when the whole list could be read.
        const QString error = companies ? CrmModal::listFromJson(answer.toArray()).error()
                                        : ConfigModal::listFromJson(answer.toArray()).error();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void lookupsAnswer_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("success");
        // The calls with arguments are wrapped in lambdas without captures, so that they too are
        // sent only when their row runs. The rows describe the sample as it is before the movement
        // tests further down change the yard.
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
        // Not on the yard, though the schedule row below finds the same container: the two lookups
        // answer independently, and this one must not take a scheduled container for one that is
        // there.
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
        // An answer that is no object reads as an empty one, and its missing success as false. The
        // refused rows would therefore pass this compare with a lost answer, which is why they
        // must also bring a non-empty list of errors.
        QCOMPARE(answer.value("success").toBool(), success);
        if (success)
            QVERIFY2(Json::isPresent(answer, "data"), Json::serialize(answer).constData());
        else
            QVERIFY2(!answer.value("errors").toArray().isEmpty(), Json::serialize(answer).constData());
    }

    // The references of each line in the shape the container card reads.
    void releaseReferencesPerLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("labels"); // as the card shows them
        // The labels are compared as a whole list, so their order counts as well. The last one has
        // no part in brackets, which covers a reference without it beside those that have one.
        QTest::newRow("MRD") << "MRD"
                             << QStringList{"REL-MRD-0012 (DUNMARSH)", "REL-MRD-0019 (PELLORY)", "REL-MRD-0033 (DUN)",
                                            "REL-MRD-0040"};
        QTest::newRow("HLX") << "HLX" << QStringList{"REL-HLX-4410 (DUNMARSH)", "REL-HLX-4477 (PEL)"};
        // No references must still be a readable answer: the test fails when referenceList() gives
        // no list, but accepts an empty one.
        QTest::newRow("a line without references") << "OSP" << QStringList{};
        QTest::newRow("a rail road") << "NPR" << QStringList{};
    }
    void releaseReferencesPerLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, labels);
        const QJsonValue answer = QCoro::waitFor(ConfigApiService::getMovementReferences(line));
        const std::optional<QJsonArray> list = ContainerSubmissionValidator::referenceList(answer);
        QVERIFY2(list, Json::serialize(answer).constData());
        QStringList shown;
        for (const QJsonValue &v : *list) {
            const QJsonObject entry = v.toObject();
            // Two checks of the entry's shape, apart from its label: SSLineCode must be absent,
            // and containerSizes must be an array. An empty array passes, a missing key does not.
            QVERIFY(!entry.contains("SSLineCode"));
            QVERIFY(entry.value("containerSizes").isArray());
            shown.append(ContainerIngateScreenState::referenceLabel(entry));
        }
        QCOMPARE(shown, labels);
    }

    // The container card walks the sample: a scheduled EMPTY container, its line picked,
    // a reference of the line picked, and Continue passes the check against the sample.
    void theContainerCardWalksTheSample()
    {
        AppState app;
        const auto lines = CrmModal::listFromJson(QCoro::waitFor(ConfigApiService::getAllSteamshipLines()).toArray());
        const auto terminals =
            CrmModal::listFromJson(QCoro::waitFor(ConfigApiService::getAllContainerTerminals()).toArray());
        const auto sizes = ConfigModal::listFromJson(QCoro::waitFor(ConfigApiService::getContainerSizes()).toArray());
        // Each of the three is a result that may hold an error instead of a list, so they are
        // checked before being dereferenced below.
        QVERIFY(lines && terminals && sizes);
        app.updateSteamshipLines(*lines);
        app.updateContainerTerminals(*terminals);
        app.updateContainerSizes(*sizes);
        IngateFlowState visit;
        visit.updateEquipmentType(EquipmentType::container);
        // The step gets pointers to the visit and the app state, not copies. Both are declared
        // before it and so are destroyed after it; keep that order.
        ContainerIngateScreenState step(StepContext{&visit, &app, nullptr});
        step.start();
        // Set up before anything is typed, so that a signal sent too early is counted as well and
        // makes the final compare with 1 fail.
        QSignalSpy moves(&step, &FlowStep::continueRequested);

        step.cards()->setText(0, ContainerIngateScreenState::NumberField, "CSLU6004135");
        // Awaited, because the lookup's result is written into the visit's item. The two checks
        // that follow would otherwise see the item as it was before the answer.
        QCoro::waitFor(step.validate(0));
        QVERIFY(visit.equipmentList().at(0).isLookedUp);
        QVERIFY(visit.equipmentList().at(0).isEmpty());
        // The line's references are needed for the suggestions read next, so the selection has to
        // be finished first. CSL has exactly one in the sample, hence the size of 1 and the use of
        // first().
        QCoro::waitFor(step.selectLine(0, "CSL"));
        const QList<Suggestion> references = step.referenceSuggestions(0, "");
        QCOMPARE(references.size(), 1);
        step.pickReference(0, references.first().label);
        // Read after the pick, since this is a copy of the item. Picking the label fills three
        // fields at once: number REL-CSL-0901, size 40HC and origin TAMSEL.
        const EquipmentData item = visit.equipmentList().at(0);
        QCOMPARE(item.referenceNumber, QStringLiteral("REL-CSL-0901"));
        QCOMPARE(item.equipmentSize, QStringLiteral("40HC"));
        QCOMPARE(item.fromLocation, QStringLiteral("TAMSEL"));
        // The maximum weight and the tare are typed by the driver in this walk. They go in before
        // Continue, which checks the card as a whole.
        step.cards()->setText(0, ContainerIngateScreenState::MaxWeightField, "30480");
        step.cards()->setText(0, ContainerIngateScreenState::TareField, "3900");
        QCoro::waitFor(step.validateAndContinue());
        QTRY_COMPARE(moves.size(), 1);
        // No dialog may be left open: the step has to move on without an alert on the way.
        QCOMPARE(DialogHost::instance()->rowCount(), 0);
    }

    // The container step's chain walks the sample: on the yard, a turnaround, scheduled,
    // found nowhere.
    void containerLookupsWalkTheSample_data()
    {
        QTest::addColumn<QString>("number");
        // The kinds travel through the table as plain int, which needs no metatype declaration for
        // the enum; the result is cast the same way before the compare.
        QTest::addColumn<int>("kind");
        using K = ContainerLookupOutcome::Kind;
        QTest::newRow("on the yard") << "MRDU3312079" << int(K::onYard);
        QTest::newRow("a turnaround") << "HLXU4402150" << int(K::turnaround);
        // Holds only as long as nobody has brought this container in. The movement test that does
        // so is declared further down and therefore runs later.
        QTest::newRow("scheduled") << "MRDU2045189" << int(K::scheduledBySystem);
        QTest::newRow("found nowhere") << "CSQU3054383" << int(K::notFound);
    }
    void containerLookupsWalkTheSample()
    {
        QFETCH(QString, number);
        QFETCH(int, kind);
        const ContainerLookupOutcome outcome = QCoro::waitFor(lookUpContainer(number));
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(int(outcome.kind), kind);
        // An outcome may come without an item, so the number is compared only when there is one to
        // compare.
        if (outcome.item)
            QCOMPARE(outcome.item->equipmentNumber, number);
    }

    void gateCallsAnswer()
    {
        // Validates a pass the way a scanned one arrives: the fields are written out as JSON text,
        // read back as a QR payload and sent with the yard where it is presented. The pass itself
        // always names DUNMARSH, so another second argument makes the two disagree.
        auto validate = [](const char *token, const char *yard) {
            const QJsonObject pass{{"tokenId", token}, {"movementType", "IN-GATE"}, {"yard", "DUNMARSH"}};
            const std::optional<QrPayload> payload = QrPayload::tryParse(QString::fromUtf8(Json::serialize(pass)));
            return QCoro::waitFor(validateGatePass(*payload, QString::fromLatin1(yard)));
        };
        // The pass names DUNMARSH and the kiosk says Dunmarsh: the yards must match whatever their
        // case.
        const GateValidationResult first = validate("GP-IN-1001", "Dunmarsh");
        QVERIFY(first.valid);
        // The first validation has used the pass up, so the same call now gives the opposite
        // answer. A test that needs a valid pass must therefore take a token that no earlier test
        // has spent.
        const GateValidationResult again = validate("GP-IN-1001", "Dunmarsh");
        QVERIFY(!again.valid);
        QVERIFY(again.alreadyUsed());
        QCOMPARE(validate("GP-IN-1003", "DUNMARSH").message, QStringLiteral("This pass has expired."));
        // The pass names DUNMARSH but is shown at PELLORY, so the yard is the one mismatch
        // reported.
        QCOMPARE(validate("GP-IN-1004", "PELLORY").mismatches, QStringList{"yard"});
        QCOMPARE(validate("GP-NONE", "DUNMARSH").status, QStringLiteral("NotFound"));

        const PortPassLookup known = QCoro::waitFor(lookupPortPass(QStringLiteral("PP100234")));
        QVERIFY(known.found && !known.blocked && known.worksFor());
        QCOMPARE(known.driverName, QStringLiteral("Amrit Sandhu"));
        QVERIFY(QCoro::waitFor(lookupPortPass(QStringLiteral("PP101552"))).blocked);
        const PortPassLookup unknown = QCoro::waitFor(lookupPortPass(QStringLiteral("PP000000")));
        // Both flags matter: not found is an answer of the backend, while unavailable would mean
        // that there was none, and the two must not be confused.
        QVERIFY(!unknown.found && !unknown.unavailable);
    }

    void sampleHoldsPassesAndCardsOfEveryKind()
    {
        // Enough to try each answer at the gate more than once without restarting it.
        QFile file(QStringLiteral(KIOSK_SOURCE_DIR "/tools/backend_simulator/sample_terminal.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject sample = Json::parse(file.readAll()).value_or(QJsonValue()).toObject();
        // Counts the passes by status and movement joined with a blank, as in "Valid IN-GATE".
        // operator[] starts a new kind at zero before it is incremented.
        QMap<QString, int> kinds;
        for (const QJsonValue &v : sample.value("gatePasses").toArray()) {
            const QJsonObject pass = v.toObject();
            kinds[pass.value("status").toString() + " " + pass.value("movementType").toString()]++;
        }
        // Valid passes are needed at least twice for each direction, as one validation uses a pass
        // up.
        for (const char *kind : {"Valid IN-GATE", "Valid OUTGATE"})
            QVERIFY2(kinds.value(kind) >= 2, kind);
        // Expired and revoked passes are counted over both directions together, so one IN-GATE and
        // one OUTGATE are enough. value() gives 0 for a kind that does not occur.
        QVERIFY(kinds.value("Expired IN-GATE") + kinds.value("Expired OUTGATE") >= 2);
        QVERIFY(kinds.value("Revoked IN-GATE") + kinds.value("Revoked OUTGATE") >= 2);

        auto validate = [](const char *token, const char *movement) {
            const QJsonObject pass{{"tokenId", token}, {"movementType", movement}, {"yard", "DUNMARSH"}};
            const std::optional<QrPayload> payload = QrPayload::tryParse(QString::fromUtf8(Json::serialize(pass)));
            return QCoro::waitFor(validateGatePass(*payload, QStringLiteral("Dunmarsh")));
        };
        // The tokens differ from those of gateCallsAnswer(), which has already spent GP-IN-1001.
        // These two are used up here in turn.
        QVERIFY(validate("GP-IN-1005", "IN-GATE").valid);
        QVERIFY(validate("GP-OUT-1007", "OUTGATE").valid);
        QCOMPARE(validate("GP-OUT-1009", "OUTGATE").status, QStringLiteral("Expired"));
        QCOMPARE(validate("GP-OUT-1010", "OUTGATE").status, QStringLiteral("Revoked"));

        // Cards: entitled, entitled but blocked, another company's, one held without framing.
        const PortPassLookup blocked = QCoro::waitFor(lookupPortPass(QStringLiteral("PP102210")));
        QVERIFY(blocked.found && blocked.blocked && blocked.worksFor());
        const PortPassLookup other = QCoro::waitFor(lookupPortPass(QStringLiteral("PP100871")));
        QVERIFY(other.found && !other.blocked && !other.worksFor());
        // The same digits are unknown with ";" and "?" around them and known without, so the
        // lookup takes the text as it is and does not strip the framing.
        QVERIFY(!QCoro::waitFor(lookupPortPass(QStringLiteral(";45128731?"))).found);
        const PortPassLookup unframed = QCoro::waitFor(lookupPortPass(QStringLiteral("45128731")));
        QVERIFY(unframed.found && unframed.worksFor());
    }

    void driverStepsReadTheDriverAnswers()
    {
        using Lookup = PortPassLookupScreenState;
        // Sends the card's number and sorts the raw answer into the kinds the lookup screen tells
        // apart, so the tests below go through the same reading as the screen.
        auto access = [](const char *card) {
            return Lookup::readAnswer(QCoro::waitFor(ConfigApiService::getTerminalAccess({{"portPass", card}})));
        };
        const Lookup::Answer seven = access("PP102233");
        QCOMPARE(seven.kind, Lookup::Answer::Kind::Found);
        QString account;
        // foundMap() returns the driver's fields, or nothing when they do not make a driver
        // record, and writes the account's id to its last argument. For PP102233 that is d-1004.
        const std::optional<QJsonObject> map = Lookup::foundMap(seven.userData, QString("PP102233"), &account);
        QVERIFY(map);
        QCOMPARE(map->value("driverLicenseNumber"), QJsonValue("04418207"));
        QCOMPARE(account, QString("d-1004"));
        QCOMPARE(access("PP101552").kind, Lookup::Answer::Kind::Blocked);
        QCOMPARE(access("PP000000").kind, Lookup::Answer::Kind::NotFound);
        // Every known driver reads as a driver record.
        for (const char *card : {"PP100234", "PP100871"})
            QVERIFY2(Lookup::foundMap(access(card).userData, std::nullopt), card);

        // The terminal is set before the dispatch is loaded, and the rows that come back are left
        // in app, where they are read next.
        AppState app;
        app.updateTerminal("DUNMARSH");
        QCoro::waitFor(DispatchLoading::updateEquipmentDetailsFromDispatch(&app, "d-1001"));
        const QJsonArray rows = app.visitEquipment().value("data").toArray();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value("containerNumber"), QJsonValue("MRDU2045189"));
        // The tare is text, not a number: a JSON 3750 would not equal QJsonValue("3750").
        QCOMPARE(rows.at(0).toObject().value("tare"), QJsonValue("3750"));

        // One driver has a yard move open; the others none.
        const QJsonValue none = QCoro::waitFor(ConfigApiService::findEquipmentOnYardMove("d-1001"));
        QCOMPARE(none.toObject().value("data").toArray().size(), 0);
        const QJsonValue open = QCoro::waitFor(ConfigApiService::findEquipmentOnYardMove("d-1002"));
        IngateFlowState visit;
        // The formatter writes to both objects: the chassis numbers and the equipment rows go to
        // app, the truck's number to the visit's driver details.
        DispatchLoading::equipmentDataFormatter(&app, &visit, open.toObject().value("data").toArray());
        QCOMPARE(app.chassisNumbers(), QStringList{"CHZ204417"});
        QCOMPARE(visit.driverDetails().value("transportationNumber"), QJsonValue("TRK-5521"));
        const QJsonArray moved = app.visitEquipment().value("data").toArray();
        // app still held the dispatch row of d-1001, MRDU2045189. One row with HLXU8122408 shows
        // that the yard move replaced it and was not added to it.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).toObject().value("equipmentNumber"), QJsonValue("HLXU8122408"));
    }

    // The driver form against the simulator: a new driver is registered; a typed licence
    // of another driver's account is refused as in use, naming that account, which is
    // updated only for the visit whose card found it.
    void driverFormRegistersAndUpdates()
    {
        using Form = DriverFormScreenState;
        AppState app;
        app.updateMovementType("IN-GATE");
        app.updateTerminal("DUNMARSH");
        ManualClock clock;
        // Submits the form once on a fresh visit and returns whether it moved on, with the driver
        // id the visit then holds. The second argument selects how the driver came to the form:
        // empty for a typed driver, an account id for one found by a card.
        auto submit = [&](const QJsonObject &driver, const QString &cardAccountId) {
            auto visit = std::make_unique<IngateFlowState>();
            if (cardAccountId.isEmpty())
                visit->updateDriverDetailsMap(driver);
            else
                visit->updatePortPassLookupResult(driver, true, cardAccountId);
            // The form works on the visit through a pointer, so the visit is created first and
            // outlives it. The id is read from the visit after the submission has ended.
            Form form(StepContext{visit.get(), &app, &clock});
            QSignalSpy ended(&form, &Form::submissionEnded);
            QSignalSpy continued(&form, &FlowStep::continueRequested);
            form.submitForm();
            // wait() returns only on a new signal. If the submission has already ended inside
            // submitForm(), waiting would run through the full ten seconds for nothing.
            if (ended.isEmpty())
                ended.wait(10000);
            return std::pair{continued.size() == 1, visit->driverDetails().value("driverId").toString()};
        };
        const QJsonObject typed{{"portPass", "PP555001"},
                                {"firstName", "Noor"},
                                {"lastName", "Bains"},
                                {"driverLicenseNumber", "09876543"},
                                {"transportationCompanyName", "Qorb Drayage"},
                                {"transportationCompanyCode", "QORB"},
                                {"transportationCompanyId", "301"}};
        const auto [registered, newId] = submit(typed, QString());
        QVERIFY(registered);
        QVERIFY(newId.startsWith("d-"));

        // The typed driver with the licence and the port pass of the account d-1001; the name and
        // the company stay those of Noor Bains.
        QJsonObject collides = typed;
        collides.insert("driverLicenseNumber", "04512873");
        collides.insert("portPass", "PP100234");
        // Called directly, without the form, to see what the refusal carries: its kind, its text
        // and the id of the account that holds the licence.
        const DriverAccount::Registration refusal = DriverAccount::readRegistration(
            QCoro::waitFor(ConfigApiService::registerDriver(collides)), Form::registrationRefusedText);
        QCOMPARE(refusal.kind, DriverAccount::Registration::Kind::Refused);
        QVERIFY(refusal.refusalText.toLower().contains("in use"));
        QCOMPARE(refusal.existingId, std::optional<QString>("d-1001"));
        // The same data twice, and only the origin differs. Typed, it is refused and no id reaches
        // the visit, not even the one named in the refusal. With d-1001 known from the card, it is
        // an update of that account, and the visit moves on with that id.
        QCOMPARE(submit(collides, QString()), std::pair(false, QString()));
        QCOMPARE(submit(collides, QString("d-1001")), std::pair(true, QString("d-1001")));
    }

    // What the review pages send: a registration, and a record that is added, found by its
    // plate while open, and closed by its update.
    void reviewCallsAnswer()
    {
        // The licence is one that no other test here uses, since a licence already in use is
        // refused.
        const QJsonObject registered =
            QCoro::waitFor(ConfigApiService::registerDriver(QJsonObject{{"firstName", "Noor"},
                                                                        {"lastName", "Gill"},
                                                                        {"driverLicenseNumber", "SIM-09912345"},
                                                                        {"transportationCompanyId", 301},
                                                                        {"portPass", ""},
                                                                        {"portPassNumber", ""}}))
                .toObject();
        QCOMPARE(registered.value("success"), QJsonValue(true));
        QVERIFY(!registered.value("userId").toString().isEmpty());

        ManualClock clock;
        const QJsonObject driver{{"transportationCompanyName", "Sample Hauling"}, {"firstName", "Noor"}};
        // The licence plate is the record's one equipment entry, and the same SIM123 is what the
        // lookup asks for.
        const QJsonArray plate{MiscEquipmentRecord::entry("LicensePlate", "SIM123")};
        const auto send = [](const MiscEquipmentRecord &r) { return QCoro::waitFor(r.send()).toObject(); };
        const auto lookup = [] {
            return QCoro::waitFor(
                       ConfigApiService::findMiscEquipmentByPlate(QJsonObject{{"equipmentNumber", "SIM123"}}))
                .toObject();
        };
        // Asked first, while nothing is recorded for this plate; the success after the add can
        // then come only from the added record.
        QCOMPARE(lookup().value("success"), QJsonValue(false));
        const QJsonObject added = send(MiscEquipmentRecord::add(plate, driver, clock, "Visitor"));
        QCOMPARE(added.value("success"), QJsonValue(true));
        // Sent as "Sample Hauling", the company comes back in capitals.
        QCOMPARE(added.value("data").toObject().value("transportationCompany"), QJsonValue("SAMPLE HAULING"));
        // Equal ids show that the plate leads to the very record just added, not to another one
        // with the same plate.
        QCOMPARE(lookup().value("data").toObject().value("id"), added.value("data").toObject().value("id"));

        // The update names no record id: it is built from the plate, the driver, the terminal and
        // the clock, so the open record has to be found by its plate. After it the lookup fails
        // again, as a closed record no longer counts.
        const QJsonObject closed = send(MiscEquipmentRecord::update(plate, driver, "DUNMARSH", clock));
        QCOMPARE(closed.value("success"), QJsonValue(true));
        QVERIFY(closed.value("data").toObject().contains("timeOut"));
        QCOMPARE(closed.value("data").toObject().value("equipmentNotes").toArray().size(), 1);
        QCOMPARE(lookup().value("success"), QJsonValue(false));
        // Closed once: a second out-gate finds nothing open.
        const QJsonObject again = send(MiscEquipmentRecord::update(plate, driver, "DUNMARSH", clock));
        QCOMPARE(again.value("success"), QJsonValue(false));
        QVERIFY(!again.value("errors").toArray().isEmpty());

        // The sample's truck is in: its out-gate closes it by its truck entry.
        const QJsonObject truck{{"transportationNumber", "trk5521"}};
        const QJsonObject out = send(MiscEquipmentRecord::update(
            MiscEquipmentRecord::truckAndChassis(truck, {"CHZ40021"}), truck, "DUNMARSH", clock));
        QCOMPARE(out.value("success"), QJsonValue(true));
        // A record without equipment is refused.
        QCOMPARE(send({MiscEquipmentRecord::Form::add, QJsonObject{{"timeIn", "2026-01-01T08:00:00.000Z"}}})
                     .value("success"),
                 QJsonValue(false));
    }

    void receiptsDownloadWithoutTheCredential()
    {
        TempFolderScope tmp;
        const QString url = BackendHttp::urlFor(QStringLiteral("Receipts/MSCU1234565.pdf")).toString();
        const Result<QString> saved = waitForValue(PdfService::downloadPdf(url));
        QVERIFY2(saved, qPrintable(saved.error()));
        QFile file(*saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // PDF measures in 72 units to the inch, so 216 by 432 is a page of 3 by 6 inches. The list
        // has one entry, so the receipt must also have exactly one page.
        QCOMPARE(TestPdf::pageSizes(file.readAll()), (QList<QSizeF>{QSizeF(216, 432)}));
        QVERIFY(QCoro::waitFor(PdfService::generatePdfPreview(*saved)));
    }

    // The receipt page over the simulator's receipts, as a movement ends on it.
    void receiptPageShowsAndPrintsTheReceipts()
    {
        TempFolderScope tmp;
        // In place before the page prints, so that the job is captured here and can be looked
        // into.
        CapturingPrintSink sink;
        AppState app(nullptr);
        ReceiptScreenState page;
        page.setAppState(&app);
        // The addresses and the app state are set before start(), which begins loading the
        // receipts.
        page.setPdfUrls({BackendHttp::urlFor(QStringLiteral("Receipts/MSCU1234565.pdf")).toString(),
                         BackendHttp::urlFor(QStringLiteral("Receipts/TGHU7654321.pdf")).toString()});
        page.start();
        QTRY_VERIFY_WITH_TIMEOUT(!page.loading(), 20000);
        QVERIFY(!page.hasError());
        // One flag for each receipt, in the order of the addresses: both previews were made.
        QCOMPARE(page.previewFailed(), QList<bool>({false, false}));
        QCOMPARE(page.countText(), QStringLiteral("Your 2 receipts are ready"));
        page._printAllReceipts();
        // Printing goes on after _printAllReceipts() returns, hence the wait. Two receipts must
        // come as a single job under the combined name, with one page from each.
        QTRY_COMPARE_WITH_TIMEOUT(sink.jobs.size(), 1, 20000);
        QCOMPARE(sink.jobs.first().jobName, PdfService::combinedJobName);
        QCOMPARE(TestPdf::pageSizes(sink.jobs.first().bytes).size(), 2);
        page._handleComplete();
        // Finishing the page removes the downloaded files. The print job was checked before this
        // from the bytes the sink had kept.
        QCOMPARE(tmp.files(), QStringList());
    }

    // A container in-gate as the kiosk sends it: accepted with the recorded items, its
    // receipts named at the simulator and downloaded as a real PDF; the same containers again
    // are refused, being on the yard now; their out-gate finds them there.
    void containerMovementsReachTheReceipts()
    {
        TempFolderScope tmp;
        GateRecorder gate;
        // The wait is a static setting shared by all review pages of the process, so it is put
        // back to 0 at the end of the test.
        AfterAcceptance::setReceiptWaitForTests(1);
        AppState state;
        ReviewFixtures::apply(state, "containerIngate");
        auto ingate = std::make_unique<ContainerIngateReviewState>();
        ingate->setAppState(&state);
        // Confirms and waits until the page is no longer busy. The result says only that the call
        // ended in time, not that it was accepted: a refused movement also gives true, so each use
        // is followed by a check of the page or of the alert.
        const auto submit = [](ReviewController &page) {
            page.confirm();
            return QTest::qWaitFor([&] { return !page.busy(); }, 10000);
        };
        QVERIFY(submit(*ingate));
        QCOMPARE(state.page(), 999);
        const QStringList urls = state.receiptPdfUrls();
        QCOMPARE(urls.size(), 2);
        // The addresses are looked for by container number, exactly one for each, so the order in
        // which the receipts are named does not matter.
        QVERIFY2(urls.filter("/Receipts/MRDU2045189.pdf").size() == 1, qPrintable(urls.join(' ')));
        QVERIFY2(urls.filter("/Receipts/CSLU6004135.pdf").size() == 1, qPrintable(urls.join(' ')));
        const Result<QString> saved = waitForValue(PdfService::downloadPdf(urls.first()));
        QVERIFY2(saved, qPrintable(saved.error()));
        QFile file(*saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(TestPdf::pageSizes(file.readAll()).size(), 1);

        // The kiosk's state is reset and the page is a new one, so the kiosk has nothing left of
        // the first in-gate; the refusal must come from the yard that the simulator keeps.
        state.resetState();
        ReviewFixtures::apply(state, "containerIngate");
        ingate = std::make_unique<ContainerIngateReviewState>();
        ingate->setAppState(&state);
        QVERIFY(submit(*ingate));
        QCOMPARE(ReviewAlerts::top().type, AlertType::error);
        // Either of the two containers may be the one named in front, so only the end of the
        // message is compared.
        QVERIFY2(ReviewAlerts::top().message.endsWith(" is already on the yard."),
                 qPrintable(ReviewAlerts::top().message));
        // Takes the alert away, so that later checks of open dialogs and of the top alert do not
        // meet this one.
        DialogHost::instance()->closeAll();

        state.resetState();
        // The prepared out-gate visit, with its containers replaced by the two brought in above.
        // value() returns copies, so the changed equipment object has to be inserted into the
        // visit again; otherwise the change would be lost.
        QJsonObject outgate = ReviewFixtures::visit("containerOutgate");
        QJsonObject equipment = outgate.value("equipment").toObject();
        equipment.insert("data", QJsonArray{QJsonObject{{"containerNumber", "MRDU2045189"}},
                                            QJsonObject{{"containerNumber", "CSLU6004135"}}});
        outgate.insert("equipment", equipment);
        ReviewFixtures::apply(state, outgate);
        ContainerOutgateReviewState out;
        out.setAppState(&state);
        QVERIFY(submit(out));
        QCOMPARE(state.page(), 999);
        QCOMPARE(state.receiptPdfUrls().size(), 2);
        // Three movements were confirmed but the gate was called twice: once for the accepted
        // in-gate and once for the out-gate. The refused one must not open it.
        QCOMPARE(gate.calls.size(), 2);
        AfterAcceptance::setReceiptWaitForTests(0);
    }

    // The driver registration screen against the simulator: a card's driver is updated, a
    // typed licence of another driver's account is refused as in use (naming the account,
    // which stays untouched), and a new driver is registered.
    void driverRegistrationAnswers()
    {
        // Submits the screen, reads the alert on top and presses its first button to dismiss it.
        // The message is copied before the press, since afterwards the alert is gone.
        const auto alertAfter = [](DriverRegistrationState &screen) {
            QCoro::waitFor(screen.submit());
            const ReviewAlerts::Shown shown = ReviewAlerts::top();
            ReviewAlerts::press(0);
            return shown.message;
        };
        {
            // Each case has a screen of its own in its own block, so no driver found or typed in
            // one is carried into the next.
            DriverRegistrationState screen;
            // Watches before the card number goes in, so the end of the lookup cannot be missed.
            QSignalSpy ended(&screen, &DriverRegistrationState::lookupEnded);
            screen._handleRFIDInput("PP102233");
            QVERIFY(ended.wait(10000));
            QCOMPARE(screen.driverData().value("id"), QJsonValue("d-1004"));
            QCOMPARE(alertAfter(screen), DriverRegistrationState::updatedText);
        }
        const auto typed = [](DriverRegistrationState &screen, const QString &licence) {
            screen.firstNameController()->setText("Noor");
            screen.lastNameController()->setText("Bains");
            screen.driverLicenseController()->setText(licence);
            screen.transportationCompanyController()->setText("Qorb Drayage");
        };
        {
            DriverRegistrationState screen;
            // This licence belongs to the driver whose card is 45128731. After the refusal that
            // card is read again, and the first name must still be Tomas, not the typed Noor.
            typed(screen, "08841207");
            QCOMPARE(alertAfter(screen), QString("Driver license number is already in use."));
            const QJsonObject tomas = QCoro::waitFor(ConfigApiService::getTerminalAccess({{"portPass", "45128731"}}))
                                          .toObject()
                                          .value("data")
                                          .toObject()
                                          .value("userData")
                                          .toObject();
            QCOMPARE(tomas.value("firstName"), QJsonValue("Tomas"));
        }
        {
            DriverRegistrationState screen;
            // A licence not used by any other test here; it has to be unknown to the simulator for
            // the registration to succeed.
            typed(screen, "09123456");
            QCOMPARE(alertAfter(screen), DriverRegistrationState::registeredText);
        }
    }

    // Reprint by equipment number: the numbers it knows (sample and recorded in this run)
    // come with their receipts, in order and repeats kept, the rest without; the reprint
    // screen opens the receipt page with those, and they download as real PDFs.
    void reprintFindsTheReceiptsItKnows()
    {
        TempFolderScope tmp;
        // Records this container now, so that the reprint below also covers a receipt made during
        // the run and not only those of the sample.
        const QJsonObject ingate = QCoro::waitFor(ConfigApiService::multipleEquipmentIngateV2(obj(
                                                      R"({"loadedContainerList":[{"equipmentNumber":"TGHU7654321"}],
                                                          "toLocation":"DUNMARSH"})")))
                                       .toObject();
        QCOMPARE(ingate.value("success"), QJsonValue(true));

        // A bare Item is enough as the receipt page, because the test looks at the addresses and
        // at the open layer, not at what the page shows. The engine is declared before the
        // component that needs it, and so outlives it.
        QQmlEngine engine;
        QQmlComponent page(&engine);
        page.setData("import QtQuick\nItem {}", QUrl());
        PrintReceiptsByEquipmentState reprint;
        reprint.setReceiptPage(&page);
        // Five numbers go in and four receipts come out: ZZZU0000000 has none and is left out
        // without stopping the rest. The first is typed in small letters and still finds
        // TGHU7654321.
        for (const char *n : {"tghu7654321", "ZZZU0000000", "TRL58821", "HLXU4402150", "CSLU6004135"}) {
            reprint.equipmentController()->setText(QString::fromLatin1(n));
            reprint._addEquipmentNumber();
        }
        QCoro::waitFor(reprint.printReceipts());
        const QString base = BackendHttp::baseUrl().toString() + QStringLiteral("Receipts/");
        QCOMPARE(reprint.receiptUrls(), QStringList({base + "TGHU7654321.pdf", base + "TRL58821.pdf",
                                                     base + "HLXU4402150.pdf", base + "CSLU6004135.pdf"}));
        QVERIFY(DialogHost::instance()->isOpen(reprint.receiptLayerId()));
        const Result<QString> saved = waitForValue(PdfService::downloadPdf(reprint.receiptUrls().first()));
        QVERIFY2(saved, qPrintable(saved.error()));
        QFile file(*saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(TestPdf::pageSizes(file.readAll()).size(), 1);

        // The bare list in, one item per number; a body that is no list is refused.
        const QJsonObject answer = QCoro::waitFor(ConfigApiService::getEquipmentReceiptByEquipmentNumber(
                                                      QJsonArray{"MRDU3312079", "NOPE1", "mrdu3312079"}))
                                       .toObject();
        const QJsonArray items = answer.value("data").toArray();
        // Three numbers give three items. NOPE1 keeps its place without a receiptUrl, and the
        // repeated number, in small letters this time, gets the same address again, so the caller
        // can match items to numbers by position.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0).toObject().value("receiptUrl").toString(), base + "MRDU3312079.pdf");
        QVERIFY(!items.at(1).toObject().contains("receiptUrl"));
        QCOMPARE(items.at(2).toObject().value("receiptUrl").toString(), base + "MRDU3312079.pdf");
        // Completing the receipt page must close the layer that was opened over the reprint
        // screen, leaving no dialog behind.
        reprint._receiptPageCompleted();
        QCOMPARE(DialogHost::instance()->count(), 0);
    }

    // A trailer and a straight truck come in and leave again as the pages send them: each
    // in-gate puts it on the yard (a second one is refused), each out-gate takes it off (a
    // second one is refused); the straight truck's place is read from the query, "&" and
    // blank included. The sample's own equipment stays as it was.
    void trailerAndStraightTruckMovementsWalkTheYard()
    {
        GateRecorder gate;
        // Confirms a page and returns the message of the alert it ends with, closing all dialogs
        // for the next one. If the page is still busy after ten seconds a fixed text is returned,
        // so the compare fails showing that and not some other alert.
        const auto alertAfter = [](ReviewController &page) {
            page.confirm();
            const bool ended = QTest::qWaitFor([&] { return !page.busy(); }, 10000);
            const ReviewAlerts::Shown shown = ReviewAlerts::top();
            DialogHost::instance()->closeAll();
            return ended ? shown.message : QStringLiteral("<still running>");
        };
        // Asks the simulator itself what stands on the yard, so the movements are checked by their
        // effect and not only by the alert.
        const auto yardByPlate = [](const char *plate) {
            return QCoro::waitFor(ConfigApiService::findEquipmentOnYard(QJsonObject{{"licensePlate", plate}}))
                .toObject();
        };
        // The visit with its equipment row changed.
        const auto withRow = [](QJsonObject visit, const QJsonObject &set) {
            QJsonObject equipment = visit.value("equipment").toObject();
            QJsonObject row = equipment.value("data").toArray().first().toObject();
            for (auto it = set.constBegin(); it != set.constEnd(); ++it)
                row.insert(it.key(), it.value());
            equipment.insert("data", QJsonArray{row});
            visit.insert("equipment", equipment);
            return visit;
        };
        // The alerts of a first and a second confirm, each on a new page.
        const auto twice = [&](auto makePage) {
            auto page = makePage();
            const QString first = alertAfter(*page);
            auto again = makePage();
            return QStringList{first, alertAfter(*again)};
        };
        AppState state;
        const QJsonObject trailer{{"trailerNumber", "TRL7000"}, {"licensePlate", "SIM7000"}};

        // The driver gets a licence that occurs nowhere else in these tests, so this visit does
        // not share it with a driver registered by another one.
        ReviewFixtures::apply(state, withRow(ReviewFixtures::withDriver(ReviewFixtures::visit("trailerIngate"),
                                                                        {{"driverLicenseNumber", "SIM-T-5521"}}),
                                             trailer));
        const auto trailerIn = [&] {
            auto p = std::make_unique<TrailerIngateReviewState>();
            p->setAppState(&state);
            return p;
        };
        QCOMPARE(twice(trailerIn),
                 (QStringList{"Trailer TRL7000 Ingated Successfully!", "TRL7000 is already on the yard."}));
        // The plate set by withRow() leads to the trailer, so the in-gate has recorded both the
        // number and the plate.
        QCOMPARE(yardByPlate("SIM7000").value("data").toObject().value("trailerNumber"), QJsonValue("TRL7000"));
        state.resetState();
        ReviewFixtures::apply(state, withRow(ReviewFixtures::visit("trailerOutgate"), trailer));
        const auto trailerOut = [&] {
            auto p = std::make_unique<TrailerOutgateReviewState>();
            p->setAppState(&state);
            return p;
        };
        QCOMPARE(twice(trailerOut),
                 (QStringList{"Trailer TRL7000 Outgated Successfully!", "TRL7000 is not on the yard."}));
        QCOMPARE(yardByPlate("SIM7000").value("success"), QJsonValue(false));

        state.resetState();
        QJsonObject visit = ReviewFixtures::visit("straightTruckIngate");
        // The terminal travels in the request's query, where a bare "&" would end the value. It
        // must arrive whole and is read back below as DUN MARSH&, in capitals with the blank and
        // the "&" kept.
        visit.insert("terminal", "Dun marsh&");
        ReviewFixtures::apply(state, ReviewFixtures::withDriver(visit, {{"driverLicenseNumber", "SIM-S-0900"},
                                                                        {"portPass", "SIM-PP-0900"},
                                                                        {"portPassNumber", "SIM-PP-0900"}}));
        const auto straightIn = [&] {
            auto p = std::make_unique<StraightTruckIngateReviewState>();
            p->setAppState(&state);
            return p;
        };
        QCOMPARE(twice(straightIn),
                 (QStringList{"Straight Truck ST900 has been successfully ingated!", "ST900 is already on the yard."}));
        const QJsonObject onYard = yardByPlate("BC7781").value("data").toObject();
        QCOMPARE(onYard.value("equipmentNumber"), QJsonValue("ST900"));
        QCOMPARE(onYard.value("lastYardLocation"), QJsonValue("DUN MARSH&"));
        state.resetState();
        ReviewFixtures::apply(state, "straightTruckOutgate");
        const auto straightOut = [&] {
            auto p = std::make_unique<StraightTruckOutgateReviewState>();
            p->setAppState(&state);
            return p;
        };
        QCOMPARE(twice(straightOut),
                 (QStringList{"Straight Truck ST900 has been successfully outgated!", "ST900 is not on the yard."}));
        QCOMPARE(yardByPlate("BC7781").value("success"), QJsonValue(false));
        // Eight confirms in all, two for each of the four movements. Only the first of each pair
        // is accepted, so the gate is called four times.
        QCOMPARE(gate.calls.size(), 4);
    }

    // The log shows each body as sent, with every password, secret and credential masked
    // wherever it sits, and the credential itself under any key.
    void loggedBodiesMaskTheSecrets()
    {
        const QString credential = QString::fromLatin1(BackendScope::credential);
        // One body with a case for each rule: a password at the top, two secrets inside an array,
        // a key with a capital letter, and the real credential inside an ordinary text. The port
        // pass and the token id must stay readable.
        const QJsonObject sent{
            {"portPass", "PP-LOG-1"},
            {"password", "CANARY-top-pw"},
            {"nested", QJsonArray{QJsonObject{{"newPassword", "CANARY-nested-pw"}, {"clientSecret", "CANARY-secret"}}}},
            {"Credential", "CANARY-cred"},
            {"note", "Bearer " + credential},
            {"tokenId", "GP-IN-1001"},
        };
        QCoro::waitFor(ConfigApiService::getTerminalAccess(sent));
        // PP-LOG-1 occurs in no other request, so it singles out this line among the many to the
        // same path.
        const QString line = logLineOf("Auth/TerminalAccess", "PP-LOG-1");
        QVERIFY2(line.startsWith("POST Auth/TerminalAccess -> 200 {"), qPrintable(line));
        // Split at blanks, the line begins with the method, the path, the arrow and the status as
        // fields 0 to 3. section(' ', 4) takes everything from field 4 to the end, so blanks
        // inside the body do not cut it short.
        const QJsonObject logged = Json::parse(line.section(' ', 4).toUtf8()).value_or(QJsonValue()).toObject();
        const QJsonObject expected{
            {"portPass", "PP-LOG-1"},
            {"password", "***"},
            {"nested", QJsonArray{QJsonObject{{"newPassword", "***"}, {"clientSecret", "***"}}}},
            {"Credential", "***"},
            {"note", "***"},
            {"tokenId", "GP-IN-1001"},
        };
        // Compared as whole objects: a secret left in clear, a harmless field masked and a field
        // missing all fail here. The note is masked as a whole, with its "Bearer " too.
        QCOMPARE(logged, expected);

        // A registration as the kiosk sends it: the drivers' initial password masked.
        QCoro::waitFor(ConfigApiService::registerDriver(
            QJsonObject{{"firstName", "Logan"}, {"lastName", "Masked"}, {"driverLicenseNumber", "07770001"}}));
        // No password is given in the call above, yet the logged body has one: it is added on the
        // way, from the settings' initial password.
        const QString registration = logLineOf("Identity/Register", "Logan");
        QVERIFY2(registration.contains(R"("password":"***")"), qPrintable(registration));

        // Searches all the output read so far, with the requests of the earlier tests in it. The
        // four planted values share the CANARY- prefix, so one search covers them.
        for (const QString &secret :
             {QString("CANARY-"), credential, QString::fromLatin1(BackendScope::driverPassword)})
            QVERIFY2(!QString::fromUtf8(_log).contains(secret), qPrintable(secret));
    }

    void aWrongCredentialIsRefused()
    {
        InstallationSettings s = InstallationSettings::current();
        // Changed on a copy and put back before the compare. QCOMPARE leaves the function when it
        // fails, and the tests that follow would then go on with the wrong credential.
        const InstallationSettings kept = s;
        s.backendCredential = Secret(QStringLiteral("not-the-token"));
        InstallationSettings::setCurrent(s);
        const QJsonObject answer =
            QCoro::waitFor(ConfigApiService::getTerminalAccess(obj(R"({"portPass":"PP100234"})"))).toObject();
        InstallationSettings::setCurrent(kept);
        // The port pass is a known one, so the refusal is due to the credential alone. The compare
        // with a JSON false also demands that success is really in the answer.
        QCOMPARE(answer.value("success"), QJsonValue(false));
    }

    // The trailer steps walk the sample: a scheduled trailer of a listed customer, one
    // already on the yard, an unscheduled one; and out by plate, a loaded one with its seal.
    void trailerStepsWalkTheSample()
    {
        AppState app;
        const QJsonValue customers = QCoro::waitFor(ConfigApiService::getAllCustomers());
        app.updateCustomers(CrmModal::listFromJson(customers.toArray()).value());
        // Generic because the in-gate and out-gate steps are different types; it gives both the
        // same kind of task, for waitFor() or for starting without waiting.
        auto run = [](auto *step) -> QCoro::Task<> { co_await step->validate(0); };

        IngateFlowState in;
        in.updateEquipmentType(EquipmentType::trailer);
        TrailerIngateScreenState ingate(StepContext{&in, &app, nullptr});
        ingate.cards()->setText(0, TrailerIngateScreenState::NumberField, "TRL30517");
        QCoro::waitFor(run(&ingate));
        QVERIFY(in.equipmentList().value(0).isScheduled);
        QCOMPARE(in.equipmentList().value(0).customerCode, QStringLiteral("WTE"));
        // The field shows the code with the name in brackets. The customer list is put into app
        // before the step is made, so that WTE can be shown with its name.
        QCOMPARE(ingate.cards()->text(0, TrailerIngateScreenState::CustomerField),
                 QStringLiteral("WTE (Westcoast Timber Exports)"));
        ingate.cards()->setText(0, TrailerIngateScreenState::NumberField, "TRL90001");
        // Tells the step that the number has changed, as typing in the field would, so the trailer
        // looked up before no longer stands for the card.
        ingate.numberEdited(0);
        QCoro::waitFor(run(&ingate));
        // Compared with a whole blank item, so nothing of TRL30517, such as its customer code, may
        // be left over.
        QCOMPARE(in.equipmentList().value(0), BlankItems::unscheduled("TRAILER", "TRL90001"));
        ingate.cards()->setText(0, TrailerIngateScreenState::NumberField, "TRL77120");
        ingate.numberEdited(0);
        // Started without waiting for its end: the trailer is on the yard already, so an alert
        // comes up, and the test itself has to go on to see it and close it. Afterwards the item
        // must not count as looked up.
        run(&ingate);
        QTRY_COMPARE(CustomAlert::pendingCount(), 1);
        DialogHost::instance()->closeAll();
        QVERIFY(!in.equipmentList().value(0).isLookedUp);

        IngateFlowState out;
        out.updateEquipmentType(EquipmentType::trailer);
        TrailerOutgateScreenState outgate(StepContext{&out, &app, nullptr});
        // Typed in small letters. The trailer it finds is TRL77120, the one refused above at the
        // in-gate for being on the yard.
        outgate.cards()->setText(0, TrailerOutgateScreenState::PlateField, "bc4410");
        QCoro::waitFor(run(&outgate));
        const EquipmentData found = out.equipmentList().value(0);
        QVERIFY(found.isOnYard && found.isLoaded());
        QCOMPARE(found.equipmentNumber, QStringLiteral("TRL77120"));
        QCOMPARE(found.sealNumber, QStringLiteral("SL771204"));
        QVERIFY(outgate.canProceed());
    }

    // The straight trucks of the sample, found by plate as the out-gate's lookup asks.
    void straightTrucksAreFoundByPlate_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("number"); // empty: not on the yard
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("seal");
        // Blanks around the plate and small letters on purpose: the item must come back with
        // BC7721. Two seals are one text, joined with a comma and a blank.
        QTest::newRow("loaded, two seals") << " bc7721 "
                                           << "STK7721"
                                           << "LOADED"
                                           << "SL1, SL2";
        QTest::newRow("empty with a seal") << "BC3308"
                                           << "STK3308"
                                           << "EMPTY"
                                           << "SL9051";
        QTest::newRow("unknown plate") << "ZZ0000"
                                       << ""
                                       << ""
                                       << "";
    }
    void straightTrucksAreFoundByPlate()
    {
        QFETCH(QString, plate);
        QFETCH(QString, number);
        QFETCH(QString, status);
        QFETCH(QString, seal);
        IngateFlowState visit;
        visit.updateEquipmentType(EquipmentType::straightTruck);
        AppState app;
        StraightTruckPlateLookupScreenState step(StepContext{&visit, &app, nullptr});
        step.plateController()->setText(plate);
        QSignalSpy found(&step, &FlowStep::found);
        step._onSubmit();
        // Ends on either outcome, the found signal or an alert, so the unknown plate does not have
        // to wait out the ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return !found.isEmpty() || CustomAlert::pendingCount() > 0; }, 10000));
        if (number.isEmpty()) {
            // An unknown plate must end in the alert alone. It is closed here, so that the next
            // row starts without a pending one that would end its wait at once.
            QVERIFY(found.isEmpty());
            DialogHost::instance()->closeAll();
            return;
        }
        const EquipmentData item = visit.equipmentList().value(0);
        QCOMPARE(item.equipmentNumber, number);
        // The expected plate is worked out from the typed one, trimmed and in capitals: " bc7721 "
        // gives BC7721.
        QCOMPARE(item.licensePlate, plate.trimmed().toUpper());
        QCOMPARE(item.equipmentStatus, status);
        QCOMPARE(item.sealNumber, seal);
        QVERIFY(item.isOnYard);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its generated moc code has to be included after
// it; without that the program does not link.
QTEST_MAIN(TestBackendSimulator)
#include "tst_backend_simulator.moc"
