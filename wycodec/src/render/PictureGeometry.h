#pragma once
// Sizes and placements of the picture edits: the crop rounding shared with the
// crop calculator, the quarter turn, and the fit of the content into the output.
#include "EditSettings.h"

namespace wyc
{
namespace render
{

// Crop span in pixels of a fraction of n pixels (16.16 fixed point, even).
int cropSpan(double fraction, int n);
// Crop offset in pixels of a fraction of n pixels (even).
int cropOffset(double fraction, int n);

struct CropPixels {
    int x = 0, y = 0, w = 0, h = 0;
};
// The crop rectangle of a w×h picture, clamped inside it.
CropPixels cropPixels(double x, double y, double w, double h, int width, int height);

// Nearest quarter turn of any angle, as 0, 90, 180 or 270.
int quarterTurn(int degrees);

struct PictureGeometry {
    int srcW = 0, srcH = 0;
    CropPixels crop;
    int turn = 0; // 0, 90, 180, 270
    bool mirror = false;
    int outW = 0, outH = 0;                     // the whole output picture
    int fitX = 0, fitY = 0, fitW = 0, fitH = 0; // where the content goes
    bool padded = false;                        // bars around the content

    // sarNum/sarDen: the source's sample aspect (0 = square). outputW/H 0,0 = fitted content size.
    static PictureGeometry compute(const EditSettings& edits, int srcW, int srcH, int sarNum,
                                   int sarDen, int outputW, int outputH);
};

} // namespace render
} // namespace wyc
