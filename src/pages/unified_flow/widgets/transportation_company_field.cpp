// The transportation-company field shared by the driver screens.
#include "transportation_company_field.h"

#include "config_api_service.h"

#include <QVariantMap>

// Turns a company choice into the name, code and id stored for a driver, with plain functions for
// the rules and a state object that applies them to a text field. Picking, clearing and switching
// modes set the text quietly and then emit selectionChanged. Typing reaches that signal only in
// free-text mode, through the controller's textChanged and the free-text rule. fill() changes the
// text and emits no selection.
QJsonObject CompanySelection::toDriverKeys() const
{
    return QJsonObject{
        {"transportationCompanyName", name},
        {"transportationCompanyCode", code},
        {"transportationCompanyId", id},
    };
}

namespace TransportationCompany {

QString label(const CrmModal &company)
{
    return ConfigApiService::convertObjectToString(company.companyCode, company.companyName);
}

std::optional<CrmModal> miscCompany(const QList<CrmModal> &companies)
{
    // The whole list is searched before the fallback: codes "ABC", "misc" give the second entry,
    // while "ABC", "XYZ" give the first.
    for (const CrmModal &c : companies)
        if (c.companyCode.toUpper() == miscCode)
            return c;
    if (!companies.isEmpty())
        return companies.first();
    return std::nullopt;
}

CompanySelection picked(const CrmModal &company)
{
    return {company.companyName, company.companyCode, QString::number(company.value)};
}

CompanySelection freeText(const QList<CrmModal> &companies, const QString &text)
{
    // For the text "Joe" and a "MISC" entry of value 7 this gives "Joe", "MISC", "7". An empty
    // text still gets the code and id, so emptying the free-text field is not the same selection
    // as cleared().
    if (const std::optional<CrmModal> misc = miscCompany(companies))
        return {text, misc->companyCode, QString::number(misc->value)};
    return {text, miscCode, QString()};
}

CompanySelection cleared()
{
    return {QString(), QString(), QString()};
}

QString fillText(const QList<CrmModal> &companies, const QString &name)
{
    // The comparison is case-sensitive, unlike matchText(): a stored "acme" does not find "Acme"
    // and is shown as it is.
    for (const CrmModal &c : companies)
        if (c.companyName == name)
            return label(c);
    return name;
}

std::optional<CrmModal> matchText(const QList<CrmModal> &companies, const QString &text)
{
    const QString wanted = text.toLower();
    for (const CrmModal &c : companies)
        if (label(c).toLower() == wanted || c.companyName.toLower() == wanted)
            return c;
    return std::nullopt;
}

QVariantList entries(const QList<CrmModal> &companies)
{
    QVariantList out;
    // The index is the position chooseCompany() takes back, so rows are good only for the list
    // they were built from.
    for (qsizetype i = 0; i < companies.size(); ++i) {
        const CrmModal &c = companies.at(i);
        out.append(QVariantMap{{"index", int(i)}, {"label", label(c)}, {"name", c.companyName}});
    }
    return out;
}

InputDecoration fieldDecoration(const QString &hint)
{
    InputDecoration d = InputStyles::inputField(hint);
    d.paddingLeft = 14;
    d.paddingRight = 14;
    // 16 above and below the text: 57 canvas pixels, 45 on a 1280 x 720 screen.
    d.paddingTop = 16;
    d.paddingBottom = 16;
    return d;
}

} // namespace TransportationCompany

TransportationCompanyFieldState::TransportationCompanyFieldState(QObject *parent, TextController *controller)
    : TransportationCompanyFieldState(Texts{}, parent, controller)
{
}

// _controller may point at _ownController, a member that lives as long as this object; a
// controller passed in must outlive it, as only a plain pointer is kept.
TransportationCompanyFieldState::TransportationCompanyFieldState(const Texts &texts, QObject *parent,
                                                                 TextController *controller)
    : QObject(parent), _texts(texts), _controller(controller ? controller : &_ownController),
      _freeTextRule(&TransportationCompany::freeText)
{
    connect(_controller, &TextController::textChanged, this, [this] {
        if (_freeText && !_quiet)
            _handleFreeTextInput(_controller->text());
    });
}

void TransportationCompanyFieldState::setCompanies(const QList<CrmModal> &companies)
{
    if (companies == _companies)
        return;
    _companies = companies;
    Q_EMIT companiesChanged();
}

QVariantList TransportationCompanyFieldState::companyEntries() const
{
    return TransportationCompany::entries(_companies);
}

QString TransportationCompanyFieldState::tipText() const
{
    // In list mode with the default texts: Tip: Click the edit icon next to "Transportation
    // Company" to enter custom company name if your company is not found in the list.
    return QStringLiteral("Tip: Click the ") + (_freeText ? QStringLiteral("list") : QStringLiteral("edit")) +
           QStringLiteral(" icon next to \"") + _texts.tipLabel + QStringLiteral("\" to ") +
           (_freeText ? QStringLiteral("select from dropdown") : QStringLiteral("enter custom company name")) +
           QStringLiteral(" if your company is not found in the list.");
}

void TransportationCompanyFieldState::setErrorText(const QString &text)
{
    if (text == _errorText)
        return;
    _errorText = text;
    Q_EMIT errorTextChanged();
}

void TransportationCompanyFieldState::setFreeTextRule(FreeTextRule rule)
{
    // Calling an empty std::function throws, so an empty rule brings back the default and
    // _freeTextRule can be called unchecked.
    _freeTextRule = rule ? std::move(rule) : FreeTextRule(&TransportationCompany::freeText);
}

void TransportationCompanyFieldState::chooseCompany(int index)
{
    if (index < 0 || index >= _companies.size())
        return;
    // Copied because a slot may replace _companies while the selection is being handled.
    const CrmModal company = _companies.at(index);
    setTextQuietly(TransportationCompany::label(company));
    Q_EMIT selectionChanged(TransportationCompany::picked(company));
}

void TransportationCompanyFieldState::clearCompany()
{
    setTextQuietly(QString());
    Q_EMIT selectionChanged(TransportationCompany::cleared());
}

void TransportationCompanyFieldState::toggleMode()
{
    // The mode changes before any signal, so slots see the new mode and the emptied field. The
    // cleared selection goes out last, dropping what the former mode had chosen.
    _freeText = !_freeText;
    setTextQuietly(QString());
    Q_EMIT modeChanged();
    Q_EMIT selectionChanged(TransportationCompany::cleared());
}

void TransportationCompanyFieldState::fill(const QString &name)
{
    setTextQuietly(TransportationCompany::fillText(_companies, name));
}

void TransportationCompanyFieldState::setTextQuietly(const QString &text)
{
    // The flag mutes only the textChanged sent while setText() runs; callers that mean a new
    // selection emit it themselves.
    _quiet = true;
    _controller->setText(text);
    _quiet = false;
}

InputDecoration TransportationCompanyFieldState::fieldDecoration(const QString &hint) const
{
    return TransportationCompany::fieldDecoration(hint);
}

void TransportationCompanyFieldState::_handleFreeTextInput(const QString &text)
{
    // The rule sees the list as it is at this change. A later setCompanies() does not run it
    // again, so a code and id already sent stay until the next edit.
    Q_EMIT selectionChanged(_freeTextRule(_companies, text));
}
