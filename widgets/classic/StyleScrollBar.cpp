/*
 * Skins a scroll bar by growing its style sheet: the constructor sets the base rules, and each
 * image setter appends one rule per non-empty path. Nothing is removed, so a second image for the
 * same button adds another rule, and the later one wins.
 */
#include "StyleScrollBar.h"

// The 9px padding at top and bottom leaves room for the 9px high end buttons; a 4px radius on a
// width of 8px gives round handle ends.
const char StyleScrollBar::kBaseStyle[] =
    "QScrollBar:vertical{width:8px;background:rgba(0,0,0,0%);margin:0px,0px,0px,0px;padding-top:"
    "9px;padding-bottom:"
    "9px;}QScrollBar::handle:vertical{width:8px;background:rgba(80,80,80,100%); "
    "border-radius:4px;min-height:20;}QScrollBar::handle:vertical:hover{width:8px;background:rgba("
    "104,104,104,100%); "
    "border-radius:4px;min-height:20;}QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
    "background:rgba(0,"
    "0,0,10%);border-radius:4px;}";

namespace
{

const char kUp[] = "QScrollBar::sub-line:vertical{height:9px;width:8px;border-image:url(%1);"
                   "subcontrol-position:top;}";
const char kUpHover[] = "QScrollBar::sub-line:vertical:hover{height:9px;width:8px;border-image:url("
                        "%1);subcontrol-position:top;}";
const char kDown[] = "QScrollBar::add-line:vertical{height:9px;width:8px;border-image:url(%1);"
                     "subcontrol-position:bottom;}";
const char kDownHover[] = "QScrollBar::add-line:vertical:hover{height:9px;width:8px;border-image:"
                          "url(%1);subcontrol-position:bottom;}";

} // namespace

StyleScrollBar::StyleScrollBar(QWidget* parent) : QScrollBar(parent)
{
    setStyleSheet(QString::fromLatin1(kBaseStyle));
}

void StyleScrollBar::appendRule(const char* rule, QString path)
{
    if (path.isEmpty())
        return;
    // A backslash is an escape character in a style sheet, so a Windows path needs forward slashes
    // inside url().
    path.replace('\\', '/');
    setStyleSheet(styleSheet() + QString::fromLatin1(rule).arg(path));
}

void StyleScrollBar::setImageUpallow(QString normal, QString hover)
{
    appendRule(kUp, normal);
    appendRule(kUpHover, hover);
}

void StyleScrollBar::setImageDownallow(QString normal, QString hover)
{
    appendRule(kDown, normal);
    appendRule(kDownHover, hover);
}
