// Fuzz target: the two adapter listings and the role rules, through the resolver the kiosk
// runs at start-up, with the commands' output and the role settings taken from the input.
//
// Input lines: the role override, the in-gate address list, the out-gate address list, the
// two commands' exit codes ("0 0"), then the first command's output up to a line "--", and
// the fallback's output after it.
#include "adapter_commands.h"
#include "fuzz_support.h"
#include "kiosk_identity.h"
#include "log_capture.h"

#include <QRegularExpression>

namespace {
// Runs KioskIdentityResolver on scripted command results and checks its answer against rules
// worked out separately here. LLVMFuzzerTestOneInput() cuts the input into role settings and the
// two results that ScriptedRunner returns, and gives both outputs straight to their parsers. It
// then resolves twice with the same data, comparing the addresses, role and published value, and
// expecting the same role and reason again. The input must be read in its written order, and the
// log capture spans the whole run because the log is checked last.
class ScriptedRunner : public AdapterCommandRunner
{
public:
    CommandRun netAdapter;
    CommandRun getmac;
    QCoro::Task<CommandRun> run(QString program, QStringList, std::chrono::milliseconds) override
    {
        // A program other than getmac gets the first listing's result; the arguments and the time
        // limit have no effect.
        co_return program == QLatin1String("getmac") ? getmac : netAdapter;
    }
};

// Normalised; the all-zero address is dropped from the first listing only (the fallback
// takes whatever six pairs a line shows).
bool isAddress(const QString &a, bool zeroAllowed)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-F]{2}(-[0-9A-F]{2}){5}")));
    // "00-1A-2B-3C-4D-5E" passes; lower-case digits, colons or a missing pair do not.
    return form.match(a).hasMatch() && (zeroAllowed || a != QLatin1String("00-00-00-00-00-00"));
}

void checkAdapters(const QList<NetworkAdapter> &adapters, bool fromFallback)
{
    for (const NetworkAdapter &a : adapters) {
        FUZZ_CHECK(!a.macAddress.isEmpty() || !a.permanentAddress.isEmpty(),
                   QStringLiteral("an adapter without address"));
        FUZZ_CHECK(a.macAddress.isEmpty() || isAddress(a.macAddress, fromFallback),
                   QStringLiteral("not normalised: ") + a.macAddress);
        // The fallback listing must leave the permanent address empty, so a value there fails
        // whatever its form.
        FUZZ_CHECK(a.permanentAddress.isEmpty() || (!fromFallback && isAddress(a.permanentAddress, false)),
                   QStringLiteral("not normalised: ") + a.permanentAddress);
        const QStringList addresses = a.addresses();
        // A set drops duplicates, so equal sizes mean that no address occurs twice.
        FUZZ_CHECK(!addresses.isEmpty() && addresses.size() == QSet<QString>(addresses.begin(), addresses.end()).size(),
                   QStringLiteral("an adapter's addresses repeat"));
        FUZZ_CHECK(a.toString().startsWith(a.name + QStringLiteral(": ")), a.toString());
    }
}

// Repeats the resolver's accepted words on purpose, so a change to them must be made in both
// places. " In-Gate " is trimmed and lowered to "in-gate" and gives ingate; an unknown word gives
// no override, and the address lists decide.
std::optional<KioskRole> overrideRole(const QString &setting)
{
    const QString n = setting.trimmed().toLower();
    if (n == QLatin1String("ingate") || n == QLatin1String("in-gate") || n == QLatin1String("entrance"))
        return KioskRole::ingate;
    if (n == QLatin1String("outgate") || n == QLatin1String("out-gate") || n == QLatin1String("exit"))
        return KioskRole::outgate;
    return std::nullopt;
}

// Compares plain text, so both lists must already be in normalised form.
bool anyIn(const QStringList &addresses, const QStringList &set)
{
    for (const QString &a : addresses)
        if (set.contains(a))
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LogCapture log;
    Fuzz::Input in(data, size);
    KioskRoleSettings settings;
    settings.roleOverride = QString::fromUtf8(in.line());
    settings.ingateMacs = QString::fromUtf8(in.line()).split(QLatin1Char(';'));
    settings.outgateMacs = QString::fromUtf8(in.line()).split(QLatin1Char(';'));
    // value() gives an empty array past the end and toInt() gives 0 for text that is not a number,
    // so a missing or broken code counts as exit code 0.
    const QList<QByteArray> codes = in.line().split(' ');
    ScriptedRunner runner;
    runner.netAdapter.ended = runner.getmac.ended = true;
    runner.netAdapter.exitCode = codes.value(0).toInt();
    runner.getmac.exitCode = codes.value(1).toInt();
    const QString outputs = QString::fromUtf8(in.rest());
    // The separator is four characters long: in "A\n--\nB" it is found at 1, so the first output
    // is "A" and the second starts at 5 with "B". Without a separator both commands get the whole
    // text.
    const qsizetype split = outputs.indexOf(QStringLiteral("\n--\n"));
    runner.netAdapter.standardOutput = split < 0 ? outputs : outputs.left(split);
    runner.getmac.standardOutput = split < 0 ? outputs : outputs.mid(split + 4);

    // Both parsers are called directly, so each sees the input even if the resolver needs only one
    // listing.
    checkAdapters(KioskIdentity::parseNetAdapter(runner.netAdapter.standardOutput), false);
    checkAdapters(KioskIdentity::parseGetmac(runner.getmac.standardOutput), true);

    // The resolver is given pointers to the runner and the target, so both are declared before it
    // and outlive it.
    KioskIdentityListenable target;
    KioskIdentityResolver resolver(&runner, settings, &target);
    const KioskIdentity id = QCoro::waitFor(resolver.resolve());
    for (const NetworkAdapter &a : id.adapters)
        FUZZ_CHECK(a.addresses() == KioskIdentity::addressesOf({a}), QStringLiteral("an adapter's addresses"));
    FUZZ_CHECK(id.addresses == KioskIdentity::addressesOf(id.adapters), QStringLiteral("addresses not the adapters'"));
    FUZZ_CHECK(id.addresses.size() == QSet<QString>(id.addresses.begin(), id.addresses.end()).size(),
               QStringLiteral("the kiosk's addresses repeat"));
    FUZZ_CHECK(!id.reason.isEmpty(), QStringLiteral("a role without a reason"));

    // The settings were split at ';' and are joined with ',' because normalizeAll() takes one
    // string.
    const QStringList ingate = KioskIdentity::normalizeAll(settings.ingateMacs.join(QLatin1Char(',')));
    const QStringList outgate = KioskIdentity::normalizeAll(settings.outgateMacs.join(QLatin1Char(',')));
    if (const auto forced = overrideRole(settings.roleOverride)) {
        FUZZ_CHECK(id.role == *forced, QStringLiteral("the override was not followed"));
    } else {
        const bool in = anyIn(id.addresses, ingate);
        const bool out = anyIn(id.addresses, outgate);
        // A kiosk whose addresses appear in both lists gets no role, the same as one found in
        // neither.
        const KioskRole expected = in && out ? KioskRole::none
                                   : in      ? KioskRole::ingate
                                   : out     ? KioskRole::outgate
                                             : KioskRole::none;
        FUZZ_CHECK(id.role == expected, QStringLiteral("role %1 against the lists: ").arg(int(id.role)) + id.reason);
    }
    FUZZ_CHECK(target.value().role == id.role, QStringLiteral("the published role differs"));
    // The runner returns the same results again, so a different role or reason could only come
    // from state left by the first run.
    const KioskIdentity again = QCoro::waitFor(resolver.resolve());
    FUZZ_CHECK(again.role == id.role && again.reason == id.reason, QStringLiteral("a second resolve differs"));
    Fuzz::checkGateLinesEscaped(log);
    return 0;
}
