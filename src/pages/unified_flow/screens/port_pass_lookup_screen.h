// The driver lookup step: the driver taps his port-pass card on the reader (which types
// its id and Enter into a hidden field) or types his port pass or licence by hand; the
// backend says who holds it, a blocked driver is turned away, and the driver found (or
// only the number he gave) goes into the visit before the flow moves on to the driver
// form. Skip goes on without a lookup. View: PortPassLookupScreen.qml.
//
// A lookup applies its answer only while this step is shown, no Back or Skip came since it
// started and the step still holds the number it asked about (the card being processed,
// the manual text as sent); the 300 ms pause before continuing checks the same. So a late
// answer can neither put another driver into the visit nor move a flow that went on.
#pragma once

#include "clock.h"
#include "flow_step.h"
#include "text_controller.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

class PortPassLookupScreenState : public FlowStep
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A step is made by the step registry")
    // The manual field's text, as typed.
    Q_PROPERTY(TextController *manualController READ manualController CONSTANT)
    // The hidden card field's text; cleared after each card lookup.
    Q_PROPERTY(TextController *rfidController READ rfidController CONSTANT)
    Q_PROPERTY(QString lastScannedId READ lastScannedId NOTIFY lookChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY lookChanged)
    // The hidden card field holds the input focus; the view reports it.
    Q_PROPERTY(bool hasFocus READ hasFocus WRITE setHasFocus NOTIFY lookChanged)

public:
    static constexpr int continueDelayMs = 300;

    static inline const QString processingStatus = QStringLiteral("Processing ID: ");
    static inline const QString lookingUpStatus = QStringLiteral("Looking up driver...");
    static inline const QString blockedText = QStringLiteral("Driver is blocked");
    static inline const QString errorText = QStringLiteral("Error processing ID: ");
    static inline const QString emptyManualText = QStringLiteral("Please enter Port Pass or Driver License");

    explicit PortPassLookupScreenState(const StepContext &context, QObject *parent = nullptr);

    TextController *manualController() { return &_manual; }
    TextController *rfidController() { return &_rfid; }
    QString lastScannedId() const { return _lastScannedId; }
    bool isProcessing() const { return _isProcessing; }
    bool hasFocus() const { return _hasFocus; }
    void setHasFocus(bool focus);

    // Takes the focus to the hidden card field.
    void start() override;

    // A card read (the hidden field's text at Enter). Blank reads, and reads while a card
    // lookup runs, are ignored.
    Q_INVOKABLE void _handleRFIDInput(const QString &text);
    // "Get Driver Details": looks up the manual text as typed.
    Q_INVOKABLE void _submit();
    // The bar's "Skip": the visit keeps no port pass and no found driver; continues at once.
    Q_INVOKABLE void _skip();
    // "Tap to Scan Card", and after every card lookup and alert.
    Q_INVOKABLE void _refocusRFID();
    void forward() override { _skip(); }

    // The lookup map of a card read (cardId set) or a manual entry (no port pass) from a
    // found driver's record; nullopt when a driver field is not a text. The account id
    // (userData "id" as text) goes to accountId.
    static std::optional<QJsonObject> foundMap(const QJsonObject &userData, const std::optional<QString> &cardId,
                                               QString *accountId = nullptr);

    // What an answer of "Auth/TerminalAccess" says.
    struct Answer
    {
        enum class Kind { Found, NotFound, Blocked, Malformed };
        Kind kind = Kind::Malformed;
        QJsonObject userData;
    };
    static Answer readAnswer(const QJsonValue &answer);

Q_SIGNALS:
    void lookChanged();
    // The view gives the hidden card field the focus.
    void focusRequested();
    // A lookup ended (answer applied, dropped or refused); for tests and the view.
    void lookupEnded();

private:
    QCoro::Task<> lookUpCard(QString id);
    QCoro::Task<> lookUpManual(QString text);
    // Whether a lookup started with ticket and serial may still act.
    bool stillCurrent(const Ticket &ticket, quint64 serial) const;
    void storeAndContinue(const QJsonObject &map, bool found, const QString &accountId);
    void _showAlert(const QString &message);
    void setProcessing(bool processing);
    void cancelContinue();

    TextController _manual;
    TextController _rfid;
    QString _lastScannedId;
    bool _isProcessing = false;
    bool _hasFocus = true;
    // Skip and every new store make the lookups and the pause of before stale.
    quint64 _serial = 0;
    Clock::TimerId _continueTimer = 0;
};
