// The transportation-company field shared by the driver screens: a pick list of the
// drayage providers or a free-text name, with its mode icon and tip. View:
// TransportationCompanyField.qml (and TransportationCompanyTip.qml for the tip box).
//
// Using it from a screen's state (a flow step or any other screen):
// - make one as a child and give it the company list: `_company->setCompanies(list)`;
// - store what the driver chose on `selectionChanged(selection)`, which comes for a pick,
//   the pick list's clear action, a mode switch (all three keys "") and every free-text
//   change (the name with the miscellaneous company's code and id, see FreeTextRule);
// - show a stored name with `fill(name)`, which never counts as an edit;
// - give the free-text field an inline error with `setErrorText`;
// - a screen with other rules passes its own free-text rule (setFreeTextRule), for example
//   one that trims the name or gives another id for an empty list.
#pragma once

#include "crm_modal.h"
#include "input_styles.h"
#include "text_controller.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <qqmlintegration.h>

// The three company keys of a driver map.
struct CompanySelection
{
    QString name;
    QString code;
    QString id; // the company's value, as text

    // {transportationCompanyName, transportationCompanyCode, transportationCompanyId}.
    QJsonObject toDriverKeys() const;
    bool operator==(const CompanySelection &) const = default;
};

// The rules behind the field, as plain functions.
namespace TransportationCompany {

inline const QString miscCode = QStringLiteral("MISC");

// The display label of an entry: "CODE (Name)".
QString label(const CrmModal &company);
// The company a free name goes with: the first entry whose code in upper case is "MISC",
// else the first entry; nullopt for an empty list.
std::optional<CrmModal> miscCompany(const QList<CrmModal> &companies);
// A picked entry: its name, code and value as text.
CompanySelection picked(const CrmModal &company);
// A free name, as given, with the miscellaneous company's code and id ("MISC" and "" when
// the list is empty).
CompanySelection freeText(const QList<CrmModal> &companies, const QString &text);
// All three keys empty.
CompanySelection cleared();
// The text a field shows for a stored name: the label of the first entry whose name equals
// it exactly, else the name itself.
QString fillText(const QList<CrmModal> &companies, const QString &name);
// The rows of the company list: {"index", "label", "name"} for each entry, in order.
QVariantList entries(const QList<CrmModal> &companies);
// The decoration of a company field (and of the fields beside it): the input style with
// room around the text for a finger.
InputDecoration fieldDecoration(const QString &hint);
// The first entry whose label or name equals text, both compared in lower case.
std::optional<CrmModal> matchText(const QList<CrmModal> &companies, const QString &text);

} // namespace TransportationCompany

class TransportationCompanyFieldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The company field's state is made by its screen's state")
    Q_PROPERTY(TextController *controller READ controller CONSTANT)
    // [{ index, label ("CODE (Name)"), name }] in list order.
    Q_PROPERTY(QVariantList companyEntries READ companyEntries NOTIFY companiesChanged)
    // False: the pick list; true: free text. The pick list whenever a screen opens.
    Q_PROPERTY(bool freeTextMode READ isFreeTextMode NOTIFY modeChanged)
    // The field's label ("Transportation Company"), the free-text hint and the pick-list
    // hint; the tip names the label given to it.
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString freeTextHint READ freeTextHint CONSTANT)
    Q_PROPERTY(QString listHint READ listHint CONSTANT)
    Q_PROPERTY(QString tipText READ tipText NOTIFY modeChanged)
    // The free-text field's inline error; empty: none. Set by the screen.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    using FreeTextRule = std::function<CompanySelection(const QList<CrmModal> &, const QString &)>;

    struct Texts
    {
        QString label = QStringLiteral("Transportation Company");
        QString tipLabel = QStringLiteral("Transportation Company");
        QString freeTextHint = QStringLiteral("Transportation Company");
        QString listHint = QStringLiteral("Select Transportation Company");
    };

    // controller: the field's text, owned by the caller; nullptr: the field's own.
    explicit TransportationCompanyFieldState(QObject *parent = nullptr, TextController *controller = nullptr);
    TransportationCompanyFieldState(const Texts &texts, QObject *parent = nullptr,
                                    TextController *controller = nullptr);

    TextController *controller() const { return _controller; }
    const QList<CrmModal> &companies() const { return _companies; }
    void setCompanies(const QList<CrmModal> &companies);
    QVariantList companyEntries() const;
    bool isFreeTextMode() const { return _freeText; }
    QString label() const { return _texts.label; }
    QString freeTextHint() const { return _texts.freeTextHint; }
    QString listHint() const { return _texts.listHint; }
    QString tipText() const;
    QString errorText() const { return _errorText; }
    void setErrorText(const QString &text);
    // Replaces the free-text rule (default TransportationCompany::freeText).
    void setFreeTextRule(FreeTextRule rule);

    // A company of the list was picked, by its position; a position outside is ignored.
    Q_INVOKABLE void chooseCompany(int index);
    // The pick list's clear action.
    Q_INVOKABLE void clearCompany();
    // The mode icon: list and free text swap, the field empties, the keys are cleared.
    Q_INVOKABLE void toggleMode();
    // Shows a stored company name (its label when an entry has that exact name); not an edit.
    void fill(const QString &name);
    // Sets the field's text without it counting as the driver's free text.
    void setTextQuietly(const QString &text);

    // The decoration of the company field: the shared one, tall enough for a finger.
    Q_INVOKABLE InputDecoration fieldDecoration(const QString &hint) const;

Q_SIGNALS:
    void selectionChanged(const CompanySelection &selection);
    void companiesChanged();
    void modeChanged();
    void errorTextChanged();

private:
    void _handleFreeTextInput(const QString &text);

    Texts _texts;
    TextController _ownController;
    TextController *_controller;
    QList<CrmModal> _companies;
    FreeTextRule _freeTextRule;
    QString _errorText;
    bool _freeText = false;
    bool _quiet = false;
};
