#pragma once
// The editing dialog behind real list rows, on the real codec library, in real windows: a list
// whose file chooser and modal runs are scripted, the edit button of a row clicked with QTest
// events, the dialog worked on from inside its own run, the list converted and the outputs read
// back with ffmpeg and ffprobe.
#include <QtTest>

#include <QFontDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTextEdit>

#include <wycodec.h>

#include <functional>

#include "DialogTesting.h"
#include "EditPreviewFace.h"
#include "ListFixtures.h"
#include "PlatformServices.h"
#include "QCheckButton.h"
#include "QConvertBarManager.h"
#include "QConverterOperate.h"
#include "QEditTipDlg.h"
#include "QMainDlg.h"
#include "QVideoEditingDlg.h"
#include "QWatermarkOperationForm.h"
#include "QWatermartTextSettingDlg.h"
#include "TestMedia.h"
#include "VideoConvertBar.h"
#include "VideoEditingDlgFace.h"
#include "ZqVideoConvertItem.h"

namespace RealRig
{

const int kRunMs = 240000;

class FakeServices : public PlatformServices
{
public:
    void revealFile(const QString&) override {}
    void suspend() override {}
    void powerOff() override {}
};

// The list with its file chooser answered and its own modal windows (the lossless reminder)
// accepted without a run; each is recorded, by class name or as "message:<text>". With
// `tickReminder` the reminder is shown and its box ticked with a click first.
class List : public QMainDlg
{
public:
    QStringList chosen;
    QStringList ran;
    bool tickReminder = false;
    bool tickedReminder = false;

protected:
    int runModal(QDialog* dialog) override
    {
        ran << dialog->metaObject()->className();
        if (auto* tip = qobject_cast<QEditTipDlg*>(dialog))
            if (tickReminder) {
                tip->show();
                // Unexposed, the clicks would go nowhere; the test then sees no tick.
                if (QTest::qWaitForWindowExposed(tip))
                    for (QCheckButton* box : tip->findChildren<QCheckButton*>())
                        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                                          QPoint(6, box->height() / 2));
                tickedReminder = tip->isNoShowThisDlg();
                tip->hide();
            }
        return QDialog::Accepted;
    }
    int showMessage(const QString& text, int) override
    {
        ran << "message:" + text;
        return 0;
    }
    QStringList chooseFiles(const QString&, const QString&) override { return chosen; }
};

class Face : public EditPreviewFace
{
public:
    IVideoEditingDlg* createEditingDlg() override { return VideoEditingDlgFace::make(); }
    IVEPlayerDlg* createPlayerDlg(QWidget*) override { return nullptr; }
};

// Runs `act` once, queued, when a QVideoEditingDlg is first shown.
struct ShowWatcher : QObject {
    std::function<void(QVideoEditingDlg*)> act;
    bool fired = false;
    explicit ShowWatcher(std::function<void(QVideoEditingDlg*)> a) : act(std::move(a)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!fired && e->type() == QEvent::Show)
            if (auto* dlg = qobject_cast<QVideoEditingDlg*>(o)) {
                fired = true;
                QPointer<QVideoEditingDlg> guard(dlg);
                QMetaObject::invokeMethod(
                    this,
                    [this, guard] {
                        if (guard)
                            act(guard);
                    },
                    Qt::QueuedConnection);
            }
        return false;
    }
};

inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// Replaces what a line edit holds by typing.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types `text` as the watermark and picks a bold 72-point font for it in the style dialog's
// font chooser (the default size is small on a 320 x 240 picture).
inline void typeWatermark(QVideoEditingDlg* dlg, const QString& text)
{
    QWatermarkOperationForm* form = dlg->watermarkForm();
    QTest::keyClicks(form->m_leAddWKText->textEdit(), text);
    onModal("QWatermartTextSettingDlg", [](QWidget* w) {
        auto* style = static_cast<QWatermartTextSettingDlg*>(w);
        onModal("QFontDialog", [](QWidget* d) {
            auto* fonts = static_cast<QFontDialog*>(d);
            fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 72, QFont::Bold));
            fonts->accept();
        });
        click(style->m_btnFont);
        click(style->m_btnOK);
    });
    click(form->m_btnSetWKTFont);
}

inline QJsonObject probe(const QString& path)
{
    return QJsonDocument::fromJson(TestMedia::ffprobeJson(path)).object();
}

// Streams of a type in what probe() returned.
inline int streamsIn(const QJsonObject& probed, const QString& type)
{
    int n = 0;
    for (const QJsonValue& s : probed["streams"].toArray())
        n += s.toObject()["codec_type"].toString() == type;
    return n;
}

inline int streamsOf(const QString& path, const QString& type)
{
    return streamsIn(probe(path), type);
}

inline double durationOf(const QString& path)
{
    return probe(path)["format"].toObject()["duration"].toString().toDouble();
}

// One picture of a file, decoded by ffmpeg (`filter` applied after decoding, when given).
inline QImage frameAt(const QString& path, double seconds, const QString& filter = QString())
{
    QStringList args = {"-v", "error", "-ss",       QString::number(seconds),
                        "-i", path,    "-frames:v", "1"};
    if (!filter.isEmpty())
        args << "-vf" << filter;
    args << "-f"
         << "image2pipe"
         << "-vcodec"
         << "png"
         << "-";
    return QImage::fromData(TestMedia::run("ffmpeg", args).out, "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between two pictures of one size (256 when
// the sizes differ).
inline int worstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGB32),
                 y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// Mean level in dB of the audio (ffmpeg's volumedetect), from `map` ("0:a:1") when given;
// 1000 when there is none.
inline double meanVolume(const QString& path, const QString& map = QString())
{
    QStringList args = {"-v", "info", "-i", path};
    if (!map.isEmpty())
        args << "-map" << map;
    args << "-vn"
         << "-sn"
         << "-af"
         << "volumedetect"
         << "-f"
         << "null"
         << "-";
    const TestMedia::RunResult r = TestMedia::run("ffmpeg", args);
    const int at = r.err.indexOf("mean_volume:");
    return at < 0 ? 1000 : r.err.mid(at + 12).trimmed().split(' ').value(0).toDouble();
}

inline QString describe(QRgb c)
{
    return QString("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// FFV1 pictures (they come back as drawn) in Matroska, at the source's size unless given,
// with stereo AAC.
inline AttributeSetting ffv1Setting(int width = 0, int height = 0)
{
    AttributeSetting s;
    s.fileFormat = "matroska";
    s.fileExtend = "mkv";
    s.VCodecsId = 34;
    s.VWidth = width;
    s.VHeight = height;
    s.ACodecsId = 0x15002;
    s.AEncoder = "AAC";
    s.ABitRate = 192;
    s.ASampleRate = 44100;
    s.AChannel = 2;
    return s;
}

// The list in a window, a folder of outputs per test, edits through the rows' edit buttons.
class Rig
{
public:
    Rig()
    {
        PlatformServices::setInstance(&m_services);
        EditPreviewFace::setInstance(&m_face);
        m_out =
            TestMedia::scratchDir(QString("out_%1_%2")
                                      .arg(QTest::currentTestFunction(), QTest::currentDataTag())
                                      .replace(' ', '_'));
        for (const QString& f : QDir(m_out).entryList(QDir::Files))
            QFile::remove(m_out + "/" + f);
        QConverterOperate::setConverterPath(m_out + "/");
        ZqVideoConvertItem::clearOutputFileList();
        m_list.reset(new List); // after the services it asks for
        list().resize(820, 480);
        list().show();
    }
    ~Rig()
    {
        m_list.reset();
        ListFixtures::manager()->ClearItems();
        EditPreviewFace::setInstance(nullptr);
        PlatformServices::setInstance(nullptr);
    }

    List& list() const { return *m_list; }
    bool exposed() { return QTest::qWaitForWindowExposed(m_list.data()); }

    bool importAndWait(const QStringList& paths)
    {
        list().chosen = paths;
        list().addImportFile();
        return QTest::qWaitFor([this] { return !list().isImportRunning(); }, kRunMs) &&
               ListFixtures::manager()->GetItemList().size() == paths.size();
    }

    ZqVideoConvertItem* item(int row) const
    {
        return ListFixtures::manager()->GetItemList().value(row);
    }
    VideoConvertBar* bar(int row) const { return list().barManager()->bars().value(row); }

    // Opens row `row`'s editor with its edit button and lets `act` work in the loaded dialog,
    // from inside the dialog's run; false when the dialog never came or never loaded.
    bool edit(int row, const std::function<void(QVideoEditingDlg*)>& act)
    {
        VideoConvertBar* b = bar(row);
        if (!b)
            return false;
        bool acted = false;
        ShowWatcher watcher([&](QVideoEditingDlg* dlg) {
            dialogCentre = dlg->frameGeometry().center();
            if (!loadingShot.isEmpty())
                // Runs inside the wait while the loader works.
                QTimer::singleShot(0, dlg, [this, dlg] {
                    if (!dlg->isLoaded())
                        shot(dlg, loadingShot);
                });
            dlg->loadingTimer(); // the 100 ms timer's slot, run at once
            if (!QTest::qWaitFor([dlg] { return dlg->isLoaded(); }, kRunMs)) {
                dlg->reject();
                return;
            }
            act(dlg);
            acted = true;
            if (dlg->isVisible())
                dlg->reject(); // a failed step leaves no run behind
        });
        qApp->installEventFilter(&watcher);
        // The row shows its buttons while the pointer is over it.
        QTest::mouseMove(b, QPoint(b->width() / 2, b->height() / 2));
        if (!b->m_btnEdit->isVisible()) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(b, &enter);
        }
        if (b->m_btnEdit->isVisible())
            click(b->m_btnEdit);
        qApp->removeEventFilter(&watcher);
        return acted;
    }

    // Converts the list; the files it wrote (converted items leave the list).
    QStringList convert()
    {
        const QStringList before = QDir(m_out).entryList(QDir::Files);
        list().OnConvert();
        QStringList outputs;
        if (!QTest::qWaitFor([this] { return !list().isConverting(); }, kRunMs))
            return outputs;
        for (const QString& f : QDir(m_out).entryList(QDir::Files))
            if (!before.contains(f))
                outputs << m_out + "/" + f;
        return outputs;
    }

    // The output written for the source named `base` (without its extension).
    static QString outputOf(const QStringList& outputs, const QString& base)
    {
        for (const QString& o : outputs)
            if (QFileInfo(o).completeBaseName() == base)
                return o;
        return QString();
    }

    // Keeps `w`'s picture as <build>/screenshots/<name>.png; false when it was not written.
    static bool shot(QWidget* w, const QString& name)
    {
        QCoreApplication::sendPostedEvents();
        return saveShot(*w, name);
    }

    QString m_out;
    // Where the last dialog opened by edit() stood when it showed.
    QPoint dialogCentre;
    // When set, edit() keeps the dialog's picture under this name while it still loads.
    QString loadingShot;

private:
    FakeServices m_services;
    Face m_face;
    QScopedPointer<List> m_list;
};

// Copies a fixture under another name, so that the list shows and writes that name.
inline QString copyOf(const QString& source, const QString& name)
{
    const QString to = TestMedia::scratchDir("sources") + "/" + name;
    QFile::remove(to);
    return QFile::copy(source, to) ? to : QString();
}

} // namespace RealRig
