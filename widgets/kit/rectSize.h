#pragma once

// One nine-patch corner size in logical pixels.
struct rectSize {
    int width = 0;
    int height = 0;
    rectSize() = default;
    rectSize(int w, int h) : width(w), height(h) {}
};

// A nine-patch background's corner sizes: top-left, top-right, bottom-left, bottom-right.
struct NineCorners {
    rectSize at[4];

    rectSize operator[](int i) const { return at[i]; }
    void set(rectSize topLeft, rectSize topRight, rectSize bottomLeft, rectSize bottomRight)
    {
        at[0] = topLeft;
        at[1] = topRight;
        at[2] = bottomLeft;
        at[3] = bottomRight;
    }
    void setAll(rectSize each)
    {
        for (rectSize& c : at)
            c = each;
    }
};
