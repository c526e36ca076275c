// The fields of a driver's profile as the driver screens take them: the keys, the ones he
// must fill in, and the licence rule with its texts.
//
// The driver form step and the registration screen share the rule but read what was typed
// differently: the form takes the texts as they are; the registration trims them and gives
// a licence of seven characters back the leading "0" it lost on the way. Each screen keeps
// one value:
//     const DriverFields fields{DriverFields::Reading::trimmedAndPadded};
//     if (const std::optional<QString> message = fields.licenceMessage(typed)) ...
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

struct DriverFields
{
    enum class Reading {
        asTyped,          // every text as it is
        trimmedAndPadded, // trimmed; a licence of seven characters gains a leading "0"
    };

    static constexpr int licenceLength = 8;
    // The characters a licence is made of, one character class: the licence field takes
    // no other and the rule refuses any other.
    static inline const QString licenceCharacters = QStringLiteral("[0-9]");
    static inline const QString licenceRequiredText = QStringLiteral("Driver license is required");
    static inline const QString onlyNumbersText = QStringLiteral("Driver license must contain only numbers");
    static inline const QString eightDigitsText = QStringLiteral("Driver license must be exactly 8 digits");

    // The ten keys of a driver's profile in a driver map, in the order they are sent.
    static const QStringList &keys();
    // The keys that must hold a text.
    static const QStringList &requiredKeys();

    Reading reading = Reading::asTyped;
    // The licence rule's message for an empty licence.
    QString emptyLicenceText = licenceRequiredText;

    // A typed text as the rules read it.
    QString text(const QString &typed) const;
    // The licence as the rules read it and the screen stores it.
    QString licence(const QString &typed) const;
    // The licence rule on licence(typed): the message, or nullopt when it is valid.
    std::optional<QString> licenceMessage(const QString &typed) const;
    // Every required key holds a text that is not empty (absent and null hold none), and
    // the licence passes its rule.
    bool complete(const QJsonObject &driver) const;
};
