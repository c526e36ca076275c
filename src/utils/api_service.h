// api: the single entry point through which the kiosk's screens talk to the backend.
// It checks the connection, shows the loading overlay, sends the request and always
// completes with a value: the backend's decoded answer, or a map saying the call failed.
#pragma once

#include "backend_http.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>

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

namespace ApiTexts {
inline constexpr const char *noConnection = "No internet connection!";
inline constexpr const char *checkFailed = "Error checking internet connection!";
inline constexpr const char *clientError = "Client error. Please try again";
inline constexpr const char *formatError = "Invalid response format. Please try again";
inline constexpr const char *otherError = "Something went wrong.";
inline constexpr const char *connectivityFailure = "Connectivity Failure";
inline constexpr const char *errorStatus = "Something went wrong";
} // namespace ApiTexts
