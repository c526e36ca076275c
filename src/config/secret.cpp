// A secret setting value.
#include "secret.h"

// Collects every byte difference of the two UTF-8 texts over the longer length, so "12" against
// "123" leaves the length bits and the unmatched "3" and fails.
bool Secret::matches(const QString &candidate) const
{
    const QByteArray a = _value.toUtf8();
    const QByteArray b = candidate.toUtf8();
    unsigned diff = static_cast<unsigned>(a.size() ^ b.size());
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}
