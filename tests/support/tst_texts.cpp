/*
 * Turns microsecond counts into text through TimeText::hms and compares the results; hms runs once
 * for each row that hms_data adds.
 */
#include <QtTest>

#include "TimeText.h"

// The one "hh:mm:ss" text every list, bar and form shows.
class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void hms_data()
    {
        QTest::addColumn<qulonglong>("us");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0ULL << 0 << "00:00:00";
        QTest::newRow("below a millisecond") << 999ULL << 3 << "00:00:00.000";
        QTest::newRow("cut, not rounded") << 59999999ULL << 0 << "00:00:59";
        QTest::newRow("hundredths cut") << 59999000ULL << 2 << "00:00:59.99";
        QTest::newRow("milliseconds") << 3723456789ULL << 3 << "01:02:03.456";
        // 90061 s is 25 h, 1 min and 1 s: the hours run on past 23.
        QTest::newRow("a day is not wrapped") << 90061000000ULL << 0 << "25:01:01";
        // Past 2^31 milliseconds (596 hours), where an int count of milliseconds wraps.
        QTest::newRow("700 hours") << 2520000000000ULL << 0 << "700:00:00";
        // The top 64-bit value is 18446744073709 whole seconds, so the hours need ten digits.
        QTest::newRow("largest") << ~0ULL << 0 << "5124095576:01:49";
    }
    void hms()
    {
        QFETCH(qulonglong, us);
        QFETCH(int, digits);
        // Compares with the row's "text" column.
        QTEST(TimeText::hms(us, digits), "text");
    }
};

QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
