/*
 * Fits a name into a label by cutting characters until it no longer wraps past the label's height,
 * and lets the user rename it in a line edit laid over the label. The full name is kept apart from
 * the shown text, and editing starts from the full one. Ending an edit leads to RenameOK(), which
 * stores the name and emits the change signal but leaves the shown text alone; that takes a new
 * setText().
 */
#include "RetractLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>

namespace
{

QString withoutExtension(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

// Keeps the dot, so that adding this to withoutExtension() gives the name back: "a.tar.gz" splits
// into "a.tar" and ".gz".
QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

RetractLabel::RetractLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    installEventFilter(this);
}

void RetractLabel::setText(const QString& text)
{
    m_name = text;
    QFont labelFont = font();
    labelFont.setFamily(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(m_pixelSize);
    setFont(labelFont);
    const QFontMetrics metrics(labelFont);
    if (height() <= 0 || height() < metrics.height())
        return;

    // The rectangle has the label's width and no height, so a text too wide for one line wraps and
    // comes back taller; the height then tells whether it fits.
    const auto measure = [&](const QString& s) {
        return metrics.boundingRect(QRect(0, 0, width(), 0), Qt::TextWrapAnywhere, s);
    };
    QRect bounds = measure(text);
    QString shown = text;
    if (bounds.height() > height()) {
        // Drop characters from the end until the text with "..." fits; "..." alone
        // is as short as it gets.
        for (int k = 1; k <= text.size(); ++k) {
            shown = text.left(text.size() - k) + "...";
            bounds = measure(shown);
            if (bounds.height() <= height())
                break;
        }
        setToolTip(text);
    } else {
        setToolTip(QString());
    }
    m_textWidth = bounds.width();
    QLabel::setText(shown);
}

void RetractLabel::setCanEditText(bool)
{
    if (!m_editor) {
        m_editor = new QLineEdit(this);
        m_editor->setAcceptDrops(true);
        connect(m_editor, &QLineEdit::returnPressed, this, &RetractLabel::RenameOK);
        connect(m_editor, &QLineEdit::textChanged, this, &RetractLabel::NameChange);
        connect(m_editor, &QLineEdit::editingFinished, this, &RetractLabel::RenameOK);
    }
    m_editText = m_bIgnoreExten ? withoutExtension(m_name) : m_name;
    m_bEditing = true;
    m_editor->setText(m_editText);
    m_editor->setGeometry(0, 0, m_textWidth + 2, height());
    m_editor->show();
    m_editor->selectAll();
    m_editor->setFocus();
}

void RetractLabel::NameChange(QString text)
{
    static const QRegularExpression forbidden(QStringLiteral("[/:*\"<>|?]"));
    if (!text.contains(forbidden) && !text.contains('\\')) {
        m_editText = text;
        return;
    }
    // Puts back the last accepted text, so a pasted "a:b" is dropped whole.
    m_editor->setText(m_editText);
}

void RetractLabel::RenameOK()
{
    if (!m_editor || !m_bEditing)
        return;
    // Cleared before hide(), because hiding a focused editor can end the edit and call this method
    // again; the second call then stops at the check above.
    m_bEditing = false;
    m_editor->hide();
    const QString edited = m_editor->text();
    if (m_bIgnoreExten) {
        if (edited == withoutExtension(m_name))
            return;
        m_name = edited + extensionOf(m_name);
    } else {
        m_name = edited;
    }
    emit emitChangeName();
}

bool RetractLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QObject::eventFilter(watched, event);
    if (event->type() != QEvent::WindowDeactivate)
        return false;
    if (m_editor) {
        m_editor->hide();
        RenameOK();
    }
    return true;
}
