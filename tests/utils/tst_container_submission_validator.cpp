// The check before a container visit goes to review, against canned backend answers.
#include "app_state.h"
#include "container_submission_validator.h"
#include "fake_backend.h"

#include <QJsonArray>
#include <QTest>
#include <qcorotimer.h>

namespace {

// Each check fills an AppState with shipping lines, hands validateContainers a JSON array of rows
// and a fetcher, and waits for an optional message, where no value means the visit may go on. The
// fetcher usually comes from CannedReferences, which logs what it was asked, so a test can judge
// the requests made as well as the verdict. Most of the cases are rows of one table; separate
// tests cover a repeated check, a fetcher that throws and the built-in request. The lines must be
// set before the check runs, since an empty list rejects a row that names a line.
const QString kLineRequired = QStringLiteral("Shipping Line is required and must come from the list.");
const QString kLineNotListed = QStringLiteral("Shipping Line must be selected from the list.");
const QString kRefRequired =
    QStringLiteral("Reference Number is required for empty containers and must come from the list.");
const QString kRefUnverified =
    QStringLiteral("Unable to verify Reference Number from the list right now. Please try again.");
const QString kRefNotListed = QStringLiteral("Reference Number must be selected from the list for empty containers.");

// An Undefined reference is the marker for leaving the key out altogether, which is a different
// input from a blank one such as "  ".
QJsonObject row(const QString &number, const QString &status, const QJsonValue &line,
                const QJsonValue &reference = QJsonValue::Undefined)
{
    QJsonObject r{{"containerNumber", number}, {"equipmentStatus", status}, {"line", line}};
    if (!reference.isUndefined())
        r.insert("referenceNumber", reference);
    return r;
}

// The references go in exactly as given, so letter case and blanks in a test reach the comparison.
// An empty list still makes a successful answer.
QJsonObject listed(const QStringList &references)
{
    QJsonArray data;
    for (const QString &r : references)
        data.append(QJsonObject{{"referenceNumber", r}, {"releaseType", "RELEASE"}});
    return QJsonObject{{"success", true}, {"data", data}};
}

// The backend as the validator sees it: one canned answer per line, given after a turn of
// the event loop; records the lines asked and how many requests ran at once.
struct CannedReferences
{
    // Keyed by the line exactly as it is asked for: "MSC" and "msc" are two entries.
    QJsonObject answers;
    // Keeps call order and repeats, so a line asked twice shows up twice.
    QStringList asked;
    int inFlight = 0;
    // High-water mark of inFlight. Plain ints are enough, as waitFor runs the coroutines on the
    // test's own thread.
    int mostInFlight = 0;

    // The answer is taken by value so that it lives in the coroutine frame across the sleep. Only
    // the pointer to self is kept, so the CannedReferences object must outlive the task.
    static QCoro::Task<QJsonValue> answerLater(QJsonValue answer, CannedReferences *self)
    {
        // Counts this request before comparing: a lone request gives 1, and a second one started
        // before the first has finished gives 2.
        self->mostInFlight = std::max(self->mostInFlight, ++self->inFlight);
        // The suspension makes overlap visible. Without it each request would end before the next
        // could start, and the mark would stay at 1 even for a caller that starts them all
        // together.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        --self->inFlight;
        co_return answer;
    }

    // The returned function points back to this object, so answers changed later are seen by
    // fetchers already handed out, and the object must not move or die while one is in use.
    ContainerSubmissionValidator::ReferenceFetcher fetcher()
    {
        return [this](QString line) {
            asked.append(line);
            // A line with no canned answer gets a failed one, so a default-made CannedReferences
            // acts as a backend that refuses everything.
            const QJsonValue answer = answers.contains(line) ? answers.value(line) : QJsonObject{{"success", false}};
            return answerLater(answer, this);
        };
    }
};

// Values count from 1 in list order. The code keeps its blanks while the name is trimmed: " MSC "
// becomes value 1, name "MSC Lines", code " MSC ", which lets a test check how the validator
// treats untidy codes.
QList<CrmModal> lines(const QStringList &codes)
{
    QList<CrmModal> out;
    for (const QString &code : codes)
        out.append(
            CrmModal{.value = int(out.size()) + 1, .companyName = code.trimmed() + " Lines", .companyCode = code});
    return out;
}

} // namespace

class TestContainerSubmissionValidator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An empty message stands for a pass. The asked column lists the lines requested, in order; an
    // empty list there means the verdict was reached without the backend.
    void validate_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QStringList>("lineCodes");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("asked");

        const QJsonObject msc{{"MSC", listed({"r1", "R2"})}};
        // Blanks and case are ignored on both sides: " R1 " matches "r1", and " maeu " matches
        // "MAEU". The request itself carries the trimmed "MSC". The loaded row adds no request.
        QTest::newRow("all pass; loaded needs no reference; reference case ignored")
            << QJsonArray{row("CSQU3054383", "EMPTY", "MSC", " R1 "), QJsonObject{{"equipmentNumber", "MSCU1234566"},
                                                                                  {"equipmentStatus", "LOADED"},
                                                                                  {"line", " maeu "}}}
            << QStringList{" MSC ", "MAEU"} << msc << "" << QStringList{"MSC"};
        QTest::newRow("no line") << QJsonArray{QJsonObject{{"containerNumber", "CSQU3054383"}}} << QStringList{"MSC"}
                                 << msc << "Container CSQU3054383: " + kLineRequired << QStringList{};
        // Only a missing or null line gives way to shippingLine; an empty text counts as given and
        // fails, although shippingLine holds a listed code.
        QTest::newRow("empty line does not fall back")
            << QJsonArray{QJsonObject{{"containerNumber", "A"}, {"line", ""}, {"shippingLine", "MSC"}}}
            << QStringList{"MSC"} << msc << "Container A: " + kLineRequired << QStringList{};
        QTest::newRow("null line falls back to shippingLine")
            << QJsonArray{QJsonObject{{"containerNumber", "A"}, {"line", QJsonValue::Null}, {"shippingLine", "MSC"}}}
            << QStringList{"MSC"} << msc << "" << QStringList{};
        QTest::newRow("line not on the list") << QJsonArray{row("A", "LOADED", "ZZZ")} << QStringList{"MSC"} << msc
                                              << "Container A: " + kLineNotListed << QStringList{};
        QTest::newRow("no lines known at all") << QJsonArray{row("A", "LOADED", "MSC")} << QStringList{} << msc
                                               << "Container A: " + kLineNotListed << QStringList{};
        // The status is recognised despite blanks and small letters, and the message shows the
        // number trimmed and in capitals. A blank reference is turned down before any request is
        // made.
        QTest::newRow("empty container without a reference")
            << QJsonArray{row(" csqu3054383 ", " empty ", "MSC", "  ")} << QStringList{"MSC"} << msc
            << "Container CSQU3054383: " + kRefRequired << QStringList{};
        QTest::newRow("reference not listed") << QJsonArray{row("A", "EMPTY", "MSC", "R3")} << QStringList{"MSC"} << msc
                                              << "Container A: " + kRefNotListed << QStringList{"MSC"};
        // The failed flag outweighs the well-formed empty list beside it; otherwise the driver
        // would be told that the reference is not listed when nothing was verified.
        QTest::newRow("failed answer") << QJsonArray{row("A", "EMPTY", "MSC", "R1")} << QStringList{"MSC"}
                                       << QJsonObject{{"MSC", QJsonObject{{"success", false}, {"data", QJsonArray{}}}}}
                                       << "Container A: " + kRefUnverified << QStringList{"MSC"};
        QTest::newRow("answer whose data is no list")
            << QJsonArray{row("A", "EMPTY", "MSC", "R1")} << QStringList{"MSC"}
            << QJsonObject{{"MSC", QJsonObject{{"success", true}, {"data", QJsonObject{{"referenceNumber", "R1"}}}}}}
            << "Container A: " + kRefUnverified << QStringList{"MSC"};
        QTest::newRow("answer that is no map")
            << QJsonArray{row("A", "EMPTY", "MSC", "R1")} << QStringList{"MSC"}
            << QJsonObject{{"MSC", QJsonArray{QJsonObject{{"referenceNumber", "R1"}}}}}
            << "Container A: " + kRefUnverified << QStringList{"MSC"};
        // Success without data is a verified empty list, so the verdict is "not listed" and not
        // "unable to verify".
        QTest::newRow("answer without data lists nothing")
            << QJsonArray{row("A", "EMPTY", "MSC", "R1")} << QStringList{"MSC"}
            << QJsonObject{{"MSC", QJsonObject{{"success", true}}}} << "Container A: " + kRefNotListed
            << QStringList{"MSC"};
        QTest::newRow("row without a number named by its position")
            << QJsonArray{row("A", "LOADED", "MSC"), QJsonObject{{"equipmentStatus", "LOADED"}}} << QStringList{"MSC"}
            << msc << "Container 2: " + kLineRequired << QStringList{};
        // The 5 is skipped without a message but still takes position 1, so the row after it,
        // whose number is empty, is named 2.
        QTest::newRow("elements that are no map still count")
            << QJsonArray{5, QJsonObject{{"containerNumber", ""}, {"line", "ZZZ"}}} << QStringList{"MSC"} << msc
            << "Container 2: " + kLineNotListed << QStringList{};
        // A asks for MSC and B reuses that answer after trimming. C asks for MAEU, and D is loaded
        // and asks nothing. E passes the list check as MSC whatever its case, yet "msc" is
        // requested separately, which gives three requests for five rows.
        QTest::newRow("one request per line, in row order; letter case makes another line")
            << QJsonArray{row("A", "EMPTY", "MSC", "R1"), row("B", "EMPTY", " MSC ", "R2"),
                          row("C", "EMPTY", "MAEU", "M1"), row("D", "LOADED", "CMA"), row("E", "EMPTY", "msc", "r2")}
            << QStringList{"MSC", "MAEU", "CMA"}
            << QJsonObject{{"MSC", listed({"R1", "R2"})}, {"MAEU", listed({"M1"})}, {"msc", listed({"R2"})}} << ""
            << QStringList{"MSC", "MAEU", "msc"};
        // MAEU has a good answer waiting but is missing from asked: references are fetched as the
        // rows are reached, not gathered beforehand.
        QTest::newRow("stops at the first problem")
            << QJsonArray{row("A", "EMPTY", "MSC", "BAD"), row("B", "EMPTY", "MAEU", "M1")}
            << QStringList{"MSC", "MAEU"} << QJsonObject{{"MSC", listed({"R1"})}, {"MAEU", listed({"M1"})}}
            << "Container A: " + kRefNotListed << QStringList{"MSC"};
    }
    void validate()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QStringList, lineCodes);
        QFETCH(QJsonObject, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, asked);
        AppState state(nullptr);
        state.updateSteamshipLines(lines(lineCodes));
        CannedReferences backend{.answers = answers};
        // waitFor runs the event loop until the task is done, so state, rows and backend outlive
        // every suspension.
        const std::optional<QString> result =
            QCoro::waitFor(ContainerSubmissionValidator::validateContainers(&state, rows, backend.fetcher()));
        QCOMPARE(result.value_or(QString()), message);
        // value_or turns both no value and an empty text into "", so this second comparison is
        // what insists that a pass has no value.
        QCOMPARE(result.has_value(), !message.isEmpty());
        QCOMPARE(backend.asked, asked);
        // At most 1 and not exactly 1, because cases decided without a request leave the mark at
        // 0.
        QVERIFY(backend.mostInFlight <= 1);
    }

    // A failed answer is not remembered: the next check asks again.
    void failedAnswerIsAskedAgain()
    {
        AppState state(nullptr);
        state.updateSteamshipLines(lines({"MSC"}));
        const QJsonArray rows{row("A", "EMPTY", "MSC", "R1")};
        // No answers yet, so the first check gets the default failed one.
        CannedReferences backend;
        const auto first =
            QCoro::waitFor(ContainerSubmissionValidator::validateContainers(&state, rows, backend.fetcher()));
        QCOMPARE(first, std::optional<QString>("Container A: " + kRefUnverified));
        backend.answers.insert("MSC", listed({"R1"}));
        const auto second =
            QCoro::waitFor(ContainerSubmissionValidator::validateContainers(&state, rows, backend.fetcher()));
        QCOMPARE(second, std::nullopt);
        // Both checks share one AppState and one backend; a remembered failure would leave a
        // single entry here.
        QCOMPARE(backend.asked, QStringList({"MSC", "MSC"}));
    }

    // A fetcher that throws counts as a failed request, not as the end of the kiosk.
    void throwingFetcherIsAFailedRequest()
    {
        AppState state(nullptr);
        state.updateSteamshipLines(lines({"MSC"}));
        // The co_return is never reached, but it makes the lambda a coroutine. The exception is
        // therefore stored in the task and comes out where the task is awaited, not from the call
        // itself.
        const ContainerSubmissionValidator::ReferenceFetcher throwing = [](QString) -> QCoro::Task<QJsonValue> {
            throw std::runtime_error("connection reset");
            co_return QJsonValue();
        };
        const auto result = QCoro::waitFor(ContainerSubmissionValidator::validateContainers(
            &state, QJsonArray{row("A", "EMPTY", "MSC", "R1")}, throwing));
        QCOMPARE(result, std::optional<QString>("Container A: " + kRefUnverified));
    }

    // Without a fetcher the check asks the backend through the endpoint client.
    void asksTheBackend()
    {
        FakeBackend http;
        // Declared after http, so it is destroyed before the backend it was given.
        BackendScope scope(http);
        http.on("Terminal/GetMovementReferences", FakeResponse::json(listed({"R1"})));
        AppState state(nullptr);
        state.updateSteamshipLines(lines({"MSC"}));
        const auto result = QCoro::waitFor(
            ContainerSubmissionValidator::validateContainers(&state, QJsonArray{row("A", "EMPTY", "MSC", "R1")}));
        QCOMPARE(result, std::nullopt);
        QCOMPARE(http.requests().size(), 1);
        // The line code travels in the JSON body of the request, under SSLineCode.
        QCOMPARE(http.requests().first().json().toObject().value("SSLineCode").toString(), QString("MSC"));
    }
};

QTEST_GUILESS_MAIN(TestContainerSubmissionValidator)
#include "tst_container_submission_validator.moc"
