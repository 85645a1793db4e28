// Start-up time: from starting the process to its first window mapped on the X root window,
// for the program with a fresh HOME (first run), with the HOME of the previous run (warm),
// and for a bare Qt program that shows one widget. Five runs each, interleaved; prints the
// medians and their ratio to the bare program. Run by hand under xvfb-run.
#include "../common/BenchUtil.h"
#include <cmath>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The CPU seconds (user and system, all threads) process `pid` has used so far; -1 unknown.
double cpuSeconds(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // Fields 14 and 15 (utime, stime), counted after the command name's closing parenthesis.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Starts `program` with `env` and returns the seconds until a top-level window maps; the
// program is then terminated. Negative when no window mapped within a minute. `cpu`, when
// given, gets the CPU seconds the program used until then: unlike the time, it hardly depends
// on the machine's load.
double timeToMap(const QString& program, const QProcessEnvironment& env, double* cpu = nullptr)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return -1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(program, QStringList());
    double seconds = -1;
    QDeadlineTimer deadline(60000);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (seconds < 0 && !deadline.hasExpired()) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            poll(&fd, 1, 100);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            seconds = clock.nsecsElapsed() / 1e9;
            if (cpu)
                *cpu = cpuSeconds(p.processId());
        }
        free(e);
    }
    xcb_disconnect(c);
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}
} // namespace

int main()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X server (run it under xvfb-run)\n");
        return 2;
    }
    // The X server resets when its last client goes, and refuses connections while it does;
    // without a client of its own kept open, every other run would find no server.
    xcb_connection_t* keepServer = xcb_connect(nullptr, nullptr);
    if (!keepServer || xcb_connection_has_error(keepServer)) {
        std::fprintf(stderr, "bench_startup: no X server\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString warmHome = scratch.path() + "/warm";
    // One run makes the warm HOME's settings and caches.
    timeToMap(VC_PROGRAM, HomeEnvironment::withHome(warmHome));
    std::vector<double> fresh, warm, bare, freshCpu(5), warmCpu(5), bareCpu(5);
    for (int i = 0; i < 5; ++i) {
        fresh.push_back(timeToMap(
            VC_PROGRAM, HomeEnvironment::withHome(scratch.path() + QString("/fresh%1").arg(i)),
            &freshCpu[size_t(i)]));
        warm.push_back(
            timeToMap(VC_PROGRAM, HomeEnvironment::withHome(warmHome), &warmCpu[size_t(i)]));
        bare.push_back(
            timeToMap(VC_BARE, HomeEnvironment::withHome(warmHome), &bareCpu[size_t(i)]));
    }
    const double b = median(bare);
    std::printf("exec to first mapped window, median of 5 (s)\n");
    std::printf("  bare Qt widget   %.3f\n", b);
    std::printf("  program, fresh   %.3f  (%.1f x bare)\n", median(fresh), median(fresh) / b);
    std::printf("  program, warm    %.3f  (%.1f x bare)\n", median(warm), median(warm) / b);
    const double bc = median(bareCpu);
    std::printf("CPU used until then, all threads, median of 5 (s)\n");
    std::printf("  bare Qt widget   %.3f\n", bc);
    std::printf("  program, fresh   %.3f  (%.1f x bare)\n", median(freshCpu),
                median(freshCpu) / bc);
    std::printf("  program, warm    %.3f  (%.1f x bare)\n", median(warmCpu), median(warmCpu) / bc);
    std::printf("goal: the program under 0.5 s on a 2-core machine: fresh %s, warm %s\n",
                median(fresh) < 0.5 ? "met" : "not met", median(warm) < 0.5 ? "met" : "not met");
    // A run whose window never mapped (-1) is no measurement: it cannot hold.
    const auto ratio = [](double s) { return s < 0 ? std::nan("") : s / 0.5; };
    bench::goal("start-up, fresh HOME (s / 0.5 s)", ratio(median(fresh)), 1.0);
    bench::goal("start-up, warm HOME (s / 0.5 s)", ratio(median(warm)), 1.0);
    // The same against the bare program, which the machine's load slows alike.
    const auto toBare = [b](double s) { return s < 0 || b <= 0 ? std::nan("") : s / b; };
    bench::goal("start-up, fresh HOME (program / bare Qt widget)", toBare(median(fresh)), 1.5);
    bench::goal("start-up, warm HOME (program / bare Qt widget)", toBare(median(warm)), 1.5);
    xcb_disconnect(keepServer);
    return 0;
}
