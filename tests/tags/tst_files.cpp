// Tags written into real files made by ffmpeg, read back by independent readers
// (mutagen, ffprobe), with the decoded audio checked to be untouched by every save.
#include "CAudioTagFile.h"
#include "CTagFileStream.h"
#include "CTagMemoryStream.h"
#include "TagIo.h"
#include "TagTestUtil.h"

#include <QJsonArray>
#include <QtTest>

using namespace TagTest;

namespace
{

// Bytes with FF followed by 00 inserted after every FF, as unsynchronisation does.
QByteArray unsync(const QByteArray& in)
{
    // A zero goes in only where the FF ends the buffer or the next byte is 00 or has its top three
    // bits set: FF E0 becomes FF 00 E0 and FF 00 becomes FF 00 00, while FF D8 and FF 41 stay as
    // they are. A reader that drops the 00 after each FF gets the input back.
    QByteArray out;
    for (int i = 0; i < in.size(); ++i) {
        out += in[i];
        if (uchar(in[i]) == 0xFF &&
            (i + 1 == in.size() || (uchar(in[i + 1]) & 0xE0) == 0xE0 || in[i + 1] == 0))
            out += char(0);
    }
    return out;
}

// The decoded audio of the mp3 fixture, which every retagged copy of it must keep: decoded once.
QByteArray mp3AudioMd5()
{
    // The static is filled on the first call rather than at program start, so no decoding happens
    // before a test asks for the sum.
    static const QByteArray md5 = decodedMd5(TestMedia::audioOnly("mp3"));
    return md5;
}

// Field lengths are in bytes with four-byte characters, so "artist" has a length of 24 and becomes
// 6 characters here. A field of another kind, such as a picture, gives an empty string, so an
// empty result does not prove that the field is missing.
QString fieldText(IAudioTagFile* f, int i)
{
    const TagField t = f->getField(i);
    return t.kind == TagKindText
               ? QString::fromWCharArray(static_cast<const wchar_t*>(t.data), t.len / 4)
               : QString();
}

} // namespace

// Qt Test runs initTestCase first and then the slots in this order. A slot whose name ends in
// _data is not a test: it fills the table from which the slot of the same name fetches one row per
// run.
class TstTagFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void facadeTypes();
    void facadeOperations();
    void mp3ConverterSequence();
    void mp3AllThreeTags();
    void id3v2Layouts_data();
    void id3v2Layouts();
    void id3v2KeepsChapters_data();
    void id3v2KeepsChapters();
    void id3v1Layout();
    void apeLayout();
    void aacConverterSequence();
    void apeFileConverterSequence();
    void wavInfo();
    void wavEdges();
    void hostileInput();
    void failedWritesReported();
    void paddingDropped();
    void id3v2KeepsFramesWithoutAField_data();
    void id3v2KeepsFramesWithoutAField();
    void lyrics3GoesWithId3v1();
    void wavKeepsUnmappedInfoItems();
};

void TstTagFiles::initTestCase()
{
    // The language of the comment frame follows the locale: mp3ConverterSequence expects "fre" in
    // COMM, so this has to be set before the first save.
    qputenv("LANG", "fr_FR.UTF-8");
    // The shared inputs are asked for up front because a failure in initTestCase makes Qt Test
    // skip all the other tests, instead of letting each of them fail for the same reason.
    QVERIFY(!TestMedia::audioOnly("mp3").isEmpty());
    QVERIFY(!jpegCover(4000).isEmpty());
}

void TstTagFiles::facadeTypes()
{
    const QString wav = TestMedia::audioOnly("wav");
    const QString text = TestMedia::scratchDir("tags") + "/plain.txt";
    writeAll(text, QByteArray("just some ascii text, nothing else\n").repeated(100));
    // The type has to follow the content: a wav named mp3 is still a wav, an mp3 needs no
    // extension, and plain text named mp3 gives -1.
    struct Case {
        const char* name;
        QString source, as;
        int type;
    } cases[] = {
        {"upper-case extension", TestMedia::audioOnly("mp3"), "SONG.MP3", TagFileMp3},
        {"wav named mp3", wav, "wav.mp3", TagFileWav},
        {"aac", TestMedia::audioOnly("aac"), "a.aac", TagFileAac},
        {"mp3 without extension", TestMedia::audioOnly("mp3"), "noext", TagFileMp3},
        {"text", text, "plain.mp3", -1},
    };
    for (const Case& c : cases) {
        const QString path = copyOf(c.source, c.as);
        // Starting from -2 keeps "never set" apart from -1, the expected answer for the text file,
        // so that case cannot pass by accident.
        int type = -2;
        readFields(path, &type);
        QVERIFY2(type == c.type, c.name);
    }
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring missing = wide(TestMedia::scratchDir("tags") + "/missing.mp3");
    QCOMPARE(f->open(missing.c_str()), -1);
    const std::wstring dir = wide(TestMedia::scratchDir("tags"));
    QCOMPARE(f->open(dir.c_str()), -1);
    QCOMPARE(f->open(static_cast<const wchar_t*>(nullptr)), -1);
    // After the three failed opens the object holds no file. Calls that return a number report -1,
    // and getField, which returns a field by value, marks the failure with an id of -1.
    QCOMPARE(f->type(), -1);
    QCOMPARE(f->fieldCount(), -1);
    QCOMPARE(f->save(), -1);
    QCOMPARE(f->clearAll(), -1);
    QCOMPARE(f->addField(TagField{-1, 0, 0, 4, L"x"}), -1);
    QCOMPARE(f->getField(0).id, -1);
    DestroyAudioTagFile(f);
    // Destroying a null pointer has to be accepted, so callers need no check of their own.
    DestroyAudioTagFile(nullptr);
}

void TstTagFiles::facadeOperations()
{
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "ops.mp3");
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    QCOMPARE(f->type(), int(TagFileMp3));
    // Emptying the tags first makes the indexes below start at zero, whatever fields the fixture
    // came with.
    QCOMPARE(f->clearAll(), 0);
    QCOMPARE(f->fieldCount(), 0);
    // Slot -1 goes to ID3v2 for mp3; explicit slots to their handlers.
    QCOMPARE(f->addField(TagField{-1, 0, 0, 20, L"title"}), 0);
    // The length is given in bytes at four per character: 6 letters make 24 here, and the 5
    // letters of "album" make 20.
    QCOMPARE(f->addField(TagField{TagSlotApe, 1, 0, 24, L"artist"}), 0);
    QCOMPARE(f->addField(TagField{TagSlotId3v1, 2, 0, 20, L"album"}), 0);
    // Three refusals that must leave the list alone: a slot that an mp3 does not have, a slot
    // number that is out of range, and an empty text. The count of 3 below shows that none of them
    // was added.
    QCOMPARE(f->addField(TagField{TagSlotMp4, 2, 0, 20, L"album"}), -1);
    QCOMPARE(f->addField(TagField{9, 2, 0, 20, L"album"}), -1);
    QCOMPARE(f->addField(TagField{-1, 2, 0, 0, L""}), -1);
    QCOMPARE(f->fieldCount(), 3);
    // Field order for mp3: ID3v2, APEv2, ID3v1.
    QCOMPARE(f->getField(0).slot, int(TagSlotId3v2));
    QCOMPARE(f->getField(1).slot, int(TagSlotApe));
    QCOMPARE(f->getField(2).slot, int(TagSlotId3v1));
    // An index past either end gives an empty field, with id -1 and null data, so a caller can
    // loop until the id turns negative.
    QCOMPARE(f->getField(3).id, -1);
    QCOMPARE(f->getField(-1).data, static_cast<const void*>(nullptr));
    // Index 1 is the APE artist, so naming the ID3v2 slot is refused and the old text stays. A
    // slot of -1 means that the field keeps the slot it is in; setField cannot move a field to
    // another tag.
    QCOMPARE(f->setField(1, TagField{TagSlotId3v2, 1, 0, 8, L"no"}), -1);
    QCOMPARE(fieldText(f, 1), QString("artist"));
    QCOMPARE(f->setField(1, TagField{-1, 1, 0, 8, L"AB"}), 0);
    QCOMPARE(fieldText(f, 1), QString("AB"));
    // The change by id follows the same pattern: a call that names slot 0 is refused, one with -1
    // goes through, and the changed album is still in the ID3v1 slot afterwards.
    QCOMPARE(f->setFieldsById(2, TagField{0, 2, 0, 8, L"zz"}), -1);
    QCOMPARE(f->setFieldsById(2, TagField{-1, 2, 0, 8, L"zz"}), 0);
    QCOMPARE(fieldText(f, 2), QString("zz"));
    QCOMPARE(f->getField(2).slot, int(TagSlotId3v1));
    QCOMPARE(f->save(), 0);
    f->close();
    QCOMPARE(f->type(), -1);

    // After the ID3v2 tag grew, the APE field is still found at its new place.
    QCOMPARE(f->open(w.c_str()), 0);
    // The comment of 3000 characters joins the ID3v2 fields, so it takes index 1 and pushes the
    // APE artist from index 1 to 2. On disk the larger ID3v2 tag in front of the audio also moves
    // the APE tag at the end.
    QCOMPARE(f->fieldCount(), 3);
    QCOMPARE(f->addField(TagField{-1, 6, 0, int32_t(4 * 3000), std::wstring(3000, L'c').c_str()}),
             0);
    QCOMPARE(f->save(), 0);
    QCOMPARE(fieldText(f, 2), QString("AB"));
    QCOMPARE(f->getField(2).slot, int(TagSlotApe));
    // Four fields go down to one: removing id 1 takes the APE artist, index 0 is then the ID3v2
    // title, and clearing the ID3v1 slot takes the album. Only the long comment is left.
    QCOMPARE(f->removeFieldsById(1), 0);
    QCOMPARE(f->removeField(0), 0);
    QCOMPARE(f->removeField(5), -1);
    // Clearing tells an unknown slot from an empty one: 8 is refused, while the MP4 slot, which an
    // mp3 cannot fill, counts as cleared already. addField is stricter and refused that same slot
    // above.
    QCOMPARE(f->clearSlot(8), -1);
    QCOMPARE(f->clearSlot(TagSlotMp4), 0);
    QCOMPARE(f->clearSlot(TagSlotId3v1), 0);
    QCOMPARE(f->fieldCount(), 1);
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    const QStringList fields = readFields(path);
    QCOMPARE(fields.size(), 1);
    // A line from readFields is slot, id and text, so this is ID3v2 (1), comment (6) and the start
    // of the long text.
    QVERIFY(fields[0].startsWith("1:6:ccc"));
}

void TstTagFiles::mp3ConverterSequence()
{
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "conv.mp3");
    const QByteArray md5 = mp3AudioMd5();
    // writeLikeConverter replaces the whole set of fields instead of adding to it. The later calls
    // rely on this: one title leaves just that title, and an empty list clears the file.
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QByteArray raw = readAll(path);
    QVERIFY(raw.startsWith("ID3\x03\x00"));
    // Fields added without a slot go to ID3v2 alone, so neither an ID3v1 tag, which would be the
    // last 128 bytes, nor an APE tag may turn up.
    QVERIFY(!raw.right(128).startsWith("TAG"));
    QVERIFY(!raw.contains("APETAGEX"));
    const QJsonObject id3 = mutagenRead(path, "id3").object();
    // mutagen gives the version as three numbers, 2, 3 and 0 for ID3v2.3, so index 1 is the one to
    // check.
    QCOMPARE(id3.value("version").toArray().at(1).toInt(), 3);
    const QJsonObject frames = id3.value("frames").toObject();
    QCOMPARE(frames.value("TIT2").toArray().at(0).toString(), converterTags()[0].text);
    QCOMPARE(frames.value("TCON").toArray().at(0).toString(), QString("Rock"));
    QCOMPARE(frames.value("TRCK").toArray().at(0).toString(), QString("3/12"));
    QCOMPARE(frames.value("TPOS").toArray().at(0).toString(), QString("1/2"));
    QCOMPARE(frames.value("TPE2").toArray().at(0).toString(), QString("Album Artist"));
    QCOMPARE(frames.value("TCOM").toArray().at(0).toString(), QString("Composer"));
    QCOMPARE(frames.value("TCOP").toArray().at(0).toString(), QString("(c) Someone"));
    const QJsonObject comm = frames.value("COMM").toArray().at(0).toObject();
    // This language comes from the LANG value set in initTestCase, not from the tag that was
    // passed in.
    QCOMPARE(comm.value("lang").toString(), QString("fre"));
    QCOMPARE(comm.value("text").toString(), QString("A comment"));
    const QJsonObject apic = frames.value("APIC").toArray().at(0).toObject();
    QCOMPARE(apic.value("mime").toString(), QString("image/jpeg"));
    QCOMPARE(apic.value("type").toInt(), 3);
    QCOMPARE(apic.value("len").toInt(), converterTags()[8].picture.size());
    QVERIFY(!frames.contains("TIT1")); // grouping has no ID3v2 frame
    // Text frames use encoding 1 with a byte-order mark.
    const int at = raw.indexOf("TIT2");
    QCOMPARE(raw.mid(at + 10, 3), QByteArray("\x01\xFF\xFE"));
    QCOMPARE(ffprobeTags(path).value("title").toString(), converterTags()[0].text);

    // Shrinking, growing and clearing keep the audio identical.
    QCOMPARE(writeLikeConverter(path, {{0, "t", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    // The full set written before must be gone, with nothing left over from the longer tag.
    QCOMPARE(readFields(path), QStringList{"1:0:t"});
    // The tag goes from a single letter to 5000 characters and a cover, and is then emptied, so
    // the audio has to be moved back and forward again without losing a byte.
    QCOMPARE(writeLikeConverter(path, {{0, QString(5000, 'x'), {}}, {9, {}, jpegCover(30000)}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(decodedMd5(path), md5);
    // Only the encoder frame, which has no field, is left in the tag.
    QVERIFY(readAll(path).endsWith(mp3Audio()));
    // Clearing removes fields, not the whole tag. A frame that maps to no field is carried over,
    // so an ID3v2 tag remains in front of the audio.
    QCOMPARE(mutagenRead(path, "id3").object().value("frames").toObject().keys(),
             QStringList{"TSSE"});
}

void TstTagFiles::mp3AllThreeTags()
{
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "three.mp3");
    // The file starts as bare audio because the fixture's own tag holds an encoder frame that
    // clearing keeps. With it in place, the comparison at the end, which expects exactly the
    // audio, could not hold.
    writeAll(path, mp3Audio());
    const QByteArray audio = readAll(path);
    // The APE tag is saved first, and v1=2 then tells mutagen to create an ID3v1 tag. That gives
    // the usual layout of ID3v2, audio, APE and ID3v1, with ID3v1 in the last 128 bytes.
    pythonRun("import sys\n"
              "from mutagen.id3 import ID3,TIT2,TALB\n"
              "from mutagen.apev2 import APEv2\n"
              "a=APEv2();a['Title']='ape title';a['Artist']='ape artist';a.save(sys.argv[1])\n"
              "t=ID3();t.add(TIT2(encoding=3,text='v2 title'));t.add(TALB(encoding=3,text='v2 "
              "album'));t.save(sys.argv[1],v2_version=4,v1=2)\n",
              {path});
    QVERIFY(readAll(path).startsWith("ID3\x04"));
    QVERIFY(readAll(path).contains("APETAGEX"));
    QVERIFY(readAll(path).right(128).startsWith("TAG"));
    const QStringList fields = readFields(path);
    QCOMPARE(fields, (QStringList{"1:0:v2 title", "1:2:v2 album", "6:0:ape title", "6:1:ape artist",
                                  "0:0:v2 title", "0:2:v2 album"}));
    const QByteArray md5 = decodedMd5(path);
    // The APE tag is rewritten in front of the ID3v1 tag.
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    // Index 2 is the APE title, after the two ID3v2 fields. It grows from 9 to 20 characters, so
    // the ID3v1 tag behind it has to be moved to remain the last 128 bytes.
    QCOMPARE(f->setField(2, TagField{-1, 0, 0, 4 * 20, L"a longer ape title!!"}), 0);
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    QVERIFY(readAll(path).right(128).startsWith("TAG"));
    const QJsonObject ape = mutagenRead(path, "ape").object();
    QCOMPARE(ape.value("Title").toString(), QString("a longer ape title!!"));
    QCOMPARE(decodedMd5(path), md5);
    // Clearing all removes all three tags and leaves exactly the audio.
    QCOMPARE(writeLikeConverter(path, {}), 0);
    // Since no frame without a field was in these tags, nothing is kept and the file is byte for
    // byte the bare audio again.
    QCOMPARE(readAll(path), audio);
}

void TstTagFiles::id3v2Layouts_data()
{
    // Each row pairs the raw bytes of a tag with the lines readFields must give for it: slot, id
    // and text, or the byte count for a picture. The lines come in the order of the frames in the
    // tag.
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QStringList>("fields");
    // The size is given because of the zero inside the text, and 23 includes the closing zero of
    // the literal. The data holds both FF E0 and FF 00, the two kinds of pair that
    // unsynchronisation has to split.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 jpeg data \xFF\x00 more", 23);
    // This is encoding 1, the mark FF FE, five characters and a 16-bit terminator, 15 bytes in
    // all. The terminator must not show up in the text that is read.
    const QByteArray utf16Title = QByteArray("\x01\xFF\xFET\0i\0t\0l\0e\0\0\0", 15);
    // Version 2.2 has three-letter frame names and a three-letter image format in place of a MIME
    // type. The genre is a reference, "(17)", which has to be read as its name, Rock.
    QTest::newRow("v2.2") << id3Tag(2, 0,
                                    id3Frame(2, "TT2", QByteArray("\0Old title", 10)) +
                                        id3Frame(2, "COM", QByteArray("\0eng\0note", 9)) +
                                        id3Frame(2, "PIC", QByteArray("\0JPG\x03\0", 6) + jpeg) +
                                        id3Frame(2, "TCO", QByteArray("\0(17)", 5)))
                          << QStringList{"1:0:Old title", "1:6:note", "1:9:<23 bytes>", "1:3:Rock"};
    // The size 6 of a v2.3 extended header leaves out its own four bytes, so 10 bytes are skipped
    // before the first frame. The 64 zeros at the end are padding, and the walk must stop there.
    QTest::newRow("v2.3 extended header")
        << id3Tag(3, 0x40,
                  QByteArray("\0\0\0\x06\0\0\0\0\0\0", 10) + id3Frame(3, "TIT2", utf16Title) +
                      QByteArray(64, 0))
        << QStringList{"1:0:Title"};
    // The title frame holds 201 bytes, which a syncsafe size writes as 00 00 01 49 (128 + 73).
    // Read as a plain number that would be 329 and run past the frame. In TDRC the encoding byte
    // is a separate literal because the digits of the year would otherwise become part of the hex
    // escape.
    QTest::newRow("v2.4 syncsafe sizes and TDRC")
        << id3Tag(4, 0,
                  id3Frame(4, "TIT2", QByteArray(1, 3) + QByteArray(200, 'a')) +
                      id3Frame(4, "TDRC",
                               QByteArray("\x03"
                                          "2020-05-06",
                                          11)))
        << QStringList{"1:0:" + QString(200, 'a'), "1:4:2020-05-06"};
    // In v2.4 the same size of 6 counts the whole extended header, its own four bytes included, so
    // only 6 bytes are skipped. Using the v2.3 rule here would cut into the TPE1 frame.
    QTest::newRow("v2.4 extended header")
        << id3Tag(4, 0x40,
                  QByteArray("\0\0\0\x06\x01\0", 6) + id3Frame(4, "TPE1",
                                                               QByteArray("\x00"
                                                                          "Art",
                                                                          4)))
        << QStringList{"1:1:Art"};
    // The frame sizes were set before the zeros went in, so the reader has to undo the whole tag
    // before it walks the frames. The title is the character U+00FF, stored as FF 00, which gains
    // a zero of its own and comes back wrong if that zero is not removed.
    QTest::newRow("v2.3 unsynchronised tag")
        << id3Tag(3, 0x80,
                  unsync(id3Frame(3, "APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + jpeg) +
                         id3Frame(3, "TIT2", QByteArray("\x01\xFF\xFE\xFF\0\0\0", 7))))
        << QStringList{"1:9:<23 bytes>", QString::fromUtf8("1:0:\xC3\xBF")};
    // Here the tag flag is clear and the frame flags 0003 apply to this frame alone. The four
    // length bytes come before the picture header and must be skipped, and only this frame's bytes
    // are restored.
    QTest::newRow("v2.4 frame unsync and length indicator")
        << id3Tag(4, 0,
                  id3Frame(4, "APIC",
                           QByteArray("\0\0\0\x22", 4) +
                               unsync(QByteArray("\0image/jpeg\0\x03\0", 14) + jpeg),
                           0x0003))
        << QStringList{"1:9:<23 bytes>"};
    // The two zeros after "eng" end an empty description, since a terminator is 16 bits wide in
    // this encoding. The comment itself starts right behind them.
    QTest::newRow("utf-16 without byte-order mark is little-endian")
        << id3Tag(3, 0,
                  id3Frame(3, "COMM",
                           QByteArray("\x01"
                                      "eng"
                                      "\0\0"
                                      "A\0b\0c\0",
                                      12)))
        << QStringList{"1:6:Abc"};
    // The mark FE FF turns the byte order round: 00 41 is "A" here, while read as little-endian it
    // would be U+4100.
    QTest::newRow("utf-16 big-endian mark")
        << id3Tag(3, 0, id3Frame(3, "TALB", QByteArray("\x01\xFE\xFF\0A\0B", 7)))
        << QStringList{"1:2:AB"};
    // A GEOB frame counts as a picture only if its MIME type is an image. The file name and
    // description in front of the data are not part of the 23 bytes.
    QTest::newRow("GEOB image and non-image")
        << id3Tag(3, 0,
                  id3Frame(3, "GEOB", QByteArray("\0image/jpeg\0f.jpg\0desc\0", 23) + jpeg) +
                      id3Frame(3, "GEOB", QByteArray("\0application/octet-stream\0f\0d\0xyz", 32)))
        << QStringList{"1:9:<23 bytes>"};
    // The TPE1 header claims 0x7F000000 bytes where only two follow. Reading ends there, but the
    // title found before it must still be returned.
    QTest::newRow("bad frames stop the walk") << id3Tag(3, 0,
                                                        id3Frame(3, "TIT2", QByteArray("\0ok", 3)) +
                                                            QByteArray("TPE1\x7F\0\0\0\0\0xx", 12))
                                              << QStringList{"1:0:ok"};
}

void TstTagFiles::id3v2Layouts()
{
    QFETCH(QByteArray, tag);
    QFETCH(QStringList, fields);
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "layout.mp3");
    writeAll(path, tag + mp3Audio());
    QCOMPARE(readFields(path), fields);
    const QByteArray md5 = mp3AudioMd5();
    // Rewritten as v2.3; everything read survives and mutagen agrees.
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    // The field is accepted into the list, so the loss shows only after saving: the expected lines
    // below are the original ones, without id 12.
    QCOMPARE(f->addField(TagField{-1, 12, 0, 4, L"g"}), 0); // no frame: dropped on save
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    QStringList expected = fields;
    QCOMPARE(readFields(path), expected);
    QCOMPARE(decodedMd5(path), md5);
    const QJsonObject id3 = mutagenRead(path, "id3").object();
    QCOMPARE(id3.value("version").toArray().at(1).toInt(), 3);
    const QByteArray raw = readAll(path);
    // Bytes 6 to 9 hold the tag size without its 10-byte header, so the audio must begin exactly
    // at 10 plus that size. A wrong size would make players look for the first audio frame in the
    // wrong place.
    QCOMPARE(raw.mid(int(10 + TagIo::syncsafe32(
                                  reinterpret_cast<const unsigned char*>(raw.constData()) + 6))),
             mp3Audio());
}

void TstTagFiles::id3v2KeepsChapters_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("v2.3") << 3;
    QTest::newRow("v2.4") << 4;
}

void TstTagFiles::id3v2KeepsChapters()
{
    QFETCH(int, version);
    // ffmpeg writes chapters of an mp3 as CHAP/CTOC frames; tagging must not erase them.
    const QString meta = TestMedia::scratchDir("tags") + "/chapters.txt";
    writeAll(
        meta,
        ";FFMETADATA1\ntitle=Source\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two \xC3\xA9\n");
    // The version is part of the fixture's name, so the two rows do not share a file. The title
    // and the chapters are taken from the second input, the metadata file.
    const QString source = TestMedia::fixture(
        QString("chapters_v%1.mp3").arg(version),
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-i", meta, "-map_metadata", "1",
         "-map_chapters", "1", "-id3v2_version", QString::number(version), "-write_xing", "0"});
    const QString path = copyOf(source, "chapters.mp3");
    const QByteArray md5 = decodedMd5(path);
    // The write replaces all fields, so what is left of the source tag below got through as frames
    // without a field.
    QCOMPARE(writeLikeConverter(path, {{0, "New title", {}}, {9, {}, jpegCover(4000)}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QJsonObject frames = mutagenRead(path, "id3").object().value("frames").toObject();
    QCOMPARE(frames.value("TIT2").toArray().at(0).toString(), QString("New title"));
    const QJsonArray chaps = frames.value("CHAP").toArray();
    QCOMPARE(chaps.size(), 2);
    // The second chapter starts at 1000 in a time base of 1/1000, and CHAP counts in milliseconds,
    // so the number is the same. Its title is a frame nested inside CHAP, and the accented letter
    // shows that the nested text is still readable too.
    QCOMPARE(chaps.at(1).toObject().value("start").toInt(), 1000);
    QCOMPARE(chaps.at(1).toObject().value("sub").toArray().at(0).toString(),
             QString::fromUtf8("Two \xC3\xA9"));
    QCOMPARE(frames.value("CTOC").toArray().at(0).toObject().value("children").toArray().size(), 2);
    QVERIFY(frames.contains("TSSE")); // the encoder frame, not ours either
    const QJsonArray probed =
        QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object().value("chapters").toArray();
    QCOMPARE(probed.size(), 2);
}

void TstTagFiles::id3v1Layout()
{
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "v1.mp3");
    // Without an ID3v2 tag in front, each saved file is the audio plus 128 bytes, which the size
    // check in the loop depends on.
    writeAll(path, mp3Audio());
    const QByteArray gbkChar = QString::fromUtf8("\xE4\xB8\xAD").toUtf8();
    struct Case {
        const char* name;
        std::vector<Tag> tags;
        QByteArray expected; // the 125 bytes after "TAG"
    };
    // The parts add up to 30 + 30 + 30 + 4 + 30 + 1 = 125 bytes. Short texts are filled with zeros
    // and long ones cut, but the comment is used as given, so callers must pass exactly 30 bytes.
    auto bytes = [](const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                    const QByteArray& year, const QByteArray& comment30, uchar genre) {
        auto pad = [](QByteArray b, int n) { return b.leftJustified(n, '\0', true); };
        return pad(title, 30) + pad(artist, 30) + pad(album, 30) + pad(year, 4) + comment30 +
               char(genre);
    };
    // The last character takes two bytes in the tag, making 31 for a field of 30. It has to be
    // left out whole, so 29 letters and a zero are expected.
    const QString title29 = QString(29, 'T') + QString::fromUtf8("\xE4\xB8\xAD");
    // A track number takes the last two of the 30 comment bytes, a zero and the number, leaving 28
    // for text. "7/12" is stored as 7, and track 0 is not stored at all. Genre 17 is Rock, an
    // unknown name becomes 12, and 255 stands where no genre was given.
    const Case cases[] = {
        {"all fields",
         {{0, "T", {}},
          {1, "A", {}},
          {2, "B", {}},
          {4, "1999", {}},
          {6, "c", {}},
          {5, "7/12", {}},
          {3, "Rock", {}}},
         bytes("T", "A", "B", "1999",
               QByteArray("c") + QByteArray(27, ' ') + QByteArray("\0\x07", 2), 17)},
        {"track first cuts comment to 28",
         {{5, "9", {}}, {6, QString(30, 'x'), {}}},
         bytes("", "", "", "", QByteArray(28, 'x') + QByteArray("\0\x09", 2), 255)},
        {"30-char comment without track",
         {{6, QString(30, 'y'), {}}},
         bytes("", "", "", "", QByteArray(30, 'y'), 255)},
        {"track 0 and unknown genre",
         {{5, "0", {}}, {3, "Not a genre", {}}},
         bytes("", "", "", "", QByteArray(30, 0), 12)},
        {"two-byte character not split",
         {{0, title29, {}}},
         bytes(QByteArray(29, 'T'), "", "", "", QByteArray(30, 0), 255)},
    };
    // All cases reuse one file, so each save has to replace the tag of the case before. A tag
    // added behind the old one would make the file 256 bytes longer than the audio instead of 128.
    for (const Case& c : cases) {
        IAudioTagFile* f = CreateAudioTagFile();
        const std::wstring w = wide(path);
        QCOMPARE(f->open(w.c_str()), 0);
        f->clearAll();
        for (const Tag& t : c.tags) {
            const std::wstring v = wide(t.text);
            // The slot is named because a field added to an mp3 with -1 would go to ID3v2. The
            // fields are added in the order of the table, which lets one case set the track before
            // the comment.
            QCOMPARE(f->addField(TagField{TagSlotId3v1, t.id, 0, int32_t(v.size() * 4), v.c_str()}),
                     0);
        }
        QCOMPARE(f->save(), 0);
        DestroyAudioTagFile(f);
        const QByteArray raw = readAll(path);
        QCOMPARE(raw.size(), mp3Audio().size() + 128);
        QVERIFY2(raw.right(128) == "TAG" + c.expected, c.name);
    }
    // Read back as written (the track of case 1 is found again).
    writeAll(path, mp3Audio() + "TAG" +
                       bytes("T", "A", "B", "1999",
                             QByteArray("c") + QByteArray(27, ' ') + QByteArray("\0\x07", 2), 17));
    // The fields come back in a fixed order, with the track before the comment and the genre last.
    // The spaces that fill the comment are removed, and the total 12 of "7/12" is lost because the
    // tag has room for one number only.
    QCOMPARE(readFields(path),
             (QStringList{"0:0:T", "0:1:A", "0:2:B", "0:4:1999", "0:5:7", "0:6:c", "0:3:Rock"}));
    const QJsonObject frames = mutagenRead(path, "id3").object().value("frames").toObject();
    QCOMPARE(frames.value("TIT2").toArray().at(0).toString(), QString("T"));
    QCOMPARE(frames.value("TRCK").toArray().at(0).toString(), QString("7"));
}

void TstTagFiles::apeLayout()
{
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "ape.mp3");
    // An item is the value's size and the flags, both little-endian, then the key, a zero and the
    // value, which has no terminator. Flag value 2 marks binary data.
    auto apeItem = [](const QByteArray& key, const QByteArray& value, int flags = 0) {
        unsigned char h[8];
        TagIo::putLe32(h, uint32_t(value.size()));
        TagIo::putLe32(h + 4, uint32_t(flags));
        return QByteArray(reinterpret_cast<const char*>(h), 8) + key + '\0' + value;
    };
    // The same 32 bytes serve as header and as footer; only the flags tell them apart. The size
    // passed in covers the items and the footer but not the header, hence items.size() + 32 in the
    // cases.
    auto apeBlock = [](uint32_t version, uint32_t size, uint32_t count, uint32_t flags) {
        unsigned char b[32] = {};
        std::memcpy(b, "APETAGEX", 8);
        TagIo::putLe32(b + 8, version);
        TagIo::putLe32(b + 12, size);
        TagIo::putLe32(b + 16, count);
        TagIo::putLe32(b + 20, flags);
        return QByteArray(reinterpret_cast<const char*>(b), 32);
    };
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 picture", 12);
    const QByteArray items = apeItem("TITLE", "A\xA9") +
                             apeItem("Cover Art (back)", QByteArray("b.jpg\0", 6) + jpeg, 2) +
                             apeItem("Album Artist", "dropped") + apeItem("Artist", "Someone");
    // The version decides the text encoding: 1000 reads the title as cp1252, while 2000 expects
    // UTF-8 and leaves it out. A count of 65536 is accepted and yields the items that are really
    // there, but 65537 makes the whole tag be ignored, as does a size that is too large or reaches
    // back past the start of the file.
    struct Case {
        const char* name;
        QByteArray tail;
        QStringList fields;
    } cases[] = {
        {"v1 footer only, cp1252",
         items + apeBlock(1000, uint32_t(items.size() + 32), 4, 0),
         {QString::fromUtf8("6:0:A\xC2\xA9"), "6:9:<12 bytes>", "6:1:Someone"}},
        {"v2 with header: bytes are not utf-8",
         apeBlock(2000, uint32_t(items.size() + 32), 4, 0xA0000000) + items +
             apeBlock(2000, uint32_t(items.size() + 32), 4, 0x80000000),
         {"6:9:<12 bytes>", "6:1:Someone"}},
        {"version 2001 ignored", items + apeBlock(2001, uint32_t(items.size() + 32), 4, 0), {}},
        {"65537 items ignored", items + apeBlock(2000, uint32_t(items.size() + 32), 65537, 0), {}},
        {"size too large ignored", items + apeBlock(2000, 0x1000000 + 33, 4, 0), {}},
        {"size past start of file", items + apeBlock(2000, 0x100000, 4, 0), {}},
        {"huge item count reads what fits",
         items + apeBlock(2000, uint32_t(items.size() + 32), 65536, 0),
         {"6:9:<12 bytes>", "6:1:Someone"}},
    };
    for (const Case& c : cases) {
        writeAll(path, mp3Audio() + c.tail);
        QVERIFY2(readFields(path) == c.fields, c.name);
    }
    // Rewriting: header and footer, picture as front cover, duplicates dropped, items with
    // no field (here "Album Artist", which the APE tag does not map) kept as they were.
    writeAll(path, mp3Audio() + items + apeBlock(1000, uint32_t(items.size() + 32), 4, 0));
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    // Both additions are accepted and sorted out by the save: the second title loses to the one
    // already there, and id 10 has no APE item. The count falls from 5 to 3, which shows that the
    // field list is brought in line with the file after saving.
    QCOMPARE(f->addField(TagField{TagSlotApe, 0, 0, 12, L"dup"}), 0);
    QCOMPARE(f->addField(TagField{TagSlotApe, 10, 0, 12, L"aar"}), 0);
    QCOMPARE(f->save(), 0);
    QCOMPARE(f->fieldCount(), 3);
    DestroyAudioTagFile(f);
    const QByteArray raw = readAll(path);
    const QByteArray tail = raw.mid(mp3Audio().size());
    QVERIFY(tail.startsWith("APETAGEX"));
    const unsigned char* h = reinterpret_cast<const unsigned char*>(tail.constData());
    // The footer is the last 32 bytes. The old tag had none in front, so finding "APETAGEX" at
    // both ends shows that a header was added.
    const unsigned char* ft = h + tail.size() - 32;
    QCOMPARE(TagIo::le32(h + 8), 2000u);
    // The top bit says that the tag has a header, and bit 29 that this block is it, so the header
    // has both set and the footer only the top one.
    QCOMPARE(TagIo::le32(h + 20), 0xA0000000u);
    QCOMPARE(TagIo::le32(ft + 20), 0x80000000u);
    // The size leaves out the header, so it is the length of the whole tag minus 32.
    QCOMPARE(int(TagIo::le32(ft + 12)), tail.size() - 32);
    // These are the title, the picture and the artist, plus the "Album Artist" item that was
    // carried over.
    QCOMPARE(TagIo::le32(ft + 16), 4u);
    const QJsonObject ape = mutagenRead(path, "ape").object();
    QCOMPARE(ape.value("Album Artist").toString(), QString("dropped"));
    // The single cp1252 byte A9 has become the two bytes C2 A9, because text in a version 2000 tag
    // is UTF-8.
    QCOMPARE(ape.value("Title").toString(), QString::fromUtf8("A\xC2\xA9"));
    QCOMPARE(ape.value("Artist").toString(), QString("Someone"));
    // The save writes its own file name, so the "b.jpg" of the source is not kept. The length
    // covers only the 12 picture bytes behind the name.
    QCOMPARE(ape.value("Cover Art (front)").toObject().value("name").toString(),
             QString("conver.jpg"));
    QCOMPARE(ape.value("Cover Art (front)").toObject().value("len").toInt(), jpeg.size());
    // Clearing removes every field; the kept item stays, alone in its tag.
    QCOMPARE(writeLikeConverter(path, {}), 0);
    const QJsonObject left = mutagenRead(path, "ape").object();
    QCOMPARE(left.keys(), QStringList{"Album Artist"});
    QVERIFY(readAll(path).startsWith(mp3Audio()));
}

void TstTagFiles::aacConverterSequence()
{
    const QString path = copyOf(TestMedia::audioOnly("aac"), "conv.aac");
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path), md5);
    int type = -1;
    const QStringList fields = readFields(path, &type);
    QCOMPARE(type, int(TagFileAac));
    QCOMPARE(fields.size(), 12); // all but grouping, in ID3v2
    QCOMPARE(ffprobeTags(path).value("title").toString(), converterTags()[0].text);
    QCOMPARE(writeLikeConverter(path, {}), 0);
    // This fixture has no tag of its own, so clearing leads back to the very same bytes, unlike
    // the mp3 fixture with its encoder frame.
    QCOMPARE(readAll(path), readAll(TestMedia::audioOnly("aac")));
}

void TstTagFiles::apeFileConverterSequence()
{
    // A Monkey's Audio stream header (version 3990, 2 channels, 44.1 kHz, 16 bits) and
    // payload bytes standing in for the frames.
    QByteArray mac("MAC \x96\x0f\0\0\x34\0\0\0", 12);
    // The last 8 bytes are little-endian numbers: 10 00 is 16 bits, 02 00 is two channels and 44
    // ac 00 00 is 44100. In the line above, 96 0f is version 3990.
    mac += QByteArray(40, 0) +
           QByteArray("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\0\x02\0\x44\xac\0\0", 24);
    // The payload cannot be decoded, so this test compares bytes where the others compare the
    // decoded audio. The changing values make a shift or an overwritten part visible.
    QByteArray payload(5000, 0);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 13);
    const QString path = TestMedia::scratchDir("tags") + "/song.ape";
    writeAll(path, mac + payload);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    int type = -1;
    QCOMPARE(readFields(path, &type).size(), 9); // the APE handler keeps ids 0-9
    QCOMPARE(type, int(TagFileApe));
    // The tag is added behind the audio, so the start of the file must not have changed at all.
    QVERIFY(readAll(path).startsWith(mac + payload));
    const QJsonObject ape = mutagenRead(path, "ape").object();
    QCOMPARE(ape.value("Title").toString(), converterTags()[0].text);
    QCOMPARE(ape.value("Track").toString(), QString("3/12"));
    QCOMPARE(ape.value("Cover Art (front)").toObject().value("len").toInt(),
             converterTags()[8].picture.size());
    QCOMPARE(writeLikeConverter(path, {}), 0);
    QCOMPARE(readAll(path), mac + payload);
}

void TstTagFiles::wavInfo()
{
    // With the bitexact flag ffmpeg leaves out the item in which it names itself. That item has no
    // field and would be kept when clearing, and the last comparison with the source would fail.
    const QString source = TestMedia::fixture(
        "plain.wav", {"-f", "lavfi", "-i", "sine=duration=1", "-fflags", "+bitexact"});
    const QString path = copyOf(source, "conv.wav");
    const QByteArray md5 = decodedMd5(path);
    QCOMPARE(writeLikeConverter(path, converterTags()), 0);
    QCOMPARE(decodedMd5(path), md5);
    const QByteArray raw = readAll(path);
    // The RIFF size leaves out the first 8 bytes of the file, the name and the size itself, and
    // has to grow along with the added list.
    QCOMPARE(int(TagIo::le32(reinterpret_cast<const unsigned char*>(raw.constData()) + 4)),
             raw.size() - 8);
    const QByteArray original = readAll(source);
    // The comparison starts at 8 because the size field in front of it is the one part of the old
    // bytes that has to change.
    QCOMPARE(raw.mid(8, original.size() - 8), original.mid(8)); // the list goes behind the data
    const QJsonObject tags = ffprobeTags(path);
    // INFO texts are written in the legacy GBK code page, which readers see as bytes.
    QVERIFY(raw.contains(QByteArray("INAM\x10\0\0\0Title \xA8\xA6t\xA8\xA6 \xD6\xD0\0\0", 24)));
    QCOMPARE(tags.value("artist").toString(), QString("Artist"));
    QCOMPARE(tags.value("album").toString(), QString("Album"));
    QCOMPARE(tags.value("genre").toString(), QString("Rock"));
    QCOMPARE(tags.value("date").toString(), QString("2021"));
    QCOMPARE(tags.value("track").toString(), QString("3/12"));
    QCOMPARE(tags.value("comment").toString(), QString("A comment"));
    QCOMPARE(tags.value("copyright").toString(), QString("(c) Someone"));
    // Sub-chunk sizes: text, zero byte, pad to even.
    QCOMPARE(raw.mid(raw.indexOf("IART") + 4, 4),
             QByteArray("\x08\0\0\0", 4)); // "Artist" + 0 + pad
    QCOMPARE(raw.mid(raw.indexOf("ICRD") + 4, 4), QByteArray("\x06\0\0\0", 4)); // "2021" + 0 + pad
    QCOMPARE(readFields(path).size(), 8);
    QCOMPARE(writeLikeConverter(path, {{0, "Short", {}}}), 0);
    QCOMPARE(decodedMd5(path), md5);
    // "Short" and its zero make 6 bytes, which is even, so no pad is added. Where there is one,
    // the written size counts it: "2021" takes 4 + 1 + 1 = 6 as well.
    QCOMPARE(readAll(path).mid(readAll(path).indexOf("INAM") + 4, 4), QByteArray("\x06\0\0\0", 4));
    QCOMPARE(writeLikeConverter(path, {}), 0);
    // An empty list is removed completely and the RIFF size goes back to its old value, so no
    // bytes differ from the source.
    QCOMPARE(readAll(path), readAll(source));
}

void TstTagFiles::wavEdges()
{
    // This is mono audio with 8 bits per sample, so a data chunk can have an odd length.
    const QByteArray fmt("fmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x44\xac\0\0\x01\0\x08\0", 24);
    // The size counts "WAVE" and the body; extra makes the header claim that many bytes more than
    // there are.
    auto riff = [](const QByteArray& body, int extra = 0) {
        unsigned char s[4];
        TagIo::putLe32(s, uint32_t(body.size() + 4 + extra));
        return QByteArray("RIFF") + QByteArray(reinterpret_cast<const char*>(s), 4) + "WAVE" + body;
    };
    // The chunk size is 3, but the chunk takes up 4 bytes of data because a pad byte follows an
    // odd length. A reader that goes by the size alone would look for the next chunk one byte
    // early.
    const QByteArray oddData = QByteArray("data\x03\0\0\0\x80\x81\x82\0", 12);
    // The list size 0x1c is 28: 4 for "INFO", 10 for the track item and 14 for the name item. The
    // name has an odd size of 5, and its pad byte is not counted there, the other way round from
    // what a save writes.
    const QByteArray info = QByteArray("LIST\x1c\0\0\0INFO", 12) +
                            QByteArray("ITRK\x02\0\0\0"
                                       "3\0",
                                       10) +
                            QByteArray("INAM\x05\0\0\0"
                                       "Name\0\0",
                                       14);
    const QString path = TestMedia::scratchDir("tags") + "/edge.wav";
    // An INFO list behind an odd data chunk and its pad byte is found and rewritten in place.
    writeAll(path, riff(fmt + oddData + info));
    QCOMPARE(readFields(path), (QStringList{"2:5:3", "2:0:Name"}));
    QCOMPARE(writeLikeConverter(path, {{0, "Other", {}}}), 0);
    QByteArray raw = readAll(path);
    QCOMPARE(raw.left(12 + fmt.size() + oddData.size()).mid(12), fmt + oddData);
    // The new size 0x12 is 18: 4 for "INFO", 8 for the item header and 6 for "Other" with its
    // zero. The track item is gone, since the write replaced all fields.
    QCOMPARE(raw.mid(12 + fmt.size() + oddData.size()),
             QByteArray("LIST\x12\0\0\0INFOINAM\x06\0\0\0Other\0", 26));
    QCOMPARE(int(TagIo::le32(reinterpret_cast<const unsigned char*>(raw.constData()) + 4)),
             raw.size() - 8);
    // Trailing bytes behind the RIFF data stay behind the new list.
    writeAll(path, riff(fmt + oddData) + "TRAILER");
    QCOMPARE(writeLikeConverter(path, {{1, "Me", {}}}), 0);
    raw = readAll(path);
    QVERIFY(raw.endsWith("TRAILER"));
    QCOMPARE(raw.mid(12 + fmt.size() + oddData.size(), 4), QByteArray("LIST"));
    // The 7 bytes of "TRAILER" lie outside the RIFF data, so the size must not include them.
    QCOMPARE(int(TagIo::le32(reinterpret_cast<const unsigned char*>(raw.constData()) + 4)),
             raw.size() - 8 - 7);
    // A RIFF size claiming more than the file: the list cannot go behind it.
    writeAll(path, riff(fmt + oddData, 1000));
    QCOMPARE(writeLikeConverter(path, {{1, "Me", {}}}), -1);
    // The refusal has to come before the first write, so that the file keeps even its wrong size.
    QCOMPARE(readAll(path), riff(fmt + oddData, 1000));
    // A RIFF file whose size would pass 4 GiB is refused and left alone.
    writeAll(path,
             riff(fmt + oddData, int(0xFFFFFFF0u - uint32_t(fmt.size() + oddData.size() + 4))));
    {
        const QByteArray before = readAll(path);
        IAudioTagFile* f = CreateAudioTagFile();
        const std::wstring w = wide(path);
        QCOMPARE(f->open(w.c_str()), 0);
        // The declared size is 0xFFFFFFF0. A list with these ten characters needs 32 bytes: 12 for
        // its header, 8 for the item header and 12 for the text with zero and pad. The sum no
        // longer fits the 32-bit size field.
        QCOMPARE(f->addField(TagField{-1, 0, 0, 4 * 10, L"0123456789"}), 0);
        QCOMPARE(f->save(), -1);
        // The object is destroyed first, so the comparison sees the file after everything has been
        // closed.
        DestroyAudioTagFile(f);
        QCOMPARE(readAll(path), before);
    }
}

void TstTagFiles::hostileInput()
{
    const QByteArray mp3 = mp3Audio();
    const QByteArray wav = readAll(TestMedia::audioOnly("wav"));
    // Most cases declare sizes far beyond the data: 7F 7F 7F 7F is the largest syncsafe number,
    // 268435455, and the APE footer claims 16777215 bytes and over four billion items in a file of
    // about 3000 bytes. The others are empty or cut off in the middle.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"id3 size past end", QByteArray("ID3\x03\0\0\x7F\x7F\x7F\x7F", 10) + mp3.left(2000)},
        {"id3 frame size past end",
         id3Tag(3, 0, QByteArray("TIT2\x7F\xFF\xFF\xFF\0\0abc", 13)) + mp3.left(4000)},
        {"truncated mp3", mp3.left(700)},
        {"ape footer only",
         mp3.left(3000) +
             QByteArray("APETAGEX\xD0\x07\0\0\xFF\xFF\xFF\0\xFF\xFF\xFF\xFF\0\0\0\0", 24) +
             QByteArray(8, 0)},
        {"riff chunk sizes past end",
         QByteArray("RIFF\xFF\xFF\xFF\xFFWAVELIST\xF0\xFF\xFF\xFFINFOINAM\xFF\xFF\xFF\x7F", 32)},
        {"truncated wav", wav.left(30)},
        {"id3 only", id3Tag(4, 0x40, QByteArray("\x7F\x7F\x7F\x7F", 4))},
    };
    // All inputs go through the same file name, so the wav data also arrives with an mp3 extension
    // and its type has to be found from the content.
    for (const Case& c : cases)
        checkHostile(TestMedia::scratchDir("tags") + "/hostile.mp3", c.data, c.name);
}

void TstTagFiles::failedWritesReported()
{
    const struct {
        const char* name;
        QString source;
        bool failWrite, failTruncate;
    } cases[] = {
        {"mp3, disk full", TestMedia::audioOnly("mp3"), true, false},
        {"mp3, cannot grow", TestMedia::audioOnly("mp3"), false, true},
        {"wav, disk full", TestMedia::audioOnly("wav"), true, false},
        {"wav, cannot grow", TestMedia::audioOnly("wav"), false, true},
    };
    for (const auto& c : cases) {
        const QString path = copyOf(c.source, "broken");
        const QByteArray before = readAll(path);
        int result = -1;
        const std::wstring w = wide(path);
        // The order of these three objects matters: f uses broken, which uses file, and locals are
        // destroyed in reverse, so each stream outlives its user.
        CTagFileStream file(w.c_str(), TagOpenReadWrite, &result);
        // A limit of 0 is passed where writing is to fail. The other cases get 2 to the power of
        // 40, far more than this test writes, so that only the truncate flag can cause the
        // failure.
        FailingStream broken(&file, c.failWrite ? 0 : int64_t(1) << 40, c.failTruncate);
        CAudioTagFile f;
        QVERIFY2(f.open(&broken) == 0, c.name);
        f.clearAll();
        // The 400 characters make the tag larger than what was there, so the save has to extend
        // the file, the step that is made to fail here.
        QCOMPARE(f.addField(TagField{-1, 0, 0, 4 * 400, std::wstring(400, L'x').c_str()}), 0);
        QVERIFY2(f.save() == -1, c.name);
        f.close();
        // Nothing had moved yet, so the file is as it was.
        QVERIFY2(readAll(path) == before, c.name);
    }
}

void TstTagFiles::paddingDropped()
{
    // The written tag carries no padding: the same fields in a padded tag shrink the file.
    const QByteArray frames = id3Frame(3, "TIT2",
                                       QByteArray("\x01\xFF\xFE"
                                                  "a\0",
                                                  5));
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "padded.mp3");
    writeAll(path, id3Tag(3, 0, frames + QByteArray(2048, 0)) + mp3Audio());
    const int before = int(QFileInfo(path).size());
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    // The value set is the one the tag already holds, so any change in size comes from the padding
    // alone.
    QCOMPARE(f->setField(0, TagField{-1, 0, 0, 4, L"a"}), 0);
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    QCOMPARE(int(QFileInfo(path).size()), before - 2048);
    // The result matches a freshly built tag byte for byte, which also fixes two details of the
    // writer: the text has no terminating zero, and the frame flags are clear.
    QCOMPARE(readAll(path), id3Tag(3, 0, frames) + mp3Audio());
}

void TstTagFiles::id3v2KeepsFramesWithoutAField_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QString>("title");    // what the tag reads as
    QTest::addColumn<QString>("expected"); // frames after the rewrite, as mutagen lists them
    // The text is split because C, a and f are all hex digits and would otherwise be taken into
    // the \x03 escape.
    const QByteArray utf8Title("\x03"
                               "Caf\xC3\xA9",
                               6);
    const QByteArray priv("PRIV", 4);
    const QByteArray privData = QByteArray("owner@example\0", 14) + QByteArray("\x01\x02\x03", 3);
    // Three-letter frames are kept under their four-letter names, TT1 as TIT1 and TXX as TXXX. CRM
    // has no counterpart in v2.3, so it is missing from the expected list.
    QTest::newRow("v2.2 frames under their v2.3 names")
        << id3Tag(2, 0,
                  id3Frame(2, "TT2", QByteArray("\0Title", 6)) +
                      id3Frame(2, "TT1", QByteArray("\0Group", 6)) +
                      id3Frame(2, "TXX", QByteArray("\0key\0value", 10)) +
                      id3Frame(2, "CRM", QByteArray("x\0\0abc", 6)))
        << "Title"
        << "TIT1=Group;TXXX=value";
    // The flag announces an extended header, but the first frame follows at once. Taking the
    // letters "TIT2" for a header size would lose the whole tag, so the reader has to notice that
    // no header is there.
    QTest::newRow("v2.4 extended-header flag without the header")
        << id3Tag(4, 0x40, id3Frame(4, "TIT2", utf8Title) + id3Frame(4, priv, privData))
        << QString::fromUtf8("Caf\xC3\xA9") << "PRIV=" + QString(privData.toBase64());
    // Frames that v2.3 also has are kept with their text re-encoded, and TDOR becomes TORY with
    // only the year, 2001, out of 2001-02-03. RVA2 and TSST exist only in v2.4 and are dropped.
    QTest::newRow("v2.4 frames in their v2.3 form")
        << id3Tag(4, 0,
                  id3Frame(4, "TIT2", utf8Title) +
                      id3Frame(4, "TIT1", QByteArray("\x03Gr\xC3\xBCppe", 9)) +
                      id3Frame(4, "TXXX", QByteArray("\x03k\xC3\xA9y\0v\xC3\xA4lue", 13)) +
                      id3Frame(4, "TPE3", QByteArray("\x02\0C\0o\0n", 7)) +
                      id3Frame(4, "TDOR",
                               QByteArray("\x03"
                                          "2001-02-03",
                                          11)) +
                      id3Frame(4, "RVA2", QByteArray("track\0\x01\0\0\0", 10)) +
                      id3Frame(4, "TSST", QByteArray("\x03Sub", 4)))
        << QString::fromUtf8("Caf\xC3\xA9")
        << QString::fromUtf8("TIT1=Gr\xC3\xBCppe;TORY=2001;TPE3=Con;TXXX=v\xC3\xA4lue");
}

void TstTagFiles::id3v2KeepsFramesWithoutAField()
{
    QFETCH(QByteArray, tag);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "keep.mp3");
    writeAll(path, tag + mp3Audio());
    QCOMPARE(readFields(path).value(0), "1:0:" + title);
    // Only the artist is changed; everything else the tag held stays readable.
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    QCOMPARE(f->addField(TagField{TagSlotId3v2, TagFieldArtist, 0, 4 * 6, L"Artist"}), 0);
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    const QJsonObject id3 = mutagenRead(path, "id3").object();
    QCOMPARE(id3.value("version").toArray().at(1).toInt(), 3);
    const QJsonObject frames = id3.value("frames").toObject();
    QCOMPARE(frames.value("TIT2").toArray().at(0).toString(), title);
    QCOMPARE(frames.value("TPE1").toArray().at(0).toString(), QString("Artist"));
    QStringList others;
    // QJsonObject returns its keys sorted, so the expected strings list the frames alphabetically
    // and not in the order of the tag.
    for (const QString& k : frames.keys())
        if (k != "TIT2" && k != "TPE1")
            others << k + "=" + frames.value(k).toArray().at(0).toString();
    QCOMPARE(others.join(';'), expected);
    // No v2.3 text frame keeps a v2.4-only encoding (2 UTF-16BE, 3 UTF-8).
    const QByteArray raw = readAll(path);
    const uint32_t size =
        TagIo::syncsafe32(reinterpret_cast<const unsigned char*>(raw.constData()) + 6);
    // The walk ends at the tag's end or at a zero where a frame name would start, which is
    // padding. Frame sizes are plain big-endian numbers in v2.3, unlike the syncsafe size of the
    // tag itself.
    for (int at = 10; at + 10 < int(size) + 10 && raw[at] != 0;) {
        const uint32_t n =
            TagIo::be32(reinterpret_cast<const unsigned char*>(raw.constData()) + at + 4);
        // Frames whose names start with T, TXXX included, have the encoding as the first byte
        // behind the 10-byte header.
        if (raw[at] == 'T')
            QVERIFY2(uchar(raw[at + 10]) < 2, raw.mid(at, 4).constData());
        at += 10 + int(n);
    }
}

void TstTagFiles::lyrics3GoesWithId3v1()
{
    // Audio, an APE tag, a Lyrics3v2 block and an ID3v1 tag, as some taggers leave them.
    const QByteArray ape = [] {
        // The item is 8 bytes of size and flags, "Title", a zero and "Hello", 19 bytes in all.
        // With the 32-byte footer the tag declares 51; there is no header, so the flags stay 0.
        QByteArray item("\x05\0\0\0\0\0\0\0Title\0Hello", 19);
        QByteArray b(32, 0);
        auto* p = reinterpret_cast<unsigned char*>(b.data());
        std::memcpy(p, "APETAGEX", 8);
        TagIo::putLe32(p + 8, 2000);
        TagIo::putLe32(p + 12, uint32_t(item.size() + 32));
        TagIo::putLe32(p + 16, 1);
        return item + b;
    }();
    // Each part is a three-letter name, a five-digit length and the text. Together with the start
    // mark that is 11 + 10 + 13 = 34 bytes.
    const QByteArray lyricsBody =
        QByteArray("LYRICSBEGIN") + "IND00002" + "10" + "LYR00005" + "la la";
    // The block is found from its end: "LYRICS200" comes last, and the six digits before it, here
    // 000034, count back to the start mark without including themselves.
    const QByteArray lyrics =
        lyricsBody + QByteArray::number(lyricsBody.size()).rightJustified(6, '0') + "LYRICS200";
    // This makes 3 + 30 + 94 + 1 = 128 bytes, with 255 for no genre.
    const QByteArray v1 =
        "TAG" + QByteArray("Old title").leftJustified(30, '\0') + QByteArray(94, '\0') + char(255);
    const QString path = copyOf(TestMedia::audioOnly("mp3"), "lyrics.mp3");
    writeAll(path, mp3Audio() + ape + lyrics + v1);
    QStringList fields = readFields(path);
    // To get to the APE footer the reader has to step back over 128 bytes of ID3v1 and then 49
    // bytes of lyrics: 34 for the body, 6 digits and the 9-byte end mark.
    QVERIFY2(fields.contains("6:0:Hello"),
             qPrintable(fields.join(' '))); // the APE tag is found behind them

    // Dropping the ID3v1 tag drops the block that depends on it; the APE tag ends the file.
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = wide(path);
    QCOMPARE(f->open(w.c_str()), 0);
    QCOMPARE(f->clearSlot(TagSlotId3v1), 0);
    QCOMPARE(f->save(), 0);
    DestroyAudioTagFile(f);
    QCOMPARE(readAll(path), mp3Audio() + ape);
    QCOMPARE(mutagenRead(path, "ape").object().value("Title").toString(), QString("Hello"));
}

void TstTagFiles::wavKeepsUnmappedInfoItems()
{
    // ffmpeg names itself in an "ISFT" item, which has no field.
    const QString path = copyOf(TestMedia::audioOnly("wav"), "keepinfo.wav");
    // If the fixture had no such item, the comparison at the end would prove nothing, so its
    // presence is checked first.
    QVERIFY(readAll(path).contains("ISFT"));
    // ffprobe reports the ISFT item under the name "encoder".
    const QString software = ffprobeTags(path).value("encoder").toString();
    QVERIFY(!software.isEmpty());
    QCOMPARE(writeLikeConverter(path, {{TagFieldTitle, "Kept beside", {}}}), 0);
    QCOMPARE(ffprobeTags(path).value("title").toString(), QString("Kept beside"));
    // The write replaced all fields, so the item can only still be there because the save carries
    // over INFO items that map to no field.
    QCOMPARE(ffprobeTags(path).value("encoder").toString(), software);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc output
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstTagFiles)
#include "tst_files.moc"
