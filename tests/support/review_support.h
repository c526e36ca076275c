// Helpers of the review page tests: a recorder in place of the gate hook, visits written
// into AppState as the flows write them (tests/fixtures/review/visits.json), the fake
// backend's answers of the review endpoints (tests/fixtures/review/answers.json), the
// alert on top of the dialog host, and the check that a review shows its texts whole.
#pragma once

#include "custom_alert.h"
#include "review_gate.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

class AppState;
class FakeBackend;
class QQuickItem;

// Records every call of the review pages' gate hook while it lives; nothing reaches the
// barrier. onCall, when set, runs at each call (to see what had happened by then).
class GateRecorder
{
public:
    GateRecorder();
    ~GateRecorder();
    GateRecorder(const GateRecorder &) = delete;
    GateRecorder &operator=(const GateRecorder &) = delete;

    QList<GateCall> calls;
    std::function<void(const GateCall &)> onCall;
};

namespace ReviewFixtures {

// The named visit: {vehicleType, movementType, equipmentType, terminal, driverHolder,
// equipment, chassisNumbers (optional)}.
QJsonObject visit(const QString &name);
// Writes the visit into state as a flow's submit to review does, then sets page 2.
void apply(AppState &state, const QJsonObject &visit);
void apply(AppState &state, const QString &name);
// The same visit with the driver map changed: each key of set set to its value, each key
// of remove removed.
QJsonObject withDriver(QJsonObject visit, const QJsonObject &set, const QStringList &remove = {});

// The named answer.
QJsonValue answer(const QString &name);
// Serves "registered", "recordAdded" and "recordUpdated" for the three endpoints.
void serveDefaults(FakeBackend &backend);
// Serves the chooser's seven reference calls, each with a small list, after delayMs.
void serveReferenceLists(FakeBackend &backend, int delayMs = 0);

inline constexpr const char *registerPath = "Identity/Register";
inline constexpr const char *addRecordPath = "MiscellaneousEquipment/AddMiscellaneousEquipment";
inline constexpr const char *updateRecordPath = "MiscellaneousEquipment/UpdateMiscellaneousEquipment";

} // namespace ReviewFixtures

namespace ReviewCase {

// The start of a review test case: the translations loaded, and toasts that end at once;
// false (and no more) when the translations do not load.
bool start();

} // namespace ReviewCase

namespace ReviewAlerts {

// The alert on top of the dialog host.
struct Shown
{
    int id = 0; // 0: no dialog is open
    AlertType type = AlertType::info;
    QString message;
    QStringList buttons;
};
Shown top();
// Waits until an alert is open.
bool waitForAlert(int timeoutMs = 5000);
// Presses a button of the top alert, as a tap would: the dialog closes, then its action runs.
void press(int button = 0);

} // namespace ReviewAlerts

namespace ReviewWindow {

// The first visible text below root that is not whole, with why: elided, cut by its own
// width, or reaching outside the window's width; empty when every one is whole. Texts
// inside scrolling (a strip that scrolls them into view), when given, may reach outside.
QString clippedText(QQuickItem *root, int windowWidth, QQuickItem *scrolling = nullptr);

} // namespace ReviewWindow
