#pragma once
#include <QMetaType>
#include <QString>

// One progress record of an import; crosses threads by value.
struct LoadingData {
    QString path;
    QString count; // "i/n" once files are probed
    int total = 0; // the n of the count
    double progress = 0;
};
Q_DECLARE_METATYPE(LoadingData)
