// A company of a backend reference list (steamship line, rail road, terminal,
// drayage provider, customer).
#pragma once

#include "result.h"

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <qqmlintegration.h>

struct CrmModal
{
    Q_GADGET
    QML_VALUE_TYPE(crmModal)
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QString companyName MEMBER companyName)
    Q_PROPERTY(QString companyCode MEMBER companyCode)

public:
    int value = 0;
    QString companyName;
    QString companyCode;

    // Strict reader: fails, naming the key, at the first key of the wrong form.
    static Result<CrmModal> fromJson(const QJsonObject &object);
    // Reads every entry of a list; fails at the first entry that is not a company.
    static Result<QList<CrmModal>> listFromJson(const QJsonArray &array);

    QJsonObject toJson() const;
    bool operator==(const CrmModal &) const = default;
};
Q_DECLARE_METATYPE(CrmModal)
