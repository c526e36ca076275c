// Format and check digit of a container number (ISO 6346).
#include "container_validation.h"

#include <QRegularExpression>

namespace {

// Digits count as themselves; letters from A = 10 upwards, skipping the multiples of 11.
int letterValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c < u'A' || c > u'Z')
        return 0;
    int value = 10;
    for (char16_t l = u'A'; l < c.unicode(); ++l) {
        ++value;
        if (value % 11 == 0)
            ++value;
    }
    return value;
}

} // namespace

bool ContainerValidation::checkContainerNumberPerIsoSD(const QString &number)
{
    // [0-9], not \d: \d would take any Unicode digit. Anchored so a trailing line end fails.
    static const QRegularExpression format(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{4}[0-9]{7}")));
    if (!format.match(number).hasMatch())
        return false;
    int check = getSum(number) % 11;
    if (check == 10)
        check = 0;
    return number.back().unicode() - u'0' == check;
}

int ContainerValidation::getSum(const QString &number)
{
    // Unsigned arithmetic: a text far longer than a container number must not overflow.
    quint64 sum = 0;
    for (qsizetype i = 0; i + 1 < number.size(); ++i)
        sum += quint64(letterValue(number.at(i))) * (i < 64 ? quint64(1) << i : 0);
    return static_cast<int>(sum);
}
