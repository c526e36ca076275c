// Reads a JSON fixture of tests/fixtures.
#include "fixture.h"

#include "json_util.h"

#include <QFile>

namespace Fixture {

// Resolves the path against the compiled-in KIOSK_FIXTURES_DIR and parses the whole file; qFatal
// ends the process on failure, so callers need no error check.
QJsonValue json(const QString &path)
{
    QFile file(QStringLiteral(KIOSK_FIXTURES_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s cannot be read", qPrintable(path));
    const std::optional<QJsonValue> value = Json::parse(file.readAll());
    if (!value)
        qFatal("fixture %s is not JSON", qPrintable(path));
    return *value;
}

} // namespace Fixture
