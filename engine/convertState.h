#pragma once
#include <QMetaType>

// What a converter reports with its progress.
enum convertState {
    CONVERT_STATE_STOPPED = 1,  // stopped on request
    CONVERT_STATE_FINISHED = 2, // output complete and tagged
    CONVERT_STATE_PREPARING = 3,
    CONVERT_STATE_FAILED = 4, // could not be opened or started, or ended on an error
    CONVERT_STATE_PROGRESS = 5,
};
Q_DECLARE_METATYPE(convertState)

// The progress callback: (percent, the user pointer handed in, state), on the converter thread.
typedef void (*ConvertProgressCallback)(unsigned int percent, void* user, convertState state);
