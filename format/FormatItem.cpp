/*
 * Draws one format tile and turns mouse events into state changes and signals. m_state decides
 * which part of the background is painted: entering and leaving switch between hover and normal,
 * and a left press selects. A selected tile ignores all three, so only setItemState can take the
 * selection away, which is how the grid resets the other tiles.
 */
#include "FormatItem.h"

#include "KitImages.h"
#include "QIAnyUtil.h"
#include "QImageButton.h"
#include "ResourcePaths.h"
#include "UiMake.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace
{
const QColor kNameColor(228, 228, 228);

// Sets the colour for all three groups, so the name looks the same in an inactive window or on a
// disabled tile.
void setNameColor(QLabel* label)
{
    QPalette p = label->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, kNameColor);
    label->setPalette(p);
}
} // namespace

FormatItem::FormatItem(QWidget* parent) : QWidget(parent)
{
    setObjectName("FormatItem");
    setWindowTitle("Form");
    setFixedSize(98, 76);
    // Registers the enum under its name, which Qt needs to carry it in queued signals.
    qRegisterMetaType<QFormatItemState>("QFormatItemState");

    m_labName = uiMake<QLabel>(this, "m_labName", QRect(0, 50, 110, 21));
    m_labName->setText("name");
    m_labName->setFrameShape(QFrame::NoFrame);
    m_labName->setFocusPolicy(Qt::NoFocus);
    m_labName->setTextFormat(Qt::AutoText);
    m_labName->setAlignment(Qt::AlignCenter);
    m_labName->setWordWrap(true);
    QPalette p = m_labName->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(222, 202, 202));
    p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(222, 202, 202));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    m_labName->setPalette(p);
    QFont f = m_labName->font();
    f.setFamily("Tahoma");
    f.setPixelSize(11);
    m_labName->setFont(f);
    setNameColor(m_labName);

    m_btnSet = uiMake<QImageButton>(this, "m_btnSet", QRect(57, 3, 71, 31));
    m_btnSet->setText("Set");
    m_btnSet->setBtnImage(QIAnyUtil::getResourcePath() + ResPath::FormatDlg::btn_settings);
    m_btnSet->hide();
    connect(m_btnSet, &QImageButton::clicked, this, &FormatItem::OnBtnSet);

    // Shared with every other tile: a tab switch builds a whole grid of them.
    m_background =
        KitImages::sharedImage(QIAnyUtil::getResourcePath() + ResPath::FormatDlg::format_item);
}

FormatItem::~FormatItem() = default;

void FormatItem::setItemName(QString name)
{
    m_name = name;
    m_labName->setText(name);
}

// Builds the file name from the icon's short name: "mp4" gives icon_mp4.png in the Format image
// folder.
void FormatItem::setIcon(QString icon)
{
    m_fileName = QString("icon_%1.png").arg(icon);
    m_iconPath = QIAnyUtil::getResourcePath() + "/image/Format/" + m_fileName;
    m_icon = KitImages::sharedImage(m_iconPath, 2);
}

void FormatItem::setBgImage(QString path)
{
    const QImage image = KitImages::sharedImage(QIAnyUtil::getResourcePath() + path);
    // An image that cannot be loaded leaves the previous background in place.
    if (!image.isNull())
        m_background = image;
    update();
}

void FormatItem::setItemState(QFormatItemState state)
{
    m_state = state;
    if (!m_bHideSet)
        m_btnSet->setVisible(state == FormatItemSelected);
    repaint();
}

void FormatItem::setHiddenSet(bool hide)
{
    m_bHideSet = hide;
    m_btnSet->setVisible(!hide);
}

// Both flags flip together, so the change flag tells whether the favourite differs from where it
// began: a second press restores both.
void FormatItem::BtnPress()
{
    m_bFavorite = !m_bFavorite;
    m_bFavoriteChange = !m_bFavoriteChange;
}

void FormatItem::BtnEnter() {}
void FormatItem::BtnLeave() {}

void FormatItem::OnBtnSet()
{
    emit emitOnSet(m_id);
}

void FormatItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    setNameColor(m_labName);
    const int w = width();
    const int h = height();
    if (!m_background.isNull()) {
        // The background is a strip of four equal frames, and the state's number, limited to 0 to
        // 2, picks one. In a strip 392 pixels wide a frame is 98, and number 2 starts at x = 196.
        const int frame = m_background.width() / 4;
        const int k = qBound(0, int(m_state), 2);
        painter.drawImage(QRect(0, 0, w, h), m_background,
                          QRect(k * frame, 0, frame, m_background.height()));
    }
    // Keeps the button 5 pixels from the right edge whatever its width: 71 pixels in a 98 pixel
    // tile gives x = 22.
    m_btnSet->move(w - m_btnSet->width() - 5, 5);
    m_labName->setGeometry(0, h - m_labName->height() - 2, w, 20);
    if (!m_icon.isNull()) {
        // Scaled to 74 real pixels and marked with ratio 2, the icon covers 37 logical pixels and
        // stays sharp on dense screens. width() still counts real pixels, hence the half: a square
        // icon starts at x = (98 - 37) / 2 = 30.
        QImage scaled = m_icon.scaled(74, 74, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(2);
        painter.drawImage(QPoint((w - scaled.width() / 2) / 2, 8), scaled);
    }
}

void FormatItem::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || m_state == FormatItemSelected)
        return;
    // The tile selects itself before it emits, because the grid's slot resets the other tiles but
    // leaves the sender's state alone.
    m_state = FormatItemSelected;
    if (!m_bHideSet)
        m_btnSet->show();
    emit emitItemPress(m_category, m_id, false);
    repaint();
}

// Qt delivers a normal press first, so after a left double click the tile is already selected and
// reported.
void FormatItem::mouseDoubleClickEvent(QMouseEvent*)
{
    emit emitItemDoubleClick();
}

void FormatItem::enterEvent(QEvent*)
{
    if (m_state == FormatItemSelected)
        return;
    m_state = FormatItemHover;
    repaint();
}

void FormatItem::leaveEvent(QEvent*)
{
    if (m_state == FormatItemSelected)
        return;
    m_state = FormatItemNormal;
    repaint();
}
