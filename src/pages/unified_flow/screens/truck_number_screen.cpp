// The truck number step.
#include "truck_number_screen.h"

#include "ingate_flow_state.h"
#include "loading_overlay.h"
#include "translations.h"

#include <QJsonObject>

// Moves the truck number between the field and the visit: start() fills the field, and _onSubmit()
// checks the text, stores it twice and only then asks the flow to continue.
TruckNumberScreenState::TruckNumberScreenState(const StepContext &context, QObject *parent) : FlowStep(context, parent)
{
}

void TruckNumberScreenState::start()
{
    // With no stored number the field is left alone, not blanked.
    if (!visit()->truckNumber().isEmpty())
        _number.setText(visit()->truckNumber());
}

void TruckNumberScreenState::_onSubmit()
{
    if (!isShown())
        return;
    const QString number = _number.text().trimmed();
    if (number.isEmpty()) {
        LoadingOverlay::instance()->toast(Translations::instance()->getTranslation(hintKey, app()->language()));
        return;
    }
    // Kept as typed; the flow upper-cases it when it hands the visit to review.
    visit()->updateTruckNumber(number);
    // The visit merges this map key by key, so driver fields not named here keep their values.
    visit()->updateDriverDetailsMap(QJsonObject{
        {"needsAutoIngate", false},
        {"needsAutoOutgate", false},
        {"customerName", QString()},
        {"transportationNumberId", QString()},
        {"transportationNumber", number},
    });
    Q_EMIT continueRequested();
}
