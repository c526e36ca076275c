// The two barrier arms of the terminal and the intercom stations that open them.
#pragma once

#include <QSet>
#include <QString>

class BarrierArm
{
public:
    // The exchange's endpoint name of the arm's station; dialled as "PJSIP/" + endpoint.
    const QString &endpoint() const { return _endpoint; }
    // The run of digits that ends the endpoint (empty when it ends in none), for log lines.
    const QString &extension() const { return _extension; }
    const QString &label() const { return _label; }
    // False for an endpoint whose station is known not to work.
    bool hasStation() const { return _hasStation; }

    // Arms are the same arm when they dial the same endpoint.
    bool operator==(const BarrierArm &other) const { return _endpoint == other._endpoint; }

private:
    friend class BarrierConfig;
    BarrierArm(QString endpoint, QString extension, QString label, bool hasStation);
    QString _endpoint;
    QString _extension;
    QString _label;
    bool _hasStation;
};

class BarrierConfig
{
public:
    // The arm of the in-gate kiosk and of the out-gate kiosk, made once from the build settings.
    static const BarrierArm &entrance();
    static const BarrierArm &exit();

    // Endpoints whose station is known not to work.
    static const QSet<QString> &knownMissingEndpoints();

    // An arm for the endpoint and label (the two arms above are made with it).
    static BarrierArm makeArm(const QString &endpoint, const QString &label);
    // The same with the station's state given rather than looked up.
    static BarrierArm makeArm(const QString &endpoint, const QString &label, bool hasStation);
};
