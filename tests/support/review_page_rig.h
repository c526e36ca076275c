// A review page under test: the page over its own AppState against the fake backend, the
// gate recorder in place of the barrier, the review pages' and the backend client's clocks
// on one manual clock, and what the backend had received when the gate was told.
#pragma once

#include "app_state.h"
#include "clock.h"
#include "config_api_service.h"
#include "dialog_host.h"
#include "fake_backend.h"
#include "review_controller.h"
#include "review_support.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTest>
#include <memory>

struct ReviewPageRig
{
    FakeBackend backend;
    BackendScope scope{backend};
    GateRecorder gate;
    ManualClock clock;
    AppState state;
    std::unique_ptr<ReviewController> page;
    QStringList pathsAtGate; // the requests that had arrived when the gate was told

    // The visit is written into state; the page is made by make() and observes state.
    template <typename Page> static std::unique_ptr<ReviewPageRig> make(const QJsonObject &visit)
    {
        auto rig = std::make_unique<ReviewPageRig>(visit);
        rig->setPage(std::make_unique<Page>());
        return rig;
    }

    explicit ReviewPageRig(const QJsonObject &visit)
    {
        ReviewFixtures::serveDefaults(backend);
        ReviewController::setClock(&clock);
        ConfigApiService::setClock(&clock);
        gate.onCall = [this](const GateCall &) { pathsAtGate = paths(); };
        ReviewFixtures::apply(state, visit);
    }
    ~ReviewPageRig()
    {
        page.reset();
        DialogHost::instance()->closeAll();
        ReviewController::setClock(nullptr);
        ConfigApiService::setClock(nullptr);
    }
    ReviewPageRig(const ReviewPageRig &) = delete;
    ReviewPageRig &operator=(const ReviewPageRig &) = delete;

    void setPage(std::unique_ptr<ReviewController> p)
    {
        page = std::move(p);
        page->setAppState(&state);
    }

    // Confirms and waits until the submission has ended.
    bool submit(int timeoutMs = 5000)
    {
        page->confirm();
        return QTest::qWaitFor([this] { return !page->busy(); }, timeoutMs);
    }
    QStringList paths() const
    {
        QStringList out;
        for (const FakeRequest &r : backend.requests())
            out << r.path;
        return out;
    }
    // The first request of path; an empty one when none came.
    FakeRequest requestOf(const QString &path) const
    {
        for (const FakeRequest &r : backend.requests())
            if (r.path == path)
                return r;
        return {};
    }
    QJsonValue bodyOf(const QString &path) const { return requestOf(path).json(); }
};
