// Input formatters of the kiosk's text fields: each turns the value the driver made into
// the value the field keeps; a chain runs them in order on every change of a field.
#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <QRegularExpression>
#include <QString>
#include <QValidator>
#include <qqmlintegration.h>

// A field's text with its selection (UTF-16 offsets; -1 when there is none) and the
// range being composed by an input method (-1 when nothing is composed).
struct TextEditingValue
{
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;
    int composingStart = -1;
    int composingEnd = -1;

    static TextEditingValue collapsed(const QString &text, int caret) { return {text, caret, caret}; }
    bool operator==(const TextEditingValue &) const = default;
};

class TextInputFormatter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a formatter kind is abstract")

public:
    using QObject::QObject;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                              const TextEditingValue &newValue) const = 0;

Q_SIGNALS:
    // The formatter's settings changed; they apply from the field's next change on.
    void changed();
};

// Upper-cases what the driver types. The selection stays on the same characters, also
// where upper-casing lengthens the text ("ß" becomes "SS").
class UpperCaseTextFormatter : public TextInputFormatter
{
    Q_OBJECT
    QML_ELEMENT

public:
    using TextInputFormatter::TextInputFormatter;
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;
};

// Keeps only the characters that match `allow` (when set) and do not match `deny` (when
// set); each pattern is matched against one character at a time.
class FilteringTextFormatter : public TextInputFormatter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString allow READ allow WRITE setAllow NOTIFY changed)
    Q_PROPERTY(QString deny READ deny WRITE setDeny NOTIFY changed)

public:
    using TextInputFormatter::TextInputFormatter;

    QString allow() const { return _allowPattern; }
    void setAllow(const QString &pattern);
    QString deny() const { return _denyPattern; }
    void setDeny(const QString &pattern);

    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

private:
    bool keeps(const QString &character) const;
    QString _allowPattern;
    QString _denyPattern;
    QRegularExpression _allow; // anchored: matches one whole character
    QRegularExpression _deny;
};

// The formatters of one field, run in order, as the field's validator: a text input runs
// it on every change (typed, pasted or set) and keeps the text and caret it returns.
class TextFormatterChain : public QValidator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<TextInputFormatter> formatters READ formatterList NOTIFY formattersChanged)
    // Upper-cases after every formatter of the list.
    Q_PROPERTY(bool upperCase READ upperCase WRITE setUpperCase NOTIFY formattersChanged)
    Q_CLASSINFO("DefaultProperty", "formatters")

public:
    explicit TextFormatterChain(QObject *parent = nullptr);

    QQmlListProperty<TextInputFormatter> formatterList();
    const QList<TextInputFormatter *> &formatters() const { return _formatters; }
    void append(TextInputFormatter *formatter);
    void clear();

    bool upperCase() const { return _upperCase; }
    void setUpperCase(bool on);

    // Runs every formatter on the change from the last value seen to newValue.
    TextEditingValue apply(const TextEditingValue &newValue) const;

    State validate(QString &input, int &pos) const override;

Q_SIGNALS:
    void formattersChanged();

private:
    QList<TextInputFormatter *> _formatters;
    bool _upperCase = false;
    UpperCaseTextFormatter _upper;
    mutable TextEditingValue _last;
};
