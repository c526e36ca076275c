// The local backend simulator.
#include "simulator.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextStream>
#include <algorithm>

namespace {
// The reason goes out twice, as plain text in "messages" and as a one-element list in "errors", so
// a client that reads either finds it. The HTTP status is not part of the envelope; each handler
// picks it.
QJsonObject failure(const QString &message)
{
    return QJsonObject{{"success", false}, {"messages", message}, {"errors", QJsonArray{message}}};
}

// Carries no "messages" or "errors" keys. Handlers whose answer needs those, such as the movements
// through accepted(), build their own object.
QJsonObject ok(const QJsonValue &data)
{
    return QJsonObject{{"success", true}, {"data", data}};
}

// An empty b equals nothing, not even an empty field; without that test a request that lacks its
// value would match the first record that lacks the key. toString() gives an empty text for a JSON
// number, so a record with the id 7 is not found by "7".
bool sameText(const QJsonValue &a, const QString &b)
{
    return !b.isEmpty() && a.toString().compare(b, Qt::CaseInsensitive) == 0;
}

// The record of list whose key (or one of keys) equals number.
QJsonObject find(const QJsonArray &list, const QStringList &keys, const QString &number)
{
    // Records are the outer loop, so the order of the list decides before the order of the keys: a
    // first record that matches by its second key wins over a later record that matches by its
    // first.
    for (const QJsonValue &v : list)
        for (const QString &k : keys)
            if (sameText(v.toObject().value(k), number))
                return v.toObject();
    // An empty object means no match; callers test it with isEmpty().
    return {};
}

// Keys whose values the request log never shows (any case; a part of the key will do).
bool isSecretKey(const QString &key)
{
    // The parts are in lower case because they are looked for in the lowered key below.
    static const QStringList parts{QStringLiteral("password"), QStringLiteral("secret"), QStringLiteral("credential"),
                                   QStringLiteral("authorization"), QStringLiteral("accesstoken")};
    const QString k = key.toLower();
    // "pin" and "token" must be the whole key: as a part, "pin" would also hide a key such as
    // "shippingLine".
    return k == QLatin1String("pin") || k == QLatin1String("token") ||
           std::any_of(parts.begin(), parts.end(), [&k](const QString &p) { return k.contains(p); });
}
} // namespace

// Works on copies and returns the masked value, so the body handed to the handlers is not altered.
// It calls itself for each member and element, so nesting of any depth is covered: {"user":
// {"pin": "1234", "name": "A"}} becomes {"user": {"pin": "***", "name": "A"}}.
QJsonValue BackendSimulator::masked(const QJsonValue &value, const QString &token)
{
    static const QJsonValue hidden(QStringLiteral("***"));
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        // The key is tested before going deeper, so an object or list under a secret key is
        // replaced whole. A null stays null, which lets the log tell a value that was not given
        // from one that is hidden.
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = isSecretKey(it.key()) && !it.value().isNull() ? hidden : masked(it.value(), token);
        return o;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (auto it = a.begin(); it != a.end(); ++it)
            *it = masked(*it, token);
        return a;
    }
    // The credential wherever it turns up, under any key.
    if (value.isString() && !token.isEmpty() && value.toString().contains(token))
        return hidden;
    // Numbers, booleans, null and texts without the credential pass unchanged.
    return value;
}

// Gives the text that follows the status in the log line: nothing for a blank body, a size for one
// that did not parse, else the masked JSON on one line.
QString BackendSimulator::loggedBody(const QByteArray &raw, const QJsonValue &parsed, const QString &token)
{
    if (raw.trimmed().isEmpty())
        return {};
    // Undefined is handleRequest()'s mark for a body that is no JSON object or list. Masking goes
    // by keys, which such a body does not offer, so its size is printed and none of its text.
    if (parsed.isUndefined())
        return QStringLiteral("(%1 bytes, not JSON)").arg(raw.size());
    // From here the value is an object or a list, the two forms a QJsonDocument can hold at its
    // top.
    const QJsonValue m = masked(parsed, token);
    return QString::fromUtf8(m.isArray() ? QJsonDocument(m.toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(m.toObject()).toJson(QJsonDocument::Compact));
}

namespace {
// A one-page receipt for an equipment number, written as PDF by hand (the simulator has
// no GUI library): a 3-inch page with the standard Helvetica font, which needs no file.
QByteArray receiptPdf(const QByteArray &number)
{
    // Latin-1 gives one byte per character, the form the content stream below is put together in.
    const QByteArray when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")).toLatin1();
    // The number goes between the parentheses of a PDF text unescaped, which holds because the
    // path pattern in handleRequest() lets through just letters, digits and hyphens. "Td" moves
    // relative to the line before: the first line at 350, the next at 332, the last at 314. The
    // bar is 180 wide from x 18, which leaves 18 on either side of the 216 wide page.
    const QByteArray content = "0.08 0.24 0.78 rg 18 380 180 34 re f\n"
                               "BT 1 1 1 rg /F1 14 Tf 30 392 Td (Gate receipt) Tj ET\n"
                               "BT 0 0 0 rg /F1 11 Tf 18 350 Td (Equipment " +
                               number + ") Tj 0 -18 Td (" + when +
                               ") Tj 0 -18 Td (Sample terminal) Tj ET\n"
                               "0 0 0 rg 18 250 180 1 re f\n";
    // The position in this list is the object's number: the entry at index 0 is written as "1 0
    // obj". References such as "5 0 R" count on that, so an entry put in between means renumbering
    // them. /Length counts the content alone, which ends in a line break so that "endstream"
    // starts a line of its own.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 216 432] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    // From here on positions are byte offsets into out, counted from this header. It is 9 bytes
    // long, so the first object is at offset 9.
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that it points at the object's "N 0 obj" line,
        // as the cross-reference table needs.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    // The start of the table, kept for "startxref" at the end, where a PDF reader begins.
    const qsizetype xref = out.size();
    // The count is one more than the objects, because entry 0 is the fixed head of the free list:
    // five objects give "0 6".
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the padding to ten digits and the blank before
    // the line break: offset 9 becomes "0000000009 00000 n ".
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The text serves both the log and the comparisons in answer(). A method not listed becomes
// "OTHER", which no branch there takes, so it ends in the 404.
const char *methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    default:
        return "OTHER";
    }
}
} // namespace

// Brings the sample into the shape the handlers expect before the first request: they look in
// "yard" alone for what stands on the yard. Both steps add to that list, so the second must read
// what the first has stored.
BackendSimulator::BackendSimulator(QJsonObject data, QString token, QObject *parent)
    : QAbstractHttpServer(parent), _data(std::move(data)), _token(std::move(token))
{
    // --- Straight trucks ---------------------------------------------------------------
    // The sample keeps its straight trucks apart ("straightTrucks"); they stand on the
    // yard like any equipment, found there by their licence plate.
    QJsonArray yard = list("yard");
    for (const QJsonValue &truck : list("straightTrucks"))
        yard.append(truck);
    // yard is a copy, so the added trucks count only once it is put back. The same holds for every
    // handler that changes a list: copy, change, insert.
    _data.insert(QStringLiteral("yard"), yard);
    // --- end of straight trucks ----------------------------------------------------------
    mergeSampleBlocks();
}

// Meant to run once, from the constructor; a second run would append the same records again, since
// the blocks themselves stay in _data. A block {"yard": [a, b]} beside a yard of three records
// gives a yard of five.
void BackendSimulator::mergeSampleBlocks()
{
    // A block of the sample named "...Samples" ({"yard": [...], "schedule": [...]}) holds
    // the records of one kind of equipment apart; its lists join the lists of those names.
    const QStringList keys = _data.keys();
    // The keys are copied out first because the loop inserts into _data while it runs.
    for (const QString &key : keys) {
        if (!key.endsWith(QLatin1String("Samples")) || !_data.value(key).isObject())
            continue;
        const QJsonObject block = _data.value(key).toObject();
        for (auto it = block.begin(); it != block.end(); ++it) {
            // A list the sample does not have yet starts empty here and is created by the insert
            // below.
            QJsonArray merged = _data.value(it.key()).toArray();
            for (const QJsonValue &record : it.value().toArray())
                merged.append(record);
            _data.insert(it.key(), merged);
        }
    }
}

// Handles a request from start to end: receipt documents first, then the credential, then
// answer(), then the log line and the response. It returns true on both ways out, which tells the
// server the request is dealt with, so an unknown path gets its 404 from answer() and is logged
// like the others.
bool BackendSimulator::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString method = QString::fromLatin1(methodName(request.method()));
    // The path is compared without its leading slash from here on, the way answer() and the
    // receipt pattern spell it.
    QString path = request.url().path();
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);

    // Receipt documents are fetched as the backend names them: a plain GET without the
    // credential. "Receipts/<equipment number>.pdf".
    static const QRegularExpression receipt(
        QRegularExpression::anchoredPattern(QStringLiteral("Receipts/([A-Za-z0-9-]{1,20})\\.pdf")));
    // Stands before the credential check, or a plain GET for a document would end in 401. The
    // pattern is anchored, so the whole path has to fit. A document is made for any number of that
    // form, known to the simulator or not; another method on the same path goes on to the normal
    // handling.
    if (const QRegularExpressionMatch m = receipt.match(path);
        m.hasMatch() && request.method() == QHttpServerRequest::Method::Get) {
        QTextStream(stdout) << method << ' ' << path << " -> 200" << Qt::endl;
        makeResponder(request, socket)
            .write(receiptPdf(m.captured(1).toUpper().toLatin1()), "application/pdf",
                   QHttpServerResponder::StatusCode::Ok);
        return true;
    }

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &error);
    // Undefined stands for a blank body or one that did not parse. It is kept apart from null for
    // loggedBody(); answer() gets null in its place.
    const QJsonValue body = doc.isObject()  ? QJsonValue(doc.object())
                            : doc.isArray() ? QJsonValue(doc.array())
                                            : QJsonValue(QJsonValue::Undefined);
    Answer a;
    // With no token set the header is not looked at. Otherwise it must equal "Bearer " and the
    // token to the letter. The check comes before the path is looked at, so an unknown path
    // without the credential gets 401, not 404.
    if (!_token.isEmpty() && request.value("Authorization") != "Bearer " + _token.toUtf8())
        a = {401, failure(QStringLiteral("Unauthorized"))};
    else
        a = answer(method, path, request.query().toString(QUrl::FullyEncoded),
                   body.isUndefined() ? QJsonValue() : body);
    // One line per request with the body as sent, its passwords and the credential masked;
    // headers are never printed.
    QTextStream out(stdout);
    // Written after the answer is made, so that the line can show its status.
    out << method << ' ' << path << " -> " << a.status;
    if (const QString shown = loggedBody(request.body(), body, _token); !shown.isEmpty())
        out << ' ' << shown;
    out << Qt::endl;

    auto responder = makeResponder(request, socket);
    // The plain GET lists are arrays at the top, the envelopes are objects. Anything else would go
    // out as an empty object.
    const QByteArray bytes = a.body.isArray() ? QJsonDocument(a.body.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(a.body.toObject()).toJson(QJsonDocument::Compact);
    responder.write(bytes, "application/json; charset=utf-8", static_cast<QHttpServerResponder::StatusCode>(a.status));
    return true;
}

void BackendSimulator::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket)
        .write(QJsonDocument(failure(QStringLiteral("Not found"))), QHttpServerResponder::StatusCode::NotFound);
}

// Picks the handler by method and exact path, case included. Handlers that change something store
// it in _data or _receiptNumbers, so later requests see it. A known path with the wrong method
// falls through to the 404 at the end.
BackendSimulator::Answer BackendSimulator::answer(const QString &method, const QString &path, const QString &query,
                                                  const QJsonValue &body)
{
    // Empty when the body is a list; the endpoints that take a list use body.toArray() or the body
    // itself.
    const QJsonObject o = body.toObject();
    // Reprint by equipment number (its answer is at the end of this file).
    if (method == QLatin1String("POST") && path == QLatin1String("Equipment/GetEquipmentReceiptByEquipmentNumber"))
        return receiptsByNumber(body);
    // Has to come before the container endpoints below, which share their paths with trailers: a
    // body with just a "trailer" block would reach ingate() and be refused for having no
    // container. No value means the request is for the branches below.
    if (method == QLatin1String("POST"))
        if (const std::optional<Answer> a = trailerOrStraightTruck(path, QUrlQuery(query), o))
            return *a;
    // These lists go out bare, without the success envelope.
    if (method == QLatin1String("GET")) {
        if (path == QLatin1String("CRMCompany/GetAllCompanyRolesSelect/customer"))
            return {200, list("customers")};
        if (path == QLatin1String("CRMCompany/GetAllCompanyTypesSelect/drayageProvider"))
            return {200, list("drayageProviders")};
        if (path == QLatin1String("CRMCompany/GetAllCompanyTypesSelect/containerTerminal"))
            return {200, list("containerTerminals")};
        if (path == QLatin1String("CRMCompany/GetAllCompanyTypesSelect/steamshipLine"))
            return {200, list("steamshipLines")};
        if (path == QLatin1String("CRMCompany/GetAllCompanyTypesSelect/railRoad"))
            return {200, list("railRoads")};
        // The query is compared as a whole, so another parameter beside the type gives the 404.
        if (path == QLatin1String("ConfigCache") && query == QLatin1String("type=ContainerSize"))
            return {200, list("containerSizes")};
        if (path == QLatin1String("ConfigCache/YardLocation"))
            return {200, list("yardLocations")};
    } else if (method == QLatin1String("POST")) {
        if (path == QLatin1String("Auth/TerminalAccess"))
            return terminalAccess(o);
        if (path == QLatin1String("QrCodeGate/Validate"))
            return validateGatePass(o);
        if (path == QLatin1String("Identity/Register"))
            return registerDriver(o);
        if (path == QLatin1String("Dispatch/GetDispatch"))
            return dispatches(o);
        if (path == QLatin1String("Equipment/FindEquipmentOnYardMove"))
            return openYardMove(o);
        if (path == QLatin1String("Equipment/FindEquipmentOnYard"))
            return onYard(o);
        if (path == QLatin1String("Equipment/FindEquipmentOnSystem"))
            return onSystem(body.toArray());
        if (path == QLatin1String("Equipment/FindMultipleEquipmentOnSchedule"))
            return onSchedule(body.toArray());
        if (path == QLatin1String("Terminal/GetMovementReferences"))
            return references(o);
        if (path == QLatin1String("MiscellaneousEquipment/FindMiscEquipmentByPlate"))
            return miscByPlate(o);
        if (path == QLatin1String("MiscellaneousEquipment/AddMiscellaneousEquipment"))
            return addMisc(o);
        if (path == QLatin1String("MiscellaneousEquipment/UpdateMiscellaneousEquipment"))
            return updateMisc(o);
        if (path == QLatin1String("Ingate/IngateMultipleEquipment"))
            return ingate(o);
        if (path == QLatin1String("Outgate/OutgateMultipleEquipment"))
            return outgate(o);
        if (path == QLatin1String("YardMove/YardMoveMultipleEquipment"))
            return yardMove(o);
        if (path == QLatin1String("Equipment/GetEquipmentReceipts"))
            return receipts(o);
    } else if (method == QLatin1String("PUT")) {
        if (path == QLatin1String("Driver/UpdateDriver"))
            return updateDriver(o);
    }
    return {404, failure(QStringLiteral("Not found"))};
}

BackendSimulator::Answer BackendSimulator::terminalAccess(const QJsonObject &body) const
{
    // One text serves for card and licence alike: find() tries both keys on each driver. A blank
    // text matches nobody and gets the same answer as an unknown card.
    const QString pass = body.value("portPass").toString().trimmed();
    const QJsonObject driver = find(list("drivers"), {"portPassNumber", "driverLicenseNumber"}, pass);
    // An unknown card is an answer, not an error: the gate tells "not recognized" from
    // "could not check" by it.
    if (driver.isEmpty())
        return {200, failure(QStringLiteral("No driver is registered for this port pass."))};
    // The flag is taken out of the copied record and reported beside it, as a plain boolean that
    // is false when the record has none. The stored driver keeps it.
    QJsonObject user = driver;
    user.remove("isDriverBlocked");
    return {200, ok(QJsonObject{{"isDriverBlocked", driver.value("isDriverBlocked").toBool()}, {"userData", user}})};
}

// The verdict is in "isValid" and "status"; the HTTP status is 200 and "success" true whatever it
// is. The checks run in a fixed order: token, then movement and yard, then state. A used pass
// shown at the wrong yard is thus answered "Mismatch", not "Used".
BackendSimulator::Answer BackendSimulator::validateGatePass(const QJsonObject &body)
{
    const QString token = body.value("tokenId").toString();
    QJsonArray passes = list("gatePasses");
    for (qsizetype i = 0; i < passes.size(); ++i) {
        QJsonObject pass = passes.at(i).toObject();
        // The token is compared exactly, case included, unlike most look-ups here. The first pass
        // with it decides.
        if (pass.value("tokenId").toString() != token)
            continue;
        // Both keys are checked before answering, so one answer can name both. Case and outer
        // blanks do not count.
        QJsonArray mismatches;
        for (const char *key : {"movementType", "yard"})
            if (pass.value(QLatin1String(key))
                    .toString()
                    .trimmed()
                    .compare(body.value(QLatin1String(key)).toString().trimmed(), Qt::CaseInsensitive) != 0)
                mismatches.append(QLatin1String(key));
        if (!mismatches.isEmpty())
            return {200, ok(QJsonObject{{"isValid", false}, {"status", "Mismatch"}, {"mismatches", mismatches}})};
        // Any state other than "Valid" is passed on as the pass has it, for instance "Used" after
        // an earlier scan.
        const QString status = pass.value("status").toString();
        if (status != QLatin1String("Valid"))
            return {200, ok(QJsonObject{{"isValid", false}, {"status", status}})};
        // A pass opens the gate once.
        pass.insert("status", "Used");
        // Reached only by a pass that fits in every check, so a mismatch does not use it up. The
        // list is a copy: without the insert on the next line the pass would open the gate again.
        passes.replace(i, pass);
        _data.insert("gatePasses", passes);
        return {200, ok(QJsonObject{{"isValid", true}, {"status", "Valid"}})};
    }
    return {200, ok(QJsonObject{{"isValid", false}, {"status", "NotFound"}})};
}

// Looks for both collisions before it adds anything, so a refused registration leaves the drivers
// as they were. A blank licence or card number collides with nobody.
BackendSimulator::Answer BackendSimulator::registerDriver(const QJsonObject &body)
{
    // --- Driver form: a registration colliding with an existing account -------------
    // As the backend refuses it: a text saying what is in use, and the account holding it.
    const QJsonObject byLicence =
        find(list("drivers"), {"driverLicenseNumber"}, body.value("driverLicenseNumber").toString());
    const QString portPassNumber = body.value("portPassNumber").toString();
    const QJsonObject byCard =
        portPassNumber.isEmpty() ? QJsonObject() : find(list("drivers"), {"portPassNumber"}, portPassNumber);
    // When licence and card belong to two different accounts, the licence decides both the text
    // and the "userId" given back.
    if (!byLicence.isEmpty() || !byCard.isEmpty()) {
        const QJsonObject existing = byLicence.isEmpty() ? byCard : byLicence;
        return {400, QJsonObject{{"success", false},
                                 {"messages", byLicence.isEmpty() ? "Port pass number is already in use."
                                                                  : "Driver license number is already in use."},
                                 {"data", QJsonObject{{"userId", existing.value("id")}}}}};
    }
    // --- end of the driver form's block -----------------------------------------------
    const QString id = QStringLiteral("d-%1").arg(_nextDriver++);
    // The new id is a text such as "d-7", which the look-ups by id need, since sameText() compares
    // texts only.
    QJsonArray drivers = list("drivers");
    // A field the body lacks is Undefined, and a QJsonObject leaves out a key given Undefined, so
    // the new record has no such key.
    drivers.append(QJsonObject{{"id", id},
                               {"firstName", body.value("firstName")},
                               {"lastName", body.value("lastName")},
                               {"driverLicenseNumber", body.value("driverLicenseNumber")},
                               {"portPassNumber", body.value("portPassNumber")},
                               {"phoneNumber", body.value("phoneNumber")},
                               {"email", body.value("email")},
                               {"companyId", body.value("companyId")},
                               {"isDriverBlocked", false}});
    _data.insert("drivers", drivers);
    return {200, QJsonObject{{"success", true}, {"userId", id}, {"messages", "Driver registered."}}};
}

// Changes only what the body brings, and of that only the fields named in the loop; an e-mail or
// company in the body is not taken over.
BackendSimulator::Answer BackendSimulator::updateDriver(const QJsonObject &body)
{
    QJsonArray drivers = list("drivers");
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        QJsonObject d = drivers.at(i).toObject();
        if (!sameText(d.value("id"), body.value("id").toString()))
            continue;
        // Absent and null both mean "leave as it is". An empty text is a value and does replace
        // the old one.
        for (const char *key : {"firstName", "lastName", "driverLicenseNumber", "phoneNumber", "portPassNumber"})
            if (body.contains(QLatin1String(key)) && !body.value(QLatin1String(key)).isNull())
                d.insert(QLatin1String(key), body.value(QLatin1String(key)));
        drivers.replace(i, d);
        _data.insert("drivers", drivers);
        return {200, QJsonObject{{"success", true}, {"messages", "Driver updated."}}};
    }
    return {404, failure(QStringLiteral("No such driver."))};
}

BackendSimulator::Answer BackendSimulator::dispatches(const QJsonObject &body) const
{
    QJsonArray out;
    for (const QJsonValue &v : list("dispatches")) {
        const QJsonObject d = v.toObject();
        // No status asks for dispatches in every state. No driver id matches none, so the answer
        // is then an empty list, not all dispatches.
        if (sameText(d.value("driverId"), body.value("driverId").toString()) &&
            (body.value("status").toString().isEmpty() || sameText(d.value("status"), body.value("status").toString())))
            out.append(d);
    }
    return {200, ok(out)};
}

// Answers from the sample alone: yardMove() does not write to "openYardMoves", so a move made in
// this run does not change what this returns.
BackendSimulator::Answer BackendSimulator::openYardMove(const QJsonObject &body) const
{
    // A driver without a move in progress gets an empty list, as the backend answers.
    for (const QJsonValue &v : list("openYardMoves"))
        if (sameText(v.toObject().value("driverId"), body.value("driverId").toString()))
            return {200, ok(v.toObject().value("equipment").toArray())};
    return {200, ok(QJsonArray())};
}

BackendSimulator::Answer BackendSimulator::onYard(const QJsonObject &body) const
{
    const QString number = body.value("equipmentNumber").toString().trimmed();
    // The plate counts only when no number is given; a number that is not found is not tried again
    // by plate. Straight trucks from the sample and those in-gated in this run share this list
    // with containers and trailers.
    const QJsonObject record =
        number.isEmpty() ? find(list("yard"), {"licensePlate"}, body.value("licensePlate").toString())
                         : find(list("yard"), {"equipmentNumber", "containerNumber", "trailerNumber"}, number);
    if (record.isEmpty())
        return {404, failure(QStringLiteral("%1 is not on the yard.").arg(number.isEmpty() ? "The vehicle" : number))};
    return {200, ok(record)};
}

BackendSimulator::Answer BackendSimulator::onSystem(const QJsonArray &body) const
{
    // The body is a list of objects, of which the first alone is looked up.
    const QString number =
        body.isEmpty() ? QString() : body.first().toObject().value("equipmentNumber").toString().trimmed();
    // All three look-ups are made even after a hit, because "isOnSchedule" is reported whatever
    // the others say.
    const QJsonObject yard = find(list("yard"), {"equipmentNumber", "containerNumber"}, number);
    const QJsonObject turnaround = find(list("turnarounds"), {"equipmentNumber", "containerNumber"}, number);
    const QJsonObject schedule = find(list("schedule"), {"equipmentNumber", "containerNumber"}, number);
    // The yard record is preferred, then the turnaround, then the schedule. For a number on both
    // yard and schedule, "isOnYard" and "isOnSchedule" are true, "isTurnaround" is false, and
    // "data" holds the one record of the yard.
    const QJsonObject record = !yard.isEmpty() ? yard : !turnaround.isEmpty() ? turnaround : schedule;
    return {200, QJsonObject{{"success", true},
                             {"isOnYard", !yard.isEmpty()},
                             {"isTurnaround", yard.isEmpty() && !turnaround.isEmpty()},
                             {"isOnSchedule", !schedule.isEmpty()},
                             {"totalCount", record.isEmpty() ? 0 : 1},
                             {"data", record.isEmpty() ? QJsonArray() : QJsonArray{record}}}};
}

BackendSimulator::Answer BackendSimulator::onSchedule(const QJsonArray &body) const
{
    QJsonArray found;
    // Here the list holds plain texts, not objects as in onSystem(). Numbers that are not found
    // are left out without a word: two hits out of three give 200 with two records, and only no
    // hit at all gives the 404.
    for (const QJsonValue &n : body) {
        const QJsonObject r = find(list("schedule"), {"equipmentNumber", "containerNumber"}, n.toString().trimmed());
        if (!r.isEmpty())
            found.append(r);
    }
    if (found.isEmpty())
        return {404, failure(QStringLiteral("The equipment is not on the schedule."))};
    return {200, ok(found)};
}

// ---- Release references of a shipping line (the container in-gate card) ----
// The sample's "references" name their line in "SSLineCode"; the answer lists the line's
// entries without it: referenceNumber, releaseTerminal (absent in some, a terminal code
// in others), releaseType and containerSizes. A line without entries (OSP, the rail
// roads) gets a successful empty list.
BackendSimulator::Answer BackendSimulator::references(const QJsonObject &body) const
{
    QJsonArray out;
    for (const QJsonValue &v : list("references")) {
        // A copy, so that taking out the line's code below does not touch the sample. A request
        // without a code matches no entry.
        QJsonObject entry = v.toObject();
        if (!sameText(entry.value("SSLineCode"), body.value("SSLineCode").toString()))
            continue;
        entry.remove("SSLineCode");
        out.append(entry);
    }
    return {200, ok(out)};
}
// ---- end of the release references ----

BackendSimulator::Answer BackendSimulator::miscByPlate(const QJsonObject &body) const
{
    // The plate comes in "equipmentNumber". It is compared with the number at the top of the
    // record, which addMisc() takes from the first entry, so the plate of a second entry is not
    // found here.
    const QString plate = body.value("equipmentNumber").toString().trimmed();
    for (const QJsonValue &v : list("miscEquipment")) {
        const QJsonObject record = v.toObject();
        // A record closed by its out-gate is no longer in.
        if (!record.contains("timeOut") && sameText(record.value("equipmentNumber"), plate))
            return {200, ok(record)};
    }
    return {404, failure(QStringLiteral("No vehicle with plate %1 is in.").arg(plate))};
}

namespace {
// The equipment entries of a record body; empty when any entry lacks its type or number.
QJsonArray entriesOf(const QJsonObject &body)
{
    // All or nothing: one bad entry empties the result, and the callers answer 400 for the whole
    // body. The type must have text, while the number need only be a text and may be blank.
    const QJsonArray entries = body.value("equipment").toArray();
    for (const QJsonValue &e : entries)
        if (e.toObject().value("equipmentType").toString().isEmpty() ||
            !e.toObject().value("equipmentNumber").isString())
            return {};
    return entries;
}

// True when the record lists an entry of the same type and number.
bool recordHolds(const QJsonObject &record, const QJsonObject &entry)
{
    const QString type = entry.value("equipmentType").toString();
    const QString number = entry.value("equipmentNumber").toString();
    if (number.isEmpty())
        return false;
    QJsonArray held = record.value("equipment").toArray();
    // A record without an "equipment" list is treated as holding one entry, made of the type and
    // number at its top.
    if (held.isEmpty())
        held.append(QJsonObject{{"equipmentType", record.value("equipmentType")},
                                {"equipmentNumber", record.value("equipmentNumber")}});
    // Type and number must fit on the same entry; a type from one and a number from another do not
    // count.
    for (const QJsonValue &h : held)
        if (sameText(h.toObject().value("equipmentType"), type) &&
            sameText(h.toObject().value("equipmentNumber"), number))
            return true;
    return false;
}
} // namespace

BackendSimulator::Answer BackendSimulator::addMisc(const QJsonObject &body)
{
    const QJsonArray entries = entriesOf(body);
    if (entries.isEmpty() || !body.value("timeIn").isString())
        return {400, failure(QStringLiteral("A record needs its equipment and its time in."))};
    // The record keeps the whole body as sent. The id and the first entry's number and type are
    // set on top, replacing any the body had there, so that miscByPlate() and updateMisc() can
    // find it.
    QJsonObject record = body;
    const QJsonObject first = entries.first().toObject();
    record.insert("id", _nextMisc++);
    record.insert("equipmentNumber", first.value("equipmentNumber"));
    record.insert("equipmentType", first.value("equipmentType"));
    QJsonArray records = list("miscEquipment");
    records.append(record);
    _data.insert("miscEquipment", records);
    return {200, QJsonObject{{"success", true}, {"data", record}, {"messages", "Miscellaneous equipment added."}}};
}

// Closes a stay: the time out is what marks a record as closed, and from then on miscByPlate() and
// this method pass it over.
BackendSimulator::Answer BackendSimulator::updateMisc(const QJsonObject &body)
{
    const QJsonArray entries = entriesOf(body);
    if (entries.isEmpty() || !body.value("timeOut").isString())
        return {400, failure(QStringLiteral("An update needs its equipment and its time out."))};
    // The record is found by its id when the body has one, else by its first entry.
    const QJsonObject first = entries.first().toObject();
    QJsonArray records = list("miscEquipment");
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject record = records.at(i).toObject();
        // A vehicle that came in twice has two records; skipping the closed one leads to the open
        // stay.
        if (record.contains("timeOut"))
            continue;
        // Ids are compared as JSON values, so the number 5 does not match the text "5". addMisc()
        // gives numbers. When the body has an id that fits nothing, its entries are not tried
        // instead.
        const bool match = body.contains("id") ? record.value("id") == body.value("id") : recordHolds(record, first);
        if (!match)
            continue;
        record.insert("timeOut", body.value("timeOut"));
        // The notes of the way out are added behind those of the way in: two and then one make
        // three.
        QJsonArray notes = record.value("equipmentNotes").toArray();
        for (const QJsonValue &n : body.value("equipmentNotes").toArray())
            notes.append(n);
        record.insert("equipmentNotes", notes);
        records.replace(i, record);
        _data.insert("miscEquipment", records);
        return {200,
                QJsonObject{{"success", true}, {"data", record}, {"messages", "Miscellaneous equipment updated."}}};
    }
    return {404, failure(QStringLiteral("No open record for %1.").arg(first.value("equipmentNumber").toString()))};
}

namespace {
// The numbers of a list of {equipmentNumber} entries, or of texts; trimmed, upper-cased,
// empty ones left out.
QStringList numbersOf(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &v : list) {
        // Takes both forms in one list: [{"equipmentNumber": " ab1 "}, "cd2", ""] gives AB1 and
        // CD2, in that order. Callers compare and store this form.
        const QString n =
            (v.isString() ? v.toString() : v.toObject().value("equipmentNumber").toString()).trimmed().toUpper();
        if (!n.isEmpty())
            out.append(n);
    }
    return out;
}

// A refused movement: the envelope with its reason in errors.
BackendSimulator::Answer refused(const QString &message)
{
    // A refusal by the rules of the yard comes with status 200 and "success" false, unlike
    // failure(), whose callers use 400 for a request that is incomplete. The text is in "errors"
    // alone; "messages" is an empty list.
    return {200, QJsonObject{{"success", false},
                             {"data", QJsonValue::Null},
                             {"errors", QJsonArray{message}},
                             {"messages", QJsonArray()}}};
}

BackendSimulator::Answer accepted(const QJsonArray &items, const QString &message)
{
    // The counterpart of refused() with the same four keys, so a client reads both in the same
    // way.
    return {200, QJsonObject{
                     {"success", true}, {"data", items}, {"errors", QJsonArray()}, {"messages", QJsonArray{message}}}};
}
} // namespace

// The place of a record in the stored yard, or -1. It reads _data, not a copy a caller is working
// on, and the index holds only until a record is removed. Blank numbers give -1. Trailers and
// straight trucks are found too, because their in-gates store "equipmentNumber".
qsizetype BackendSimulator::yardIndex(const QString &number) const
{
    const QJsonArray yard = list("yard");
    for (qsizetype i = 0; i < yard.size(); ++i) {
        const QJsonObject r = yard.at(i).toObject();
        if (sameText(r.value("equipmentNumber"), number) || sameText(r.value("containerNumber"), number))
            return i;
    }
    return -1;
}

// Builds one item of a movement's answer and, for a container, also remembers its number under the
// id. receipts() depends on that, so a movement that made its items by hand would have no receipt
// there.
QJsonObject BackendSimulator::recorded(const QString &type, const QJsonValue &id, const QString &number)
{
    // Containers alone are remembered; receipts() leaves out the ids of chassis, trailers and
    // straight trucks.
    if (type == QLatin1String("CONTAINER"))
        _receiptNumbers.insert(id.toInteger(), number);
    return QJsonObject{{"equipmentType", type}, {"id", id}, {"equipmentNumber", number}};
}

BackendSimulator::Answer BackendSimulator::ingate(const QJsonObject &body)
{
    const QJsonArray empties = body.value("emptyContainerList").toArray();
    const QJsonArray loaded = body.value("loadedContainerList").toArray();
    const QStringList numbers = numbersOf(empties) + numbersOf(loaded);
    if (numbers.isEmpty())
        return refused(QStringLiteral("No container to in-gate."));
    // All numbers are checked before the first is added, so a refused request changes nothing:
    // with one of two containers already on the yard, neither goes in.
    for (const QString &n : numbers)
        if (yardIndex(n) >= 0)
            return refused(QStringLiteral("%1 is already on the yard.").arg(n));

    const QString to = body.value("toLocation").toString();
    QJsonArray yard = list("yard");
    QJsonArray items;
    for (const QString &n : numbers) {
        // The schedule supplies id, line and size when it knows the number; its entry stays there
        // afterwards.
        const QJsonObject scheduled = find(list("schedule"), {"equipmentNumber", "containerNumber"}, n);
        // An id from the schedule is kept, so the container has the same one before and after its
        // in-gate. The counter moves only when a new id is needed.
        const QJsonValue id =
            scheduled.contains("equipmentId") ? scheduled.value("equipmentId") : QJsonValue(_nextEquipment++);
        const bool empty = numbersOf(empties).contains(n);
        // For a number not on the schedule, "line" and "equipmentSize" are Undefined and so absent
        // from the record.
        yard.append(QJsonObject{{"equipmentId", id},
                                {"equipmentNumber", n},
                                {"containerNumber", n},
                                {"equipmentType", "CONTAINER"},
                                {"equipmentStatus", empty ? "EMPTY" : "LOADED"},
                                {"line", scheduled.value("line")},
                                {"equipmentSize", scheduled.value("equipmentSize")},
                                {"lastYardLocation", to},
                                {"fromLocation", to}});
        items.append(recorded(QStringLiteral("CONTAINER"), id, n));
    }
    // A chassis gets a new id at each movement and an item in the answer, but no record on the
    // yard.
    for (const QString &chassis : numbersOf(body.value("chassisList").toArray()))
        items.append(recorded(QStringLiteral("CHASSIS"), _nextEquipment++, chassis));
    _data.insert("yard", yard);
    return accepted(items, QStringLiteral("Equipment in-gated."));
}

BackendSimulator::Answer BackendSimulator::outgate(const QJsonObject &body)
{
    const QStringList numbers = numbersOf(body.value("containerList").toArray());
    if (numbers.isEmpty())
        return refused(QStringLiteral("No container to out-gate."));
    // As in ingate(), everything is checked before anything is taken off.
    for (const QString &n : numbers)
        if (yardIndex(n) < 0)
            return refused(QStringLiteral("%1 is not on the yard.").arg(n));
    QJsonArray items;
    for (const QString &n : numbers) {
        // The list is read and the index looked up anew for each number, since a removal moves the
        // later records up: with A, B, C on the yard and A and C leaving, C is at 1, not 2, once A
        // is gone.
        QJsonArray yard = list("yard");
        const qsizetype i = yardIndex(n);
        // The id has to be read before the removal, after which i points at another record.
        items.append(recorded(QStringLiteral("CONTAINER"), yard.at(i).toObject().value("equipmentId"), n));
        yard.removeAt(i);
        // Stored inside the loop because yardIndex() for the next number reads the stored list.
        _data.insert("yard", yard);
    }
    for (const QString &chassis : numbersOf(body.value("chassisList").toArray()))
        items.append(recorded(QStringLiteral("CHASSIS"), _nextEquipment++, chassis));
    return accepted(items, QStringLiteral("Equipment out-gated."));
}

BackendSimulator::Answer BackendSimulator::yardMove(const QJsonObject &body)
{
    const QStringList numbers = numbersOf(body.value("containerNumbers").toArray());
    if (numbers.isEmpty())
        return refused(QStringLiteral("No container to move."));
    for (const QString &n : numbers)
        if (yardIndex(n) < 0)
            return refused(QStringLiteral("%1 is not on the yard.").arg(n));
    // A container moves when it arrives; while in transit it stays where it was.
    const bool arrived = !body.value("inTransit").toBool();
    // One copy does for the whole loop here: records are replaced in place, so the indices
    // yardIndex() finds in the stored list also fit the copy.
    QJsonArray yard = list("yard");
    QJsonArray items;
    for (const QString &n : numbers) {
        const qsizetype i = yardIndex(n);
        QJsonObject record = yard.at(i).toObject();
        // In transit, the record stays as it is, yet the item below is still made, so the move has
        // a receipt either way.
        if (arrived)
            record.insert("lastYardLocation", body.value("toLocation"));
        yard.replace(i, record);
        items.append(recorded(QStringLiteral("CONTAINER"), record.value("equipmentId"), n));
    }
    _data.insert("yard", yard);
    for (const QString &chassis : numbersOf(body.value("chassisNumbers").toArray()))
        items.append(recorded(QStringLiteral("CHASSIS"), _nextEquipment++, chassis));
    return accepted(items, QStringLiteral("Yard move recorded."));
}

BackendSimulator::Answer BackendSimulator::receipts(const QJsonObject &body) const
{
    const QJsonValue ids = body.value("equipmentIds");
    // A missing list is a malformed request and gets 400; an empty one is answered with an empty
    // list.
    if (!ids.isArray())
        return {400, failure(QStringLiteral("equipmentIds must be a list."))};
    QJsonArray out;
    for (const QJsonValue &id : ids.toArray()) {
        // Ids that no container movement of this run has recorded are left out, so the answer can
        // be shorter than the request. receiptsByNumber() differs: it gives an item for each
        // number.
        const auto it = _receiptNumbers.constFind(id.toInteger());
        if (it == _receiptNumbers.constEnd())
            continue;
        // The movement type is the one the request names; none is stored with the receipt. The URL
        // is put together as it stands, so _baseUrl has to end in a slash, and it leads to the
        // document handleRequest() serves.
        out.append(QJsonObject{{"equipmentId", id},
                               {"equipmentNumber", *it},
                               {"movementType", body.value("movementType")},
                               {"receiptUrl", _baseUrl + QStringLiteral("Receipts/") + *it + QStringLiteral(".pdf")}});
    }
    return {200, ok(out)};
}

// --- Reprint by equipment number ---------------------------------------------------------
// The body is the bare list of numbers. Each number gets one item in order, repeats
// included: a number the simulator knows (on the sample's yard, schedule or turnarounds,
// or recorded by a movement of this run) with the URL of its receipt, any other without
// one, as the backend answers for equipment that has no receipt.
BackendSimulator::Answer BackendSimulator::receiptsByNumber(const QJsonValue &body) const
{
    // Also catches a body that did not parse, which arrives here as null.
    if (!body.isArray())
        return {400, failure(QStringLiteral("The body must be a list of equipment numbers."))};
    const QStringList keys{"equipmentNumber", "containerNumber", "trailerNumber"};
    // Read once before the loop. The name hides the method recorded() inside this function.
    const QList<QString> recorded = _receiptNumbers.values();
    QJsonArray out;
    for (const QJsonValue &v : body.toArray()) {
        // An element that is no text becomes a blank number; it still gets its item, without a
        // URL, so the answer stays in step with the request.
        const QString number = v.toString().trimmed().toUpper();
        QJsonObject item{{"equipmentNumber", number}};
        const bool known =
            !number.isEmpty() &&
            (recorded.contains(number) || !find(list("yard"), keys, number).isEmpty() ||
             !find(list("schedule"), keys, number).isEmpty() || !find(list("turnarounds"), keys, number).isEmpty());
        if (known)
            item.insert("receiptUrl", _baseUrl + QStringLiteral("Receipts/") + number + QStringLiteral(".pdf"));
        out.append(item);
    }
    return {200, ok(out)};
}
// --- end of reprint by equipment number ----------------------------------------------------

// ---- Trailers and straight trucks --------------------------------------------------------
// A trailer's movement comes on the container endpoints with a "trailer" block; a straight
// truck has endpoints of its own with the time and the place in the query. Each goes onto
// the yard when it comes in (a second in-gate is refused) and off when it goes out.

namespace {
QString upperText(const QJsonValue &v)
{
    return v.toString().trimmed().toUpper();
}

// The query value of key, decoded; empty when absent.
QString queryText(const QUrlQuery &query, const char *key)
{
    // Percent codes are decoded, so "Row%20A" gives "Row A"; a plus sign stays a plus.
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
}
} // namespace

// Sorts out the POST requests that the container branches in answer() are not meant for. No value
// hands the request back to them.
std::optional<BackendSimulator::Answer>
BackendSimulator::trailerOrStraightTruck(const QString &path, const QUrlQuery &query, const QJsonObject &body)
{
    // The block has to be an object; null or a missing key leaves the request to the containers.
    // With it, the trailer methods read that block and ignore any container lists in the same
    // body.
    const bool trailer = body.value("trailer").isObject();
    if (trailer && path == QLatin1String("Ingate/IngateMultipleEquipment"))
        return trailerIngate(body);
    if (trailer && path == QLatin1String("Outgate/OutgateMultipleEquipment"))
        return trailerOutgate(body);
    if (path == QLatin1String("Ingate/IngateStraightTruck"))
        return straightTruckIngate(query, body);
    if (path == QLatin1String("Outgate/OutgateStraightTruck"))
        return straightTruckOutgate(query, body);
    return std::nullopt;
}

BackendSimulator::Answer BackendSimulator::trailerIngate(const QJsonObject &body)
{
    const QJsonObject trailer = body.value("trailer").toObject();
    const QString number = upperText(trailer.value("equipmentNumber"));
    if (number.isEmpty())
        return refused(QStringLiteral("No trailer to in-gate."));
    if (yardIndex(number) >= 0)
        return refused(QStringLiteral("%1 is already on the yard.").arg(number));
    const QString to = body.value("toLocation").toString();
    // The id is always new, since the schedule is not consulted here as it is for containers.
    const QJsonValue id = _nextEquipment++;
    QJsonArray yard = list("yard");
    // The number is stored under two keys: yardIndex() looks at "equipmentNumber", and onYard() at
    // either. A body that does not say whether the trailer is loaded makes it "EMPTY".
    yard.append(QJsonObject{{"equipmentId", id},
                            {"equipmentNumber", number},
                            {"trailerNumber", number},
                            {"equipmentType", "TRAILER"},
                            {"licensePlate", upperText(trailer.value("licensePlate"))},
                            {"equipmentStatus", trailer.value("isLoaded").toBool() ? "LOADED" : "EMPTY"},
                            {"lastCustomer", trailer.value("customerName")},
                            {"lastReferenceNumber", trailer.value("referenceNumber")},
                            {"currentSealNumber", ""},
                            {"lastYardLocation", to},
                            {"fromLocation", to}});
    _data.insert("yard", yard);
    return accepted(QJsonArray{recorded(QStringLiteral("TRAILER"), id, number)}, QStringLiteral("Trailer in-gated."));
}

BackendSimulator::Answer BackendSimulator::trailerOutgate(const QJsonObject &body)
{
    const QString number = upperText(body.value("trailer").toObject().value("equipmentNumber"));
    // A blank number takes the same way out as one that is not on the yard; only the wording of
    // the refusal differs.
    const qsizetype i = number.isEmpty() ? -1 : yardIndex(number);
    if (i < 0)
        return refused(QStringLiteral("%1 is not on the yard.").arg(number.isEmpty() ? "The trailer" : number));
    QJsonArray yard = list("yard");
    // Read before the removal, as the answer needs the id of the record that goes.
    const QJsonValue id = yard.at(i).toObject().value("equipmentId");
    yard.removeAt(i);
    _data.insert("yard", yard);
    return accepted(QJsonArray{recorded(QStringLiteral("TRAILER"), id, number)}, QStringLiteral("Trailer out-gated."));
}

BackendSimulator::Answer BackendSimulator::straightTruckIngate(const QUrlQuery &query, const QJsonObject &body)
{
    // The time must be in the query, or the request is malformed and gets 400 before the body is
    // looked at. It is required but not stored.
    if (queryText(query, "movementDate").isEmpty())
        return {400, failure(QStringLiteral("movementDate is required."))};
    const QString number = upperText(body.value("equipmentNumber"));
    if (number.isEmpty())
        return refused(QStringLiteral("No straight truck to in-gate."));
    if (yardIndex(number) >= 0)
        return refused(QStringLiteral("%1 is already on the yard.").arg(number));
    // The place comes from the query too, not from the body as it does for containers and
    // trailers.
    const QString to = queryText(query, "toLocation");
    const QJsonValue id = _nextEquipment++;
    QJsonArray yard = list("yard");
    // The plate is stored in upper case and lets onYard() find the truck when a request brings no
    // number.
    yard.append(QJsonObject{{"equipmentId", id},
                            {"equipmentNumber", number},
                            {"equipmentType", "STRAIGHT_TRUCK"},
                            {"licensePlate", upperText(body.value("licensePlate"))},
                            {"equipmentStatus", body.value("equipmentStatus")},
                            {"lastCustomer", body.value("customerCode")},
                            {"lastReferenceNumber", body.value("referenceNumber")},
                            {"currentSealNumber", ""},
                            {"lastYardLocation", to},
                            {"fromLocation", to}});
    _data.insert("yard", yard);
    const QJsonObject item = recorded(QStringLiteral("STRAIGHT_TRUCK"), id, number);
    // Built by hand because "data" is the one item itself, where accepted() would send a list.
    return {200, QJsonObject{{"success", true},
                             {"data", item},
                             {"errors", QJsonArray()},
                             {"messages", QJsonArray{QStringLiteral("Straight truck in-gated at %1.").arg(to)}}}};
}

BackendSimulator::Answer BackendSimulator::straightTruckOutgate(const QUrlQuery &query, const QJsonObject &body)
{
    if (queryText(query, "movementDate").isEmpty())
        return {400, failure(QStringLiteral("movementDate is required."))};
    const QString number = upperText(body.value("equipmentNumber"));
    // The truck is found by its number alone. "fromLocation" in the query appears in the message
    // below but is not compared with where the yard has the truck.
    const qsizetype i = number.isEmpty() ? -1 : yardIndex(number);
    if (i < 0)
        return refused(QStringLiteral("%1 is not on the yard.").arg(number.isEmpty() ? "The straight truck" : number));
    QJsonArray yard = list("yard");
    const QJsonValue id = yard.at(i).toObject().value("equipmentId");
    yard.removeAt(i);
    _data.insert("yard", yard);
    const QJsonObject item = recorded(QStringLiteral("STRAIGHT_TRUCK"), id, number);
    return {200, QJsonObject{{"success", true},
                             {"data", item},
                             {"errors", QJsonArray()},
                             {"messages", QJsonArray{QStringLiteral("Straight truck out-gated from %1.")
                                                         .arg(queryText(query, "fromLocation"))}}}};
}
