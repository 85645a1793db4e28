#pragma once
#include "QIAnyUtil.h"

#include <QString>
#include <string>

// Conversions the format dialog and its model share. Catalogue texts are UTF-8 both ways,
// so non-ASCII categories and titles still match.
namespace FormatText
{

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

inline QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// A decimal unsigned number, blanks around it ignored; anything else is 0.
inline quint32 number(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    return ok ? value : 0;
}

// A picture or file under the resources folder.
inline QString resource(const char* path)
{
    return QIAnyUtil::getResourcePath() + path;
}

} // namespace FormatText
