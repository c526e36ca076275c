// A temporary folder of the test's own.
#include "temp_folder.h"

#include <QDir>

TempFolderScope::TempFolderScope() : _had(qEnvironmentVariableIsSet("TMPDIR")), _previous(qgetenv("TMPDIR"))
{
    if (_dir.isValid())
        qputenv("TMPDIR", QFile::encodeName(_dir.path()));
}

TempFolderScope::~TempFolderScope()
{
    // An unset TMPDIR and an empty one both leave _previous empty, so _had decides between putting
    // the value back and removing the variable.
    if (_had)
        qputenv("TMPDIR", _previous);
    else
        qunsetenv("TMPDIR");
}

QStringList TempFolderScope::files() const
{
    return QDir(_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
