#pragma once

// How an item's output would be split into several files.
struct Split_Info {
    int m_mode = 0; // 0 none, 1 every N units, 2 into N parts, 3 by chapters
    int m_everyN = 1;
    bool m_bMinute = false; // unit one minute, else one hour
    int m_parts = 1;
};

// One piece of a split plan; end 0 means to the end of the source.
struct SplitSegment {
    unsigned long long m_start = 0;
    unsigned long long m_end = 0;
};
