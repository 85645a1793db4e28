// Disc titles in the player: a DVD title played to its end across its two cells,
// seeks into either cell read back from the pictures, a Blu-ray title, the info
// handle opened on the player's title, and the titles that cannot play.
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "WycFixtures.h"
#include "wycodec.h"

namespace
{

constexpr int kTitlesWaitMs = 60000; // generous: the machine may be busy

QString titlesDvdDir()
{
    static const QString dir = TestMedia::discFixtures("dvd");
    return dir;
}

QString titlesBdDir()
{
    static const QString dir = TestMedia::discFixtures("bluray");
    return dir;
}

QByteArray titlesUtf8(const QString& s)
{
    return s.toUtf8();
}

} // namespace

// Not the anonymous namespace: a test's local Seek, whose function has linkage, holds one.
namespace wycodec_player_titles_detail
{
// The colour of the frame the fixtures draw round each DVD clip, from the chroma
// of the original picture's corner.
enum Border { Other, Red, Yellow, White };
} // namespace wycodec_player_titles_detail

namespace
{
using namespace wycodec_player_titles_detail;

Border borderOf(void* frame)
{
    if (wyc_frame_get_video_format(frame) != WYC_PIXFMT_YUV420P)
        return Other;
    const int u = wyc_frame_get_video_data(frame, 1)[4 * wyc_frame_get_video_stride(frame, 1) + 4];
    const int v = wyc_frame_get_video_data(frame, 2)[4 * wyc_frame_get_video_stride(frame, 2) + 4];
    const int y = wyc_frame_get_video_data(frame, 0)[8 * wyc_frame_get_video_stride(frame, 0) + 8];
    if (u < 60 && v > 120 && y > 150)
        return Yellow;
    if (qAbs(u - 128) < 20 && qAbs(v - 128) < 20 && y > 200)
        return White;
    if (v > 200 && u < 128)
        return Red;
    return Other;
}

struct Frames {
    std::mutex m;
    std::condition_variable cv;
    std::vector<Border> borders;
    int width = 0;

    static unsigned original(void* user, void* frame)
    {
        auto* f = static_cast<Frames*>(user);
        const Border b = borderOf(frame);
        std::lock_guard<std::mutex> lock(f->m);
        f->borders.push_back(b);
        f->width = wyc_frame_get_video_width(frame);
        f->cv.notify_all();
        return 1;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(m);
        return borders.size();
    }
    // Shows the current picture and returns its border.
    Border shown(void* player)
    {
        std::unique_lock<std::mutex> lock(m);
        const size_t before = borders.size();
        lock.unlock();
        if (!wyc_player_show_video_frame(player))
            return Other;
        lock.lock();
        if (!cv.wait_for(lock, std::chrono::milliseconds(kTitlesWaitMs),
                         [&] { return borders.size() > before; }))
            return Other;
        return borders.back();
    }
};

using PlayerTestUtil::Player;
using PlayerTestUtil::waitCompleted;

} // namespace

class PlayerTitlesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(formats, 2);
        QVERIFY2(!titlesDvdDir().isEmpty(), "the DVD fixtures could not be authored");
        QVERIFY2(!titlesBdDir().isEmpty(), "the Blu-ray fixtures could not be written");
    }

    // Title 4 is a 2 s yellow cell and a 3 s white one whose timestamps both start at 0:
    // played, every picture comes once, the cells in order; seeks land in either cell.
    void dvdTitlePlaysAcrossItsCells()
    {
        Frames f; // outlives the player that calls into it
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Frames::original, &f);
        QCOMPARE(wyc_player_open_dvd(p.h, titlesUtf8(titlesDvdDir() + "/testdvd.iso").constData(),
                                     0, 0, 0, 0),
                 1);
        // Title 0 is prepared until another is chosen.
        QCOMPARE(wyc_player_has_video(p.h), 1);
        QVERIFY(qAbs(qint64(wyc_player_get_duration(p.h)) - 2000000) < 50000);
        QCOMPARE(f.shown(p.h), Red);
        QCOMPARE(wyc_player_set_program_index(p.h, 3), 1);
        QVERIFY2(qAbs(qint64(wyc_player_get_duration(p.h)) - 5000000) < 50000,
                 qPrintable(QString::number(wyc_player_get_duration(p.h))));
        QCOMPARE(wyc_player_get_video_width(p.h), 720);
        QCOMPARE(wyc_player_has_audio(p.h), 1);

        {
            std::lock_guard<std::mutex> lock(f.m);
            f.borders.clear();
        }
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(waitCompleted(p.h));
        std::vector<Border> seen;
        {
            std::lock_guard<std::mutex> lock(f.m);
            seen = f.borders;
        }
        const auto yellow = std::count(seen.begin(), seen.end(), Yellow);
        const auto white = std::count(seen.begin(), seen.end(), White);
        QVERIFY2(qAbs(int(seen.size()) - 125) <= 2, qPrintable(QString::number(seen.size())));
        QVERIFY2(qAbs(int(yellow) - 50) <= 2 && qAbs(int(white) - 75) <= 2,
                 qPrintable(QString("%1 yellow, %2 white").arg(yellow).arg(white)));
        // Yellow first, then white: the second cell runs on after the first.
        const auto firstWhite = std::find(seen.begin(), seen.end(), White);
        QVERIFY(std::find(firstWhite, seen.end(), Yellow) == seen.end());
        QVERIFY(wyc_player_get_play_time(p.h) >= 4900000);

        struct Seek {
            wyc_time at;
            Border border;
        };
        for (const Seek& s : {Seek{3500000, White}, Seek{1000000, Yellow}, Seek{2040000, White},
                              Seek{1960000, Yellow}, Seek{4960000, White}}) {
            QCOMPARE(wyc_player_seek(p.h, s.at), 1);
            const Border b = f.shown(p.h);
            QVERIFY2(b == s.border, qPrintable(QString("%1 at %2, video time %3")
                                                   .arg(int(b))
                                                   .arg(s.at)
                                                   .arg(wyc_player_get_video_time(p.h))));
            QVERIFY2(qAbs(qint64(wyc_player_get_video_time(p.h)) - qint64(s.at)) <= 40000,
                     qPrintable(QString("%1 at %2").arg(wyc_player_get_video_time(p.h)).arg(s.at)));
        }
        // One step back from the first picture of the second cell lands in the first.
        QCOMPARE(wyc_player_seek(p.h, 2020000), 1);
        QCOMPARE(f.shown(p.h), White);
        QCOMPARE(wyc_player_frame_step(p.h, -1), 1);
        QCOMPARE(f.shown(p.h), Yellow);
    }

    // An info handle opened on the player gets the disc as open_dvd gives it, on the
    // player's title.
    void infoOnThePlayersTitle()
    {
        Player p;
        QCOMPARE(wyc_player_open_dvd(p.h, titlesUtf8(titlesDvdDir() + "/MYFOLDERDVD").constData(),
                                     0, 0, 0, 0),
                 1);
        QCOMPARE(wyc_player_set_program_index(p.h, 1), 1);
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_with_player(info, p.h), 1);
        QCOMPARE(QByteArray(wyc_info_get_format_name(info)), QByteArray("DVD"));
        QCOMPARE(wyc_info_get_program_count(info), 4u + 6u);
        QCOMPARE(QByteArray(wyc_info_get_program_name(info)), QByteArray("MYFOLDERDVD"));
        QVERIFY(qAbs(qint64(wyc_info_get_duration(info)) - qint64(wyc_player_get_duration(p.h))) <
                50000);
        QCOMPARE(wyc_info_get_audio_count(info), 1u);
        QCOMPARE(QByteArray(wyc_info_audio_get_language(info)), QByteArray("ger"));
        // Other titles stay selectable on the info handle.
        QCOMPARE(wyc_info_set_program_index(info, 0), 1);
        QCOMPARE(wyc_info_get_audio_count(info), 2u);
        // Nothing open on the player: nothing to open.
        QCOMPARE(wyc_player_close(p.h), 1);
        QCOMPARE(wyc_info_open_with_player(info, p.h), 0);
        QCOMPARE(wyc_info_destroy(info), 1);
    }

    void blurayTitlePlays()
    {
        Frames f;
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Frames::original, &f);
        QCOMPARE(wyc_player_open_dvd(p.h, titlesUtf8(titlesBdDir() + "/testbd.iso").constData(), 0,
                                     0, 0, 0),
                 1);
        QCOMPARE(wyc_player_set_program_index(p.h, 1), 1);
        QCOMPARE(wyc_player_get_duration(p.h), wyc_time(3000000));
        QCOMPARE(wyc_player_get_video_width(p.h), 640);
        QCOMPARE(wyc_player_set_audio_index(p.h, 1), 1); // the French track
        QCOMPARE(wyc_player_play(p.h), 1);
        QVERIFY(waitCompleted(p.h));
        QVERIFY2(qAbs(int(f.count()) - 75) <= 2, qPrintable(QString::number(f.count())));
        QCOMPARE(f.width, 640);
        // A seek into the second chapter.
        const size_t before = f.count();
        QCOMPARE(wyc_player_seek(p.h, 2000000), 1);
        f.shown(p.h);
        QCOMPARE(f.count(), before + 1);
        QVERIFY(qAbs(qint64(wyc_player_get_video_time(p.h)) - 2000000) <= 40000);
    }

    // Placeholders, scrambled titles and media that are no disc do not play; the disc
    // stays chosen, so a title that can play still opens.
    void titlesThatCannotPlay()
    {
        Frames f;
        Player p;
        wyc_player_set_original_video_frame_callback(p.h, &Frames::original, &f);
        QCOMPARE(
            wyc_player_open_dvd(p.h, titlesUtf8(WycFixtures::richMp4()).constData(), 0, 0, 0, 0),
            0);
        QCOMPARE(wyc_player_has_video(p.h), 0);
        QCOMPARE(wyc_player_set_program_index(p.h, 0), 0);
        QCOMPARE(wyc_player_open_dvd(p.h, "", 0, 0, 0, 0), 0);

        QCOMPARE(wyc_player_open_dvd(p.h, titlesUtf8(titlesDvdDir() + "/testdvd.iso").constData(),
                                     320, 256, 0, 0),
                 1);
        QCOMPARE(wyc_player_set_watermark_index(p.h, 0), 1);
        QCOMPARE(wyc_player_set_watermark_text(p.h, "Title"), 1);
        for (int placeholder : {4, 9}) {
            QCOMPARE(wyc_player_set_program_index(p.h, placeholder), 0);
            QCOMPARE(wyc_player_has_video(p.h), 0);
            QCOMPARE(wyc_player_play(p.h), 0);
        }
        QCOMPARE(wyc_player_set_program_index(p.h, 10), 0);
        QCOMPARE(wyc_player_set_program_index(p.h, unsigned(-1)), 0);
        // Back on a real title, with the output size and the edits made so far.
        QCOMPARE(wyc_player_set_program_index(p.h, 2), 1);
        QCOMPARE(wyc_player_has_video(p.h), 1);
        QVERIFY(wyc_player_refresh_video_frame(p.h));
        QVERIFY(wyc_player_get_watermark_text_width(p.h) > 0);

        // The scrambled second title of the protected copy; its first title plays.
        QCOMPARE(wyc_player_open_dvd(p.h, titlesUtf8(titlesDvdDir() + "/PROTECTEDDVD").constData(),
                                     0, 0, 0, 0),
                 1);
        QCOMPARE(wyc_player_set_program_index(p.h, 1), 0);
        QCOMPARE(wyc_player_has_video(p.h), 0);
        QCOMPARE(wyc_player_set_program_index(p.h, 0), 1);
        QCOMPARE(f.shown(p.h), Red);
        // A protected Blu-ray is never read.
        QCOMPARE(
            wyc_player_open_dvd(p.h, titlesUtf8(titlesBdDir() + "/AACSBD").constData(), 0, 0, 0, 0),
            0);
        QCOMPARE(wyc_player_set_program_index(p.h, 1), 0);
        // A plain open leaves the disc behind: program indices are the file's again.
        QCOMPARE(wyc_player_open(p.h, titlesUtf8(WycFixtures::richMp4()).constData(), 0, 0, 0, 0),
                 1);
        QCOMPARE(wyc_player_set_program_index(p.h, 1), 0);
        QCOMPARE(wyc_player_set_program_index(p.h, 0), 1);
    }
};

QTEST_GUILESS_MAIN(PlayerTitlesTest)
#include "tst_player_titles.moc"
