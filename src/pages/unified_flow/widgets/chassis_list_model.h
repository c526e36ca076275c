// The chassis fields of the chassis-number and bobtail steps: one row per field shown,
// each with the TextController its field edits. The driver adds fields up to three and
// removes them while more than one shows; a stored list of more than three shows whole.
//
// A view shows it with a Repeater; the delegate gets "index" and "chassis" (the
// TextController), and reads count, canAdd and canRemove of the model.
#pragma once

#include "text_controller.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <qqmlintegration.h>

class ChassisListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A chassis list is made by its step")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The add button shows (on the last row) while fewer than maxAdded fields show.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY countChanged)
    // Each row's remove button shows while more than one field shows.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY countChanged)

public:
    enum Role { ChassisRole = Qt::UserRole + 1 };
    static constexpr int maxAdded = 3;

    // One field per number, in order, all of them; one empty field when there are none.
    explicit ChassisListModel(const QStringList &numbers = {}, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_fields.size()); }
    bool canAdd() const { return count() < maxAdded; }
    bool canRemove() const { return count() > 1; }

    // nullptr for a row that does not exist.
    Q_INVOKABLE TextController *controller(int row) const;
    // The fields' texts as typed, in order.
    QStringList texts() const;
    // Ignored for a row that does not exist.
    void setText(int row, const QString &text);

    // Appends an empty field while canAdd; false otherwise.
    Q_INVOKABLE bool add();
    // Removes the field while canRemove and the row exists; the fields below move up with
    // their texts. False otherwise.
    Q_INVOKABLE bool remove(int row);

Q_SIGNALS:
    void countChanged();

private:
    TextController *makeField(const QString &text);

    QList<TextController *> _fields;
};
