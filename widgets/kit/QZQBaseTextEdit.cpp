#include "QZQBaseTextEdit.h"

QZQBaseTextEdit::QZQBaseTextEdit(QWidget* parent) : QTextEdit(parent)
{
}

QZQBaseTextEdit::QZQBaseTextEdit(const QString& text, QWidget* parent) : QTextEdit(text, parent)
{
}

void QZQBaseTextEdit::focusInEvent(QFocusEvent* e)
{
    QTextEdit::focusInEvent(e);
    emit emitStartEditing();
}

void QZQBaseTextEdit::focusOutEvent(QFocusEvent* e)
{
    QTextEdit::focusOutEvent(e);
    emit editingFinished();
}
