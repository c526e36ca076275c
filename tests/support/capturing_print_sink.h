// A print sink for tests: records every job (its name, path and the file's bytes as they
// were when it was handed over) and answers as the test scripted. Installed while it lives.
#pragma once

#include "print_sink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class CapturingPrintSink : public QObject, public PrintSink
{
    Q_OBJECT
public:
    struct Job
    {
        QString jobName;
        QString path;
        QByteArray bytes;
        bool fileExisted = false;
    };

    CapturingPrintSink();
    ~CapturingPrintSink() override;

    QList<Job> jobs;
    // The answers to the next jobs, in order; once they run out every job is printed.
    QList<PrintOutcome> answers;
    // Holds each job until release() (to look at a screen while it prints).
    bool holding = false;
    // Jobs handed over and not answered yet.
    int waiting() const { return _waiting; }
    void release() { Q_EMIT released(); }

    QCoro::Task<PrintOutcome> printFile(QString path, QString jobName) override;

Q_SIGNALS:
    void released();
    void jobReceived();

private:
    int _waiting = 0;
};
