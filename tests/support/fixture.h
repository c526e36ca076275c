// Reads a JSON fixture of tests/fixtures.
#pragma once

#include <QJsonValue>
#include <QString>

namespace Fixture {

// The JSON value of the file at path (relative to tests/fixtures); fails the test
// run with a clear message when the file is missing or not JSON.
QJsonValue json(const QString &path);

} // namespace Fixture
