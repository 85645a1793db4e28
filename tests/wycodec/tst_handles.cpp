// Every call survives a null, a destroyed or a wrong-kind handle, and the settings
// setters keep what they are given.
#include <QtTest>

#include "wycodec.h"

// These checks drive the C interface the way a careless caller could: with handles that are null,
// foreign, of another kind or already destroyed, and with settings out of range. Refusals come
// back as 0 or a null pointer, so each slot mixes calls that must answer 1 with calls that must
// answer 0. A slot makes its own handles and releases them itself, which leaves the library's
// global setup as the state the slots share.
class HandlesTest : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before the other slots and skips them if it fails, so none of them runs
    // without a successful global init.
    void initTestCase() { QCOMPARE(wyc_global_init(1, 1), 1); }

    void nullAndStrangePointersAnswerZero()
    {
        // Its address is valid, readable memory, so a plain null check cannot reject it.
        int notAHandle = 42;
        void* cfg = wyc_cfg_create();
        QVERIFY(cfg);
        // Null, a pointer that was never a handle, and a handle of another kind.
        for (void* h : {static_cast<void*>(nullptr), static_cast<void*>(&notAHandle), cfg}) {
            QCOMPARE(wyc_info_open(h, "/nonexistent"), 0);
            QCOMPARE(wyc_info_get_program_count(h), 0u);
            QCOMPARE(wyc_info_get_duration(h), 0ull);
            QVERIFY(!wyc_info_get_format_name(h));
            QVERIFY(!wyc_info_get_metadata(h, "title"));
            QCOMPARE(wyc_info_close(h), 0);
            QCOMPARE(wyc_info_destroy(h), 0);
            QCOMPARE(wyc_conv_start(h), 0);
            QCOMPARE(wyc_conv_stop(h), 0);
            QCOMPARE(wyc_conv_is_completed(h), 0);
            QCOMPARE(wyc_conv_is_stopped(h), 0);
            QVERIFY(!wyc_conv_get_error(h));
            QCOMPARE(wyc_conv_destroy(h), 0);
            QCOMPARE(wyc_merge_add_file(h, "/x", 0, 0, nullptr), 0);
            QCOMPARE(wyc_merge_destroy(h), 0);
            QCOMPARE(wyc_stream_release(h), 0);
            QCOMPARE(wyc_player_play(h), 0);
        }
        QCOMPARE(wyc_cfg_set_video_codec(&notAHandle, 28), 0);
        // The loop handed cfg to the destroy and release calls of other kinds; the 1 here shows
        // that none of them took it down.
        QCOMPARE(wyc_cfg_release(cfg), 1);
    }

    void destroyedHandlesStayDead()
    {
        void* info = wyc_info_create(-1);
        void* conv = wyc_conv_create(-1);
        void* merge = wyc_merge_create_lossless(-1);
        void* cfg = wyc_cfg_create();
        QVERIFY(info && conv && merge && cfg);
        QCOMPARE(wyc_info_close(info), 1); // never opened: still fine
        QCOMPARE(wyc_info_destroy(info), 1);
        QCOMPARE(wyc_conv_destroy(conv), 1);
        QCOMPARE(wyc_merge_destroy(merge), 1);
        QCOMPARE(wyc_cfg_release(cfg), 1);
        // A second destroy, and any call after it, answers 0 without touching memory.
        QCOMPARE(wyc_info_close(info), 0);
        QCOMPARE(wyc_info_destroy(info), 0);
        QCOMPARE(wyc_conv_stop(conv), 0);
        QCOMPARE(wyc_conv_destroy(conv), 0);
        QCOMPARE(wyc_conv_is_stopped(conv), 0);
        QCOMPARE(wyc_merge_stop(merge), 0);
        QCOMPARE(wyc_merge_close(merge), 0);
        QCOMPARE(wyc_cfg_set_audio_bitrate(cfg, 128000), 0);
        // New handles never reuse a dead one.
        void* again = wyc_info_create(-1);
        // The old value must not come back: if it did, a caller still holding the dead handle
        // would reach the new object through it.
        QVERIFY(again != info);
        QCOMPARE(wyc_info_destroy(again), 1);
    }

    void settingsSlotsAndIndices()
    {
        void* cfg = wyc_cfg_create();
        QCOMPARE(wyc_cfg_set_watermark_index(cfg, 2), 1);
        QCOMPARE(wyc_cfg_set_watermark_text(cfg, "hello"), 1);
        QCOMPARE(wyc_cfg_set_watermark_index(cfg, 3), 0); // three slots by default
        // The refused index must not leave slot 2 selected, or this text would replace "hello"
        // there.
        QCOMPARE(wyc_cfg_set_watermark_text(cfg, "lost"), 0);
        QCOMPARE(wyc_cfg_set_watermark_max_count(cfg, 4), 1);
        QCOMPARE(wyc_cfg_set_watermark_index(cfg, 3), 1);
        // -1 passed through an unsigned parameter reads as -1.
        QCOMPARE(wyc_cfg_set_audio_index(cfg, int(0xFFFFFFFFu)), 1);
        // The left edge at 0.5 plus a width of 0.6 reaches 1.1, past the right edge at 1. The next
        // crop ends at 0.75 across and exactly 1 down, so touching the edge is allowed.
        QCOMPARE(wyc_cfg_set_video_crop(cfg, 0.5, 0.5, 0.6, 0.5), 0); // outside the picture
        QCOMPARE(wyc_cfg_set_video_crop(cfg, 0.25, 0, 0.5, 1), 1);
        double f[2] = {100, 1000};
        double g[2] = {3, -3};
        QCOMPARE(wyc_cfg_set_audio_equalize(cfg, f, g, 2), 1);
        // Null arrays are accepted with a count of 0, but the next call has a count of 2 and no
        // frequencies to go with it, and is refused.
        QCOMPARE(wyc_cfg_set_audio_equalize(cfg, nullptr, nullptr, 0), 1);
        QCOMPARE(wyc_cfg_set_audio_equalize(cfg, nullptr, g, 2), 0);
        QCOMPARE(wyc_cfg_release(cfg), 1);
    }

    void blobsAndStreams()
    {
        QCOMPARE(wyc_blob_get_size(nullptr), 0u);
        QVERIFY(!wyc_blob_get_data(nullptr));
        QVERIFY(!wyc_blob_load_file("/nonexistent/file"));
        const QString path = QDir::temp().filePath("blob.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abcdef");
        // Closing flushes QFile's buffer; without it the loader could find fewer than the six
        // bytes.
        f.close();
        void* blob = wyc_blob_load_file(path.toUtf8().constData());
        QVERIFY(blob);
        QCOMPARE(wyc_blob_get_size(blob), 6u);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(wyc_blob_get_data(blob)), 6),
                 QByteArray("abcdef"));
        // The public layout: a data pointer, then a 32-bit count.
        QCOMPARE(static_cast<wyc_blob*>(blob)->size, 6u);
        QCOMPARE(wyc_blob_release(blob), 1);

        QVERIFY(!wyc_stream_create_memory(nullptr, 10, 0));
        const char bytes[] = "not media at all";
        // sizeof counts the terminating zero too, so the stream holds 17 bytes.
        void* s = wyc_stream_create_memory(bytes, sizeof bytes, 0);
        QVERIFY(s);
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_open_stream(info, s), 0);
        // The failed open leaves the stream with the caller: it still takes an option, and its
        // first release answers 1.
        QCOMPARE(wyc_stream_set_option(s, 1), 1);
        QCOMPARE(wyc_stream_release(s), 1);
        QCOMPARE(wyc_stream_release(s), 0);
        QCOMPARE(wyc_info_destroy(info), 1);
        QCOMPARE(wyc_image_get_size(nullptr), 0u);
    }

    void laterFamiliesClaimNothing()
    {
        // The root folder exists but is no DVD, so check and open both have to refuse it, and the
        // handle must still be destroyed normally afterwards.
        void* info = wyc_info_create(-1);
        QCOMPARE(wyc_info_check_dvd(info, "/"), 0);
        QCOMPARE(wyc_info_open_dvd(info, "/"), 0);
        QCOMPARE(wyc_info_destroy(info), 1);
    }
};

QTEST_GUILESS_MAIN(HandlesTest)
#include "tst_handles.moc"
