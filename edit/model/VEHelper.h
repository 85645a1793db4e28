#pragma once

class VEHelper {
public:
    // UTF-8 to UTF-32; see Utf32Text::convert for the lifetime of the result.
    static wchar_t* ConvertCharToUtft32(char* text);
};
