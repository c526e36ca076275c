// The exchange settings the barrier controller calls with, and whether they are set.
#pragma once

#include "secret.h"

#include <QString>
#include <QStringList>

struct BarrierCredentials
{
    QString host;                                  // pbxHost
    int port = 5038;                               // the manager-interface port
    QString user;                                  // pbxAmiUser
    Secret secret;                                 // pbxAmiSecret
    Secret toneCode;                               // barrierToneCode: the open code played to a station
    QString source = QStringLiteral("api_config"); // where a maintainer sets them

    // Host and user from the build, secret and tone code from the installation settings.
    // A build whose host is a placeholder takes GATE_KIOSK_EXCHANGE_HOST (development:
    // the run script's local exchange simulator).
    static BarrierCredentials fromSettings();

    // The values the barrier controller calls with: those set by setCurrent(), else
    // fromSettings() (so they follow InstallationSettings::setCurrent()).
    static BarrierCredentials current();
    static void setCurrent(const BarrierCredentials &credentials);
    // Back to fromSettings().
    static void clearCurrent();

    // True when host, secret and tone code are all set to real values. The user is not
    // looked at: the exchange rejects a wrong one with a clear answer.
    bool isConfigured() const;

    // The settings still unset or at example values: "pbxHost", "pbxAmiUser",
    // "pbxAmiSecret", "barrierToneCode", in that order.
    QStringList missing() const;

    // Unset, "change_me..." or one of the settings template's example hosts.
    static bool isPlaceholder(const QString &value);

    // The open code's form: a pause, one digit, one symbol key, a pause ("w5#w").
    // Anything else would dial no tone, or change the exchange's tone parameters.
    static bool isWellFormedToneCode(const QString &code);
};
