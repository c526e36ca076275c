// What one item of the top bar shows: a caption and its value in a pill, which offers the
// item's choices when the value is one of them.
#pragma once

#include <QObject>
#include <QStringList>
#include <qqmlintegration.h>

class PillStyle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The value offers the options to choose from only when it is one of them.
    Q_INVOKABLE static bool offersChoice(const QString &value, const QStringList &options)
    {
        return !options.isEmpty() && options.contains(value);
    }
    // The text of a pill without choices: "..." stands for an empty value.
    Q_INVOKABLE static QString shownValue(const QString &value)
    {
        return value.isEmpty() ? QStringLiteral("...") : value;
    }
    // The caption before the pill: the label and a colon, or nothing.
    Q_INVOKABLE static QString caption(const QString &label)
    {
        return label.isEmpty() ? QString() : label + QLatin1Char(':');
    }
};
