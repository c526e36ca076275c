// The texts of an equipment step's cards, apart from the items: one row per card, in the
// order of the visit's equipment list (row i shows item i), each with one TextController
// per field that the card's fields edit and the step fills. The items stay in the visit;
// the "item" role reads the visit's item of the row whenever it is asked.
//
// Each row has a serial that moves with it: a lookup notes the serial of its card and
// finds where the card is now, or that it is gone (LookupGuard).
//
// A step makes one with its field names, keeps it in step with its own adds and removes
// (insertCard, removeCard), and a view shows it with a Repeater: the delegate gets
// "item" (an EquipmentData), "serial", and one role per field name holding its
// TextController (StepTextField { controller: model.number }).
#pragma once

#include "equipment_data.h"
#include "text_controller.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

class IngateFlowState;

class CardTextModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A card model is made by its step")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ItemRole = Qt::UserRole + 1, SerialRole, FirstFieldRole = Qt::UserRole + 100 };

    // fields: the names of the texts of a card, in the order the step numbers them.
    // visit: where the "item" role reads (may be null: no items).
    CardTextModel(QStringList fields, IngateFlowState *visit, QObject *parent = nullptr);
    ~CardTextModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_rows.size()); }
    QStringList fields() const { return _fields; }

    // nullptr for a row or field that does not exist.
    TextController *controller(int row, int field) const;
    Q_INVOKABLE TextController *controllerAt(int row, const QString &field) const;
    // Empty for a row or field that does not exist.
    QString text(int row, int field) const;
    // Ignored for a row or field that does not exist.
    void setText(int row, int field, const QString &text);
    // Every text of a row, in field order.
    QStringList texts(int row) const;

    // A new card at row (clamped to 0..count) with the texts given by field order
    // (missing ones empty).
    void insertCard(int row, const QStringList &texts = {});
    void appendCard(const QStringList &texts = {}) { insertCard(count(), texts); }
    // Removes the card and its controllers; the cards below move up with their texts.
    void removeCard(int row);
    // Replaces every card.
    void resetCards(const QList<QStringList> &rows);
    // Cards follow items added or removed at the end of the list by someone else: a card
    // for each new item, with the texts textsOf gives it; the cards past the last item go.
    void followItems(const QList<EquipmentData> &items,
                     const std::function<QStringList(const EquipmentData &)> &textsOf);

    quint64 serial(int row) const;
    // Where the card with that serial is now; nullopt once it is gone.
    std::optional<int> rowOf(quint64 serial) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        quint64 serial = 0;
        std::vector<TextController *> texts;
    };
    Row makeRow(const QStringList &texts);
    void itemsChanged();

    QStringList _fields;
    QPointer<IngateFlowState> _visit;
    QList<Row> _rows;
    quint64 _nextSerial = 1;
};
