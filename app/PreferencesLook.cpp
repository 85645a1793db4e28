/*
 * Gives the preference pages their common colours, set straight on the widget passed in, with
 * nothing kept between calls.
 */
#include "PreferencesLook.h"

#include "QInitCtrlStyle.h"

#include <QGroupBox>
#include <QPainter>

namespace PreferencesLook
{
void styleGroup(QGroupBox* group)
{
    const QColor text(214, 214, 214);
    QInitCtrlStyle::InitPalette(group, QPalette::WindowText, text);
    QInitCtrlStyle::InitFont(group, 11);
    QFont font = group->font();
    font.setWeight(QFont::Normal);
    group->setFont(font);
    // The first arg() fills %1 and %2 and the second %3, so the title sits 5 px from the left edge
    // in the same colour as the palette text.
    group->setStyleSheet(
        QStringLiteral(
            "QGroupBox{border:1px solid %1; border-radius:5px;margin-top:2ex; "
            "background-color:rgb(44,36,64);} QGroupBox::title {color: %2;subcontrol-origin: "
            "margin;subcontrol-position: top left;left:%3px;padding:0px;}")
            .arg(QColor(25, 17, 45).name(), text.name())
            .arg(5));
}

void paintPage(QWidget* page)
{
    QPainter painter(page);
    painter.fillRect(page->rect(), QColor(38, 31, 55));
}
} // namespace PreferencesLook
