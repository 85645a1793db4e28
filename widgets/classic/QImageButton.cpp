/*
 * Paints a button from a sprite strip, with an optional movie in a child label and an optional
 * caption. The mouse, hover and enabled-change handlers pass m_btnState to KitState, and
 * paintEvent() picks the frame from that state. setBtnImage() has to succeed before
 * setBtnanimation(), which takes the label's size from the sprite.
 */
#include "QImageButton.h"

#include "ClassicLog.h"
#include "ClassicPaint.h"
#include "KitAccess.h"
#include "KitState.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

QImageButton::QImageButton(QWidget* parent) : QPushButton(parent) {}

QImageButton::~QImageButton()
{
    // The image is no QObject and the movie has no parent, so both are freed here; the label is a
    // child and goes with the button.
    delete m_btnImage;
    delete m_movie;
}

bool QImageButton::setBtnImage(QString path)
{
    const QImage image = ClassicPaint::loadSkin(path);
    if (image.isNull())
        return false;
    delete m_btnImage;
    m_btnImage = new QImage(image);
    // Four frames side by side at double density: a 400 by 60 strip gives a button of 50 by 30.
    setFixedSize(image.width() / 8, image.height() / 2);
    return true;
}

void QImageButton::setBtnanimation(int x, int y, QString moviePath)
{
    if (!m_btnImage) {
        qCDebug(lcClassic) << "image button: an animation needs the sprite first";
        return;
    }
    delete m_movie;
    delete m_movieLabel;
    m_movie = new QMovie(moviePath);
    m_movieLabel = new QLabel(this);
    m_movieLabel->setGeometry(x, y, m_btnImage->width() / 4, m_btnImage->height());
    m_movieLabel->setMovie(m_movie);
}

void QImageButton::setAnimationStart(bool start)
{
    // Without a movie the flag stays as it was, so getAnimationState() does not report a start
    // that never happened.
    if (!m_movie)
        return;
    m_bAnimation = start;
    if (start) {
        m_movie->start();
        m_movieLabel->show();
    } else {
        m_movie->stop();
        m_movieLabel->hide();
    }
}

void QImageButton::setBtnText(QRect rect, QString text, bool show)
{
    m_textRect = rect;
    m_text = text;
    m_bShowText = show;
    if (show)
        setAccessibleName(text); // the text is painted, so Qt does not know it
}

void QImageButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // The press position measured from the button's left edge: a press at global 512 on a
        // button starting at 500 stores 12.
        m_pressX = e->globalX() - mapToGlobal(QPoint(0, 0)).x();
        KitState::press(*this, m_btnState);
    }
    // The base class tracks the down state and emits clicked(); without this call the button would
    // not click.
    QAbstractButton::mousePressEvent(e);
}

void QImageButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        KitState::release(*this, m_btnState);
    QAbstractButton::mouseReleaseEvent(e);
}

void QImageButton::mouseMoveEvent(QMouseEvent* e)
{
    if (m_btnState == 2)
        emit mouseMove(e, m_pressX);
}

void QImageButton::enterEvent(QEvent* e)
{
    setCursor(Qt::PointingHandCursor);
    KitState::enter(*this, m_btnState);
    QWidget::enterEvent(e);
}

void QImageButton::leaveEvent(QEvent* e)
{
    KitState::leave(*this, m_btnState);
    QWidget::leaveEvent(e);
}

void QImageButton::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        KitState::enabledChange(*this, m_btnState);
    QAbstractButton::changeEvent(e);
}

void QImageButton::paintEvent(QPaintEvent*)
{
    if (!m_btnImage)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int frameW = m_btnImage->width() / 4;
    // A strip of three pixels or fewer cannot be cut into four frames, since its width divided by
    // 4 is 0, so it is drawn whole.
    const int k = m_btnImage->width() <= 3 ? -1 : ClassicPaint::frameOf(m_btnState, m_bOverState);
    if (k < 0) {
        painter.drawImage(QPoint(0, 0), *m_btnImage);
    } else {
        // Frame 2 of a 400-pixel strip starts at 200. The source runs on to the strip's end, and
        // the widget's bounds cut off the rest.
        const int x = k * frameW;
        painter.drawImage(QPointF(0, 0), *m_btnImage,
                          QRectF(x, 0, m_btnImage->width() - x, m_btnImage->height()));
    }

    KitAccess::drawFocus(painter, this);
    if (!m_bShowText)
        return;
    const QPen pen = painter.pen();
    painter.setPen(QColor(255, 255, 255));
    QFont font(QStringLiteral("Tahoma"), m_fontSize);
    // Replaces the point size given to the constructor, so m_fontSize counts pixels.
    font.setPixelSize(m_fontSize);
    painter.setFont(font);
    const QString shown = QFontMetrics(QApplication::font())
                              .elidedText(m_text, Qt::ElideMiddle, m_textRect.width() + 15);
    painter.drawText(m_textRect, Qt::AlignCenter, shown);
    painter.setPen(pen);
}

bool QImageButton::event(QEvent* e)
{
    KitAccess::nameFromToolTip(this, e);
    return QPushButton::event(e);
}
