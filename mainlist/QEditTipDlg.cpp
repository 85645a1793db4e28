/*
 * Builds a frameless notice with a message, a check box and an OK button in two passes: setupUi
 * creates the children at provisional places, then InitCtrl gives them their look, translated
 * texts and final positions. The constructor must keep that order, since InitCtrl uses the
 * pointers setupUi fills. The answer leaves through the dialog result and isNoShowThisDlg.
 */
#include "QEditTipDlg.h"

#include "QCheckButton.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QTextImageButton.h"
#include "UiMake.h"

#include <QLabel>

// Positions and texts here are provisional: InitCtrl moves all four children, and the constructor
// replaces 571 x 300 with a fixed 425 x 170. The word wrap and the 51 pixel height of m_lblText do
// carry over.
void Ui::QEditTipDlg::setupUi(QDialog* form)
{
    form->resize(571, 300);
    form->setWindowTitle("Dialog");
    m_btnCancel = uiMake<QTextImageButton>(form, "m_btnCancel", QRect(310, 180, 75, 23));
    m_btnCancel->setBtnText("Cancel");
    m_btnOk = uiMake<QTextImageButton>(form, "m_btnOk", QRect(400, 180, 75, 23));
    m_btnOk->setBtnText("Ok");
    m_chkNote = uiMake<QCheckButton>(form, "m_chkNote", QRect(50, 150, 201, 21));
    QFont small("Tahoma");
    small.setPointSize(8);
    m_chkNote->setFont(small);
    m_chkNote->setText("Don't show this window again");
    m_lblText = uiMake<QLabel>(form, "m_lblText", QRect(50, 80, 451, 51));
    m_lblText->setWordWrap(true);
    m_lblText->setText("The currently selected output mode is High-Speed mode (Lossless). The "
                       "edited effect won't be "
                       "applied to the output file.\n");
}

QEditTipDlg::QEditTipDlg(QWidget* parent) : QNinePointsImageDialog(parent)
{
    setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QString res = QIAnyUtil::getResourcePath();
    setBackgroundImage(res + "/image/Common_bg/bg_2.png", false);
    setLogoRect(QRect(70, 5, 0, 0));
    setTitleRect(QRect(0, 8, 0, 0));
    setTextPixelSize(11);
    setTextColor(Qt::white);
    setMoveTop(30);
    setGridViewInfo(rectSize(60, 60), rectSize(60, 60), rectSize(60, 60), rectSize(60, 60));
    // Must come before InitCtrl, which derives the message width from width().
    setFixedSize(425, 170);
    InitCtrl();
}

void QEditTipDlg::InitCtrl()
{
    const QString res = QIAnyUtil::getResourcePath();
    addCloseBtn(res + "/image/btn_close.png", true);
    addMinBtn(res + "/image/btn_min.png", true);
    addMaxBtn(res + "/image/btn_max.png", true);
    if (m_closeBtn)
        m_closeBtn->move(16, 13);

    const QColor text(214, 214, 214);
    const QColor disabled(105, 104, 119);
    m_btnCancel->setBtnImageAndText(res + "/image/Common_bg/btn_common.png", QObject::tr("Cancel"),
                                    11);
    m_btnOk->setBtnImageAndText(res + "/image/Common_bg/btn_common.png", QObject::tr("OK"), 11);
    for (QTextImageButton* b : {m_btnCancel, m_btnOk}) {
        b->setImgBtnRect(QRect(0, 0, 80, 24));
        b->setTextColor(text, text, text, disabled);
        b->setTextPixelSize(11);
    }

    QFont font("helvetica neue");
    font.setPointSize(11);
    m_chkNote->setCheckImage(res + "/image/Common_bg/btn_check_on1.png",
                             res + "/image/Common_bg/btn_check_off1.png");
    m_chkNote->setFont(font);
    QPalette pal = m_chkNote->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, text);
    m_chkNote->setPalette(pal);
    m_chkNote->setText(QObject::tr("Don't show this window again"));
    // Fitted only after the font and the translated text are set, as both decide the width; the
    // form's 201 pixels might cut a longer translation.
    m_chkNote->adjustSize();
    m_chkNote->move(40, 120);

    m_lblText->setFont(font);
    pal = m_lblText->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, text);
    m_lblText->setPalette(pal);
    // Leaves 40 pixels on each side: 425 - 80 = 345 wide, starting at x 40. From y 50 the 51 pixel
    // height ends above the check box at y 120.
    m_lblText->resize(width() - 80, m_lblText->height());
    m_lblText->move(40, 50);
    m_lblText->setText(QObject::tr(
        "Note: The currently selected output mode is High-Speed mode (Lossless). The edited effect "
        "won't be applied to the output file."));

    // Hidden, so OK can stand in the same column at x 330.
    m_btnCancel->move(330, 125);
    m_btnCancel->hide();
    m_btnOk->move(330, 120);

    if (m_closeBtn)
        connect(m_closeBtn, &QAbstractButton::clicked, this, &QDialog::close);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::close);
    connect(m_btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
}

// Reads the check box live and stores nothing, so the caller can ask after the dialog has closed,
// as long as the object exists.
bool QEditTipDlg::isNoShowThisDlg() const
{
    return m_chkNote->isChecked();
}

void QEditTipDlg::resizeEvent(QResizeEvent* e)
{
    QNinePointsImageDialog::resizeEvent(e);
}
