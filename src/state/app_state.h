// The one application-wide state: the page shown, the language, the visit handed from a
// flow to its review page, the receipt URLs and the reference lists.
#pragma once

#include "config_modal.h"
#include "crm_modal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <qqmlintegration.h>

class QQmlEngine;
class QJSEngine;

class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(QStringList languages READ languages NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int totalSteps READ totalSteps NOTIFY changed)
    Q_PROPERTY(QString equipmentType READ equipmentType NOTIFY changed)
    Q_PROPERTY(QString vehicleType READ vehicleType NOTIFY changed)
    Q_PROPERTY(QJsonObject driverDetails READ driverDetails NOTIFY changed)
    Q_PROPERTY(QJsonObject equipmentDetails READ equipmentDetails NOTIFY changed)
    Q_PROPERTY(QString terminal READ terminal NOTIFY changed)
    Q_PROPERTY(QString movementType READ movementType NOTIFY changed)
    Q_PROPERTY(QStringList chassisNumbers READ chassisNumbers NOTIFY changed)
    Q_PROPERTY(QJsonArray chassisDataIngate READ chassisDataIngate NOTIFY changed)
    Q_PROPERTY(QVariantList drayageProvidersList READ drayageProvidersList NOTIFY changed)
    Q_PROPERTY(QVariantList customersList READ customersList NOTIFY changed)
    Q_PROPERTY(QVariantList steamshipLinesList READ steamshipLinesList NOTIFY changed)
    Q_PROPERTY(QVariantList containerTerminalsList READ containerTerminalsList NOTIFY changed)
    Q_PROPERTY(QStringList containerSizeIds READ containerSizeIds NOTIFY changed)
    Q_PROPERTY(QStringList receiptPdfUrls READ receiptPdfUrls NOTIFY changed)
    Q_PROPERTY(quint64 visitGeneration READ visitGeneration NOTIFY changed)

public:
    // The pages that page() numbers: the service chooser, a flow, a review page and the
    // receipts.
    static constexpr int chooserPage = 0;
    static constexpr int flowPage = 1;
    static constexpr int reviewPage = 2;
    static constexpr int receiptsPage = 999;

    explicit AppState(QObject *parent = nullptr);

    // The one instance of the application, made on first use.
    static AppState *instance();
    static AppState *create(QQmlEngine *, QJSEngine *);

    QString language() const { return _language; }
    QStringList languages() const { return _languages; }
    int page() const { return _page; }
    int totalSteps() const { return _totalSteps; }
    QString equipmentType() const { return _equipmentType; }
    QString vehicleType() const { return _vehicleType; }
    QJsonObject driverDetails() const { return _driverDetails; }
    QJsonObject equipmentDetails() const { return _equipmentDetails; }
    QJsonArray chassisDataIngate() const { return _chassisDataIngate; }
    QList<CrmModal> drayageProviders() const { return _drayageProviders; }
    QList<CrmModal> customers() const { return _customers; }
    QList<CrmModal> steamshipLines() const { return _steamshipLines; }
    QList<CrmModal> containerTerminals() const { return _containerTerminals; }
    QList<ConfigModal> containerSizes() const { return _containerSizes; }
    QStringList receiptPdfUrls() const { return _receiptPdfUrls; }
    // The visit generation: work that outlives its visit (a late answer, the dispatch load)
    // compares it before it writes, so it never lands in the next driver's visit or in the
    // rows a flow handed to review. Advanced by resetState and advanceVisitGeneration.
    quint64 visitGeneration() const { return _visitGeneration; }

    // Views into the visit holder; an absent or malformed entry reads as empty.
    QString terminal() const;
    QString movementType() const;
    QStringList chassisNumbers() const { return _chassisNumbers; }
    // The holder's {"currentIndex", "data"} map.
    QJsonObject visitEquipment() const;

    // QML forms of the reference lists, made once per write: every binding reads every
    // property again at each changed().
    QVariantList drayageProvidersList() const { return _drayageProvidersList; }
    QVariantList customersList() const { return _customersList; }
    QVariantList steamshipLinesList() const { return _steamshipLinesList; }
    QVariantList containerTerminalsList() const { return _containerTerminalsList; }
    QStringList containerSizeIds() const { return _containerSizeIds; }

    // Update operations: each stores its argument and notifies once.
    Q_INVOKABLE void updatePageInfo(int page);
    Q_INVOKABLE void updateLanguage(const QString &language);
    Q_INVOKABLE void updateMovementType(const QString &movementType);
    Q_INVOKABLE void updateTerminal(const QString &terminal);
    Q_INVOKABLE void updateVehicleType(const QString &vehicleType);
    Q_INVOKABLE void updateEquipmentType(const QString &equipmentType);
    Q_INVOKABLE void updateDriverDetails(const QJsonObject &driverHolder);
    Q_INVOKABLE void updateEquipmentDetails(const QJsonObject &equipmentDetails);
    Q_INVOKABLE void updateChassisNumbers(const QStringList &chassisNumbers);
    Q_INVOKABLE void updateChassisDataIngate(const QJsonArray &records);
    Q_INVOKABLE void setReceiptPdfUrls(const QStringList &urls);
    void updateCustomers(const QList<CrmModal> &list);
    void updateDrayageProviders(const QList<CrmModal> &list);
    void updateContainerTerminals(const QList<CrmModal> &list);
    void updateSteamshipLines(const QList<CrmModal> &list);
    void updateContainerSizes(const QList<ConfigModal> &list);

    // Ends the visit: everything back to its start value but the terminal and the
    // receipt URLs; notifies once.
    Q_INVOKABLE void resetState();

    // Notifies the observers without changing anything.
    Q_INVOKABLE void notify();

    // Starts a new visit generation without notifying: a new visit on the chooser, every
    // flow's hand-over to review and the write of an open yard move (resetState does too).
    void advanceVisitGeneration() { ++_visitGeneration; }

    // The returning-from-review mark: set and cleared by the router, never notifying.
    bool returningFromReview() const;
    void setReturningFromReviewSilently(bool mark);

    // The id of a driver registered on a review page, written into the visit's driver map
    // without a notification, so that a rebuilt review map keeps it and the driver is not
    // registered twice.
    void setDriverIdSilently(const QString &driverId);

    static QJsonObject startDriverHolder();
    static QJsonObject startVisitHolder(const QString &terminal = QString());

Q_SIGNALS:
    void changed();
    // After resetState's notification: the reference lists are empty now.
    void stateReset();

private:
    void setHolderKey(const QString &key, const QJsonValue &value);
    // The views kept beside what they are made from.
    void _readChassisNumbers();
    void _makeReferenceViews();

    QString _language;
    QStringList _languages;
    int _page = 0;
    int _totalSteps = 6;
    QString _equipmentType;
    QString _vehicleType;
    QJsonObject _driverDetails;
    QJsonObject _equipmentDetails;
    QJsonArray _chassisDataIngate;
    QList<CrmModal> _drayageProviders;
    QList<CrmModal> _customers;
    QList<CrmModal> _steamshipLines;
    QList<CrmModal> _containerTerminals;
    QList<ConfigModal> _containerSizes;
    QStringList _receiptPdfUrls;
    QStringList _chassisNumbers;
    QVariantList _drayageProvidersList;
    QVariantList _customersList;
    QVariantList _steamshipLinesList;
    QVariantList _containerTerminalsList;
    QStringList _containerSizeIds;
    quint64 _visitGeneration = 0;
};

// QML's AppState is the one instance: Qt 6.4 would construct a second one itself for a
// singleton type that has a public default constructor.
struct AppStateSingleton
{
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON

public:
    static AppState *create(QQmlEngine *, QJSEngine *) { return AppState::instance(); }
};
