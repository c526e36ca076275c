// What a scanner read is: a QR gate pass, a port-pass card id, or neither.
#pragma once

#include <QString>

enum class GateInputKind { gatePass, portPass, unknown };

class GateInputRouter
{
public:
    // A gate pass first; JSON that is no gate pass is never a card.
    static GateInputKind classify(const QString &text);

    // The read trimmed and without the reader's framing characters ("#;%?*!") at its
    // start and end; such characters inside the id stay.
    static QString core(const QString &text);

    // A core of 6 to 40 characters: a letter or digit, then letters, digits, "_" and "-".
    static bool hasCardShape(const QString &core);
};
