// A review page of the tests, on the shared review state: it registers a driver who has
// no id, sends its review map as an in-gate, and after acceptance tells the gate and
// records the truck with its chassis; or it throws, or ends without any outcome.
#pragma once

#include "after_acceptance.h"
#include "config_api_service.h"
#include "review_codes.h"
#include "review_controller.h"
#include "review_envelope.h"
#include "review_maps.h"
#include "visit_codes.h"

#include <stdexcept>

class ReviewTestPage : public ReviewController
{
    Q_OBJECT

public:
    enum class Mode { normal, throws, silent };
    static inline const QString movementPath = QStringLiteral("Ingate/IngateMultipleEquipment");
    static inline const QString successText = QStringLiteral("Test movement recorded!");
    static inline const QString defaultText =
        QStringLiteral("Failed to record the test movement, please contact Admin");
    static inline const QString guardText = QStringLiteral("The test page could not submit.");

    using ReviewController::ReviewController;
    Mode mode = Mode::normal;

protected:
    QJsonObject buildReviewMap(const AppState &state, const Clock &) const override
    {
        return ReviewMaps::containerIngate(state);
    }

    QCoro::Task<> onSubmit() override
    {
        QPointer<ReviewController> guard(this);
        if (mode == Mode::throws)
            throw std::runtime_error("test page failure");
        if (mode == Mode::silent)
            co_return;
        if (driverIdMissing() && !co_await createDriver())
            co_return;
        const ReviewVisit v = visit();
        const ReviewEnvelope answer =
            ReviewEnvelope::read(co_await ConfigApiService::multipleEquipmentIngateV2(v.reviewMap));
        if (answer.accepted()) {
            const GateCall gate{movementTypeCode(MovementType::inGate), v.terminal, {}};
            const QList<MiscEquipmentRecord> records{MiscEquipmentRecord::add(
                MiscEquipmentRecord::truckAndChassis(v.reviewMap, v.chassisNumbers), v.reviewMap, *v.clock)};
            const AfterAcceptance::Chain chain{v, gate, records, successText};
            co_await AfterAcceptance::instance()->run(guard, chain);
            co_return;
        }
        if (guard)
            _showAlert(AlertType::error,
                       answer.failureText(ReviewEnvelope::FailureRule::firstErrorThenMessages, defaultText));
    }

    QString submissionFailureText() const override { return guardText; }
};
