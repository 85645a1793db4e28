/*
 * Insets a text editor in a skinned face and keeps its geometry in step with the widget. The
 * constructor and setBaseTextEdit both pass their editor through adoptEditor, which sets its
 * attributes, connects its change signal and places it. Changes of margins, resizing and showing
 * go through layoutEditor, and edits are sent on as plain text. The editor may be null, so code
 * that uses it checks first.
 */
#include "QZQTextEdit.h"

#include "KitAccess.h"
#include "QZQBaseTextEdit.h"

struct QZQTextEditPrivate {
    qint16 m_editMargins[4] = {0, 0, 0, 0};
    // Owned here: deleted on replacement and in the destructor.
    QZQBaseTextEdit* m_pTextEdit = nullptr;
};

QZQTextEdit::QZQTextEdit(QWidget* parent)
    : QWidget(parent), QZQBaseRectImageDraw(this), d(new QZQTextEditPrivate)
{
    setAcceptDrops(false);
    d->m_pTextEdit = new QZQBaseTextEdit(this);
    adoptEditor();
}

QZQTextEdit::~QZQTextEdit()
{
    delete d->m_pTextEdit;
    delete d;
}

void QZQTextEdit::adoptEditor()
{
    QZQBaseTextEdit* edit = d->m_pTextEdit;
    if (!edit)
        return;
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit->setAcceptDrops(false);
    connect(edit, &QTextEdit::textChanged, this, &QZQTextEdit::textEditChange);
    // The mark goes round the whole face, over the editor inset in it.
    KitAccess::markFocusAbove(this, edit);
    layoutEditor();
}

void QZQTextEdit::setBackgroundImage(QString path)
{
    // Only when the face image was accepted does the editor turn transparent to let it show
    // through. The style goes to the editor present at this moment.
    if (QZQBaseRectImageDraw::setBackgroundImage(path) && d->m_pTextEdit)
        d->m_pTextEdit->setStyleSheet("QTextEdit {background-color:transparent;border:none}");
}

void QZQTextEdit::setEditMargins(int left, int top, int right, int bottom)
{
    // The order is left, top, right, bottom, each kept in 16 bits; editMargins reads them back the
    // same way.
    d->m_editMargins[0] = qint16(left);
    d->m_editMargins[1] = qint16(top);
    d->m_editMargins[2] = qint16(right);
    d->m_editMargins[3] = qint16(bottom);
    update();
    updateGeometry();
    layoutEditor();
}

void QZQTextEdit::setEditMargins(const QMargins& m)
{
    setEditMargins(m.left(), m.top(), m.right(), m.bottom());
}

QMargins QZQTextEdit::editMargins() const
{
    return QMargins(d->m_editMargins[0], d->m_editMargins[1], d->m_editMargins[2],
                    d->m_editMargins[3]);
}

QTextEdit* QZQTextEdit::textEdit() const
{
    return d->m_pTextEdit;
}

QZQBaseTextEdit* QZQTextEdit::baseTextEdit() const
{
    return d->m_pTextEdit;
}

void QZQTextEdit::setBaseTextEdit(QZQBaseTextEdit* edit)
{
    // Without this check, passing the current editor again would delete it and then adopt a
    // dangling pointer.
    if (edit == d->m_pTextEdit)
        return;
    // Deleting the old editor also drops its connection to textEditChange.
    delete d->m_pTextEdit;
    d->m_pTextEdit = edit;
    adoptEditor();
}

void QZQTextEdit::textEditChange()
{
    if (d->m_pTextEdit)
        emit textChanged(d->m_pTextEdit->toPlainText());
}

// The editor follows the widget's size and margins; it is placed when they
// change, never from inside a paint.
void QZQTextEdit::layoutEditor()
{
    if (!d->m_pTextEdit)
        return;
    const QMargins m = editMargins();
    // A 200 x 100 widget with margins 10, 5, 10, 5 puts a 180 x 90 editor at (10, 5).
    d->m_pTextEdit->setGeometry(m.left(), m.top(), width() - m.left() - m.right(),
                                height() - m.top() - m.bottom());
}

void QZQTextEdit::paintEvent(QPaintEvent* e)
{
    QZQBaseRectImageDraw::paintEvent(e);
}

void QZQTextEdit::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutEditor();
}

void QZQTextEdit::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    layoutEditor();
}
