#pragma once

#include <QList>
#include <Qt>

class QZQStyleButton;

// The buttons a table column draws in its cells, with their alignment and spacing.
// Holds the buttons without owning them.
class QDelegateControl
{
public:
    explicit QDelegateControl(int column);

    // Appends the button and adds its present width to the total width.
    bool addButton(QZQStyleButton* button);

    int column() const;
    QList<QZQStyleButton*> getDrawWidgetList() const;
    int count() const;
    QZQStyleButton* widgetFromIndex(int index) const;
    void setDrawAlignment(Qt::Alignment alignment);
    Qt::Alignment drawAlignment() const;
    void setDrawSpacing(int spacing);
    int drawSpacing() const;
    void setDrawWidth(int width);
    int drawWidth() const;
    void setDrawHeight(int height);
    int drawHeight() const;
    int allWidgetWidth() const;
    // Recounts the total width from the buttons' present widths.
    void refreshAllWidgetWidth();
    // Buttons only on the hovered row.
    void setHoverShow(bool hoverOnly);
    bool hoverShow() const;
    // The owner draws the buttons itself; the delegate only handles their events.
    void setCustomDraw(bool custom);
    bool customDraw() const;

private:
    QList<QZQStyleButton*> m_buttons;
    int m_nColumn;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_nSpacing = 0;
    int m_nDrawWidth = 0;
    int m_nDrawHeight = 0;
    int m_nAllWidth = 0;
    bool m_bHoverShow = true;
    bool m_bCustomDraw = false;
};
