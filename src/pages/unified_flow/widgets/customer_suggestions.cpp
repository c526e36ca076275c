// Customer suggestions for the type-ahead fields.
#include "customer_suggestions.h"

namespace CustomerSuggestions {

// Scans in list order and stops at the limit, so for a short text that matches many customers the
// later ones stay out until more is typed.
QList<CrmModal> customerSuggestions(const QList<CrmModal> &customers, const QString &text)
{
    QList<CrmModal> found;
    for (const CrmModal &customer : customers) {
        if (found.size() == limit)
            break;
        if (customer.companyName.contains(text, Qt::CaseInsensitive) ||
            customer.companyCode.contains(text, Qt::CaseInsensitive))
            found.append(customer);
    }
    return found;
}

} // namespace CustomerSuggestions
