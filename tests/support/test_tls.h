// A throwaway certificate authority and a server certificate for 127.0.0.1, made with
// the openssl tool when first asked for, so no key is kept in the repository.
#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

struct TestTls
{
    QSslCertificate ca;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QString error; // why it could not be made; empty when ready
    // A folder that lives as long as the test process, holding ca.pem, server.pem and
    // server.key, for programs and settings that take files.
    QString directory;

    bool ok() const { return error.isEmpty(); }

    // Made once per test process.
    static const TestTls &shared();
};
