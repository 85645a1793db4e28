/*
 * Gives dialogs a common look by setting properties on widgets the caller has already created;
 * formLabel alone makes a widget. Nothing is remembered between calls, and the pointers are used
 * without a test, so they must not be null.
 */
#include "ListDialogLook.h"

#include "KitAccess.h"
#include "QIAnyUtil.h"
#include "QZQBaseButton.h"
#include "QZQDialog.h"
#include "UiMake.h"

#include <QIcon>
#include <QLabel>

namespace ListDialogLook
{

void frame(QZQDialog* d)
{
    d->setAttribute(Qt::WA_TranslucentBackground);
    // Call this before the dialog is shown: Qt hides a visible window when its flags change.
    d->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QString res = QIAnyUtil::getResourcePath();
    d->setBackgroundImage(res + "/image/Common_bg/bg_2.png", false);
    d->setLogoRect(QRect(135, 5, 0, 0));
    d->setTitleRect(QRect(0, 8, 0, 0));
    d->setAlignment(Qt::AlignCenter);
    d->setStretchPolicy(QBaseDrawWidget::NoStretch);
    d->setMoveTopHeight(30);
    d->setGridViewInfo(rectSize(80, 80), rectSize(80, 80), rectSize(80, 80), rectSize(80, 80));
    QPalette pal = d->palette();
    // Set for all colour groups, so the text stays white in an inactive window.
    pal.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    d->setPalette(pal);
    QFont f = d->font();
    f.setFamily("Tahoma");
    f.setPixelSize(12);
    d->setFont(f);
    d->setWindowIcon(QIcon(res + "/image/main_logo.png"));
}

void titleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max)
{
    const QString res = QIAnyUtil::getResourcePath();
    close->setButtonImage(res + "/image/btn_close.png", true);
    min->setButtonImage(res + "/image/btn_min.png", true);
    max->setButtonImage(res + "/image/btn_max.png", true);
    min->setEnabled(false);
    max->setEnabled(false);
    // The list names QWidget as the common type, and all three buttons get the mark, the disabled
    // ones included.
    for (QWidget* b : {close, min, max})
        KitAccess::markTitleButton(b);
}

void textLabels(const QList<QLabel*>& labels, const QFont& font)
{
    for (QLabel* l : labels) {
        l->setFont(font);
        QPalette pal = l->palette();
        pal.setColor(QPalette::All, QPalette::WindowText, QColor(214, 214, 214));
        l->setPalette(pal);
    }
}

QLabel* formLabel(QDialog* form, const char* name, QRect geometry, const QString& text,
                  const QFont& font)
{
    // The label belongs to the form's widget tree; callers need not delete it.
    auto* l = uiMake<QLabel>(form, name, geometry);
    l->setFont(font);
    l->setText(text);
    return l;
}

} // namespace ListDialogLook
