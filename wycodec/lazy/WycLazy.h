// The program's way to libWYCodec: it is loaded on the first call of any of its functions,
// instead of by the dynamic loader before main(). Loading it maps and relocates the couple of
// hundred libraries FFmpeg brings in, which would otherwise delay the first window. Tests and
// tools link the library itself.
#pragma once

// The library's own function `name`, loading the library first when needed. A library that
// cannot be loaded, or lacks the function, ends the program with the loader's reason: the
// dynamic loader would have refused to start it.
void* wycLazySymbol(const char* name);

// The folder the library is to keep its temporary files in (wyc_global_set_temp_dir): given to
// it as it loads, before any call reaches it, so that no disc read before the program's own
// set-up puts its files elsewhere. Given at once when the library is already loaded; it does
// not load the library.
void wycLazySetTempDir(const char* dir);
