// An entry of a configuration reference list (container size, yard location).
#pragma once

#include "result.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <qqmlintegration.h>

struct ConfigModal
{
    Q_GADGET
    QML_VALUE_TYPE(configModal)
    Q_PROPERTY(QString id MEMBER id)

public:
    QString id;

    // Strict reader: "type", "id", "name" and "description" must be texts.
    static Result<ConfigModal> fromJson(const QJsonObject &object);
    static Result<QList<ConfigModal>> listFromJson(const QJsonArray &array);

    bool operator==(const ConfigModal &) const = default;
};
Q_DECLARE_METATYPE(ConfigModal)
