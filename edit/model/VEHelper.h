#pragma once
#include <QString>

#include <string>

class VEHelper
{
public:
    // UTF-8 to UTF-32; see Utf32Text::convert for the lifetime of the result.
    static wchar_t* ConvertCharToUtft32(char* text);
    // The bytes up to the first zero byte, read as UTF-8.
    static QString charToQString(std::string& text);
};
