// Quitting during a conversion: the time from the user's answer to the close question
// ("Exit", OK) to the end of the program's process, while a row converts a 640 x 480 clip.
// Each run is the program started through its start-up function in a process of its own on a
// fresh HOME; five runs (--runs N), median against the goal of one second. Run under xvfb-run.
//
//   bench_quit [--runs N] [--work DIR]
#include "../common/BenchUtil.h"

#include "AppStartup.h"
#include "MainWindow.h"
#include "QCheckButton.h"
#include "QConvertBarManager.h"
#include "QMainDlg.h"
#include "QShowCloseDlg.h"
#include "QTextImageButton.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "VideoConvertBar.h"
#include "ZqVideoConvertManager.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// ---- the program run ------------------------------------------------------------------------

struct Run {
    bool active = false;
    QString clip, out;
};
Run& run()
{
    static Run r;
    return r;
}

MainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w))
            return m;
    return nullptr;
}

// Answers the close question "Exit", noting the moment of OK on stdout.
void answerCloseQuestion()
{
    QTimer::singleShot(0, qApp, [] {
        auto* d = qobject_cast<QShowCloseDlg*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            answerCloseQuestion();
            return;
        }
        if (!d->isCloseDlg())
            QTest::mouseClick(d->m_radioClose, Qt::LeftButton);
        std::printf("CLOSE %lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(stdout);
        QTest::mouseClick(d->m_btnOk, Qt::LeftButton);
    });
}

// The user's steps, checked every 20 ms: add the clip, Convert, and once a row shows
// progress, the close button.
void drive()
{
    static int step = 0;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer] {
        MainWindow* w = mainWindow();
        if (!w)
            return;
        if (step == 0) {
            w->SetOutPath(run().out + "/");
            w->mainDlg()->addImportFile(QStringList{run().clip});
            step = 1;
        } else if (step == 1) {
            if (w->mainDlg()->isImportRunning() || !w->m_btnConvert->isEnabled())
                return;
            w->m_btnConvert->click();
            step = 2;
        } else if (step == 2) {
            double progress = 0;
            for (VideoConvertBar* row : w->mainDlg()->barManager()->bars())
                progress = qMax(progress, row->m_progressBar->value());
            if (progress <= 0)
                return;
            timer->stop();
            answerCloseQuestion();
            w->m_btnClose->click();
        }
    });
    timer->start(20);
}

void startDriving()
{
    if (run().active)
        QTimer::singleShot(0, qApp, drive);
}

// ---- the benchmark ------------------------------------------------------------------------------

// One program run; the seconds from OK to the process's end, negative when it failed.
double quitOnce(const QString& self, const QString& clip, const QString& home, bool* leftFiles)
{
    const QString out = home + "/out";
    QDir().mkpath(out);
    QProcess p;
    p.setProcessEnvironment(HomeEnvironment::withHome(home));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setReadChannel(QProcess::StandardOutput);
    p.start(self, {"--run", clip, out});
    qint64 closeAt = -1;
    QByteArray seen;
    // The moment of OK comes first on stdout; the end is taken as soon as it is seen.
    while (closeAt < 0 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        seen += p.readAllStandardOutput();
        const int at = seen.indexOf("CLOSE ");
        if (at >= 0 && seen.indexOf('\n', at) > at)
            closeAt = seen.mid(at + 6, seen.indexOf('\n', at) - at - 6).trimmed().toLongLong();
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const qint64 endAt = monotonicNs();
    *leftFiles = !QDir(out).entryList(QDir::Files).isEmpty();
    if (closeAt < 0 || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "run failed (exit %d): %s\n", p.exitCode(),
                     p.readAllStandardError().constData());
        return -1;
    }
    return (endAt - closeAt) / 1e9;
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--run") == 0) {
        run().active = true;
        run().clip = QString::fromLocal8Bit(argv[2]);
        run().out = QString::fromLocal8Bit(argv[3]);
        int programArgc = 1;
        return AppStartup::run(programArgc, argv);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_quit needs an X server (run it under xvfb-run)\n");
        return 2;
    }
    bench::Options options(argc, argv);
    const int runs = options.number("--runs", 5, 1);
    QString work = options.text("--work");
    QTemporaryDir scratch;
    if (work.isEmpty())
        work = scratch.path();
    QDir().mkpath(work);
    const QString clip = bench::makeSource(
        work + "/quit_640x480_90s.mkv",
        {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=90", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=44100:duration=90", "-c:v", "libx264", "-preset",
         "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    bench::printLoad();
    std::vector<double> seconds;
    bool anyLeft = false, failed = false;
    for (int i = 0; i < runs; ++i) {
        const QString home = scratch.path() + QString("/home%1").arg(i);
        bool left = false;
        const double s = quitOnce(self, clip, home, &left);
        anyLeft = anyLeft || left;
        failed = failed || s < 0;
        std::printf("run %d: %.3f s from OK to exit%s\n", i + 1, s,
                    left ? "  [a file was left]" : "");
        std::fflush(stdout);
        if (s >= 0)
            seconds.push_back(s);
    }
    const double m = bench::median(seconds);
    std::printf(
        "quit during a conversion, OK of the close question to process end: median of %zu %.3f s\n",
        seconds.size(), m);
    if (anyLeft)
        std::printf("a run left a partial file behind\n");
    // A run that failed is no measurement: the goal cannot hold.
    bench::peer("none: the goal is absolute, one second from the close question's OK to the "
                "end of the program's process while a row converts");
    bench::goal("quit during a conversion (s / 1 s)",
                failed || seconds.empty() ? std::nan("") : m / 1.0, 1.0, true,
                QString("%1 s").arg(m, 0, 'f', 3));
    return failed ? 1 : 0;
}
