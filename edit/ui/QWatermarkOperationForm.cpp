/*
 * Shows the user's watermark in a tab and turns edits into a read-change-write of the edit model:
 * a handler copies the current settings, changes its own fields and stores the whole set, so the
 * other fields survive. The controls are filled from the model by loadingSetting(), which runs on
 * the first show and on reset. Two sliders share one handler and two percent boxes another;
 * sender() tells them which part is meant. Alpha is kept as 0 to 255 but shown as a percentage.
 * Thumbnails arrive later from a pool thread and are matched to the wanted file by name.
 */
#include "QWatermarkOperationForm.h"

#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QtConcurrent/QtConcurrentRun>

#include "ChosenFile.h"
#include "EditFormGeometry.h"
#include "EditUiLog.h"
#include "QVEInitCtrlStyle.h"
#include "QVideoEditingSettings.h"
#include "QZQScrollBar.h"
#include "VECommonClass.h"
#include "ZQInfoManager.h"

using EditFormGeometry::bottom;
using EditFormGeometry::right;

namespace
{

const QColor kFormColor(31, 24, 48);
const QColor kPanelColor(44, 36, 64);
const QRect kThumbRect(0, 0, 64, 64);
// Limits the shorter side, so the longer one may exceed it.
const int kThumbSide = 50;

// Turns an alpha of 0 to 255 into whole percent and cuts the fraction: 255 gives 100, and 128
// gives 50.19, shown as 50.
QString percentText(unsigned alpha)
{
    return QString::number(int(alpha / 2.55));
}

// Any thread.
QImage readThumbnail(const QString& imageFile)
{
    // Stays null if neither reader can open the file, and the caller gets that null image.
    QImage thumb;
    // Pictures Qt reads are decoded straight at thumbnail size (a large JPEG at a fraction
    // of the cost of a full decode); the codec library reads the rest.
    QImageReader reader(imageFile);
    // An invalid size, from a file Qt cannot read or a format that does not tell its size up
    // front, skips Qt's decode and leaves the work to the fallback.
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        const int shorter = qMin(full.width(), full.height());
        // Scales down only, keeping the proportions: 4000 x 3000 has a shorter side of 3000 and
        // becomes 66 x 50, while a 40 x 30 icon is read as it is.
        if (shorter > kThumbSide)
            reader.setScaledSize(QSize(qMax(1, full.width() * kThumbSide / shorter),
                                       qMax(1, full.height() * kThumbSide / shorter)));
        thumb = reader.read();
    }
    if (thumb.isNull()) {
        // Local to this call, because several reads may run on pool threads at once.
        ZQInfoManager info;
        info.createrPlayer();
        if (info.setMediaFile(imageFile, 0, false))
            thumb = info.getThumbnail(kThumbSide);
    }
    return thumb;
}

} // namespace

QWatermarkOperationForm::QWatermarkOperationForm(QWidget* parent) : QWidget(parent)
{
    // The widgets exist only after setupUi(), and initControls() dereferences them.
    setupUi(this);
    initControls();
}

// The text box took the scroll bar over when it was installed and deletes it itself.
QWatermarkOperationForm::~QWatermarkOperationForm() = default;

// Meant to run once, from the constructor: a second call would connect every signal again, and
// each edit would then be handled twice.
void QWatermarkOperationForm::initControls()
{
    const QString root = VECommonClass::getCustomResPath();
    m_btnAddWKImg->setButtonImage(root + "/add_watermark_image.png", true);
    m_btnAddWKImg->setBackgroundColor(kFormColor);
    m_btnAddWKImg->setToolTip(tr("Add Watermark Image"));
    m_btnDelete->setButtonImage(root + "/delete_watermark_image.png", true);
    m_btnDelete->setToolTip(tr("Delete"));
    m_btnDelete->hide();
    m_btnSetWKTFont->setButtonImage(root + "/btn_text_font.png", true);
    m_btnSetWKTFont->setToolTip(tr("Set Font"));

    // Done before the sliders are connected below, so these starting values cannot reach
    // progressValue(). The range equals that of the stored alpha, which lets loadingSetting() pass
    // it on unscaled.
    for (QZQBaseSlider* slider : {m_sliderAlpha, m_sliderTextAlpha}) {
        QVEInitCtrlStyle::SetQZQSlider(slider);
        slider->setRange(0, 255);
        slider->setValue(255);
        slider->resize(204, 22);
    }
    QVEInitCtrlStyle::SetLabel(m_lblWatermarkImage, tr("Image:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblWatermarkText, tr("Text:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblTransparency, tr("Transparency:"), 12);
    QVEInitCtrlStyle::SetLabel(m_lblTextTransparency, tr("Transparency:"), 12);

    m_leAddWKText->setBackgroundImage(root + "/edit_background.png");
    m_leAddWKText->setAlignment(Qt::AlignLeft);
    if (QTextEdit* edit = m_leAddWKText->textEdit()) {
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Pasted text loses its formatting, in line with toPlainText(), which is what gets stored.
        edit->setAcceptRichText(false);
        QVEInitCtrlStyle::SetFont(edit, 11);
        QVEInitCtrlStyle::SetPalette(edit, QPalette::Text, QColor(214, 214, 214));
        // Created without a parent, since setVerticalScrollBar() makes the text box its owner.
        m_textScrollBar = new QZQScrollBar(Qt::Vertical, nullptr);
        QVEInitCtrlStyle::SetQZQScrollBar(m_textScrollBar);
        edit->setVerticalScrollBar(m_textScrollBar);
        connect(edit, &QTextEdit::textChanged, this, &QWatermarkOperationForm::wkTextEdited);
    }
    m_leAddWKText->resize(220, 22);
    for (QZQLineEdit* box : {m_leAlphaValue, m_leTextAlphaValue}) {
        QVEInitCtrlStyle::SetQZQLineEdit(box);
        box->resize(46, 22);
        connect(box, &QZQLineEdit::textEdited, this, &QWatermarkOperationForm::alphaTextEdited);
    }

    // The form only passes this click on as a signal and opens no font dialog itself; "apply to
    // all" below is forwarded the same way.
    connect(m_btnSetWKTFont, &QZQBaseButton::clicked, this,
            &QWatermarkOperationForm::emitWatermartTextSetting);
    connect(m_btnAddWKImg, &QZQButtonExtend::clicked, this,
            &QWatermarkOperationForm::onSetAddWKImg);
    connect(m_btnDelete, &QZQBaseButton::clicked, this, &QWatermarkOperationForm::onDeleteImage);
    connect(m_sliderAlpha, &QZQBaseSlider::sendProgressValue, this,
            &QWatermarkOperationForm::progressValue);
    connect(m_sliderTextAlpha, &QZQBaseSlider::sendProgressValue, this,
            &QWatermarkOperationForm::progressValue);
    connect(m_buttonFrom, &QCommonButtonForm::emitReset, this, &QWatermarkOperationForm::reset);
    connect(m_buttonFrom, &QCommonButtonForm::emitApplyToAll, this,
            &QWatermarkOperationForm::emitApplyToAll);
}

// Copies the stored watermark into the controls. Without settings it does nothing and the controls
// keep what they show.
void QWatermarkOperationForm::loadingSetting()
{
    if (!m_editSettings)
        return;
    const VEWatermarkSettings& w = m_editSettings->getEditConfig().m_watermark;
    m_sliderAlpha->setValue(int(w.m_imagePart.m_alpha));
    m_leAlphaValue->setText(percentText(w.m_imagePart.m_alpha));
    m_sliderTextAlpha->setValue(int(w.m_textPart.m_alpha));
    m_leTextAlphaValue->setText(percentText(w.m_textPart.m_alpha));
    const QString imageFile = QString::fromStdString(w.m_imagePart.m_imageFile);
    // Plain text both ways: a stored "<b>x</b>" is the user's text, and showing what is
    // stored must not write it back.
    m_loading = true;
    if (QTextEdit* edit = m_leAddWKText->textEdit())
        edit->setPlainText(QString::fromStdString(w.m_textPart.m_text));
    m_loading = false;
    showThumbnail(imageFile);
}

// Clears the button at once and fills it when the read ends. An empty path stops after the
// clearing, and since m_thumbFile is then empty too, a read still under way no longer matches.
void QWatermarkOperationForm::showThumbnail(const QString& imageFile)
{
    m_thumbFile = imageFile;
    m_btnDelete->setVisible(!imageFile.isEmpty());
    m_btnAddWKImg->setTagImg(kThumbRect, QImage());
    if (imageFile.isEmpty())
        return;
    // Read on a pool thread: even at thumbnail size a large picture takes a while. The watcher
    // goes with the form, so a read that ends after it is dropped; a later choice wins.
    auto* watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture(), so that even a very quick read cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, imageFile] {
        watcher->deleteLater();
        // If A is chosen and then B, m_thumbFile holds B when A's read ends, so A is discarded
        // whichever of the two finishes first.
        if (imageFile != m_thumbFile)
            return;
        // A failed read gives a null image here, and the signal is still emitted.
        m_btnAddWKImg->setTagImg(kThumbRect, watcher->result());
        emit emitThumbnailShown(imageFile);
    });
    watcher->setFuture(QtConcurrent::run(readThumbnail, imageFile));
}

// Lets the user pick a picture and stores its path. A cancelled dialog or a file that usable()
// refuses leaves the model and the thumbnail untouched.
void QWatermarkOperationForm::onSetAddWKImg()
{
    emit emitOpenDlg(true);
    ChosenFile::Checked chooser(ChosenFile::Kind::Picture);
    const QString path = chooser.open(this, tr("Open Image"), QDir::homePath(),
                                      tr("Images (*.jpg *.jpeg *.png *.gif *.bmp *.webp *.heic)"));
    // Sent before any early return, so each emitOpenDlg(true) is followed by its false.
    emit emitOpenDlg(false);
    if (path.isEmpty() || !m_editSettings)
        return;
    if (!chooser.usable(this))
        return;
    VEWatermarkSettings w;
    m_editSettings->getWatermarkSettings(w);
    w.m_imagePart.m_imageFile = path.toStdString();
    // With this option on, a newly chosen picture starts at the trim start instead of keeping the
    // times of the one before.
    if (m_editSettings->getIsWatermarkAudioStartTime()) {
        w.m_imagePart.m_showStart = m_editSettings->getTrimStartTime();
        w.m_imagePart.m_showEnd = 0;
    }
    m_editSettings->setWatermarkSettings(w, true, true);
    showThumbnail(QString::fromStdString(w.m_imagePart.m_imageFile));
}

// Clears the path alone; the transparency and the times of the image part stay stored for the next
// picture.
void QWatermarkOperationForm::onDeleteImage()
{
    if (!m_editSettings)
        return;
    VEWatermarkSettings w;
    m_editSettings->getWatermarkSettings(w);
    w.m_imagePart.m_imageFile.clear();
    m_editSettings->setWatermarkSettings(w, true, true);
    m_btnAddWKImg->setTagImg(kThumbRect, QString());
    m_btnDelete->hide();
}

// Takes the slider position as a fraction from 0 to 1. It has to be run by a slider's signal, as
// any other sender() ends it without a change.
void QWatermarkOperationForm::progressValue(double value)
{
    if (!m_editSettings)
        return;
    // Adding 0.5 rounds to the nearest step: 0.5 * 255 + 0.5 is 128, which the box shows as 50.
    const unsigned a = unsigned(value * 255 + 0.5);
    VEWatermarkSettings w;
    m_editSettings->getWatermarkSettings(w);
    // Points into the local copy w, so a change through it reaches the model only with
    // setWatermarkSettings().
    unsigned* field = nullptr;
    QZQLineEdit* box = nullptr;
    if (sender() == m_sliderAlpha) {
        field = &w.m_imagePart.m_alpha;
        box = m_leAlphaValue;
    } else if (sender() == m_sliderTextAlpha) {
        field = &w.m_textPart.m_alpha;
        box = m_leTextAlphaValue;
    } else {
        return;
    }
    // Slider steps that give the same alpha are not stored again; the percent box is refreshed
    // either way.
    if (*field != a) {
        *field = a;
        m_editSettings->setWatermarkSettings(w, false, false);
    }
    box->setText(percentText(a));
}

void QWatermarkOperationForm::alphaTextEdited(QString text)
{
    if (!m_editSettings)
        return;
    auto* box = qobject_cast<QZQLineEdit*>(sender());
    // Also covers a null box, which the cast gives for a sender of another type.
    if (box != m_leAlphaValue && box != m_leTextAlphaValue)
        return;
    // toInt() gives 0 for empty or non-numeric text, so emptying the box sets alpha 0.
    int p = text.toInt();
    if (p > 100) {
        box->setText(QStringLiteral("100"));
        p = 100;
    }
    // Cuts the fraction where the slider rounds: a typed 50 gives 127.5 and is stored as 127.
    const unsigned a = unsigned(p * 2.55);
    VEWatermarkSettings w;
    m_editSettings->getWatermarkSettings(w);
    const bool image = box == m_leAlphaValue;
    unsigned& field = image ? w.m_imagePart.m_alpha : w.m_textPart.m_alpha;
    if (field != a) {
        field = a;
        m_editSettings->setWatermarkSettings(w, false, false);
    }
    (image ? m_sliderAlpha : m_sliderTextAlpha)->setValue(int(a));
}

// Runs on every textChanged, including the one setPlainText() causes, which is why m_loading is
// tested.
void QWatermarkOperationForm::wkTextEdited()
{
    if (!m_editSettings || m_loading)
        return;
    QTextEdit* edit = m_leAddWKText->textEdit();
    if (!edit)
        return;
    const std::string t = edit->toPlainText().toStdString();
    VEWatermarkSettings w;
    m_editSettings->getWatermarkSettings(w);
    // Only a real change of the text restarts its times at the trim start.
    if (w.m_textPart.m_text != t) {
        w.m_textPart.m_text = t;
        if (m_editSettings->getIsWatermarkAudioStartTime()) {
            w.m_textPart.m_showStart = m_editSettings->getTrimStartTime();
            w.m_textPart.m_showEnd = 0;
        }
    }
    m_editSettings->setWatermarkSettings(w, true, true);
}

void QWatermarkOperationForm::reset()
{
    if (!m_editSettings)
        return;
    // A fresh slot carries every default of the user's watermark, spacings 0 included.
    VEWatermarkSettings w;
    // Must come first, because loadingSetting() fills the controls from the model and not from w.
    m_editSettings->setWatermarkSettings(w, true, false);
    loadingSetting();
    // Loading no longer writes back, so the emptied text reaches the preview here.
    m_editSettings->setWatermarkSettings(w, true, true);
}

// Paints three panels on the form colour, which shows through as two-pixel gaps. At a width of
// 1040 they cover x 0 to 386, 389 to 903 and 906 to 1039.
void QWatermarkOperationForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(rect(), kFormColor);
    painter.fillRect(QRect(0, 0, 387, h), kPanelColor);
    painter.fillRect(QRect(w - 134, 0, 134, h), kPanelColor);
    // On a form narrower than 525 pixels the middle width would be negative, so it is held at 0.
    painter.fillRect(QRect(389, 0, qMax(0, w - 137 - 389 + 1), h), kPanelColor);
}

// Places the controls in a chain: most positions come from a widget moved just before, so the
// order of the lines matters. Sizes come from initControls(); 407 is the left edge of the text
// column, and sliders start 6 pixels left of their label.
void QWatermarkOperationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_lblWatermarkImage->move(18, 12);
    m_btnAddWKImg->move(18, bottom(m_lblWatermarkImage) + 20);
    m_btnDelete->move(right(m_btnAddWKImg) - m_btnDelete->width(), m_btnAddWKImg->y());
    m_lblTransparency->move(right(m_btnAddWKImg) + 40, m_lblWatermarkImage->y());
    m_sliderAlpha->move(right(m_btnAddWKImg) + 34, bottom(m_lblTransparency) + 35);
    m_leAlphaValue->move(right(m_sliderAlpha) + 8, m_sliderAlpha->y());
    m_lblWatermarkText->move(407, 12);
    m_leAddWKText->move(407, bottom(m_lblWatermarkText) + 10);
    m_btnSetWKTFont->move(right(m_leAddWKText) + 8,
                          bottom(m_leAddWKText) - m_btnSetWKTFont->height());
    m_lblTextTransparency->move(407, bottom(m_leAddWKText) + 10);
    m_sliderTextAlpha->move(m_lblTextTransparency->x() - 6, bottom(m_lblTextTransparency) + 10);
    m_leTextAlphaValue->move(right(m_sliderTextAlpha) + 8, m_sliderTextAlpha->y());
    // The same 134-pixel strip that paintEvent() fills on the right.
    m_buttonFrom->setGeometry(width() - 134, 0, 134, height());
}

void QWatermarkOperationForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Loads on the first show only, so setEditSettings() has to come before it; later changes to
    // the model need an explicit loadingSetting().
    if (!m_loaded) {
        m_loaded = true;
        loadingSetting();
    }
}
