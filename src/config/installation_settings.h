// Settings of one installation (secrets among them), read once at start from an INI
// file: the path in GATE_KIOSK_SETTINGS, else api_config.ini in the user's config folder.
#pragma once

#include "secret.h"

#include <QHash>
#include <QString>

struct InstallationSettings
{
    Secret backendCredential;     // [backend] credential: bearer token
    QString backendCaFile;        // [backend] caFile: extra trusted CA (PEM), optional
    Secret pbxAmiSecret;          // [exchange] secret
    Secret barrierToneCode;       // [exchange] toneCode
    Secret driverInitialPassword; // [drivers] initialPassword
    Secret adminPin;              // [admin] pin
    QString sourcePath;           // where they were read from (no secret)

    // Reads the file at path; a missing or unreadable file gives empty (not configured)
    // values.
    static InstallationSettings readFrom(const QString &path);

    // The "section/key" values of an INI text: "key=value" lines under "[section]"
    // headers; the value is everything after the first "=", trimmed of surrounding
    // blanks; a line whose first non-blank character is ";" or "#" is a comment. There
    // are no inline comments and no escapes. A later key replaces an earlier one.
    static QHash<QString, QString> parse(const QString &text);

    // The path the kiosk reads: GATE_KIOSK_SETTINGS, else the standard location.
    static QString defaultPath();

    // The process-wide settings: read on first use.
    static const InstallationSettings &current();

    // Replaces the process-wide settings (start-up after reading, tests).
    static void setCurrent(const InstallationSettings &settings);
};

// True when a setting value is unset or left at a template value ("change_me...").
bool isPlaceholderSetting(const QString &value);
