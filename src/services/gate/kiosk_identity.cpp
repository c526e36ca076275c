// The kiosk's gate role, decided once at start-up.
#include "kiosk_identity.h"

#include "adapter_commands.h"
#include "build_settings.h"
#include "gate_log.h"

#include <QNetworkInterface>
#include <QRegularExpression>

namespace {
// Works out which gate a machine serves by comparing the hardware addresses of its adapters with
// two configured lists. An adapter listing, from commands or from the system's interfaces, is
// parsed into adapters, flattened into addresses and passed to decide, which returns a role with
// its reason. The resolver drives these steps, logs them, keeps the first identity it reaches and
// publishes it through the shared listenable. Matching is plain string comparison, so both sides
// must first be brought into the same upper-case, hyphenated form.
const QString prefix = QStringLiteral("Kiosk identity: ");

void logLine(const QString &text)
{
    GateLog::log(prefix + text);
}

const QRegularExpression &lineBreaks()
{
    // The two-character break comes first in the pattern, so a Windows line end counts as one
    // break and does not leave an empty line behind.
    static const QRegularExpression re(QStringLiteral("\\r\\n|\\r|\\n"));
    return re;
}

// Empty parts are dropped, so "a;;b;" gives two entries. The entries are not checked or trimmed
// here; the resolver extracts the addresses from them later.
QStringList splitSetting(const char *value)
{
    return QString::fromUtf8(value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// In first-seen order, without repeats.
QStringList uniqueAddresses(const QStringList &addresses)
{
    QStringList out;
    for (const QString &a : addresses)
        if (!out.contains(a))
            out << a;
    return out;
}

// Case and outer spaces do not matter: " In-Gate " gives the in-gate. An unknown word is logged
// and then treated like no override, so detection by address still takes place.
std::optional<KioskRole> roleFromName(const QString &setting)
{
    const QString name = setting.trimmed().toLower();
    if (name == QLatin1String("ingate") || name == QLatin1String("in-gate") || name == QLatin1String("entrance"))
        return KioskRole::ingate;
    if (name == QLatin1String("outgate") || name == QLatin1String("out-gate") || name == QLatin1String("exit"))
        return KioskRole::outgate;
    if (!name.isEmpty())
        logLine(QStringLiteral("kioskRoleOverride=\"") + setting +
                QStringLiteral("\" is not ingate or outgate - ignoring it"));
    return std::nullopt;
}

// Which adapter an address of the set belongs to, for the reason text.
QString matchText(const QList<NetworkAdapter> &adapters, const QStringList &addresses, const QStringList &set)
{
    // Callers must have found a match with anyIn first. Without one, address would stay empty and
    // could equal the absent permanent address of an unrelated adapter.
    QString address;
    for (const QString &a : addresses) {
        if (set.contains(a)) {
            address = a;
            break;
        }
    }
    // The MAC address is compared before the permanent one, so the "hardware address" wording
    // appears when an adapter matched by its permanent address while its current MAC address is
    // different.
    for (const NetworkAdapter &adapter : adapters) {
        if (adapter.macAddress == address)
            return adapter.name + QStringLiteral(" (") + address + QLatin1Char(')');
        if (adapter.permanentAddress == address)
            return adapter.name + QStringLiteral(" hardware address (") + address + QLatin1Char(')');
    }
    return address;
}

bool anyIn(const QStringList &addresses, const QStringList &set)
{
    for (const QString &a : addresses)
        if (set.contains(a))
            return true;
    return false;
}

// Refusals carry the adapters and addresses as well, so a kiosk without a role can still show what
// was read.
KioskIdentity identity(KioskRole role, QString reason, const QList<NetworkAdapter> &adapters,
                       const QStringList &addresses)
{
    KioskIdentity id;
    id.role = role;
    id.reason = std::move(reason);
    id.adapters = adapters;
    id.addresses = addresses;
    return id;
}
} // namespace

QStringList NetworkAdapter::addresses() const
{
    QStringList out;
    if (!macAddress.isEmpty())
        out << macAddress;
    if (!permanentAddress.isEmpty() && permanentAddress != macAddress)
        out << permanentAddress;
    return out;
}

QString NetworkAdapter::toString() const
{
    QString text = name + QStringLiteral(": ") + (macAddress.isEmpty() ? QStringLiteral("no address") : macAddress);
    if (!permanentAddress.isEmpty() && permanentAddress != macAddress)
        text += QStringLiteral(" (hw ") + permanentAddress + QLatin1Char(')');
    return text;
}

KioskRoleSettings KioskRoleSettings::fromBuild()
{
    // The values follow the field order of KioskRoleSettings. The two lists have the same type, so
    // swapping them would compile and exchange the gates.
    return {splitSetting(BuildSettings::ingateMacs), splitSetting(BuildSettings::outgateMacs),
            QString::fromUtf8(BuildSettings::roleOverride)};
}

// The role keeps its default of none, for which KioskRoleArm::arm gives no arm, so nothing can be
// opened by role before an identity is published.
KioskIdentity KioskIdentity::unresolved()
{
    KioskIdentity id;
    id.reason = QStringLiteral("not resolved yet");
    return id;
}

KioskIdentityListenable *KioskIdentity::currentListenable()
{
    // Created on first use and never deleted, so objects connected to it need not care about the
    // order of destruction at exit.
    static KioskIdentityListenable *holder = new KioskIdentityListenable;
    return holder;
}

void KioskIdentityListenable::setValue(const KioskIdentity &identity)
{
    // The value is stored before the signal, because receivers read it back through value(). The
    // signal is sent on each call, even when the identity is the same.
    _value = identity;
    Q_EMIT changed();
}

QCoro::Task<KioskIdentity> KioskIdentity::resolve()
{
#ifdef Q_OS_WIN
    // The runner is declared before the resolver, which keeps a pointer to it; statics are
    // destroyed in reverse order, so the pointer stays valid. Being static, the resolver also
    // keeps its decided identity between calls.
    static SystemCommandRunner runner;
    static KioskIdentityResolver resolver(&runner, KioskRoleSettings::fromBuild(), currentListenable());
#else
    // No listing commands here: the system's own interface list holds the same addresses.
    static KioskIdentityResolver resolver(
        []() -> QCoro::Task<QList<NetworkAdapter>> { co_return fromInterfaces(SystemInterface::current()); },
        KioskRoleSettings::fromBuild(), currentListenable());
#endif
    co_return co_await resolver.resolve();
}

QList<SystemInterface> SystemInterface::current()
{
    QList<SystemInterface> out;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        out.append({i.name(), i.hardwareAddress(), i.flags().testFlag(QNetworkInterface::IsLoopBack)});
    return out;
}

QList<NetworkAdapter> KioskIdentity::fromInterfaces(const QList<SystemInterface> &interfaces)
{
    QList<NetworkAdapter> adapters;
    for (const SystemInterface &i : interfaces) {
        // A missing, malformed or all-zero address comes back empty, so such an interface is
        // skipped even when it is not flagged as loopback.
        const QString address = normalizeOne(i.hardwareAddress);
        if (i.loopback || address.isEmpty())
            continue;
        // This source gives one address per interface, so the permanent address stays empty and
        // matching rests on the current one.
        adapters.append({i.name.trimmed(), address, QString()});
    }
    return adapters;
}

// Separators are removed, the rest is checked and then cut into pairs: "00:1b:21:3a:4f:10" becomes
// "001B213A4F10" and then "00-1B-21-3A-4F-10".
QString KioskIdentity::normalizeOne(const QString &text)
{
    QString compact;
    for (const QChar c : text.trimmed())
        if (c != QLatin1Char('-') && c != QLatin1Char(':') && !c.isSpace())
            compact += c;
    compact = compact.toUpper();
    // The anchored pattern must cover the whole text, so eleven or fourteen digits are rejected
    // instead of being cut to twelve.
    static const QRegularExpression twelveHex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{12}")));
    if (!twelveHex.match(compact).hasMatch() || compact == QLatin1String("000000000000"))
        return QString();
    QStringList pairs;
    for (int i = 0; i < 12; i += 2)
        pairs << compact.mid(i, 2);
    return pairs.join(QLatin1Char('-'));
}

// Searches running text, unlike normalizeOne, and therefore needs the separators: "001B213A4F10"
// is not found here. Results keep the order of the text, repeats included, which is why the
// resolver removes duplicates afterwards.
QStringList KioskIdentity::normalizeAll(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("\\b[0-9A-Fa-f]{2}(?:[-:][0-9A-Fa-f]{2}){5}\\b"));
    QStringList out;
    auto it = address.globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(0).toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    return out;
}

// Expects the tab-separated fields that readAdapters asks for: name, description, MAC address,
// permanent address. The description is skipped. Both addresses go through normalizeOne, so they
// may be written with or without separators.
QList<NetworkAdapter> KioskIdentity::parseNetAdapter(const QString &output)
{
    QList<NetworkAdapter> adapters;
    for (const QString &line : output.split(lineBreaks())) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        const QString mac = normalizeOne(fields[2]);
        const QString permanent = normalizeOne(fields[3]);
        // One usable address is enough to keep the adapter; the other field is then left empty.
        if (mac.isEmpty() && permanent.isEmpty())
            continue;
        adapters.append({fields[0].trimmed(), mac, permanent});
    }
    return adapters;
}

QList<NetworkAdapter> KioskIdentity::parseGetmac(const QString &output)
{
    QList<NetworkAdapter> adapters;
    for (const QString &line : output.split(lineBreaks())) {
        // A line without an address, such as a blank last line, is no adapter.
        const QStringList found = normalizeAll(line);
        if (found.isEmpty())
            continue;
        const QString trimmed = line.trimmed();
        QString name = QStringLiteral("adapter");
        // The name is the first quoted column. For a line starting with "Wi-Fi" in quotes, the
        // closing quote is at index 6, so five characters from index 1 are taken. Without a
        // closing quote the rest of the line is used.
        if (trimmed.startsWith(QLatin1Char('"'))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char('"'), 1);
            name = close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1);
        }
        adapters.append({name, found.first(), QString()});
    }
    return adapters;
}

// Order matters: adapters as listed, MAC address before permanent address. matchText names the
// first address that is in the list, so this order settles which adapter appears in the reason.
QStringList KioskIdentity::addressesOf(const QList<NetworkAdapter> &adapters)
{
    QStringList out;
    for (const NetworkAdapter &adapter : adapters)
        for (const QString &a : {adapter.macAddress, adapter.permanentAddress})
            if (!a.isEmpty() && !out.contains(a))
                out << a;
    return out;
}

// Tests the bit with value 2 in the first byte: "02" and "DA" (218) have it set, "00" does not.
// Text that does not start with two hex digits gives false.
bool KioskIdentity::isLocallyAdministered(const QString &address)
{
    bool ok = false;
    const int first = address.left(2).toInt(&ok, 16);
    return ok && address.size() >= 2 && (first & 0x2) != 0;
}

// The sets and addresses must already be normalised. Three parameters in a row have the same type,
// with the machine's addresses between the two lists, so a call in the wrong order still compiles.
KioskIdentity KioskIdentity::decide(const QList<NetworkAdapter> &adapters, const QStringList &ingateSet,
                                    const QStringList &addresses, const QStringList &outgateSet,
                                    const QString &roleOverride)
{
    if (const auto forced = roleFromName(roleOverride))
        return identity(*forced,
                        QStringLiteral("kioskRoleOverride=") + roleOverride +
                            QStringLiteral(" - overridden, not detected"),
                        adapters, addresses);
    const bool ingate = anyIn(addresses, ingateSet);
    const bool outgate = anyIn(addresses, outgateSet);
    // Tested before the single matches, since otherwise the in-gate would win. The two hits may
    // come from different adapters; the result is still no role.
    if (ingate && outgate)
        return identity(KioskRole::none, QStringLiteral("address appears in BOTH kiosk lists - fix the settings"),
                        adapters, addresses);
    if (ingate)
        return identity(KioskRole::ingate,
                        matchText(adapters, addresses, ingateSet) + QStringLiteral(" matched kioskIngateMacs"),
                        adapters, addresses);
    if (outgate)
        return identity(KioskRole::outgate,
                        matchText(adapters, addresses, outgateSet) + QStringLiteral(" matched kioskOutgateMacs"),
                        adapters, addresses);
    // Tested before the address check, so a machine with neither settings nor readable addresses
    // is told about the settings.
    if (ingateSet.isEmpty() && outgateSet.isEmpty())
        return identity(KioskRole::none, QStringLiteral("no kiosk addresses configured"), adapters, addresses);
    if (!addresses.isEmpty())
        return identity(KioskRole::none, QStringLiteral("no address matched either kiosk"), adapters, addresses);
    return identity(KioskRole::none, QStringLiteral("no addresses readable on this machine"), adapters, addresses);
}

QCoro::Task<QList<NetworkAdapter>> KioskIdentity::readAdapters(AdapterCommandRunner *runner,
                                                               std::chrono::milliseconds limit)
{
    // The command joins its fields with character 9, the tab, in the order parseNetAdapter reads
    // them; the two must change together. Without the profile, a user's start-up script cannot mix
    // its own text into the output.
    const QStringList netAdapterArgs = {
        QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"),
        QStringLiteral("Get-NetAdapter -IncludeHidden | ForEach-Object { ($_.Name, $_.InterfaceDescription, "
                       "$_.MacAddress, $_.PermanentAddress) -join [char]9 }")};
    const CommandRun first = co_await runner->run(QStringLiteral("powershell"), netAdapterArgs, limit);
    if (first.ended) {
        // Output of a run with a non-zero exit code is not parsed. An empty list counts as a
        // failure too, so in both cases getmac is asked next. It gets the full limit again, so at
        // the default the two limits add up to 20 seconds.
        const QList<NetworkAdapter> adapters =
            first.exitCode == 0 ? parseNetAdapter(first.standardOutput) : QList<NetworkAdapter>();
        if (!adapters.isEmpty())
            co_return adapters;
        logLine(QStringLiteral("Get-NetAdapter gave nothing (exit ") + QString::number(first.exitCode) +
                QStringLiteral(") - falling back to getmac"));
    } else {
        logLine(QStringLiteral("Get-NetAdapter failed: ") + first.error + QStringLiteral(" - falling back to getmac"));
    }

    // CSV without a header line; the verbose switch adds the connection name as first column, from
    // which parseGetmac takes the adapter's name.
    const QStringList getmacArgs = {QStringLiteral("/fo"), QStringLiteral("csv"), QStringLiteral("/nh"),
                                    QStringLiteral("/v")};
    const CommandRun fallback = co_await runner->run(QStringLiteral("getmac"), getmacArgs, limit);
    if (!fallback.ended) {
        logLine(QStringLiteral("could not read hardware addresses: ") + fallback.error);
        // An empty list stands for the failure, and decide turns it into a reason of its own when
        // lists are configured and no override is set.
        co_return QList<NetworkAdapter>();
    }
    if (fallback.exitCode != 0) {
        logLine(QStringLiteral("getmac exited ") + QString::number(fallback.exitCode));
        co_return QList<NetworkAdapter>();
    }
    co_return parseGetmac(fallback.standardOutput);
}

// The lambda holds the bare pointer, so the runner must outlive the resolver.
KioskIdentityResolver::KioskIdentityResolver(AdapterCommandRunner *runner, KioskRoleSettings settings,
                                             KioskIdentityListenable *target)
    : KioskIdentityResolver([runner] { return KioskIdentity::readAdapters(runner); }, std::move(settings), target)
{
}

// target is not owned, must not be null and must live as long as the resolver, which writes to it
// at the end of resolve().
KioskIdentityResolver::KioskIdentityResolver(AdapterLister lister, KioskRoleSettings settings,
                                             KioskIdentityListenable *target)
    : _lister(std::move(lister)), _settings(std::move(settings)), _target(target)
{
}

QCoro::Task<KioskIdentity> KioskIdentityResolver::resolve()
{
    if (_detected)
        co_return KioskIdentity(*_detected); // a copy: the task moves what it is given
    const QList<NetworkAdapter> adapters = co_await _lister();
    // Overlapping calls may each read the adapters, but the first to get here decides. There is no
    // suspension from this check to the assignment of _detected, so on one thread the identity is
    // logged and published once.
    if (_detected)                           // a second resolve that started while this one read
        co_return KioskIdentity(*_detected); // a copy: the task moves what it is given
    const QStringList addresses = KioskIdentity::addressesOf(adapters);
    // Joining with commas cannot fuse neighbouring entries into a false address, as a comma is no
    // separator in the pattern. One entry may also hold several addresses.
    const QStringList ingateSet =
        uniqueAddresses(KioskIdentity::normalizeAll(_settings.ingateMacs.join(QLatin1Char(','))));
    const QStringList outgateSet =
        uniqueAddresses(KioskIdentity::normalizeAll(_settings.outgateMacs.join(QLatin1Char(','))));
    const KioskIdentity id = KioskIdentity::decide(adapters, ingateSet, addresses, outgateSet, _settings.roleOverride);

    const QString label = KioskRoleArm::label(id.role);
    logLine(label + QStringLiteral(" - ") + id.reason);
    QStringList adapterTexts;
    for (const NetworkAdapter &adapter : adapters) {
        logLine(QStringLiteral("adapter ") + adapter.toString());
        adapterTexts << adapter.toString();
    }
    // This is just a hint in the log: the role has been decided by now, and such an address
    // matches like others.
    const std::pair<QString, QStringList> lists[] = {{QStringLiteral("kioskIngateMacs"), ingateSet},
                                                     {QStringLiteral("kioskOutgateMacs"), outgateSet}};
    for (const auto &[setting, set] : lists)
        for (const QString &address : set)
            if (KioskIdentity::isLocallyAdministered(address))
                logLine(setting + QStringLiteral(" contains ") + address +
                        QStringLiteral(", a locally administered address - a virtual adapter, a randomised Wi-Fi "
                                       "address or an override, not a network card. Use the adapter's hardware "
                                       "address instead."));
    logLine(label + QStringLiteral(" (") + id.reason + QStringLiteral("); adapters: ") +
            (adapterTexts.isEmpty() ? QStringLiteral("none readable") : adapterTexts.join(QStringLiteral("; "))));

    // Stored before publishing, so a receiver of the signal that calls resolve() again gets this
    // identity instead of starting another reading. An identity without a role is kept in the same
    // way.
    _detected = id;
    _target->setValue(id);
    co_return id;
}

std::optional<BarrierArm> KioskRoleArm::arm(KioskRole role)
{
    // There is no default case, so the compiler can warn when a role is added and not handled
    // here.
    switch (role) {
    case KioskRole::ingate:
        return BarrierConfig::entrance();
    case KioskRole::outgate:
        return BarrierConfig::exit();
    case KioskRole::none:
        break;
    }
    return std::nullopt;
}

QString KioskRoleArm::label(KioskRole role)
{
    switch (role) {
    case KioskRole::ingate:
        return QStringLiteral("Ingate (red box)");
    case KioskRole::outgate:
        return QStringLiteral("Outgate (white box)");
    case KioskRole::none:
        break;
    }
    return QStringLiteral("no role");
}

QString kioskRoleLabel(KioskRole role)
{
    return KioskRoleArm::label(role);
}
