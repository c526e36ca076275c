// The small text rules of the equipment steps: the code of a display text, the first
// error of an answer, the status choice shown, the blank items and the customer
// suggestions.
#include "blank_items.h"
#include "customer_suggestions.h"
#include "equipment_status.h"
#include "equipment_texts.h"
#include "json_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// Each rule is fed plain values and its result compared, with no window or shared state between
// the tests. Where a rule has many cases, a method ending in _data fills a table, and Qt Test runs
// the method of the same name once per row, which fetches the columns by name. Column names and
// types therefore have to agree between the two. The remaining tests build their input in place.
class TestEquipmentTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extractCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::newRow("display text") << "MRD (Meridian Ocean Lines)"
                                      << "MRD";
        QTest::newRow("blanks around") << "  MRD  (Meridian)  "
                                       << "MRD";
        QTest::newRow("a bare code") << " REL-0012 "
                                     << "REL-0012";
        // A bracket that is never closed is not a display text, so the whole text comes back
        // instead of "ABC".
        QTest::newRow("only an opening bracket") << "ABC (Alpha"
                                                 << "ABC (Alpha";
        // Both brackets are present, so the text is cut at the opening one, even though the
        // closing one stands before it.
        QTest::newRow("closing bracket first") << "X) Y (Z"
                                               << "X) Y";
        // The cut is at the first opening bracket; cutting at the last would give "A (B)".
        QTest::newRow("two names") << "A (B) (C)"
                                   << "A";
        // A bracket at position 0 still counts as found, so the code is empty and not the full
        // "(Name)".
        QTest::newRow("nothing before the bracket") << "(Name)"
                                                    << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void extractCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QCOMPARE(EquipmentTexts::extractCode(text), code);
    }

    // The expected codes refer to the three customers built in the test method; changing those
    // means changing these rows.
    void customerSuggestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("empty text: all, in order") << "" << QStringList{"ALP", "BRK", "CDX"};
        QTest::newRow("name, ignoring case") << "brook" << QStringList{"BRK"};
        // "cd" occurs in no name, only in the code CDX, so this row fails if codes are not
        // searched.
        QTest::newRow("code, ignoring case") << "cd" << QStringList{"CDX"};
        // ALP matches by name and code yet appears once; CDX matches only through the "a" in
        // "Cedar".
        QTest::newRow("name or code") << "a" << QStringList{"ALP", "CDX"};
        QTest::newRow("blanks are part of the text") << " lines" << QStringList{"ALP", "CDX"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void customerSuggestions()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        const QList<CrmModal> customers{{1, "Alpha Lines", "ALP"}, {2, "Brookside", "BRK"}, {3, "Cedar Lines", "CDX"}};
        QStringList got;
        // The leading :: is needed: inside the class the plain name finds this test method, which
        // hides the free function.
        for (const CrmModal &c : ::customerSuggestions(customers, text))
            got << c.companyCode;
        QCOMPARE(got, codes);
    }
    void customerSuggestionsStopAtFifty()
    {
        QList<CrmModal> many;
        // The value equals the position in the list, so the values in the result tell which
        // customers were kept.
        for (int i = 0; i < 120; ++i)
            many.append({i, QStringLiteral("Customer %1").arg(i), QStringLiteral("C%1").arg(i)});
        const QList<CrmModal> got = ::customerSuggestions(many, "customer");
        // All 120 names match, so the limit alone decides: the first 50 in list order stay, values
        // 0 to 49.
        QCOMPARE(got.size(), 50);
        QCOMPARE(got.first().value, 0);
        QCOMPARE(got.last().value, 49);
        QCOMPARE(::customerSuggestions(many, "C11").size(), 11); // C11, C110..C119
    }

    void firstErrorText_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("a text") << QByteArray(R"({"success":false,"errors":["Not on yard","x"]})") << "Not on yard";
        QTest::newRow("a number") << QByteArray(R"({"errors":[404]})") << "404";
        QTest::newRow("a truth value") << QByteArray(R"({"errors":[false]})") << "false";
        // Only the first entry is read: a null there gives an empty text and does not fall through
        // to "later".
        QTest::newRow("null is empty") << QByteArray(R"({"errors":[null,"later"]})") << "";
        // An entry that is a map is shown as compact JSON, without blanks or line breaks.
        QTest::newRow("a map") << QByteArray(R"({"errors":[{"code":7}]})") << R"({"code":7})";
        QTest::newRow("an empty list") << QByteArray(R"({"errors":[]})") << "";
        QTest::newRow("not a list") << QByteArray(R"({"errors":"Not on yard"})") << "";
        QTest::newRow("no errors") << QByteArray(R"({"success":false})") << "";
        QTest::newRow("not a map") << QByteArray(R"(["Not on yard"])") << "";
    }
    void firstErrorText()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QCOMPARE(EquipmentTexts::firstErrorText(Json::parse(answer).value()), text);
    }

    void selectedStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("empty");
        QTest::newRow("LOADED") << "LOADED"
                                << "LOADED" << true << false;
        QTest::newRow("FULL counts as loaded") << "FULL"
                                               << "LOADED" << true << false;
        // Blanks around the status and its letter case are ignored before FULL is mapped to
        // LOADED.
        QTest::newRow("lower case, blanks") << " full "
                                            << "LOADED" << true << false;
        QTest::newRow("EMPTY") << "Empty"
                               << "EMPTY" << false << true;
        QTest::newRow("nothing") << ""
                                 << "" << false << false;
        // A status outside the known ones behaves like none: no choice is selected and neither
        // question is answered with yes.
        QTest::newRow("unknown") << "HALF"
                                 << "" << false << false;
    }
    void selectedStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, selected);
        QFETCH(bool, loaded);
        QFETCH(bool, empty);
        QCOMPARE(EquipmentStatus::selectedChoice(status), selected);
        QCOMPARE(EquipmentStatus::isLoaded(status), loaded);
        QCOMPARE(EquipmentStatus::isEmpty(status), empty);
        // Known means exactly loaded or empty, so it needs no column of its own; "HALF" and ""
        // must both give false.
        QCOMPARE(EquipmentStatus::isKnown(status), loaded || empty);
    }

    void blankItems()
    {
        const EquipmentData blank = BlankItems::blank("CONTAINER");
        QCOMPARE(blank, (EquipmentData{.equipmentType = "CONTAINER", .equipmentStatus = "EMPTY"}));
        QVERIFY(!blank.isLookedUp);

        const EquipmentData found = BlankItems::unscheduled("CONTAINER", "CSQU3054383");
        EquipmentData expected{.equipmentNumber = "CSQU3054383", .equipmentType = "CONTAINER"};
        expected.isLookedUp = true;
        QCOMPARE(found, expected);
        // The expected item leaves these flags at the struct's defaults, so the comparison alone
        // would not notice a default that turned true.
        QVERIFY(!found.isScheduled && !found.isValidatedByDriver && !found.isOnYard);

        // The status is emptied too: a card whose number changed has no status yet.
        const EquipmentData cleared = BlankItems::cleared("CONTAINER", "CSQU305");
        QCOMPARE(cleared,
                 (EquipmentData{.equipmentNumber = "CSQU305", .equipmentType = "CONTAINER", .equipmentStatus = ""}));
    }
};

QTEST_GUILESS_MAIN(TestEquipmentTexts)
#include "tst_equipment_texts.moc"
