/*
 * Checks MD5 digests against fixed vectors, against Qt's own hash at lengths around the block
 * edges, and against each other when a text arrives in pieces. Each data row becomes one run of
 * the matching test, which fetches the columns by name. Digests are compared as hex text. An
 * object built from a text can be asked for its digest at once, while one fed by update must be
 * finalized first.
 */
#include "MD5.h"

#include <QCryptographicHash>
#include <QtTest>

#include <sstream>

class TestMd5 : public QObject
{
    Q_OBJECT
private slots:
    void rfcVectors_data();
    void rfcVectors();
    void blockBoundaries();
    void incrementalEqualsWhole();
    void unfinishedIsEmpty();
};

void TestMd5::rfcVectors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("digest");
    // RFC 1321, appendix A.5.
    QTest::newRow("empty") << QByteArray("") << QByteArray("d41d8cd98f00b204e9800998ecf8427e");
    QTest::newRow("a") << QByteArray("a") << QByteArray("0cc175b9c0f1b6a831c399e269772661");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("900150983cd24fb0d6963f7d28e17f72");
    QTest::newRow("message digest")
        << QByteArray("message digest") << QByteArray("f96b697d7cb7938d525a2f31aaf161d0");
    QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz")
                              << QByteArray("c3fcd3d76192e4007dfb496cca67e13b");
    QTest::newRow("alnum") << QByteArray(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                           << QByteArray("d174ab98d277d9f5a5611c2c9f419d9f");
    // Eighty characters exceed one 64-byte block, so state has to carry over from the first block
    // to the second.
    QTest::newRow("digits") << QByteArray("1234567890123456789012345678901234567890"
                                          "1234567890123456789012345678901234567890")
                            << QByteArray("57edf4a22be3c955ac49da2e2107b67a");
    // Letter case is digested as it is.
    QTest::newRow("path")
        << QByteArray("/Movies/Clip.mp4")
        << QCryptographicHash::hash("/Movies/Clip.mp4", QCryptographicHash::Md5).toHex();
    QTest::newRow("path lower")
        << QByteArray("/movies/clip.mp4")
        << QCryptographicHash::hash("/movies/clip.mp4", QCryptographicHash::Md5).toHex();
}

void TestMd5::rfcVectors()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, digest);
    QCOMPARE(QByteArray::fromStdString(MD5(text.toStdString()).hexdigest()), digest);
}

void TestMd5::blockBoundaries()
{
    // Lengths around the padding edge (55/56 bytes) and the block edge (64 bytes), and
    // multiples of the block, against an independent digest.
    for (int n :
         {0, 1, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 119, 120, 127, 128, 129, 1000}) {
        QByteArray text;
        // Seven is odd, so the pattern repeats only after 256 bytes and neighbouring blocks
        // differ. Values wrap to one byte: i = 37 gives 262, stored as 6. At i = 219 the sum is
        // 1536, a zero byte, so the 1000-byte text also shows that a zero does not end the input.
        for (int i = 0; i < n; ++i)
            text.append(char(i * 7 + 3));
        const std::string got = MD5(text.toStdString()).hexdigest();
        QCOMPARE(got.size(), size_t(32));
        QCOMPARE(QByteArray::fromStdString(got),
                 QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
    }
}

void TestMd5::incrementalEqualsWhole()
{
    const std::string text(300, 'x');
    MD5 parts;
    // The cuts fall inside blocks: 10 bytes, then 110 in total, which is one block and 46 bytes
    // over, then 300. Bytes left over from one call must join those of the next.
    parts.update(text.data(), 10);
    parts.update(reinterpret_cast<const unsigned char*>(text.data()) + 10, 100);
    parts.update(text.data() + 110, 190);
    parts.finalize();
    QCOMPARE(parts.hexdigest(), MD5(text).hexdigest());
    QCOMPARE(parts.md5(), parts.hexdigest());
    std::ostringstream out;
    out << parts;
    QCOMPARE(out.str(), parts.hexdigest());
}

void TestMd5::unfinishedIsEmpty()
{
    MD5 m;
    m.update("abc", 3);
    // Before finalize the digest reads as an empty string, not as a partial value.
    QCOMPARE(m.hexdigest(), std::string());
    m.finalize();
    QCOMPARE(m.hexdigest(), std::string("900150983cd24fb0d6963f7d28e17f72"));
}

QTEST_APPLESS_MAIN(TestMd5)
#include "tst_md5.moc"
