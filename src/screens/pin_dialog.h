// The administrator PIN that guards the staff controls of the top bar, and the state of
// one PIN dialog: its check of an entry and its wrong-PIN flag.
#pragma once

#include "secret.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <qqmlintegration.h>

namespace AdminPin {

inline constexpr int length = 5;

// A usable PIN: exactly five digits. An unset or malformed setting opens nothing.
bool isWellFormed(const Secret &pin);

// Whether entry is the installation's PIN, as exact text (no trimming). Always false when
// the setting is not a well-formed PIN. Neither text is ever logged.
bool accepts(const QString &entry);

} // namespace AdminPin

class PinDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool wrongPin READ wrongPin NOTIFY wrongPinChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY wrongPinChanged)

public:
    static inline const QString incorrectText = QStringLiteral("Incorrect PIN");
    static inline const QUrl viewUrl = QUrl(QStringLiteral("qrc:/Kiosk/screens/PinDialog.qml"));

    using QObject::QObject;

    bool wrongPin() const { return _wrongPin; }
    QString errorText() const { return _wrongPin ? incorrectText : QString(); }

    // Checks the field's whole text: true when it is the PIN; otherwise the flag is set
    // and the view empties the field.
    Q_INVOKABLE bool submit(const QString &entry);
    // The user changed the field: a wrong-PIN flag goes.
    Q_INVOKABLE void edited();

Q_SIGNALS:
    void wrongPinChanged();

private:
    bool _wrongPin = false;
};
