/*
 * Decodes strictly, then parks the result in a thread-local ring of strings that callers must not
 * free.
 */
#include "Utf32Text.h"

#include <QString>
#include <QTextCodec>

#include <array>
#include <string>

namespace Utf32Text
{

wchar_t* convert(const char* text)
{
    static_assert(sizeof(wchar_t) == 4, "UTF-32 wide characters expected");
    if (!text)
        return nullptr;
    QTextCodec::ConverterState state;
    const QString s =
        QTextCodec::codecForName("UTF-8")->toUnicode(text, int(qstrlen(text)), &state);
    // remainingChars catches a sequence cut off at the end of the text.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return nullptr;
    thread_local std::array<std::wstring, 32> ring;
    thread_local size_t next = 0;
    std::wstring& slot = ring[next];
    next = (next + 1) % ring.size();
    slot = s.toStdWString();
    return slot.data();
}

} // namespace Utf32Text
