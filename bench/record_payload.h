// The answer the backend benches serve for an ordinary call: about one kilobyte, the size
// of a driver or equipment record.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

inline QJsonObject recordPayload()
{
    QJsonArray rows;
    for (int i = 0; i < 8; ++i)
        rows.append(QJsonObject{{"equipmentNumber", QStringLiteral("MRDU%1").arg(3312070 + i)},
                                {"equipmentStatus", "EMPTY"},
                                {"line", "MRD"},
                                {"equipmentSize", "40HC"},
                                {"maxWeight", 30480}});
    return QJsonObject{{"success", true}, {"data", rows}};
}
