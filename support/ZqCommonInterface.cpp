/*
 * Wraps operating system calls and looks after the per-user Info.plist. Power and file manager
 * requests go straight to PlatformServices and report nothing back. The property list is read
 * afresh by each method that needs it, so the methods share no state: isNeedInitInfoFile() and
 * InitInfoToFile() test the same version key, and getAppVersion() falls back to the built-in
 * version when that key is missing or empty.
 */
#include "ZqCommonInterface.h"
#include "SupportLog.h"

#include "PlatformServices.h"
#include "PlistFile.h"
#include "QIAnyUtil.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const ZqCommonInterface::kUpdateHost = "https://www.quorvel.com";
const char* const ZqCommonInterface::kFeedUrlKey = "QVUpdateFeedURL";
const char* const ZqCommonInterface::kPublicKeyFileKey = "QVUpdatePublicKeyFile";
const char* const ZqCommonInterface::kPublicKeyFile = "quorvel_update_pub.pem";

namespace
{
const char kProductNumber[] = "520";
const char kBundleVersion[] = "2.1.0.5";
const char kShortVersion[] = "2.1.0";

// Returns 0 when the clock cannot be read; getSystemTime() uses that to change clocks.
unsigned long long microsOf(clockid_t clock)
{
    timespec ts;
    if (clock_gettime(clock, &ts) != 0)
        return 0;
    return static_cast<unsigned long long>(ts.tv_sec) * 1000000ULL +
           static_cast<unsigned long long>(ts.tv_nsec) / 1000ULL;
}

// A missing file and one whose top level is not a dictionary both give readable = false and an
// empty map.
QVariantMap readInfo(const QString& path, bool* readable)
{
    const QVariant v = PlistFile::read(path);
    *readable = v.type() == QVariant::Map;
    return v.toMap();
}
} // namespace

void ZqCommonInterface::showFileInFolder(std::string path)
{
    // Only doubled separators are collapsed; "\" is a file-name character here.
    const QString p = QString::fromStdString(path).replace("//", "/");
    PlatformServices::instance()->revealFile(p);
}

void ZqCommonInterface::shutdownComputer()
{
    PlatformServices::instance()->powerOff();
}

void ZqCommonInterface::sleepComputer()
{
    PlatformServices::instance()->suspend();
}

QString ZqCommonInterface::charToQString(std::string& text)
{
    return QString::fromStdString(text);
}

bool ZqCommonInterface::SystemVersionInfoValue(unsigned int& major, unsigned int& minor,
                                               unsigned int& patch)
{
    const QString version = QSysInfo::productVersion();
    // Parts that are absent read as 0: "22.04" gives 22, 4, 0. Without a leading number the three
    // outputs stay untouched.
    const QRegularExpressionMatch m =
        QRegularExpression("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?").match(version);
    if (!m.hasMatch())
        return false;
    major = m.captured(1).toUInt();
    minor = m.captured(2).toUInt();
    patch = m.captured(3).toUInt();
    return true;
}

QString ZqCommonInterface::SystemVersionInfo()
{
    const QString name = QSysInfo::prettyProductName();
    if (name.isEmpty() || QSysInfo::productType() == "unknown")
        return QStringLiteral("Unkown");
    return name;
}

// Tests by creating a file, not by reading permission bits. The probe name is appended directly,
// so dir must end with a separator. Up to a hundred names are tried, the product name with ".txt"
// first, then with 1 to 99 before it.
bool ZqCommonInterface::isWritableDir(QString dir)
{
    qCDebug(lcSupport) << dir;
    const QString product = QIAnyUtil::kProductFolder;
    for (int n = 0; n < 100; ++n) {
        const QString name =
            n == 0 ? QString("%1.txt").arg(product) : QString("%1%2.txt").arg(product).arg(n);
        const QByteArray path = QFile::encodeName(dir + name);
        struct stat st;
        if (lstat(path.constData(), &st) == 0)
            continue; // any existing name, a dangling link included, is left alone
        // Created exclusively: a link planted meanwhile makes this fail, not follow it.
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Someone took the name after the lstat above; that says nothing about the folder, so
            // the next name is tried.
            if (errno == EEXIST)
                continue;
            return false;
        }
        ::close(fd);
        ::unlink(path.constData());
        return true;
    }
    // Every probe name is taken: a uniquely named probe still answers the question.
    QTemporaryFile probe(dir + product + "-XXXXXX.txt");
    // The probe file is removed again when the object goes out of scope.
    return probe.open();
}

void ZqCommonInterface::Sleep(long long microseconds)
{
    // A negative value would become a huge unsigned delay.
    if (microseconds > 0)
        QThread::usleep(static_cast<unsigned long>(microseconds));
}

QString ZqCommonInterface::getAppInfoFile()
{
    return QIAnyUtil::getAppDataPath() + "/Info.plist";
}

bool ZqCommonInterface::isNeedInitInfoFile()
{
    bool readable = false;
    const QVariantMap info = readInfo(getAppInfoFile(), &readable);
    return !readable || !info.contains("CFBundleShortVersionString");
}

QString ZqCommonInterface::updateFeedUrl()
{
    return QString("%1/api/product/version?pid=%2&ver=%3")
        .arg(kUpdateHost, kProductNumber, kBundleVersion);
}

// Fills in the per-user property list once. A readable file that lacks the version key keeps its
// other entries, because the new ones are inserted into the map just read.
void ZqCommonInterface::InitInfoToFile(std::string path)
{
    // The file that is checked is the file that is written.
    const QString file = QString::fromStdString(path);
    bool readable = false;
    QVariantMap info = readInfo(file, &readable);
    // The version key marks a finished file, so a later call changes nothing.
    if (readable && info.contains("CFBundleShortVersionString"))
        return;
    // A missing per-user copy starts empty; one that exists but cannot be read is left
    // as it is.
    if (!readable && QFileInfo::exists(file))
        return;
    info.insert("CFBundleVersion", kBundleVersion);
    info.insert("CFBundleShortVersionString", kShortVersion);
    info.insert(kFeedUrlKey, updateFeedUrl());
    info.insert("CFBundleDisplayName", "Quorvel Video Converter");
    info.insert("CFBundleIdentifier",
                QString("com.%1.%2 %3").arg("Quorvel", "Quorvel Video Converter", "").remove(' '));
    info.insert(kPublicKeyFileKey, kPublicKeyFile);
    if (!PlistFile::write(file, info))
        qCDebug(lcSupport) << "Info.plist: cannot write" << file;
}

QString ZqCommonInterface::getAppVersion()
{
    bool readable = false;
    const QVariantMap info = readInfo(getAppInfoFile(), &readable);
    const QString version = info.value("CFBundleShortVersionString").toString();
    // Covers the time before the property list is first written.
    return version.isEmpty() ? QString(kShortVersion) : version;
}

std::u32string ZqCommonInterface::ConvertCharToUtft32(const char* text)
{
    if (!text)
        return std::u32string();
    return QString::fromUtf8(text).toStdU32String();
}

unsigned long long ZqCommonInterface::getSystemTime()
{
    // The monotonic clock does not jump when the date is changed, so differences between two calls
    // are usable as durations; the value itself is no date.
    const unsigned long long t = microsOf(CLOCK_MONOTONIC);
    return t ? t : microsOf(CLOCK_REALTIME);
}

unsigned long long ZqCommonInterface::getDateTime()
{
    return microsOf(CLOCK_REALTIME);
}

void ZqCommonInterface::setWindowTopHint(QWidget* widget)
{
    if (!widget)
        return;
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Qt hides a visible window when its flags change, so it must be shown again; a hidden one
    // stays hidden.
    if (visible)
        widget->show();
    widget->raise();
}
