// The truck number step: what Continue stores, the translated toast, the prefill and Back,
// and the step in a real window in English and Punjabi.
#include "flow_step_host.h"
#include "flow_step_rig.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "screen_rig.h"
#include "screenshot.h"
#include "step_kind.h"
#include "translations.h"
#include "truck_number_screen.h"
#include "typing.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The screen's state over a bare visit, with no host and no window, for tests that need no more
// than its controller and signals.
struct Visit
{
    IngateFlowState visit;
    AppState app;
    ManualClock clock;
    // Must stay the last member: it is built from the addresses of the three above. Members are
    // constructed in this order and destroyed in reverse, so the step never outlives what it
    // points to.
    TruckNumberScreenState step{StepContext{&visit, &app, &clock}};
};

} // namespace

// The tests widen step by step: first the state alone, then the state inside a host, then the step
// in a window. Translations and the toast overlay are singletons shared by the whole process, so
// cleanup() resets them after every test row.
class TestTruckNumberScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(ScreenRig::startCase()); }
    void cleanup() { ScreenRig::resetSingletons(); }

    // Both rows hold nothing once trimmed. The second has real characters in it, so a check for an
    // empty raw text would let it through.
    void blanksToastInTheDriversLanguage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("language");
        QTest::newRow("empty, English") << ""
                                        << "English";
        QTest::newRow("blanks, Punjabi") << "  \t "
                                         << "Punjabi";
    }

    void blanksToastInTheDriversLanguage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, language);
        Visit v;
        v.app.updateLanguage(language);
        v.step.numberController()->setText(typed);
        // The spies are made after the text is set, so they count what forward() causes and
        // nothing earlier.
        QSignalSpy visitChanged(&v.visit, &IngateFlowState::changed);
        QSignalSpy continued(&v.step, &FlowStep::continueRequested);
        QSignalSpy toasts(LoadingOverlay::instance(), &LoadingOverlay::toasted);
        v.step.forward();
        QCOMPARE(toasts.size(), 1);
        // The toast's text is the signal's second argument.
        const QString text = toasts.first().at(1).toString();
        QCOMPARE(text, Translations::instance()->getTranslation("enter_truck_number", language));
        // The comparison above looks the text up the same way as the expected value, so it would
        // also pass if Punjabi fell back to English. This line catches a missing translation.
        if (language == "Punjabi")
            QVERIFY(text != Translations::instance()->getTranslation("enter_truck_number", "English"));
        // A refused number leaves the visit untouched and the step where it is.
        QCOMPARE(visitChanged.size(), 0);
        QCOMPARE(continued.size(), 0);
    }

    void storesTheTrimmedNumberAsTyped()
    {
        Visit v;
        // One key that the submit must overwrite and one that it must leave alone.
        v.visit.updateDriverDetailsMap(QJsonObject{{"firstName", "Harjit"}, {"customerName", "OLD"}});
        v.step.numberController()->setText("  trk 4821a \t");
        QSignalSpy continued(&v.step, &FlowStep::continueRequested);
        v.step._onSubmit();
        QCOMPARE(continued.size(), 1);
        // Lower case kept: the flow upper-cases at the hand-over.
        QCOMPARE(v.visit.truckNumber(), QString("trk 4821a"));
        const QJsonObject map = v.visit.driverDetails();
        // The outer blanks go and the inner one stays: "  trk 4821a \t" becomes "trk 4821a", both
        // in the visit's own field and in the map.
        QCOMPARE(map.value("transportationNumber"), QJsonValue("trk 4821a"));
        // The two flags are real truth values.
        QCOMPARE(map.value("needsAutoIngate"), QJsonValue(false));
        QCOMPARE(map.value("needsAutoOutgate"), QJsonValue(false));
        // "OLD" is blanked, so a customer kept from before does not stay attached to the newly
        // entered number.
        QCOMPARE(map.value("customerName"), QJsonValue(""));
        QCOMPARE(map.value("transportationNumberId"), QJsonValue(""));
        // The submit merges into the map instead of replacing it.
        QCOMPARE(map.value("firstName"), QJsonValue("Harjit"));
    }

    void prefillAndBack()
    {
        IngateFlowState visit;
        AppState app;
        ManualClock clock;
        FlowStepHost host(StepContext{&visit, &app, &clock});
        // Stored before the step is shown, so the empty text below proves that showing alone does
        // not read it.
        visit.updateTruckNumber("TRK1");
        auto *step = qobject_cast<TruckNumberScreenState *>(host.show(StepKind::TruckNumber));
        QVERIFY(step);
        // Filled in start(), after the step is on screen.
        QCOMPARE(step->numberController()->text(), QString());
        step->start();
        QCOMPARE(step->numberController()->text(), QString("TRK1"));
        // Edited but not submitted: Back has to drop "TRK2" and leave "TRK1" in the visit.
        step->numberController()->setText("TRK2");
        QSignalSpy back(&host, &FlowStepHost::backRequested);
        step->back();
        QCOMPARE(back.size(), 1);
        QCOMPARE(visit.truckNumber(), QString("TRK1"));
        // updateTruckNumber() does not reach the map. An absent key would give an undefined value,
        // which differs from "", so the key has to be there.
        QCOMPARE(visit.driverDetails().value("transportationNumber"), QJsonValue(""));
    }

    void enterEqualsForwardInAWindow()
    {
        FlowStepRig rig;
        QVERIFY2(rig.load({1280, 720}, 2), qPrintable(rig.h.errors()));
        rig.visit.updateTruckNumber("OLD7");
        QSignalSpy continued(&rig.host, &FlowStepHost::continueRequested);
        auto *step = qobject_cast<TruckNumberScreenState *>(rig.show(StepKind::TruckNumber));
        QVERIFY(step);
        QQuickItem *input = ScreenRig::below(rig.find("truckNumberField"), "kioskTextInput");
        // Wait for the prefill before typing, or it could arrive late and overwrite the typed
        // text.
        QTRY_COMPARE(input->property("text").toString(), QString("OLD7"));

        // Typed on a hardware keyboard, ended by Enter.
        rig.tap(input);
        // Key events go to the window, which passes them to the focused item, so typing has to
        // wait for the focus.
        QTRY_VERIFY(input->hasActiveFocus());
        // Without this the typed characters would join "OLD7".
        input->setProperty("text", QString());
        Typing::type(rig.h.window(), " ab12 ");
        QTest::keyClick(rig.h.window(), Qt::Key_Return);
        QCOMPARE(continued.size(), 1);
        QCOMPARE(rig.visit.truckNumber(), QString("ab12"));

        // The bar's forward button does the same.
        input->setProperty("text", QString("CD34"));
        QVERIFY(rig.tap("flowForward"));
        QCOMPARE(rig.visit.truckNumber(), QString("CD34"));
    }

    void screenshots_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("language");
        // Two sizes by two languages give four rows, tagged like "1280x720 English". The tag also
        // names the image.
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)})
            for (const char *language : {"English", "Punjabi"})
                QTest::newRow(qPrintable(QString("%1x%2 %3").arg(size.width()).arg(size.height()).arg(language)))
                    << size << QString(language);
    }

    void screenshots()
    {
        QFETCH(QSize, size);
        QFETCH(QString, language);
        FlowStepRig rig;
        rig.app.updateLanguage(language);
        rig.visit.updateTruckNumber("TRK4821");
        QVERIFY2(rig.load(size, 2), qPrintable(rig.h.errors()));
        QVERIFY(rig.show(StepKind::TruckNumber));
        const QString title = Translations::instance()->getTranslation("truck_number", language);
        QTRY_COMPARE(rig.find("truckTitle")->property("text").toString(), title);
        // The blank in the tag becomes an underscore, as in "truck_number_1280x720_English".
        const QImage image =
            rig.screenshot(QStringLiteral("truck_number_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        // One image pixel for one window unit; a scaled capture would fail here.
        QCOMPARE(image.size(), size);

        const QRect window(QPoint(0, 0), size);
        for (const char *name : {"truckNumberField", "flowForward", "flowBack"}) {
            const QRect r = rig.rectOf(name);
            QVERIFY2(window.contains(r), name);
            QVERIFY2(r.height() >= 44 && r.width() >= 44, name);
        }
        // Plain texts have to be inside the window, but need no minimum size for tapping.
        for (const char *name : {"truckTitle", "truckSubtitle", "truckLabel"})
            QVERIFY2(window.contains(rig.rectOf(name)), name);
    }
};

QTEST_MAIN(TestTruckNumberScreen)
#include "tst_truck_number_screen.moc"
