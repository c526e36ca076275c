// Reading the backend's answers to a driver registration and a profile update, and the
// rule for a registration refused because the driver's data names an existing account.
//
// The refusal of "Identity/Register" may name the account that already holds a licence
// or card (data.userId). Updating that account from what was typed would let anyone who
// types another driver's licence or card number overwrite that driver's profile, so
// mayUpdateExisting allows it only for the account this very visit proved to be the
// driver's own (the account behind the card he tapped); a screen without such a proof
// passes an empty id and gets false.
#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace DriverAccount {

// An account id as text: a text as it is, a whole number in decimal; nullopt for
// absent, null, empty and anything else.
std::optional<QString> idText(const QJsonValue &value);

// The answer's "messages" as one text: absent, null or empty give fallback; nullopt
// when it is something other than a text (the list of a failed connection, a map).
std::optional<QString> messagesText(const QJsonValue &answer, const QString &fallback);

// What "Identity/Register" answered.
struct Registration
{
    enum class Kind {
        Registered,          // success with a userId
        RegisteredWithoutId, // success, but no usable userId
        Refused,             // success false: refusalText, and existingId when named
        Unreadable,          // not a map, success not a truth value, messages not a text
    };
    Kind kind = Kind::Unreadable;
    QString userId;
    QString refusalText;
    std::optional<QString> existingId;
};
Registration readRegistration(const QJsonValue &answer, const QString &defaultRefusal);

// What "Driver/UpdateDriver" answered: accepted, or refused with its text; nullopt when
// the answer cannot be read (not a map, success not a truth value, messages not a text).
struct Update
{
    bool accepted = false;
    QString refusalText;
};
std::optional<Update> readUpdate(const QJsonValue &answer, const QString &defaultRefusal);

// Whether a refusal naming existingId may update that account: only when ownAccountId (the
// account this visit identified the driver by) is not empty and is that same account.
bool mayUpdateExisting(const QString &existingId, const QString &ownAccountId);

} // namespace DriverAccount
