// A whole visit walked in the kiosk's real window: from a tile of the service chooser to
// the printed receipt or the success alert's OK, by taps and keys, against the fake
// backend and the fake exchange on 127.0.0.1, with the waits shortened and the print
// sink capturing. A walk is a fixture of tests/fixtures/visits: what the backend answers,
// the driver's actions in order, the movement bodies the backend must receive and the
// gate whose arm the movement opens.
#pragma once

#include "capturing_print_sink.h"
#include "clock.h"
#include "fake_position.h"
#include "fake_updater.h"
#include "gate_fixture.h"
#include "screen_rig.h"
#include "temp_folder.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

Q_DECLARE_METATYPE(KioskRole)

// A clock for waits that are fixed lengths of time and not the logic under test: each
// timer fires on the next turn of the event loop, in the order they were set, and the
// wall-clock time stays at one fixed instant, so the bodies that carry it are the same
// in every run.
class InstantClock : public Clock
{
public:
    static QDateTime fixedNow() { return QDateTime(QDate(2026, 12, 26), QTime(14, 30, 5), Qt::UTC); }

    QDateTime now() const override { return fixedNow(); }
    qint64 monotonicMs() const override { return _elapsed; }
    TimerId singleShot(int ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    qint64 _elapsed = 0;
    TimerId _next = 1;
    QHash<TimerId, bool> _live;
    // The queued timers die with the clock.
    QObject _context;
};

// The fakes and clocks behind the window; a base of VisitWalk so they outlive it.
struct VisitWalkPeers
{
    explicit VisitWalkPeers(KioskRole role, FakeBackend::Transport transport = FakeBackend::Transport::Http);
    ~VisitWalkPeers();
    VisitWalkPeers(const VisitWalkPeers &) = delete;
    VisitWalkPeers &operator=(const VisitWalkPeers &) = delete;

    GateFixture gate;
    FakePosition position;
    UpdateServiceScope update;
    TempFolderScope tmp;
    // The tile's short delay, stepped by hand.
    ManualClock chooserClock;
    // The receipt page's time-out: it never runs out during a walk.
    ManualClock receiptClock;
    // The clock of the flows' steps, the review pages and the backend calls: their fixed
    // waits pass at once, and the times they send are one fixed instant.
    InstantClock instantClock;
    // Absent while a walk prints through the real print command (TestCupsServer).
    std::optional<CapturingPrintSink> sink;
};

class VisitWalk : public VisitWalkPeers, public ScreenRig
{
public:
    // For initTestCase(): the kiosk's fonts and translations, and the local zone UTC (the
    // driver form sends the local time; the fixtures hold it in UTC).
    static void prepareProcess();
    // Loads the fixture, starts, walks and runs every check, failing the test function
    // (QVERIFY) at the first that does not hold.
    static void walkAndCheck(VisitWalk &walk, const QString &visit);

    // The kiosk with that gate role; printing goes to a capturing sink unless realPrinting.
    // Over HTTPS the kiosk trusts the fake's test CA, as an installation trusts its own.
    explicit VisitWalk(KioskRole role, bool realPrinting = false,
                       FakeBackend::Transport transport = FakeBackend::Transport::Http);
    ~VisitWalk();

    // The walk's fixture (tests/fixtures/visits/NAME.json): {owner, answers, actions,
    // requests, receipts}; its answers go over the terminal's (terminal.json). In texts
    // "{base}" stands for the fake backend's address.
    bool load(const QString &name);
    QJsonObject fixture() const { return _fixture; }

    // Shows the kiosk window at size and waits until the chooser has its lists and its
    // terminal and nothing is in flight.
    bool start(QSize size = {1280, 720});
    // Runs the fixture's actions in order; false at the first that does not go through,
    // with error() naming it and where the kiosk was.
    bool walk();
    // Runs these actions (of the fixture's kinds) instead.
    bool walk(const QJsonArray &actions);
    QString error() const { return _error; }

    // Called right before each tap or key press of the driver's (not before typed text).
    std::function<void()> beforeInput;

    // The checks at the end; each gives an empty text when all is well.
    // The movement bodies the backend received (every request but the reference lists and
    // the receipt documents), as {method, path, query, body} in order (the detached
    // dispatch load last), against the fixture's.
    // With KIOSK_VISIT_WALKS_RECORD naming a folder, what was sent is written there too.
    QString checkRequests() const;
    QJsonArray movementRequests() const;
    // One Originate at the station of this kiosk's arm when the fixture's owner is this
    // kiosk's role, none otherwise.
    QString checkArm() const;
    // One print job of the fixture's receipts (the document itself when there is one),
    // none for a visit without receipts; nothing to check when printing went to CUPS.
    QString checkPrinted() const;
    // The chooser's tiles show, AppState is as a reset leaves it (with the fixture's
    // receipts, the last container movement's, kept), and the reference lists
    // are fetched again.
    QString checkEndState();

    KioskRole role() const { return _role; }

    // A driver who taps twice: after every action that moves on (a tile, a type card,
    // forward, confirm, an alert's button), once the next screen shows, taps the same
    // place again at each of these times after the first tap (on the touch guard's
    // clock). The repeats must bring nothing new on screen and send nothing; the walk's
    // next action is then the deliberate tap.
    void setQuickRepeats(QList<qint64> msAfterFirst) { _repeats = std::move(msAfterFirst); }

private:
    bool run(const QJsonArray &action);
    bool fail(const QString &why);
    QString where() const;
    // Waits until the busy overlay is gone and the backend has nothing in flight.
    bool settle(int timeoutMs = 20000);
    QQuickItem *visibleItem(const QString &objectName) const;
    bool waitFor(const QString &objectName, int timeoutMs = 20000);
    bool tapItem(const QString &objectName);
    // A driver's tap on item: beforeInput, then the tap.
    bool press(QQuickItem *item);
    bool typeInto(const QString &objectName, const QString &text);
    bool pressAlert(const QJsonArray &action);
    bool confirmReview();
    bool printReceipts();
    bool tapText(const QString &text);
    // Runs a moving action, then the quick repeats at the place it tapped.
    bool runRepeated(const QString &verb, const std::function<bool()> &action);

    KioskRole _role;
    QString _name;
    QJsonObject _fixture;
    QJsonArray _actions;
    QJsonObject _answers;
    QString _error;
    int _actionIndex = -1;
    QList<qint64> _repeats;
    // Where the last tap of the walk went.
    QPointF _lastTap;
    QSignalSpy _shown;
};
