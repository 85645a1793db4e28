/*
 * Gives the skinned dialogs their common title buttons, warning picture and bottom row. The
 * functions keep no state and work on widgets that the caller owns.
 */
#include "DialogParts.h"

#include "KitAccess.h"
#include "QIAnyUtil.h"
#include "QZQBaseButton.h"
#include "QZQWidget.h"
#include "ResourcePaths.h"

namespace DialogParts
{

QString res(const char* path)
{
    // No separator is added, so one of the two parts must bring it.
    return QIAnyUtil::getResourcePath() + path;
}

void initTitleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max)
{
    close->setButtonImage(res(ResPath::Image::btn_close), true);
    min->setButtonImage(res(ResPath::Image::btn_min), true);
    max->setButtonImage(res(ResPath::Image::btn_max), true);
    min->setEnabled(false);
    max->setEnabled(false);
    for (QWidget* b : {close, min, max})
        KitAccess::markTitleButton(b);
}

// Uses the present widths, so the buttons need their final size first.
void placeTitleButtons(QZQBaseButton* close, QZQBaseButton* min, QZQBaseButton* max)
{
    close->move(18, 13);
    min->move(close->x() + close->width() + 8, 13);
    max->move(min->x() + min->width() + 8, 13);
}

void initWarning(QZQWidget* widget)
{
    // The background takes its size from the double-density picture.
    widget->setBackgroundImage(res(ResPath::Pic::warning), false);
}

int bottomBandY(int windowHeight, int height)
{
    // The band ends 8 pixels above the window's bottom. For a window of 175 and a button of 24:
    // 117 + 13 = 130.
    return windowHeight - 58 + (50 - height) / 2;
}

} // namespace DialogParts
