// The text of a field, held by the screen's state rather than by the field: the state
// reads and sets it, the field shows and edits it.
#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

class TextController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    using QObject::QObject;

    QString text() const { return _text; }
    void setText(const QString &text)
    {
        if (text == _text)
            return;
        _text = text;
        Q_EMIT textChanged();
    }
    Q_INVOKABLE void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged();

private:
    QString _text;
};
