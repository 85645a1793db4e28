/*
 * Gives a dialog its common look in one call and its three window buttons in two more, the first
 * for their images and state, the second for their places.
 */
#include "EditDialogFrame.h"

#include "KitAccess.h"
#include "QZQBaseButton.h"
#include "QZQDialog.h"
#include "VECommonClass.h"
#include "rectSize.h"

void EditDialogFrame::apply(QZQDialog* dialog, const QString& title)
{
    // Qt hides a window when its flags are set, so apply belongs before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setDlgTitle(title);
    dialog->setTitleRect(QRect(0, 8, 0, 0));
    dialog->setAlignment(Qt::AlignCenter);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
    dialog->setPalette(pal);
    dialog->setMoveTopHeight(30);
    dialog->setStretchWidth(6);
    QFont font = dialog->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    dialog->setFont(font);
    dialog->setBackgroundImage(VECommonClass::getCustomResPath() + "/bg_3.png", false);
    const rectSize corner(50, 50);
    dialog->setGridViewInfo(corner, corner, corner, corner);
}

void EditDialogFrame::initWindowButtons(QZQBaseButton* close, QZQBaseButton* min,
                                        QZQBaseButton* max)
{
    const QString root = VECommonClass::getCustomResPath();
    close->setButtonImage(root + "/btn_close_c.png", true);
    min->setButtonImage(root + "/btn_min.png", true);
    min->setEnabled(false);
    max->setButtonImage(root + "/btn_max.png", true);
    max->setEnabled(false);
    for (QWidget* b : {close, min, max})
        KitAccess::markTitleButton(b);
}

void EditDialogFrame::placeWindowButtons(QZQBaseButton* close, QZQBaseButton* min,
                                         QZQBaseButton* max)
{
    // Each button is placed from the one before it, so the widths must be final by now: with
    // buttons 20 pixels wide the three stand at 13, 41 and 69.
    close->move(13, 13);
    min->move(close->x() + close->width() + 8, 13);
    max->move(min->x() + min->width() + 8, 13);
}
