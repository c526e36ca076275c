// Format and check digit of a container number (ISO 6346).
#pragma once

#include <QString>

class ContainerValidation
{
public:
    // True when the whole text is four capital letters A-Z and seven ASCII digits and the
    // last digit is the check digit of the ten characters before it.
    static bool checkContainerNumberPerIsoSD(const QString &number);
    // The weighted sum of every character but the last: letter value times 2^position.
    static int getSum(const QString &number);
};
