#pragma once

// English name of an ISO 639-1 or 639-2 language code ("und" in any case gives "Undefined"),
// or null when the code is unknown.
const wchar_t* lookup(const char* code);

// The History player's name of a track language code: the same table and rules as lookup().
const wchar_t* lookup2(const char* code);
