#pragma once
#include <QString>
#include <cstdint>

// What the disc probe found: the disc format as the codec library names it ("DVD",
// "Bluray", "ACD"), the copy-protection bits (1 CSS, 2 AACS, 4 BD+) and a diagnostic text.
struct DVDCheckedInfo {
    QString format;
    uint64_t scramble = 0;
    QString log;

    DVDCheckedInfo() { reset(); }
    void reset()
    {
        format = QString("");
        scramble = 0;
        log = QString("");
    }
};
