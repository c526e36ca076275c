// What a card's looked-up field last held, remembered past its step: a lookup that ends
// after its step went (Back, or the step was deleted) stores its result only when the card
// still held the looked-up text when it was last seen.
#pragma once

#include "text_controller.h"

#include <QObject>
#include <QString>

class CardKeyWatch
{
public:
    // field: the card's field (may be null: nothing to watch, the key counts as kept);
    // key: the text looked up, trimmed.
    CardKeyWatch(TextController *field, QString key) : _key(std::move(key)), _last(_key)
    {
        if (field) {
            _last = field->text().trimmed();
            _connection = QObject::connect(field, &TextController::textChanged, field,
                                           [this, field] { _last = field->text().trimmed(); });
        }
    }
    ~CardKeyWatch() { QObject::disconnect(_connection); }
    CardKeyWatch(const CardKeyWatch &) = delete;
    CardKeyWatch &operator=(const CardKeyWatch &) = delete;

    // The field held the key when it was last seen (now, while it exists).
    bool keptKey() const { return _last == _key; }

private:
    QString _key;
    QString _last;
    QMetaObject::Connection _connection;
};
