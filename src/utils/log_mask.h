// Identifying numbers (card ids, licences, phone numbers) in the form a log line may hold.
#pragma once

#include <QChar>
#include <QString>

namespace LogMask {

// The characters some card readers wrap a card id in.
bool isCardFraming(QChar c);

// text with the same length: a run of framing characters at its start and end stays as
// read, and of the rest only the last four characters (two of an id shorter than eight,
// none of one shorter than four) are shown, every other one is a "*". Enough to tell two
// reads apart in the log, too little to present one.
QString id(const QString &text);

} // namespace LogMask
