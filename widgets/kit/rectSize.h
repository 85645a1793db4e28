#pragma once

// One nine-patch corner size in logical pixels.
struct rectSize {
    int width = 0;
    int height = 0;
    rectSize() = default;
    rectSize(int w, int h) : width(w), height(h) {}
};
