#pragma once
// A settings home (XDG_DATA_HOME) set for a test and a folder made read-only in it, both
// undone however the test ends (a failed check returns early), so that the scratch folder
// can go and the next test finds its own settings (header only, Qt Core).
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

struct DataHomeRestore {
    QString immutable; // as root, the folder made immutable
    QString readOnly;  // the folder made read-only
    bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");

    bool makeReadOnly(const QString& folder)
    {
        readOnly = folder;
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Root writes past permission bits: the folder is made immutable as well. False where
    // that cannot be done (chattr refused).
    bool makeImmutableAsRoot(const QString& folder)
    {
        if (geteuid() != 0)
            return true;
        if (QProcess::execute("chattr", {"+i", folder}) != 0)
            return false;
        immutable = folder;
        return true;
    }
    void now()
    {
        // The permissions of an immutable folder do not change: that goes first.
        if (!immutable.isEmpty())
            QProcess::execute("chattr", {"-i", immutable});
        if (!readOnly.isEmpty())
            QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        immutable.clear();
        readOnly.clear();
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    ~DataHomeRestore() { now(); }
};
