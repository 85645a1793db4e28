// Start-up time: from starting the process to its first window mapped on the X root window,
// and on to that window painted whole, for the program with a fresh HOME (first run), with the
// HOME of the previous run (warm), and for a bare Qt program that shows one widget as a window
// of the same kind (same size, frameless, translucent, raster: bench/app/bare_widget.cpp).
// Five runs each, interleaved; prints the medians, the CPU used by then, and their ratio to
// the bare program. Run by hand under xvfb-run.
//
// A window counts as painted once none of its pixels shows the background this benchmark
// gives every new top-level window as it is created (an unlikely colour): the server fills a
// mapped window with it until the program draws over all of it.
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

constexpr uint32_t kUnpainted = 0x01FE02; // the background given to new windows (RGB)

struct StartTimes {
    double map = -1, paint = -1;       // seconds from exec
    double mapCpu = -1, paintCpu = -1; // CPU seconds of the program by then
    bool late = false;                 // mapped before its background could be set
};

// True when no pixel of `window` shows the unpainted background; false too when the window
// cannot be read.
bool paintedWhole(xcb_connection_t* c, xcb_window_t window, bool* readable)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    *readable = g != nullptr;
    if (!g)
        return false;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, g->width, g->height, ~0u),
        nullptr);
    free(g);
    *readable = image != nullptr;
    if (!image)
        return false;
    const int bytes = xcb_get_image_data_length(image);
    const uint8_t* data = xcb_get_image_data(image);
    bool whole = bytes > 0;
    // 32 bits a pixel (depth 24 or 32), blue first.
    for (int i = 0; whole && i + 3 < bytes; i += 4) {
        const uint32_t rgb =
            uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        whole = rgb != kUnpainted;
    }
    free(image);
    return whole;
}

// Starts `program` with `env` and returns the times to its first top-level window mapped and
// to that window painted whole; the program is then terminated. A time stays negative when it
// did not come within a minute. The CPU seconds, unlike the times, hardly depend on the
// machine's load. `late`, when the window's background could not be set before it mapped (the
// paint then cannot be told), is set and the paint time left negative.
StartTimes timeStart(const QString& program, const QProcessEnvironment& env, bool* late)
{
    StartTimes r;
    *late = false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return r;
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
    xcb_window_t shown = XCB_NONE;
    QDeadlineTimer deadline(60000);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (r.paint < 0 && !*late && !deadline.hasExpired()) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            if (shown != XCB_NONE) {
                bool readable = false;
                if (paintedWhole(c, shown, &readable)) {
                    r.paint = clock.nsecsElapsed() / 1e9;
                    r.paintCpu = cpuSeconds(p.processId());
                }
                poll(&fd, 1, 2);
            } else {
                poll(&fd, 1, 100);
            }
            continue;
        }
        const int type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every new top-level window starts with the unpainted background, alpha full.
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
            const uint32_t pixel = 0xFF000000u | kUnpainted;
            xcb_change_window_attributes(c, created->window, XCB_CW_BACK_PIXEL, &pixel);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && shown == XCB_NONE) {
            r.map = clock.nsecsElapsed() / 1e9;
            r.mapCpu = cpuSeconds(p.processId());
            shown = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            // Painted already at the map: its background was never the unpainted one.
            bool readable = false;
            *late = paintedWhole(c, shown, &readable) && readable;
        }
        free(e);
    }
    xcb_disconnect(c);
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return r;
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
    bool late = false;
    // One run makes the warm HOME's settings and caches.
    timeStart(VC_PROGRAM, HomeEnvironment::withHome(warmHome), &late);
    std::vector<StartTimes> fresh, warm, bare;
    int lateRuns = 0;
    for (int i = 0; i < 5; ++i) {
        fresh.push_back(timeStart(
            VC_PROGRAM, HomeEnvironment::withHome(scratch.path() + QString("/fresh%1").arg(i)),
            &late));
        lateRuns += fresh.back().late = late;
        warm.push_back(timeStart(VC_PROGRAM, HomeEnvironment::withHome(warmHome), &late));
        lateRuns += warm.back().late = late;
        bare.push_back(timeStart(VC_BARE, HomeEnvironment::withHome(warmHome), &late));
        lateRuns += bare.back().late = late;
    }
    // The median of one figure over the runs that have it (a window not mapped within a
    // minute, or mapped before its background could be set, has none); -1 when none has.
    const auto med = [](const std::vector<StartTimes>& runs, double StartTimes::*figure) {
        std::vector<double> v;
        for (const StartTimes& t : runs)
            if (t.*figure >= 0)
                v.push_back(t.*figure);
        return v.empty() ? -1.0 : median(v);
    };
    bench::peer("a bare Qt program (bench_bare_widget) showing one plain widget as a window of "
                "the main window's kind: 918x648, frameless, translucent, made a raster window "
                "as the program makes its main window, painted with one colour; same X server, "
                "same warm HOME, started as a process of its own like the program");
    struct Row {
        const char* name;
        const std::vector<StartTimes>* runs;
    };
    const Row rows[] = {
        {"bare Qt widget", &bare}, {"program, fresh", &fresh}, {"program, warm", &warm}};
    const double bMap = med(bare, &StartTimes::map), bPaint = med(bare, &StartTimes::paint);
    const double bMapCpu = med(bare, &StartTimes::mapCpu),
                 bPaintCpu = med(bare, &StartTimes::paintCpu);
    std::printf("exec to first window, median of 5 (s; CPU of all threads by then, s)\n");
    std::printf("  %-16s %8s %8s %8s %8s\n", "", "mapped", "CPU", "painted", "CPU");
    for (const Row& row : rows)
        std::printf("  %-16s %8.3f %8.3f %8.3f %8.3f   (x bare: %.2f, %.2f, %.2f, %.2f)\n",
                    row.name, med(*row.runs, &StartTimes::map), med(*row.runs, &StartTimes::mapCpu),
                    med(*row.runs, &StartTimes::paint), med(*row.runs, &StartTimes::paintCpu),
                    med(*row.runs, &StartTimes::map) / bMap,
                    med(*row.runs, &StartTimes::mapCpu) / bMapCpu,
                    med(*row.runs, &StartTimes::paint) / bPaint,
                    med(*row.runs, &StartTimes::paintCpu) / bPaintCpu);
    if (lateRuns)
        std::printf("  %d run(s) mapped a window before its background could be set: their "
                    "paint times are left out of the medians\n",
                    lateRuns);
    const double fMap = med(fresh, &StartTimes::map), wMap = med(warm, &StartTimes::map);
    const double fPaint = med(fresh, &StartTimes::paint), wPaint = med(warm, &StartTimes::paint);
    // A run whose window never mapped or painted (-1) is no measurement: it cannot hold.
    const auto ratio = [](double s) { return s < 0 ? std::nan("") : s / 0.5; };
    // Whether every run of a side has the figure: a window that never mapped, or never painted
    // whole within the minute, is a run that failed, not one left out of a median. A late map
    // is the measurement's own limit, not the program's.
    const auto mapped = [](const std::vector<StartTimes>& runs) {
        return std::all_of(runs.begin(), runs.end(),
                           [](const StartTimes& t) { return t.map >= 0; });
    };
    const auto painted = [](const std::vector<StartTimes>& runs) {
        return std::all_of(runs.begin(), runs.end(), [](const StartTimes& t) {
            return t.paint >= 0 || (t.map >= 0 && t.late);
        });
    };
    const auto secs = [](double s) { return QString("%1 s").arg(s, 0, 'f', 3); };
    bench::goal("start-up, fresh HOME (s / 0.5 s)", ratio(fMap), 1.0, true, secs(fMap),
                mapped(fresh));
    bench::goal("start-up, warm HOME (s / 0.5 s)", ratio(wMap), 1.0, true, secs(wMap),
                mapped(warm));
    bench::goal("start-up to painted, fresh HOME (s / 0.5 s)", ratio(fPaint), 1.0, true,
                secs(fPaint), painted(fresh));
    bench::goal("start-up to painted, warm HOME (s / 0.5 s)", ratio(wPaint), 1.0, true,
                secs(wPaint), painted(warm));
    // The same against the bare program, which the machine's load slows alike.
    const auto toBare = [](double s, double b) { return s < 0 || b <= 0 ? std::nan("") : s / b; };
    bench::goal("start-up, fresh HOME (program / bare Qt widget)", toBare(fMap, bMap), 1.5, true,
                bench::sides(fMap, bMap, "s", 3, "program", "bare"), mapped(fresh) && mapped(bare));
    bench::goal("start-up, warm HOME (program / bare Qt widget)", toBare(wMap, bMap), 1.5, true,
                bench::sides(wMap, bMap, "s", 3, "program", "bare"), mapped(warm) && mapped(bare));
    bench::goal("start-up to painted, fresh (program / bare Qt widget)", toBare(fPaint, bPaint),
                1.5, true, bench::sides(fPaint, bPaint, "s", 3, "program", "bare"),
                painted(fresh) && painted(bare));
    bench::goal("start-up to painted, warm (program / bare Qt widget)", toBare(wPaint, bPaint), 1.5,
                true, bench::sides(wPaint, bPaint, "s", 3, "program", "bare"),
                painted(warm) && painted(bare));
    xcb_disconnect(keepServer);
    return bench::exitCode();
}
