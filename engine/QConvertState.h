#pragma once

// The state of an item in a run.
enum QConvertState {
    QCONVERT_IDLE = 0,
    QCONVERT_CONVERTING = 1,
    QCONVERT_WAITING = 2,
    QCONVERT_DONE = 4,
    QCONVERT_FAILED = 5,
};
