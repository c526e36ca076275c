// Text forms of review values for the review views: the panel's and the detail rows'.
#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <qqmlintegration.h>

class ReviewTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // MovementDetails::displayText: "null" for null, "[a, b]" for a list.
    Q_INVOKABLE static QString display(const QJsonValue &value);
    // A detail row's value: the text form when it is not null and not blank (shown as it
    // is, blanks included), else "-".
    Q_INVOKABLE static QString detail(const QJsonValue &value);
};
