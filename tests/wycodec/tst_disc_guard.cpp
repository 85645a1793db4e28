// The disc probe's guard: whatever the probe program does (dies, hangs, answers
// nonsense, cannot start), the library gets a reason and carries on. Any program stands
// in for the probe here; the real probe on damaged discs is in tst_disc.
#include <QtTest>

#include <sys/stat.h>

#include <atomic>

#include "TestMedia.h"
#include "disc_probe.h"
#include "wycodec.h"

using namespace wyc;
using namespace wyc::disc;

namespace
{
const char kGood[] = "wycodec-disc-probe 1\nkind DVD\nscramble 1\n"
                     "title 2000000 ok\ntitle 0 bad open: cannot read the title's video files\n"
                     "end\n";

// What the guard says of a probe silent for the program's own limit.
std::string stepHang()
{
    return "the disc probe did not finish within " + std::to_string(kProbeStepMs / 1000) + " s";
}

// A shell script standing in for the probe program, in `dir`; its path, empty on failure.
QString scriptProbe(const QTemporaryDir& dir, const QByteArray& script)
{
    const QString program = dir.filePath("probe");
    QFile f(program);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script) != script.size())
        return QString();
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::ExeOwner) ? program : QString();
}

// A probe of a Blu-ray of five titles that does `second` and `fourth` reading titles 2 and 4
// (the others report N s); a run from title N reports from title N on, `rerun` done first.
QString fiveTitleProbe(const QTemporaryDir& dir, const QByteArray& second, const QByteArray& fourth,
                       const QByteArray& rerun = QByteArray())
{
    QByteArray script = "#!/bin/sh\n"
                        "printf 'wycodec-disc-probe 1\\nkind Bluray\\nscramble 0\\n'\n";
    if (!rerun.isEmpty())
        script += "[ -n \"$2\" ] && " + rerun + "\n";
    script += "printf 'titles 5\\n'\n"
              "n=${2:-0}\n"
              "while [ $n -lt 5 ]; do\n";
    script += "  [ $n = 1 ] && " + second + "\n";
    script += "  [ $n = 3 ] && " + fourth + "\n";
    script += "  printf 'title %d000000 ok\\n' $n\n"
              "  n=$((n + 1))\n"
              "done\n"
              "printf 'end\\n'\n";
    return scriptProbe(dir, script);
}
} // namespace

class DiscGuardTest : public QObject
{
    Q_OBJECT
private slots:
    void probeFailuresGiveReasons_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<QString>("reason"); // empty: a report is read
        QTest::newRow("report") << QStringList{"/bin/printf", "%s", kGood} << 60000 << "";
        QTest::newRow("crash") << QStringList{"/bin/sh", "-c", "kill -SEGV $$"} << 60000
                               << "stopped on signal 11";
        QTest::newRow("abort") << QStringList{"/bin/sh", "-c", "kill -ABRT $$"} << 60000
                               << "stopped on signal 6";
        QTest::newRow("exit status")
            << QStringList{"/bin/sh", "-c", "exit 3"} << 60000 << "exit status 3";
        // A report cut short by a crash after its first lines.
        QTest::newRow("report cut short")
            << QStringList{"/bin/sh", "-c", "printf 'wycodec-disc-probe 1\\nkind DVD\\n'"} << 60000
            << "report cannot be read";
        QTest::newRow("nonsense") << QStringList{"/bin/echo", "hello"} << 60000
                                  << "report cannot be read";
        QTest::newRow("endless output")
            << QStringList{"/usr/bin/yes"} << 60000 << "report cannot be read";
        QTest::newRow("hang") << QStringList{"/bin/sleep", "1000"} << 200 << "did not finish";
        QTest::newRow("missing program")
            << QStringList{"/nonexistent/wycodec-disc-probe"} << 60000 << "cannot start";
    }

    void probeFailuresGiveReasons()
    {
        QFETCH(QStringList, command);
        QFETCH(int, limitMs);
        QFETCH(QString, reason);
        std::vector<std::string> args;
        for (int i = 1; i < command.size(); ++i)
            args.push_back(command[i].toStdString());
        ProbeReport report;
        std::string error;
        const bool ok = runProbe(command[0].toStdString(), args, limitMs, nullptr, &report, &error);
        if (reason.isEmpty()) {
            QVERIFY2(ok, error.c_str());
            QCOMPARE(int(report.kind), int(DiscKind::Dvd));
            QCOMPARE(report.scramble, 1u);
            QCOMPARE(report.titles.size(), size_t(2));
            QCOMPARE(report.titles[0].durationUs, int64_t(2000000));
            QVERIFY(report.titles[0].readable);
            QVERIFY(!report.titles[1].readable);
            QCOMPARE(report.titles[1].problem,
                     std::string("open: cannot read the title's video files"));
        } else {
            QVERIFY(!ok);
            QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
        }
    }

    // What the probe leaves in its temporary folder (a DVD's view of links) goes however it
    // ends; what the links point to stays.
    void probeLeavesNoTemporaryFiles_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("crash") << "kill -SEGV $$";
        QTest::newRow("killed for endless output") << "exec yes";
        QTest::newRow("normal end") << "exit 0";
    }
    void probeLeavesNoTemporaryFiles()
    {
        QFETCH(QString, end);
        QTemporaryDir tmp, kept;
        QVERIFY(tmp.isValid() && kept.isValid());
        QFile target(kept.filePath("VTS_01_0.BUP"));
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write("backup") == 6);
        target.close();
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        // The probe's own folder stands where TMPDIR says; it fills it and ends.
        const std::string script =
            "d=$(mktemp -d \"$TMPDIR/wycodec-dvd-XXXXXX\") && mkdir \"$d/VIDEO_TS\" && ln -s '" +
            target.fileName().toStdString() + "' \"$d/VIDEO_TS/VTS_01_0.IFO\" && touch '" +
            kept.filePath("made").toStdString() + "' && " + end.toStdString();
        ProbeReport report;
        std::string error;
        runProbe("/bin/sh", {"-c", script}, 60000, nullptr, &report, &error);
        qputenv("TMPDIR", before);
        QVERIFY2(QFile::exists(kept.filePath("made")), error.c_str());
        QVERIFY2(error.find("report") != std::string::npos ||
                     error.find("signal") != std::string::npos ||
                     error.find("did not finish") != std::string::npos,
                 error.c_str());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), QByteArray("backup"));
    }

    // A probe that dies leaves the lines it wrote before: the disc's kind and the titles
    // read so far. A probe that ends well but cut its report short leaves nothing.
    void deathKeepsTheLinesBefore_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("partial");
        const QString lines = "printf 'wycodec-disc-probe 1\\nkind Bluray\\nscramble 2\\ntitles "
                              "3\\ntitle 2000000 ok\\ntitle 5';";
        QTest::newRow("crash") << lines + " kill -SEGV $$" << true;
        QTest::newRow("failing exit") << lines + " exit 1" << true;
        QTest::newRow("exit 0") << lines + " exit 0" << false;
    }

    void deathKeepsTheLinesBefore()
    {
        QFETCH(QString, script);
        QFETCH(bool, partial);
        ProbeReport report;
        std::string error;
        QVERIFY(
            !runProbe("/bin/sh", {"-c", script.toStdString()}, 60000, nullptr, &report, &error));
        QCOMPARE(report.partial, partial);
        if (!partial) {
            QCOMPARE(int(report.kind), int(DiscKind::None));
            return;
        }
        QCOMPARE(int(report.kind), int(DiscKind::Bluray));
        QCOMPARE(report.scramble, 2u);
        QCOMPARE(report.listed, 3);
        // The last line, cut off, is not taken.
        QCOMPARE(report.titles.size(), size_t(1));
        QCOMPARE(report.titles[0].durationUs, int64_t(2000000));
    }

    // A probe that dies reading a title is started again from the title after it: that
    // title alone is left out, with the death as its reason.
    void titleThatKillsTheProbeIsLeftOut()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Titles 2 and 4 of five kill it.
        QString program = fiveTitleProbe(dir, "kill -SEGV $$", "exit 1");
        QVERIFY(!program.isEmpty());
        ProbeReport report;
        std::string error;
        QVERIFY2(probeTitles(program.toStdString(), "/disc", nullptr, &report, &error),
                 error.c_str());
        QCOMPARE(int(report.kind), int(DiscKind::Bluray));
        QCOMPARE(report.titles.size(), size_t(5));
        for (int n : {0, 2, 4}) {
            QVERIFY(report.titles[size_t(n)].readable);
            QCOMPARE(report.titles[size_t(n)].durationUs, int64_t(n) * 1000000);
        }
        QVERIFY(!report.titles[1].readable);
        QCOMPARE(
            report.titles[1].problem,
            std::string("the disc probe stopped on signal 11 (Segmentation fault) reading it"));
        QVERIFY(!report.titles[3].readable);
        QCOMPARE(report.titles[3].problem,
                 std::string("the disc probe failed (exit status 1) reading it"));
        // A probe that dies before it lists the titles fails the disc.
        program = scriptProbe(dir, "#!/bin/sh\nprintf 'wycodec-disc-probe 1\\nkind DVD\\nscramble "
                                   "0\\n'\nkill -SEGV $$\n");
        QVERIFY(!program.isEmpty());
        report = ProbeReport();
        QVERIFY(!probeTitles(program.toStdString(), "/disc", nullptr, &report, &error));
        QVERIFY2(error.find("signal 11") != std::string::npos, error.c_str());
        QVERIFY(report.partial);
        QCOMPARE(int(report.kind), int(DiscKind::Dvd));
    }

    // A title that hangs the probe costs only itself: the probe is killed once that title has
    // had its own time, and started again from the title after it. A run that hangs before
    // it lists the titles again leaves the titles not yet read out, keeping those read.
    void titleThatHangsTheProbeIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("rerun"); // what a run from a later title does first
        QTest::addColumn<QStringList>("problems");
        const QString hung = "the disc probe did not finish within 10 s";
        QTest::newRow("hanging titles")
            << QByteArray() << QStringList{"", hung + " reading it", "", hung + " reading it", ""};
        QTest::newRow("run after a hang hangs in the open")
            << QByteArray("exec sleep 100000")
            << QStringList{"", hung + " reading it", "not read: " + hung, "not read: " + hung,
                           "not read: " + hung};
    }

    void titleThatHangsTheProbeIsLeftOut()
    {
        QFETCH(QByteArray, rerun);
        QFETCH(QStringList, problems);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Titles 2 and 4 of five never end; the others' lines come at once from the shell's
        // builtins. The limit is far above what starting a shell takes on a busy machine and
        // far below the hang.
        const QString program =
            fiveTitleProbe(dir, "exec sleep 100000", "exec sleep 100000", rerun);
        QVERIFY(!program.isEmpty());
        ProbeReport report;
        std::string error;
        QVERIFY2(probeTitles(program.toStdString(), "/disc", nullptr, &report, &error, 10000),
                 error.c_str());
        QCOMPARE(int(report.kind), int(DiscKind::Bluray));
        QVERIFY(!report.partial);
        QCOMPARE(report.titles.size(), size_t(problems.size()));
        for (size_t n = 0; n < report.titles.size(); ++n) {
            const ProbeTitle& t = report.titles[n];
            QCOMPARE(QString::fromStdString(t.problem), problems[int(n)]);
            QCOMPARE(t.readable, problems[int(n)].isEmpty());
            if (t.readable)
                QCOMPARE(t.durationUs, int64_t(n) * 1000000);
        }
    }

    // A probe that dies or hangs after its last title (the disc library closing the disc)
    // leaves every title as it reported them.
    void deathAfterTheLastTitleKeepsTheTitles_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("rerun"); // empty: the first run dies after its last title
        QTest::newRow("crash") << QByteArray("kill -SEGV $$") << QByteArray();
        QTest::newRow("failing exit") << QByteArray("exit 1") << QByteArray();
        QTest::newRow("hang") << QByteArray("exec sleep 100000") << QByteArray();
        // Title 2 kills the first run; the run from title 3 dies after the last one.
        QTest::newRow("crash after a rerun")
            << QByteArray("[ -n \"$2\" ] && kill -SEGV $$") << QByteArray("kill -SEGV $$");
    }

    void deathAfterTheLastTitleKeepsTheTitles()
    {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, rerun);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray second = rerun.isEmpty() ? QByteArray("true") : rerun;
        const QByteArray script =
            "#!/bin/sh\n"
            "printf 'wycodec-disc-probe 1\\nkind DVD\\nscramble 0\\ntitles 3\\n'\n"
            "n=${2:-0}\n"
            "while [ $n -lt 3 ]; do\n"
            "  [ $n = 1 ] && [ -z \"$2\" ] && " +
            second +
            "\n"
            "  printf 'title %d000000 ok\\n' $((n + 1))\n"
            "  n=$((n + 1))\n"
            "done\n" +
            after +
            "\n"
            "printf 'end\\n'\n";
        const QString program = scriptProbe(dir, script);
        QVERIFY(!program.isEmpty());
        ProbeReport report;
        std::string error;
        // The hang costs the limit, far above what the shell's lines take.
        QVERIFY2(probeTitles(program.toStdString(), "/disc", nullptr, &report, &error, 10000),
                 error.c_str());
        QVERIFY(!report.partial);
        QCOMPARE(report.titles.size(), size_t(3));
        for (size_t n = 0; n < 3; ++n) {
            const bool lost = !rerun.isEmpty() && n == 1;
            QCOMPARE(report.titles[n].readable, !lost);
            if (!lost)
                QCOMPARE(report.titles[n].durationUs, int64_t(n + 1) * 1000000);
        }
        if (!rerun.isEmpty())
            QCOMPARE(report.titles[1].problem,
                     std::string("the disc probe stopped on signal 11 (Segmentation fault) "
                                 "reading it"));
    }

    // The same with the probe program on a Blu-ray whose first title's stream file is a FIFO
    // that no one writes: reading that title hangs the probe for good, the other title reads.
    // The probe has the program's own limit: a slow machine must not make the sound title
    // look hung too.
    void realTitleThatHangsTheProbeIsLeftOut()
    {
        const QString fixtures = TestMedia::discFixtures("bluray");
        QVERIFY(!fixtures.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString disc = dir.filePath("HANGINGBD");
        QCOMPARE(TestMedia::run("cp", {"-r", fixtures + "/TESTBDFOLDER", disc}).exitCode, 0);
        const QString stream = disc + "/BDMV/STREAM/00002.m2ts";
        QVERIFY(QFile::remove(stream) &&
                ::mkfifo(QFile::encodeName(stream).constData(), 0600) == 0);
        ProbeReport report;
        std::string error;
        QVERIFY2(probeTitles(VC_DISC_PROBE, disc.toStdString(), nullptr, &report, &error),
                 error.c_str());
        QCOMPARE(int(report.kind), int(DiscKind::Bluray));
        QCOMPARE(report.titles.size(), size_t(2));
        QVERIFY(!report.titles[0].readable);
        QCOMPARE(report.titles[0].problem, stepHang() + " reading it");
        QVERIFY2(report.titles[1].readable, report.titles[1].problem.c_str());
        QCOMPARE(report.titles[1].durationUs, int64_t(3000000));
    }

    // A DVD title set whose video file never answers (a FIFO no one writes; a stalled share
    // or drive) costs only its own title: the disc opens its other titles and names that one,
    // through the program's own probe and limit.
    void stalledTitleSetCostsOnlyItsTitles()
    {
        const QString fixtures = TestMedia::discFixtures("dvd");
        QVERIFY(!fixtures.isEmpty());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString disc = dir.filePath("STALLEDDVD");
        QCOMPARE(TestMedia::run("cp", {"-r", fixtures + "/MYFOLDERDVD", disc}).exitCode, 0);
        const QString vob = disc + "/VIDEO_TS/VTS_02_1.VOB";
        QVERIFY(QFile::remove(vob) && ::mkfifo(QFile::encodeName(vob).constData(), 0600) == 0);
        const QByteArray path = QFile::encodeName(disc);
        void* h = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(h, path.constData()), 1);
        QCOMPARE(QString(wyc_info_get_format_name(h)), QString("DVD"));
        QCOMPARE(wyc_info_open_dvd(h, path.constData()), 1);
        QCOMPARE(QString::fromUtf8(wyc_info_get_error(h)),
                 QString::fromStdString("title 2: " + stepHang() + " reading it"));
        QCOMPARE(wyc_info_get_program_count(h), 3u + 6u);
        const wyc_time lengths[] = {2000000, 5000000, 5000000};
        for (int t = 0; t < 3; ++t) {
            QCOMPARE(wyc_info_set_program_index(h, t), 1);
            QCOMPARE(wyc_info_get_duration(h), lengths[t]);
            QCOMPARE(QString(wyc_info_get_metadata(h, WYC_KEY_DISC_TITLE)),
                     QString::number(t == 0 ? 1 : t + 2));
        }
        QCOMPARE(QString(wyc_info_get_metadata(h, WYC_KEY_DISC_SCRAMBLE)), QString("0"));
        wyc_info_destroy(h);
    }

    // A stop asked for while the probe runs ends it at once.
    void stopEndsTheProbe()
    {
        std::atomic<int> abort{1};
        ProbeReport report;
        std::string error;
        QVERIFY(!runProbe("/bin/sleep", {"1000"}, 600000, &abort, &report, &error));
        QCOMPARE(error, std::string("interrupted"));
    }

    // Only a whole report in the probe's words is taken.
    void reportsAreReadStrictly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("whole") << kGood << true;
        QTest::newRow("not a disc") << "wycodec-disc-probe 1\nkind None\nscramble 0\nend\n" << true;
        QTest::newRow("refused tables")
            << "wycodec-disc-probe 1\nkind Bluray\nscramble 0\nerror open: no titles\nend\n"
            << true;
        QTest::newRow("other header") << "wycodec-disc-probe 2\nkind DVD\nscramble 0\nend\n"
                                      << false;
        QTest::newRow("no end") << "wycodec-disc-probe 1\nkind DVD\nscramble 0\n" << false;
        QTest::newRow("after the end")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\nend\nkind DVD\n"
            << false;
        QTest::newRow("no kind") << "wycodec-disc-probe 1\nscramble 0\nend\n" << false;
        QTest::newRow("unknown kind") << "wycodec-disc-probe 1\nkind HD-DVD\nscramble 0\nend\n"
                                      << false;
        QTest::newRow("scramble out of range")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 99\nend\n"
            << false;
        QTest::newRow("negative length")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\ntitle -5 ok\nend\n"
            << false;
        QTest::newRow("bad without reason")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\ntitle 5 bad\nend\n"
            << false;
        QTest::newRow("titles listed") << "wycodec-disc-probe 1\nkind DVD\nscramble 0\ntitles 1\n"
                                          "title 5 ok\nend\n"
                                       << true;
        QTest::newRow("titles listed twice")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\ntitles 1\ntitles 1\nend\n"
            << false;
        // A title set's protection, found as its titles are read after the listing.
        QTest::newRow("scramble after the listing")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\ntitles 2\ntitle 5 ok\nscramble 1\n"
               "title 5 ok\nend\n"
            << true;
        QTest::newRow("scramble twice before the listing")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\nscramble 1\nend\n"
            << false;
        QTest::newRow("unknown line")
            << "wycodec-disc-probe 1\nkind DVD\nscramble 0\nrm -rf /\nend\n"
            << false;
    }

    void reportsAreReadStrictly()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        ProbeReport report;
        QCOMPARE(parseReport(text.toStdString(), &report), ok);
    }

    // The probe runs before each new disc is opened and loading its libraries is most of
    // its time: it loads the disc libraries, never FFmpeg's, whose utilities alone bring
    // in the video acceleration and X libraries.
    void probeLoadsOnlyTheDiscLibraries()
    {
        QProcess ld;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_TRACE_LOADED_OBJECTS", "1");
        ld.setProcessEnvironment(env);
        ld.start(QStringLiteral(VC_DISC_PROBE), QStringList());
        QVERIFY(ld.waitForFinished(TestMedia::childWaitMs(60000)));
        const QString loaded = QString::fromLocal8Bit(ld.readAllStandardOutput());
        QVERIFY2(loaded.contains("libdvdread") && loaded.contains("libbluray"), qPrintable(loaded));
        for (const char* other : {"libavutil", "libavcodec", "libavformat", "libva", "libX11"})
            QVERIFY2(!loaded.contains(other), qPrintable(loaded));
    }

    // The probe's own folder stands in the folder the application chose for temporary
    // files, ahead of TMPDIR. Last, as the choice stays for the rest of the process.
    void probeFolderIsInTheChosenTemporaryFolder()
    {
        QTemporaryDir chosen, other, kept;
        QVERIFY(chosen.isValid() && other.isValid() && kept.isValid());
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", other.path().toLocal8Bit());
        QCOMPARE(wyc_global_set_temp_dir(chosen.path().toLocal8Bit().constData()), 1);
        const std::string script =
            "printf %s \"$TMPDIR\" > '" + kept.filePath("where").toStdString() + "'";
        ProbeReport report;
        std::string error;
        runProbe("/bin/sh", {"-c", script}, 60000, nullptr, &report, &error);
        qputenv("TMPDIR", before);
        QFile where(kept.filePath("where"));
        QVERIFY2(where.open(QIODevice::ReadOnly), error.c_str());
        const QString dir = QString::fromLocal8Bit(where.readAll());
        // Named after this process, so that a later start can tell it was left by one that died.
        QVERIFY2(dir.startsWith(QString("%1/wycodec-probe-%2-")
                                    .arg(chosen.path())
                                    .arg(QCoreApplication::applicationPid())),
                 qPrintable(dir));
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
        QCOMPARE(QDir(chosen.path()).entryList(all), QStringList());
        QCOMPARE(QDir(other.path()).entryList(all), QStringList());
    }
};

QTEST_GUILESS_MAIN(DiscGuardTest)
#include "tst_disc_guard.moc"
