// api: the single entry point through which the kiosk's screens talk to the backend.
// It checks the connection, shows the loading overlay, sends the request and always
// completes with a value: the backend's decoded answer, or a map saying the call failed.
#pragma once

#include "backend_http.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <optional>

// endpoint: the path (and encoded query) below the base address, without a leading "/".
// method: "GET", "POST", "PUT" or "DELETE", any letter case. data: the JSON body, sent
// only with POST and PUT; leave it undefined for none.
QCoro::Task<QJsonValue> api(QString endpoint, QString method, QJsonValue data = QJsonValue(QJsonValue::Undefined));

// How api reads an answer that arrived in full (status, content type, body): the value it
// completes with, and the failure toast it shows (none for an answer the caller reads).
struct ApiAnswer
{
    enum class Toast { none, format, other };
    QJsonValue value;
    Toast toast = Toast::none;
};
ApiAnswer readApiAnswer(const BackendReply &reply);

// Why a call failed, when api answers with a map of its own instead of the backend's.
enum class ApiFailure {
    connectivity, // no connection, or the connection check failed: nothing was sent
    request,      // the request could not be built (method, address): nothing was sent
    transport,    // refused, cut, timed out, too large, TLS: the request may have arrived
    unreadable,   // a 200 whose body is no JSON, or a bare null, number or truth value
    status,       // a status of 500 or more whose body is no JSON object with an entry
};

// The maps api makes itself keep the keys callers read ("success" false and, where the
// case gives them, "messages" and "errors"), plus failureKey naming the ApiFailure. No
// backend answer can carry that key: api removes it from every map the backend sends. So
// the backend saying "no" ({"success": false}) and the call failing are told apart here,
// and only here.
namespace ApiFailureMark {
inline constexpr const char *key = "kioskCallFailure";
} // namespace ApiFailureMark

// The failure of a map api made itself; nullopt for the backend's own answer.
std::optional<ApiFailure> apiFailure(const QJsonValue &answer);
// True when answer is api's own map for a failed call, not the backend speaking.
bool isApiFailure(const QJsonValue &answer);
// True when the request may have reached the backend before the call failed: what it
// asked for may have been done although no answer says so.
bool mayHaveArrived(ApiFailure failure);
// The name the mark carries, for log lines.
const char *apiFailureName(ApiFailure failure);

namespace ApiTexts {
inline constexpr const char *noConnection = "No internet connection!";
inline constexpr const char *checkFailed = "Error checking internet connection!";
inline constexpr const char *clientError = "Client error. Please try again";
inline constexpr const char *formatError = "Invalid response format. Please try again";
inline constexpr const char *otherError = "Something went wrong.";
inline constexpr const char *connectivityFailure = "Connectivity Failure";
inline constexpr const char *errorStatus = "Something went wrong";
} // namespace ApiTexts
