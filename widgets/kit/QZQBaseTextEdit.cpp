#include "QZQBaseTextEdit.h"

#include "QBaseImageDraw.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

QZQBaseTextEdit::QZQBaseTextEdit(QWidget* parent) : QZQBaseTextEdit(QString(), parent) {}

QZQBaseTextEdit::QZQBaseTextEdit(const QString& text, QWidget* parent) : QTextEdit(text, parent)
{
    // Tab goes on to the next control, as from every other field: otherwise it typed a tab
    // into the text and the keyboard could not leave it.
    setTabChangesFocus(true);
    // Each paragraph's pitch is a block format: new text (typed, pasted or set) gets it here.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepLeading(position, added); });
    keepLeading(0, document()->characterCount());
}

void QZQBaseTextEdit::keepLeading(int position, int added)
{
    if (m_keepingLeading)
        return;
    QTextDocument* doc = document();
    const qreal pitch = QBaseImageDraw::multiLineSpacing(font());
    const QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    bool needed = false;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        needed = f.lineHeightType() != QTextBlockFormat::MinimumHeight || f.lineHeight() != pitch;
        if (needed || b == last)
            break;
    }
    if (!needed)
        return;
    m_keepingLeading = true;
    QTextCursor cursor(doc);
    cursor.setPosition(first.position());
    cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
    QTextBlockFormat format;
    format.setLineHeight(pitch, QTextBlockFormat::MinimumHeight);
    // Folded into the edit that made the text, so that one undo takes back both; text set
    // afresh has no edit to join and is not marked as changed by it.
    const bool modified = doc->isModified();
    const bool fresh =
        doc->isUndoRedoEnabled() && !doc->isUndoAvailable() && !doc->isRedoAvailable();
    if (fresh)
        doc->setUndoRedoEnabled(false);
    cursor.joinPreviousEditBlock();
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
    if (fresh)
        doc->setUndoRedoEnabled(true);
    doc->setModified(modified);
    m_keepingLeading = false;
}

void QZQBaseTextEdit::changeEvent(QEvent* e)
{
    QTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        keepLeading(0, document()->characterCount());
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
