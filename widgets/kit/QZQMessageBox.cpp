/*
 * Builds a frameless message box that fits itself to its text, icon and buttons. The constructor
 * fills m_option and applies it; setMessage wraps and measures the text, and creatStyleButton
 * makes the buttons. Showing the box loads the icon, computes the rectangles and the window size
 * and places the window, so text, buttons and icon should be set before that. Painting then only
 * reads the stored rectangles and wrapped lines. A click ends the dialog through done, whose code
 * ShowMessage returns.
 */
#include "QZQMessageBox.h"
#include "KitAccess.h"
#include "KitLog.h"

#include "MessageBoxOptionCallback.h"
#include "QBaseDrawGeometry.h"
#include "QBaseImageDraw.h"
#include "QZQBaseButton.h"

#include <QInitProject.h>
#include <QProjectConfig.h>
#include <QZQProjectPath.h>

#include <QDebug>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <algorithm>

// While this is null, a new box keeps the default values of its option record.
QZQMessageBox::OptionCallback QZQMessageBox::s_pMessageBoxOptionCallback = nullptr;

namespace
{
// The support library registers the product's options through this hook when the
// product configuration is initialised.
void installProductOptions()
{
    QZQMessageBox::setOptionCallback(MessageBoxOptionCallback);
}
// The comma expression runs the registration during static initialisation; the bool exists only to
// give it a place to run.
const bool s_installerRegistered =
    (QInitProject::setMessageBoxInstaller(installProductOptions), true);
} // namespace

QZQMessageBox::QZQMessageBox(QWidget* parent) : QZQDialog(parent)
{
    (void)s_installerRegistered;
    m_projectName = QProjectConfig::getProjectConfig()->projectName();
    m_closeButton = new QZQBaseButton(this);
    // The callback must fill m_option before the palette and Init below read it. Init also needs
    // the close button created above, because InitBtn uses it.
    if (s_pMessageBoxOptionCallback)
        s_pMessageBoxOptionCallback(&m_option);
    setPalette(m_option.m_palette);
    Init();
}

QZQMessageBox::~QZQMessageBox()
{
    // The buttons are children of the box too; a deleted child leaves its parent's list, so none
    // is deleted twice.
    releaseBtnList();
}

void QZQMessageBox::setOptionCallback(OptionCallback callback)
{
    s_pMessageBoxOptionCallback = callback;
}

// Runs a modal box on the stack and returns the code of the clicked button, or QMessageBox::Close
// for the close button. An empty title keeps the project name set by Init.
int QZQMessageBox::ShowMessage(QWidget* parent, QString message, QString title, Icon icon,
                               ButtonStyle style)
{
    QZQMessageBox box(parent);
    if (!title.isEmpty())
        box.setTitle(title);
    // Takes over the parent's stay-on-top flag, since the box could otherwise open beneath its
    // parent.
    if (parent && (parent->windowFlags() & Qt::WindowStaysOnTopHint))
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.m_buttonStyle = style;
    box.creatStyleButton();
    box.m_icon = icon;
    box.setMessage(message);
    return box.exec();
}

QString QZQMessageBox::picture(const QString& name) const
{
    // A "/" separator: "\" is an ordinary file-name character on this system.
    QString path = m_option.m_picturePath + QLatin1Char('/') + name;
    QZQProjectPath::formatPath(path);
    return path;
}

void QZQMessageBox::Init()
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(m_projectName);
    setBackgroundImage(picture(QStringLiteral("bg_msg.png")), false);
    const QMargins& m = m_option.m_transparentMargins;
    setTransparentW(m.left(), m.top(), m.right(), m.bottom());
    setTitleRect(QRect(0, m.top(), 0, 0));
    setAlignment(Qt::AlignCenter);
    setMoveTopHeight(m.top() + m_option.m_dlgTop);
    setDlgTitle(m_projectName);
    // The title font becomes the font of the whole dialog, which is why drawMessage and addButton
    // set their own.
    setFont(m_option.m_titleFont);
    setStretchPolicy(NoStretch);
    const rectSize corner(58, 58);
    setGridViewInfo(corner, corner, corner, corner);
    InitMinSize();
    InitBtn();
}

// With m_dlgTop 30, m_dlgBottom 50 and margins of 5, the height is 30 + 50 + 10 + 82 = 172 and the
// width int(278.296) = 278. calcBoxRect never goes below this size.
void QZQMessageBox::InitMinSize()
{
    const QMargins& m = m_option.m_transparentMargins;
    const int height = m_option.m_dlgTop + m_option.m_dlgBottom + m.top() + m.bottom() + 82;
    const int width = int(height * 1.618);
    m_minSize = QSize(width, height);
    resize(m_minSize);
    qCDebug(lcKit) << "message box minimum size" << width << height;
}

void QZQMessageBox::InitBtn()
{
    m_closeButton->setButtonImage(picture(QStringLiteral("btn_close.png")), true);
    KitAccess::markTitleButton(m_closeButton);
    connect(m_closeButton, &QZQBaseButton::clicked, this, &QZQMessageBox::OnBtnClose);
}

void QZQMessageBox::setTitle(QString title)
{
    setDlgTitle(title);
}
QString QZQMessageBox::getTitle() const
{
    return getDlgTitle();
}

// Wraps and measures with the message font of this moment. setMessageFont only stores a font, so
// it belongs before this call.
void QZQMessageBox::setMessage(QString message)
{
    m_message = message;
    calcTextSize(message);
}

QString QZQMessageBox::getMessage() const
{
    return m_message;
}

// Also kept in the options, because drawMessage takes the text colour from there.
void QZQMessageBox::setPalette(const QPalette& palette)
{
    m_option.m_palette = palette;
    QWidget::setPalette(palette);
}

// Discards the present buttons, including those added through addButton, and builds new ones.
void QZQMessageBox::setButtonStyle(ButtonStyle style)
{
    m_buttonStyle = style;
    creatStyleButton();
}

// Takes effect at the next show, when InitIcon loads the picture.
void QZQMessageBox::setMessageIcon(Icon icon)
{
    m_icon = icon;
}
QZQMessageBox::Icon QZQMessageBox::getMessageIcon() const
{
    return Icon(m_icon);
}

// Applies the palette at once. Layout and painting read the other values from the new record
// later, while buttons already made keep the look they were given.
void QZQMessageBox::setMessageBoxOption(QZQMessageBoxOption option)
{
    m_option = option;
    setPalette(m_option.m_palette);
}

QZQMessageBoxOption QZQMessageBox::getMessageBoxOption() const
{
    return m_option;
}
void QZQMessageBox::setTitleFont(QFont& font)
{
    m_option.m_titleFont = font;
}
void QZQMessageBox::setMessageFont(QFont& font)
{
    m_option.m_messageFont = font;
}
QFont QZQMessageBox::messageFont() const
{
    return m_option.m_messageFont;
}

// Colours reach only the buttons that addButton makes after this call.
void QZQMessageBox::setButtonColor(QColor normal, QColor hover, QColor pressed, QColor disabled)
{
    m_option.m_buttonTextColor = normal;
    m_option.m_buttonHoverTextColor = hover;
    m_option.m_buttonPressedTextColor = pressed;
    m_option.m_buttonDisabledTextColor = disabled;
}

QRect QZQMessageBox::getIconRect() const
{
    return m_iconRect;
}
QRect QZQMessageBox::getTextRect() const
{
    return m_textRect;
}

QRect QZQMessageBox::getBtnRect() const
{
    // A QRect made from two points includes both, hence the - 1. With a height of 172, a bottom
    // margin of 5 and m_dlgBottom 50, the band covers 117 to 166, which is 50 rows.
    const QMargins& m = m_option.m_transparentMargins;
    return QRect(QPoint(m.left(), height() - m.bottom() - m_option.m_dlgBottom),
                 QPoint(width() - m.right() - 1, height() - m.bottom() - 1));
}

void QZQMessageBox::releaseBtnList()
{
    qDeleteAll(m_buttons);
    // Without this the list would keep pointers to deleted buttons, and the layout loops would
    // follow them.
    m_buttons.clear();
}

// The order of the addButton calls is the order from left to right. A style outside the three
// cases leaves the box with no buttons.
void QZQMessageBox::creatStyleButton()
{
    releaseBtnList();
    switch (m_buttonStyle) {
    case OkStyle:
        addButton(m_option.m_okText, QMessageBox::Ok);
        break;
    case CancelStyle:
        addButton(m_option.m_cancelText, QMessageBox::Cancel);
        break;
    case YesNoStyle:
        addButton(m_option.m_yesText, QMessageBox::Yes);
        addButton(m_option.m_noText, QMessageBox::No);
        break;
    default:
        break;
    }
    // Return answers with the first button wherever the focus is.
    if (!m_buttons.isEmpty())
        m_buttons.first()->setDefault(true);
}

QZQBaseButton* QZQMessageBox::addButton(QString text, int code)
{
    auto* button = new QZQBaseButton(this);
    button->setButtonImage(picture(QStringLiteral("btn_common.png")), true);
    button->setTextColor(m_option.m_buttonTextColor, m_option.m_buttonHoverTextColor,
                         m_option.m_buttonPressedTextColor, m_option.m_buttonDisabledTextColor);
    button->setFont(m_option.m_buttonFont);
    button->setText(text);
    // OnBtnDone reads this code back and ends the dialog with it.
    button->setDoneSign(code);
    const QFontMetrics metrics(m_option.m_buttonFont);
    const int textWidth = metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width();
    // Measured in the font the button draws with: text 70 wide asks for 90, unless
    // m_minButtonWidth is larger.
    button->resize(std::max(m_minButtonWidth, textWidth + 20), button->height());
    m_buttons.append(button);
    connect(button, &QZQBaseButton::clicked, this, &QZQMessageBox::OnBtnDone);
    return button;
}

int QZQMessageBox::lineWidth(const QString& line) const
{
    return QFontMetrics(m_option.m_messageFont)
        .boundingRect(QRect(), Qt::TextSingleLine, line)
        .width();
}

// Fills the wrapped text and its size, and returns the width of the widest line. Empty text gives
// a size of zero.
int QZQMessageBox::calcTextSize(QString text)
{
    m_wrappedMessage = text;
    m_textWidth = 0;
    m_textHeight = 0;
    if (text.isEmpty())
        return 0;
    QStringList wrapped;
    // Each paragraph is wrapped by itself, so the line breaks in the message survive; an empty one
    // comes back as an empty line.
    for (const QString& part : text.split(QLatin1Char('\n')))
        wrapped << splitStringline(part);
    m_wrappedMessage = wrapped.join(QLatin1Char('\n'));
    const QFontMetrics metrics(m_option.m_messageFont);
    // Every line, an empty one between paragraphs too, takes one line pitch.
    const int pitch = QBaseImageDraw::multiLineSpacing(m_option.m_messageFont);
    const QStringList lines = m_wrappedMessage.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QRect r = metrics.boundingRect(QRect(), Qt::TextSingleLine, line);
        m_textWidth = std::max(m_textWidth, r.width());
    }
    // The last line adds its font height, not a full pitch: three lines at pitch 20 and height 16
    // take 2 * 20 + 16 = 56.
    m_textHeight = pitch * (lines.size() - 1) + metrics.height();
    return m_textWidth;
}

QString QZQMessageBox::splitStringline(QString line)
{
    // Greedy wrap on single spaces, as a loop so that a very long text cannot recurse deeply.
    QStringList out;
    // Empty parts are kept, so double spaces inside a line survive; a wrap drops the one space it
    // replaces.
    QStringList words = line.split(QLatin1Char(' '));
    while (!words.isEmpty()) {
        QString current = words.takeFirst();
        if (lineWidth(current) > m_maxTextWidth) {
            // Starts at 1 so that a piece is cut off even when one character is wider than the
            // limit; with 0 the loop would never end.
            int fit = 1;
            while (fit < current.size() && lineWidth(current.left(fit + 1)) <= m_maxTextWidth)
                ++fit;
            out << current.left(fit);
            // The rest goes back to the front and may share its line with later words. With a
            // limit of 100 and characters 10 wide, a word of 25 becomes 10, 10 and 5, and a
            // following word of 4 still fits beside the 5.
            words.prepend(current.mid(fit));
            continue;
        }
        while (!words.isEmpty()) {
            const QString candidate = current + QLatin1Char(' ') + words.first();
            if (lineWidth(candidate) > m_maxTextWidth)
                break;
            current = candidate;
            words.removeFirst();
        }
        out << current;
    }
    if (out.isEmpty())
        return QString();
    return out.join(QLatin1Char('\n'));
}

void QZQMessageBox::InitIcon()
{
    // Cleared first, so a box shown again without an icon does not keep the old one.
    m_iconImage = QImage();
    m_hasIcon = false;
    QString name;
    switch (m_icon) {
    case Warning:
        name = QStringLiteral("warning.png");
        break;
    case Success:
        name = QStringLiteral("Success.png");
        break;
    case Error:
        name = QStringLiteral("error.png");
        break;
    case Help:
        name = QStringLiteral("help.png");
        break;
    default:
        return;
    }
    // A missing picture still reserves the icon column.
    m_iconImage = QImage(picture(name));
    // QImage::width() still counts pixels after this, so the layout and drawing code halves it.
    m_iconImage.setDevicePixelRatio(2);
    m_hasIcon = true;
}

// Needs the measured text, the finished buttons and the result of InitIcon. Sets the icon and text
// rectangles and resizes the window.
void QZQMessageBox::calcBoxRect()
{
    const QMargins& m = m_option.m_transparentMargins;
    const int tw = m_textWidth;
    const int th = m_textHeight;
    // Without an icon the text has 20 pixels on both sides. With one, the icon column already
    // includes the gap on the left, so only the 20 on the right remain.
    m_textOffsetX = 20;
    int textColumn = tw + 40;
    int iconW = 0;
    if (m_hasIcon) {
        // A picture 96 pixels wide gives 48 + 40 = 88.
        iconW = m_iconImage.width() / 2 + 40;
        textColumn = tw + 20;
        m_textOffsetX = 0;
    }
    int buttonRow = m.left() + m.right() + 2 * m_option.m_buttonMargin;
    for (int i = 0; i < m_buttons.size(); ++i)
        buttonRow += m_buttons[i]->width() + (i > 0 ? m_option.m_buttonSpacing : 0);
    const int chrome = m.top() + m_option.m_dlgTop + m_option.m_dlgBottom + m.bottom();
    int w;
    // A fixed width replaces the fit to text and buttons, but not the minimum size.
    if (m_option.m_fixedSize.width() > 0)
        w = std::max(m_option.m_fixedSize.width(), m_minSize.width());
    else
        w = std::max({m.left() + iconW + textColumn + m.right(), m_minSize.width(), buttonRow});
    int h;
    if (m_option.m_fixedSize.height() > 0)
        h = std::max(m_option.m_fixedSize.height(), m_minSize.height());
    else
        h = std::max(th + 40 + chrome, m_minSize.height());
    // Centres the text block between title and button band. With height 172, chrome 90, m.top() 5,
    // m_dlgTop 30 and text 16 high, this is 35 + (172 - 90 - 56) / 2 = 48.
    const int top = m.top() + m_option.m_dlgTop + (h - chrome - th - 40) / 2;
    m_iconRect = QRect(m.left(), top, iconW, th + 40);
    m_textRect = QRect(m.left() + iconW, top, textColumn, th + 40);
    resize(w, h);
}

// Uses the current size, so it has to run after calcBoxRect.
void QZQMessageBox::CenterParentDlg()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QRect owner(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    move(QBaseDrawGeometry::centred(owner, size()));
}

void QZQMessageBox::showEvent(QShowEvent* e)
{
    // The icon comes first, because calcBoxRect reserves its column, and the size must be final
    // before the window is placed.
    InitIcon();
    calcBoxRect();
    // Placed only at the first show; later shows recompute the size but leave the position alone.
    if (!m_placed) {
        m_placed = true;
        if (parentWidget()) {
            CenterParentDlg();
        } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->geometry();
            move((s.width() - width()) / 2, (s.height() - height()) / 2);
        }
    }
    QZQDialog::showEvent(e);
}

void QZQMessageBox::resetControlLocation()
{
    const QMargins& m = m_option.m_transparentMargins;
    if (m_closeButton) {
        m_closeButton->move(m.left() + m_option.m_closeButtonOffset.x() + 8,
                            m.top() + m_option.m_closeButtonOffset.y() + 5);
        m_closeButton->setEnabled(m_option.m_closeButtonEnabled);
    }
    // Works from the right edge to the left, so the last button is set first. With width 278,
    // right margin 5, button margin 10, spacing 8 and two buttons 70 wide, they land at 193 and
    // 115.
    int right = width() - m.right() - m_option.m_buttonMargin;
    const int bandTop = height() - m_option.m_dlgBottom - m.bottom();
    for (int i = m_buttons.size() - 1; i >= 0; --i) {
        QZQBaseButton* button = m_buttons[i];
        const int x = right - button->width();
        button->move(x, bandTop + (m_option.m_dlgBottom - button->height()) / 2);
        right = x - m_option.m_buttonSpacing;
    }
}

void QZQMessageBox::paintEvent(QPaintEvent* e)
{
    // The base class paints first, as icon and message lie on top of its background.
    QZQDialog::paintEvent(e);
    QPainter painter(this);
    drawIcon(&painter);
    drawMessage(&painter);
}

void QZQMessageBox::drawIcon(QPainter* painter)
{
    if (!m_hasIcon || m_iconImage.isNull())
        return;
    painter->save();
    const int iw = m_iconImage.width() / 2;
    const int ih = m_iconImage.height() / 2;
    const int x = m_iconRect.left() + (m_iconRect.width() - iw) / 2;
    // A positive m_iconOffsetY moves the icon up from the middle of its column.
    const int y = m_iconRect.top() + (m_iconRect.height() - ih) / 2 - m_option.m_iconOffsetY;
    QBaseImageDraw::drawImage(*painter, QRect(x, y, iw, ih), QRect(0, 0, iw, ih), m_iconImage);
    painter->restore();
}

void QZQMessageBox::drawMessage(QPainter* painter)
{
    if (m_wrappedMessage.isEmpty())
        return;
    painter->save();
    // The rectangle is 40 higher than the text, so 20 pixels stay free above and below. The lines
    // share one left edge.
    const QRect r(m_textRect.left() + m_textOffsetX,
                  m_textRect.top() + (m_textRect.height() - m_textHeight) / 2, m_textWidth,
                  m_textHeight);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setFont(m_option.m_messageFont);
    painter->setPen(m_option.m_palette.color(QPalette::Text));
    // Line by line at the multi-line pitch: the font's own spacing is too tight.
    const int pitch = QBaseImageDraw::multiLineSpacing(m_option.m_messageFont);
    const int lineHeight = QFontMetrics(m_option.m_messageFont).height();
    int y = r.top();
    for (const QString& line : m_wrappedMessage.split(QLatin1Char('\n'))) {
        painter->drawText(QRect(r.left(), y, r.width(), lineHeight), Qt::TextSingleLine, line);
        y += pitch;
    }
    painter->restore();
}

// No button style uses the Close code, so a caller can tell this answer from Cancel or No.
void QZQMessageBox::OnBtnClose()
{
    done(QMessageBox::Close);
}

void QZQMessageBox::OnBtnDone()
{
    // One slot serves all the answer buttons, so the sender tells which was clicked. Called
    // directly rather than by a signal, it finds no sender and does nothing.
    auto* button = qobject_cast<QZQBaseButton*>(sender());
    if (!button)
        return;
    done(button->getDoneSign());
}
