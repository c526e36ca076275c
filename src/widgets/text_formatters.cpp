// Input formatters of the kiosk's text fields.
#include "text_formatters.h"

#include "log.h"

#include <algorithm>

namespace {

// An offset inside the text that does not split a surrogate pair; -1 stays -1.
int boundaryAt(const QString &text, int offset)
{
    // Kept apart from 0, which is a real caret position.
    if (offset < 0)
        return -1;
    offset = std::min<int>(offset, int(text.size()));
    // Between the halves of a pair the offset moves back to the start of the character, a place
    // where mapCharacters() stops; an offset in the middle would never be met there.
    if (offset > 0 && offset < text.size() && text.at(offset - 1).isHighSurrogate() && text.at(offset).isLowSurrogate())
        --offset;
    return offset;
}

// Maps each character of value through map, moving the selection with the characters
// it stood between (a character may map to none, one or several).
template <typename Map> TextEditingValue mapCharacters(const TextEditingValue &value, Map map)
{
    const QString &text = value.text;
    const int start = boundaryAt(text, value.selectionStart);
    const int end = boundaryAt(text, value.selectionEnd);
    // The composing range is not carried over: it stays at -1.
    TextEditingValue out;
    out.text.reserve(text.size());
    int i = 0;
    // The offsets are tested before the end of the text is, so a selection behind the last
    // character is still placed. Upper-casing "ßa" with the caret at 1 gives "SSA" with the caret
    // at 2, the output length when i reaches 1. An offset of -1 never equals i and stays -1.
    while (true) {
        if (i == start)
            out.selectionStart = int(out.text.size());
        if (i == end)
            out.selectionEnd = int(out.text.size());
        if (i >= text.size())
            break;
        // A surrogate pair is mapped as one character; a lone surrogate goes through by itself.
        const int width =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        out.text += map(text.mid(i, width));
        i += width;
    }
    return out;
}

} // namespace

TextEditingValue UpperCaseTextFormatter::formatEditUpdate(const TextEditingValue &,
                                                          const TextEditingValue &newValue) const
{
    // Upper-casing has no context across characters, so mapping one character at a time
    // gives the same text as upper-casing the whole, with the caret where it belongs.
    return mapCharacters(newValue, [](const QString &c) { return c.toUpper(); });
}

namespace {
QRegularExpression wholeCharacter(const QString &pattern)
{
    // Anchoring makes the pattern cover the whole character handed to it, so a pattern that needs
    // two characters, such as "ab", matches nothing here.
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    if (!re.isValid())
        qCWarning(lcUi).noquote() << "Input filter pattern does not compile:" << pattern;
    return re;
}
} // namespace

void FilteringTextFormatter::setAllow(const QString &pattern)
{
    if (pattern == _allowPattern)
        return;
    _allowPattern = pattern;
    // An empty pattern is compiled as well, but keeps() tests the pattern string first and treats
    // empty as no filter.
    _allow = wholeCharacter(pattern);
    Q_EMIT changed();
}

void FilteringTextFormatter::setDeny(const QString &pattern)
{
    if (pattern == _denyPattern)
        return;
    _denyPattern = pattern;
    _deny = wholeCharacter(pattern);
    Q_EMIT changed();
}

bool FilteringTextFormatter::keeps(const QString &character) const
{
    // A pattern that does not compile keeps nothing rather than letting anything through.
    if (!_allowPattern.isEmpty() && (!_allow.isValid() || !_allow.match(character).hasMatch()))
        return false;
    // Deny is tested after allow, so a character matching both is dropped.
    if (!_denyPattern.isEmpty() && (!_deny.isValid() || _deny.match(character).hasMatch()))
        return false;
    return true;
}

TextEditingValue FilteringTextFormatter::formatEditUpdate(const TextEditingValue &,
                                                          const TextEditingValue &newValue) const
{
    // A dropped character maps to an empty string and the caret closes up: with allow "[0-9]",
    // "a1b" with the caret at 2 becomes "1" with the caret at 1.
    return mapCharacters(newValue, [this](const QString &c) { return keeps(c) ? c : QString(); });
}

TextFormatterChain::TextFormatterChain(QObject *parent) : QValidator(parent) {}

QQmlListProperty<TextInputFormatter> TextFormatterChain::formatterList()
{
    // The callbacks capture nothing and find the chain through l->object. Adding and clearing go
    // through append() and clear(), so lists filled from QML get the same connections and signals.
    return QQmlListProperty<TextInputFormatter>(
        this, nullptr,
        [](QQmlListProperty<TextInputFormatter> *l, TextInputFormatter *f) {
            static_cast<TextFormatterChain *>(l->object)->append(f);
        },
        [](QQmlListProperty<TextInputFormatter> *l) {
            return qsizetype(static_cast<TextFormatterChain *>(l->object)->_formatters.size());
        },
        [](QQmlListProperty<TextInputFormatter> *l, qsizetype i) {
            return static_cast<TextFormatterChain *>(l->object)->_formatters.at(i);
        },
        [](QQmlListProperty<TextInputFormatter> *l) { static_cast<TextFormatterChain *>(l->object)->clear(); });
}

void TextFormatterChain::append(TextInputFormatter *formatter)
{
    if (!formatter)
        return;
    // The chain stores the bare pointer and does not take ownership. A formatter appended twice
    // runs twice.
    _formatters.append(formatter);
    connect(formatter, &TextInputFormatter::changed, this, &QValidator::changed);
    Q_EMIT formattersChanged();
    Q_EMIT changed();
}

void TextFormatterChain::clear()
{
    // Disconnected before the list forgets them, or a removed formatter would still trigger the
    // chain's changed(). The formatters themselves are not deleted.
    for (TextInputFormatter *f : std::as_const(_formatters))
        disconnect(f, nullptr, this, nullptr);
    _formatters.clear();
    Q_EMIT formattersChanged();
    Q_EMIT changed();
}

void TextFormatterChain::setUpperCase(bool on)
{
    if (on == _upperCase)
        return;
    _upperCase = on;
    Q_EMIT formattersChanged();
    Q_EMIT changed();
}

TextEditingValue TextFormatterChain::apply(const TextEditingValue &newValue) const
{
    TextEditingValue value = newValue;
    // Each formatter works on the result of the one before, while all get the same old value: the
    // result of the previous run.
    for (const TextInputFormatter *f : _formatters)
        value = f->formatEditUpdate(_last, value);
    if (_upperCase)
        value = _upper.formatEditUpdate(_last, value);
    value.composingStart = value.composingEnd = -1;
    // Remembered as the old value of the next run; mutable because validate() is const.
    _last = value;
    return value;
}

QValidator::State TextFormatterChain::validate(QString &input, int &pos) const
{
    const TextEditingValue out = apply(TextEditingValue::collapsed(input, pos));
    input = out.text;
    // A negative caret comes back as -1 from the formatters that map characters; the caret then
    // goes to the end of the new text.
    pos = out.selectionEnd < 0 ? int(input.size()) : out.selectionEnd;
    // Input is corrected in place instead of refused: unwanted characters are already gone from
    // the text, and Invalid would make the field reject the whole change.
    return Acceptable;
}
