#pragma once
// A full disk for the test's own process, root included (header only, Qt Core): while a
// FullDisk lives, no file of the process grows past the given size, and a write beyond it
// fails as on a full disk. Qt's messages meanwhile are kept in messages(), not written to the
// test's log, which may be a file.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

class FullDisk
{
public:
    explicit FullDisk(rlim_t bytes)
    {
        m_handler = qInstallMessageHandler(&FullDisk::keep);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit full = m_limit;
        full.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
        qInstallMessageHandler(m_handler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    static QStringList& messages()
    {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        messages() << text;
    }

    QtMessageHandler m_handler = nullptr;
    void (*m_signal)(int) = SIG_DFL;
    rlimit m_limit{};
};
