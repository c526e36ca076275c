// AfterAcceptance: everything that follows a movement the backend accepted, for every review
// page, top to bottom: the gate is told at once, the miscellaneous-equipment records are sent
// one after the other, and for a movement with receipts, after a fixed wait, the receipts
// are asked for and shown on the receipt page (999). Without receipts, or when none came,
// the page's success alert is the outcome.
//
// The chain runs on this application-lifetime object, on copies of what it needs, so it
// ends the same whatever becomes of the page; the page is marked accepted and shows its
// alert only while it lives. Once the movement is accepted nothing in the chain shows an
// error: the movement stands, and an error would invite the driver to send it again.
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
#include <optional>

class AfterAcceptance : public QObject
{
    Q_OBJECT

public:
    // The waits before the receipts are asked for, counted from the last record.
    static constexpr int ingateReceiptWaitMs = 10000;
    static constexpr int outgateReceiptWaitMs = 13000;
    static inline const QString preparingText = QStringLiteral("Preparing receipts...");
    static inline const QString ingateReceipts = QStringLiteral("INGATE");
    static inline const QString outgateReceipts = QStringLiteral("OUTGATE");

    // The receipts of a container movement.
    struct Receipts
    {
        QJsonValue movementData; // the accepted answer's data
        QString movementType;    // ingateReceipts or outgateReceipts
        int waitMs = 0;          // one of the two named waits
    };
    // One accepted movement: everything the chain needs, taken when it was accepted.
    struct Chain
    {
        ReviewVisit visit;
        GateCall gate;
        QList<MiscEquipmentRecord> records; // sent in this order, each awaited
        QString successText;                // the success alert when no receipt page opens
        std::optional<Receipts> receipts;   // none: the success alert follows the records
    };

    static AfterAcceptance *instance();

    // Runs the chain to its end; page is marked accepted at once while it lives, and shows
    // the success alert when no receipt page opens.
    QCoro::Task<> run(QPointer<ReviewController> page, Chain chain);

    // Chains running now (tests wait for 0).
    int running() const { return _running; }

    // The steps of the chain.
    // Sends one record; its answer is only logged, and nothing it does reaches the caller.
    static QCoro::Task<> sendRecord(MiscEquipmentRecord record);
    // Waits ms on the controllers' clock, under the loading overlay with status when given.
    static QCoro::Task<> wait(int ms, QString status = QString());
    // The id of every item of data whose equipmentType is "CONTAINER", in order, as the
    // backend gave it; nullopt when data is no list.
    static std::optional<QJsonArray> containerIds(const QJsonValue &data);
    // {equipmentIds, movementType}.
    static QJsonObject receiptRequest(const QJsonArray &ids, const QString &movementType);
    // The receiptUrl of every item of an accepted receipt answer's data, in order, leaving
    // out absent and empty ones; empty for an answer that is refused or malformed.
    static QStringList receiptUrls(const QJsonValue &answer);
    // Stores the receipt URLs and opens the receipt page while the visit is current and on
    // the review page; false (nothing changed) otherwise, so a late submission never moves
    // the next driver's visit.
    static bool openReceipts(const ReviewVisit &visit, const QStringList &urls);

    // Tests shorten the receipt waits: every one takes ms instead; 0 restores them.
    static void setReceiptWaitForTests(int ms);
    static int receiptWaitMs(int namedMs);

Q_SIGNALS:
    void runningChanged();

private:
    explicit AfterAcceptance(QObject *parent = nullptr);
    QCoro::Task<> _run(QPointer<ReviewController> page, Chain chain);
    // The success alert on the page, while it lives.
    static void succeeded(const QPointer<ReviewController> &page, const QString &text);

    int _running = 0;
};
