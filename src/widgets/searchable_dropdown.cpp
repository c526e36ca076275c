// The logic of the searchable drop-down field.
#include "searchable_dropdown.h"

// Filters a list of labels by the text of a controller and publishes the matches through a list
// model. Changes of text, labels, search texts, focus or the hidden flag end in refresh(), which
// recomputes the matching positions, resets the model if they differ and reports a change of the
// open state. Model rows are positions among the matches; the stored indices lead back to the
// caller's list. After a choice or a dismissal the list stays hidden until edited() or a new
// focus, even if the text is set from elsewhere.
int SuggestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SuggestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const int item = _indices.at(index.row());
    switch (role) {
    case LabelRole:
        return _labels.value(item);
    case ItemIndexRole:
        return item;
    }
    return {};
}

QHash<int, QByteArray> SuggestionModel::roleNames() const
{
    return {{LabelRole, "label"}, {ItemIndexRole, "itemIndex"}};
}

void SuggestionModel::reset(QList<int> indices, const QStringList &labels)
{
    // Compared before the move below replaces the old indices.
    const bool countChanges = indices.size() != _indices.size();
    beginResetModel();
    _indices = std::move(indices);
    _labels = labels;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

SearchableDropdownState::SearchableDropdownState(QObject *parent) : QObject(parent), _controller(&_ownController)
{
    // This connection lasts as long as the state, which is why setController() neither makes nor
    // drops one for the own controller.
    connect(&_ownController, &TextController::textChanged, this, &SearchableDropdownState::refresh);
    refresh();
}

QList<int> SearchableDropdownState::matching(const QStringList &labels, const QStringList &searchTexts,
                                             const QString &query)
{
    QList<int> out;
    const bool blank = query.trimmed().isEmpty();
    // The query is used as typed, blanks included; only the case is ignored.
    const QString q = query.toLower();
    for (int i = 0; i < labels.size(); ++i) {
        // value(i) gives an empty string past the end, so searchTexts may be shorter than labels.
        if (blank || labels.at(i).toLower().contains(q) || searchTexts.value(i).toLower().contains(q))
            out.append(i);
    }
    return out;
}

void SearchableDropdownState::setController(TextController *controller)
{
    if (!controller)
        controller = &_ownController;
    if (controller == _controller)
        return;
    if (_controller && _controller != &_ownController)
        disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (controller != &_ownController) {
        connect(controller, &TextController::textChanged, this, &SearchableDropdownState::refresh);
        // A controller that goes away leaves the state with its own.
        connect(controller, &QObject::destroyed, this, [this] { setController(nullptr); });
    }
    Q_EMIT controllerChanged();
    refresh();
}

void SearchableDropdownState::setLabels(const QStringList &labels)
{
    if (labels == _labels)
        return;
    _labels = labels;
    Q_EMIT labelsChanged();
    refresh();
}

void SearchableDropdownState::setSearchTexts(const QStringList &texts)
{
    if (texts == _searchTexts)
        return;
    _searchTexts = texts;
    Q_EMIT labelsChanged();
    refresh();
}

void SearchableDropdownState::setActive(bool active)
{
    if (active == _active)
        return;
    _active = active;
    // Coming into the field offers the list again.
    if (active)
        _hidden = false;
    Q_EMIT activeChanged();
    refresh();
}

bool SearchableDropdownState::isOpen() const
{
    return _active && !_hidden && _suggestions.count() > 0;
}

void SearchableDropdownState::edited()
{
    setHidden(false);
}

void SearchableDropdownState::choose(int row)
{
    const QList<int> rows = _suggestions.indices();
    if (row < 0 || row >= rows.size())
        return;
    const int item = rows.at(row);
    // Set before the text: setText() runs refresh() through textChanged, and the list must already
    // count as hidden then.
    _hidden = true;
    if (_controller)
        _controller->setText(_labels.value(item));
    // Needed when the field already held this label: setText() then emits nothing and the list
    // would not close.
    refresh();
    Q_EMIT chosen(item);
}

void SearchableDropdownState::dismiss()
{
    setHidden(true);
}

void SearchableDropdownState::setHidden(bool hidden)
{
    if (hidden == _hidden)
        return;
    _hidden = hidden;
    refresh();
}

void SearchableDropdownState::refresh()
{
    const QString query = _controller ? _controller->text() : QString();
    const QList<int> rows = matching(_labels, _searchTexts, query);
    // Labels are compared too, because a renamed entry can leave the same positions matching. An
    // unchanged result spares the views a model reset.
    if (rows != _suggestions.indices() || _labels != _suggestions.labels())
        _suggestions.reset(rows, _labels);
    const bool open = isOpen();
    if (open != _wasOpen) {
        _wasOpen = open;
        Q_EMIT openChanged();
    }
}
