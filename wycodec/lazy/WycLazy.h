// The program's way to libWYCodec: it is loaded on the first call of any of its functions,
// instead of by the dynamic loader before main(). Loading it maps and relocates the couple of
// hundred libraries FFmpeg brings in, which would otherwise delay the first window. Tests and
// tools link the library itself.
#pragma once

// The library's own function `name`, loading the library first when needed. A library that
// cannot be loaded, or lacks the function, ends the program with the loader's reason: the
// dynamic loader would have refused to start it.
void* wycLazySymbol(const char* name);
