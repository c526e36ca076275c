// The content of a QR gate pass: a JSON object the backend writes and the kiosk only reads.
#pragma once

#include <QString>
#include <optional>

class QrPayload
{
public:
    // The pass in text, or nullopt when it is none: not a JSON object, a value without a
    // text form (a list or a map), or no token id or movement type. Keys are matched
    // without regard to case; a later key wins over an earlier one that differs only in
    // case. Values are taken as their text form and not trimmed.
    static std::optional<QrPayload> tryParse(const QString &text);

    const QString &tokenId() const { return _tokenId; }
    const QString &movementType() const { return _movementType; }
    const QString &yard() const { return _yard; }
    // Absent when the pass has none or an empty one.
    const std::optional<QString> &driverId() const { return _driverId; }
    const QString &issueDate() const { return _issueDate; }
    const QString &expirationDate() const { return _expirationDate; }

private:
    QrPayload() = default;
    QString _tokenId;
    QString _movementType;
    QString _yard;
    std::optional<QString> _driverId;
    QString _issueDate;
    QString _expirationDate;
};
