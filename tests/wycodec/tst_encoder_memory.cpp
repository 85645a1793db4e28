// While a video encoder runs, the blocks the H.264 encoder asks for (2 MiB-aligned, for huge
// pages) are mapped on their own, while a 1080p decoder's picture planes stay in the heap;
// with no encoder left, large blocks come from the heap again. Whether a block was mapped on
// its own shows in glibc's count of such blocks; the sanitizers bring an allocator of their
// own, so the test runs on the optimised build.
#include "global.h"

#include <QtTest>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kEncoderPicture = 1932 * 1024; // a 720p luma plane with the encoder's border
constexpr size_t kDecoderPlane = 2048 * 1100;   // a 1080p luma plane with the decoder's border

// Takes a block and tells whether glibc mapped it on its own. A block the heap holds free
// already is taken from there whatever the policy: what the rows before freed (at the top of
// the heap) goes back to the system first, as in a process that has not decoded yet.
bool mappedAlone(size_t alignment, size_t size)
{
    malloc_trim(0);
    const size_t before = mallinfo2().hblks;
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size) != 0)
        return false;
    const bool alone = mallinfo2().hblks > before;
    std::free(p);
    return alone;
}

} // namespace

class TestEncoderMemory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!kGlibcAllocator)
            QSKIP("the sanitizers replace glibc's allocator");
        wyc::ensureInit();
    }

    // Scopes opened and closed in the order of two conversions that overlap.
    void blocks_data()
    {
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("closed");
        QTest::addColumn<bool>("encoderAlone");
        QTest::newRow("no encoder") << 0 << 0 << false;
        QTest::newRow("one encoder") << 1 << 0 << true;
        QTest::newRow("two encoders, the first ended") << 2 << 1 << true;
        QTest::newRow("two encoders, both ended") << 2 << 2 << false;
    }
    void blocks()
    {
        QFETCH(int, opened);
        QFETCH(int, closed);
        QFETCH(bool, encoderAlone);
        std::optional<wyc::EncoderMemory> scopes[2];
        for (int i = 0; i < opened; ++i)
            scopes[i].emplace();
        for (int i = 0; i < closed; ++i)
            scopes[i].reset();
        QCOMPARE(mappedAlone(kHugePage, kEncoderPicture), encoderAlone);
        // A decoder's planes, which the next decoder takes over, stay in the heap throughout.
        QVERIFY(!mappedAlone(64, kDecoderPlane));
    }
};

QTEST_GUILESS_MAIN(TestEncoderMemory)
#include "tst_encoder_memory.moc"
