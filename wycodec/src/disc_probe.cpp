// The disc probe: the child program's work (probeMain) and the library's side that
// starts it, bounds it in time and reads its report (guardDisc).
#include "disc_probe.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

extern "C" {
#include <libavutil/error.h>
}

extern char** environ;

namespace wyc
{
namespace disc
{
namespace
{

const char kProgram[] = "wycodec-disc-probe";
const char kProbeHeader[] = "wycodec-disc-probe 1";
const size_t kMaxReport = 1 << 20;
const size_t kMaxTitles = 10000;

std::string oneLine(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s.empty() ? std::string("unknown") : s;
}

const char* kindText(DiscKind kind)
{
    const char* name = discKindName(kind);
    return name ? name : "None";
}

const int kUnit = 6144; // one aligned Blu-ray unit, three DVD sectors

// The first (`last`: the final) PTS of a PES packet starting in a Blu-ray unit's source
// packets (90 kHz); -1 when none starts there.
int64_t unitPts(const uint8_t* d, int size, bool last)
{
    int64_t found = -1;
    for (int at = 0; at + 192 <= size; at += 192) {
        const uint8_t* p = d + at + 4;
        const int control = p[3] >> 4 & 3;
        if (p[0] != 0x47 || !(p[1] & 0x40) || !(control & 1))
            continue;
        const int pes = 4 + (control & 2 ? 1 + p[4] : 0);
        if (pes + 14 > 188)
            continue;
        const uint8_t* e = p + pes;
        const int sid = e[3];
        const bool media = (sid >= 0xE0 && sid <= 0xEF) || (sid >= 0xC0 && sid <= 0xDF) ||
                           sid == 0xBD || sid == 0xFD;
        if (e[0] || e[1] || e[2] != 1 || !media || (e[6] & 0xC0) != 0x80 || !(e[7] & 0x80))
            continue;
        const uint8_t* t = e + 9;
        const int64_t pts = int64_t(t[0] >> 1 & 7) << 30 | int64_t(t[1]) << 22 |
                            int64_t(t[2] >> 1) << 15 | int64_t(t[3]) << 7 | t[4] >> 1;
        if (!last)
            return pts;
        found = pts;
    }
    return found;
}

// The time a Blu-ray title's data spans, from the first time stamp near its start to the
// last near its end (90 kHz); -1 when they cannot be found.
int64_t blurayDataSpan(Reader& r, int64_t size)
{
    const int kLook = 64; // units from each end
    std::vector<uint8_t> buf(kUnit);
    int64_t first = -1, last = -1;
    for (int k = 0; k < kLook && first < 0 && int64_t(k) * kUnit < size; ++k) {
        int n = r.seek(int64_t(k) * kUnit, SEEK_SET) < 0 ? -1 : r.read(buf.data(), kUnit);
        if (n <= 0)
            return -1;
        first = unitPts(buf.data(), n, false);
    }
    for (int k = 1; k <= kLook && last < 0 && size - int64_t(k) * kUnit >= 0; ++k) {
        int n = r.seek(size - int64_t(k) * kUnit, SEEK_SET) < 0 ? -1 : r.read(buf.data(), kUnit);
        if (n <= 0)
            return -1;
        last = unitPts(buf.data(), n, true);
    }
    if (first < 0 || last < 0)
        return -1;
    return (last - first) & ((int64_t(1) << 33) - 1);
}

std::string seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// Reads into the title as conversion and playback do: its start, its middle and its
// end, each through a seek (where the Blu-ray library met damaged clip files); each must
// give data. A Blu-ray title's data must also span its listed length, within what a
// conversion accepts: a damaged entry point map or play item makes the library end it early,
// or list it far too long.
bool readTitle(const DiscModel& model, const DiscTitle& title,
               const std::shared_ptr<DiscHandle>& disc, std::string* problem)
{
    std::unique_ptr<Reader> r = model.kind == DiscKind::Dvd
                                    ? dvdReader(model, title, nullptr, problem, disc)
                                    : bdReader(model, title, nullptr, problem, disc);
    // A protected disc's readers refuse its titles; the library refuses them the same
    // way, with that reason, when they are converted.
    if (!r)
        return model.scramble != 0;
    std::vector<uint8_t> buf(kUnit);
    const int64_t size = r->size();
    const int64_t points[] = {0, size / 2, size > kUnit ? size - kUnit : 0};
    for (int64_t at : points) {
        if (r->seek(at, SEEK_SET) < 0) {
            *problem = "cannot seek in the title";
            return false;
        }
        const int n = r->read(buf.data(), kUnit);
        if (n > 0)
            continue;
        *problem = n != AVERROR_EOF
                       ? "the title's data cannot be read at byte " + std::to_string(at)
                   : at == 0 ? "the title is empty"
                             : "the title's data ends before its end";
        return false;
    }
    if (model.kind != DiscKind::Bluray)
        return true;
    // As a conversion judges it: data ending within half a second of the listed end is whole.
    const int64_t span = blurayDataSpan(*r, size);
    const int64_t listed = title.durationUs * 9 / 100;
    if (span < 0 || span + 45000 >= listed)
        return true;
    *problem = "its data ends at " + seconds(double(span) / 90000) + " s of its " +
               seconds(double(title.durationUs) / 1e6) + " s";
    return false;
}

// Where the probe program is: beside the module holding this code (the shared
// library, or a program linking the objects), or in the lib folder beside its bin.
std::string probeProgram()
{
    std::vector<std::string> dirs;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&probeProgram), &info) && info.dli_fname &&
        std::strchr(info.dli_fname, '/')) {
        char real[PATH_MAX];
        if (::realpath(info.dli_fname, real))
            dirs.push_back(real);
    }
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        dirs.push_back(exe);
    }
    for (std::string d : dirs) {
        d.resize(d.find_last_of('/'));
        for (const char* sub : {"/", "/../lib/"}) {
            const std::string p = d + sub + kProgram;
            if (::access(p.c_str(), X_OK) == 0)
                return p;
        }
    }
    return std::string();
}

// What changes when the disc's files change: their sizes and times. Empty for a
// drive, whose disc can be swapped without a trace; it is probed each time.
void addEntry(std::string* sig, const std::string& path, int depth)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return;
    *sig += path + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) +
            '.' + std::to_string(st.st_mtim.tv_nsec) + ':' + std::to_string(st.st_ino) + '\n';
    if (!S_ISDIR(st.st_mode) || depth > 3)
        return;
    DIR* d = ::opendir(path.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        addEntry(sig, path + '/' + name, depth + 1);
}

std::string signature(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISBLK(st.st_mode))
        return std::string();
    std::string sig;
    if (S_ISDIR(st.st_mode)) {
        std::string root = dvdFolderRoot(path);
        const char* sub = "/VIDEO_TS";
        if (root.empty()) {
            root = bdFolderRoot(path);
            sub = "/BDMV";
        }
        addEntry(&sig, root + sub, 0);
    } else {
        addEntry(&sig, path, 0);
    }
    return sig;
}

struct Verdict {
    std::string signature;
    bool ok = false;
    ProbeReport report;
    std::string error;
};

std::mutex g_cacheMutex;
std::map<std::string, Verdict> g_cache; // guarded by g_cacheMutex

} // namespace

namespace
{

// Reads the whole lines of a report into *report; false at a line that is not the probe's.
// *ended when the end line closes it, with nothing after it.
bool parseLines(const std::string& text, ProbeReport* report, bool* ended)
{
    *ended = false;
    std::istringstream in(text.substr(0, text.rfind('\n') + 1));
    std::string line;
    if (!std::getline(in, line) || line != kProbeHeader)
        return false;
    ProbeReport& r = *report;
    bool kind = false, scramble = false;
    while (std::getline(in, line)) {
        const size_t cut = line.find(' ');
        const std::string key = line.substr(0, cut);
        const std::string rest = cut == std::string::npos ? std::string() : line.substr(cut + 1);
        if (key == "end") {
            *ended = kind && scramble && in.peek() == EOF && text.back() == '\n';
            return *ended;
        }
        if (key == "kind" && !kind) {
            kind = true;
            if (rest == "DVD")
                r.kind = DiscKind::Dvd;
            else if (rest == "Bluray")
                r.kind = DiscKind::Bluray;
            else if (rest == "ACD")
                r.kind = DiscKind::AudioCd;
            else if (rest != "None")
                return false;
        } else if (key == "scramble" && (!scramble || r.listed >= 0)) {
            // Again after the listing: the protection a title set's video files showed.
            char* end = nullptr;
            const unsigned long v = std::strtoul(rest.c_str(), &end, 10);
            if (rest.empty() || *end || v > 7)
                return false;
            r.scramble |= unsigned(v);
            scramble = true;
        } else if (key == "error" && !rest.empty()) {
            r.error = rest;
        } else if (key == "titles" && r.listed < 0) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(rest.c_str(), &end, 10);
            if (rest.empty() || *end || v > kMaxTitles)
                return false;
            r.listed = int(v);
        } else if (key == "title" && r.titles.size() < kMaxTitles) {
            // title <duration µs> ok | title <duration µs> bad <problem>
            std::istringstream t(rest);
            ProbeTitle pt;
            std::string state;
            if (!(t >> pt.durationUs >> state) || pt.durationUs < 0)
                return false;
            if (state == "ok") {
                pt.readable = true;
            } else if (state == "bad") {
                std::getline(t >> std::ws, pt.problem);
                if (pt.problem.empty())
                    return false;
            } else {
                return false;
            }
            r.titles.push_back(std::move(pt));
        } else {
            return false;
        }
    }
    return true; // no end: cut short
}

} // namespace

namespace
{

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path); // a link goes, never what it points to
    return 0;
}

// A temporary folder of the probe's own: whatever the probe leaves there (the links of a
// DVD's backup view) goes when it ends, however it ended.
class ProbeTemp
{
public:
    ProbeTemp() : dir_(makeDiscTempFolder("probe")) {}
    ~ProbeTemp()
    {
        if (!dir_.empty())
            ::nftw(dir_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    ProbeTemp(const ProbeTemp&) = delete;
    ProbeTemp& operator=(const ProbeTemp&) = delete;
    // The environment with TMPDIR pointing into the folder (unchanged without one).
    std::vector<char*> environment()
    {
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (dir_.empty() || std::strncmp(*e, "TMPDIR=", 7) != 0)
                env.push_back(*e);
        if (!dir_.empty()) {
            setting_ = "TMPDIR=" + dir_;
            env.push_back(&setting_[0]);
        }
        env.push_back(nullptr);
        return env;
    }

private:
    std::string dir_, setting_;
};

} // namespace

std::string makeDiscTempFolder(const char* what)
{
    std::string dir =
        discTempDir() + "/wycodec-" + what + "-" + std::to_string(::getpid()) + "-XXXXXX";
    return ::mkdtemp(&dir[0]) ? dir : std::string();
}

void clearStaleDiscFolders(const std::string& dir)
{
    static std::mutex mutex;
    static std::set<std::string> cleared; // guarded by mutex
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (dir.empty() || !cleared.insert(dir).second)
            return;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        // wycodec-<what>-<pid>-XXXXXX, as makeDiscTempFolder names them
        const char* name = e->d_name;
        size_t at = 0;
        for (const char* what : {"wycodec-dvd-", "wycodec-probe-"})
            if (std::strncmp(name, what, std::strlen(what)) == 0)
                at = std::strlen(what);
        if (at == 0 || !std::isdigit(static_cast<unsigned char>(name[at])))
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name + at, &end, 10);
        if (*end != '-' || std::strlen(end + 1) != 6 || pid <= 0 || pid > INT_MAX ||
            pid == ::getpid())
            continue;
        // A process by that number, ours or another user's, may still use it.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat st;
        const std::string path = dir + "/" + name;
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            stale.push_back(path);
    }
    ::closedir(d);
    for (const std::string& path : stale)
        ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool parseReport(const std::string& text, ProbeReport* report)
{
    ProbeReport r;
    bool ended = false;
    if (!parseLines(text, &r, &ended) || !ended)
        return false;
    *report = std::move(r);
    return true;
}

bool runProbe(const std::string& program, const std::vector<std::string>& args, int limitMs,
              const std::atomic<int>* abort, ProbeReport* report, std::string* error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot start the disc probe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProbeTemp temp;
    std::vector<char*> env = temp.environment();
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        *error = "cannot start the disc probe " + program + ": " + std::strerror(spawned);
        return false;
    }

    std::string text;
    bool timedOut = false, stopped = false, tooLong = false;
    // Each line has its own time: a title that hangs the probe costs only itself.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        if (aborted(abort)) {
            stopped = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left < 100 ? left : 100));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buf[4096];
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // the probe closed its output: it ended
        text.append(buf, size_t(got));
        if (std::memchr(buf, '\n', size_t(got)))
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        if (text.size() > kMaxReport) {
            tooLong = true;
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut || stopped || tooLong)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) {
        *error = "interrupted";
        return false;
    }
    if (tooLong) {
        *error = "the disc probe's report cannot be read";
        return false;
    }
    if (timedOut || WIFSIGNALED(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // What it wrote before it died still holds.
        ProbeReport partial;
        bool ended = false;
        if (parseLines(text, &partial, &ended) && !ended) {
            partial.partial = true;
            *report = std::move(partial);
        }
    }
    if (timedOut) {
        *error = "the disc probe did not finish within " +
                 (limitMs % 1000 ? std::to_string(limitMs) + " ms"
                                 : std::to_string(limitMs / 1000) + " s");
        return false;
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        *error = "the disc probe stopped on signal " + std::to_string(sig) + " (" +
                 oneLine(strsignal(sig)) + ")";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "the disc probe failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
        return false;
    }
    if (!parseReport(text, report)) {
        *error = "the disc probe's report cannot be read";
        return false;
    }
    return true;
}

bool probeTitles(const std::string& program, const std::string& path, const std::atomic<int>* abort,
                 ProbeReport* report, std::string* error, int limitMs)
{
    const int kMaxRuns = 16;
    // The titles not reported yet are left out with `why`: the report is then whole.
    auto leaveTheRest = [&](const std::string& why) {
        for (size_t n = report->titles.size(); n < size_t(report->listed); ++n)
            report->titles.push_back(ProbeTitle{0, false, why});
        report->partial = false;
        error->clear();
        return true;
    };
    bool ok = runProbe(program, {path}, limitMs, abort, report, error);
    for (int run = 1; !ok && report->partial && report->listed >= 0 && !aborted(abort); ++run) {
        // Every title was reported: what killed or hung it came after them (the disc
        // library closing the disc) and takes none of them back.
        if (report->titles.size() == size_t(report->listed))
            return leaveTheRest(std::string());
        ProbeTitle lost;
        lost.problem = *error + " reading it";
        report->titles.push_back(lost);
        const size_t next = report->titles.size();
        if (next >= size_t(report->listed) || run >= kMaxRuns)
            return leaveTheRest("not read: the disc probe died " + std::to_string(run) + " times");
        ProbeReport more;
        ok = runProbe(program, {path, std::to_string(next)}, limitMs, abort, &more, error);
        if (!ok && aborted(abort))
            return false;
        // A run that dies or hangs before it lists the titles again tells nothing of the disc:
        // the titles read so far stand.
        if (!ok && more.listed < 0)
            return leaveTheRest("not read: " + *error);
        if (more.kind != report->kind || more.listed != report->listed) {
            *error = "the disc changed while it was read";
            return false;
        }
        for (ProbeTitle& t : more.titles)
            report->titles.push_back(std::move(t));
        report->scramble |= more.scramble;
        report->partial = more.partial;
    }
    if (ok && report->listed >= 0 && report->titles.size() != size_t(report->listed)) {
        *error = "the disc probe's report cannot be read";
        return false;
    }
    return ok;
}

bool guardDisc(const std::string& path, const std::atomic<int>* abort, ProbeReport* report,
               std::string* error)
{
    const std::string sig = signature(path);
    if (!sig.empty()) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(path);
        if (it != g_cache.end() && it->second.signature == sig) {
            *report = it->second.report;
            *error = it->second.error;
            return it->second.ok;
        }
    }
    Verdict v;
    v.signature = sig;
    const std::string program = probeProgram();
    if (program.empty())
        v.error = std::string("the disc probe program ") + kProgram + " is missing";
    else
        v.ok = probeTitles(program, path, abort, &v.report, &v.error);
    *report = v.report;
    *error = v.error;
    const bool ok = v.ok;
    if (!sig.empty() && !aborted(abort)) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        if (g_cache.size() >= 64)
            g_cache.clear();
        g_cache[path] = std::move(v);
    }
    return ok;
}

int probeMain(const char* path, size_t first, FILE* out)
{
    // Each line goes out at once: a crash later leaves it.
    bool written = true;
    auto put = [&](const std::string& line) {
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size() &&
                  std::fflush(out) == 0 && written;
    };
    put(std::string(kProbeHeader) + "\n");
    unsigned scramble = 0;
    const DiscKind kind = checkVideoDisc(path, &scramble);
    put(std::string("kind ") + kindText(kind) + "\nscramble " + std::to_string(scramble) + "\n");
    if (kind == DiscKind::Dvd || kind == DiscKind::Bluray) {
        std::string error;
        // One open of the disc reads its title table and then each title.
        std::shared_ptr<DiscHandle> disc;
        std::shared_ptr<DiscModel> model =
            openVideoDisc(path, kind, scramble, nullptr, &error, &disc);
        if (!model) {
            put("error " + oneLine(error) + "\n");
        } else {
            put("titles " + std::to_string(model->titles.size()) + "\n");
            std::set<int> checkedSets;
            for (size_t n = first; n < model->titles.size(); ++n) {
                const DiscTitle& t = model->titles[n];
                // A DVD's protection, title set by title set as their titles come: a set
                // whose files stall costs only its own titles.
                if (kind == DiscKind::Dvd && checkedSets.insert(t.vts).second) {
                    const unsigned found = dvdTitleScramble(*model, t, disc);
                    if (found & ~model->scramble) {
                        model->scramble |= found;
                        put("scramble " + std::to_string(model->scramble) + "\n");
                    }
                }
                std::string problem;
                const bool ok = readTitle(*model, t, disc, &problem);
                put("title " + std::to_string(t.durationUs) +
                    (ok ? std::string(" ok") : " bad " + oneLine(problem)) + "\n");
            }
        }
    }
    put("end\n");
    return written ? 0 : 1;
}

} // namespace disc
} // namespace wyc
