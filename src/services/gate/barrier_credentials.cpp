// The exchange settings the barrier controller calls with.
#include "barrier_credentials.h"

#include "build_settings.h"
#include "installation_settings.h"

#include <QRegularExpression>
#include <optional>

namespace {
std::optional<BarrierCredentials> &slot()
{
    static std::optional<BarrierCredentials> s;
    return s;
}

// The example hosts shipped in the settings template; an installation left at one of
// them has no exchange.
const QStringList &exampleHosts()
{
    static const QStringList hosts = {QStringLiteral("change_me"), QStringLiteral("change_me.pbx.local"),
                                      QStringLiteral("pbx.example.com"), QStringLiteral("pbx.example.local")};
    return hosts;
}
} // namespace

BarrierCredentials BarrierCredentials::fromSettings()
{
    const InstallationSettings &installation = InstallationSettings::current();
    BarrierCredentials c;
    c.host = QString::fromUtf8(BuildSettings::pbxHost);
    // A build left without an exchange (development) takes the one the run script points
    // it at, its local simulator; a build that names one never looks.
    if (isPlaceholder(c.host)) {
        const QString local = qEnvironmentVariable("GATE_KIOSK_EXCHANGE_HOST").trimmed();
        if (!local.isEmpty())
            c.host = local;
    }
    c.user = QString::fromUtf8(BuildSettings::pbxAmiUser);
    c.secret = installation.pbxAmiSecret;
    c.toneCode = installation.barrierToneCode;
    return c;
}

BarrierCredentials BarrierCredentials::current()
{
    const auto &s = slot();
    return s ? *s : fromSettings();
}

void BarrierCredentials::setCurrent(const BarrierCredentials &credentials)
{
    slot() = credentials;
}

void BarrierCredentials::clearCurrent()
{
    slot().reset();
}

bool BarrierCredentials::isPlaceholder(const QString &value)
{
    return isPlaceholderSetting(value) || exampleHosts().contains(value.trimmed().toLower());
}

bool BarrierCredentials::isWellFormedToneCode(const QString &code)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[wW][0-9][*#][wW]")));
    return form.match(code).hasMatch();
}

bool BarrierCredentials::isConfigured() const
{
    return !isPlaceholder(host) && !isPlaceholder(secret.reveal()) && isWellFormedToneCode(toneCode.reveal());
}

QStringList BarrierCredentials::missing() const
{
    QStringList names;
    if (isPlaceholder(host))
        names << QStringLiteral("pbxHost");
    if (isPlaceholder(user))
        names << QStringLiteral("pbxAmiUser");
    if (isPlaceholder(secret.reveal()))
        names << QStringLiteral("pbxAmiSecret");
    if (!isWellFormedToneCode(toneCode.reveal()))
        names << QStringLiteral("barrierToneCode");
    return names;
}
