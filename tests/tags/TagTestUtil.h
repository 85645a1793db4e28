#pragma once
// Helpers shared by the tag library tests: fixtures, independent readers, the way the
// converter writes tags.
#include "IAudioTagFile.h"
#include "TagIo.h"
#include "TestMedia.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <string>
#include <vector>

namespace TagTest
{

inline std::wstring wide(const QString& s)
{
    return s.toStdWString();
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A private copy of a fixture that a test may change.
inline QString copyOf(const QString& fixture, const QString& name)
{
    const QString path = TestMedia::scratchDir("tags") + "/" + name;
    QFile::remove(path);
    if (fixture.isEmpty() || !QFile::copy(fixture, path))
        return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

inline QString python()
{
    return QFileInfo::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
}

// mutagen's view of the tags: kind "id3", "ape" or "auto".
inline QJsonDocument mutagenRead(const QString& path, const QString& kind)
{
    const QString script = qEnvironmentVariable("VC_SOURCE_DIR") + "/tests/tags/tagread.py";
    const TestMedia::RunResult r = TestMedia::run(python(), {script, path, kind});
    if (r.exitCode != 0)
        qWarning("tagread.py failed: %s", r.err.constData());
    return QJsonDocument::fromJson(r.out);
}

// Runs a short python3 program with arguments; returns its standard output.
inline QByteArray pythonRun(const QString& code, const QStringList& args = {})
{
    const TestMedia::RunResult r = TestMedia::run(python(), QStringList{"-c", code} + args);
    if (r.exitCode != 0)
        qWarning("python failed: %s", r.err.constData());
    return r.out;
}

// The md5 of the decoded audio (and video when asked): proof the payload is untouched.
inline QByteArray decodedMd5(const QString& path, bool withVideo = false)
{
    QStringList args{"-v", "error", "-nostdin", "-i", path, "-map", "0:a"};
    if (withVideo)
        args << "-map"
             << "0:V"; // video, not attached cover pictures
    args << "-f"
         << "md5"
         << "-";
    const TestMedia::RunResult r = TestMedia::run("ffmpeg", args);
    return r.exitCode == 0 ? r.out.trimmed() : QByteArray("ffmpeg failed: " + r.err);
}

// An ID3v2 frame and tag of the given major version, as bytes.
inline QByteArray id3Frame(int major, const QByteArray& id, const QByteArray& data, int flags = 0)
{
    QByteArray f = id;
    unsigned char size[4];
    if (major == 2) {
        f += char(data.size() >> 16);
        f += char(data.size() >> 8);
        f += char(data.size());
        return f + data;
    }
    if (major == 4)
        TagIo::putSyncsafe32(size, uint32_t(data.size()));
    else
        TagIo::putBe32(size, uint32_t(data.size()));
    f += QByteArray(reinterpret_cast<const char*>(size), 4);
    f += char(flags >> 8);
    f += char(flags);
    return f + data;
}

inline QByteArray id3Tag(int major, int flags, const QByteArray& body)
{
    unsigned char size[4];
    TagIo::putSyncsafe32(size, uint32_t(body.size()));
    return QByteArray("ID3") + char(major) + char(0) + char(flags) +
           QByteArray(reinterpret_cast<const char*>(size), 4) + body;
}

// The mp3 fixture's audio without its ID3v2 tag.
inline QByteArray mp3Audio()
{
    const QByteArray mp3 = readAll(TestMedia::audioOnly("mp3"));
    const int skip = mp3.startsWith("ID3")
                         ? 10 + int(TagIo::syncsafe32(
                                    reinterpret_cast<const unsigned char*>(mp3.constData()) + 6))
                         : 0;
    return mp3.mid(skip);
}

inline QJsonObject ffprobeTags(const QString& path)
{
    const QJsonObject root = QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
    return root.value("format").toObject().value("tags").toObject();
}

// A stream whose writes fail once a budget of bytes is spent, or whose resizes fail,
// as on a full disk.
class FailingStream : public IAudioTagStream
{
public:
    FailingStream(IAudioTagStream* inner, int64_t writeBudget, bool failTruncate)
        : m_inner(inner), m_budget(writeBudget), m_failTruncate(failTruncate)
    {
    }
    int32_t read(void* b, int32_t n) override { return m_inner->read(b, n); }
    int32_t write(const void* b, int32_t n) override
    {
        if (m_budget < n)
            return -1;
        m_budget -= n;
        return m_inner->write(b, n);
    }
    int64_t size() override { return m_inner->size(); }
    int64_t truncate(int64_t n) override { return m_failTruncate ? -1 : m_inner->truncate(n); }
    int64_t tell() override { return m_inner->tell(); }
    int64_t seek(int64_t p) override { return m_inner->seek(p); }

private:
    IAudioTagStream* m_inner;
    int64_t m_budget;
    bool m_failTruncate;
};

struct Tag {
    int id;
    QString text; // empty for a picture
    QByteArray picture;
};

// What the converter does with a finished output: open, clearAll, one addField per
// tag into the default slot, save, close.
inline int writeLikeConverter(const QString& path, const std::vector<Tag>& tags)
{
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring p = wide(path);
    int result = f->open(p.c_str());
    if (result == 0) {
        f->clearAll();
        for (const Tag& t : tags) {
            if (t.picture.isEmpty()) {
                const std::wstring w = wide(t.text);
                f->addField(TagField{-1, t.id, TagKindText, int32_t(w.size() * 4), w.c_str()});
            } else {
                f->addField(TagField{-1, t.id, TagKindBytes, int32_t(t.picture.size()),
                                     t.picture.constData()});
            }
        }
        result = f->save();
        f->close();
    }
    DestroyAudioTagFile(f);
    return result;
}

// Hostile bytes as a file: reading and tagging it must end cleanly, and a failed save
// must leave the file exactly as it was.
inline void checkHostile(const QString& path, const QByteArray& data, const char* name)
{
    writeAll(path, data);
    QStringList fields;
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring w = path.toStdWString();
    if (f->open(w.c_str()) == 0)
        for (int i = 0; i < f->fieldCount(); ++i)
            f->getField(i);
    DestroyAudioTagFile(f);
    const int r = writeLikeConverter(path, {{0, "t", {}}});
    QVERIFY2(r == 0 || r == -1, name);
    if (r != 0)
        QVERIFY2(readAll(path) == data, name);
}

// All fields of a file as (id, text or "<n bytes>") pairs in the facade's order.
inline QStringList readFields(const QString& path, int* type = nullptr)
{
    QStringList out;
    IAudioTagFile* f = CreateAudioTagFile();
    const std::wstring p = wide(path);
    if (f->open(p.c_str()) == 0) {
        if (type)
            *type = f->type();
        for (int i = 0; i < f->fieldCount(); ++i) {
            const TagField t = f->getField(i);
            const QString value =
                t.kind == TagKindText
                    ? QString::fromWCharArray(static_cast<const wchar_t*>(t.data), t.len / 4)
                    : QString("<%1 bytes>").arg(t.len);
            out << QString("%1:%2:%3").arg(t.slot).arg(t.id).arg(value);
        }
    } else if (type) {
        *type = -1;
    }
    DestroyAudioTagFile(f);
    return out;
}

// A small real JPEG made by ffmpeg, of about the asked size in bytes.
inline QByteArray jpegCover(int approxBytes = 4000)
{
    const int q = approxBytes > 20000 ? 2 : 10;
    const int side = approxBytes > 20000 ? 640 : 160;
    const QString name = QString("cover_%1.jpg").arg(approxBytes);
    const QString path = TestMedia::fixture(
        name, {"-f", "lavfi", "-i", QString("testsrc2=size=%1x%1:duration=1").arg(side),
               "-frames:v", "1", "-q:v", QString::number(q)});
    return readAll(path);
}

// The tags the converter takes from a source, in its order.
inline const std::vector<Tag>& converterTags()
{
    static const std::vector<Tag> tags = {
        {0, QString::fromUtf8("Title \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD"), {}},
        {1, "Artist", {}},
        {2, "Album", {}},
        {3, "Rock", {}},
        {4, "2021", {}},
        {5, "3/12", {}},
        {6, "A comment", {}},
        {7, "(c) Someone", {}},
        {9, {}, jpegCover(4000)},
        {10, "Album Artist", {}},
        {11, "Composer", {}},
        {12, "Grouping", {}},
        {13, "1/2", {}},
    };
    return tags;
}

inline QByteArray pngCover()
{
    return readAll(TestMedia::fixture(
        "cover.png", {"-f", "lavfi", "-i", "testsrc2=size=64x48:duration=1", "-frames:v", "1"}));
}

} // namespace TagTest
