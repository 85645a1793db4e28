// Player edits read back from the picture and the sound: fonts taken from files for
// the text watermark and the subtitles, picture subtitles moved, and the background
// music's own equaliser.
#include <QtTest>

#include <QFile>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "PlayerTestUtil.h"
#include "TestMedia.h"
#include "wycodec.h"

namespace
{

constexpr int kStylesWaitMs = 60000; // generous: the machine may be busy
constexpr int kW = 320, kH = 240;

QByteArray stylesClip()
{
    return TestMedia::fixture("wyc_styles_clip.mp4",
                              {"-f", "lavfi", "-i",
                               "color=c=0x404040:size=320x240:rate=25:duration=2", "-c:v",
                               "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"})
        .toUtf8();
}

QByteArray tone(const char* name, int frequency, double seconds)
{
    return TestMedia::fixture(name, {"-f", "lavfi", "-i",
                                     QString("sine=frequency=%1:sample_rate=44100:duration=%2")
                                         .arg(frequency)
                                         .arg(seconds),
                                     "-ac", "2", "-c:a", "pcm_s16le"})
        .toUtf8();
}

// The installed serif face copied under a family name that no installed font has:
// only a renderer that registered this file can draw with it.
QString renamedFont()
{
    const QString out = TestMedia::scratchDir("fonts") + "/renamed.ttf";
    QFile in("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    const QByteArray from("DejaVu Serif"), to("Quorvel Face"); // the same length
    auto utf16 = [](const QByteArray& a) {
        QByteArray w;
        for (char c : a)
            w.append('\0').append(c);
        return w;
    };
    bytes.replace(utf16(from), utf16(to));
    bytes.replace(from, to);
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return out;
}

// A Matroska file holding one DVD subtitle: a white 32×16 block at (64, 160) of a
// 320×240 canvas, shown for the first 5 s. Made with FFmpeg's own encoder, since
// the command line cannot make picture subtitles from nothing.
QString pictureSubtitle()
{
    const QString out = TestMedia::scratchDir("subs") + "/block.mkv";
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFormatContext* mux = nullptr;
    bool ok = enc != nullptr;
    if (ok) {
        enc->width = kW;
        enc->height = kH;
        enc->time_base = {1, 1000};
        ok = avcodec_open2(enc, codec, nullptr) == 0;
    }
    std::vector<uint8_t> indices(32 * 16, 1), packet(65536);
    uint32_t palette[4] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808080u};
    AVSubtitleRect rect{};
    rect.type = SUBTITLE_BITMAP;
    rect.x = 64;
    rect.y = 160;
    rect.w = 32;
    rect.h = 16;
    rect.nb_colors = 4;
    rect.data[0] = indices.data();
    rect.linesize[0] = 32;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    AVSubtitleRect* rects[1] = {&rect};
    AVSubtitle sub{};
    sub.num_rects = 1;
    sub.rects = rects;
    sub.end_display_time = 5000;
    const int size =
        ok ? avcodec_encode_subtitle(enc, packet.data(), int(packet.size()), &sub) : -1;
    ok = size > 0 &&
         avformat_alloc_output_context2(&mux, nullptr, "matroska", out.toUtf8().constData()) >= 0;
    AVStream* st = ok ? avformat_new_stream(mux, nullptr) : nullptr;
    ok = st && avcodec_parameters_from_context(st->codecpar, enc) >= 0;
    if (ok) {
        st->time_base = {1, 1000};
        ok = avio_open(&mux->pb, out.toUtf8().constData(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(mux, nullptr) >= 0;
    }
    AVPacket* pkt = ok ? av_packet_alloc() : nullptr;
    if (pkt && av_new_packet(pkt, size) == 0) {
        memcpy(pkt->data, packet.data(), size_t(size));
        pkt->pts = pkt->dts = 0;
        pkt->duration = av_rescale_q(5000, {1, 1000}, st->time_base);
        pkt->stream_index = 0;
        ok = av_interleaved_write_frame(mux, pkt) >= 0 && av_write_trailer(mux) >= 0;
    } else {
        ok = false;
    }
    av_packet_free(&pkt);
    if (mux)
        avio_closep(&mux->pb);
    avformat_free_context(mux);
    avcodec_free_context(&enc);
    return ok ? out : QString();
}

// The edited pictures of a flat grey clip, as BGRA rows.
struct Pictures {
    std::mutex m;
    std::condition_variable cv;
    int count = 0;
    QByteArray last;

    static unsigned edited(void* user, void* frame)
    {
        auto* p = static_cast<Pictures*>(user);
        if (wyc_frame_get_video_format(frame) != WYC_PIXFMT_BGRA)
            return 0;
        const int w = wyc_frame_get_video_width(frame), h = wyc_frame_get_video_height(frame);
        QByteArray bytes;
        for (int r = 0; r < h; ++r)
            bytes.append(reinterpret_cast<const char*>(wyc_frame_get_video_data(frame, 0) +
                                                       r * wyc_frame_get_video_stride(frame, 0)),
                         w * 4);
        std::lock_guard<std::mutex> lock(p->m);
        ++p->count;
        p->last = bytes;
        p->cv.notify_all();
        return 1;
    }
    QByteArray shown(void* player)
    {
        std::unique_lock<std::mutex> lock(m);
        const int before = count;
        lock.unlock();
        if (!wyc_player_show_video_frame(player))
            return QByteArray();
        lock.lock();
        if (!cv.wait_for(lock, std::chrono::milliseconds(kStylesWaitMs),
                         [&] { return count > before; }))
            return QByteArray();
        return last;
    }
};

// The box of the pixels in which two pictures differ; empty when they are equal.
QRect changed(const QByteArray& a, const QByteArray& b)
{
    QRect box;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int i = (y * kW + x) * 4;
            if (qAbs(int(uchar(a[i + 1])) - int(uchar(b[i + 1]))) > 24)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Power of a frequency in the left channel of 16-bit stereo, relative to the total. Summed
// over short windows (Goertzel in each): the audio device is fed in real time, so on a busy
// machine it may insert silence, and one transform over the whole file would add the tone's
// pieces on either side of a gap with arbitrary phases.
double power(const std::vector<int16_t>& s, double freq)
{
    const double k = 2 * std::cos(2 * M_PI * freq / 44100);
    const size_t window = 2 * 2048;
    double tone = 0, total = 0;
    for (size_t start = 0; start + window <= s.size(); start += window) {
        double s1 = 0, s2 = 0;
        for (size_t i = start; i < start + window; i += 2) {
            const double x = s[i] / 32768.0;
            const double s0 = x + k * s1 - s2;
            s2 = s1;
            s1 = s0;
            total += x * x;
        }
        tone += s1 * s1 + s2 * s2 - k * s1 * s2;
    }
    return total > 0 ? tone / total : 0;
}

using PlayerTestUtil::Player;
using PlayerTestUtil::waitCompleted;

} // namespace

class PlayerStylesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        wyc_global_init(1, 1);
        const int formats[] = {WYC_PIXFMT_YUV420P, WYC_PIXFMT_BGRA};
        wyc_global_set_frame_formats(formats, 2);
        QVERIFY(!stylesClip().isEmpty());
    }

    // A font file draws as the same face chosen by its family would; a file that
    // cannot be used is refused and the font in use stays.
    void fontFiles()
    {
        const QString font = renamedFont();
        QVERIFY2(!font.isEmpty(), "no DejaVu Serif to copy");
        const QString scratch = TestMedia::scratchDir("fonts");
        QFile notFont(scratch + "/notes.ttf");
        QVERIFY(notFont.open(QIODevice::WriteOnly));
        notFont.write(QByteArray(4096, 'x'));
        notFont.close();
        QFile cut(scratch + "/cut.ttf"); // the font's head without its tables
        QVERIFY(cut.open(QIODevice::WriteOnly));
        {
            QFile whole(font);
            QVERIFY(whole.open(QIODevice::ReadOnly));
            cut.write(whole.read(200));
        }
        cut.close();
        const QByteArray refused[] = {utf8(scratch + "/missing.ttf"), utf8(notFont.fileName()),
                                      utf8(scratch), utf8(cut.fileName())};

        Pictures pics;
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Pictures::edited, &pics);
        QCOMPARE(wyc_player_open(p.h, stylesClip().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);

        // The text watermark.
        QCOMPARE(wyc_player_set_watermark_index(p.h, 0), 1);
        QCOMPARE(wyc_player_set_watermark_text(p.h, "Quorvel ag"), 1);
        QCOMPARE(wyc_player_set_watermark_text_size(p.h, 60), 1);
        QCOMPARE(wyc_player_set_watermark_text_font(p.h, "Quorvel Face"),
                 1); // unknown: the default face
        const QByteArray fallback = pics.shown(p.h);
        QCOMPARE(wyc_player_set_watermark_text_font(p.h, "DejaVu Serif"), 1);
        const QByteArray serif = pics.shown(p.h);
        QVERIFY(!serif.isEmpty() && serif != fallback);
        QCOMPARE(wyc_player_set_watermark_text_font(p.h, "Quorvel Face"), 1);
        QCOMPARE(pics.shown(p.h), fallback);
        QCOMPARE(wyc_player_set_watermark_text_font_file(p.h, utf8(font).constData()), 1);
        QCOMPARE(pics.shown(p.h), serif);
        for (const QByteArray& bad : refused) {
            QCOMPARE(wyc_player_set_watermark_text_font_file(p.h, bad.constData()), 0);
            QCOMPARE(pics.shown(p.h), serif);
        }
        // A family chosen after the file wins; no file: the family chosen before.
        QCOMPARE(wyc_player_set_watermark_text_font(p.h, "DejaVu Sans Mono"), 1);
        const QByteArray mono = pics.shown(p.h);
        QVERIFY(mono != serif && mono != fallback);
        QCOMPARE(wyc_player_set_watermark_text_font_file(p.h, utf8(font).constData()), 1);
        QCOMPARE(pics.shown(p.h), serif);
        QCOMPARE(wyc_player_set_watermark_text_font_file(p.h, nullptr), 1);
        QCOMPARE(pics.shown(p.h), mono);
        QCOMPARE(wyc_player_set_watermark_text(p.h, nullptr), 1);

        // The subtitles, on a player whose renderer has seen no font file yet.
        QCOMPARE(wyc_player_open(p.h, stylesClip().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        const QByteArray cue("1\n00:00:00,000 --> 00:00:05,000\nQuorvel ag\n\n");
        void* stream = wyc_stream_create_memory(cue.constData(), unsigned(cue.size()), 0);
        QCOMPARE(wyc_player_set_subtitle_stream(p.h, stream), 1);
        QCOMPARE(wyc_stream_release(stream), 1);
        QCOMPARE(wyc_player_set_subtitle_text_size(p.h, 30), 1);
        const QByteArray plain = pics.shown(p.h);
        QCOMPARE(wyc_player_set_subtitle_text_font(p.h, "DejaVu Serif"), 1);
        const QByteArray subSerif = pics.shown(p.h);
        QVERIFY(!subSerif.isEmpty() && subSerif != plain);
        QCOMPARE(wyc_player_set_subtitle_text_font(p.h, "Quorvel Face"), 1);
        QVERIFY(pics.shown(p.h) != subSerif);
        QCOMPARE(wyc_player_set_subtitle_text_font_file(p.h, utf8(font).constData()), 1);
        QCOMPARE(pics.shown(p.h), subSerif);
        for (const QByteArray& bad : refused) {
            QCOMPARE(wyc_player_set_subtitle_text_font_file(p.h, bad.constData()), 0);
            QCOMPARE(pics.shown(p.h), subSerif);
        }
        QCOMPARE(wyc_player_set_subtitle_text_font_file(nullptr, utf8(font).constData()), 0);
    }

    // Picture subtitles move by fractions of the picture; text cues do not.
    void pictureSubtitleOffsets()
    {
        const QString sub = pictureSubtitle();
        QVERIFY2(!sub.isEmpty(), "the DVD subtitle could not be written");
        Pictures pics;
        Player p;
        wyc_player_set_video_frame_callback(p.h, &Pictures::edited, &pics);
        QCOMPARE(wyc_player_open(p.h, stylesClip().constData(), 0, 0, 0, 0), 1);
        QCOMPARE(wyc_player_pause(p.h), 1);
        const QByteArray bare = pics.shown(p.h);
        QCOMPARE(bare.size(), kW * kH * 4);
        QCOMPARE(wyc_player_set_subtitle_file(p.h, utf8(sub).constData()), 1);
        QCOMPARE(changed(bare, pics.shown(p.h)), QRect(64, 160, 32, 16));

        struct Case {
            double h, v;
            QRect box;
        };
        const Case cases[] = {
            {0.25, -0.25, QRect(64 + 80, 160 - 60, 32, 16)},
            {-0.1, 0.1, QRect(64 - 32, 160 + 24, 32, 16)},
            {-0.25, 0, QRect(0, 160, 16, 16)}, // partly left of the picture: cut
            {1.0, 0, QRect()},                 // wholly outside
            {0, 0, QRect(64, 160, 32, 16)},
        };
        for (const Case& c : cases) {
            QCOMPARE(wyc_player_set_subtitle_image_offset_h(p.h, c.h), 1);
            QCOMPARE(wyc_player_set_subtitle_image_offset_v(p.h, c.v), 1);
            QCOMPARE(changed(bare, pics.shown(p.h)), c.box);
        }
        QCOMPARE(wyc_player_set_subtitle_image_offset_h(p.h, NAN), 0);
        QCOMPARE(wyc_player_set_subtitle_image_offset_v(p.h, INFINITY), 0);

        // A text cue stays where its style puts it.
        const QByteArray cue("1\n00:00:00,000 --> 00:00:05,000\nQuorvel\n\n");
        void* stream = wyc_stream_create_memory(cue.constData(), unsigned(cue.size()), 0);
        QCOMPARE(wyc_player_set_subtitle_stream(p.h, stream), 1);
        QCOMPARE(wyc_stream_release(stream), 1);
        const QByteArray text = pics.shown(p.h);
        QCOMPARE(wyc_player_set_subtitle_image_offset_v(p.h, -0.5), 1);
        QCOMPARE(pics.shown(p.h), text);
    }

    // The background's own bands change the background alone: its tone drops by the
    // band's gain against the source's tone, which keeps its level.
    void backgroundEqualizer()
    {
        const QByteArray source = tone("wyc_styles_440.wav", 440, 1.5);
        const QByteArray music = tone("wyc_styles_2500.wav", 2500, 0.5);
        QVERIFY(!source.isEmpty() && !music.isEmpty());
        auto play = [&](const char* tag, bool bands, std::vector<int16_t>* out) {
            const QString file = TestMedia::scratchDir("sound") + "/" + tag + ".raw";
            QFile::remove(file);
            qputenv("SDL_AUDIODRIVER", "disk");
            qputenv("SDL_DISKAUDIOFILE", file.toUtf8());
            {
                Player p;
                QCOMPARE(wyc_player_open(p.h, source.constData(), 0, 0, 0, 0), 1);
                QCOMPARE(wyc_player_begin_settings(p.h), 1);
                QCOMPARE(wyc_player_set_audio_background_index(p.h, 0), 1);
                QCOMPARE(wyc_player_set_audio_background_file(p.h, music.constData()), 1);
                QCOMPARE(wyc_player_set_audio_background_loop(p.h, 1), 1);
                QCOMPARE(wyc_player_set_audio_background_weight(p.h, 50), 1);
                double freq[] = {2500, 440}, gain[] = {-20, 12};
                QCOMPARE(wyc_player_set_audio_background_equalize(p.h, freq, gain, bands ? 2 : 0),
                         1);
                QCOMPARE(wyc_player_set_audio_background_equalize(p.h, nullptr, gain, 2), 0);
                QCOMPARE(wyc_player_end_settings(p.h), 1);
                QCOMPARE(wyc_player_play(p.h), 1);
                QVERIFY(waitCompleted(p.h));
            }
            qputenv("SDL_AUDIODRIVER", "dummy");
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            out->resize(size_t(b.size()) / 2);
            memcpy(out->data(), b.constData(), out->size() * 2);
        };
        std::vector<int16_t> flat, shaped;
        play("background-flat", false, &flat);
        play("background-shaped", true, &shaped);
        QVERIFY(flat.size() > 44100 && shaped.size() > 44100);
        const double ratioFlat = power(flat, 2500) / power(flat, 440);
        const double ratioShaped = power(shaped, 2500) / power(shaped, 440);
        // 2500 Hz down 20 dB; the 12 dB band at 440 Hz touches the background only,
        // where there is nothing at 440 Hz, so the source keeps its level.
        const double drop = 10 * std::log10(ratioShaped / ratioFlat);
        QVERIFY2(std::abs(drop + 20) < 2, qPrintable(QString::number(drop)));
    }

private:
    static QByteArray utf8(const QString& s) { return s.toUtf8(); }
};

QTEST_GUILESS_MAIN(PlayerStylesTest)
#include "tst_player_styles.moc"
