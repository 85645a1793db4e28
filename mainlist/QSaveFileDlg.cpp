/*
 * Shows the progress of a running save and passes on a request to stop it. The constructor builds
 * the controls, sets the window size, then styles and connects them; resizeEvent gives most of
 * them their final places. The owner pushes values in through the setters, and onCancel answers
 * with emitCancel. Nothing here closes the dialog on that request, so that is left to the
 * receiver.
 */
#include "QSaveFileDlg.h"

#include "ListDialogLook.h"

#include "QIAnyUtil.h"
#include "QZQBaseButton.h"
#include "QZQBaseProgress.h"
#include "UiMake.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

void Ui::QSaveFileDlg::setupUi(QDialog* form)
{
    form->resize(676, 143);
    form->setFocusPolicy(Qt::StrongFocus);
    form->setWindowTitle("Dialog");
    const auto button = [form](const char* name, QRect r) {
        auto* b = uiMake<QZQBaseButton>(form, name, r);
        b->setText(QString());
        return b;
    };
    const auto label = [form](const char* name, QRect r, const char* text, Qt::Alignment a) {
        QLabel* l = ListDialogLook::formLabel(form, name, r, text, QFont("Tahoma"));
        // An empty alignment is zero and leaves the label with whatever formLabel gave it.
        if (a)
            l->setAlignment(a);
        return l;
    };
    m_progressBar = uiMake<QZQBaseProgress>(form, "m_progressBar", QRect(40, 90, 386, 4));
    m_btnCancel = button("m_btnCancel", QRect(370, 110, 75, 23));
    m_lblSavefile1 = label("m_lblSavefile1", QRect(40, 20, 54, 16),
                           "Save file:", Qt::AlignRight | Qt::AlignVCenter);
    m_lblSaveCount1 = label("m_lblSaveCount1", QRect(40, 40, 54, 12),
                            "Saved:", Qt::AlignRight | Qt::AlignVCenter);
    m_lblSavefile2 = label("m_lblSavefile2", QRect(99, 20, 341, 16), "", Qt::Alignment());
    m_lblSaveCount2 = label("m_lblSaveCount2", QRect(101, 40, 111, 12), "12/24", Qt::Alignment());
    m_btnClose = button("m_btnClose", QRect(586, 0, 31, 31));
    m_btnMax = button("m_btnMax", QRect(556, 40, 31, 31));
    m_btnMin = button("m_btnMin", QRect(590, 40, 31, 31));
}

QSaveFileDlg::QSaveFileDlg(QWidget* parent) : QZQDialog(parent)
{
    setupUi(this);
    ListDialogLook::frame(this);
    // Replaces the 676 by 143 of setupUi. The positions in resizeEvent are worked out from this
    // size.
    resize(481, 150);
    initControl();
}

void QSaveFileDlg::initControl()
{
    const QString res = QIAnyUtil::getResourcePath();
    ListDialogLook::titleButtons(m_btnClose, m_btnMin, m_btnMax);
    // The close button asks for a stop just as Cancel does; it does not close the window by
    // itself.
    connect(m_btnClose, &QAbstractButton::clicked, this, &QSaveFileDlg::onCancel);

    m_btnCancel->setButtonImage(res + "/image/Common_bg/btn_common.png", true);
    m_btnCancel->setText(QObject::tr("Cancel"));
    // resizeEvent places the button by this size, not by the 75 by 23 of setupUi.
    m_btnCancel->resize(80, 24);
    m_btnCancel->setTextColor(QColor(214, 214, 214));
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QSaveFileDlg::onCancel);

    m_progressBar->setBottomImage(res + "/image/Common_bg/loading_trake.png");
    m_progressBar->setTopImage(res + "/image/Common_bg/loading_trake2.png");
    m_progressBar->setCircle(true);
    m_progressBar->setFormat(QString());
    m_progressBar->setValue(0.0);

    QFont font("helvetica neue");
    font.setPixelSize(11);
    ListDialogLook::textLabels({m_lblSavefile1, m_lblSaveCount1, m_lblSavefile2, m_lblSaveCount2},
                               font);
    m_lblSavefile1->setText(QObject::tr("Save file:"));
    m_lblSaveCount1->hide();
    m_lblSaveCount2->hide();
}

void QSaveFileDlg::setProgressValue(float value)
{
    // The value is handed on without a clamp or a change of scale, so the caller must use the
    // range the bar expects.
    m_progressBar->setValue(double(value));
}

void QSaveFileDlg::setSaveCount(QString text)
{
    m_lblSaveCount2->setText(text);
}

void QSaveFileDlg::setSaveFilename(QString name)
{
    const QFontMetrics fm(m_lblSavefile2->font());
    // A long name loses its middle, so its start and its extension stay readable; the tool tip
    // keeps the whole name. The cut is made once, for the label's font and width at this moment,
    // so a later change of either needs a new call.
    m_lblSavefile2->setText(fm.elidedText(name, Qt::ElideMiddle, m_lblSavefile2->width()));
    m_lblSavefile2->setToolTip(name);
}

void QSaveFileDlg::onCancel()
{
    // One request per merge: the button stays disabled until the dialog goes.
    if (!m_btnCancel->isEnabled())
        return;
    m_btnCancel->setEnabled(false);
    emit emitCancel();
}

void QSaveFileDlg::onTimer() {}

// Swallows Escape, Return, Enter and Ctrl+W on the objects this filter is installed on. The
// modifier test is exact, so Ctrl+Shift+W passes through.
bool QSaveFileDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
            (k->key() == Qt::Key_W && k->modifiers() == Qt::ControlModifier))
            return true;
    }
    return QZQDialog::eventFilter(watched, e);
}

void QSaveFileDlg::keyPressEvent(QKeyEvent* e)
{
    // The widget's handling, not the dialog's: Escape does not close it.
    QWidget::keyPressEvent(e);
}

// The base handler is left out, so QDialog does not turn the close into reject(), and emitCancel
// is not sent either.
void QSaveFileDlg::closeEvent(QCloseEvent* e)
{
    e->accept();
}

void QSaveFileDlg::resizeEvent(QResizeEvent* e)
{
    QZQDialog::resizeEvent(e);
    const int W = width();
    const int H = height();
    // The last pixel inside the widget, as in QRect, not the first one after it. An offset of 9
    // from it therefore leaves 8 free pixels between two buttons.
    const auto right = [](QWidget* w) { return w->x() + w->width() - 1; };
    const auto bottom = [](QWidget* w) { return w->y() + w->height() - 1; };
    m_btnClose->move(18, 13);
    m_btnMin->move(right(m_btnClose) + 9, 13);
    m_btnMax->move(right(m_btnMin) + 9, 13);
    // Keeps to the lower right corner: at 481 by 150 an 80 by 24 button lands at 363, 103.
    m_btnCancel->move(W - m_btnCancel->width() - 38, H - m_btnCancel->height() - 23);
    m_lblSavefile1->move(38, 45);
    m_lblSavefile2->move(m_lblSavefile1->width() + 42, 45);
    m_progressBar->setFixedHeight(8);
    // Must follow the move of m_lblSavefile2, whose bottom edge it reads. A label 16 high at 45
    // ends at 60, so the bar starts at 75; a bar 386 wide in a window of 481 starts at 47.
    m_progressBar->move((W - m_progressBar->width()) / 2, bottom(m_lblSavefile2) + 15);
}
