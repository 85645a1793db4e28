/*
 * Shows how far an adding of files has come: the current path, a count and a bar. It does none of
 * that work itself; the caller pushes values through the three setters, and both the close button
 * and Cancel lead to OnCloseStop, which tells the caller to stop through seedStopAddFile. The
 * constructor creates and dresses the children, while resizeEvent gives the labels and the Cancel
 * button their final places.
 */
#include "QLoadingDlg.h"

#include "ListDialogLook.h"

#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QTextImageButton.h"
#include "UiMake.h"
#include "qSliderCtrl.h"

#include <QLabel>

void Ui::QLoadingDlg::setupUi(QDialog* form)
{
    form->resize(396, 212);
    form->setWindowTitle("Form");
    QFont font("Tahoma");
    font.setPointSize(8);
    m_btnCancel = uiMake<QTextImageButton>(form, "m_btnCancel", QRect(300, 170, 75, 23));
    m_btnCancel->setBtnText("Cancel");
    const auto label = [&](const char* name, QRect r, const char* text) {
        return ListDialogLook::formLabel(form, name, r, text, font);
    };
    m_labAddingPath = label("m_labAddingPath", QRect(10, 40, 71, 16), "Adding File:");
    m_labAdded = label("m_labAdded", QRect(10, 60, 41, 16), "Added:");
    // The two value labels start with these texts, and the constructor translates only the
    // captions beside them, so setAddFilePath and setAddCount should run before the user looks.
    m_labAddingPath_2 = label("m_labAddingPath_2", QRect(90, 40, 241, 16), "UnKown");
    m_labAdded_2 = label("m_labAdded_2", QRect(50, 60, 81, 16), "0/0");
    m_progressBar = uiMake<qSliderCtrl>(form, "m_progressBar", QRect(10, 86, 361, 16));
}

QLoadingDlg::QLoadingDlg(QWidget* parent) : QNinePointsImageDialog(parent)
{
    setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QString res = QIAnyUtil::getResourcePath();
    setBackgroundImage(res + "/image/Common_bg/bg_2.png", false);
    setLogoRect(QRect(135, 5, 0, 0));
    setTitleRect(QRect(0, 8, 0, 0));
    setTextPixelSize(11);
    setTitle("Quorvel Video Converter");
    setTextColor(Qt::white);
    setMoveTop(30);
    setGridViewInfo(rectSize(80, 80), rectSize(80, 80), rectSize(80, 80), rectSize(80, 80));
    setFixedSize(440, 190);

    addCloseBtn(res + "/image/btn_close.png", true);
    addMinBtn(res + "/image/btn_min.png", true);
    addMaxBtn(res + "/image/btn_max.png", true);
    if (m_closeBtn)
        m_closeBtn->move(16, 13);

    m_btnCancel->setBtnImageAndText(res + "/image/Common_bg/btn_common.png", QObject::tr("Cancel"),
                                    11);
    m_btnCancel->setImgBtnRect(QRect(0, 0, 80, 24));
    m_btnCancel->setTextColor(QColor(214, 214, 214), QColor(214, 214, 214), QColor(214, 214, 214),
                              QColor(105, 104, 119));
    m_btnCancel->setTextPixelSize(11);

    QFont font("helvetica neue");
    font.setPointSize(11);
    ListDialogLook::textLabels({m_labAddingPath, m_labAdded, m_labAddingPath_2, m_labAdded_2},
                               font);

    m_progressBar->setBottomImage(res + "/image/Common_bg/loading_trake.png");
    m_progressBar->setTopImage(res + "/image/Common_bg/loading_trake2.png");
    m_progressBar->setCircle(true);
    m_progressBar->setCircleLenght(7);
    m_progressBar->setEnabledPull(false);
    // Centred in the fixed width: 30 + 380 leaves 30 of the 440 pixels on the right. resizeEvent
    // does not move the bar, so a change of the dialog's size has to be matched here.
    m_progressBar->move(30, 105);
    m_progressBar->setFixedWidth(380);
    m_progressBar->setValue(0);

    m_labAddingPath->setText(QObject::tr("Adding File:"));
    // resizeEvent starts each value label at its caption's right edge, so the captions must have
    // the width of their translated text by then.
    m_labAddingPath->adjustSize();
    m_labAdded->setText(QObject::tr("Added:"));
    m_labAdded->adjustSize();

    if (m_closeBtn)
        connect(m_closeBtn, &QAbstractButton::clicked, this, &QLoadingDlg::OnCloseStop);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QLoadingDlg::OnCloseStop);
}

// The path is shortened in the middle, keeping its start and the file name's end, to the label's
// width at this moment. A later resize does not shorten it again; the tool tip holds the whole
// path.
void QLoadingDlg::setAddFilePath(QString path)
{
    const QFontMetrics fm(m_labAddingPath_2->font());
    m_labAddingPath_2->setText(fm.elidedText(path, Qt::ElideMiddle, m_labAddingPath_2->width()));
    m_labAddingPath_2->setToolTip(path);
}

void QLoadingDlg::setAddCount(QString count)
{
    m_labAdded_2->setText(count);
}

// Passed on without scaling or clamping, so the value must already be in the bar's own range.
void QLoadingDlg::setProgressVale(float value)
{
    m_progressBar->setValue(value);
}

// The dialog is closed before the signal goes out, so a directly connected slot runs after close()
// has returned.
void QLoadingDlg::OnCloseStop()
{
    close();
    emit seedStopAddFile();
}

void QLoadingDlg::paintEvent(QPaintEvent* e)
{
    QNinePointsImageDialog::paintEvent(e);
}

void QLoadingDlg::resizeEvent(QResizeEvent* e)
{
    QNinePointsImageDialog::resizeEvent(e);
    const int W = width();
    const auto right = [](QWidget* w) { return w->x() + w->width() - 1; };
    m_btnCancel->move(W - m_btnCancel->width() - 30, 140);
    m_labAddingPath->move(30, 55);
    // The corners are inclusive: with a caption 71 wide, its right edge is 30 + 71 - 1 = 100, so
    // the path runs from x 105 to 440 - 26 = 414, 310 pixels.
    m_labAddingPath_2->setGeometry(
        QRect(QPoint(right(m_labAddingPath) + 5, 55), QPoint(W - 26, 69)));
    m_labAdded->move(30, 80);
    // As wide as the path above it: a count like "12034/25000" shows whole.
    m_labAdded_2->setGeometry(QRect(QPoint(right(m_labAdded) + 5, 80), QPoint(W - 26, 94)));
}
