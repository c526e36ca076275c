// The logic of a text field that offers the matching entries of a list as the driver
// types: which entries match, when the pick list shows, and what choosing one does.
#pragma once

#include "text_controller.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <qqmlintegration.h>

// The entries that match the field's text, as a list model (role "label").
class SuggestionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, ItemIndexRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_indices.size()); }
    QList<int> indices() const { return _indices; }
    QStringList labels() const { return _labels; }
    void reset(QList<int> indices, const QStringList &labels);

Q_SIGNALS:
    void countChanged();

private:
    QList<int> _indices;
    QStringList _labels;
};

class SearchableDropdownState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The field's text; when none is given the state keeps its own.
    Q_PROPERTY(TextController *controller READ controller WRITE setController NOTIFY controllerChanged)
    // The shown text of each entry and the second searched text (a company code), by
    // position in the caller's list.
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(QStringList searchTexts READ searchTexts WRITE setSearchTexts NOTIFY labelsChanged)
    // The field has the focus: only then the pick list can show.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(SuggestionModel *suggestions READ suggestions CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    explicit SearchableDropdownState(QObject *parent = nullptr);

    // The positions of the entries offered for query: all of them when the query is blank,
    // else those whose label or search text contains the query as typed, ignoring case.
    static QList<int> matching(const QStringList &labels, const QStringList &searchTexts, const QString &query);

    TextController *controller() const { return _controller; }
    void setController(TextController *controller);
    QStringList labels() const { return _labels; }
    void setLabels(const QStringList &labels);
    QStringList searchTexts() const { return _searchTexts; }
    void setSearchTexts(const QStringList &texts);
    bool active() const { return _active; }
    void setActive(bool active);
    SuggestionModel *suggestions() { return &_suggestions; }
    bool isOpen() const;

    // The driver changed the text: the list follows it again after a choice.
    Q_INVOKABLE void edited();
    // Chooses the suggestion at row: the field takes its label, the list closes until the
    // next edit, and chosen() names the entry's position in the caller's list.
    Q_INVOKABLE void choose(int row);
    // A tap beside the list: it closes until the next edit.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void controllerChanged();
    void labelsChanged();
    void activeChanged();
    void openChanged();
    void chosen(int itemIndex);

private:
    void refresh();
    void setHidden(bool hidden);

    TextController _ownController;
    QPointer<TextController> _controller;
    QStringList _labels;
    QStringList _searchTexts;
    bool _active = false;
    bool _hidden = false;
    bool _wasOpen = false;
    SuggestionModel _suggestions;
};
