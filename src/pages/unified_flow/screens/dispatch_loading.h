// What the backend already knows about a driver's work, loaded into the visit when he
// leaves the driver form: the containers of his dispatches in progress, merged into the
// equipment rows of AppState, and in a yard move his open yard move.
//
// The driver form calls these; the dispatch load runs detached and holds AppState through
// a guard, never the form, and writes only while AppState's visit generation is the one it
// started in: an answer that arrives after a reset, a new visit, a hand-over to review or
// the write of an open yard move changes nothing.
#pragma once

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>

class AppState;
class IngateFlowState;

namespace DispatchLoading {

// The status the dispatch load asks for.
inline const QString inProgress = QStringLiteral("IN PROGRESS");
// The two equipment kinds an open yard move carries.
inline const QString chassisKind = QStringLiteral("CHASSIS");
inline const QString containerKind = QStringLiteral("CONTAINER");

// Asks "Dispatch/GetDispatch" for the driver's dispatches in progress and, when the answer
// is a success with a non-empty list and app still holds the same visit, merges them
// (dispatchEquipmentFormatter). Completes once merged, or found to have nothing to merge
// or to be too late. Never throws.
QCoro::Task<> updateEquipmentDetailsFromDispatch(QPointer<AppState> app, QString driverId);

// The same, started without waiting for it (the form goes on at once).
void startUpdateEquipmentDetailsFromDispatch(AppState *app, const QString &driverId);

// Merges dispatch records into app's equipment rows: rows are added until there is one
// per record, and row i takes record i's keys (its other keys stay). Then one
// updateEquipmentDetails. A record lacking a part reads that part as absent (null).
void dispatchEquipmentFormatter(AppState *app, const QJsonArray &records);

// Writes the open yard move of records (the "data" list of
// "Equipment/FindEquipmentOnYardMove") into the visit's driver map (its truck, origin and
// destination: one notification), app's chassis numbers and, when it has containers,
// app's equipment rows, built fresh: one row per container. Advances the visit
// generation, so a dispatch answer still on its way is dropped.
void equipmentDataFormatter(AppState *app, IngateFlowState *visit, const QJsonArray &records);

// A weight made whole: a non-empty text or a number rounded to the nearest whole number
// (halves away from zero) and written as decimal text; what does not read as a finite
// number gives null; absent gives null and the empty text stays empty.
QJsonValue madeWhole(const QJsonValue &value);

} // namespace DispatchLoading
