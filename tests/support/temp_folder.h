// A temporary folder of the test's own: TMPDIR points at it while the scope lives, so
// QDir::tempPath() (where receipts are saved) is this folder.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

class TempFolderScope
{
public:
    TempFolderScope();
    ~TempFolderScope();
    TempFolderScope(const TempFolderScope &) = delete;
    TempFolderScope &operator=(const TempFolderScope &) = delete;

    bool isValid() const { return _dir.isValid(); }
    QString path() const { return _dir.path(); }
    // The names of the files in it, sorted.
    QStringList files() const;
    // path() + "/" + name.
    QString filePath(const QString &name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    bool _had = false;
    QByteArray _previous;
};
