/*
 * Checks the property list reader and writer in both directions against Python's plistlib, so that
 * a mistake shared by the two cannot hide. Later tests feed the parser broken input and make
 * writes fail, by an impossible path and by a full disk. Failure is reported through the return
 * value: false from write, an invalid QVariant from parse. The tests need python3 and work in
 * scratch folders.
 */
#include "FullDisk.h"
#include "PlistFile.h"
#include "TestMedia.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QtTest>

namespace
{
// Python's plistlib reads the file and prints it as JSON (data as hex, dates as text).
const char kDump[] = R"(
import json, plistlib, sys, datetime
def conv(v):
    if isinstance(v, bytes): return {"data": v.hex()}
    if isinstance(v, datetime.datetime): return {"date": v.isoformat()}
    if isinstance(v, dict): return {k: conv(x) for k, x in v.items()}
    if isinstance(v, list): return [conv(x) for x in v]
    return v
print(json.dumps(conv(plistlib.load(open(sys.argv[1], "rb"))), sort_keys=True))
)";

// Python's plistlib writes a property list from JSON.
const char kWrite[] = R"(
import json, plistlib, sys
v = json.load(open(sys.argv[1]))
v["blob"] = b"\x00\x01binary"
plistlib.dump(v, open(sys.argv[2], "wb"))
)";

// If Python cannot read the file, its output is no JSON and the document is null. The caller has
// to test isObject before it looks at values, or missing keys would read as empty defaults.
QJsonDocument pythonRead(const QString& path)
{
    const auto r = TestMedia::run("python3", {"-c", kDump, path});
    return QJsonDocument::fromJson(r.out);
}
} // namespace

class TestPlist : public QObject
{
    Q_OBJECT
private slots:
    void writtenFileReadsInPython();
    void readsPythonWrittenFile();
    void rejectsMalformed_data();
    void rejectsMalformed();
    void deepNestingFailsCleanly();
    void writeFailsUnderAFile();
    void writeFailsOnAFullDisk();
};

void TestPlist::writtenFileReadsInPython()
{
    const QString path = TestMedia::scratchDir("plist") + "/out.plist";
    QVariantMap inner{{"flag", false}, {"n", qlonglong(-42)}};
    // Each entry covers another kind of value. The text holds characters that XML has to escape
    // and one outside ASCII, the list nests a map, and the bytes are given with a length because
    // they are not text.
    QVariantMap root{{"text", QString::fromUtf8("A & B <ü> \"q\"")},
                     {"yes", true},
                     {"count", 7},
                     {"ratio", 0.25},
                     {"list", QVariantList{"a", qlonglong(2), inner}},
                     {"inner", inner},
                     {"bytes", QByteArray("\x01\x02\xff", 3)},
                     {"when", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)}};
    QVERIFY(PlistFile::write(path, root));
    const QJsonDocument json = pythonRead(path);
    QVERIFY2(json.isObject(), "plistlib could not read the file");
    const QJsonObject o = json.object();
    QCOMPARE(o["text"].toString(), QString::fromUtf8("A & B <ü> \"q\""));
    QCOMPARE(o["yes"].toBool(), true);
    QCOMPARE(o["count"].toInt(), 7);
    QCOMPARE(o["ratio"].toDouble(), 0.25);
    QCOMPARE(o["list"].toArray().size(), 3);
    QCOMPARE(o["list"].toArray()[2].toObject()["n"].toInt(), -42);
    QCOMPARE(o["inner"].toObject()["flag"].toBool(), false);
    // JSON has no byte type, so kDump wraps the bytes as hex: 01 02 ff becomes "0102ff".
    QCOMPARE(o["bytes"].toObject()["data"].toString(), QString("0102ff"));
    // plistlib returns the time without a zone, so the text has no suffix. The value was given in
    // UTC, and the same clock time must come back.
    QCOMPARE(o["when"].toObject()["date"].toString(), QString("2024-05-06T07:08:09"));

    // And back through our own reader.
    const QVariantMap back = PlistFile::read(path).toMap();
    QCOMPARE(back["text"].toString(), root["text"].toString());
    QCOMPARE(back["yes"].toBool(), true);
    QCOMPARE(back["count"].toLongLong(), 7LL);
    QCOMPARE(back["bytes"].toByteArray(), QByteArray("\x01\x02\xff", 3));
    QCOMPARE(back["list"].toList()[0].toString(), QString("a"));
}

void TestPlist::readsPythonWrittenFile()
{
    const QString dir = TestMedia::scratchDir("plist");
    const QString json = dir + "/in.json", path = dir + "/in.plist";
    QFile f(json);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"Categories": ["General Video", "Devices"], "num": 12, "real": 1.5,
                "on": true, "nested": {"deeper": [{"x": "y"}]}, "empty": {}})");
    // Closed by hand because Python opens the file next; bytes still in the buffer would be
    // missing from what it reads.
    f.close();
    // A failed Python run is caught here, before a missing file could look like a fault of the
    // reader.
    QCOMPARE(TestMedia::run("python3", {"-c", kWrite, json, path}).exitCode, 0);
    QString error;
    const QVariant v = PlistFile::read(path, &error);
    QVERIFY2(v.type() == QVariant::Map, qPrintable(error));
    const QVariantMap m = v.toMap();
    QCOMPARE(m["Categories"].toStringList(), QStringList({"General Video", "Devices"}));
    // Scalars other than strings read as their text for readers that want text.
    QCOMPARE(m["num"].toString(), QString("12"));
    QCOMPARE(m["real"].toString(), QString("1.5"));
    QCOMPARE(m["on"].toString(), QString("true"));
    QCOMPARE(m["nested"].toMap()["deeper"].toList()[0].toMap()["x"].toString(), QString("y"));
    QVERIFY(m["empty"].toMap().isEmpty());
    // kWrite adds this value, since JSON cannot carry bytes. The length is given because the data
    // starts with a zero byte: 2 + 6 = 8. The literal is split because 'b' is a hex digit, and
    // "\x01b" would be read as a single escape.
    QCOMPARE(m["blob"].toByteArray(), QByteArray("\x00\x01"
                                                 "binary",
                                                 8));
}

void TestPlist::rejectsMalformed_data()
{
    // Each row is broken in one way, from plain text to well-formed XML that breaks the property
    // list rules, such as a key without its value.
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("hello");
    QTest::newRow("unclosed") << QByteArray("<plist><dict><key>a</key><string>b</string>");
    QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>");
    QTest::newRow("value without key")
        << QByteArray("<plist><dict><string>b</string></dict></plist>");
    QTest::newRow("unknown element") << QByteArray("<plist><thing/></plist>");
    QTest::newRow("element in string") << QByteArray("<plist><string>a<b/></string></plist>");
    QTest::newRow("no value") << QByteArray("<plist version=\"1.0\"></plist>");
}

void TestPlist::rejectsMalformed()
{
    QFETCH(QByteArray, xml);
    QString error;
    // The parser must do both: return an invalid value and explain it in the error text.
    QVERIFY(!PlistFile::parse(xml, &error).isValid());
    QVERIFY(!error.isEmpty());
}

void TestPlist::deepNestingFailsCleanly()
{
    // Builds 20000 nested arrays that are never closed. A reader that calls itself for each level
    // without a limit could run out of stack here; the test passes only if parse returns, and
    // without a value.
    QByteArray xml = "<plist>";
    for (int i = 0; i < 20000; ++i)
        xml += "<array>";
    QVERIFY(!PlistFile::parse(xml).isValid());
}

void TestPlist::writeFailsUnderAFile()
{
    const QString file = TestMedia::scratchDir("plist") + "/regular";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The parent of the target is a regular file, so no file can be created there, whatever the
    // rights of the user.
    QVERIFY(!PlistFile::write(file + "/x.plist", QVariantMap{{"a", "b"}}));
}

// On a full disk the write fails, and the file written before stays whole.
void TestPlist::writeFailsOnAFullDisk()
{
    const QString file = TestMedia::scratchDir("plist") + "/full.plist";
    const QVariantMap before{{"kept", "yes"}};
    QVERIFY(PlistFile::write(file, before));
    // Starts as true, so the check below can pass only if write itself returned false.
    bool written = true;
    {
        // The block ends the life of full before the checks, so they run once the guard is gone.
        FullDisk full(16);
        written = PlistFile::write(file, QVariantMap{{"longer", QString(100, 'x')}});
    }
    QVERIFY(!written);
    // The old map must come back complete, neither cut short nor mixed with the new one.
    QCOMPARE(PlistFile::read(file), QVariant(before));
    // The pattern also matches longer names that begin with full.plist, so a temporary file left
    // beside the target under such a name would be found.
    QCOMPARE(QDir(QFileInfo(file).path()).entryList({"full.plist*"}, QDir::Files | QDir::Hidden),
             QStringList{"full.plist"});
}

// No window is needed, so this form creates only a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TestPlist)
#include "tst_plist.moc"
