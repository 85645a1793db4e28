/*
 * Asks whether closing should exit the program or minimise it to the tray, and whether to ask
 * again. The stored setting only picks the initial choice; nothing here writes it back, so the
 * caller reads the two query methods after the dialog ends. The two choices are separate check
 * buttons that OnClickRadio keeps exclusive. The constructor creates the controls, sets up the
 * frame and leaves InitCtrl, which needs both, for last.
 */
#include "QShowCloseDlg.h"

#include "QCheckButton.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "QTextImageButton.h"
#include "QVideoSettingXml.h"
#include "ResourcePaths.h"
#include "SettingKey.h"
#include "ShellDialogFrame.h"

namespace
{
QString closeDlgRes(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}
} // namespace

// Texts and positions set here are provisional; InitCtrl sets them again with translated captions.
void Ui_QShowCloseDlg::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName("QShowCloseDlg");
    dialog->resize(325, 170);
    m_btnOk = new QTextImageButton(dialog);
    m_btnOk->setObjectName("m_btnOk");
    m_btnOk->setBtnText("Ok");
    m_btnCancel = new QTextImageButton(dialog);
    m_btnCancel->setObjectName("m_btnCancel");
    m_radioMin = new QCheckButton(dialog);
    m_radioMin->setObjectName("m_radioMin");
    m_radioMin->setGeometry(50, 55, 201, 21);
    m_radioMin->setText("Minimize to Notification Area");
    m_radioClose = new QCheckButton(dialog);
    m_radioClose->setObjectName("m_radioClose");
    m_radioClose->setGeometry(50, 80, 111, 21);
    m_chkNote = new QCheckButton(dialog);
    m_chkNote->setObjectName("m_chkNote");
    m_chkNote->setGeometry(35, 120, 201, 21);
    dialog->setWindowTitle("Form");
}

QShowCloseDlg::QShowCloseDlg(QWidget* parent) : QNinePointsImageDialog(parent)
{
    setupUi(this);
    // Set before the window is first shown, together with the frameless flag, so that transparent
    // parts of the background image let the desktop through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setBackgroundImage(closeDlgRes(ResPath::CommonBg::bg_2), false);
    setLogoRect(QRect(70, 5, 0, 0));
    setTitleRect(QRect(0, 8, 0, 0));
    setTextPixelSize(11);
    setTextColor(QColor(255, 255, 255));
    setMoveTop(30);
    const rectSize corner{50, 50};
    setGridViewInfo(corner, corner, corner, corner);
    setFixedSize(325, 170);
    InitCtrl();
}

void QShowCloseDlg::InitCtrl()
{
    // Comes before the connections at the end, which use m_closeBtn.
    addShellTitleButtons(this);

    const QColor text(214, 214, 214);
    for (QTextImageButton* b : {m_btnCancel, m_btnOk}) {
        b->setBtnImageAndText(closeDlgRes(ResPath::CommonBg::btn_common),
                              b == m_btnOk ? tr("OK") : tr("Cancel"), 11);
        b->setImgBtnRect(QRect(0, 0, 60, 22));
        b->setTextColor(text, text, text, QColor(55, 55, 55));
        b->setTextPixelSize(11);
    }

    m_radioMin->setCheckImage(closeDlgRes(ResPath::CommonBg::Edit_selections_yes),
                              closeDlgRes(ResPath::CommonBg::Edit_selections_no));
    m_radioClose->setCheckImage(closeDlgRes(ResPath::CommonBg::Edit_selections_yes),
                                closeDlgRes(ResPath::CommonBg::Edit_selections_no));
    m_chkNote->setCheckImage(closeDlgRes(ResPath::CommonBg::btn_check_on1),
                             closeDlgRes(ResPath::CommonBg::btn_check_off1));
    m_radioClose->setButtonType(true);
    m_radioMin->setButtonType(true);

    // 11 points where a point is a pixel (the design's 72-dpi desktop): 11 pixels here.
    QFont font = m_radioMin->font();
    font.setFamily("helvetica neue");
    font.setPixelSize(11);
    for (QCheckButton* c : {m_radioMin, m_radioClose, m_chkNote}) {
        c->setFont(font);
        c->setTextColor(text);
    }
    m_radioMin->setGeometry(50, 55, 201, 21);
    m_radioClose->setGeometry(50, 80, 111, 21);
    m_chkNote->setGeometry(35, 120, 201, 21);
    m_radioMin->setText(tr("Minimize to Tray"));
    m_radioClose->setText(tr("Exit"));
    m_chkNote->setText(tr("Don't show this window again"));
    m_btnCancel->move(230, 125);
    // Cancel is created, styled and connected but stays hidden, so the visible ways out are OK and
    // the title bar's close button.
    m_btnCancel->hide();
    m_btnOk->move(230, 120);
    // Return confirms the choice wherever the focus is; Escape closes as Cancel does.
    m_btnOk->setDefault(true);

    // Only the exact value "Y" preselects Exit; any other value, an empty one included, preselects
    // minimising. Exactly one of the two starts checked.
    const bool close = QVideoSettingXml::GetItemValue(SettingKeys::IsCloseDlg) == "Y";
    m_radioClose->setChecked(close);
    m_radioMin->setChecked(!close);
    // Starts clear each time, whatever was chosen before.
    m_chkNote->setChecked(false);

    connect(m_closeBtn, &QImageButton::clicked, this, &QDialog::close);
    connect(m_btnCancel, &QTextImageButton::clicked, this, &QDialog::close);
    connect(m_btnOk, &QTextImageButton::clicked, this, &QDialog::accept);
    connect(m_radioClose, &QCheckButton::clicked, this, &QShowCloseDlg::OnClickRadio);
    connect(m_radioMin, &QCheckButton::clicked, this, &QShowCloseDlg::OnClickRadio);
}

// Only the full Checked state counts as a yes.
bool QShowCloseDlg::isNoShowThisDlg() const
{
    return m_chkNote->checkState() == Qt::Checked;
}

// Reports the button's present state however the dialog ended, so the caller should look at the
// exec() result first: a choice changed and then dismissed still shows here.
bool QShowCloseDlg::isCloseDlg() const
{
    return m_radioClose->isChecked();
}

// Sets both buttons from whichever was clicked, so clicking the one already chosen leaves it
// checked instead of clearing both. A sender other than m_radioClose selects minimising. It is
// connected to clicked, which setChecked() does not emit, so these calls do not re-enter the slot.
void QShowCloseDlg::OnClickRadio()
{
    const bool close = sender() == m_radioClose;
    m_radioClose->setChecked(close);
    m_radioMin->setChecked(!close);
}

void QShowCloseDlg::paintEvent(QPaintEvent* e)
{
    QNinePointsImageDialog::paintEvent(e);
}
