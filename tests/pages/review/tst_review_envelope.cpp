// Reading a submission's answer: accepted only for a success that is exactly true, and
// the failure text of each page's rule over the shapes the backend and the client give.
#include "api_service.h"
#include "json_util.h"
#include "review_envelope.h"

#include <QTest>

using Verdict = ReviewEnvelope::Verdict;
using Rule = ReviewEnvelope::FailureRule;
// Lets QTest carry a Verdict through the data table, from addColumn to QFETCH. The macro
// specialises a Qt template, so it stands at file scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ReviewEnvelope::Verdict)

namespace {

// Any JSON value may stand at the top, so rows can also pass a list or a bare text. The parse
// result is unwrapped unchecked: a row's text must be well-formed JSON.
QJsonValue json(const char *text)
{
    return Json::parse(QByteArray(text)).value();
}

// A map the client made for a failed call.
QJsonValue marked(const char *text, ApiFailure failure)
{
    // toObject() gives an empty map for anything but a map, so the text passed here should be a
    // map; otherwise only the mark would remain.
    QJsonObject o = json(text).toObject();
    // Key and name come from the client's own definitions, so these rows follow a change there.
    // The row "a mark nobody knows" spells its key out and does not.
    o.insert(QLatin1String(ApiFailureMark::key), QLatin1String(apiFailureName(failure)));
    return o;
}

// The two fallback texts differ, so a row shows which of them a rule chose.
const QString D = "the page's default";
const QString G = "the page's guard text";

} // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// _data. The tables hold the expectations; the test bodies only read an answer and compare.
class TestReviewEnvelope : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without a mark, success alone decides: true is accepted, false is refused, and any other
    // type or no value at all is malformed.
    void verdict_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<Verdict>("verdict");
        QTest::newRow("true") << json(R"({"success":true})") << Verdict::accepted;
        QTest::newRow("false") << json(R"({"success":false,"errors":["E"]})") << Verdict::refused;
        // Nothing is converted to a truth value: the text "true", the number 1 and null are all
        // malformed, not accepted or refused.
        QTest::newRow("text true") << json(R"({"success":"true"})") << Verdict::malformed;
        QTest::newRow("one") << json(R"({"success":1})") << Verdict::malformed;
        QTest::newRow("null") << json(R"({"success":null})") << Verdict::malformed;
        QTest::newRow("absent") << json(R"({"data":[]})") << Verdict::malformed;
        QTest::newRow("an empty body (a list)") << json("[]") << Verdict::malformed;
        QTest::newRow("a text") << json(R"("ok")") << Verdict::malformed;
        // The client's maps: nothing sent is a refusal; a request that may have arrived is
        // neither accepted nor refused.
        QTest::newRow("no connection") << marked(R"({"success":false})", ApiFailure::connectivity) << Verdict::refused;
        QTest::newRow("request not built") << marked(R"({"success":false})", ApiFailure::request) << Verdict::refused;
        QTest::newRow("cut or timed out") << marked(R"({"success":false})", ApiFailure::transport) << Verdict::noAnswer;
        QTest::newRow("unreadable") << marked(R"({"success":false})", ApiFailure::unreadable) << Verdict::noAnswer;
        // The mark outranks the content: this map has a plain false and an error text, yet it
        // counts as no answer because the request may have been handled.
        QTest::newRow("error page") << marked(R"({"success":false,"errors":["Something went wrong"]})",
                                              ApiFailure::status)
                                    << Verdict::noAnswer;
        // An unknown mark is ignored, so success:false decides as it would in an unmarked map.
        QTest::newRow("a mark nobody knows")
            << json(R"({"success":false,"kioskCallFailure":"elsewhere"})") << Verdict::refused;
    }

    void verdict()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(Verdict, verdict);
        QCOMPARE(ReviewEnvelope::read(answer).verdict(), verdict);
    }

    // One row per answer; the columns are the pages' rules.
    void failureText_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        // Each list needs six texts in the order of the rules in failureText(), which reads them
        // by position.
        QTest::addColumn<QStringList>("texts");
        // container in-gate | straight trucks | container out-gate | trailers | trucks | passenger
        QTest::newRow("errors null") << json(R"({"success":false,"errors":null})") << QStringList{G, D, D, D, D, D};
        QTest::newRow("errors absent") << json(R"({"success":false})") << QStringList{G, D, D, D, D, D};
        // An empty list differs from an absent one for the second rule only: errors is there but
        // has no first entry, so the guard text replaces the default.
        QTest::newRow("errors empty") << json(R"({"success":false,"errors":[]})") << QStringList{G, G, D, D, D, D};
        // A null first entry gives the default, not the guard, and no rule moves on to "E2".
        QTest::newRow("first error null")
            << json(R"({"success":false,"errors":[null,"E2"]})") << QStringList{D, D, D, D, D, D};
        // The first two rules want a text and fall to the guard, while the next two turn the
        // number into "42".
        QTest::newRow("first error not text")
            << json(R"({"success":false,"errors":[42]})") << QStringList{G, G, "42", "42", D, D};
        QTest::newRow("first error text") << json(R"({"success":false,"errors":["E1","E2"],"messages":"M"})")
                                          << QStringList{"E1", "E1", "E1", "E1", D, "M"};
        // A blank first entry counts as no text, yet the list is not empty, so even the guarded
        // rules give the default.
        QTest::newRow("first error blank")
            << json(R"({"success":false,"errors":[" "]})") << QStringList{D, D, D, D, D, D};
        // errors must be a list: a bare text is not shown by any rule.
        QTest::newRow("errors a text") << json(R"({"success":false,"errors":"E"})") << QStringList{G, G, D, D, D, D};
        QTest::newRow("messages text") << json(R"({"success":false,"errors":[],"messages":"M"})")
                                       << QStringList{G, G, D, "M", D, "M"};
        // A list of messages is shown whole, in brackets and joined with a comma and a blank.
        QTest::newRow("messages list") << json(R"({"success":false,"errors":[],"messages":["M1","M2"]})")
                                       << QStringList{G, G, D, "[M1, M2]", D, "[M1, M2]"};
        // The driver never reads "[]" or an empty text.
        QTest::newRow("messages empty list")
            << json(R"({"success":false,"errors":[],"messages":[]})") << QStringList{G, G, D, D, D, D};
        // Here errors is absent, not empty, so the second rule gives its default where the
        // neighbouring rows give the guard.
        QTest::newRow("messages list of blanks")
            << json(R"({"success":false,"messages":["", " "]})") << QStringList{G, D, D, D, D, D};
        QTest::newRow("messages empty text")
            << json(R"({"success":false,"errors":[],"messages":""})") << QStringList{G, G, D, D, D, D};
        QTest::newRow("not a map") << json(R"(["Something"])") << QStringList{G, G, D, D, D, D};
        // A malformed answer is not searched for texts: E1 and M are present but unused, and the
        // result equals that of a list.
        QTest::newRow("success not a truth value")
            << json(R"({"success":"false","errors":["E1"],"messages":"M"})") << QStringList{G, G, D, D, D, D};
        // What the client gives without a connection: nothing was sent, the pages' rules apply.
        QTest::newRow("connectivity failure")
            << marked(R"({"success":false,"messages":["Connectivity Failure"],"errors":["Connectivity Failure"]})",
                      ApiFailure::connectivity)
            << QStringList{
                   "Connectivity Failure",  "Connectivity Failure", "Connectivity Failure", "Connectivity Failure", D,
                   "[Connectivity Failure]"};
        // The backend's own answers of the same shapes as the client's failures.
        QTest::newRow("backend's bare no") << json(R"({"success":false})") << QStringList{G, D, D, D, D, D};
        // Same map as the "error page" row of failureTextWithoutAnswer_data(), but without the
        // mark, so its error text does reach the driver.
        QTest::newRow("backend's unreadable refusal")
            << json(R"({"success":false,"errors":["Something went wrong"]})") << QStringList{"Something went wrong",
                                                                                             "Something went wrong",
                                                                                             "Something went wrong",
                                                                                             "Something went wrong",
                                                                                             D,
                                                                                             D};
    }

    // A request that may have arrived without an answer: one text on every page, whatever
    // its rule and whatever the map holds.
    void failureTextWithoutAnswer_data()
    {
        // No column for the text: each row must give the same noAnswerText.
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("cut") << marked(R"({"success":false})", ApiFailure::transport);
        QTest::newRow("unreadable") << marked(R"({"success":false})", ApiFailure::unreadable);
        QTest::newRow("error page") << marked(R"({"success":false,"errors":["Something went wrong"]})",
                                              ApiFailure::status);
    }
    void failureTextWithoutAnswer()
    {
        QFETCH(QJsonValue, answer);
        const ReviewEnvelope e = ReviewEnvelope::read(answer);
        QVERIFY(e.noAnswer());
        QVERIFY(!e.accepted());
        // Both D and G are passed to every rule, so a rule that fell back to either would fail the
        // comparison.
        for (Rule rule : {Rule::firstError, Rule::firstErrorWhenPresent, Rule::firstErrorOfList,
                          Rule::firstErrorThenMessages, Rule::defaultText, Rule::messages})
            QCOMPARE(e.failureText(rule, D, G), ReviewEnvelope::noAnswerText);
    }

    void failureText()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(QStringList, texts);
        const ReviewEnvelope e = ReviewEnvelope::read(answer);
        // The first two pages have a guard text; the others show their default there too.
        const QList<std::pair<Rule, QString>> rules{{Rule::firstError, G},
                                                    {Rule::firstErrorWhenPresent, G},
                                                    {Rule::firstErrorOfList, QString()},
                                                    {Rule::firstErrorThenMessages, QString()},
                                                    {Rule::defaultText, QString()},
                                                    {Rule::messages, QString()}};
        // QCOMPARE leaves the function at the first mismatch, so a failing row reports only its
        // first wrong rule.
        for (qsizetype i = 0; i < rules.size(); ++i)
            QCOMPARE(e.failureText(rules.at(i).first, D, rules.at(i).second), texts.at(i));
    }

    // The list is handed out only when data really is a list; a map under data, or an answer that
    // is no map, gives an empty optional.
    void dataList()
    {
        QVERIFY(ReviewEnvelope::read(json(R"({"success":true,"data":[{"id":1}]})")).dataList().has_value());
        QVERIFY(!ReviewEnvelope::read(json(R"({"success":true,"data":{"id":1}})")).dataList());
        QVERIFY(!ReviewEnvelope::read(json("[]")).dataList());
    }
};

// Supplies main(). The moc include below it is needed because the Q_OBJECT class is defined in
// this source file, not in a header.
QTEST_MAIN(TestReviewEnvelope)
#include "tst_review_envelope.moc"
