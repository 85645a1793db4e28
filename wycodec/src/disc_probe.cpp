// The disc probe: the child program's work (probeMain) and the library's side that
// starts it, bounds it in time and reads its report (guardDisc).
#include "disc_probe.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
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
// A drive may need to spin up; a probe that takes longer is taken as hung.
const int kLimitMs = 30000;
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

// Reads into the title as conversion and playback do: its start, its middle and its
// end, each through a seek (where the Blu-ray library met damaged clip files).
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
    const int kUnit = 6144; // one aligned Blu-ray unit, three DVD sectors
    std::vector<uint8_t> buf(kUnit);
    const int64_t size = r->size();
    const int64_t points[] = {0, size / 2, size > kUnit ? size - kUnit : 0};
    for (int64_t at : points) {
        if (r->seek(at, SEEK_SET) < 0) {
            *problem = "cannot seek in the title";
            return false;
        }
        const int n = r->read(buf.data(), kUnit);
        if (n > 0 || (n == AVERROR_EOF && at > 0))
            continue;
        *problem = n == AVERROR_EOF
                       ? "the title is empty"
                       : "the title's data cannot be read at byte " + std::to_string(at);
        return false;
    }
    return true;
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

bool parseReport(const std::string& text, ProbeReport* report)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kProbeHeader)
        return false;
    ProbeReport r;
    bool kind = false, scramble = false;
    while (std::getline(in, line)) {
        const size_t cut = line.find(' ');
        const std::string key = line.substr(0, cut);
        const std::string rest = cut == std::string::npos ? std::string() : line.substr(cut + 1);
        if (key == "end") {
            if (!kind || !scramble || in.peek() != EOF)
                return false;
            *report = std::move(r);
            return true;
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
        } else if (key == "scramble" && !scramble) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(rest.c_str(), &end, 10);
            if (rest.empty() || *end || v > 7)
                return false;
            r.scramble = unsigned(v);
            scramble = true;
        } else if (key == "error" && !rest.empty()) {
            r.error = rest;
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
    return false; // no end: cut short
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
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        *error = "cannot start the disc probe " + program + ": " + std::strerror(spawned);
        return false;
    }

    std::string text;
    bool timedOut = false, stopped = false, tooLong = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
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
    if (timedOut) {
        *error = "the disc probe did not finish within " +
                 (limitMs % 1000 ? std::to_string(limitMs) + " ms"
                                 : std::to_string(limitMs / 1000) + " s");
        return false;
    }
    if (tooLong) {
        *error = "the disc probe's report cannot be read";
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
        v.ok = runProbe(program, {path}, kLimitMs, abort, &v.report, &v.error);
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

int probeMain(const char* path, FILE* out)
{
    unsigned scramble = 0;
    const DiscKind kind = checkVideoDisc(path, &scramble);
    std::string text = std::string(kProbeHeader) + "\nkind " + kindText(kind) + "\nscramble " +
                       std::to_string(scramble) + "\n";
    if (kind == DiscKind::Dvd || kind == DiscKind::Bluray) {
        std::string error;
        // One open of the disc reads its title table and then each title.
        std::shared_ptr<DiscHandle> disc;
        std::shared_ptr<DiscModel> model =
            openVideoDisc(path, kind, scramble, nullptr, &error, &disc);
        if (!model) {
            text += "error " + oneLine(error) + "\n";
        } else {
            for (const DiscTitle& t : model->titles) {
                std::string problem;
                const bool ok = readTitle(*model, t, disc, &problem);
                text += "title " + std::to_string(t.durationUs) +
                        (ok ? std::string(" ok") : " bad " + oneLine(problem)) + "\n";
            }
        }
    }
    text += "end\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fflush(out) == 0 && written ? 0 : 1;
}

} // namespace disc
} // namespace wyc
