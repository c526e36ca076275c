// The equipment status codes ("EMPTY", "LOADED", "FULL") and how the entry screens read
// them: trimmed and upper-cased, "FULL" (which only a backend record carries) counting as
// loaded. Compare statuses through these, never through repeated literals.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

namespace EquipmentStatus {

QString emptyCode();  // "EMPTY"
QString loadedCode(); // "LOADED"
QString fullCode();   // "FULL"

// The two statuses an entry screen offers, in the order shown: "LOADED", "EMPTY".
QStringList choices();

// The status, trimmed and upper-cased, is "EMPTY".
bool isEmpty(const QString &status);
// The status, trimmed and upper-cased, is "LOADED" or "FULL".
bool isLoaded(const QString &status);
// One of the three codes, after trimming and upper-casing.
bool isKnown(const QString &status);
// The offered choice a status selects: "LOADED" for LOADED or FULL, "EMPTY" for EMPTY,
// otherwise the empty text (nothing selected).
QString selectedChoice(const QString &status);

} // namespace EquipmentStatus

// The same for QML views: EquipmentStatus.selectedChoice(item.equipmentStatus), ...
// Stateless, so the engine may make its own instance.
class EquipmentStatusForQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(EquipmentStatus)
    QML_SINGLETON
    Q_PROPERTY(QString empty READ empty CONSTANT)
    Q_PROPERTY(QString loaded READ loaded CONSTANT)
    Q_PROPERTY(QStringList choices READ choices CONSTANT)

public:
    using QObject::QObject;

    QString empty() const { return EquipmentStatus::emptyCode(); }
    QString loaded() const { return EquipmentStatus::loadedCode(); }
    QStringList choices() const { return EquipmentStatus::choices(); }
    Q_INVOKABLE bool isEmpty(const QString &status) const { return EquipmentStatus::isEmpty(status); }
    Q_INVOKABLE bool isLoaded(const QString &status) const { return EquipmentStatus::isLoaded(status); }
    Q_INVOKABLE QString selectedChoice(const QString &status) const { return EquipmentStatus::selectedChoice(status); }
};
