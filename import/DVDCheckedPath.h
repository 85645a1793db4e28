#pragma once
#include "DVDCheckedInfo.h"

// One entry of an import's checked list: a disc (type 1) or a plain file (type 0).
struct DVDCheckedPath {
    QString path;
    int type = 0;
    DVDCheckedInfo info;
};
