/*
 * Keeps an integer in step with a line edit and two step buttons, within a range that includes
 * m_min and excludes m_max. Typed text, button clicks and setValue all end in SetEditText, which
 * writes both m_value and the shown text. It does no range check itself, so its callers limit the
 * value first. The children are placed in paintEvent and so follow the widget's size.
 */
#include "QCustomSpinBox.h"

#include "QCustomSpinButton.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegExpValidator>

namespace
{

QPalette spinTextPalette(const QColor& color)
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(color, Qt::SolidPattern));
    return palette;
}

} // namespace

QCustomSpinBox::QCustomSpinBox(QWidget* parent) : QCustomImageWidget(parent)
{
    m_pEdit = new QLineEdit(this);
    m_pEdit->setStyleSheet(QStringLiteral("QLineEdit {background-color:transparent;border:none}"));
    m_pEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_pEdit->show();
    m_pEdit->setPalette(spinTextPalette(m_normalTextColor));
    QFont font = m_pEdit->font();
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(12);
    m_pEdit->setFont(font);
    // The pattern needs one non-zero digit, so 0 alone counts as unfinished typing; setText is not
    // held back by a validator, so the code can still show 0.
    m_pEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[0-9]*[1-9][0-9]*$"), Qt::CaseSensitive), m_pEdit));
    connect(m_pEdit, &QLineEdit::textEdited, this, &QCustomSpinBox::editTextChange);
    m_pEdit->setText(QString::number(m_value));
    m_pUpBtn = new QCustomSpinButton(this);
    m_pDownBtn = new QCustomSpinButton(this);
    connect(m_pUpBtn, &QAbstractButton::clicked, this, &QCustomSpinBox::OnBtnUp);
    connect(m_pDownBtn, &QAbstractButton::clicked, this, &QCustomSpinBox::OnBtnDown);
}

void QCustomSpinBox::SetEditText(int value)
{
    m_value = value;
    m_pEdit->setText(QString::number(value));
}

void QCustomSpinBox::setUpAndDownBtnImage(QString up, QString down)
{
    m_pUpBtn->setBtnImageForRect(up, QRect());
    m_pUpBtn->show();
    m_pDownBtn->setBtnImageForRect(down, QRect());
    m_pDownBtn->show();
}

void QCustomSpinBox::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
    SetEditText(min);
}

int QCustomSpinBox::clamped(int value) const
{
    if (value < m_min)
        return m_min;
    // The maximum is exclusive: with the default 0 to 100, 250 becomes 99.
    if (value >= m_max)
        return m_max - 1;
    return value;
}

void QCustomSpinBox::setValue(int value)
{
    SetEditText(clamped(value));
}

void QCustomSpinBox::setEditColor(QColor normal, QColor disabled)
{
    m_normalTextColor = normal;
    m_disableTextColor = disabled;
}

void QCustomSpinBox::OnBtnUp()
{
    if (m_value + 1 < m_max)
        SetEditText(m_value + 1);
}

void QCustomSpinBox::OnBtnDown()
{
    if (m_value > m_min)
        SetEditText(m_value - 1);
}

void QCustomSpinBox::editTextChange(QString text)
{
    if (text.isEmpty())
        m_pEdit->setText(QStringLiteral("0"));
    // Empty text and a number too large for int both convert to 0, which clamped raises to m_min
    // if needed. setText does not fire textEdited, so this slot does not call itself.
    SetEditText(clamped(text.toInt()));
}

void QCustomSpinBox::paintEvent(QPaintEvent* e)
{
    QCustomImageWidget::paintEvent(e);
    const int W = width();
    const int H = height();
    // With W at 100 the editor covers x 3 to 75 and the buttons start at 84.
    m_pEdit->setGeometry(3, 0, W - 27, H);
    m_pUpBtn->move(W - 16, 0);
    m_pDownBtn->move(W - 16, 11);
}

void QCustomSpinBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        m_pEdit->setPalette(spinTextPalette(isEnabled() ? m_normalTextColor : m_disableTextColor));
    QCustomImageWidget::changeEvent(e);
}
