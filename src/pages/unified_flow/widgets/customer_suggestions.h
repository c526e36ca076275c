// The customer type-ahead of the trailer and straight-truck steps: which listed customers
// a typed text suggests.
#pragma once

#include "crm_modal.h"

#include <QList>
#include <QString>

namespace CustomerSuggestions {

// The most suggestions a customer list shows.
inline constexpr int limit = 50;

// The customers whose name or code contains the text, ignoring case, in list order, at
// most the first fifty. The text is taken as typed (blanks included); an empty text
// matches every customer.
QList<CrmModal> customerSuggestions(const QList<CrmModal> &customers, const QString &text);

} // namespace CustomerSuggestions

using CustomerSuggestions::customerSuggestions;
