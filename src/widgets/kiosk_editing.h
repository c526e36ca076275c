// The on-screen keyboard's edit model: what an insert, a backspace or a clear does to a
// field's text and selection, worked out before the edit is typed into the field.
#pragma once

#include <QString>

// A field's text with its selection, in UTF-16 offsets. A negative end means the field
// reported no selection yet.
struct KioskEditingValue
{
    QString text;
    int selectionBase = -1;   // where the selection was started (the anchor)
    int selectionExtent = -1; // where it ends (the caret)
};

// One edit: the range [from, to) of the old text replaced by inserted, and the value the
// field holds afterwards (a collapsed selection at the caret).
struct KioskEdit
{
    int from = 0;
    int to = 0;
    QString inserted;
    KioskEditingValue result;

    bool changesText() const { return from != to || !inserted.isEmpty(); }
};

namespace KioskEditing {

// The selection an edit works on, as [start, end): the value's own selection when both its
// ends are known, else a collapsed selection at the end of the text.
struct Range
{
    int start = 0;
    int end = 0;
};
Range selectionOf(const KioskEditingValue &value);

// Replaces the selection by text; the caret ends right after it.
KioskEdit insert(const KioskEditingValue &value, const QString &text);
// Deletes the selection, or else the whole user-perceived character (grapheme cluster)
// before the caret; at the start of the text it changes nothing.
KioskEdit backspace(const KioskEditingValue &value);
// Empties the text, caret at 0.
KioskEdit clear(const KioskEditingValue &value);

// Where the grapheme cluster that ends at pos begins (0 when pos is 0).
int previousGraphemeStart(const QString &text, int pos);

} // namespace KioskEditing
