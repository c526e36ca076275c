// The on-screen keyboard's edit model.
#include "kiosk_editing.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace KioskEditing {

namespace {
// Builds the edit together with the value it leaves. The caller passes from <= to, both within
// text: replacing [1, 3) of "abcd" by "X" gives "aXd" with the caret at 2.
KioskEdit replace(const QString &text, int from, int to, const QString &inserted)
{
    KioskEdit edit;
    edit.from = from;
    edit.to = to;
    edit.inserted = inserted;
    edit.result.text = text.left(from) + inserted + text.mid(to);
    edit.result.selectionBase = edit.result.selectionExtent = from + int(inserted.size());
    return edit;
}
} // namespace

Range selectionOf(const KioskEditingValue &value)
{
    const int length = int(value.text.size());
    if (value.selectionBase < 0 || value.selectionExtent < 0)
        return {length, length};
    // Offsets past the end are cut to the length, and the ends are ordered because a selection may
    // run backwards: base 5, extent 2 on three characters gives [2, 3).
    const int a = std::min(value.selectionBase, length);
    const int b = std::min(value.selectionExtent, length);
    return {std::min(a, b), std::max(a, b)};
}

KioskEdit insert(const KioskEditingValue &value, const QString &text)
{
    const Range r = selectionOf(value);
    return replace(value.text, r.start, r.end, text);
}

KioskEdit backspace(const KioskEditingValue &value)
{
    const Range r = selectionOf(value);
    if (r.start != r.end)
        return replace(value.text, r.start, r.end, QString());
    // An empty range with nothing inserted makes changesText() false, so typeEdit sends no key.
    if (r.start == 0)
        return replace(value.text, 0, 0, QString());
    // With the caret at 2 after a lone surrogate pair, this removes [0, 2) and not half the
    // character.
    return replace(value.text, previousGraphemeStart(value.text, r.start), r.start, QString());
}

KioskEdit clear(const KioskEditingValue &value)
{
    return replace(value.text, 0, int(value.text.size()), QString());
}

int previousGraphemeStart(const QString &text, int pos)
{
    if (pos <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder steps back from this position, which must not lie past the text.
    finder.setPosition(std::min(pos, int(text.size())));
    const qsizetype start = finder.toPreviousBoundary();
    // No boundary found only happens on broken text: fall back to one code unit.
    return start < 0 ? pos - 1 : int(start);
}

} // namespace KioskEditing
