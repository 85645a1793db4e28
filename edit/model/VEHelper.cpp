/*
 * Forwards UTF-32 conversion to Utf32Text and decodes UTF-8 into QString.
 */
#include "VEHelper.h"

#include "Utf32Text.h"

wchar_t* VEHelper::ConvertCharToUtft32(char* text)
{
    return Utf32Text::convert(text);
}

QString VEHelper::charToQString(std::string& text)
{
    return QString::fromUtf8(text.c_str());
}
