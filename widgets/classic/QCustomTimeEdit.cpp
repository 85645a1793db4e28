/*
 * Lets the user type or step a time of day and reports the wanted value in microseconds through
 * emitTimeChange. Clicks on the image buttons go to the inner editor, and its step signals lead to
 * OnBtnUp and OnBtnDown. These report the editor's own time, unless m_time stands at the edge of a
 * section, where they work out the carry themselves. A step does not update m_time, so the owner
 * has to answer with setCurrentTime, or the next carry starts from an old time.
 */
#include "QCustomTimeEdit.h"

#include "ClassicLog.h"
#include "ClassicTime.h"
#include "KitAccess.h"
#include "QTextImageButton.h"
#include "QTimeEditEx.h"

#include <QEvent>
#include <QLineEdit>

namespace
{

// The native step buttons are collapsed to zero height because image buttons take their place, and
// the transparent background lets the sprite show through.
const char kStyle[] =
    "QTimeEdit{background:transparent;border:none;padding:1 -15 1 1;}QTimeEdit::up-button "
    "{background:transparent;border:0px solid red;margin-bottom:0px sloid "
    "blue;height:0px;}QTimeEdit::down-button "
    "{background:transparent;border:0px solid red;width: 0px;height:0px;}";

QPalette timeTextPalette(const QColor& color)
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(color, Qt::SolidPattern));
    return palette;
}

// t moved by one step of `section` up (+1) or down (-1) with carry or borrow into the
// larger sections; null when the result leaves the day.
QTime carried(const QTime& t, QDateTimeEdit::Section section, int step)
{
    int parts[4] = {t.hour(), t.minute(), t.second(), t.msec()};
    const int limits[4] = {24, 60, 60, 1000};
    // The index falls back to minutes; an hour section does not get this far, because atEdge
    // answers false for it.
    int i = section == QDateTimeEdit::MSecSection     ? 3
            : section == QDateTimeEdit::SecondSection ? 2
                                                      : 1;
    parts[i] += step;
    // Each section that overflows is reset and passes the step on: 10:59:59.999 plus one
    // millisecond runs through 1000, 60 and 60 and ends as 11:00:00.000. Sections smaller than the
    // stepped one keep their value, so one second down from 10:00:00.250 is 09:59:59.250.
    while (i > 0 && (parts[i] < 0 || parts[i] >= limits[i])) {
        parts[i] = step > 0 ? 0 : limits[i] - 1;
        parts[--i] += step;
    }
    // The loop stops at the hours, so 23:59:59.999 stepped up leaves 24 here and gives a null
    // time, which the callers test with isValid.
    if (parts[0] < 0 || parts[0] >= 24)
        return QTime();
    return QTime(parts[0], parts[1], parts[2], parts[3]);
}

// True when the section stands at its last value in the direction of the step, the one case where
// a carry is needed.
bool atEdge(const QTime& t, QDateTimeEdit::Section section, int step)
{
    switch (section) {
    case QDateTimeEdit::MSecSection:
        return t.msec() == (step > 0 ? 999 : 0);
    case QDateTimeEdit::SecondSection:
        return t.second() == (step > 0 ? 59 : 0);
    case QDateTimeEdit::MinuteSection:
        return t.minute() == (step > 0 ? 59 : 0);
    default:
        return false;
    }
}

} // namespace

QCustomTimeEdit::QCustomTimeEdit(QWidget* parent) : QCustomImageWidget(parent)
{
    m_pTimeEdit = new QTimeEditEx(this);
    m_pTimeEdit->setStyleSheet(QString::fromLatin1(kStyle));
    m_pTimeEdit->setDisplayFormat(QStringLiteral("hh:mm:ss.zzz"));
    m_pTimeEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = m_pTimeEdit->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    m_pTimeEdit->setFont(font);
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::WindowText,
                     QBrush(QColor(159, 147, 147), Qt::SolidPattern));
    palette.setBrush(QPalette::All, QPalette::Text,
                     QBrush(QColor(228, 228, 228), Qt::SolidPattern));
    m_pTimeEdit->setPalette(palette);
    connect(m_pTimeEdit, &QTimeEdit::timeChanged, this, &QCustomTimeEdit::onTimeChanged);
    connect(m_pTimeEdit, &QTimeEditEx::emitStepUp, this, &QCustomTimeEdit::OnBtnUp);
    connect(m_pTimeEdit, &QTimeEditEx::emitStepDown, this, &QCustomTimeEdit::OnBtnDown);
    // textEdited fires only for typing, so a time set by code through setTime does not come back
    // as user input.
    connect(m_pTimeEdit->getLindEdit(), &QLineEdit::textEdited, this,
            &QCustomTimeEdit::timeTextEdited);
    connect(m_pTimeEdit->getLindEdit(), &QLineEdit::editingFinished, this,
            &QCustomTimeEdit::timeEditingFinished);
    m_pTimeEdit->show();
    // The mark goes round the whole field, over the editor and the step buttons.
    KitAccess::markFocusAbove(this, m_pTimeEdit);
}

void QCustomTimeEdit::setUpAndDownBtnImage(QString up, QString down)
{
    // The buttons are made once and only get new images on later calls; connecting again would
    // step twice per click.
    if (!m_pUpBtn) {
        m_pUpBtn = new QTextImageButton(this);
        m_pUpBtn->setFocusPolicy(Qt::NoFocus);
        connect(m_pUpBtn, &QAbstractButton::clicked, m_pTimeEdit, &QTimeEditEx::stepUp);
    }
    m_pUpBtn->setBtnImageForRect(up, QRect());
    m_pUpBtn->show();
    if (!m_pDownBtn) {
        m_pDownBtn = new QTextImageButton(this);
        m_pDownBtn->setFocusPolicy(Qt::NoFocus);
        connect(m_pDownBtn, &QAbstractButton::clicked, m_pTimeEdit, &QTimeEditEx::stepDown);
    }
    m_pDownBtn->setBtnImageForRect(down, QRect());
    m_pDownBtn->show();
}

void QCustomTimeEdit::setEditColor(QColor normal, QColor disabled)
{
    m_normalTextColor = normal;
    m_disableTextColor = disabled;
    // Starting from the editor's current palette keeps its other roles. The disabled colour waits
    // for changeEvent.
    QPalette palette = m_pTimeEdit->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(normal, Qt::SolidPattern));
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(normal, Qt::SolidPattern));
    m_pTimeEdit->setPalette(palette);
    m_pTimeEdit->getLindEdit()->setPalette(palette);
}

void QCustomTimeEdit::setTimeRange(uint64_t min, uint64_t max)
{
    m_pTimeEdit->setTimeRange(IntConvertToTime(min), IntConvertToTime(max));
}

void QCustomTimeEdit::clearRange()
{
    m_pTimeEdit->clearMaximumTime();
    m_pTimeEdit->clearMinimumTime();
}

void QCustomTimeEdit::setCurrentTime(uint64_t us)
{
    // m_currentTime keeps the exact microseconds, while QTime holds only whole milliseconds.
    // Typing and stepping do not change it.
    m_currentTime = us;
    m_time = IntConvertToTime(us);
    m_pTimeEdit->setTime(m_time);
}

uint64_t QCustomTimeEdit::TimeConvertToInt(QTime time) const
{
    return ClassicTime::toMicroseconds(time);
}

QTime QCustomTimeEdit::IntConvertToTime(uint64_t us) const
{
    return ClassicTime::fromMicroseconds(us);
}

void QCustomTimeEdit::timeTextEdited(QString text)
{
    const QTime time = ClassicTime::parse(text);
    // Fields that form no time of day have no microsecond value to report.
    if (!time.isValid())
        return;
    m_time = time;
    emit emitTimeChange(TimeConvertToInt(time));
}

void QCustomTimeEdit::OnBtnUp()
{
    QTime result = m_pTimeEdit->time();
    const QDateTimeEdit::Section section = m_pTimeEdit->currentSection();
    // The editor's time is replaced only at an edge; a candidate past the end of the day or the
    // maximum is dropped.
    if (m_time.isValid() && atEdge(m_time, section, +1)) {
        const QTime candidate = carried(m_time, section, +1);
        if (candidate.isValid() && candidate <= m_pTimeEdit->maximumTime())
            result = candidate;
    }
    qCDebug(lcClassic) << "time edit up" << m_time << "->" << result;
    emit emitTimeChange(TimeConvertToInt(result));
}

void QCustomTimeEdit::OnBtnDown()
{
    QTime result = m_pTimeEdit->time();
    const QDateTimeEdit::Section section = m_pTimeEdit->currentSection();
    if (m_time.isValid() && atEdge(m_time, section, -1)) {
        const QTime candidate = carried(m_time, section, -1);
        if (candidate.isValid() && candidate >= m_pTimeEdit->minimumTime() &&
            candidate < m_pTimeEdit->maximumTime())
            result = candidate;
    }
    qCDebug(lcClassic) << "time edit down" << m_time << "->" << result;
    emit emitTimeChange(TimeConvertToInt(result));
}

void QCustomTimeEdit::setTimeEidtTextColor(QColor) {}

void QCustomTimeEdit::onTimeChanged(QTime) {}

void QCustomTimeEdit::timeEditingFinished() {}

void QCustomTimeEdit::timeTextChanged(QString) {}

void QCustomTimeEdit::paintEvent(QPaintEvent* e)
{
    QCustomImageWidget::paintEvent(e);
    const int W = width();
    const int H = height();
    // The 5 is the left margin: with a button 16 wide and W at 120, the editor runs from 5 to 104,
    // where the button begins. Without a button, 10 leaves 5 on both sides.
    const int a = m_pUpBtn ? m_pUpBtn->width() + 5 : 10;
    m_pTimeEdit->setGeometry(5, 2, W - a, H - 4);
    if (m_pUpBtn)
        m_pUpBtn->move(W - m_pUpBtn->width(), 0);
    if (m_pDownBtn)
        m_pDownBtn->move(W - m_pDownBtn->width(), 12);
}

void QCustomTimeEdit::changeEvent(QEvent* e)
{
    // isEnabled already gives the new state when EnabledChange arrives.
    if (e->type() == QEvent::EnabledChange)
        m_pTimeEdit->setPalette(
            timeTextPalette(isEnabled() ? m_normalTextColor : m_disableTextColor));
    QCustomImageWidget::changeEvent(e);
}
