#pragma once
#include <QMetaType>
#include <QString>

// One progress record of an import; crosses threads by value.
struct LoadingData {
    QString path;
    QString count;
    double progress = 0;
};
Q_DECLARE_METATYPE(LoadingData)
