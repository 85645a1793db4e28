// DVD titles: the title table from the IFO files, and a reader that hands one title's
// cells to the "mpeg" demuxer as one stream, timestamps made continuous across cells.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "disc.h"
#include "wycodec.h"

extern "C" {
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace wyc
{
namespace disc
{
namespace
{

const int kDvdSector = DVD_VIDEO_LB_LEN;

void dvdLog(void*, dvd_logger_level_t level, const char* fmt, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, fmt, args);
    (void)level; // failures are reported by the caller with their context
    discLog(AV_LOG_VERBOSE, "dvdread: %s\n", line);
}

const dvd_logger_cb kLogger = {dvdLog};

// ---- IFO damage the DVD library reads past its own checks ----
// libdvdread parses a title set's IFO file (its backup, the BUP, when the IFO does not
// parse) trusting some of its tables: a title table whose header cannot be read, or a
// first play program chain whose command lists are cut off, is freed twice; a table
// length that wraps, or that the signed 32 bits it addresses the file with cannot hold,
// asks for gigabytes (or an impossible size) and overruns its read buffer; a program
// chain listed again after its first copy could not be read is taken through a null
// pointer, and so is a menu language unit whose program chain list is cut off; a part
// of title offset into its table's own header is read before its buffer. The files are
// read here as the library reads them, through its own seeks and reads on a handle of
// our own, so that folders and images are read alike.

// One IFO or BUP file, read with the library's seeks and reads.
class IfoFile
{
public:
    IfoFile(dvd_reader_t* reader, int title, bool backup)
        : file_(DVDOpenFile(reader, title, backup ? DVD_READ_INFO_BACKUP_FILE : DVD_READ_INFO_FILE))
    {
    }
    ~IfoFile()
    {
        if (file_)
            DVDCloseFile(file_);
    }
    IfoFile(const IfoFile&) = delete;
    IfoFile& operator=(const IfoFile&) = delete;

    bool opened() const { return file_ != nullptr; }
    // The library's seek: a byte offset taken as its signed 32 bits, up to the file's end.
    bool seek(uint32_t offset) { return DVDFileSeek(file_, int32_t(offset)) == int32_t(offset); }
    // The seek of the VOBU address maps, which in an image may go past the file's end.
    bool seekForce(uint32_t sector)
    {
        const uint32_t offset = sector * kDvdSector;
        return DVDFileSeekForce(file_, int32_t(offset), int(sector)) == int32_t(offset);
    }
    // The library's read from where the last seek or read left off, into bytes(). It
    // takes only 0 as a failure, which is also what it returns for no bytes at all. More
    // than the file holds is taken as failing, unread (an image may let the library read
    // on past the file's end; the probe guards that first open).
    bool read(size_t n)
    {
        const uint64_t file = uint64_t(std::max<ssize_t>(DVDFileSize(file_), 0)) * kDvdSector;
        if (n == 0 || n > file) {
            bytes_.clear();
            return false;
        }
        bytes_.assign(n, 0);
        return DVDReadBytes(file_, bytes_.data(), n) != 0;
    }
    bool readAt(uint32_t offset, size_t n) { return seek(offset) && read(n); }
    uint32_t at(size_t pos, int n) const { return Bytes::of(bytes_).at(pos, n); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    dvd_file_t* file_;
    std::vector<uint8_t> bytes_;
};

// What the library makes of one table: the damage it would not survive, and whether it
// takes the table (a mandatory one it does not take ends the file's parse).
struct IfoTable {
    std::string damage;
    bool taken = true;
};

IfoTable ifoRefused()
{
    IfoTable t;
    t.taken = false;
    return t;
}

IfoTable ifoDamaged(const std::string& damage)
{
    IfoTable t;
    t.damage = damage;
    t.taken = false;
    return t;
}

// A table length no IFO file can hold, as the library computes it.
IfoTable ifoLength(uint32_t length, const char* table)
{
    if (length < 0x80000000u)
        return IfoTable();
    return ifoDamaged(std::string("its ") + table + " claims " + std::to_string(length) + " bytes");
}

// Whether the library reads the program chain at byte `offset`; *commandsLost when it
// fails on its command lists after taking them (it then frees them twice).
bool ifoPgcReads(IfoFile& f, uint32_t offset, bool* commandsLost)
{
    *commandsLost = false;
    if (!f.readAt(offset, PGC_SIZE))
        return false;
    const uint32_t programs = f.at(offsetof(pgc_t, nr_of_programs), 1);
    const uint32_t cells = f.at(offsetof(pgc_t, nr_of_cells), 1);
    const uint32_t commands = f.at(offsetof(pgc_t, command_tbl_offset), 2);
    const uint32_t map = f.at(offsetof(pgc_t, program_map_offset), 2);
    const uint32_t playback = f.at(offsetof(pgc_t, cell_playback_offset), 2);
    const uint32_t position = f.at(offsetof(pgc_t, cell_position_offset), 2);
    if (commands) {
        if (!f.readAt(offset + commands, PGC_COMMAND_TBL_SIZE))
            return false;
        const uint32_t lists[] = {f.at(0, 2), f.at(2, 2), f.at(4, 2)}; // pre, post, cell
        for (const uint32_t count : lists)
            if (count && !f.read(count * COMMAND_DATA_SIZE)) {
                *commandsLost = true;
                return false;
            }
    }
    if (map && programs && !f.readAt(offset + map, programs * sizeof(pgc_program_map_t)))
        return false;
    if (playback && cells && !f.readAt(offset + playback, cells * sizeof(cell_playback_t)))
        return false;
    return !position || !cells || f.readAt(offset + position, cells * sizeof(cell_position_t));
}

// A program chain table (PGCIT) at byte `offset`. *cutOff when its list of chains cannot
// be read after its count was.
IfoTable ifoChainTable(IfoFile& f, uint32_t offset, const char* table, bool* cutOff)
{
    *cutOff = false;
    if (!f.readAt(offset, PGCIT_SIZE))
        return ifoRefused();
    const uint32_t count = f.at(0, 2);
    if (count == 0)
        return IfoTable();
    if (!f.read(size_t(count) * PGCI_SRP_SIZE)) {
        *cutOff = true;
        return ifoRefused();
    }
    std::vector<uint32_t> starts(count);
    for (uint32_t n = 0; n < count; ++n)
        starts[n] = f.at(size_t(n) * PGCI_SRP_SIZE + 4, 4);
    std::map<uint32_t, uint32_t> first; // start byte -> the chain that has it first
    std::map<uint32_t, bool> reads;     // of the chains listed more than once
    for (uint32_t n = 0; n < count; ++n) {
        const auto listed = first.emplace(starts[n], n);
        if (listed.second)
            continue;
        auto r = reads.find(starts[n]);
        if (r == reads.end()) {
            bool lost = false;
            r = reads.emplace(starts[n], ifoPgcReads(f, offset + starts[n], &lost)).first;
        }
        if (!r->second)
            return ifoDamaged("its " + std::string(table) + " lists program chain " +
                              std::to_string(listed.first->second + 1) +
                              ", which cannot be read, again as chain " + std::to_string(n + 1));
    }
    return IfoTable();
}

// The menus' language units (PGCI_UT) at `sector`, each with a program chain table.
IfoTable ifoMenus(IfoFile& f, uint32_t sector)
{
    const uint32_t base = sector * kDvdSector;
    if (sector == 0 || !f.readAt(base, PGCI_UT_SIZE))
        return IfoTable();
    const uint32_t count = f.at(0, 2);
    if (!f.read(size_t(count) * PGCI_LU_SIZE))
        return IfoTable();
    std::vector<uint32_t> starts(count);
    for (uint32_t n = 0; n < count; ++n)
        starts[n] = f.at(size_t(n) * PGCI_LU_SIZE + 4, 4);
    for (uint32_t n = 0; n < count; ++n) {
        if (std::find(starts.begin(), starts.begin() + n, starts[n]) != starts.begin() + n)
            continue;
        bool cutOff = false;
        const IfoTable t = ifoChainTable(f, base + starts[n], "menu program chain table", &cutOff);
        if (cutOff)
            return ifoDamaged("its menu language unit " + std::to_string(n + 1) +
                              " has a program chain table that is cut off");
        if (!t.taken)
            return t; // the library reads no further units
    }
    return IfoTable();
}

// A cell address table (C_ADT) at `sector`.
IfoTable ifoCells(IfoFile& f, uint32_t sector, const char* table)
{
    if (sector == 0 || !f.readAt(sector * kDvdSector, C_ADT_SIZE))
        return ifoRefused();
    const uint32_t end = f.at(4, 4) + 1;
    if (end < C_ADT_SIZE)
        return ifoRefused();
    const IfoTable t = ifoLength(end - C_ADT_SIZE, table);
    return !t.taken || end == C_ADT_SIZE || f.read(end - C_ADT_SIZE) ? t : ifoRefused();
}

// A VOBU address map (VOBU_ADMAP) at `sector`.
IfoTable ifoVobus(IfoFile& f, uint32_t sector, const char* table)
{
    if (sector == 0 || !f.seekForce(sector) || !f.read(VOBU_ADMAP_SIZE))
        return ifoRefused();
    const uint32_t length = f.at(0, 4) + 1 - VOBU_ADMAP_SIZE;
    const IfoTable t = ifoLength(length, table);
    return !t.taken || length == 0 || f.read(length) ? t : ifoRefused();
}

// The title table (TT_SRPT) of the VMG at `sector`.
IfoTable ifoTitles(IfoFile& f, uint32_t sector)
{
    if (sector == 0 || !f.seek(sector * kDvdSector))
        return ifoRefused();
    if (!f.read(TT_SRPT_SIZE))
        return ifoDamaged("its title table (TT_SRPT) cannot be read");
    uint32_t last = f.at(4, 4);
    if (last == 0)
        last = uint32_t(f.at(0, 2) * sizeof(title_info_t) - 1 + TT_SRPT_SIZE);
    const IfoTable t = ifoLength(last + 1 - TT_SRPT_SIZE, "title table (TT_SRPT)");
    return !t.taken || f.read(last + 1 - TT_SRPT_SIZE) ? t : ifoRefused();
}

// Whether the library takes the VMG's title set attribute table (VTS_ATRT) at `sector`.
bool ifoAttributesRead(IfoFile& f, uint32_t sector)
{
    const uint32_t base = sector * kDvdSector;
    if (sector == 0 || !f.readAt(base, VTS_ATRT_SIZE))
        return false;
    const uint32_t count = f.at(0, 2);
    if (!f.read(size_t(count) * 4))
        return false;
    const std::vector<uint8_t> offsets = f.bytes();
    for (uint32_t n = 0; n < count; ++n)
        if (!f.readAt(base + Bytes::of(offsets).at(4 * size_t(n), 4), sizeof(vts_attributes_t)))
            return false;
    return true;
}

// The part of title table (VTS_PTT_SRPT) of a title set at `sector`.
IfoTable ifoParts(IfoFile& f, uint32_t sector)
{
    if (sector == 0 || !f.readAt(sector * kDvdSector, VTS_PTT_SRPT_SIZE))
        return ifoRefused();
    uint32_t count = f.at(0, 2);
    uint32_t last = f.at(4, 4);
    if (last == 0)
        last = uint32_t(count * 4 - 1 + VTS_PTT_SRPT_SIZE);
    const uint32_t length = last + 1 - VTS_PTT_SRPT_SIZE;
    const IfoTable t = ifoLength(length, "part of title table (VTS_PTT_SRPT)");
    if (!t.taken)
        return t;
    if (!f.read(length) || count == 0 || count > length / 4)
        return ifoRefused();
    // The titles' offsets from the table's start; the library stops at one past its end.
    std::vector<uint32_t> starts;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t start = f.at(4 * size_t(n), 4);
        if (uint64_t(start) + sizeof(ptt_info_t) > uint32_t(last + 1))
            break;
        starts.push_back(start);
    }
    for (size_t n = 0; n < starts.size(); ++n) {
        const uint32_t end = n + 1 < starts.size() ? starts[n + 1] : last + 1;
        const int bytes = int(end - starts[n]);
        if (bytes >= 4 && starts[n] < VTS_PTT_SRPT_SIZE)
            return ifoDamaged("its part of title table (VTS_PTT_SRPT) places title " +
                              std::to_string(n + 1) + " inside the table's header");
    }
    return IfoTable();
}

// The damage of an IFO or BUP file holding the VMG's tables (`mat` its header); *parses
// when the library takes the file (and so never reads its backup).
std::string ifoVmgDamage(IfoFile& f, const std::vector<uint8_t>& mat, bool* parses)
{
    auto field = [&](size_t at) { return Bytes::of(mat).at(at, 4); };
    if (const uint32_t firstPlay = field(offsetof(vmgi_mat_t, first_play_pgc))) {
        bool lost = false;
        if (!ifoPgcReads(f, firstPlay, &lost))
            return lost ? "its first play program chain's command lists are cut off"
                        : std::string();
    }
    const IfoTable titles = ifoTitles(f, field(offsetof(vmgi_mat_t, tt_srpt)));
    if (!titles.taken)
        return titles.damage;
    IfoTable t = ifoMenus(f, field(offsetof(vmgi_mat_t, vmgm_pgci_ut)));
    if (!t.damage.empty())
        return t.damage;
    if (!ifoAttributesRead(f, field(offsetof(vmgi_mat_t, vts_atrt))))
        return std::string();
    t = ifoCells(f, field(offsetof(vmgi_mat_t, vmgm_c_adt)), "menu cell address table (C_ADT)");
    if (t.damage.empty())
        t = ifoVobus(f, field(offsetof(vmgi_mat_t, vmgm_vobu_admap)),
                     "menu VOBU address map (VOBU_ADMAP)");
    *parses = t.damage.empty();
    return t.damage;
}

// The same for a file holding a title set's tables.
std::string ifoVtsDamage(IfoFile& f, const std::vector<uint8_t>& mat, bool* parses)
{
    auto field = [&](size_t at) { return Bytes::of(mat).at(at, 4); };
    IfoTable t = ifoParts(f, field(offsetof(vtsi_mat_t, vts_ptt_srpt)));
    if (!t.taken)
        return t.damage;
    const uint32_t chains = field(offsetof(vtsi_mat_t, vts_pgcit));
    bool cutOff = false;
    t = chains ? ifoChainTable(f, chains * kDvdSector, "program chain table (PGCIT)", &cutOff)
               : ifoRefused();
    if (!t.taken)
        return t.damage;
    t = ifoMenus(f, field(offsetof(vtsi_mat_t, vtsm_pgci_ut)));
    if (t.damage.empty())
        t = ifoCells(f, field(offsetof(vtsi_mat_t, vtsm_c_adt)), "menu cell address table (C_ADT)");
    if (t.damage.empty())
        t = ifoVobus(f, field(offsetof(vtsi_mat_t, vtsm_vobu_admap)),
                     "menu VOBU address map (VOBU_ADMAP)");
    if (!t.damage.empty())
        return t.damage;
    t = ifoCells(f, field(offsetof(vtsi_mat_t, vts_c_adt)), "cell address table (C_ADT)");
    if (!t.taken)
        return t.damage;
    t = ifoVobus(f, field(offsetof(vtsi_mat_t, vts_vobu_admap)), "VOBU address map (VOBU_ADMAP)");
    *parses = t.taken;
    return t.damage;
}

// The library takes any IFO file for the VMG's tables or a title set's by its identifier.
std::string ifoFileDamage(IfoFile& f, bool* parses)
{
    *parses = false;
    if (!f.opened())
        return std::string();
    if (f.readAt(0, sizeof(vmgi_mat_t)) && std::memcmp(f.bytes().data(), "DVDVIDEO-VMG", 12) == 0)
        return ifoVmgDamage(f, std::vector<uint8_t>(f.bytes()), parses);
    if (f.readAt(0, sizeof(vtsi_mat_t)) && std::memcmp(f.bytes().data(), "DVDVIDEO-VTS", 12) == 0)
        return ifoVtsDamage(f, std::vector<uint8_t>(f.bytes()), parses);
    return std::string();
}

// The file name of title set `title`'s IFO file (0: the VMG's), or of its backup.
std::string ifoName(int title, bool backup)
{
    char name[32];
    const char* ext = backup ? "BUP" : "IFO";
    if (title == 0)
        std::snprintf(name, sizeof name, "VIDEO_TS.%s", ext);
    else
        std::snprintf(name, sizeof name, "VTS_%02d_0.%s", title, ext);
    return name;
}

// The damage the library would meet opening title set `title` (0: the VMG), in the file
// it reads first or in its backup where it would read that, as the reason to refuse the
// disc; empty when there is none.
std::string ifoDamage(dvd_reader_t* reader, int title)
{
    for (const bool backup : {false, true}) {
        IfoFile f(reader, title, backup);
        bool parses = false;
        const std::string damage = ifoFileDamage(f, &parses);
        if (!damage.empty())
            return "open: the DVD's " + ifoName(title, backup) + " is damaged: " + damage;
        if (parses)
            break;
    }
    return std::string();
}

// What is wrong with one copy of a title set's tables that the library did not open.
std::string ifoCopyFault(dvd_reader_t* reader, int title, bool backup)
{
    IfoFile f(reader, title, backup);
    if (!f.opened())
        return "is missing";
    if (!f.readAt(0, kDvdSector))
        return "cannot be read";
    const std::vector<uint8_t>& header = f.bytes();
    if (std::memcmp(header.data(), "DVDVIDEO-VTS", 12) != 0)
        return std::all_of(header.begin(), header.end(), [](uint8_t b) { return b == 0; })
                   ? "holds only zeros where its header belongs"
                   : "has no title set header (DVDVIDEO-VTS)";
    const uint64_t sectors = uint64_t(f.at(offsetof(vtsi_mat_t, vtsi_last_sector), 4)) + 1;
    uint64_t read = 1;
    while (read < sectors && f.readAt(uint32_t(read * kDvdSector), kDvdSector))
        ++read;
    if (read < sectors)
        return "is cut off after " + std::to_string(read) + " of its " + std::to_string(sectors) +
               " sectors";
    return "holds tables that cannot be read";
}

// Why the library opened neither copy of title set `title`'s tables, the IFO file and its
// backup, when it met no damage it would not survive.
std::string ifoUnreadable(dvd_reader_t* reader, int title)
{
    return "open: the DVD's " + ifoName(title, false) + " " + ifoCopyFault(reader, title, false) +
           ", and its backup " + ifoName(title, true) + " " + ifoCopyFault(reader, title, true);
}

// Whether the IFO of title set `title` (0: the VMG) is damaged while its BUP is sound and
// parses: the library would read the IFO first and not survive it, the BUP it would read.
bool onlyBackupSound(dvd_reader_t* reader, int title)
{
    IfoFile ifo(reader, title, false);
    bool parses = false;
    if (!ifo.opened() || ifoFileDamage(ifo, &parses).empty())
        return false;
    IfoFile bup(reader, title, true);
    return ifoFileDamage(bup, &parses).empty() && parses;
}

// The title set (0: the VMG) whose IFO file `name` is, in either case; -1 for any other file.
int ifoTitleSet(const std::string& name)
{
    if (strcasecmp(name.c_str(), "VIDEO_TS.IFO") == 0)
        return 0;
    const char* n = name.c_str();
    if (name.size() != 12 || strncasecmp(n, "VTS_", 4) != 0 || !std::isdigit(uint8_t(n[4])) ||
        !std::isdigit(uint8_t(n[5])) || strcasecmp(n + 6, "_0.IFO") != 0)
        return -1;
    const int title = (n[4] - '0') * 10 + (n[5] - '0');
    return title >= 1 ? title : -1;
}

// A DVD folder seen through a folder of links to its files, where an IFO file whose backup
// is the sound copy is a link to that backup: the library then reads the sound copy only.
class BackupView
{
public:
    ~BackupView()
    {
        for (const std::string& link : links_)
            ::unlink(link.c_str());
        if (!dir_.empty()) {
            ::rmdir((dir_ + "/VIDEO_TS").c_str());
            ::rmdir(dir_.c_str());
        }
    }
    // False when `root` (a DVD folder) needs no view, or it cannot be made.
    bool make(dvd_reader_t* reader, const std::string& root)
    {
        const std::string from = root + "/VIDEO_TS";
        DIR* d = ::opendir(from.c_str());
        if (!d)
            return false;
        std::vector<std::string> names;
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(d);
        std::vector<std::string> replaced; // stems of the IFO files to replace
        for (const std::string& name : names) {
            const int title = ifoTitleSet(name);
            if (title >= 0 && onlyBackupSound(reader, title))
                replaced.push_back(name.substr(0, name.size() - 4));
        }
        if (replaced.empty())
            return false;
        dir_ = makeDiscTempFolder("dvd");
        if (dir_.empty())
            return false;
        if (::mkdir((dir_ + "/VIDEO_TS").c_str(), 0700) != 0)
            return false;
        for (const std::string& name : names) {
            std::string target = from + "/" + name;
            const size_t dot = name.find_last_of('.');
            const std::string stem = name.substr(0, dot);
            const bool ifo =
                dot != std::string::npos && strcasecmp(name.c_str() + dot, ".IFO") == 0;
            // The library finds the files in either case.
            if (ifo && std::any_of(replaced.begin(), replaced.end(), [&](const std::string& r) {
                    return strcasecmp(r.c_str(), stem.c_str()) == 0;
                }))
                target = from + "/" + stem + (name[dot + 1] == 'i' ? ".bup" : ".BUP");
            const std::string link = dir_ + "/VIDEO_TS/" + name;
            if (::symlink(target.c_str(), link.c_str()) != 0)
                return false;
            links_.push_back(link);
        }
        return true;
    }
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    std::vector<std::string> links_;
};

// The DVD library's handles, closed in reverse order.
struct Dvd : DiscHandle {
    dvd_reader_t* reader = nullptr;
    ifo_handle_t* vmg = nullptr;
    std::vector<ifo_handle_t*> vts;     // by title set number, opened on demand
    std::vector<bool> tried;            // the title sets whose open was tried
    std::vector<std::string> setDamage; // by title set: why it is not opened, or empty
    // Why the library cannot open the disc's VMG tables (VIDEO_TS.IFO) safely, or empty.
    std::string damage;
    // A folder whose damaged IFO files have sound backups is read through this view.
    std::unique_ptr<BackupView> view;
    ~Dvd() override
    {
        for (ifo_handle_t* h : vts)
            if (h)
                ifoClose(h);
        if (vmg)
            ifoClose(vmg);
        if (reader)
            DVDClose(reader);
    }
    bool open(const std::string& path)
    {
        reader = DVDOpen2(nullptr, &kLogger, path.c_str());
        if (!reader)
            return false;
        const std::string root = dvdFolderRoot(path);
        auto backups = std::make_unique<BackupView>();
        if (!root.empty() && backups->make(reader, root)) {
            DVDClose(reader);
            view = std::move(backups);
            reader = DVDOpen2(nullptr, &kLogger, view->path().c_str());
            if (!reader)
                return false;
        }
        damage = ifoDamage(reader, 0);
        if (!damage.empty())
            return false;
        vmg = ifoOpen(reader, 0);
        if (!vmg || !vmg->vmgi_mat || !vmg->tt_srpt)
            return false;
        vts.assign(size_t(vmg->vmgi_mat->vmg_nr_of_title_sets) + 1, nullptr);
        tried.assign(vts.size(), false);
        setDamage.assign(vts.size(), std::string());
        return true;
    }
    ifo_handle_t* titleSet(int n)
    {
        if (n < 1 || size_t(n) >= vts.size())
            return nullptr;
        if (!tried[size_t(n)]) {
            tried[size_t(n)] = true;
            std::string found = ifoDamage(reader, n);
            if (found.empty())
                vts[size_t(n)] = ifoOpen(reader, n);
            if (found.empty() && !usable(vts[size_t(n)]))
                found = ifoUnreadable(reader, n);
            setDamage[size_t(n)] = found;
        }
        ifo_handle_t* h = vts[size_t(n)];
        return usable(h) ? h : nullptr;
    }
    static bool usable(const ifo_handle_t* h)
    {
        return h && h->vtsi_mat && h->vts_ptt_srpt && h->vts_pgcit;
    }
};

std::string dvdPathFor(const std::string& path)
{
    const std::string root = dvdFolderRoot(path);
    return root.empty() ? path : root;
}

int bcd(uint8_t v)
{
    return (v >> 4) * 10 + (v & 15);
}

// Playback time (BCD, frames at 25 or 29.97 a second) in 90 kHz ticks.
int64_t ticks(const dvd_time_t& t)
{
    const int64_t secs = (int64_t(bcd(t.hour)) * 60 + bcd(t.minute)) * 60 + bcd(t.second);
    const int frames = bcd(t.frame_u & 0x3F);
    const bool pal = ((t.frame_u & 0xC0) >> 6) == 1;
    return secs * 90000 + (pal ? int64_t(frames) * 3600 : int64_t(frames) * 3003);
}

int64_t ticksToUs(int64_t t)
{
    return t * 100 / 9;
}

// The program chain of title `vtsTitle` of title set `set`; null with *why when the title
// cannot be opened.
pgc_t* titleChain(Dvd& dvd, int set, int vtsTitle, int* pgcn, std::string* why)
{
    ifo_handle_t* vts = dvd.titleSet(set);
    const std::string in = "title set " + std::to_string(set);
    if (!vts) {
        if (set < 1 || size_t(set) >= dvd.vts.size())
            *why = "open: the DVD's title table places the title in " + in + " of its " +
                   std::to_string(dvd.vts.size() - 1);
        else
            *why = dvd.setDamage[size_t(set)].empty() ? "open: the DVD's " + in + " cannot be read"
                                                      : dvd.setDamage[size_t(set)];
        return nullptr;
    }
    const std::string title = "title " + std::to_string(vtsTitle) + " of " + in;
    if (vtsTitle < 1 || vtsTitle > vts->vts_ptt_srpt->nr_of_srpts) {
        *why = "open: the DVD's title table places the title as " + title + ", which has " +
               std::to_string(vts->vts_ptt_srpt->nr_of_srpts);
        return nullptr;
    }
    const ttu_t& ttu = vts->vts_ptt_srpt->title[vtsTitle - 1];
    if (ttu.nr_of_ptts < 1) {
        *why = "open: the DVD's " + title + " has no parts";
        return nullptr;
    }
    const int n = ttu.ptt[0].pgcn;
    if (n < 1 || n > vts->vts_pgcit->nr_of_pgci_srp) {
        *why = "open: the DVD's " + title + " starts in program chain " + std::to_string(n) +
               " of " + std::to_string(vts->vts_pgcit->nr_of_pgci_srp);
        return nullptr;
    }
    pgc_t* pgc = vts->vts_pgcit->pgci_srp[n - 1].pgc;
    if (!pgc || !pgc->cell_playback || pgc->nr_of_cells == 0) {
        *why = "open: the DVD's " + title + " plays program chain " + std::to_string(n) +
               ", which has no cells";
        return nullptr;
    }
    *pgcn = n;
    return pgc;
}

// Cells played for angle 1.
bool playedCell(const cell_playback_t& c)
{
    return c.block_type != BLOCK_TYPE_ANGLE_BLOCK || c.block_mode == BLOCK_MODE_FIRST_CELL;
}

// Walks the PES packets of one pack; f(pes, sid) for each, pes pointing at 00 00 01.
template <class F> void forEachPes(uint8_t* s, F f)
{
    if (s[0] != 0 || s[1] != 0 || s[2] != 1 || s[3] != 0xBA)
        return;
    int pos = 14 + (s[13] & 7);
    while (pos + 6 <= kDvdSector && s[pos] == 0 && s[pos + 1] == 0 && s[pos + 2] == 1) {
        const int sid = s[pos + 3];
        const int len = (s[pos + 4] << 8) | s[pos + 5];
        if (pos + 6 + len > kDvdSector)
            break;
        f(s + pos, sid, len);
        pos += 6 + len;
    }
}

bool mediaPes(int sid)
{
    return (sid >= 0xE0 && sid <= 0xEF) || (sid >= 0xC0 && sid <= 0xDF) || sid == 0xBD;
}

// PES scrambling-control bits of the pack's audio and video packets.
bool packScrambled(uint8_t* s)
{
    bool scrambled = false;
    forEachPes(s, [&](uint8_t* p, int sid, int len) {
        if (mediaPes(sid) && len >= 3 && (p[6] & 0xC0) == 0x80 && (p[6] & 0x30))
            scrambled = true;
    });
    return scrambled;
}

int64_t readTs(const uint8_t* b)
{
    return (int64_t((b[0] >> 1) & 7) << 30) | (int64_t(b[1]) << 22) | (int64_t(b[2] >> 1) << 15) |
           (int64_t(b[3]) << 7) | (b[4] >> 1);
}

void writeTs(uint8_t* b, int64_t ts)
{
    ts &= (int64_t(1) << 33) - 1;
    b[0] = uint8_t((b[0] & 0xF1) | ((ts >> 29) & 0x0E));
    b[1] = uint8_t(ts >> 22);
    b[2] = uint8_t(((ts >> 14) & 0xFE) | 1);
    b[3] = uint8_t(ts >> 7);
    b[4] = uint8_t(((ts << 1) & 0xFE) | 1);
}

// Moves the PTS and DTS of the pack's packets by `offset` ticks. With `to` >= 0 it first
// drops those that lie far outside their VOBU's span [`from`, `to`] (a damaged time stamp,
// which would stretch the title by its jump): the demuxer then times those packets from
// their neighbours.
void retimePack(uint8_t* s, int64_t offset, int64_t from, int64_t to)
{
    if (offset == 0 && to < 0)
        return;
    const int64_t kSlack = 2 * 90000; // audio is multiplexed ahead of its pictures
    forEachPes(s, [&](uint8_t* p, int sid, int len) {
        if (!mediaPes(sid) || len < 3 || (p[6] & 0xC0) != 0x80)
            return;
        if (to >= 0 && len >= 8 && (p[7] >> 6) >= 2) {
            const int64_t pts = readTs(p + 9);
            if (pts < from - kSlack || pts > to + kSlack)
                p[7] &= 0x3F; // the header keeps its length; its time fields are skipped
        }
        if (offset == 0)
            return;
        const int flags = p[7] >> 6;
        if (flags >= 2 && len >= 8)
            writeTs(p + 9, readTs(p + 9) + offset);
        if (flags == 3 && len >= 13)
            writeTs(p + 14, readTs(p + 14) + offset);
    });
}

// The presentation control of a NAV pack, false for any other pack.
bool navPci(uint8_t* s, pci_t* pci)
{
    if (s[0x26] != 0 || s[0x27] != 0 || s[0x28] != 1 || s[0x29] != 0xBF || s[0x2C] != 0)
        return false;
    navRead_PCI(pci, s + 0x2D);
    return true;
}

// First presentation time of a cell: its NAV pack's VOBU start, else the first PTS.
int64_t cellFirstPts(dvd_file_t* vob, uint32_t sector)
{
    uint8_t buf[kDvdSector];
    if (DVDReadBlocks(vob, int(sector), 1, buf) != 1)
        return -1;
    pci_t pci;
    if (navPci(buf, &pci))
        return pci.pci_gi.vobu_s_ptm;
    int64_t pts = -1;
    for (uint32_t n = 0; n < 16 && pts < 0; ++n) {
        if (n > 0 && DVDReadBlocks(vob, int(sector + n), 1, buf) != 1)
            break;
        forEachPes(buf, [&](uint8_t* p, int sid, int len) {
            if (pts < 0 && mediaPes(sid) && len >= 8 && (p[6] & 0xC0) == 0x80 && (p[7] >> 6) >= 2)
                pts = readTs(p + 9);
        });
    }
    return pts;
}

bool titleSetScrambled(dvd_reader_t* reader, int vts)
{
    dvd_file_t* vob = DVDOpenFile(reader, vts, DVD_READ_TITLE_VOBS);
    if (!vob)
        return false;
    const int kProbe = 32;
    std::vector<uint8_t> buf(size_t(kProbe) * kDvdSector);
    const ssize_t got = DVDReadBlocks(vob, 0, kProbe, buf.data());
    bool scrambled = false;
    for (ssize_t n = 0; n < got && !scrambled; ++n)
        scrambled = packScrambled(buf.data() + n * kDvdSector);
    DVDCloseFile(vob);
    return scrambled;
}

class DvdReader : public Reader
{
public:
    struct Cell {
        uint32_t first = 0, count = 0; // sectors in the title set's VOBs
        uint64_t start = 0;            // first sector in the title stream
        int64_t offset = 0;            // ticks added to its timestamps
    };

    ~DvdReader() override
    {
        if (vob_)
            DVDCloseFile(vob_);
    }

    bool open(const DiscModel& model, const DiscTitle& title, const std::atomic<int>* abort,
              std::string* error, const std::shared_ptr<DiscHandle>& shared)
    {
        abort_ = abort;
        auto fail = [&](const char* text) {
            if (error)
                *error = text;
            return false;
        };
        dvd_ = std::dynamic_pointer_cast<Dvd>(shared);
        if (!dvd_) {
            dvd_ = std::make_shared<Dvd>();
            if (!dvd_->open(model.path))
                return fail(dvd_->damage.empty() ? "open: cannot read the DVD"
                                                 : dvd_->damage.c_str());
        }
        int pgcn = 0;
        std::string why;
        pgc_t* pgc = titleChain(*dvd_, title.vts, title.vtsTitle, &pgcn, &why);
        if (!pgc)
            return fail(why.c_str());
        vob_ = DVDOpenFile(dvd_->reader, title.vts, DVD_READ_TITLE_VOBS);
        if (!vob_)
            return fail("open: cannot read the title's video files");
        int64_t elapsed = 0, base = -1;
        for (int n = 0; n < pgc->nr_of_cells; ++n) {
            const cell_playback_t& cp = pgc->cell_playback[n];
            if (!playedCell(cp) || cp.last_sector < cp.first_sector)
                continue;
            Cell c;
            c.first = cp.first_sector;
            c.count = cp.last_sector - cp.first_sector + 1;
            c.start = total_;
            const int64_t pts = cellFirstPts(vob_, cp.first_sector);
            if (base < 0)
                base = pts;
            c.offset = pts >= 0 && base >= 0 ? base + elapsed - pts : 0;
            elapsed += ticks(cp.playback_time);
            total_ += c.count;
            cells_.push_back(c);
        }
        if (cells_.empty())
            return fail("open: the title has no cells");
        // Scrambled packs decode to garbage: refuse the title rather than convert it.
        uint8_t buf[kDvdSector];
        for (uint32_t n = 0; n < 16 && n < cells_[0].count; ++n)
            if (DVDReadBlocks(vob_, int(cells_[0].first + n), 1, buf) == 1 && packScrambled(buf))
                return fail(
                    "open: the title is scrambled (CSS); it cannot be read without decryption");
        return true;
    }

    int read(uint8_t* buf, int size) override
    {
        if (aborted(abort_))
            return AVERROR_EXIT;
        if (scrambled_)
            return AVERROR(EACCES);
        const uint64_t sector = uint64_t(position) / kDvdSector;
        if (sector >= total_ || size <= 0)
            return AVERROR_EOF;
        size_t c = cell_ < cells_.size() && sector >= cells_[cell_].start ? cell_ : 0;
        while (sector >= cells_[c].start + cells_[c].count)
            ++c;
        cell_ = c;
        const Cell& cell = cells_[c];
        const int within = int(position % kDvdSector);
        const int whole = within == 0 ? size / kDvdSector : 0;
        uint8_t* dst = whole > 0 ? buf : stage_;
        int count = whole > 0 ? whole : 1;
        const uint64_t left = cell.start + cell.count - sector;
        if (uint64_t(count) > left)
            count = int(left);
        if (count > 32)
            count = 32;
        const ssize_t got =
            DVDReadBlocks(vob_, int(cell.first + (sector - cell.start)), size_t(count), dst);
        if (got <= 0)
            return AVERROR(EIO);
        for (ssize_t n = 0; n < got; ++n) {
            uint8_t* s = dst + n * kDvdSector;
            if (packScrambled(s)) {
                scrambled_ = true;
                discLog(AV_LOG_ERROR, "DVD title: scrambled packs, reading stops\n");
                return AVERROR(EACCES);
            }
            pci_t pci;
            const bool nav = navPci(s, &pci);
            if (nav) {
                vobuFrom_ = pci.pci_gi.vobu_s_ptm;
                vobuTo_ = pci.pci_gi.vobu_e_ptm;
                if (vobuTo_ < vobuFrom_ || vobuTo_ - vobuFrom_ > 60 * 90000)
                    vobuTo_ = -1; // a damaged NAV pack tells nothing
            }
            retimePack(s, cell.offset, vobuFrom_, nav ? -1 : vobuTo_);
        }
        if (whole > 0) {
            position += int64_t(got) * kDvdSector;
            return int(got) * kDvdSector;
        }
        const int n = std::min(size, kDvdSector - within);
        std::memcpy(buf, stage_ + within, size_t(n));
        position += n;
        return n;
    }

    int64_t size() const override { return int64_t(total_) * kDvdSector; }
    bool moveTo(int64_t) override
    {
        vobuTo_ = -1; // the VOBU read next tells its own span
        return true;
    }

    // Looks at the first packs of each cell: a title may begin with cells that carry
    // no sound at all (a logo, a warning), so its audio appears only in a later cell.
    int64_t firstPacketOf(int id) override
    {
        const uint32_t kLook = 64; // sectors from each cell's start
        std::vector<uint8_t> buf(size_t(kLook) * kDvdSector);
        for (const Cell& cell : cells_) {
            if (aborted(abort_))
                return -1;
            const uint32_t count = std::min(kLook, cell.count);
            const ssize_t got = DVDReadBlocks(vob_, int(cell.first), count, buf.data());
            for (ssize_t n = 0; n < got; ++n) {
                bool found = false;
                forEachPes(buf.data() + n * kDvdSector, [&](uint8_t* p, int sid, int len) {
                    found = found || streamId(p, sid, len) == id;
                });
                if (found)
                    return int64_t(cell.start + uint64_t(n)) * kDvdSector;
            }
        }
        return -1;
    }

private:
    // The demuxer's id of a PES packet's stream: private stream 1 is told apart by its
    // first payload byte, MPEG audio is 0x1C0 and up.
    static int streamId(const uint8_t* p, int sid, int len)
    {
        if (sid >= 0xC0 && sid <= 0xDF)
            return 0x100 | sid;
        if (sid != 0xBD || len < 3 || (p[6] & 0xC0) != 0x80 || 3 + p[8] >= len)
            return -1;
        return p[9 + p[8]];
    }

    std::shared_ptr<Dvd> dvd_; // its own open or a shared one; outlives vob_
    dvd_file_t* vob_ = nullptr;
    std::vector<Cell> cells_;
    uint64_t total_ = 0; // sectors
    size_t cell_ = 0;
    bool scrambled_ = false;
    int64_t vobuFrom_ = 0, vobuTo_ = -1; // the span of the VOBU being read (90 kHz), -1: none
    uint8_t stage_[kDvdSector];
    const std::atomic<int>* abort_ = nullptr;
};

} // namespace

DiscKind dvdCheck(const std::string& path, unsigned* scramble)
{
    (void)scramble; // known only once a title set's video files are read (dvdTitleScramble)
    Dvd dvd;
    // A disc whose IFO files are damaged is still a DVD; its open gives the reason.
    if (!dvd.open(dvdPathFor(path)))
        return dvd.damage.empty() ? DiscKind::None : DiscKind::Dvd;
    return DiscKind::Dvd;
}

unsigned dvdTitleScramble(const DiscModel& model, const DiscTitle& title,
                          const std::shared_ptr<DiscHandle>& shared)
{
    std::shared_ptr<Dvd> dvd = std::dynamic_pointer_cast<Dvd>(shared);
    if (!dvd) {
        dvd = std::make_shared<Dvd>();
        if (!dvd->open(model.path))
            return 0;
    }
    return titleSetScrambled(dvd->reader, title.vts) ? unsigned(WYC_SCRAMBLE_CSS) : 0u;
}

std::shared_ptr<DiscModel> dvdOpen(const std::string& path, const std::atomic<int>* abort,
                                   std::string* error, std::shared_ptr<DiscHandle>* keep)
{
    auto model = std::make_shared<DiscModel>();
    model->kind = DiscKind::Dvd;
    model->path = dvdPathFor(path);
    auto opened = std::make_shared<Dvd>();
    Dvd& dvd = *opened;
    if (!dvd.open(model->path)) {
        if (error)
            *error = dvd.damage.empty() ? "open: cannot read the DVD's title tables" : dvd.damage;
        return nullptr;
    }
    // Name: the UDF volume identifier, else the ISO one, else the folder's (or the
    // image file's) name.
    char vol[33] = {0};
    unsigned char set[128];
    if (DVDUDFVolumeInfo(dvd.reader, vol, sizeof vol, set, sizeof set) == 0 ||
        DVDISOVolumeInfo(dvd.reader, vol, sizeof vol, set, sizeof set) == 0)
        model->name = cleanName(vol);
    model->name = nameOrFolder(model->name, model->path, !dvdFolderRoot(model->path).empty());
    const tt_srpt_t* tt = dvd.vmg->tt_srpt;
    for (int t = 0; t < tt->nr_of_srpts; ++t) {
        if (aborted(abort)) {
            if (error)
                *error = "interrupted";
            return nullptr;
        }
        const title_info_t& ti = tt->title[t];
        int pgcn = 0;
        std::string why;
        pgc_t* pgc = titleChain(dvd, ti.title_set_nr, ti.vts_ttn, &pgcn, &why);
        if (!pgc) {
            // A damaged entry is left out with its reason, the others stay playable.
            model->left.add(t + 1, why);
            continue;
        }
        ifo_handle_t* vts = dvd.titleSet(ti.title_set_nr);
        DiscTitle title;
        title.vts = ti.title_set_nr;
        title.vtsTitle = ti.vts_ttn;
        title.pgc = pgcn;
        title.number = t + 1;
        title.durationUs = ticksToUs(ticks(pgc->playback_time));
        // Cell start times, for the chapters (parts of the title).
        std::vector<int64_t> cellStart(size_t(pgc->nr_of_cells) + 1, 0);
        int64_t elapsed = 0;
        for (int n = 0; n < pgc->nr_of_cells; ++n) {
            cellStart[size_t(n)] = elapsed;
            if (playedCell(pgc->cell_playback[n]))
                elapsed += ticks(pgc->cell_playback[n].playback_time);
        }
        if (title.durationUs <= 0)
            title.durationUs = ticksToUs(elapsed);
        const ttu_t& ttu = vts->vts_ptt_srpt->title[ti.vts_ttn - 1];
        for (int k = 0; k < ttu.nr_of_ptts; ++k) {
            const ptt_info_t& p = ttu.ptt[k];
            if (p.pgcn != pgcn || p.pgn < 1 || p.pgn > pgc->nr_of_programs || !pgc->program_map)
                continue;
            const int cell = pgc->program_map[p.pgn - 1];
            if (cell < 1 || cell > pgc->nr_of_cells)
                continue;
            DiscChapter ch;
            ch.startUs = ticksToUs(cellStart[size_t(cell - 1)]);
            title.chapters.push_back(ch);
        }
        for (size_t k = 0; k < title.chapters.size(); ++k) {
            const int64_t end =
                k + 1 < title.chapters.size() ? title.chapters[k + 1].startUs : title.durationUs;
            title.chapters[k].durationUs =
                end > title.chapters[k].startUs ? end - title.chapters[k].startUs : 0;
        }
        // Audio and sub-picture streams of the program chain, with the title set's
        // languages.
        const vtsi_mat_t* mat = vts->vtsi_mat;
        for (int n = 0; n < 8 && n < mat->nr_of_vts_audio_streams; ++n) {
            const uint16_t ctl = pgc->audio_control[n];
            if (!(ctl & 0x8000))
                continue;
            const int s = (ctl >> 8) & 7;
            const audio_attr_t& a = mat->vts_audio_attr[n];
            DiscTrack tr;
            switch (a.audio_format) {
            case 0:
                tr.id = 0x80 + s;
                break; // AC-3
            case 2:
            case 3:
                tr.id = 0x1C0 + s;
                break; // MPEG audio
            case 4:
                tr.id = 0xA0 + s;
                break; // LPCM
            case 6:
                tr.id = 0x88 + s;
                break; // DTS
            default:
                continue;
            }
            if (a.lang_type == 1)
                tr.language =
                    language3(std::string{char(a.lang_code >> 8), char(a.lang_code & 0xFF)});
            title.audio.push_back(tr);
        }
        for (int n = 0; n < 32 && n < mat->nr_of_vts_subp_streams; ++n) {
            const uint32_t ctl = pgc->subp_control[n];
            if (!(ctl & 0x80000000u))
                continue;
            DiscTrack tr;
            tr.id = 0x20 + int((ctl >> 24) & 0x1F);
            const subp_attr_t& sp = mat->vts_subp_attr[n];
            if (sp.type == 1)
                tr.language =
                    language3(std::string{char(sp.lang_code >> 8), char(sp.lang_code & 0xFF)});
            title.subtitle.push_back(tr);
        }
        model->titles.push_back(std::move(title));
    }
    return modelWithTitles(std::move(model), "DVD", std::move(opened), error, keep);
}

std::unique_ptr<Reader> dvdReader(const DiscModel& model, const DiscTitle& title,
                                  const std::atomic<int>* abort, std::string* error,
                                  const std::shared_ptr<DiscHandle>& shared)
{
    return openTitleReader<DvdReader>(model, title, abort, error, shared);
}

} // namespace disc
} // namespace wyc
