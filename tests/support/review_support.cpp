// Helpers of the review page tests.
#include "review_support.h"

#include "event_wait.h"

#include "app_state.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "fixture.h"
#include "loading_overlay.h"
#include "translations.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>
#include <qcorotask.h>

GateRecorder::GateRecorder()
{
    // The hook holds this, so the recorder must stay at one address while it lives. The call is
    // appended before onCall runs, so onCall already finds it as the last entry of calls.
    ReviewGate::setHook([this](const GateCall &call) {
        calls.append(call);
        if (onCall)
            onCall(call);
    });
}

GateRecorder::~GateRecorder()
{
    // Drops the hook that points at this object. An empty hook is set, not the one from before, so
    // recorders must not overlap: the end of one would also stop the other.
    ReviewGate::setHook({});
}

namespace ReviewFixtures {

QJsonObject visit(const QString &name)
{
    const QJsonObject all = Fixture::json(QStringLiteral("review/visits.json")).toObject();
    // An unknown name ends the whole test process, so a misspelt visit cannot pass as an empty
    // one.
    if (!all.contains(name))
        qFatal("no visit %s in review/visits.json", qPrintable(name));
    return all.value(name).toObject();
}

void apply(AppState &state, const QJsonObject &v)
{
    // Keys absent from the visit read as an empty string or object and are still written, so they
    // replace what state held.
    state.updateVehicleType(v.value("vehicleType").toString());
    state.updateMovementType(v.value("movementType").toString());
    state.updateEquipmentType(v.value("equipmentType").toString());
    state.updateDriverDetails(v.value("driverHolder").toObject());
    state.updateEquipmentDetails(v.value("equipment").toObject());
    state.updateTerminal(v.value("terminal").toString());
    QStringList chassis;
    for (const QJsonValue &c : v.value("chassisNumbers").toArray())
        chassis.append(c.toString());
    // Written even when the visit has no chassisNumbers; the list is then empty.
    state.updateChassisNumbers(chassis);
    state.updatePageInfo(2);
}

void apply(AppState &state, const QString &name)
{
    apply(state, visit(name));
}

QJsonObject withDriver(QJsonObject v, const QJsonObject &set, const QStringList &remove)
{
    // QJsonObject has value semantics: holder and driver are copies, so both must be inserted
    // back, the inner one first, or the changes would be lost.
    QJsonObject holder = v.value("driverHolder").toObject();
    QJsonObject driver = holder.value("driverDetails").toObject();
    for (auto it = set.constBegin(); it != set.constEnd(); ++it)
        driver.insert(it.key(), it.value());
    // Removal comes after setting, so a key given in both set and remove ends up absent.
    for (const QString &key : remove)
        driver.remove(key);
    holder.insert("driverDetails", driver);
    v.insert("driverHolder", holder);
    return v;
}

QJsonValue answer(const QString &name)
{
    const QJsonObject all = Fixture::json(QStringLiteral("review/answers.json")).toObject();
    if (!all.contains(name))
        qFatal("no answer %s in review/answers.json", qPrintable(name));
    // Returned as a QJsonValue, not converted to an object as in visit(), so an answer may be of
    // another JSON type.
    return all.value(name);
}

void serveDefaults(FakeBackend &backend)
{
    backend.on(QString::fromLatin1(registerPath), FakeResponse::json(answer("registered")));
    backend.on(QString::fromLatin1(addRecordPath), FakeResponse::json(answer("recordAdded")));
    backend.on(QString::fromLatin1(updateRecordPath), FakeResponse::json(answer("recordUpdated")));
}

void serveReferenceLists(FakeBackend &backend, int delayMs)
{
    // Builds a list of one company from its code: "C1" gives label and companyCode "C1" and
    // companyName "C1 Co". The differing codes show which list an entry came from.
    const auto companies = [](const QString &code) {
        return QJsonArray{QJsonObject{{"value", 1},
                                      {"label", code},
                                      {"companyName", code + " Co"},
                                      {"companyCode", code},
                                      {"website", ""},
                                      {"email", ""}}};
    };
    const auto configs = [](const QString &type, const QString &id) {
        return QJsonArray{QJsonObject{{"type", type}, {"id", id}, {"name", id}, {"description", id}}};
    };
    backend.on("CRMCompany/GetAllCompanyRolesSelect/customer", FakeResponse::json(companies("C1")).delayed(delayMs));
    backend.on("CRMCompany/GetAllCompanyTypesSelect/drayageProvider",
               FakeResponse::json(companies("D1")).delayed(delayMs));
    backend.on("CRMCompany/GetAllCompanyTypesSelect/containerTerminal",
               FakeResponse::json(companies("T1")).delayed(delayMs));
    backend.on("CRMCompany/GetAllCompanyTypesSelect/steamshipLine",
               FakeResponse::json(companies("L1")).delayed(delayMs));
    backend.on("CRMCompany/GetAllCompanyTypesSelect/railRoad", FakeResponse::json(companies("R1")).delayed(delayMs));
    backend.on("ConfigCache", FakeResponse::json(configs("ContainerSize", "40HC")).delayed(delayMs));
    backend.on("ConfigCache/YardLocation", FakeResponse::json(configs("YardLocation", "DUNMARSH")).delayed(delayMs));
}

} // namespace ReviewFixtures

namespace ReviewCase {

bool start()
{
    // Blocks until the load has ended; a non-empty result counts as failure.
    if (!QCoro::waitFor(Translations::loadTranslations()).isEmpty())
        return false;
    // Set on the shared overlay, so the short duration stays in force after this call.
    LoadingOverlay::instance()->setToastDuration(10);
    return true;
}

} // namespace ReviewCase

namespace ReviewAlerts {

Shown top()
{
    DialogHost *host = DialogHost::instance();
    const int id = host->topId();
    if (!id)
        return {};
    // Finds the row by its id rather than assuming where in the model the top dialog sits. If no
    // row matches, the result is the same as for no dialog, with id 0.
    for (int row = 0; row < host->rowCount(); ++row) {
        const QModelIndex index = host->index(row);
        if (host->data(index, DialogHost::IdRole).toInt() != id)
            continue;
        const QVariantMap p = host->data(index, DialogHost::PropertiesRole).toMap();
        return {id, AlertType(p.value("type").toInt()), p.value("message").toString(),
                p.value("buttonTexts").toStringList()};
    }
    return {};
}

bool waitForAlert(int timeoutMs)
{
    return EventWait::until([] { return top().id != 0; }, timeoutMs);
}

void press(int button)
{
    // With no dialog open the press does nothing and reports nothing, so call waitForAlert() first
    // when the alert may still be on its way.
    const int id = DialogHost::instance()->topId();
    if (id)
        DialogHost::instance()->close(id, button);
}

} // namespace ReviewAlerts

namespace ReviewWindow {

namespace {

void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    // isVisible() is false below a hidden parent too, so the whole branch can be skipped.
    if (!item || !item->isVisible())
        return;
    // Matched by class name, which also covers types derived from QQuickText and needs no private
    // Qt header.
    if (item->inherits("QQuickText"))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

bool inside(QQuickItem *item, QQuickItem *ancestor)
{
    // Starts at item itself, so an item counts as inside itself.
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

QString clippedText(QQuickItem *root, int windowWidth, QQuickItem *scrolling)
{
    QList<QQuickItem *> texts;
    collectTexts(root, texts);
    for (QQuickItem *t : texts) {
        const QString text = t->property("text").toString();
        if (text.isEmpty())
            continue;
        // Elision is tested first: an elided text also has an implicit width above its width and
        // would otherwise be reported as cut.
        if (t->property("truncated").toBool())
            return "elided: " + text;
        // 0 is Text.NoWrap. A wrapping text may well have an implicit width, that of its unwrapped
        // lines, above its real width, so the next check leaves it out.
        const bool wraps = t->property("wrapMode").toInt() != 0;
        // Half a pixel is allowed for rounding: at width 100, an implicit width of 100.4 passes
        // and 100.6 is reported.
        if (!wraps && t->implicitWidth() > t->width() + 0.5)
            return QStringLiteral("cut (%1 > %2): %3").arg(t->implicitWidth()).arg(t->width()).arg(text);
        // Takes the narrower of item and text, measured from the item's left edge, so the empty
        // part of a stretched label does not count. A label at x 1500, 400 wide with 60 of text,
        // ends at 1560 and fits a 1600 window.
        const QRectF r = t->mapRectToScene(QRectF(0, 0, qMin(t->width(), t->implicitWidth()), t->height()));
        // Only the horizontal edges are checked; a text below or above the window is not reported.
        // Being inside scrolling excuses a text from this check alone, not from those for elided
        // or cut text.
        if (!(scrolling && inside(t, scrolling)) && (r.left() < -0.5 || r.right() > windowWidth + 0.5))
            return "outside the window: " + text;
    }
    return QString();
}

} // namespace ReviewWindow
