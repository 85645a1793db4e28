#include "VECommonClass.h"

#include "Utf32Text.h"

wchar_t* VECommonClass::ConvertCharToUtft32(char* text)
{
    return Utf32Text::convert(text);
}
