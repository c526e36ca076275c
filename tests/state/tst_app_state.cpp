// The shared application state: start values, one notification per update, reset.
#include "app_state.h"

#include <QSignalSpy>
#include <QTest>

// Checks the state object through its public getters and its changed signal, with a fresh AppState
// in each test so that no values carry over. Writes are expected to notify exactly once, while the
// setters named "Silently" must store their value without a signal. A reset returns the visit to
// its start values, keeps the terminal and the receipts, and advances the visit generation. Signal
// spies are attached after the setup where the setup itself would notify.
class TestAppState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshState()
    {
        AppState s(nullptr);
        QCOMPARE(s.page(), 0);
        QCOMPARE(s.language(), QString("English"));
        QCOMPARE(s.languages(), QStringList({"English", "Punjabi", "French"}));
        QCOMPARE(s.totalSteps(), 6);
        QVERIFY(s.equipmentType().isEmpty());
        QVERIFY(s.vehicleType().isEmpty());
        QVERIFY(s.terminal().isEmpty());
        QVERIFY(s.movementType().isEmpty());
        QVERIFY(s.chassisNumbers().isEmpty());
        // The holder is not empty at the start: it already has an inner driverDetails object, so
        // readers can go down a level without a special case.
        QCOMPARE(s.driverDetails(), QJsonObject({{"driverDetails", QJsonObject{}}}));
        // A visit starts with one blank equipment entry, and index 0 points at it.
        QCOMPARE(s.visitEquipment(), QJsonObject({{"currentIndex", 0}, {"data", QJsonArray{QJsonObject{}}}}));
        // The mark is absent from the details at the start, not stored as false.
        QVERIFY(!s.equipmentDetails().contains("returningFromReview"));
        QVERIFY(s.receiptPdfUrls().isEmpty());
    }

    void everyUpdateNotifiesOnce_data()
    {
        QTest::addColumn<int>("op");
        // The position in this list is the case number in the test below, so a new name must be
        // added at the same place as its case: "page" is 0 and "notify" is 17.
        const char *names[] = {"page",     "language",     "same language", "movementType", "terminal",
                               "vehicle",  "equipment",    "driver",        "equipmentDetails",
                               "chassis",  "chassisData",  "receipts",      "customers",    "drayage",
                               "terminals", "lines",       "sizes",         "notify"};
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }

    // Runs one operation per row on a fresh state. The getter checks show that the value arrived,
    // and the count at the end shows that listeners heard of it once.
    void everyUpdateNotifiesOnce()
    {
        QFETCH(int, op);
        AppState s(nullptr);
        QSignalSpy spy(&s, &AppState::changed);
        const QList<CrmModal> companies{CrmModal{1, "Line", "LN"}};
        switch (op) {
        case 0: s.updatePageInfo(1); QCOMPARE(s.page(), 1); break;
        case 1: s.updateLanguage("French"); QCOMPARE(s.language(), QString("French")); break;
        // English is already the start language, so this write changes nothing, yet it must still
        // notify.
        case 2: s.updateLanguage("English"); break;
        case 3: s.updateMovementType("IN-GATE"); QCOMPARE(s.movementType(), QString("IN-GATE")); break;
        case 4: s.updateTerminal("Pellory"); QCOMPARE(s.terminal(), QString("Pellory")); break;
        case 5: s.updateVehicleType("SEMI_TRUCK"); QCOMPARE(s.vehicleType(), QString("SEMI_TRUCK")); break;
        case 6: s.updateEquipmentType("CONTAINER"); QCOMPARE(s.equipmentType(), QString("CONTAINER")); break;
        case 7: s.updateDriverDetails({{"isDriverFound", true}}); QVERIFY(s.driverDetails().value("isDriverFound").toBool()); break;
        // Written as equipment details and read back as visitEquipment(): both give access to the
        // same visit data.
        case 8: s.updateEquipmentDetails({{"currentIndex", 1}, {"data", QJsonArray{}}}); QCOMPARE(s.visitEquipment().value("currentIndex").toInt(), 1); break;
        case 9: s.updateChassisNumbers({"CH1", "CH2"}); QCOMPARE(s.chassisNumbers(), QStringList({"CH1", "CH2"})); break;
        case 10: s.updateChassisDataIngate(QJsonArray{QJsonObject{{"chassisNo", "CH1"}}}); QCOMPARE(s.chassisDataIngate().size(), 1); break;
        case 11: s.setReceiptPdfUrls({"https://x/1.pdf"}); QCOMPARE(s.receiptPdfUrls().size(), 1); break;
        case 12: s.updateCustomers(companies); QCOMPARE(s.customers(), companies); break;
        case 13: s.updateDrayageProviders(companies); QCOMPARE(s.drayageProviders(), companies); break;
        case 14: s.updateContainerTerminals(companies); QCOMPARE(s.containerTerminals(), companies); break;
        case 15: s.updateSteamshipLines(companies); QCOMPARE(s.steamshipLines(), companies); break;
        case 16: s.updateContainerSizes({ConfigModal{"40HC"}}); QCOMPARE(s.containerSizeIds(), QStringList({"40HC"})); break;
        // Notifies without any write, so there is no value to check.
        case 17: s.notify(); break;
        }
        // Too many signals fail here as well as too few. A row whose number has no case also
        // fails, since its count stays 0.
        QCOMPARE(spy.count(), 1);
    }

    void resetKeepsTerminalAndReceipts()
    {
        AppState s(nullptr);
        // The setup moves the fields away from their start values first; otherwise a field that
        // the reset forgot would still pass.
        s.updateTerminal("Pellory");
        s.updateLanguage("Punjabi");
        s.updatePageInfo(2);
        s.updateMovementType("OUT-GATE");
        s.updateEquipmentType("CONTAINER");
        s.updateVehicleType("SEMI_TRUCK");
        s.updateChassisNumbers({"CH1"});
        s.updateDriverDetails({{"isDriverFound", true}});
        s.updateCustomers({CrmModal{1, "C", "C"}});
        s.updateContainerSizes({ConfigModal{"20"}});
        s.setReceiptPdfUrls({"https://x/r.pdf"});
        s.setReturningFromReviewSilently(true);

        // Attached after the setup, whose writes notify too, so the count covers the reset alone.
        // The reset changes many fields but must announce them together, in one signal.
        QSignalSpy spy(&s, &AppState::changed);
        s.resetState();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.terminal(), QString("Pellory"));
        QCOMPARE(s.receiptPdfUrls(), QStringList({"https://x/r.pdf"}));
        QCOMPARE(s.language(), QString("English"));
        QCOMPARE(s.page(), 0);
        QVERIFY(s.movementType().isEmpty());
        QVERIFY(s.equipmentType().isEmpty());
        QVERIFY(s.vehicleType().isEmpty());
        QVERIFY(s.chassisNumbers().isEmpty());
        QCOMPARE(s.driverDetails(), AppState::startDriverHolder());
        // The new visit is built from the terminal that was kept, so the reset must not lose the
        // terminal before it makes this holder.
        QCOMPARE(s.equipmentDetails(), AppState::startVisitHolder("Pellory"));
        QVERIFY(s.customers().isEmpty());
        QVERIFY(s.containerSizes().isEmpty());
        QVERIFY(!s.returningFromReview());
    }

    // The QML forms are made at the write: reads between writes share one list, and each
    // write (a reset too) gives the new content.
    void listFormsAreMadeOncePerWrite()
    {
        AppState s(nullptr);
        s.updateCustomers({CrmModal{7, "Qorb Drayage", "QORB"}});
        s.updateContainerSizes({ConfigModal{"20GP"}, ConfigModal{"40HC"}});
        s.updateChassisNumbers({"CH1"});
        // isSharedWith is true when both lists point at the same data. Two reads that each
        // converted the customers would give equal lists with separate data and fail, which a
        // plain comparison would not show.
        QVERIFY(s.customersList().isSharedWith(s.customersList()));
        QVERIFY(s.containerSizeIds().isSharedWith(s.containerSizeIds()));
        QVERIFY(s.chassisNumbers().isSharedWith(s.chassisNumbers()));
        QCOMPARE(s.customersList().value(0).toMap().value("companyCode").toString(), QString("QORB"));
        QCOMPARE(s.containerSizeIds(), QStringList({"20GP", "40HC"}));

        s.updateDrayageProviders({CrmModal{1, "Harbourline Trucking", "HBT"}});
        s.updateSteamshipLines({CrmModal{2, "Line", "L1"}, CrmModal{3, "Rail", "R1"}});
        s.updateContainerTerminals({CrmModal{4, "Pier", "P4"}});
        QCOMPARE(s.drayageProvidersList().value(0).toMap().value("companyName").toString(),
                 QString("Harbourline Trucking"));
        QCOMPARE(s.steamshipLinesList().size(), 2);
        // The number of the company is found under "value" in the QML form, here 4, next to
        // companyName and companyCode.
        QCOMPARE(s.containerTerminalsList().value(0).toMap().value("value").toInt(), 4);
        // A second write must replace the stored list; a form made once and kept for good would
        // still hold CH1.
        s.updateChassisNumbers({"CH2", "CH3"});
        QCOMPARE(s.chassisNumbers(), QStringList({"CH2", "CH3"}));
        // A write to another field must leave the chassis list alone.
        s.updateTerminal("Tamsel");
        QCOMPARE(s.chassisNumbers(), QStringList({"CH2", "CH3"}));

        s.resetState();
        // The reset has to clear the prepared QML forms along with the data they were made from,
        // or the forms would show companies of the previous visit.
        QVERIFY(s.customersList().isEmpty() && s.drayageProvidersList().isEmpty() &&
                s.steamshipLinesList().isEmpty() && s.containerTerminalsList().isEmpty() &&
                s.containerSizeIds().isEmpty() && s.chassisNumbers().isEmpty());
    }

    void markIsSilent()
    {
        AppState s(nullptr);
        QSignalSpy spy(&s, &AppState::changed);
        // Tested in both directions, because clearing the mark must be as quiet as setting it.
        s.setReturningFromReviewSilently(true);
        QVERIFY(s.returningFromReview());
        s.setReturningFromReviewSilently(false);
        QVERIFY(!s.returningFromReview());
        QCOMPARE(spy.count(), 0);
    }

    // Only the end of a visit counts: a late answer compares it before it writes.
    void visitGenerationCountsResets()
    {
        AppState s(nullptr);
        QCOMPARE(s.visitGeneration(), quint64(0));
        // Ordinary writes, even a change of terminal, belong to the same visit and leave the
        // number at 0.
        s.updatePageInfo(2);
        s.updateDriverDetails({{"driverDetails", QJsonObject{{"firstName", "Noor"}}}});
        s.updateTerminal("Pellory");
        QCOMPARE(s.visitGeneration(), quint64(0));
        // The second reset finds nothing left to clear but still counts, so the number goes from 0
        // to 2.
        s.resetState();
        s.resetState();
        QCOMPARE(s.visitGeneration(), quint64(2));
    }

    void registeredDriverIdIsSilent()
    {
        AppState s(nullptr);
        // Written before the spy is attached, because this update does notify.
        s.updateDriverDetails({{"isDriverFound", true}, {"driverDetails", QJsonObject{{"firstName", "Noor"}}}});
        QSignalSpy spy(&s, &AppState::changed);
        s.setDriverIdSilently("d-2001");
        QCOMPARE(spy.count(), 0);
        // The id is merged into the inner driverDetails object; the first name beside it and
        // isDriverFound in the outer one must survive.
        QCOMPARE(s.driverDetails(),
                 QJsonObject({{"isDriverFound", true},
                              {"driverDetails", QJsonObject{{"firstName", "Noor"}, {"driverId", "d-2001"}}}}));
        // An unrelated write that notifies must not bring back a driver object from before the id
        // was added.
        s.updateLanguage("Punjabi");
        QCOMPARE(s.driverDetails().value("driverDetails").toObject().value("driverId"), QJsonValue("d-2001"));
        s.resetState();
        // The id belongs to the visit, so a reset removes it with the rest of the driver data.
        QCOMPARE(s.driverDetails(), AppState::startDriverHolder());
    }
};

// The state needs no window, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
