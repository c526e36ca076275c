// The installation settings file: every character of a value survives the reader.
#include "installation_settings.h"
#include "log_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Checks how InstallationSettings::readFrom() turns a settings file into values. Each test has
// write() put exact bytes into a temporary folder, reads the file back and compares the revealed
// values, so line ends and encoding reach the reader unchanged. The tables cover special
// characters, comments and sections, and files that are missing or not UTF-8. The temporary folder
// must live until the file has been read, since its destructor removes it. A failed write stops
// the whole program, because later results would mean nothing.
QString write(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("api_config.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write the settings file");
    return path;
}
} // namespace

class TestInstallationSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void valuesKeepEveryCharacter_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("comma") << QByteArray("secret=ab,cd") << "ab,cd";
        QTest::newRow("semicolon") << QByteArray("secret=pa;ss") << "pa;ss";
        QTest::newRow("hash inside") << QByteArray("secret=w5#w") << "w5#w";
        QTest::newRow("hash first") << QByteArray("secret=#1") << "#1";
        QTest::newRow("semicolon first") << QByteArray("secret=;1") << ";1";
        QTest::newRow("equals") << QByteArray("secret=a=b==") << "a=b==";
        // In the file this is C:\keys\n\t\\x. The reader must keep the backslashes as they are and
        // not turn \n or \t into a line break or a tab.
        QTest::newRow("backslash") << QByteArray("secret=C:\\keys\\n\\t\\\\x") << "C:\\keys\\n\\t\\\\x";
        QTest::newRow("double quotes") << QByteArray("secret=\"quoted\"") << "\"quoted\"";
        QTest::newRow("single quote inside") << QByteArray("secret=it's") << "it's";
        // Blanks around the key and at both ends of the value go, while the one between x and y
        // stays.
        QTest::newRow("blanks around") << QByteArray("  secret \t=   x y  \t") << "x y";
        QTest::newRow("blanks inside") << QByteArray("secret=a  b") << "a  b";
        QTest::newRow("non-ASCII") << QByteArray("secret=Zoë-ਪੰਜਾਬੀ-€") << QString::fromUtf8("Zoë-ਪੰਜਾਬੀ-€");
        // With the "\n" added by the test the line ends in "\r\n", and the "\r" must not become
        // part of the value.
        QTest::newRow("Windows line end") << QByteArray("secret=crlf\r") << "crlf";
        QTest::newRow("empty") << QByteArray("secret=") << "";
        QTest::newRow("everything at once") << QByteArray("secret= \"a,b;c#d=e\\f\" ") << "\"a,b;c#d=e\\f\"";
    }

    void valuesKeepEveryCharacter()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        QTemporaryDir dir;
        // The tested line sits between the section and another key, so a value that swallowed its
        // line end or opened a quote would spoil toneCode too.
        const QString path = write(dir, "[exchange]\n" + line + "\ntoneCode=w5#w\n");
        const InstallationSettings s = InstallationSettings::readFrom(path);
        QCOMPARE(s.pbxAmiSecret.reveal(), value);
        // The line after it is untouched by whatever the value held.
        QCOMPARE(s.barrierToneCode.reveal(), QStringLiteral("w5#w"));
        QCOMPARE(s.sourcePath, path);
    }

    void everySettingIsReadFromItsSection()
    {
        QTemporaryDir dir;
        // The file starts with a UTF-8 byte order mark, which must be skipped or the first line
        // would not be seen as a comment. It also has Windows line ends, blanks around and inside
        // a section's brackets, and a value ending in a quote and a backslash, which must not join
        // the next line to it.
        const QString path = write(dir, "\xEF\xBB\xBF; the kiosk's settings\r\n"
                                        "[backend]\r\n"
                                        "credential=tok,en;1\r\n"
                                        "caFile=/etc/gate kiosk/ca.pem\r\n"
                                        "# the exchange\r\n"
                                        "[exchange]\r\n"
                                        "secret=ab,cd\r\n"
                                        "toneCode=w5#w\r\n"
                                        "  [ drivers ]  \r\n"
                                        "initialPassword=pa;ss\"\\\r\n"
                                        "[admin]\r\n"
                                        "pin= 12345 \r\n");
        const InstallationSettings s = InstallationSettings::readFrom(path);
        QCOMPARE(s.backendCredential.reveal(), QStringLiteral("tok,en;1"));
        QCOMPARE(s.backendCaFile, QStringLiteral("/etc/gate kiosk/ca.pem"));
        QCOMPARE(s.pbxAmiSecret.reveal(), QStringLiteral("ab,cd"));
        QCOMPARE(s.barrierToneCode.reveal(), QStringLiteral("w5#w"));
        QCOMPARE(s.driverInitialPassword.reveal(), QStringLiteral("pa;ss\"\\"));
        QCOMPARE(s.adminPin.reveal(), QStringLiteral("12345"));
    }

    void commentsAndOtherLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("value");
        QTest::newRow("semicolon comment") << QByteArray("[admin]\n; pin=11111\npin=22222\n") << "22222";
        // Blanks before the '#' do not stop the line from being a comment; otherwise the later
        // line would win with 11111.
        QTest::newRow("hash comment after") << QByteArray("[admin]\npin=22222\n  # pin=11111\n") << "22222";
        QTest::newRow("commented out only") << QByteArray("[admin]\n;pin=11111\n") << "";
        // A ';' starts a comment only at the beginning of a line; after a value it belongs to the
        // value.
        QTest::newRow("no inline comment") << QByteArray("[admin]\npin=22222 ; the pin\n") << "22222 ; the pin";
        QTest::newRow("later line wins") << QByteArray("[admin]\npin=11111\npin=22222\n") << "22222";
        QTest::newRow("other section") << QByteArray("[drivers]\npin=11111\n") << "";
        // A key above the first section belongs to none, even when its section follows.
        QTest::newRow("before any section") << QByteArray("pin=11111\n[admin]\n") << "";
        QTest::newRow("line without equals") << QByteArray("[admin]\npin\n") << "";
        QTest::newRow("key in another case") << QByteArray("[admin]\nPIN=11111\n") << "";
    }

    void commentsAndOtherLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, value);
        QTemporaryDir dir;
        QCOMPARE(InstallationSettings::readFrom(write(dir, content)).adminPin.reveal(), value);
    }

    void missingOrBrokenFileRunsUnconfigured_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << false << QByteArray() << "not found";
        // The byte E9 opens a three-byte sequence in UTF-8, and '-' cannot continue it, so the
        // text is invalid. The '-' also ends the C++ hex escape, which would otherwise take in the
        // C of CANARY.
        QTest::newRow("not UTF-8") << true << QByteArray("[exchange]\nsecret=caf\xe9-CANARY\n") << "not UTF-8";
    }

    void missingOrBrokenFileRunsUnconfigured()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = exists ? write(dir, content) : dir.filePath(QStringLiteral("none.ini"));
        // The capture must start before the file is read, or the warning would be missed.
        LogCapture log;
        const InstallationSettings s = InstallationSettings::readFrom(path);
        QVERIFY(s.pbxAmiSecret.isEmpty());
        QVERIFY(s.backendCredential.isEmpty());
        QVERIFY(isPlaceholderSetting(s.adminPin.reveal()));
        // The path is kept even when nothing could be read from it.
        QCOMPARE(s.sourcePath, path);
        QVERIFY2(log.contains(warning), qPrintable(log.lines().join('|')));
        // The marker is part of the unreadable value, so finding it in the log would mean the
        // warning had quoted the file's content.
        QCOMPARE(log.leaked({QStringLiteral("CANARY")}), QString());
    }
};

QTEST_MAIN(TestInstallationSettings)
#include "tst_installation_settings.moc"
