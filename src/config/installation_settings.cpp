// Installation settings, read once at start.
#include "installation_settings.h"

#include "log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace {
// Loads the installation's INI file into one process-wide settings object. The first call to
// current() chooses the path, decodes the file, has parse() flatten it to "section/key" values and
// copies the known ones into fields; later calls return the same object. A failure along the way
// is logged and leaves only the path set, so callers look for empty values, not for an error. A
// reference from current() points into the slot, so a later setCurrent() changes what its holders
// see.
std::optional<InstallationSettings> &slot()
{
    static std::optional<InstallationSettings> s;
    return s;
}
} // namespace

QHash<QString, QString> InstallationSettings::parse(const QString &text)
{
    QHash<QString, QString> values;
    QString section;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // Tested before the search for "=", so a line such as "[a=b]" opens a section and is not
        // read as a key.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        // Keys above the first header, or under an empty "[]", have no section and are dropped.
        if (key.isEmpty() || section.isEmpty())
            continue;
        // Everything after the first "=" is the value: a secret may hold any character.
        values.insert(section + QLatin1Char('/') + key, line.mid(equals + 1).trimmed().toString());
    }
    return values;
}

InstallationSettings InstallationSettings::readFrom(const QString &path)
{
    InstallationSettings s;
    s.sourcePath = path;
    if (!QFileInfo::exists(path)) {
        qCWarning(lcApp) << "Installation settings not found at" << path << "- running unconfigured";
        return s;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp) << "Installation settings at" << path << "could not be read - running unconfigured";
        return s;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(file.readAll());
    // The flag is set by the decoding above, so it can only be read after it. One malformed byte
    // rejects the whole file, which keeps a replacement character from slipping into a secret.
    if (utf8.hasError()) {
        qCWarning(lcApp) << "Installation settings at" << path << "are not UTF-8 text - running unconfigured";
        return s;
    }
    const QHash<QString, QString> ini = parse(text);
    s.backendCredential = Secret(ini.value(QStringLiteral("backend/credential")));
    s.backendCaFile = ini.value(QStringLiteral("backend/caFile"));
    s.pbxAmiSecret = Secret(ini.value(QStringLiteral("exchange/secret")));
    s.barrierToneCode = Secret(ini.value(QStringLiteral("exchange/toneCode")));
    s.driverInitialPassword = Secret(ini.value(QStringLiteral("drivers/initialPassword")));
    s.adminPin = Secret(ini.value(QStringLiteral("admin/pin")));
    return s;
}

QString InstallationSettings::defaultPath()
{
    const QString fromEnv = qEnvironmentVariable("GATE_KIOSK_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("api_config.ini");
}

const InstallationSettings &InstallationSettings::current()
{
    auto &s = slot();
    // The slot is filled even when the read failed, so a missing file is not tried again on the
    // next call.
    if (!s)
        s = readFrom(defaultPath());
    return *s;
}

void InstallationSettings::setCurrent(const InstallationSettings &settings)
{
    slot() = settings;
}

bool isPlaceholderSetting(const QString &value)
{
    const QString v = value.trimmed().toLower();
    // The text is trimmed and lowered first: " Change_Me_now " counts as a placeholder, "my
    // change_me" does not.
    return v.isEmpty() || v.startsWith(QLatin1String("change_me"));
}
