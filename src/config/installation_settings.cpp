// Installation settings, read once at start.
#include "installation_settings.h"

#include "log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

namespace {
std::optional<InstallationSettings> &slot()
{
    static std::optional<InstallationSettings> s;
    return s;
}
} // namespace

InstallationSettings InstallationSettings::readFrom(const QString &path)
{
    InstallationSettings s;
    s.sourcePath = path;
    if (!QFileInfo::exists(path)) {
        qCWarning(lcApp) << "Installation settings not found at" << path << "- running unconfigured";
        return s;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        qCWarning(lcApp) << "Installation settings at" << path << "could not be read - running unconfigured";
        return s;
    }
    s.backendCredential = Secret(ini.value("backend/credential").toString().trimmed());
    s.backendCaFile = ini.value("backend/caFile").toString().trimmed();
    s.pbxAmiSecret = Secret(ini.value("exchange/secret").toString());
    s.barrierToneCode = Secret(ini.value("exchange/toneCode").toString());
    s.driverInitialPassword = Secret(ini.value("drivers/initialPassword").toString());
    s.adminPin = Secret(ini.value("admin/pin").toString().trimmed());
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
    if (!s)
        s = readFrom(defaultPath());
    return *s;
}

void InstallationSettings::setCurrent(const InstallationSettings &settings) { slot() = settings; }

bool isPlaceholderSetting(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v.isEmpty() || v.startsWith(QLatin1String("change_me"));
}
