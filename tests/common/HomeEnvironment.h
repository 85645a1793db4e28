#pragma once
// The environment for another program run with a home of its own, shared by the tests that
// start the program again and by the benchmarks (header only, Qt Core).
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace HomeEnvironment
{

// This process's environment with HOME at `home` and the XDG folders inside it (made, the
// runtime folder private as its readers demand), so a program started with it finds no
// settings but those of earlier runs on the same home.
inline QProcessEnvironment withHome(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"/Documents", "/data", "/config", "/cache", "/runtime"})
        QDir().mkpath(home + sub);
    QFile::setPermissions(home + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
    return env;
}

} // namespace HomeEnvironment
