// The shared transportation-company field: its fallback rules, the pick, clear, toggle and
// free-text selections it reports, the fill text, and the part in a real window.
#include "fonts.h"
#include "screen_rig.h"
#include "transportation_company_field.h"
#include "typing.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

namespace {

// Sample companies as id, name and code. The field labels a company with its code and then the
// name in brackets, "ABC (Alpha Lines)" here, and reports the id as text, 11 as "11".
const CrmModal kAlpha{11, "Alpha Lines", "ABC"};
// The code is in lower case, so the fallback finds it only by ignoring case; reports must then
// carry it as stored, "misc".
const CrmModal kMisc{99, "Miscellaneous", "misc"};
const CrmModal kQorb{301, "Qorb Drayage", "QORB"};

// Reads the company out of the newest report. The spy must hold at least one, as last() on an
// empty list is out of range; a test that expects no report compares size() instead.
CompanySelection lastSelection(const QSignalSpy &spy)
{
    return spy.last().first().value<CompanySelection>();
}

} // namespace

// Lets a QVariant carry the type, which the spies and value<CompanySelection>() rely on. The macro
// specializes a Qt template, so it stays outside the unnamed namespace.
Q_DECLARE_METATYPE(CompanySelection)

class TestTransportationCompanyField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Fonts::install();
        // Done before any spy exists, because QSignalSpy can keep a signal's argument only when
        // its type is known to the meta-type system.
        qRegisterMetaType<CompanySelection>();
    }
    // Qt Test calls this after each data row too, not just after each test function.
    void cleanup() { ScreenRig::resetSingletons(); }

    void freeTextFallback_data()
    {
        QTest::addColumn<QList<CrmModal>>("companies");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");

        // The MISC entry is second of three, so a rule that took the first company would give
        // "ABC" and "11" and fail. The blanks around the name have to come back as typed.
        QTest::newRow("a MISC entry in any case, not the first") << QList<CrmModal>{kAlpha, kMisc, kQorb} << " Own Co "
                                                                 << "misc"
                                                                 << "99";
        // kQorb leads the list here, so the result follows list order and not the lowest id.
        QTest::newRow("no MISC entry: the first") << QList<CrmModal>{kQorb, kAlpha} << "Own Co"
                                                  << "QORB"
                                                  << "301";
        // There is no company to borrow from, so the code is the fixed "MISC" and the id is empty.
        QTest::newRow("an empty list") << QList<CrmModal>{} << "Own Co"
                                       << "MISC"
                                       << "";
        QTest::newRow("an empty name still carries the company") << QList<CrmModal>{kMisc} << ""
                                                                 << "misc"
                                                                 << "99";
    }
    void freeTextFallback()
    {
        QFETCH(QList<CrmModal>, companies);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, id);

        // As a rule, and as the field reports a typed name (kept untrimmed).
        QCOMPARE(TransportationCompany::freeText(companies, text), (CompanySelection{text, code, id}));
        // Takes the same row through the field: free-text mode first, since text set in pick-list
        // mode is a search and reports nothing.
        TransportationCompanyFieldState field;
        field.setCompanies(companies);
        QSignalSpy selections(&field, &TransportationCompanyFieldState::selectionChanged);
        field.toggleMode();
        // For the empty name an "x" goes in first and is then removed, so the text really changes
        // and there is an edit to report. The last report is the one compared.
        field.controller()->setText(text.isEmpty() ? QStringLiteral("x") : text);
        if (text.isEmpty())
            field.controller()->setText(text);
        QCOMPARE(lastSelection(selections), (CompanySelection{text, code, id}));
    }

    void pickClearAndToggle()
    {
        TransportationCompanyFieldState field;
        field.setCompanies({kAlpha, kQorb});
        QSignalSpy selections(&field, &TransportationCompanyFieldState::selectionChanged);
        QSignalSpy modes(&field, &TransportationCompanyFieldState::modeChanged);

        field.chooseCompany(1);
        // The field writes the label into the controller, while the report carries the plain name,
        // so the two differ for one and the same pick.
        QCOMPARE(field.controller()->text(), QString("QORB (Qorb Drayage)"));
        QCOMPARE(lastSelection(selections), (CompanySelection{"Qorb Drayage", "QORB", "301"}));
        QCOMPARE(lastSelection(selections).toDriverKeys(), (QJsonObject{{"transportationCompanyName", "Qorb Drayage"},
                                                                        {"transportationCompanyCode", "QORB"},
                                                                        {"transportationCompanyId", "301"}}));
        // Two companies make 0 and 1 the only valid indexes. Just past the end and below zero are
        // both ignored, with no new report.
        field.chooseCompany(2); // outside the list
        field.chooseCompany(-1);
        QCOMPARE(selections.size(), 1);

        // Typing in the pick list is a search, not a company.
        field.controller()->setText("Qo");
        QCOMPARE(selections.size(), 1);

        // Clearing empties the text and also reports, so the screen drops the company it had
        // stored.
        field.clearCompany();
        QCOMPARE(field.controller()->text(), QString());
        QCOMPARE(lastSelection(selections), TransportationCompany::cleared());

        // A company is picked again so that the toggle has a text and a selection to drop.
        field.chooseCompany(0);
        field.toggleMode();
        QVERIFY(field.isFreeTextMode());
        QCOMPARE(modes.size(), 1);
        QCOMPARE(field.controller()->text(), QString());
        // The pick made 1, the clear 2, the second pick 3 and the toggle 4. A stray report at any
        // step breaks this count.
        QCOMPARE(selections.size(), 4);
        QCOMPARE(lastSelection(selections), TransportationCompany::cleared());
        // The keys stay in the map with empty values, which overwrites an earlier company where
        // missing keys would leave it.
        QCOMPARE(lastSelection(selections).toDriverKeys(), (QJsonObject{{"transportationCompanyName", ""},
                                                                        {"transportationCompanyCode", ""},
                                                                        {"transportationCompanyId", ""}}));
        // Going back to the list does not bring back the company picked before the first switch.
        field.toggleMode();
        QVERIFY(!field.isFreeTextMode());
        QCOMPARE(lastSelection(selections), TransportationCompany::cleared());
    }

    void fillIsNoEdit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an exact match shows its label") << "Qorb Drayage"
                                                        << "QORB (Qorb Drayage)";
        // fill compares names with case, unlike matchText below, which ignores it.
        QTest::newRow("another case is no match") << "qorb drayage"
                                                  << "qorb drayage";
        QTest::newRow("an unknown name shows itself") << "Own Co"
                                                      << "Own Co";
    }
    void fillIsNoEdit()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        for (bool freeText : {false, true}) {
            TransportationCompanyFieldState field;
            field.setCompanies({kAlpha, kQorb});
            if (freeText)
                field.toggleMode();
            // Created after the toggle, so a report from switching modes is not counted against
            // fill.
            QSignalSpy selections(&field, &TransportationCompanyFieldState::selectionChanged);
            field.fill(name);
            QCOMPARE(field.controller()->text(), shown);
            QCOMPARE(selections.size(), 0);
        }
    }

    void matchTextAndOwnRules()
    {
        const QList<CrmModal> list{kAlpha, kQorb};
        // Either the whole label or the whole name matches, in any case. The code alone, "QORB",
        // is not enough.
        QCOMPARE(TransportationCompany::matchText(list, "abc (alpha lines)"), std::optional(kAlpha));
        QCOMPARE(TransportationCompany::matchText(list, "QORB DRAYAGE"), std::optional(kQorb));
        QCOMPARE(TransportationCompany::matchText(list, "QORB"), std::nullopt);

        // A screen with its own rule: trimmed names, id "0" for an empty list.
        TransportationCompanyFieldState field;
        // Wraps the standard rule. No companies are set on this field, so "  Own Co " is trimmed
        // to "Own Co", the standard rule gives "MISC" with an empty id, and the id becomes "0".
        field.setFreeTextRule([](const QList<CrmModal> &companies, const QString &text) {
            CompanySelection s = TransportationCompany::freeText(companies, text.trimmed());
            if (companies.isEmpty())
                s.id = QStringLiteral("0");
            return s;
        });
        QSignalSpy selections(&field, &TransportationCompanyFieldState::selectionChanged);
        field.toggleMode();
        field.controller()->setText("  Own Co ");
        QCOMPARE(lastSelection(selections), (CompanySelection{"Own Co", "MISC", "0"}));

        // A controller of the screen's own.
        TextController own;
        // The controller is declared before the field that points to it, so it is destroyed after
        // it.
        TransportationCompanyFieldState shared(nullptr, &own);
        shared.setCompanies(list);
        shared.chooseCompany(0);
        QCOMPARE(own.text(), QString("ABC (Alpha Lines)"));
    }

    void tipFollowsTheMode()
    {
        TransportationCompanyFieldState field;
        QCOMPARE(field.tipText(), QString("Tip: Click the edit icon next to \"Transportation Company\" to enter custom "
                                          "company name if your company is not found in the list."));
        field.toggleMode();
        QCOMPARE(field.tipText(), QString("Tip: Click the list icon next to \"Transportation Company\" to select from "
                                          "dropdown if your company is not found in the list."));
        // The label quoted in the tip comes from the texts, so a screen that names its field
        // differently gets a matching tip.
        TransportationCompanyFieldState::Texts texts;
        texts.tipLabel = QStringLiteral("Transportation Company Name");
        TransportationCompanyFieldState named(texts);
        QVERIFY(named.tipText().contains("\"Transportation Company Name\""));
    }

    void inAWindow()
    {
        ScreenRig rig;
        TransportationCompanyFieldState field;
        field.setCompanies({kAlpha, kMisc});
        QSignalSpy selections(&field, &TransportationCompanyFieldState::selectionChanged);
        // Set before loading, because the QML reads companyState while its items are being
        // created.
        rig.h.engine().rootContext()->setContextProperty("companyState", &field);
        QVERIFY2(rig.loadItem("Column { width: 600; spacing: 12;"
                              " TransportationCompanyField { width: 500; company: companyState }"
                              " TransportationCompanyTip { width: 500; company: companyState } }",
                              {800, 400}),
                 qPrintable(rig.h.errors()));
        QVERIFY(rig.shows("companyDropdown"));
        QVERIFY(rig.find("companyModeToggle")->width() >= 44);

        QVERIFY(rig.tap("companyModeToggle"));
        QVERIFY(rig.shows("companyFreeText"));
        QVERIFY(rig.gone("companyDropdown"));
        QVERIFY(rig.text("transportationCompanyTipText").contains("select from dropdown"));
        // The input is searched for below the free-text part, and the tap gives it the focus that
        // the typed keys need.
        QVERIFY(rig.tap(ScreenRig::below(rig.find("companyFreeText"), "kioskTextInput")));
        Typing::type(rig.window(), "Own Co");
        // kMisc is second in the list, so the typed name goes out with its code and id, not those
        // of kAlpha.
        QTRY_COMPARE(lastSelection(selections), (CompanySelection{"Own Co", "misc", "99"}));

        field.setErrorText("Required field");
        QTRY_COMPARE(rig.text(ScreenRig::below(rig.find("companyFreeText"), "kioskTextFieldError")->objectName()),
                     QString("Required field"));

        QVERIFY(rig.tap("companyModeToggle"));
        QVERIFY(rig.shows("companyDropdown"));
        // The typed name was the last report until now, so this shows that leaving free text drops
        // it.
        QCOMPARE(lastSelection(selections), TransportationCompany::cleared());
    }
};

QTEST_MAIN(TestTransportationCompanyField)
#include "tst_transportation_company_field.moc"
