#pragma once
// The forms' tests: an edit model over the editing player on the recording stand-in, and
// answers to the file, colour and font choosers the forms open.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>

#include "DialogTesting.h"
#include "EditFixture.h"
#include "QVideoEditingSettings.h"
#include "TestMedia.h"

struct FormRig {
    ZQPlayerManager player;
    QVideoEditingSettings model;

    explicit FormRig(const VEEditConfig& config = VEEditConfig())
    {
        EditFixture::describe(EditFixture::Source());
        // The stand-in decodes every chosen picture, as the forms check before taking one.
        FakeCodec::hook("wyc_info_get_video_image", [] { return 0x40LL; });
        model.setPlayerManager(&player);
        EditFixture::open(player, 1280, 720);
        VEEditConfig c = config;
        model.setEditConfig(c);
    }

    VEEditConfig config()
    {
        VEEditConfig c;
        model.getEditConfig(c);
        return c;
    }
};

// A form of type `Form` on the model of a rig of its own, shown unless told not (a form loads
// the model when shown). Taken apart by the tests as `auto& [rig, form] = on;`.
template <class Form> struct FormOnRig {
    FormRig rig;
    Form form;

    explicit FormOnRig(const VEEditConfig& config = VEEditConfig(), bool show = true) : rig(config)
    {
        form.setEditSettings(&rig.model);
        if (show)
            form.show();
    }
};

// Picks `path` in the next file chooser (an empty path cancels it).
inline void answerFileDialog(const QString& path)
{
    onModal("QFileDialog", [path](QWidget* w) {
        auto* dialog = static_cast<QFileDialog*>(w);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    });
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

inline QString writePicture(const QString& path, QColor colour, int size = 64)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Subtitle tracks as the probe lists them: `embedded` tracks, then one entry per file.
inline QList<EVSubtitleTrack> subtitleTracks(int embedded, const QStringList& files = {})
{
    QList<EVSubtitleTrack> list;
    for (int i = 0; i < embedded; ++i) {
        EVSubtitleTrack t;
        t.m_track.m_kind = 0;
        t.m_track.m_index = i;
        t.m_track.m_label = QStringLiteral("Track %1").arg(i + 1).toStdString();
        list << t;
    }
    for (const QString& f : files) {
        EVSubtitleTrack t;
        t.m_track.m_kind = 1;
        t.m_track.m_index = list.size();
        t.m_track.m_label = QFileInfo(f).completeBaseName().toStdString() + " (SRT)";
        t.m_track.m_filePath = f.toStdString();
        list << t;
    }
    return list;
}

inline QList<EVAudioTrack> audioTracks(int n, bool selected)
{
    QList<EVAudioTrack> list;
    for (int i = 0; i < n; ++i) {
        EVAudioTrack t;
        t.m_selected = selected;
        t.m_track.m_index = i;
        t.m_track.m_label = QStringLiteral("Audio %1").arg(i + 1).toStdString();
        list << t;
    }
    return list;
}
