/*
 * Asks the codec library whether a path is a disc and turns the answer into a format name,
 * scramble flags and a log text. CheckDVDWithHandle does the work on a handle it is given and
 * leaves open; IsDVDCheckedFile runs it on a short-lived handle of its own.
 */
#include "QInfoHelpClass.h"

#include "ImportLog.h"

#include <wycodec.h>

#include <cctype>

namespace
{

// Leading blanks skipped, stops at the first non-digit, no digits give 0.
uint64_t readUnsigned(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
           *text == '\f')
        ++text;
    uint64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        value = value * 10 + uint64_t(*text - '0');
    return value;
}

} // namespace

bool QInfoHelpClass::CheckDVDWithHandle(void* handle, const QString& path, DVDCheckedInfo* info)
{
    auto* h = static_cast<wyc_info*>(handle);
    // A handle the library could not create sees no disc.
    if (!h || wyc_info_check_dvd(h, path.toUtf8().constData()) == 0)
        return false;
    const char* name = wyc_info_get_format_name(h);
    const char* flagsText = wyc_info_get_metadata(h, "dvd_scramble");

    QString log = "DVD Check:\r\n";
    if (name)
        log += QString("    format: %1 \r\n").arg(QString::fromUtf8(name));
    // The flags are bits that add up: the text "5" is 4 + 1 and logs " CSS BD+". Without the
    // metadata the value stays 0 and the log has no scramble line.
    uint64_t flags = 0;
    if (flagsText) {
        flags = readUnsigned(flagsText);
        QString line = "    scramble:";
        if (flags & 1)
            line += " CSS";
        if (flags & 2)
            line += " AACS";
        if (flags & 4)
            line += " BD+";
        log += line + "\r\n";
    }
    qCDebug(lcImport).noquote() << path << log;
    // Reached for a disc only, so after a false result the caller's struct still holds its earlier
    // contents.
    if (info) {
        info->format = name ? QString::fromUtf8(name) : QString("");
        info->scramble = flags;
        info->log = log;
    }
    return true;
}

bool QInfoHelpClass::IsDVDCheckedFile(QString path, DVDCheckedInfo* info)
{
    wyc_info* h = wyc_info_create(-1);
    const bool disc = CheckDVDWithHandle(h, path, info);
    if (h) {
        wyc_info_close(h);
        wyc_info_destroy(h);
    }
    return disc;
}
