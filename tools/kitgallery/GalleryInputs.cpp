// The second half of the kit gallery: combo boxes, spin box, time edit, text edit,
// progress bars, slider, busy indicators and the video surface, skinned by the
// theme functions.

#include "GalleryInputs.h"
#include "ThemeColours.h"

#include <QCheckboxCombobox.h>
#include <QInitCtrlStyle.h>
#include <QProgressIndicator.h>
#include <QZQBaseProgress.h>
#include <QZQBaseSlider.h>
#include <QZQComboBox.h>
#include <QZQSpinBox.h>
#include <QZQTextEdit.h>
#include <QZQTimeEdit.h>
#include <QZQVideoShowWidget.h>

#include <QIAnyUtil.h>
#include <ResourcePaths.h>
#include <ThemeColours.h>

#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include <vector>

namespace
{

using Theme::kAccent;

// The font is set before adjustSize(), which measures the text in the font the label has at that
// moment; the other order could cut the text off.
void label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    QInitCtrlStyle::InitFont(l, 12);
    l->setStyleSheet(QStringLiteral("color: rgb(150,150,170)"));
    l->move(x, y);
    l->adjustSize();
}

// Colour bars as blue, green, red, alpha bytes, with an accent band at `band`.
std::vector<unsigned char> colourBars(int w, int h, int band)
{
    const QColor bars[3] = {Qt::white, QColor(30, 160, 220), QColor(60, 200, 80)};
    // The first factor is size_t, so the whole product is computed in that type and not in int. A
    // 160 by 90 frame takes 57600 bytes.
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x * 3 / w picks one of three equal bars and stays below 3 because x is below w: with
            // w = 160, columns 0-53 give 0, 54-106 give 1 and 107-159 give 2. The band covers up
            // to 15 columns, seven on either side of its centre, and is cut off at the picture's
            // edges.
            const QColor c = qAbs(x - band) < 8 ? Theme::kAccent : bars[x * 3 / w];
            unsigned char* p = &pixels[(size_t(y) * w + x) * 4];
            p[0] = uchar(c.blue()), p[1] = uchar(c.green()), p[2] = uchar(c.red()), p[3] = 255;
        }
    return pixels;
}

} // namespace

// Each control is a child of the gallery, which deletes it, so nothing is returned. Horizontal
// positions are offsets from left, while the vertical ones are fixed and have to fit the rest of
// the gallery's layout.
void addInputControls(QWidget* gallery, int left)
{
    const int x = left;
    label(gallery, QStringLiteral("Combo boxes: plain list, check list"), x, 140);
    auto* combo = new QZQComboBox(gallery);
    QInitCtrlStyle::InitZQCombox1(combo, 140, 22, QString());
    combo->addItems(
        {QStringLiteral("MP4 Video"), QStringLiteral("MKV Video"), QStringLiteral("MP3 Audio")});
    combo->move(x, 164);
    auto* tracks = new QCheckboxCombobox(gallery);
    QInitCtrlStyle::InitZQCheckCombox(tracks, 150, 22);
    tracks->addItems(
        {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German")});
    // Entries 0 and 2 are English and German; French stays unchecked, so the list shows both
    // states.
    tracks->setCheckState(0, true);
    tracks->setCheckState(2, true);
    tracks->move(x + 150, 164);

    label(gallery, QStringLiteral("Spin box and time edit"), x, 200);
    auto* spin = new QZQSpinBox(gallery);
    QInitCtrlStyle::InitSpinbox(spin);
    spin->setRange(0, 100);
    spin->setValue(42);
    spin->setGeometry(x, 224, 90, 24);
    auto* time = new QZQTimeEdit(QTime(0, 1, 30), gallery);
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const QString res = QIAnyUtil::getResourcePath();
    time->setBackgroundImage(res + ResPath::CommonBg::spin_rect);
    time->setUpAndDownBtnImage(res + ResPath::CommonBg::btn_up, res + ResPath::CommonBg::btn_down,
                               true);
    QInitCtrlStyle::InitFont(time, 11);
    QInitCtrlStyle::InitPalette(time, QPalette::Text, QColor(214, 214, 214));
    time->setGeometry(x + 110, 224, 100, 24);

    label(gallery, QStringLiteral("Text edit"), x, 260);
    auto* text = new QZQTextEdit(gallery);
    QInitCtrlStyle::InitTextEdit(text);
    text->textEdit()->setPlainText(
        QStringLiteral("/home/user/Videos/Converted/\nholiday clip.mp4"));
    text->setGeometry(x, 284, 300, 48);

    label(gallery, QStringLiteral("Progress bars, slider, ring"), x, 346);
    auto* bar = new QZQBaseProgress(gallery);
    bar->setGeometry(x, 370, 240, 16);
    bar->setValue(64.0);
    bar->setDecimals(0);
    auto* vertical = new QZQBaseProgress(gallery);
    vertical->setProgressPolicy(QZQBaseProgress::VerticalBar);
    vertical->setFormat(QString());
    // The vertical bar stands 20 pixels clear of the 240 pixel wide bar and slider. It ends at x +
    // 272, which leaves 10 pixels before the ring at x + 282.
    vertical->setGeometry(x + 260, 346, 12, 80);
    vertical->setValue(35);
    auto* slider = new QZQBaseSlider(gallery);
    slider->setGeometry(x, 398, 240, 20);
    QInitCtrlStyle::InitZQSlider(slider);
    slider->setValue(30.0);
    auto* ring = new QZQBaseProgress(gallery);
    ring->setProgressPolicy(QZQBaseProgress::RoundProgress);
    ring->setBarStyle(QZQBaseProgress::PieStyle);
    ring->setFormat(QString());
    ring->setGeometry(x + 282, 350, 36, 36);
    ring->setValue(70.0);

    label(gallery, QStringLiteral("Busy indicators and video surface"), x, 436);
    auto* dots = new QProgressIndicator(gallery);
    dots->setIndicatorPolicy(QProgressIndicator::DotSpokes);
    dots->setColor(Theme::kAccent);
    // This indicator is never started, so it has to be told to stay visible while stopped. The
    // second one below runs instead.
    dots->setDisplayedWhenStopped(true);
    dots->setGeometry(x, 462, 32, 32);
    auto* capsules = new QProgressIndicator(gallery);
    capsules->setColor(QColor(214, 214, 214));
    capsules->setGeometry(x + 44, 462, 32, 32);
    capsules->startAnimation();

    auto* surface = new QZQVideoShowWidget(gallery);
    surface->setGeometry(x + 100, 460, 192, 108);
    // Frames arrive like a player's: a band moving over colour bars.
    auto* feed = new QTimer(surface);
    // band is the lambda's own variable and keeps its value between ticks, hence mutable. The
    // timer is a child of the surface, so the ticks end with it. Steps of 4 across 160 columns
    // take 40 ticks, or 1.6 seconds for one sweep.
    QObject::connect(feed, &QTimer::timeout, surface, [surface, band = 0]() mutable {
        std::vector<unsigned char> frame = colourBars(160, 90, band);
        band = (band + 4) % 160;
        // The buffer is freed when the lambda returns, so this pointer is good for the length of
        // the call. The last argument is the bytes per row: 160 pixels of 4 bytes, 640.
        surface->showImage(frame.data(), 160, 90, 160 * 4);
    });
    feed->start(40);
}
