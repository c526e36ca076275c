// The container review pages under test: a page over its own AppState against the fake
// backend, with the gate recorder in place of the barrier, every request's arrival time,
// receipts served as real PDF files, and the receipt wait on a manual clock that moves by
// itself when the wait starts (or, with autoAdvance off, only when the test says).
#pragma once

#include "after_acceptance.h"
#include "app_state.h"
#include "clock.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "loading_overlay.h"
#include "review_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <memory>

inline constexpr const char *receiptsPath = "Equipment/GetEquipmentReceipts";

// A receipt answer with one item per entry: a text is its receiptUrl, undefined leaves the
// key out.
inline FakeResponse receiptAnswer(const QList<QJsonValue> &urls)
{
    QJsonArray items;
    for (const QJsonValue &url : urls)
        items.append(url.isUndefined() ? QJsonObject{{"equipmentId", 1}}
                                       : QJsonObject{{"equipmentId", 1}, {"receiptUrl", url}});
    return FakeResponse::json(QJsonObject{{"success", true}, {"data", items}, {"errors", QJsonArray()}});
}

template <typename Page> struct ContainerRig
{
    FakeBackend backend;
    BackendScope scope{backend};
    GateRecorder gate;
    ManualClock clock;
    AppState state;
    std::unique_ptr<Page> page;
    QElapsedTimer elapsed;
    QList<QPair<QString, qint64>> arrivals;
    bool autoAdvance = true;
    QObject context; // the rig's connections end with it

    // movementPath is answered with movementAnswer; the receipts name two served PDFs.
    ContainerRig(const QJsonObject &visit, const QString &movementPath, const QString &movementAnswer)
    {
        ReviewFixtures::serveDefaults(backend);
        backend.serveReceipts();
        backend.on(movementPath, FakeResponse::json(ReviewFixtures::answer(movementAnswer)));
        backend.on(receiptsPath, receiptAnswer({url(FakeReceipts::a4), url(FakeReceipts::threePages)}));
        ReviewController::setClock(&clock);
        elapsed.start();
        QObject::connect(&backend, &FakeBackend::requestReceived, &context, [this](const FakeRequest &r) {
            arrivals.append({r.path, elapsed.elapsed()});
        });
        QObject::connect(LoadingOverlay::instance(), &LoadingOverlay::shown, &context, [this](const QString &status) {
            if (status == AfterAcceptance::preparingText && autoAdvance)
                QTimer::singleShot(0, &context, [this] { clock.advance(AfterAcceptance::outgateReceiptWaitMs); });
        });
        ReviewFixtures::apply(state, visit);
        page = std::make_unique<Page>();
        page->setAppState(&state);
    }

    ~ContainerRig()
    {
        page.reset();
        // A chain a failed check left behind runs to its end before the fakes go.
        autoAdvance = true;
        clock.advance(AfterAcceptance::outgateReceiptWaitMs);
        QTest::qWaitFor([] { return AfterAcceptance::instance()->running() == 0; }, 5000);
        DialogHost::instance()->closeAll();
        ReviewController::setClock(nullptr);
        AfterAcceptance::setReceiptWaitForTests(0);
    }

    QString url(const QString &path) const { return backend.urlOf(path).toString(); }

    // Confirms and waits until the submission, its chain included, has ended.
    bool submit(int timeoutMs = 8000)
    {
        page->confirm();
        return QTest::qWaitFor([this] { return !page->busy() && AfterAcceptance::instance()->running() == 0; },
                               timeoutMs);
    }
    bool chainDone(int timeoutMs = 8000) const
    {
        return QTest::qWaitFor([] { return AfterAcceptance::instance()->running() == 0; }, timeoutMs);
    }
    QStringList paths() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out << r.path;
        return out;
    }
    QJsonValue bodyOf(const QString &path) const
    {
        for (const FakeRequest &r : backend.requests())
            if (r.path == path)
                return r.json();
        return {};
    }
    qint64 arrivalOf(const QString &path) const
    {
        for (const auto &[p, ms] : arrivals)
            if (p == path)
                return ms;
        return -1;
    }
};
