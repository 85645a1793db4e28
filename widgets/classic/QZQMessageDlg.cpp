/*
 * Lays out and paints a frameless message dialog whose size, icon and button labels depend on
 * m_message and m_messageStyle. The constructor loads the background and title icon and connects
 * the buttons; the layout waits for showEvent, so text and style have to be set before the dialog
 * is shown. There the order matters: fonts, message rectangle, buttons, icon, window geometry,
 * then button positions, as later steps use the results of earlier ones. The two ShowMessage
 * functions do not use the dialog and open Qt's own information box.
 */
#include "QZQMessageDlg.h"

#include "ClassicLog.h"
#include "ClassicPaint.h"
#include "KitAccess.h"
#include "QImageButton.h"
#include "QTextImageButton.h"
#include "UiMake.h"

#include <QBaseImageDraw.h>
#include <QIAnyUtil.h>
#include <ResourcePaths.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace
{

const int kTemplateW = 306;
const int kTemplateH = 189;

QRect screenRect()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

} // namespace

void Ui::QZQMessageDlg::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("QZQMessageDlg"));
    dialog->resize(400, 300);
    // These positions are placeholders: showEvent places the buttons again.
    m_btnOk = uiMake<QTextImageButton>(dialog, "m_btnOk", QRect(80, 220, 75, 23));
    m_btnCancel = uiMake<QTextImageButton>(dialog, "m_btnCancel", QRect(230, 220, 75, 23));
    m_btnClose = uiMake<QImageButton>(dialog, "m_btnClose", QRect(310, 30, 75, 23));
    retranslateUi(dialog);
}

void Ui::QZQMessageDlg::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("QZQMessageDlg", "Dialog"));
    // Sets Qt's own button text; QTextImageButton paints the label given by InitButton instead.
    m_btnOk->setText(QCoreApplication::translate("QZQMessageDlg", "ok"));
    m_btnCancel->setText(QCoreApplication::translate("QZQMessageDlg", "cancel"));
    m_btnClose->setText(QCoreApplication::translate("QZQMessageDlg", "close"));
}

QZQMessageDlg::QZQMessageDlg(QWidget* parent) : QDialog(parent)
{
    KitAccess::returnKeysOfDialog(this);
    // The pictures live in the resources' pic/ folder.
    m_appPath = QIAnyUtil::getResourcePath();
    m_title = QString::fromLatin1(QIAnyUtil::kProductFolder);
    ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets the desktop show through wherever the background picture is transparent or missing.
    setAttribute(Qt::WA_TranslucentBackground);
    LoadBorderImg();
    LoadTitleIconImg();
    InitConnects();
}

QZQMessageDlg::~QZQMessageDlg()
{
    delete m_bgImage;
    delete m_titleIcon;
    delete m_icon;
    delete m_topImage;
    delete m_bottomImage;
    delete m_leftImage;
    delete m_rightImage;
}

QString QZQMessageDlg::picture(const char* relative) const
{
    // No separator is added, so the slash must come from one of the two parts.
    return m_appPath + QLatin1String(relative);
}

void QZQMessageDlg::InitConnects()
{
    // UniqueConnection keeps a repeated call from doubling the links, so a click still runs its
    // slot once. Close answers like Cancel.
    connect(ui.m_btnOk, &QAbstractButton::clicked, this, &QZQMessageDlg::OnBtnOk,
            Qt::UniqueConnection);
    connect(ui.m_btnCancel, &QAbstractButton::clicked, this, &QZQMessageDlg::OnBtnCancel,
            Qt::UniqueConnection);
    connect(ui.m_btnClose, &QAbstractButton::clicked, this, &QZQMessageDlg::OnBtnCancel,
            Qt::UniqueConnection);
}

void QZQMessageDlg::GetAppPath(QString&) {}

void QZQMessageDlg::setBackgroundImage(QString path)
{
    if (!QFile::exists(path)) {
        qCDebug(lcClassic) << "message dialog: no background" << path;
        return;
    }
    const QImage image(path);
    if (image.isNull())
        return;
    delete m_bgImage;
    m_bgImage = new QImage(image);
    // Each corner takes a third of the picture, 102x63 for 306x189, and replaces earlier
    // setGridViewInfo values.
    m_corners.setAll(rectSize(image.width() / 3, image.height() / 3));
    repaint();
}

void QZQMessageDlg::setGridViewInfo(rectSize topLeft, rectSize topRight, rectSize bottomLeft,
                                    rectSize bottomRight)
{
    m_corners.set(topLeft, topRight, bottomLeft, bottomRight);
    repaint();
}

void QZQMessageDlg::LoadBorderImg()
{
    setBackgroundImage(picture(ResPath::Pic::bg_msg));
    m_templateRect = QRect(0, 0, kTemplateW, kTemplateH);
    // The starting size; InitMessageRect widens or heightens it when the text needs more.
    m_dlgRect = m_templateRect;
    m_dlgRect.moveCenter(screenRect().center());
}

void QZQMessageDlg::LoadTitleIconImg()
{
    delete m_titleIcon;
    m_titleIcon = ClassicPaint::loadPixmap(picture(ResPath::Pic::msg_title_icon));
}

void QZQMessageDlg::SetTitleImageRect() {}

void QZQMessageDlg::SetIconRect() {}

void QZQMessageDlg::InitMessageRect()
{
    const QFontMetrics metrics(m_messageFont);
    const QStringList lines = m_message.split('\n');
    const int breaks = lines.size() - 1;
    QString measured = m_message;
    // With several lines the width is an estimate: the longest line is counted in characters, and
    // that many, plus the breaks and 4 spare, are measured from the start of the message. Lines of
    // 10, 20 and 5 characters give 21 + 2 + 4 = 27.
    if (breaks > 0) {
        int longest = 0;
        for (int i = 0; i < lines.size(); ++i)
            longest = std::max(longest, int(lines[i].size()) + (i < breaks ? 1 : 0));
        measured = m_message.left(longest + breaks + 4);
    }
    int w = metrics.horizontalAdvance(measured);
    const bool icon = m_messageStyle & ShowIcon;
    const int margin = icon ? 112 : 80;
    int left;
    // Up to 226 pixels (194 with an icon) the text is centred in the template width. Wider text is
    // capped and the dialog grows around it, to 600 at most either way: 520 + 80, or 488 + 112. A
    // 300-pixel text without icon starts at 40 in a 380-wide dialog.
    if (w > kTemplateW - margin) {
        w = std::min(w, icon ? 488 : 520);
        left = icon ? 82 : 40;
        m_dlgRect.setWidth(w + margin);
        m_dlgRect.moveLeft(screenRect().center().x() - m_dlgRect.width() / 2);
    } else {
        left = (kTemplateW - w) / 2;
    }
    // Wrapped at the final width, so the width must be settled first.
    const int h = metrics.boundingRect(QRect(0, 0, w, 0), Qt::TextWordWrap, m_message).height();
    int top = (kTemplateH - h) / 2 - 5;
    // Reached from a text height of 108 on: (189 - 108) / 2 - 5 is 35. The text then starts at 36
    // and the dialog grows, to 304 for a height of 200.
    if (top <= 35) {
        top = 36;
        m_dlgRect.setHeight(std::max(h + 10 + kTemplateH / 2, kTemplateH));
        m_dlgRect.moveTop(screenRect().center().y() - m_dlgRect.height() / 2);
    }
    m_messageRect = QRect(left, top, w, h);
}

void QZQMessageDlg::InitButton()
{
    if (!ui.m_btnClose->setBtnImage(picture(ResPath::Pic::btn_close)))
        qCDebug(lcClassic) << "QZQMessageDlg::InitButton fail";
    KitAccess::markTitleButton(ui.m_btnClose);
    // Uses the width InitMessageRect has settled, because the window itself is resized only later
    // in showEvent.
    ui.m_btnClose->move(m_dlgRect.width() - 8 - ui.m_btnClose->width(), 8);
    QString ok = QObject::tr("OK"), cancel = QObject::tr("Cancel");
    int size = 12;
    const char* failure = "QZQMessageDlg::InitButton Load Cancel Image fail";
    // Tested before YesNoButtons, so the restart labels win if both bits are set.
    if (m_messageStyle & RestartButtons) {
        ok = QStringLiteral("Restart");
        cancel = QStringLiteral("Restart Later");
        size = 9;
        failure = "QZQMessageDlg::InitButton Load Restart Image fail";
    } else if (m_messageStyle & YesNoButtons) {
        ok = QObject::tr("Yes");
        cancel = QObject::tr("No");
        size = 9;
        failure = "QZQMessageDlg::InitButton Load Yes Image fail";
    }
    const QString sprite = picture(ResPath::Pic::btn_common);
    bool loaded = true;
    for (auto pair : {std::make_pair(ui.m_btnOk, ok), std::make_pair(ui.m_btnCancel, cancel)}) {
        QTextImageButton* button = pair.first;
        // The call stands before && so that the second button is still set up after the first one
        // failed.
        loaded = button->setBtnImageAndText(sprite, pair.second, size) && loaded;
        // Without the sprite the button still carries its text.
        button->setBtnText(pair.second);
        button->setTextPixelSize(size);
        // Overrides the size taken from the sprite and resets the text rectangle to the full
        // 80x25.
        button->setImgBtnRect(QRect(0, 0, 80, 25));
        button->setTextColor(QColor(214, 214, 214), QColor(214, 214, 214), QColor(214, 214, 214),
                             QColor(105, 104, 119));
    }
    if (!loaded)
        qCDebug(lcClassic) << failure;
}

void QZQMessageDlg::InitIcon()
{
    delete m_icon;
    // Cleared first, so a second show without an icon, or with an unlisted kind, has no dangling
    // pointer to paint.
    m_icon = nullptr;
    if (!(m_messageStyle & ShowIcon))
        return;
    switch (m_messageStyle & IconMask) {
    case WarningIcon:
        m_icon = ClassicPaint::loadPixmap(picture(ResPath::Pic::warning));
        break;
    case SuccessIcon:
        m_icon = ClassicPaint::loadPixmap(picture(ResPath::Pic::Success));
        break;
    case ErrorIcon:
        m_icon = ClassicPaint::loadPixmap(picture(ResPath::Pic::error));
        break;
    default:
        break;
    }
}

void QZQMessageDlg::SetButtonPos()
{
    const int W = width();
    // Needs the final window geometry. In a 306x189 dialog with 80x25 buttons y is 144; a lone OK
    // sits at x = 201, a pair at 116 and 206.
    const int y = height() - 20 - ui.m_btnOk->height();
    if (!(m_messageStyle & TwoButtons)) {
        ui.m_btnCancel->hide();
        ui.m_btnOk->move(W - 25 - ui.m_btnOk->width(), y);
        return;
    }
    ui.m_btnCancel->show();
    ui.m_btnCancel->move(W - 20 - ui.m_btnCancel->width(), y);
    ui.m_btnOk->move(ui.m_btnCancel->x() - 10 - ui.m_btnOk->width(), y);
}

void QZQMessageDlg::showEvent(QShowEvent*)
{
    m_titleFont = QFont(QStringLiteral("Tahoma"));
    m_titleFont.setPixelSize(12);
    m_messageFont = m_titleFont;
    InitMessageRect();
    InitButton();
    InitIcon();
    setGeometry(m_dlgRect);
    // An x of -1 means no position was asked for, and the centred rectangle stands.
    if (m_movePos.x() != -1)
        move(m_movePos);
    m_titleRect = QRect(47, 16, 293, 23);
    SetButtonPos();
    // Return answers with OK (Yes) wherever the focus is; Tab follows the box as it reads.
    ui.m_btnOk->setDefault(true);
    KitAccess::tabInReadingOrder(this);
}

void QZQMessageDlg::OnBtnOk()
{
    if (m_messageStyle & RestartButtons)
        return;
    // The result is a QMessageBox value, not QDialog::Accepted.
    done(m_messageStyle & YesNoButtons ? QMessageBox::Yes : QMessageBox::Ok);
}

void QZQMessageDlg::OnBtnCancel()
{
    done(m_messageStyle & YesNoButtons ? QMessageBox::No : QMessageBox::Cancel);
}

void QZQMessageDlg::mousePressEvent(QMouseEvent* e)
{
    // The window is frameless, so pos() is also its painted corner and the offset's y is the row
    // pressed.
    m_pressOffset = e->globalPos() - pos();
    QDialog::mousePressEvent(e);
}

void QZQMessageDlg::mouseMoveEvent(QMouseEvent* e)
{
    // Rows 0 to 38 drag, down to the last row of the title rectangle.
    if ((e->buttons() & Qt::LeftButton) && m_pressOffset.y() < 39)
        move(e->globalPos() - m_pressOffset);
    QDialog::mouseMoveEvent(e);
}

void QZQMessageDlg::mouseReleaseEvent(QMouseEvent* e)
{
    QDialog::mouseReleaseEvent(e);
}

void QZQMessageDlg::DrawTop(QPainter* painter)
{
    if (m_topImage)
        painter->drawPixmap(QRect(0, 1, width(), m_topImage->height()), *m_topImage);
}

void QZQMessageDlg::DrawBottom(QPainter* painter)
{
    if (m_bottomImage)
        painter->drawPixmap(
            QRect(0, height() - m_bottomImage->height(), width(), m_bottomImage->height()),
            *m_bottomImage);
}

void QZQMessageDlg::DrawLeft(QPainter* painter)
{
    if (!m_leftImage)
        return;
    const int top = m_topImage ? m_topImage->height() : 0;
    painter->drawPixmap(QRect(0, top, m_leftImage->width(), height() - 5 - top), *m_leftImage);
}

void QZQMessageDlg::DrawRight(QPainter* painter)
{
    if (!m_rightImage)
        return;
    const int top = m_topImage ? m_topImage->height() : 0;
    painter->drawPixmap(
        QRect(width() - m_rightImage->width(), top, m_rightImage->width(), height() - 5 - top),
        *m_rightImage);
}

void QZQMessageDlg::DrawBorder(QPainter* painter)
{
    painter->drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}

void QZQMessageDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_bgImage)
        QBaseImageDraw::drawNinePatch(painter, rect(), *m_bgImage, m_corners.at, 1);
    const QFont previous = painter.font();
    painter.setPen(QPen(QColor(255, 255, 255), 1));
    painter.setFont(m_titleFont);
    painter.drawText(m_titleRect, Qt::TextWordWrap, m_title);
    painter.setFont(m_messageFont);
    // Wraps with the flag InitMessageRect measured with, so the text breaks where the rectangle
    // expects.
    painter.drawText(m_messageRect, Qt::TextWordWrap, m_message);
    painter.setFont(previous);
    if (m_titleIcon)
        painter.drawPixmap(QPoint(18, 13), *m_titleIcon);
    if ((m_messageStyle & ShowIcon) && m_icon) {
        // The pixmap size is in device pixels; dividing gives the logical size needed for
        // placement. An icon 32 logical pixels wide beside a message at 82 lands at x = 40.
        const QSize icon = m_icon->size() / m_icon->devicePixelRatio();
        painter.drawPixmap(
            QPoint(m_messageRect.left() - 10 - icon.width(),
                   m_messageRect.top() + 4 + (m_messageRect.height() - icon.height()) / 2),
            *m_icon);
    }
}

int ShowMessage(const char* message, const char* title, unsigned style)
{
    // Null pointers become empty texts, and the QString arguments select the overload below.
    return ShowMessage(QString::fromUtf8(message ? message : ""),
                       QString::fromUtf8(title ? title : ""), style);
}

int ShowMessage(QString message, QString title, unsigned)
{
    return QMessageBox::information(nullptr, title, message, QMessageBox::Ok);
}
