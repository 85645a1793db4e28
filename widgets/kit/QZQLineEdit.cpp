/*
 * Draws a skinned face under a transparent QLineEdit and, when the colour swap is on, shows the
 * placeholder in its own colour while the field is empty and unfocused. The private record keeps
 * the placeholder text and both colours, because the swap overwrites the ones Qt holds. Focus
 * events move the widget between the two looks, and setTextBrush applies the colour of each.
 */
#include "QZQLineEdit.h"

#include "KitAccess.h"

#include <QPainter>
#include <QRegExpValidator>

struct QZQLineEditPrivate {
    QColor placeholderColor;
    QColor textColor;
    bool placeholderColorSwap = false;
    QString placeholderText;
};

QZQLineEdit::QZQLineEdit(QWidget* parent)
    : QLineEdit(parent), QZQBaseRectImageDraw(this), d(new QZQLineEditPrivate)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAcceptDrops(false);
    d->textColor = palette().color(QPalette::Text);
}

QZQLineEdit::~QZQLineEdit()
{
    delete d;
}

void QZQLineEdit::setBackgroundImage(QString path)
{
    // On failure the style sheet and the margins stay as they were.
    if (!QZQBaseRectImageDraw::setBackgroundImage(path))
        return;
    setStyleSheet(QStringLiteral(
        "QLineEdit {background-color:transparent;border:none; padding: 0px 0px 1px -2px}"));
    setTextMargins(3, 0, 2, 0);
}

void QZQLineEdit::onlyInputNumber()
{
    // A lone 0 can be typed but stays an intermediate value: 0 is not acceptable input, while 10
    // and 007 are.
    setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[0-9]*[1-9][0-9]*$"), Qt::CaseSensitive), this));
}

void QZQLineEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment(alignment);
}

void QZQLineEdit::setPalette(const QPalette& palette)
{
    QWidget::setPalette(palette);
    d->textColor = this->palette().color(QPalette::Text);
}

void QZQLineEdit::setPlaceholderText(const QString& text)
{
    QLineEdit::setPlaceholderText(text);
    d->placeholderText = text;
}

// Goes through QWidget::setPalette, because this class's setPalette would store the placeholder
// colour as d->textColor and focusInEvent could no longer restore the real one.
void QZQLineEdit::setTextBrush(const QColor& color)
{
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::Text, color);
    // Qt draws the placeholder in its own role; keep it in the placeholder colour.
    if (d->placeholderColor.isValid())
        p.setBrush(QPalette::All, QPalette::PlaceholderText, d->placeholderColor);
    QWidget::setPalette(p);
}

void QZQLineEdit::setPlaceholderTextColor(QColor color, bool swap)
{
    d->placeholderColor = color;
    d->placeholderColorSwap = swap;
    if (swap && text().isEmpty()) {
        QLineEdit::setPlaceholderText(d->placeholderText);
        setTextBrush(color);
    }
}

void QZQLineEdit::paintEvent(QPaintEvent* e)
{
    // Face first, then the text, then the focus mark, since each is painted over the one before.
    QZQBaseRectImageDraw::paintEvent(e);
    QLineEdit::paintEvent(e);
    QPainter painter(this);
    KitAccess::drawFocus(painter, this);
}

void QZQLineEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!d->placeholderColorSwap)
        return;
    // Blanks only Qt's copy; d->placeholderText keeps the text for focusOutEvent.
    QLineEdit::setPlaceholderText(QString());
    setTextBrush(d->textColor);
}

void QZQLineEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!d->placeholderColorSwap || !text().isEmpty())
        return;
    QLineEdit::setPlaceholderText(d->placeholderText);
    setTextBrush(d->placeholderColor);
}
