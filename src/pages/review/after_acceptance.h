// AfterAcceptance: what follows an accepted container movement, the same on the container
// in-gate and the out-gate/yard-move pages: the gate is told and the truck records are
// sent (the movement's own tail, always), then after a fixed wait the receipts are asked
// for and shown on the receipt page, or the page's success alert says none came.
//
// The chain runs on this application-lifetime object, on copies of what it needs, so it
// ends the same whatever becomes of the page; the page hears "show this alert" only while
// it lives. Once the movement is accepted nothing in the chain shows an error: the movement
// stands, and an error would invite the driver to send it again.
#pragma once

#include "custom_alert.h"
#include "misc_equipment_record.h"
#include "review_controller.h"
#include "review_gate.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AfterAcceptance : public QObject
{
    Q_OBJECT

public:
    // The waits before the receipts are asked for, counted from the last truck record.
    static constexpr int ingateReceiptWaitMs = 10000;
    static constexpr int outgateReceiptWaitMs = 13000;
    static inline const QString preparingText = QStringLiteral("Preparing receipts...");
    static inline const QString ingateReceipts = QStringLiteral("INGATE");
    static inline const QString outgateReceipts = QStringLiteral("OUTGATE");

    // One accepted movement: everything the chain needs, taken when it was accepted.
    struct Chain
    {
        ReviewVisit visit;
        GateCall gate;
        QList<MiscEquipmentRecord> records; // sent in this order, each awaited
        QJsonValue movementData;            // the accepted answer's data
        QString receiptMovementType;        // ingateReceipts or outgateReceipts
        int waitMs = 0;                     // one of the two named waits
        QString noReceiptText;              // the success alert when no receipt can be shown
    };
    // How the chain asks the page for its outcome dialog.
    using Alert = std::function<void(AlertType type, const QString &text)>;

    static AfterAcceptance *instance();

    // Tests shorten the receipt waits: every one takes ms instead; 0 restores them.
    static void setReceiptWaitForTests(int ms);
    static int receiptWaitMs(int namedMs);

    // The id of every item of data whose equipmentType is "CONTAINER", in order, as the
    // backend gave it; nullopt when data is no list.
    static std::optional<QJsonArray> containerIds(const QJsonValue &data);
    // {equipmentIds, movementType}.
    static QJsonObject receiptRequest(const QJsonArray &ids, const QString &movementType);
    // The receiptUrl of every item of an accepted receipt answer's data, in order, leaving
    // out absent and empty ones; empty for an answer that is refused or malformed.
    static QStringList receiptUrls(const QJsonValue &answer);

    // Runs the chain to its end; page is marked accepted at once while it lives, and alert
    // is called with the outcome when no receipt page opens.
    QCoro::Task<> run(QPointer<ReviewController> page, Alert alert, Chain chain);

    // Chains running now (tests wait for 0).
    int running() const { return _running; }

Q_SIGNALS:
    void runningChanged();

private:
    explicit AfterAcceptance(QObject *parent = nullptr);
    QCoro::Task<> _run(QPointer<ReviewController> page, Alert alert, Chain chain);

    int _running = 0;
};
