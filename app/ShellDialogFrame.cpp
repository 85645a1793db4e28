/*
 * Gives a dialog the shell's common look by calling setters on it; nothing is stored here, and the
 * caller still shows the dialog and connects its buttons.
 */
#include "ShellDialogFrame.h"

#include "QIAnyUtil.h"
#include "QNinePointsImageDialog.h"

void initShellDialogFrame(QNinePointsImageDialog* dialog, int titleY, const QString& title,
                          QSize size)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    // Replaces the whole flag set and hides a window that is already visible, so this belongs
    // before the dialog is shown. On Windows, translucency also needs the frameless flag.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setBackgroundImage(QIAnyUtil::getResourcePath() + "/image/Common_bg/bg_2.png", false);
    // Zero width and height: the base spans the title over the dialog and centres it.
    dialog->setTitleRect(QRect(0, titleY, 0, 0));
    dialog->setTextPixelSize(12);
    dialog->setTitle(title);
    dialog->setTextColor(Qt::white);
    dialog->setMoveTop(30);
    const rectSize corner(80, 80);
    dialog->setGridViewInfo(corner, corner, corner, corner);
    dialog->setFixedSize(size);
}

void addShellTitleButtons(QNinePointsImageDialog* dialog)
{
    const QString res = QIAnyUtil::getResourcePath();
    dialog->addCloseBtn(res + "/image/btn_close.png", true);
    dialog->addMinBtn(res + "/image/btn_min.png", true);
    dialog->addMaxBtn(res + "/image/btn_max.png", true);
}
