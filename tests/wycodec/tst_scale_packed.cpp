// Scaling into tightly packed pixels never writes past the destination: the
// destination ends right before a page that may not be written, so an overrun by
// swscale ends the test with a fault.
#include "scale_packed.h"

#include <QtTest>

#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace
{

// Owns an anonymous mapping whose last page is inaccessible; data points at the requested bytes so
// that they end exactly where that page begins, and the mapping goes away with the object.
struct GuardedBuffer {
    uint8_t* base = nullptr;
    size_t total = 0;
    uint8_t* data = nullptr;
    explicit GuardedBuffer(size_t bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        // Rounds the size up to whole pages and adds one for the guard: with 4096-byte pages, 4
        // bytes give 8192, and data lands at offset 4092.
        total = ((bytes + page - 1) / page + 1) * page;
        void* m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // On failure base and data stay null, which the test checks through data and the
        // destructor through base.
        if (m == MAP_FAILED)
            return;
        base = static_cast<uint8_t*>(m);
        mprotect(base + total - page, page, PROT_NONE);
        data = base + total - page - bytes;
    }
    ~GuardedBuffer()
    {
        if (base)
            munmap(base, total);
    }
};

} // namespace

class ScalePackedTest : public QObject
{
    Q_OBJECT
private slots:
    void neverWritesPastTheEnd_data()
    {
        // The formats travel as int, so AVPixelFormat needs no metatype registration.
        QTest::addColumn<int>("srcFormat");
        QTest::addColumn<int>("dstFormat");
        // Both destination formats take 4 bytes a pixel, which the buffer size and the last-pixel
        // offset in the test rely on.
        const struct {
            const char* name;
            AVPixelFormat src;
            AVPixelFormat dst;
        } formats[] = {{"yuv420p to bgra", AV_PIX_FMT_YUV420P, AV_PIX_FMT_BGRA},
                       {"rgb24 to bgra", AV_PIX_FMT_RGB24, AV_PIX_FMT_BGRA},
                       {"nv12 to rgba", AV_PIX_FMT_NV12, AV_PIX_FMT_RGBA},
                       {"rgba to rgba", AV_PIX_FMT_RGBA, AV_PIX_FMT_RGBA}};
        for (const auto& f : formats)
            QTest::newRow(f.name) << int(f.src) << int(f.dst);
    }

    void neverWritesPastTheEnd()
    {
        QFETCH(int, srcFormat);
        QFETCH(int, dstFormat);
        for (int sw : {1, 2, 7, 33}) {
            AVFrame* f = av_frame_alloc();
            // Size and format must be set before av_frame_get_buffer, which derives the planes and
            // line sizes from them.
            f->width = sw;
            f->height = sw;
            f->format = srcFormat;
            QCOMPARE(av_frame_get_buffer(f, 0), 0);
            for (int p = 0; p < 4 && f->data[p]; ++p)
                memset(f->data[p], 0x80, size_t(f->linesize[p]) * size_t(sw));
            // Widths 1 to 40 leave every remainder modulo 32, so row ends fall at many offsets
            // within a vector-sized block.
            for (int ow = 1; ow <= 40; ++ow) {
                for (int oh : {1, 2, 3, 5}) {
                    // A context is bound to its sizes and formats, so each combination gets its
                    // own.
                    SwsContext* sws = sws_getContext(sw, sw, AVPixelFormat(srcFormat), ow, oh,
                                                     AVPixelFormat(dstFormat), SWS_BICUBIC, nullptr,
                                                     nullptr, nullptr);
                    QVERIFY(sws);
                    GuardedBuffer out(size_t(ow) * size_t(oh) * 4);
                    QVERIFY(out.data);
                    QVERIFY(wyc::scaleToPacked(sws, f->data, f->linesize, sw, out.data, ow, oh));
                    // A flat grey source stays grey and opaque in every pixel.
                    const uint8_t* last = out.data + (size_t(ow) * size_t(oh) - 1) * 4;
                    // Byte 1 is green in both BGRA and RGBA. The tolerance covers range expansion:
                    // limited-range luma 128 becomes about (128 - 16) * 255 / 219 = 130.
                    QVERIFY2(std::abs(int(last[1]) - 0x80) < 24,
                             qPrintable(QString::number(last[1])));
                    sws_freeContext(sws);
                }
            }
            av_frame_free(&f);
        }
    }
};

QTEST_APPLESS_MAIN(ScalePackedTest)
#include "tst_scale_packed.moc"
