/*
 * Keeps the two sprites of a cell button and feeds them to the style that draws it. Both
 * setButtonImage overloads end in takeImages, which stores the sprites and sets the button's size
 * and the style's rectangle. The style gets its sprite only in SetBgSelected, so that call has to
 * follow new images and each change between ordinary and selected rows.
 */
#include "QZQStyleButton.h"

#include "QDelegateStyleWidget.h"

#include <QFile>

QZQStyleButton::QZQStyleButton(QWidget* parent)
    : QPushButton(parent), m_pStyle(new QDelegateStyleWidget)
{
    setStyle(m_pStyle);
    // Only ever drawn into cells: it stays hidden when its parent is shown.
    setVisible(false);
}

QZQStyleButton::~QZQStyleButton()
{
    // The widget must let go of the style before the style goes.
    setStyle(nullptr);
    delete m_pStyle;
}

bool QZQStyleButton::takeImages(const QImage& normal, const QImage& selected, bool nineGrid)
{
    // Refused before anything is changed, so the earlier sprites and size stay in use.
    if (normal.isNull())
        return false;
    m_normalImage = normal;
    m_normalImage.setDevicePixelRatio(2);
    m_selectedImage = selected.isNull() ? m_normalImage : selected;
    m_selectedImage.setDevicePixelRatio(2);
    m_pStyle->setNineGrid(nineGrid);
    // Four frames across at two pixels per point: a 160 x 40 sprite makes a 20 x 20 button. The
    // style's rectangle is read after this resize.
    resize(m_normalImage.width() / 8, m_normalImage.height() / 2);
    m_pStyle->setButtonRect(rect());
    return true;
}

bool QZQStyleButton::setButtonImage(QString normal, QString selected, bool nineGrid)
{
    // A file that exists but cannot be decoded gives a null image, which takeImages refuses.
    if (!QFile::exists(normal))
        return false;
    const QImage selectedImage = QFile::exists(selected) ? QImage(selected) : QImage();
    return takeImages(QImage(normal), selectedImage, nineGrid);
}

bool QZQStyleButton::setButtonImage(QImage& normal, QImage& selected, bool nineGrid)
{
    return takeImages(normal, selected, nineGrid);
}

void QZQStyleButton::SetBgSelected(bool selected)
{
    m_pStyle->setSprite(selected ? m_selectedImage : m_normalImage);
    update();
}

void QZQStyleButton::setBtnState(int state)
{
    m_nBtnState = state;
}
int QZQStyleButton::getBtnState() const
{
    return m_nBtnState;
}
void QZQStyleButton::setColumn(int column)
{
    m_nColumn = column;
}
int QZQStyleButton::getColumn() const
{
    return m_nColumn;
}
void QZQStyleButton::setShow(bool shown)
{
    m_bShow = shown;
}
bool QZQStyleButton::isShow() const
{
    return m_bShow;
}
void QZQStyleButton::setPos(QPoint pos)
{
    m_pos = pos;
}
QPoint QZQStyleButton::getPos() const
{
    return m_pos;
}
QDelegateStyleWidget* QZQStyleButton::styleWidget() const
{
    return m_pStyle;
}

void QZQStyleButton::clickWidgt(QModelIndex index)
{
    emit emitClickIndex(index);
}
