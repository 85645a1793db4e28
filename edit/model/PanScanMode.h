#pragma once

// How the next pan-and-scan calculation fits the rectangle; the calculation goes back to
// PanScanCenter after each use.
enum PanScanMode {
    PanScanCenter = 0,    // the output's shape centred in the crop area
    PanScanFitWidth = 1,  // the crop width was typed: keep the position, derive the height
    PanScanFitHeight = 2, // the crop height was typed: keep the position, derive the width
};
