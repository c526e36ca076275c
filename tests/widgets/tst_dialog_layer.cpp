// The one base of the in-canvas dialogs, as each of the four uses it: focus into the card
// and back, Escape and a tap beside the card giving the dialog's own dismissal (or none),
// and one answer only, however often it is asked to close.
#include "admin_menu.h"
#include "app_bar.h"
#include "custom_alert.h"
#include "dialog_host.h"
#include "fonts.h"
#include "pin_dialog.h"
#include "screen_rig.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The field gives the page something to hold the focus before a dialog opens, and it is the item
// that must get the focus back afterwards.
const QByteArray kPage = R"(
    Rectangle {
        width: 1600; height: 900; color: "#F4F4F4"
        KioskTextField { objectName: "pageField"; x: 40; y: 40; width: 400; hint: "Truck" }
        DialogHostView { anchors.fill: parent; z: 10 }
    })";
}

class TestDialogLayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Fonts::install(); }
    // Runs after each row, also a failed one, so the shared host and the other singletons start
    // fresh.
    void cleanup() { ScreenRig::resetSingletons(); }

    // The part is the prefix of the dialog's object names: "pin" leads to "pinCard". The last
    // column is the answer a dismissal must give, which is false for the PIN dialog and an invalid
    // value for the others. A row that can't be dismissed never reaches that comparison.
    void eachDialog_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QVariant>("dismissal");

        QTest::newRow("PIN dialog") << PinDialogState::viewUrl << QVariantMap{{"title", "Terminal Change"}} << "pin"
                                    << true << QVariant(false);
        QTest::newRow("terminal selector")
            << NavbarState::terminalSelectorUrl
            << QVariantMap{{"current", "Pellory"},
                           {"locations", QVariantList{QVariantMap{{"name", "Pellory"}, {"icon", ""}}}}}
            << "terminal" << true << QVariant();
        QTest::newRow("kiosk controls") << AdminMenu::viewUrl << QVariantMap{{"actions", AdminMenu::rows()}}
                                        << "adminMenu" << true << QVariant();
        // The same view appears twice, without and with the dismissible property, so this row also
        // shows that an alert is modal unless told otherwise.
        QTest::newRow("alert") << CustomAlert::viewUrl
                               << QVariantMap{{"message", "Reset?"}, {"buttonTexts", QStringList{"Reset", "Cancel"}}}
                               << "alert" << false << QVariant();
        QTest::newRow("dismissible alert")
            << CustomAlert::viewUrl
            << QVariantMap{{"message", "Saved"}, {"buttonTexts", QStringList{"OK"}}, {"dismissible", true}} << "alert"
            << true << QVariant();
    }

    void eachDialog()
    {
        QFETCH(QUrl, url);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, part);
        QFETCH(bool, dismissible);
        QFETCH(QVariant, dismissal);
        // Each way gets a new window and page, so the second round does not depend on the focus or
        // layers left by the first.
        for (const QString way : {"Escape", "tap beside"}) {
            ScreenRig rig;
            QVERIFY2(rig.loadItem(kPage), qPrintable(rig.h.errors()));
            // The search starts at the page's field, so an input of the same name elsewhere in the
            // window can't be picked.
            QQuickItem *pageInput = ScreenRig::below(rig.find("pageField"), "kioskTextInput");
            pageInput->forceActiveFocus();
            // Made anew in each round and before the dialog opens, so the count of 1 below covers
            // this round alone.
            QSignalSpy closed(DialogHost::instance(), &DialogHost::closed);

            const int id = DialogHost::instance()->open(url, properties);
            QVERIFY(rig.shows(part + "Card"));
            QQuickItem *card = rig.find(part + "Card");
            QQuickItem *focused = rig.window()->activeFocusItem();
            // A card is not its own ancestor, so the focus has to be on an item inside it, not on
            // the card.
            QVERIFY2(focused && card->isAncestorOf(focused), qPrintable(way));

            if (way == "Escape")
                QTest::keyClick(rig.window(), Qt::Key_Escape);
            else
                rig.tapAt(QPointF(20, 880));
            QCOMPARE(DialogHost::instance()->isOpen(id), !dismissible);
            if (!dismissible) {
                // Neither Escape nor the tap may even announce a close. The layer is then closed
                // by hand, because the next round needs a host with nothing open, and the checks
                // of a dismissal are skipped.
                QVERIFY(closed.isEmpty());
                DialogHost::instance()->close(id);
                continue;
            }
            QCOMPARE(closed.size(), 1);
            // The second argument of the signal is the answer, the same value an awaiting caller
            // would get.
            QCOMPARE(closed.at(0).at(1).value<QVariant>(), dismissal);
            QVERIFY(rig.gone(part + "Card"));
            // Compared with the very input that was focused before, so focus landing somewhere
            // else on the page fails.
            QCOMPARE(rig.window()->activeFocusItem(), pageInput);
        }
    }

    // The first answer is the answer: a second tap before the layer has gone does nothing.
    void answersOnce()
    {
        ScreenRig rig;
        QVERIFY(rig.loadItem(kPage));
        QSignalSpy closed(DialogHost::instance(), &DialogHost::closed);
        // One dialog is enough here, as the rule belongs to the shared base. It opens without
        // properties because only its closing is tested.
        DialogHost::instance()->open(NavbarState::terminalSelectorUrl, {});
        QVERIFY(rig.shows("terminalSelector"));
        QObject *selector = rig.find("terminalSelector");
        QVariant first, second;
        // Both calls are made directly, with no turn of the event loop between them, so the view
        // still exists for the second one. The return value tells whether the call was the one
        // that answered.
        QVERIFY(QMetaObject::invokeMethod(selector, "close", Q_RETURN_ARG(QVariant, first), Q_ARG(QVariant, "Tamsel")));
        QVERIFY(
            QMetaObject::invokeMethod(selector, "close", Q_RETURN_ARG(QVariant, second), Q_ARG(QVariant, "Pellory")));
        QCOMPARE(first.toBool(), true);
        QCOMPARE(second.toBool(), false);
        QCOMPARE(closed.size(), 1);
        // The spy holds a single close with the first value, so the refused call neither sent a
        // second signal nor changed the answer.
        QCOMPARE(closed.at(0).at(1).value<QVariant>().toString(), QString("Tamsel"));
    }
};

QTEST_MAIN(TestDialogLayer)
#include "tst_dialog_layer.moc"
