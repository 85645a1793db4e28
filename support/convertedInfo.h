#pragma once
#include <QString>

// One entry of the history of converted files.
struct convertedInfo {
    QString imgPath;
    QString convertedPath;  // the key of the entry
    QString preferencePath; // the output folder the file was written into
    QString resolution;     // width "*" height
    QString time;
    QString size;
    QString extend;
    QString title;
    QString artist;
    QString album;
    QString genre;
    bool bVideoFile = false;
    bool bNewFile = false;
    QString season;
    QString year;
    QString format;
    QString createTime;
};
