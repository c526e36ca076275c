// Waits for a network reply to finish, resuming exactly once: QCoro's own reply wait is
// resumed per emission, and an abort after the end can emit finished a second time.
#pragma once

#include <QCoroTask>

class QNetworkReply;

QCoro::Task<> waitForReply(QNetworkReply *reply);
