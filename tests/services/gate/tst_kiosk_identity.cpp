// Kiosk identity: the adapter listings as recorded, the role rules, the command runner.
#include "adapter_commands.h"
#include "build_settings.h"
#include "kiosk_identity.h"
#include "log_capture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// Checks how a kiosk finds out whether it stands at the in-gate or the out-gate by comparing its
// hardware addresses with two configured lists. Recorded listings go through the parsers, then
// through a resolver with a scripted command runner, and a Linux interface list goes through the
// same resolver by another constructor. The resolver decides once and publishes the result to a
// listenable. Separate tests start real processes to check exit codes, time limits and reaping,
// and the last one resolves on the machine running the tests. The metatype declarations allow runs
// and roles as table columns.
Q_DECLARE_METATYPE(CommandRun)
Q_DECLARE_METATYPE(KioskRole)

namespace {
// Stops the whole run if the file cannot be opened. An empty string would look like a command that
// listed no adapters, which is a case of its own in the resolver tests.
QString fixture(const QString &name)
{
    QFile f(QStringLiteral(KIOSK_FIXTURES_DIR "/adapters/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Compares adapters by their printed form, which covers the name, the address and, where it
// differs, the hardware address.
QStringList texts(const QList<NetworkAdapter> &adapters)
{
    QStringList out;
    for (const NetworkAdapter &a : adapters)
        out << a.toString();
    return out;
}

// A command that ran to its end, whatever its exit code. A non-zero code is still an ended run,
// and the resolver judges it.
CommandRun ended(int exitCode, const QString &output)
{
    CommandRun r;
    r.ended = true;
    r.exitCode = exitCode;
    r.standardOutput = output;
    return r;
}

// Leaves "ended" at its default and sets only the error, in the wording that the systemRunner test
// expects from the real runner for a program it cannot find.
CommandRun unavailable(const QString &program)
{
    CommandRun r;
    r.error = program + QStringLiteral(" is not available on this system");
    return r;
}

// Answers each program with a recorded run and notes what was asked.
class RecordedRunner : public AdapterCommandRunner
{
public:
    QHash<QString, CommandRun> answers;
    QList<std::pair<QString, QStringList>> calls;

    // The time limit is ignored, since a recorded answer takes no time. Program and arguments are
    // taken by value, so they live in the coroutine itself.
    QCoro::Task<CommandRun> run(QString program, QStringList arguments, std::chrono::milliseconds) override
    {
        calls.append({program, arguments});
        // A program without a recorded answer behaves as if it were not installed.
        co_return answers.value(program, unavailable(program));
    }
};

// Compared word for word with what the resolver asks for. The command joins four fields with a
// tab, [char]9: name, description, current address, permanent address. The parser depends on that
// order.
const QStringList netAdapterArgs = {
    "-NoProfile", "-NonInteractive", "-Command",
    "Get-NetAdapter -IncludeHidden | ForEach-Object { ($_.Name, $_.InterfaceDescription, $_.MacAddress, "
    "$_.PermanentAddress) -join [char]9 }"};
// CSV output without a header row, in the verbose form that includes the connection name.
const QStringList getmacArgs = {"/fo", "csv", "/nh", "/v"};

// A recorded interface list of a Linux gate PC: name, hardware address and "loopback"
// by tabs, as the system's interface list gives them.
QList<SystemInterface> recordedInterfaces()
{
    QList<SystemInterface> out;
    // Empty parts are skipped so that the final line break does not add an interface without a
    // name.
    for (const QString &line : fixture("linux_interfaces.tsv").split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        // value() gives an empty string for a column that is not there, so a line holding only a
        // name becomes an interface without an address.
        out.append({f.value(0), f.value(1), f.value(2) == "loopback"});
    }
    return out;
}
} // namespace

class TestKioskIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsesRecordedListings_data();
    void parsesRecordedListings();
    void addressForms_data();
    void addressForms();
    void resolveDecidesTheRole_data();
    void resolveDecidesTheRole();
    void linuxInterfacesGiveTheRole_data();
    void linuxInterfacesGiveTheRole();
    void roleArmAndLabel();
    void systemRunner_data();
    void systemRunner();
    void killedCommandIsLeftToEndOnItsOwn();
    void resolveOnThisSystem();
};

void TestKioskIdentity::parsesRecordedListings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("adapters");
    // Every usable address once, in reading order, with an adapter's hardware address right after
    // its current one. The Ethernet port reports the same address twice and appears once; Wi-Fi
    // contributes two different ones.
    QTest::addColumn<QStringList>("addresses");
    // Physical port (same address twice), Wi-Fi with a randomised address, a virtual
    // switch, hidden adapters with empty fields, a too-long and a short address, all
    // zeros, lower case with colons, a disabled port with only its hardware address, a
    // line of three fields.
    QTest::newRow("Get-NetAdapter") << "get_netadapter.txt"
                                    << QStringList{"Ethernet: 00-1B-21-3A-4F-10",
                                                   "Wi-Fi: A6-3B-5C-11-22-33 (hw F4-D1-08-A1-B2-C3)",
                                                   "vEthernet (Default Switch): 00-15-5D-01-02-03",
                                                   "Bluetooth Network Connection: F4-D1-08-A1-B2-C4",
                                                   "Ethernet 2: no address (hw 00-1B-21-3A-4F-11)"}
                                    << QStringList{"00-1B-21-3A-4F-10", "A6-3B-5C-11-22-33", "F4-D1-08-A1-B2-C3",
                                                   "00-15-5D-01-02-03", "F4-D1-08-A1-B2-C4", "00-1B-21-3A-4F-11"};
    // Quoted fields with device GUIDs, a disconnected adapter, "N/A", a line without
    // a leading quoted field.
    QTest::newRow("getmac") << "getmac_verbose.csv"
                            << QStringList{"Ethernet: 00-1B-21-3A-4F-10", "Wi-Fi: A6-3B-5C-11-22-33",
                                           "Bluetooth Network Connection: F4-D1-08-A1-B2-C4",
                                           "VirtualBox Host-Only Network: 0A-00-27-00-00-0D",
                                           "adapter: 00-E0-4C-68-01-02"}
                            << QStringList{"00-1B-21-3A-4F-10", "A6-3B-5C-11-22-33", "F4-D1-08-A1-B2-C4",
                                           "0A-00-27-00-00-0D", "00-E0-4C-68-01-02"};
}

void TestKioskIdentity::parsesRecordedListings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, adapters);
    QFETCH(QStringList, addresses);
    const QString output = fixture(file);
    // The file ending picks the parser, so a new recording has to keep .csv for getmac output.
    const QList<NetworkAdapter> parsed =
        file.endsWith(".csv") ? KioskIdentity::parseGetmac(output) : KioskIdentity::parseNetAdapter(output);
    QCOMPARE(texts(parsed), adapters);
    // The address list is derived from the parsed adapters and not from the text, so whatever the
    // parser drops cannot be matched later.
    QCOMPARE(KioskIdentity::addressesOf(parsed), addresses);
}

void TestKioskIdentity::addressForms_data()
{
    QTest::addColumn<QString>("text");
    // The result when the whole text must be one address; it is empty when the text is anything
    // else.
    QTest::addColumn<QString>("one");
    // The addresses found anywhere inside a longer text. This search needs separators between the
    // pairs, as the next rows show.
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<bool>("locallyAdministered");
    QTest::newRow("lower case, colons") << "aa:bb:cc:dd:ee:ff"
                                        << "AA-BB-CC-DD-EE-FF" << QStringList{"AA-BB-CC-DD-EE-FF"} << true;
    // Twelve bare digits are accepted as a whole text but not found by the search, where such a
    // run could be part of some other number.
    QTest::newRow("twelve digits, no separators") << " 001B213A4F10 "
                                                  << "00-1B-21-3A-4F-10" << QStringList{} << false;
    QTest::newRow("blanks between pairs") << "00 1b 21 3a 4f 10"
                                          << "00-1B-21-3A-4F-10" << QStringList{} << false;
    // The surrounding letters rule out the whole-text form, while the search accepts hyphens and
    // colons mixed in one address.
    QTest::newRow("mixed hyphens and colons") << "x 02-1B:21-3A:4F-10 y"
                                              << "" << QStringList{"02-1B-21-3A-4F-10"} << false;
    // The whole-text form rejects an address of zeros, but the search still returns it, so a
    // caller of the search has to sort it out.
    QTest::newRow("all zero") << "00-00-00-00-00-00"
                              << "" << QStringList{"00-00-00-00-00-00"} << false;
    QTest::newRow("five pairs") << "00-1B-21-3A-4F"
                                << "" << QStringList{} << false;
    QTest::newRow("not hexadecimal") << "0G-1B-21-3A-4F-10"
                                     << "" << QStringList{} << false;
    // The first twelve digits would make an address, but the last pair runs on into more digits,
    // so nothing is cut out of it.
    QTest::newRow("inside a longer hex word") << "00-1B-21-3A-4F-10AB"
                                              << "" << QStringList{} << false;
    // The bit that counts is 0x02 of the first byte: 06 is 0000 0110, so it is set.
    QTest::newRow("second bit set: 06") << "06-00-00-00-00-01"
                                        << "06-00-00-00-00-01" << QStringList{"06-00-00-00-00-01"} << true;
    QTest::newRow("second bit set: 0E") << "0E-00-00-00-00-01"
                                        << "0E-00-00-00-00-01" << QStringList{"0E-00-00-00-00-01"} << true;
    // F5 is 1111 0101: many bits are set but 0x02 is not, so this address counts as assigned by a
    // manufacturer.
    QTest::newRow("only other bits: F5") << "F5-00-00-00-00-01"
                                         << "F5-00-00-00-00-01" << QStringList{"F5-00-00-00-00-01"} << false;
}

void TestKioskIdentity::addressForms()
{
    QFETCH(QString, text);
    QFETCH(QString, one);
    QFETCH(QStringList, all);
    QFETCH(bool, locallyAdministered);
    QCOMPARE(KioskIdentity::normalizeOne(text), one);
    QCOMPARE(KioskIdentity::normalizeAll(text), all);
    // Rows without a normalised address have nothing to classify; their last column is only a
    // filler.
    if (!one.isEmpty())
        QCOMPARE(KioskIdentity::isLocallyAdministered(one), locallyAdministered);
}

void TestKioskIdentity::resolveDecidesTheRole_data()
{
    QTest::addColumn<CommandRun>("first");
    QTest::addColumn<CommandRun>("fallback");
    QTest::addColumn<QStringList>("ingate");
    QTest::addColumn<QStringList>("outgate");
    // The role override setting. An empty text means that detection decides.
    QTest::addColumn<QString>("override");
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("reason");
    // The programs expected to run, in order. This shows whether the fallback was used.
    QTest::addColumn<QStringList>("programs");
    // Lines that must be among those logged. Others may appear, so an empty list asks for nothing
    // beyond the decision line that every row checks.
    QTest::addColumn<QStringList>("logged");

    const CommandRun netAdapter = ended(0, fixture("get_netadapter.txt"));
    const CommandRun getmac = ended(0, fixture("getmac_verbose.csv"));
    // Addresses that none of the recorded adapters has, used to fill a list that must not match.
    const QStringList others = {"00-1B-21-3A-4F-20", "00-1B-21-3A-4F-21"};
    // As soon as the first command yields adapters, getmac is not started.
    const QStringList firstOnly = {"powershell"};
    const QStringList both = {"powershell", "getmac"};
    const QString wifiWarning =
        "Kiosk identity: kioskOutgateMacs contains A6-3B-5C-11-22-33, a locally administered address - a virtual "
        "adapter, a randomised Wi-Fi address or an override, not a network card. Use the adapter's hardware address "
        "instead.";

    // The setting is in lower case with colons and still matches, so configured addresses are
    // normalised before comparison. The second entry belongs to no adapter and does no harm.
    QTest::newRow("physical port in the in-gate list")
        << netAdapter << getmac << QStringList{"00:1b:21:3a:4f:10", "00-1B-21-3A-4F-99"} << others << ""
        << KioskRole::ingate << "Ethernet (00-1B-21-3A-4F-10) matched kioskIngateMacs" << firstOnly
        << QStringList{"Kiosk identity: Ingate (red box) - Ethernet (00-1B-21-3A-4F-10) matched kioskIngateMacs",
                       "Kiosk identity: adapter Wi-Fi: A6-3B-5C-11-22-33 (hw F4-D1-08-A1-B2-C3)",
                       "Kiosk identity: Ingate (red box) (Ethernet (00-1B-21-3A-4F-10) matched kioskIngateMacs); "
                       "adapters: Ethernet: 00-1B-21-3A-4F-10; Wi-Fi: A6-3B-5C-11-22-33 (hw F4-D1-08-A1-B2-C3); "
                       "vEthernet (Default Switch): 00-15-5D-01-02-03; Bluetooth Network Connection: "
                       "F4-D1-08-A1-B2-C4; Ethernet 2: no address (hw 00-1B-21-3A-4F-11)"};
    // Wi-Fi currently uses a randomised address, but its hardware address is compared too. The
    // reason says which of the two matched.
    QTest::newRow("Wi-Fi hardware address in the out-gate list")
        << netAdapter << getmac << others << QStringList{"F4-D1-08-A1-B2-C3"} << "" << KioskRole::outgate
        << "Wi-Fi hardware address (F4-D1-08-A1-B2-C3) matched kioskOutgateMacs" << firstOnly << QStringList{};
    // The warning only advises: the address is still compared and still gives the role.
    QTest::newRow("randomised Wi-Fi address listed: warned, still matches")
        << netAdapter << getmac << others << QStringList{"A6-3B-5C-11-22-33"} << "" << KioskRole::outgate
        << "Wi-Fi (A6-3B-5C-11-22-33) matched kioskOutgateMacs" << firstOnly << QStringList{wifiWarning};
    // The setting names the disconnected port first, but the order of the listing decides. The
    // virtual switch is read before Ethernet 2, so it is the one named.
    QTest::newRow("first address in reading order names the match")
        << netAdapter << getmac << QStringList{"00-1B-21-3A-4F-11", "00-15-5D-01-02-03"} << others << ""
        << KioskRole::ingate << "vEthernet (Default Switch) (00-15-5D-01-02-03) matched kioskIngateMacs" << firstOnly
        << QStringList{};
    // The fallback's adapter gives the role here, and its address is locally administered (0A has
    // bit 0x02 set), so the warning appears for the in-gate list as well.
    QTest::newRow("first command exits 1: fallback")
        << ended(1, "") << getmac << QStringList{"0A-00-27-00-00-0D"} << others << "" << KioskRole::ingate
        << "VirtualBox Host-Only Network (0A-00-27-00-00-0D) matched kioskIngateMacs" << both
        << QStringList{"Kiosk identity: Get-NetAdapter gave nothing (exit 1) - falling back to getmac",
                       "Kiosk identity: kioskIngateMacs contains 0A-00-27-00-00-0D, a locally administered address "
                       "- a virtual adapter, a randomised Wi-Fi address or an override, not a network card. Use the "
                       "adapter's hardware address instead."};
    // A successful exit with nothing but blank lines is treated like a failure: what counts is
    // whether adapters were found.
    QTest::newRow("first command lists nothing: fallback")
        << ended(0, "\r\n\r\n") << getmac << others << QStringList{"00:E0:4C:68:01:02"} << "" << KioskRole::outgate
        << "adapter (00-E0-4C-68-01-02) matched kioskOutgateMacs" << both
        << QStringList{"Kiosk identity: Get-NetAdapter gave nothing (exit 0) - falling back to getmac"};
    // With no adapter read there is nothing to match. The lists are configured, so the reason
    // points to the machine and not to the settings.
    QTest::newRow("no command available") << unavailable("powershell") << unavailable("getmac") << others << others
                                          << "" << KioskRole::none << "no addresses readable on this machine" << both
                                          << QStringList{"Kiosk identity: Get-NetAdapter failed: powershell is not "
                                                         "available on this system - falling back to getmac",
                                                         "Kiosk identity: could not read hardware addresses: getmac "
                                                         "is not available on this system",
                                                         "Kiosk identity: no role (no addresses readable on this "
                                                         "machine); adapters: none readable"};
    // Neither addresses nor settings are available. The empty settings are reported, so that check
    // comes before the one for readable addresses.
    QTest::newRow("fallback exits 2, no lists")
        << unavailable("powershell") << ended(2, "") << QStringList{} << QStringList{} << "" << KioskRole::none
        << "no kiosk addresses configured" << both << QStringList{"Kiosk identity: getmac exited 2"};
    QTest::newRow("one address in both lists")
        << netAdapter << getmac << QStringList{"00-1B-21-3A-4F-10"} << QStringList{"00-1B-21-3A-4F-10"} << ""
        << KioskRole::none << "address appears in BOTH kiosk lists - fix the settings" << firstOnly << QStringList{};
    // No address is listed twice here, but two adapters of the same machine point to different
    // roles. That is refused like a double entry, with the same reason.
    QTest::newRow("one address in each list")
        << netAdapter << getmac << QStringList{"00-1B-21-3A-4F-10"} << QStringList{"F4-D1-08-A1-B2-C4"} << ""
        << KioskRole::none << "address appears in BOTH kiosk lists - fix the settings" << firstOnly << QStringList{};
    QTest::newRow("no match") << netAdapter << getmac << others << QStringList{"00-1B-21-3A-4F-30"} << ""
                              << KioskRole::none << "no address matched either kiosk" << firstOnly << QStringList{};
    QTest::newRow("lists empty") << netAdapter << getmac << QStringList{} << QStringList{} << "" << KioskRole::none
                                 << "no kiosk addresses configured" << firstOnly << QStringList{};
    // Blanks and case are ignored and "exit" means the out-gate, while the reason quotes the
    // setting untrimmed, hence the double blank. The adapters are still read, although they do not
    // decide.
    QTest::newRow("override exit in capitals beats the lists")
        << netAdapter << getmac << QStringList{"00-1B-21-3A-4F-10"} << others << " EXIT " << KioskRole::outgate
        << "kioskRoleOverride= EXIT  - overridden, not detected" << firstOnly << QStringList{};
    // "none" cannot be used to switch the role off: it is logged as unknown and detection goes on.
    QTest::newRow("override none is ignored")
        << netAdapter << getmac << QStringList{"00-1B-21-3A-4F-10"} << others << "none" << KioskRole::ingate
        << "Ethernet (00-1B-21-3A-4F-10) matched kioskIngateMacs" << firstOnly
        << QStringList{"Kiosk identity: kioskRoleOverride=\"none\" is not ingate or outgate - ignoring it"};
}

void TestKioskIdentity::resolveDecidesTheRole()
{
    QFETCH(CommandRun, first);
    QFETCH(CommandRun, fallback);
    QFETCH(QStringList, ingate);
    QFETCH(QStringList, outgate);
    QFETCH(QString, override);
    QFETCH(KioskRole, role);
    QFETCH(QString, reason);
    QFETCH(QStringList, programs);
    QFETCH(QStringList, logged);

    LogCapture log;
    RecordedRunner runner;
    runner.answers = {{"powershell", first}, {"getmac", fallback}};
    KioskIdentityListenable current;
    // Attached before the first resolve, so that it counts every publication.
    QSignalSpy changed(&current, &KioskIdentityListenable::changed);
    // The resolver is given pointers to the runner and the listenable; both are declared before it
    // and so outlive it.
    KioskIdentityResolver resolver(&runner, {ingate, outgate, override}, &current);

    const KioskIdentity identity = QCoro::waitFor(resolver.resolve());
    QCOMPARE(identity.role, role);
    QCOMPARE(identity.reason, reason);
    // The addresses an identity carries must be the ones its own adapters yield, never a list
    // gathered elsewhere.
    QCOMPARE(identity.addresses, KioskIdentity::addressesOf(identity.adapters));
    // The caller and anyone watching the listenable have to see the same decision.
    QCOMPARE(current.value().role, role);
    QCOMPARE(current.value().reason, reason);
    QCOMPARE(changed.count(), 1);
    QStringList ran;
    for (const auto &[program, arguments] : runner.calls) {
        ran << program;
        // The arguments count as much as the program: a changed flag would give output the parser
        // does not expect.
        QCOMPARE(arguments, program == "powershell" ? netAdapterArgs : getmacArgs);
    }
    QCOMPARE(ran, programs);
    const QStringList lines = log.lines("kiosk.gate");
    // Every decision is logged with label and reason, also when there is no role, for example "no
    // role - no address matched either kiosk".
    const QString decided = "Kiosk identity: " + KioskRoleArm::label(role) + " - " + reason;
    QVERIFY2(lines.contains(decided), qPrintable(decided));
    for (const QString &line : logged)
        QVERIFY2(lines.contains(line), qPrintable(line));

    // Decided once: later resolves read nothing, publish nothing and give the same identity.
    for (int i = 0; i < 2; ++i) {
        const KioskIdentity again = QCoro::waitFor(resolver.resolve());
        QCOMPARE(again.role, role);
        QCOMPARE(again.reason, reason);
        QCOMPARE(texts(again.adapters), texts(identity.adapters));
    }
    // No further command ran and nothing more was published, so repeated calls cost nothing and do
    // not wake listeners.
    QCOMPARE(runner.calls.size(), programs.size());
    QCOMPARE(changed.count(), 1);
}

void TestKioskIdentity::linuxInterfacesGiveTheRole_data()
{
    QTest::addColumn<QStringList>("ingate");
    QTest::addColumn<QStringList>("outgate");
    QTest::addColumn<bool>("onlyUnreadable"); // the list holds only loopback and tunnels
    QTest::addColumn<KioskRole>("role");
    QTest::addColumn<QString>("reason");
    // Addresses from the Windows recordings, which do not occur in the Linux list.
    const QStringList others = {"00-1B-21-3A-4F-10", "00-1B-21-3A-4F-11"};
    QTest::newRow("wired port in the out-gate list")
        << others << QStringList{"00-1B-21-3A-4F-20", "00-1B-21-3A-4F-21"} << false << KioskRole::outgate
        << "enp3s0 (00-1B-21-3A-4F-20) matched kioskOutgateMacs";
    // The system names this USB adapter after its address; matching uses the address column and
    // not the name.
    QTest::newRow("USB adapter in the in-gate list, written with colons")
        << QStringList{"00:e0:4c:68:01:02"} << others << false << KioskRole::ingate
        << "enx00e04c680102 (00-E0-4C-68-01-02) matched kioskIngateMacs";
    QTest::newRow("one address in both lists")
        << QStringList{"00-1B-21-3A-4F-20"} << QStringList{"00-1B-21-3A-4F-20"} << false << KioskRole::none
        << "address appears in BOTH kiosk lists - fix the settings";
    QTest::newRow("no match") << others << QStringList{"00-1B-21-3A-4F-30"} << false << KioskRole::none
                              << "no address matched either kiosk";
    QTest::newRow("lists empty") << QStringList{} << QStringList{} << false << KioskRole::none
                                 << "no kiosk addresses configured";
    // The configured lists cannot help here, since after filtering no interface has a usable
    // address.
    QTest::newRow("only loopback and a tunnel")
        << others << others << true << KioskRole::none << "no addresses readable on this machine";
}

void TestKioskIdentity::linuxInterfacesGiveTheRole()
{
    QFETCH(QStringList, ingate);
    QFETCH(QStringList, outgate);
    QFETCH(bool, onlyUnreadable);
    QFETCH(KioskRole, role);
    QFETCH(QString, reason);
    QList<SystemInterface> interfaces = recordedInterfaces();
    // Removes the interfaces that could be matched and keeps loopback and those without a hardware
    // address.
    if (onlyUnreadable)
        interfaces.removeIf([](const SystemInterface &i) { return !i.loopback && !i.hardwareAddress.isEmpty(); });

    const QList<NetworkAdapter> adapters = KioskIdentity::fromInterfaces(interfaces);
    // Four interfaces remain in the order of the list. Loopback and interfaces without an address
    // are dropped, while the virtual docker0 stays.
    if (!onlyUnreadable)
        QCOMPARE(texts(adapters), QStringList({"enp3s0: 00-1B-21-3A-4F-20", "wlp2s0: A6-3B-5C-11-22-33",
                                               "docker0: 02-42-AC-11-00-01", "enx00e04c680102: 00-E0-4C-68-01-02"}));
    LogCapture log;
    KioskIdentityListenable current;
    // The other constructor takes a function that supplies adapters in place of a command runner.
    // The lambda holds its own copy of the list. Captures stay in the lambda object and not in the
    // coroutine, which is fine because this one finishes without suspending.
    KioskIdentityResolver resolver(
        [interfaces]() -> QCoro::Task<QList<NetworkAdapter>> { co_return KioskIdentity::fromInterfaces(interfaces); },
        {ingate, outgate, QString()}, &current);
    const KioskIdentity identity = QCoro::waitFor(resolver.resolve());
    QCOMPARE(identity.role, role);
    QCOMPARE(identity.reason, reason);
    QCOMPARE(current.value().reason, reason);
    // The Windows listing commands are never tried here.
    QCOMPARE(log.lines().filter(QRegularExpression("Get-NetAdapter|getmac|powershell")), QStringList());
}

void TestKioskIdentity::roleArmAndLabel()
{
    QCOMPARE(KioskRoleArm::arm(KioskRole::ingate), std::optional(BarrierConfig::entrance()));
    QCOMPARE(KioskRoleArm::arm(KioskRole::outgate), std::optional(BarrierConfig::exit()));
    // A kiosk without a role has no arm, so callers have to check the optional before they use it.
    QVERIFY(!KioskRoleArm::arm(KioskRole::none));
    // These labels appear word for word in log lines that other tests compare, so changing one
    // means changing those as well.
    QCOMPARE(QStringList({KioskRoleArm::label(KioskRole::ingate), KioskRoleArm::label(KioskRole::outgate),
                          KioskRoleArm::label(KioskRole::none)}),
             QStringList({"Ingate (red box)", "Outgate (white box)", "no role"}));
}

void TestKioskIdentity::systemRunner_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing program") << "/nonexistent/lister"
                                     << "" << false << -1 << ""
                                     << "lister is not available on this system";
    // The configured path is taken literally. A bare "sh" is not looked up in PATH, although a
    // shell of that name is started by its full path below.
    QTest::newRow("bare name: no PATH search") << "sh"
                                               << "exit 0" << false << -1 << ""
                                               << "lister is not available on this system";
    // An exit code of 3 is a normal end without an error text. The doubled backslash reaches the
    // shell as \t, which printf turns into a tab.
    QTest::newRow("exit code and output") << "/bin/sh"
                                          << "printf 'a\\tb'; exit 3" << true << 3 << "a\tb"
                                          << "";
    // The shell writes its own process id, then exec turns that same process into sleep. Without
    // exec, sleep would be a child with another id and the check below would look at the wrong
    // process.
    QTest::newRow("outlives its limit: killed") << "/bin/sh"
                                                << "echo $$ > \"$PIDFILE\"; exec sleep 60" << false << -1 << ""
                                                << "lister did not end within 300 ms and was stopped";
}

void TestKioskIdentity::systemRunner()
{
    QFETCH(QString, path);
    QFETCH(QString, script);
    QFETCH(bool, ended);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    // Set before the command starts, because a process receives its environment at launch.
    qputenv("PIDFILE", pidFile.toLocal8Bit());
    // Maps the program name used by callers to a path; the error texts use the name and not the
    // path.
    SystemCommandRunner runner({{"lister", path}});
    const CommandRun run = QCoro::waitFor(runner.run("lister", {"-c", script}, std::chrono::milliseconds(300)));
    QCOMPARE(run.ended, ended);
    QCOMPARE(run.error, error);
    // Exit code and output have a meaning only for a run that ended.
    if (ended) {
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.standardOutput, output);
    }
    QFile pid(pidFile);
    // Only the row with the time limit writes this file; for the others it does not exist and the
    // process check is skipped.
    if (pid.open(QIODevice::ReadOnly)) {
        const pid_t child = pid.readAll().trimmed().toInt();
        // An empty file would give 0, and kill(0, ...) addresses the whole process group instead
        // of one process.
        QVERIFY(child > 0);
        // Signal 0 delivers nothing and only tests whether the process exists. A killed process
        // that has not been reaped still counts as existing, so this also demands that it was
        // collected.
        QVERIFY2(::kill(child, 0) != 0, "the timed-out command still runs");
    }
}

void TestKioskIdentity::killedCommandIsLeftToEndOnItsOwn()
{
    // No wait after the kill: the command is still running when the run gives up, and
    // must be left to exit without the runner waiting for it on the spot.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath("pid");
    qputenv("PIDFILE", pidFile.toLocal8Bit());
    LogCapture log;
    // The second argument is the time allowed after the kill. Zero lets run() return while the
    // process may still be shutting down.
    SystemCommandRunner runner({{"lister", "/bin/sh"}}, std::chrono::milliseconds(0));
    const CommandRun run = QCoro::waitFor(
        runner.run("lister", {"-c", "echo $$ > \"$PIDFILE\"; exec sleep 60"}, std::chrono::milliseconds(300)));
    QVERIFY(!run.ended);
    // Qt prints this warning when a QProcess object is destroyed before its process has ended, so
    // the process object has to outlive the run.
    QVERIFY2(!log.contains("Destroyed while process"), qPrintable(log.lines().join('|')));
    QFile pid(pidFile);
    // Unlike the table-driven test, the file must exist here: the shell has to have started and
    // written its id within the 300 ms.
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const pid_t child = pid.readAll().trimmed().toInt();
    QVERIFY(child > 0);
    // Reaped once the loop has seen it end: no zombie, no process left.
    QTRY_VERIFY2(::kill(child, 0) != 0, "the killed command was never reaped");
}

// Uses the shared, process-wide identity. The first check holds only because the other tests
// resolve with their own resolver and listenable.
void TestKioskIdentity::resolveOnThisSystem()
{
    // This system has no adapter commands: the adapters are its own interfaces, and no
    // Windows command is tried.
    QCOMPARE(KioskIdentity::currentListenable()->value().reason, QStringLiteral("not resolved yet"));
    LogCapture log;
    const KioskIdentity identity = QCoro::waitFor(KioskIdentity::resolve());
    // The adapters have to come from the same interface list read directly, so the test works on
    // any machine without knowing its addresses.
    QCOMPARE(texts(identity.adapters), texts(KioskIdentity::fromInterfaces(SystemInterface::current())));
    QCOMPARE(KioskIdentity::currentListenable()->value().reason, identity.reason);
    QCOMPARE(log.lines().filter(QRegularExpression("Get-NetAdapter|getmac|powershell")), QStringList());
    // A second call gives the same reason as the first.
    QCOMPARE(QCoro::waitFor(KioskIdentity::resolve()).reason, identity.reason);
}

// The command runner and the coroutines need an event loop, which the QCoreApplication created
// here makes possible without a display.
QTEST_GUILESS_MAIN(TestKioskIdentity)
#include "tst_kiosk_identity.moc"
