/*
 * Shows a small message dialog about files of differing formats, with an OK button and a check box
 * for not showing it again. The constructor runs setupUi, init and initControls in that order: the
 * first creates the widgets, the second frames and sizes the dialog, and the third needs the
 * widgets in order to skin them, set their translated texts and connect their clicks. The geometry
 * from setupUi is provisional, because resizeEvent moves the widgets to their final places. The
 * check box state lives in its widget and is stored nowhere else here.
 */
#include "QShowIsLosslassDlg.h"

#include "ListDialogLook.h"

#include "QIAnyUtil.h"
#include "QZQBaseButton.h"
#include "QZQCheckBox.h"
#include "UiMake.h"

#include <QKeyEvent>
#include <QLabel>

void Ui::QShowIsLosslassDlg::setupUi(QDialog* form)
{
    // Qt holds back the resize event of a widget that has not been shown, so this call does not
    // reach resizeEvent while the button pointers are still null.
    form->resize(587, 259);
    form->setWindowTitle("Dialog");
    const auto button = [form](const char* name, QRect r, const char* text) {
        auto* b = uiMake<QZQBaseButton>(form, name, r);
        b->setText(text);
        return b;
    };
    m_btnOk = button("m_btnOk", QRect(430, 200, 75, 23), "Ok");
    m_btnCancel = button("m_btnCancel", QRect(340, 200, 75, 23), "Cancel");
    m_chkNote = uiMake<QZQCheckBox>(form, "m_chkNote", QRect(80, 170, 201, 21));
    QFont small("Tahoma");
    small.setPointSize(8);
    m_chkNote->setFont(small);
    m_chkNote->setText("Don't show this window again");
    m_lblMsg = uiMake<QLabel>(form, "m_lblMsg", QRect(90, 90, 371, 51));
    m_lblMsg->setWordWrap(true);
    m_lblMsg->setText(
        "The files are not in the same format, so they cannot be merged under the high-speed mode "
        "(lossless).");
    m_btnClose = button("m_btnClose", QRect(540, 10, 31, 31), "");
    m_btnMin = button("m_btnMin", QRect(544, 50, 31, 31), "");
    m_btnMax = button("m_btnMax", QRect(510, 50, 31, 31), "");
}

QShowIsLosslassDlg::QShowIsLosslassDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    init();
    initControls();
    // The dialog filters its own events, so eventFilter sees a key press before QDialog's key
    // handling, which would otherwise reject on Escape.
    installEventFilter(this);
}

void QShowIsLosslassDlg::init()
{
    ListDialogLook::frame(this);
    setDlgTitle("Quorvel Video Converter");
    setWindowTitle("Quorvel Video Converter");
    resize(481, 163);
}

void QShowIsLosslassDlg::initControls()
{
    const QString res = QIAnyUtil::getResourcePath();
    ListDialogLook::titleButtons(m_btnClose, m_btnMin, m_btnMax);

    const QColor text(214, 214, 214);
    const QColor disabled(105, 104, 119);
    QFont font("Tahoma");
    font.setPixelSize(12);
    m_btnCancel->setText(QObject::tr("Cancel"));
    m_btnOk->setText(QObject::tr("OK"));
    for (QZQBaseButton* b : {m_btnCancel, m_btnOk}) {
        b->setButtonImage(res + "/image/Common_bg/btn_common.png", true);
        // This is the size that resizeEvent reads when it places the two buttons.
        b->resize(80, 24);
        b->setTextColor(text, text, text, disabled);
        b->setFont(font);
    }

    m_chkNote->setCheckImage(res + "/image/Common_bg/btn_check_on1.png",
                             res + "/image/Common_bg/btn_check_off1.png", QString(), false);
    QFont small("Tahoma");
    small.setPixelSize(10);
    m_chkNote->setFont(small);
    QPalette pal = m_chkNote->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, text);
    m_chkNote->setPalette(pal);
    m_chkNote->setText(QObject::tr("Don't show this window again"));

    m_lblMsg->setFont(font);
    pal = m_lblMsg->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, text);
    m_lblMsg->setPalette(pal);
    m_lblMsg->setText(QObject::tr("The files are not in the same format, so they cannot be merged "
                                  "under the high-speed mode (lossless)."));

    // The hidden button still takes part in the layout, because resizeEvent derives the place of
    // OK from it.
    m_btnCancel->hide();
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::close);
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QDialog::close);
    connect(m_btnOk, &QAbstractButton::clicked, this, &QDialog::accept);
}

bool QShowIsLosslassDlg::isNoShowThisDlg() const
{
    return m_chkNote->isChecked();
}

bool QShowIsLosslassDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape)
            return true;
        // The modifiers must match exactly, so Ctrl+Shift+W goes on to the base class.
        if (k->key() == Qt::Key_W && k->modifiers() == Qt::ControlModifier) {
            close();
            return true;
        }
    }
    return QZQDialog::eventFilter(watched, e);
}

void QShowIsLosslassDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    resetControlLocation();
    const int W = width();
    const int H = height();
    const auto right = [](QWidget* w) { return w->x() + w->width() - 1; };
    m_btnClose->move(18, 13);
    m_btnMin->move(right(m_btnClose) + 9, 13);
    m_btnMax->move(right(m_btnMin) + 9, 13);
    m_lblMsg->move(60, 42);
    m_chkNote->move(38, m_lblMsg->y() + m_lblMsg->height() + 12);
    // At 481x163 with 80x24 buttons, Cancel lands at x 481-80-23=378 and y 163-58+(50-24)/2=118,
    // which puts OK at x 378-80-15=283.
    m_btnCancel->move(W - m_btnCancel->width() - 23, H - 58 + (50 - m_btnCancel->height()) / 2);
    m_btnOk->move(m_btnCancel->x() - m_btnOk->width() - 15, m_btnCancel->y());
}
