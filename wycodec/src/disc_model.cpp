// The disc model's side that needs no demuxer: which kind a path holds, the title table,
// names and languages. The disc probe program is built from these sources alone.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "charset.h"
#include "disc.h"
#include "global.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace wyc
{

// Decides whether a path holds a DVD or a Blu-ray, opens it, and turns raw disc strings into
// usable names, language codes and messages. checkVideoDisc comes first: it yields the kind and
// the scramble bits, which the caller hands on to openVideoDisc, as probeMain does. Folders are
// recognised by their index file, images by their volume descriptors, before the DVD or Blu-ray
// check looks further. Titles that had to be left out gather in LeftTitles, whose text becomes the
// error when a model has no titles.
const char* discKindName(DiscKind kind)
{
    switch (kind) {
    case DiscKind::Dvd:
        return "DVD";
    case DiscKind::Bluray:
        return "Bluray";
    case DiscKind::AudioCd:
        return "ACD";
    default:
        return nullptr;
    }
}

void LeftTitles::add(int number, const std::string& why)
{
    titles_.emplace_back(number, why);
}

// Groups the titles by reason, in order of each group's lowest number. With 3 "a", 1 "a" and 2 "b"
// added, the result is "titles 1, 3: a; title 2: b". Nothing added gives an empty string.
std::string LeftTitles::text() const
{
    std::vector<std::pair<int, std::string>> byNumber = titles_;
    // Sorts a copy, so the stored order stays as added; being stable, it keeps several reasons for
    // one title in that order.
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> told(byNumber.size(), false);
    std::string out;
    for (size_t n = 0; n < byNumber.size(); ++n) {
        if (told[n])
            continue;
        std::string numbers;
        for (size_t k = n; k < byNumber.size(); ++k)
            if (!told[k] && byNumber[k].second == byNumber[n].second) {
                told[k] = true;
                numbers += (numbers.empty() ? "" : ", ") + std::to_string(byNumber[k].first);
            }
        // A comma can come only from the separator between two numbers, so finding one means the
        // plural.
        out += (out.empty() ? "" : "; ") +
               std::string(numbers.find(',') == std::string::npos ? "title " : "titles ") +
               numbers + ": " + byNumber[n].second;
    }
    for (const auto& file : unread_)
        out += (out.empty() ? "" : "; ") + file.first + " could not be read: " + file.second;
    return out;
}

void LeftTitles::addUnread(const std::string& what, const std::string& why)
{
    unread_.emplace_back(what, why);
}

namespace disc
{
namespace
{

// stat follows links, so a link to a folder counts as one.
bool isDir(const std::string& p)
{
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string& p)
{
    struct stat st;
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string stripSlashes(std::string p)
{
    // Stops at one character, so "/" stays the root instead of becoming empty.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string baseName(const std::string& p)
{
    const size_t cut = p.find_last_of('/');
    return cut == std::string::npos ? p : p.substr(cut + 1);
}

std::string parentOf(const std::string& p)
{
    const size_t cut = p.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    // For "/BDMV" the cut is at 0 and the parent is "/", not an empty string.
    return cut == 0 ? "/" : p.substr(0, cut);
}

bool sameNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The folder `root` holding `sub` (VIDEO_TS or BDMV) with `file` inside; the path may
// be the root or the sub-folder itself.
std::string folderRoot(const std::string& path, const char* sub, const char* file)
{
    if (!isDir(path))
        return std::string();
    const std::string p = stripSlashes(path);
    if (isFile(p + "/" + sub + "/" + file))
        return p;
    // The sub-folder's own name may be in any case, but the file is looked up as spelled:
    // "/d/video_ts" holding VIDEO_TS.IFO gives "/d".
    if (sameNoCase(baseName(p), sub) && isFile(p + "/" + file))
        return parentOf(p);
    return std::string();
}

} // namespace

std::string dvdFolderRoot(const std::string& path)
{
    return folderRoot(path, "VIDEO_TS", "VIDEO_TS.IFO");
}

std::string bdFolderRoot(const std::string& path)
{
    return folderRoot(path, "BDMV", "index.bdmv");
}

bool hasVolumeDescriptors(const std::string& path)
{
    // The volume recognition sequence starts at sector 16: ISO 9660 "CD001",
    // UDF "BEA01", "NSR02", "NSR03", "TEA01". One read, since this runs on every
    // file of a dropped folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char sectors[8 * 2048]; // on the stack: no allocation to clear for each file
    // pread returns -1 on failure and less than asked near the end of a file. The signed loop
    // below then checks just the whole sectors that arrived, none for -1.
    const ssize_t got = ::pread(fd, sectors, sizeof sectors, 16 * 2048);
    ::close(fd);
    static const char* const kIds[] = {"CD001", "BEA01", "NSR02", "NSR03", "TEA01"};
    for (ssize_t at = 0; at + 2048 <= got; at += 2048)
        for (const char* id : kIds)
            if (std::memcmp(sectors + at + 1, id, 5) == 0)
                return true;
    return false;
}

// "AB/C  " becomes "AB_C". An input that is empty, blank or starts with a NUL gives an empty
// string, which nameOrFolder takes as having no name.
std::string cleanName(const std::string& raw)
{
    std::string s = raw.substr(0, raw.find('\0'));
    // Trim the blank padding of fixed-width identifiers.
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return std::string();
    s = s.substr(b, s.find_last_not_of(blanks) - b + 1);
    // Keep valid UTF-8 sequences; a stray byte becomes '_'. Controls and path
    // separators become '_' as well, since the name goes into file names.
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
        const unsigned char c = *p;
        const int len = utf8Sequence(p, s.size() - i);
        // Steps over one byte, not the rest of the string, so valid text after a stray byte is
        // kept.
        if (len <= 0) {
            out += '_';
            ++i;
            continue;
        }
        // The characters to replace are all ASCII, so longer sequences need no test and are copied
        // whole.
        if (len == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\'))
            out += '_';
        else
            out.append(s, i, size_t(len));
        i += size_t(len);
    }
    return out;
}

std::string folderName(const std::string& root)
{
    return cleanName(baseName(stripSlashes(root)));
}

// Letters are lowered and everything else dropped before the lookup, so "EN" gives "eng". Three
// letters pass through unchecked: "fra" stays "fra" though the table would give "fre".
std::string language3(const std::string& code)
{
    static const char* const kPairs[][2] = {
        {"en", "eng"}, {"fr", "fre"}, {"de", "ger"}, {"es", "spa"}, {"it", "ita"}, {"nl", "dut"},
        {"pt", "por"}, {"ru", "rus"}, {"ja", "jpn"}, {"zh", "chi"}, {"ko", "kor"}, {"sv", "swe"},
        {"da", "dan"}, {"no", "nor"}, {"fi", "fin"}, {"pl", "pol"}, {"cs", "cze"}, {"hu", "hun"},
        {"el", "gre"}, {"tr", "tur"}, {"ar", "ara"}, {"he", "heb"}, {"hi", "hin"}, {"th", "tha"},
        {"ro", "rum"}, {"bg", "bul"}, {"hr", "hrv"}, {"sk", "slo"}, {"sl", "slv"}, {"uk", "ukr"},
        {"is", "ice"}, {"ca", "cat"}, {"id", "ind"}, {"ms", "may"}, {"vi", "vie"}, {"sr", "srp"},
    };
    std::string c;
    for (char ch : code)
        if (ch >= 'A' && ch <= 'Z')
            c += char(ch - 'A' + 'a');
        else if (ch >= 'a' && ch <= 'z')
            c += ch;
    // "en-US" leaves four letters, "enus", and so gives an empty string.
    if (c.size() != 2)
        return c.size() == 3 ? c : std::string();
    for (const auto& p : kPairs)
        if (c == p[0])
            return p[1];
    // A two-letter code outside the table is returned as it is, so the result is not always three
    // letters.
    return c;
}

std::string nameOrFolder(const std::string& name, const std::string& root, bool folder)
{
    if (!name.empty())
        return name;
    std::string base = folderName(root);
    const size_t dot = base.find_last_of('.');
    // Only a file's last extension goes: "film.iso" becomes "film", while a folder "Vol. 1" stays
    // whole and ".iso" keeps its leading dot.
    if (!folder && dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

// The last step of opening: `model` must not be null, and `*keep` is set only on success, so a
// caller never gets a handle without a model.
std::shared_ptr<DiscModel> modelWithTitles(std::shared_ptr<DiscModel> model, const char* what,
                                           std::shared_ptr<DiscHandle> opened, std::string* error,
                                           std::shared_ptr<DiscHandle>* keep)
{
    if (model->titles.empty()) {
        if (error)
            *error = model->left.empty() ? std::string("open: the ") + what + " has no titles"
                                         : model->left.text();
        return nullptr;
    }
    if (keep)
        *keep = std::move(opened);
    return model;
}

// Takes whence as libavformat does. AVSEEK_SIZE answers with the size and moves nothing.
int64_t Reader::seek(int64_t offset, int whence)
{
    const int64_t end = size();
    int64_t to;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return end;
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = position + offset;
        break;
    case SEEK_END:
        to = end + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0)
        return AVERROR(EINVAL);
    // A target past the end is clamped, not refused: with a size of 1000, SEEK_END and +10 land on
    // 1000, and 1000 is returned.
    to = to > end ? end : to;
    if (!moveTo(to))
        return AVERROR(EIO);
    // Set after moveTo succeeds, so a failed move leaves the old position for a later SEEK_CUR.
    position = to;
    return to;
}

// True for the program-wide interrupt or the caller's own flag; a null `abort` leaves just the
// first.
bool aborted(const std::atomic<int>* abort)
{
    return g_interrupt.load() || (abort && abort->load());
}

DiscKind checkVideoDisc(const std::string& path, unsigned* scramble)
{
    *scramble = 0;
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return DiscKind::None; // also a broken link
    if (S_ISDIR(st.st_mode)) {
        // The DVD layout is tried first, and its check is final: a folder holding both layouts
        // does not fall back to Blu-ray, unlike an image below.
        if (!dvdFolderRoot(path).empty())
            return dvdCheck(path, scramble);
        if (!bdFolderRoot(path).empty())
            return bdCheck(path, scramble);
        return DiscKind::None;
    }
    // The regular file test comes before the read, so a pipe is never opened, which could block. A
    // block device skips the descriptor test.
    if (!S_ISBLK(st.st_mode) && !(S_ISREG(st.st_mode) && hasVolumeDescriptors(path)))
        return DiscKind::None;
    // An image or an optical drive: what it holds decides.
    const DiscKind k = dvdCheck(path, scramble);
    return k != DiscKind::None ? k : bdCheck(path, scramble);
}

std::shared_ptr<DiscModel> openVideoDisc(const std::string& path, DiscKind kind, unsigned scramble,
                                         const std::atomic<int>* abort, std::string* error,
                                         std::shared_ptr<DiscHandle>* keep)
{
    std::shared_ptr<DiscModel> model;
    switch (kind) {
    case DiscKind::Dvd:
        model = dvdOpen(path, abort, error, keep);
        break;
    case DiscKind::Bluray:
        model = bdOpen(path, abort, error, keep);
        break;
    default:
        if (error)
            *error = "not a disc";
        return nullptr;
    }
    // Adds the bits found by the check to those the opening set: 1 and 2 give 3. The probe's
    // readTitle relies on them to accept a title whose reader is refused.
    if (model)
        model->scramble |= scramble;
    return model;
}

} // namespace disc
} // namespace wyc
