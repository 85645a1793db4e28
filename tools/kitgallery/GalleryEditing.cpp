/*
 * Builds one frameless window that shows the editing widgets in fixed states and runs the event
 * loop on it. The page's constructor creates and places the widgets; once the loop runs, a timer
 * callback calls settle(), which pushes the dashed frames through their timer steps and renders
 * the toast into a label. With a file name the same callback then grabs the page and ends the loop
 * with an exit code, so settle() has to come before the grab. The page keeps pointers to the three
 * widgets that settle() needs; Qt's parent links own the rest.
 */
#include "GalleryEditing.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "QBaseItem.h"
#include "QCommonButtonForm.h"
#include "QFrameChunk.h"
#include "QHorizontalListFrom.h"
#include "QHorizontalListItem.h"
#include "QMediaBorderFrame.h"
#include "QMediaDashedFrame.h"
#include "QMessageOpacityForm.h"
#include "QPlayerOperationForm.h"
#include "QVEDualSlider.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditTag.h"
#include "QVideoEffectManager.h"
#include "QZQButtonExtend.h"
#include "QZQScrollBar.h"
#include "QZQWidget.h"
#include "VECommonClass.h"

namespace
{

const QColor kBackground(31, 24, 48);

QLabel* editingCaption(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    QVEInitCtrlStyle::SetFont(label, 12);
    QVEInitCtrlStyle::SetPalette(label, QPalette::WindowText, QColor(150, 150, 170));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The three values share a 0 to 100 scale: the call with 20, 70 and 45 below is captioned as
// 20-70% playing at 45%.
QVEDualSlider* trimSlider(QWidget* parent, int x, int y, float start, float end, float play)
{
    const QString root = VECommonClass::getCustomResPath();
    auto* s = new QVEDualSlider(parent);
    s->setBottomImage(root + "/slider_bottom.png");
    s->setTopImage(root + "/slider_top.png");
    s->setStartBtnImage(root + "/btn_silder_start.png", 2);
    s->setEndBtnImage(root + "/btn_silder_end.png");
    s->setProgressBtnImage(root + "/btn_silder_proess.png", 7);
    s->setCircle(true);
    s->setCircleLenght(1);
    s->setWidth(420);
    s->setPlayValue(play, false);
    s->setStartValue(start);
    s->setEndValue(end);
    s->move(x, y);
    return s;
}

// A picture with the four quadrant colours of the test clip.
QImage quadrantPicture(int w, int h)
{
    // A new QImage holds uninitialised pixels, so the four rectangles have to cover all of it. The
    // right and bottom ones take w - w / 2 and h - h / 2 so that an odd size leaves no gap: w = 5
    // gives widths 2 and 3.
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return image;
}

class EditingPage : public QZQWidget
{
public:
    EditingPage()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowTitle(QStringLiteral("Editing widgets"));
        setBackgrounColor(kBackground);
        resize(1040, 720);

        editingCaption(this, QStringLiteral("Tab bar: Adjust selected, Tag hidden"), 20, 10);
        auto* tabs = new QVideoEditTag(this);
        tabs->setGeometry(10, 28, 700, 34);
        tabs->createTag({tr("Trim"), tr("Adjust"), tr("Effect"), tr("Watermark"), tr("Subtitle"),
                         tr("Audio"), tr("Tag")});
        // Tags count from 0, so 6 is "Tag", the last of the seven, and 1 is "Adjust".
        tabs->setHiddenTag(6);
        tabs->setSelectedTag(1);

        editingCaption(this, QStringLiteral("Transport bar: stopped / playing at 40%"), 20, 72);
        auto* stopped = new QPlayerOperationForm(this);
        stopped->setGeometry(20, 92, 660, 26);
        auto* playing = new QPlayerOperationForm(this);
        playing->setGeometry(20, 124, 660, 26);
        playing->showPlayOrPause(true);
        playing->setPlayProcess(0.4);
        playing->setTime(QStringLiteral("00:00:04 / 00:00:10"));

        editingCaption(this, QStringLiteral("Reset / Apply to all"), 720, 72);
        auto* pair = new QCommonButtonForm(this);
        pair->setGeometry(720, 88, 134, 128);

        editingCaption(
            this,
            QStringLiteral("Trim slider: whole range / 20-70% playing at 45% / no track image"), 20,
            160);
        trimSlider(this, 20, 180, 0, 100, 0);
        trimSlider(this, 20, 222, 20, 70, 45);
        // This slider is given the handle images but no track images, width or values, so it shows
        // what the widget draws from its own defaults.
        auto* bare = new QVEDualSlider(this);
        const QString root = VECommonClass::getCustomResPath();
        bare->setStartBtnImage(root + "/btn_silder_start.png", 2);
        bare->setEndBtnImage(root + "/btn_silder_end.png");
        bare->setProgressBtnImage(root + "/btn_silder_proess.png", 7);
        bare->move(460, 222);

        editingCaption(
            this, QStringLiteral("Dashed frames: crop with centre / watermark items / hidden item"),
            20, 272);
        auto* video = new QLabel(this);
        video->setPixmap(QPixmap::fromImage(quadrantPicture(320, 180)));
        video->setGeometry(20, 292, 320, 180);
        // The frame has the label's geometry and is created after it, and Qt stacks later siblings
        // on top. Created first, it would lie behind the picture.
        m_overlay = new QMediaBorderFrame(this);
        m_overlay->setGeometry(20, 292, 320, 180);
        m_overlay->setDashedFrame(QRect(10, 10, 150, 80), true);
        auto* preview = new QLabel(this);
        preview->setPixmap(QPixmap::fromImage(quadrantPicture(320, 180)));
        preview->setGeometry(360, 292, 320, 180);
        m_marks = new QMediaBorderFrame(this);
        m_marks->setGeometry(360, 292, 320, 180);
        m_marks->addDashFrameItem(QRect(200, 120, 60, 30));
        m_marks->addDashFrameItem(QRect(20, 20, 80, 50));
        m_marks->addDashFrameItem(QRect(120, 30, 40, 40));
        m_marks->setDashFrameItemShow(2, false);

        editingCaption(this, QStringLiteral("Picture wells and colour button"), 720, 230);
        auto* well = new QZQButtonExtend(this);
        QVEInitCtrlStyle::SetZQButton(well, 90, 60);
        well->setBackgroundColor(QColor(44, 36, 64));
        well->setTagImg(QRect(4, 4, 82, 52), quadrantPicture(200, 100));
        well->move(720, 250);
        auto* empty = new QZQButtonExtend(this);
        empty->setButtonImage(root + "/add_watermark_image.png", true);
        empty->move(820, 250);
        auto* colour = new QZQButtonExtend(this);
        QVEInitCtrlStyle::SetZQButtonEx(colour, 70, 22);
        colour->setText(QStringLiteral("Color"));
        colour->setIconColor(QColor(255, 132, 65));
        colour->move(900, 250);

        editingCaption(this, QStringLiteral("Selectable items: normal, hover, selected"), 720, 330);
        for (int i = 0; i < 3; ++i) {
            auto* item = new QBaseItem(this);
            item->setGeometry(720 + i * 60, 350, 50, 40);
            // The index is cast straight to the enum, so the captioned order normal, hover,
            // selected relies on those states having the values 0, 1 and 2.
            item->setMouseState(QBaseItem::QMouseState(i));
        }

        editingCaption(
            this,
            QStringLiteral("Thumbnail strip (shipped effects): first selected, second hovered"), 20,
            484);
        auto* strip = new QHorizontalListFrom(this);
        strip->setGeometry(20, 504, 660, 92);
        strip->clear();
        strip->setBackgroundColor(QColor(44, 36, 64));
        auto* bar = new QZQScrollBar(Qt::Horizontal);
        QVEInitCtrlStyle::SetQZQScrollBar(bar);
        strip->setHorizontalScrollBar(bar);
        // The manager lives until the constructor ends. The strip is handed each chunk's thumbnail
        // and name, not the chunk itself.
        QVideoEffectManager effects;
        for (QFrameChunk* chunk : effects.getVideoEffectlist())
            strip->addListItem(chunk->getThumbnailImage(), chunk->name);
        // This entry is added whether or not effects were found. With none it is the only one,
        // which is why the hover state below first checks for a second item.
        strip->addListItem(QString(), QStringLiteral("A title far too long for a thumbnail"));
        strip->setCurrentIndex(0);
        if (strip->items().size() > 1)
            strip->items().at(1)->setMouseState(QBaseItem::Hover);

        editingCaption(this, QStringLiteral("Toast"), 720, 484);
        // The label has no picture until settle() gives it one and sizes it to fit.
        m_toastShot = new QLabel(this);
        m_toastShot->move(680, 504);
    }

    // The frames draw after their two timer periods; driven here rather than waited for.
    void settle()
    {
        for (QMediaBorderFrame* overlay : {m_overlay, m_marks}) {
            // findChildren() searches the whole subtree, so the frames are reached without the
            // overlays having to hand them out.
            QList<QMediaDashedFrame*> frames = overlay->findChildren<QMediaDashedFrame*>();
            for (QMediaDashedFrame* f : frames) {
                // grab() makes the frame paint at once, before its first timer step, without
                // waiting for the event loop.
                f->grab();
                f->UpdateTimer();
                f->UpdateTimer();
            }
        }
        // The toast is never shown: grab() can render a hidden widget. The label keeps the
        // resulting pixmap after this local object is destroyed. The resize to 351 by 125 must
        // precede the grab, because it sets the size of the picture.
        QMessageOpacityForm toast;
        toast.setBackgroundImage(VECommonClass::getCustomResPath() + "/bg_3.png", true);
        toast.setMessageText(QStringLiteral("The snapshot folder /home/someone/Documents/Quorvel "
                                            "Video Converter/Snapshots does not exist."));
        toast.setShowlink(0, 0, false);
        toast.setCheckShow(false);
        toast.resize(351, 125);
        m_toastShot->setPixmap(toast.grab());
        m_toastShot->adjustSize();
        update();
    }

private:
    // The constructor sets all three pointers, so settle() uses them without null checks.
    QMediaBorderFrame* m_overlay = nullptr;
    QMediaBorderFrame* m_marks = nullptr;
    QLabel* m_toastShot = nullptr;
};

} // namespace

int runEditingPage(QApplication& app, const QString& grabFile)
{
    EditingPage page;
    page.show();
    // Even a delay of 0 waits for the event loop, so settle() runs after show() has returned. A
    // screenshot gets 300 ms for the window to appear and paint. The lambda's references stay
    // valid because exec() runs inside this function.
    QTimer::singleShot(grabFile.isEmpty() ? 0 : 300, &page, [&] {
        page.settle();
        if (grabFile.isEmpty())
            return;
        // save() returns false when the picture can't be written, and that becomes exit code 1, so
        // a calling script can tell.
        const bool saved = page.grab().save(grabFile, "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
