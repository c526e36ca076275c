// A secret setting value: it has no text form for logs, and comparing it takes the
// same time wherever the texts differ.
#pragma once

#include <QString>

class Secret
{
public:
    Secret() = default;
    explicit Secret(QString value) : _value(std::move(value)) {}

    // The clear value, for the one place that must send it (a header, a login).
    const QString &reveal() const { return _value; }
    bool isEmpty() const { return _value.trimmed().isEmpty(); }

    // Constant-time comparison against a typed or received text.
    bool matches(const QString &candidate) const;

private:
    QString _value;
};
