// Time from each tap of a container in-gate and a trailer out-gate (with a Previous from
// the review page and back) to the first frame of the next screen, in the kiosk's real
// offscreen window with the fake backend answering at once; beside it a bare Loader
// switching between the same two views.
// Usage: bench_visit_walk [ROUNDS (20)] [https|http (https)]
// (on a display with QT_QPA_PLATFORM=xcb; KIOSK_BENCH_TRACE=1 logs each line with the ms since the last tap)
#include "app_state.h"
#include "dialog_host.h"
#include "flow_step_host.h"
#include "fonts.h"
#include "ingate_flow_state.h"
#include "quick_harness.h"
#include "step_kind.h"
#include "translations.h"
#include "visit_walk.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace {

// Every log line to stderr, stamped with the time since the last tap.
const bool gTrace = qEnvironmentVariableIsSet("KIOSK_BENCH_TRACE");
QElapsedTimer gSinceTap;

struct Walk
{
    QString fixture;
    KioskRole role;
};
const Walk kWalks[] = {{QStringLiteral("container_in_loaded"), KioskRole::ingate},
                       {QStringLiteral("trailer_out"), KioskRole::outgate}};

// What the driver sees: the page, the step view inside a flow page, and the layers open
// over them.
struct Screen
{
    QPointer<QObject> page;
    QPointer<QObject> view;
    int layers = 0;
    QString name;
    QUrl url;
    std::optional<StepKind> kind;

    bool same(const Screen &o) const { return page == o.page && view == o.view && layers == o.layers; }
};

QQuickItem *namedBelow(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = namedBelow(child, name))
            return found;
    return nullptr;
}

// The QML files of the kiosk's module by type name ("ChooseService" -> its qrc URL).
QHash<QString, QUrl> moduleFiles()
{
    QHash<QString, QUrl> out;
    QDirIterator it(QStringLiteral(":/Kiosk"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QFileInfo(path).completeBaseName(), QUrl(QStringLiteral("qrc") + path));
    }
    return out;
}

Screen screenOf(VisitWalk &walk, const QHash<QString, QUrl> &files)
{
    Screen s;
    s.layers = DialogHost::instance()->count();
    QQuickItem *loader = walk.find(QStringLiteral("pageLoader"));
    auto *page = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    s.page = page;
    if (page) {
        QString type = QString::fromLatin1(page->metaObject()->className());
        type.remove(QRegularExpression(QStringLiteral("_QMLTYPE_\\d+$")));
        s.name = type;
        s.url = files.value(type);
    }
    if (QQuickItem *hostView = namedBelow(page, QStringLiteral("flowStepHost"))) {
        auto *host = hostView->property("host").value<FlowStepHost *>();
        s.view = hostView->property("view").value<QQuickItem *>();
        if (host && s.view) {
            s.name = host->kindName();
            s.url = host->viewUrl();
            s.kind = host->kind();
        }
    }
    if (s.layers > 0)
        s.name = QStringLiteral("a dialog over ") + s.name;
    return s;
}

struct Figures
{
    double p50 = 0;
    double p95 = 0;
};

Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))]};
}

// One tap of a walk as measured: what was on screen before and what came after.
struct TapTimes
{
    QString label;
    Screen from;
    Screen to;
    std::vector<double> ms;
    Figures bare;
    bool hasBare = false;
};

// Measures one tap: from the moment it is sent to the first frame that shows another
// screen. All tap driving of the bench goes through here (a guard against taps right
// after a screen change would be satisfied here, before the tap is sent).
class TapTimer
{
public:
    TapTimer(VisitWalk &walk, const QHash<QString, QUrl> &files) : _walk(walk), _files(files)
    {
        walk.beforeInput = [this] { beforeTap(); };
        // Direct: at the swap itself; the basic render loop draws on this thread.
        QObject::connect(
            walk.window(), &QQuickWindow::frameSwapped, walk.window(), [this] { onFrame(); }, Qt::DirectConnection);
    }

    // The taps of one walk that changed the screen, in order: {from -> to, ms}.
    struct Seen
    {
        Screen from;
        Screen to;
        double ms;
    };
    std::vector<Seen> takeSeen() { return std::exchange(_seen, {}); }

private:
    void beforeTap()
    {
        _pending = true;
        _from = screenOf(_walk, _files);
        _clock.start();
        gSinceTap.start();
        if (gTrace)
            std::fprintf(stderr, "tap on %s\n", qPrintable(_from.name));
    }

    void onFrame()
    {
        if (!_pending)
            return;
        const double ms = double(_clock.nsecsElapsed()) / 1e6;
        Screen now = screenOf(_walk, _files);
        if (now.same(_from))
            return;
        _pending = false;
        _seen.push_back({_from, now, ms});
        if (gTrace)
            std::fprintf(stderr, "%8.2f first frame of %s\n", ms, qPrintable(now.name));
    }

    VisitWalk &_walk;
    const QHash<QString, QUrl> &_files;
    bool _pending = false;
    Screen _from;
    QElapsedTimer _clock;
    std::vector<Seen> _seen;
};

// The walk's actions with a Previous from the review page and a Continue back to it
// before the confirm.
QJsonArray withPrevious(const QJsonArray &actions)
{
    QJsonArray out;
    for (const QJsonValue &a : actions) {
        if (a.toArray().at(0).toString() == QLatin1String("confirm")) {
            out.append(QJsonArray{QStringLiteral("tap"), QStringLiteral("reviewPrevious")});
            out.append(QJsonArray{QStringLiteral("forward")});
        }
        out.append(a);
    }
    return out;
}

const QByteArray kBarePage = R"(
    Rectangle {
        color: "white"
        Loader {
            id: loader
            objectName: "bareLoader"
            anchors.fill: parent
        }
        function show(url, step) {
            if (step)
                loader.setSource(url, { step: step })
            else
                loader.setSource(url)
        }
    })";

// A bare Loader in a window of the same size switching between the two views (a step's
// view gets a step of its kind, made fresh and never started), rounds times each way.
std::optional<Figures> bareSwitch(QuickHarness &h, QQuickItem *root, const Screen &from, const Screen &to, int rounds)
{
    if (from.url.isEmpty() || to.url.isEmpty() || to.layers > 0 || from.layers > 0)
        return std::nullopt;
    IngateFlowState visit;
    const StepContext context{&visit, AppState::instance(), nullptr};
    auto stepFor = [&](const Screen &s) -> FlowStep * {
        return s.kind ? StepRegistry::instance().create(*s.kind, context).step : nullptr;
    };
    std::vector<double> ms;
    QObject *fromStep = nullptr;
    QObject *toStep = nullptr;
    const auto show = [&](const Screen &s, QObject *step) {
        QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, QVariant(s.url)),
                                  Q_ARG(QVariant, QVariant::fromValue(step)));
    };
    for (int i = 0; i < rounds + 2; ++i) {
        delete fromStep;
        fromStep = stepFor(from);
        show(from, fromStep);
        if (!h.waitForFrame(5000))
            return std::nullopt;
        delete toStep;
        toStep = stepFor(to);
        QSignalSpy frame(h.window(), &QQuickWindow::frameSwapped);
        QElapsedTimer t;
        t.start();
        show(to, toStep);
        if (frame.isEmpty() && !frame.wait(5000))
            return std::nullopt;
        if (i >= 2)
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    show(Screen{}, nullptr);
    h.waitForFrame(1000);
    delete fromStep;
    delete toStep;
    return figures(ms);
}

int fail(const QString &why)
{
    std::fprintf(stderr, "bench_visit_walk: %s\n", qPrintable(why));
    return 1;
}

QtMessageHandler gDefault = nullptr;
// The bare views run without a backend: what they report then is no news.
bool gBare = false;

void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (gTrace && !gBare) {
        std::fprintf(stderr, "%8.2f %s: %s\n", double(gSinceTap.nsecsElapsed()) / 1e6, context.category,
                     qPrintable(message));
        return;
    }
    if (!gBare && type != QtDebugMsg && type != QtInfoMsg && gDefault)
        gDefault(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Offscreen draws with the software scene graph; on a display (QT_QPA_PLATFORM=xcb)
    // the kiosk's own, but on this thread, so the frame handler below may read the items.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    qputenv("TZ", "UTC");
    tzset();
    gDefault = qInstallMessageHandler(quietHandler);
    if (gTrace)
        QLoggingCategory::setFilterRules(QStringLiteral("kiosk.*=true"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 20;
    // The kiosk talks HTTPS to its backend, a handshake on every call.
    const bool https = argc <= 2 || QByteArray(argv[2]) != "http";
    Fonts::install();
    if (const QString error = QCoro::waitFor(Translations::loadTranslations()); !error.isEmpty())
        return fail(QStringLiteral("no translations: ") + error);
    const QHash<QString, QUrl> files = moduleFiles();

    std::printf("Tap to the next screen's first frame, kiosk window 1280 x 720 (%s), backend over "
                "%s, %d rounds after one warm-up round;\n"
                "fixed waits skipped: the type steps' pause and the review waits pass on the next turn, the receipt "
                "wait is 1 ms,\nthe tile's delay is stepped by hand right after its tap\n",
                qgetenv("QT_QPA_PLATFORM") == "offscreen" ? "offscreen, software" : "on a display",
                https ? "HTTPS" : "HTTP", rounds);

    for (const Walk &w : kWalks) {
        std::vector<TapTimes> taps;
        {
            VisitWalk walk(w.role, false, https ? FakeBackend::Transport::Https : FakeBackend::Transport::Http);
            if (!walk.load(w.fixture) || !walk.start())
                return fail(walk.error());
            const QJsonArray actions = withPrevious(walk.fixture().value("actions").toArray());
            TapTimer timer(walk, files);
            for (int round = 0; round <= rounds; ++round) {
                AppState::instance()->setReceiptPdfUrls({});
                if (!walk.walk(actions))
                    return fail(QStringLiteral("%1, round %2: %3").arg(w.fixture).arg(round).arg(walk.error()));
                const std::vector<TapTimer::Seen> seen = timer.takeSeen();
                if (round == 0) {
                    for (const TapTimer::Seen &s : seen)
                        taps.push_back({s.from.name + QStringLiteral(" -> ") + s.to.name, s.from, s.to, {}, {}, false});
                    continue;
                }
                if (seen.size() != taps.size())
                    return fail(QStringLiteral("%1, round %2: %3 screen changes, not %4")
                                    .arg(w.fixture)
                                    .arg(round)
                                    .arg(seen.size())
                                    .arg(taps.size()));
                for (size_t i = 0; i < seen.size(); ++i)
                    taps[i].ms.push_back(seen[i].ms);
            }
            walk.beforeInput = nullptr;
        }
        // The bare Loader, in a window of its own once the kiosk's is gone.
        {
            gBare = true;
            QuickHarness h;
            QQuickItem *root = h.loadItem(kBarePage, {1280, 720});
            if (!root)
                return fail(QStringLiteral("the bare page did not load: ") + h.errors());
            root->setSize({1280, 720});
            h.waitForFrame();
            for (TapTimes &t : taps)
                if (const std::optional<Figures> b = bareSwitch(h, root, t.from, t.to, rounds)) {
                    t.bare = *b;
                    t.hasBare = true;
                }
        }
        ScreenRig::resetSingletons();
        gBare = false;
        std::printf("\n%s (%s kiosk)\n", qPrintable(w.fixture), w.role == KioskRole::ingate ? "in-gate" : "out-gate");
        std::printf("  %-62s %9s %9s   %9s %9s\n", "tap: from -> to", "p50 ms", "p95 ms", "Loader50", "Loader95");
        for (const TapTimes &t : taps) {
            const Figures f = figures(t.ms);
            if (t.hasBare)
                std::printf("  %-62s %9.1f %9.1f   %9.1f %9.1f\n", qPrintable(t.label), f.p50, f.p95, t.bare.p50,
                            t.bare.p95);
            else
                std::printf("  %-62s %9.1f %9.1f   %9s %9s\n", qPrintable(t.label), f.p50, f.p95, "-", "-");
        }
        std::fflush(stdout);
    }
    std::printf("\ngoal: p95 <= 100 ms for every tap\n");
    return 0;
}
