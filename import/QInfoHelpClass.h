#pragma once
#include "DVDCheckedInfo.h"

// Questions about a source asked of the codec library; no state of its own.
class QInfoHelpClass
{
public:
    // True when the codec library sees `path` as a disc; fills `info` then (when given).
    static bool IsDVDCheckedFile(QString path, DVDCheckedInfo* info);
    // The same probe on an info handle the caller created and still owns, so that the
    // caller can abort it from another thread by closing the handle.
    static bool CheckDVDWithHandle(void* handle, const QString& path, DVDCheckedInfo* info);
};
