#pragma once
#include <QString>

// The one program-wide output setting, built by the format dialog.
struct AttributeSetting {
    bool bOnlyAudio = false;
    bool bLossless = false;
    int nQuality = 50;  // 90 for "High Quality", 50 otherwise
    QString fileFormat; // output container; "Original" keeps the source's
    QString fileExtend; // extension without the dot
    QString VCodecs;    // video codec name
    int VCodecsId = -1; // -1 audio-only, 0 the video encoder "Original"
    int VWidth = 0;     // 0 keeps the source size
    int VHeight = 0;
    unsigned int VFrameRate_fps = 0; // 0 keeps the source rate
    unsigned int VFrameRate_scale = 1;
    int VBitRate = 0; // kbit/s
    QString AEncoder; // audio encoder name as the catalogue gives it
    int ACodecsId = 0;
    int AChannel = 0;
    int ASampleRate = 0; // Hz
    int ABitRate = 0;    // kbit/s
};

// Where the one program-wide output setting lives, so that the conversion core reads it
// without knowing the format dialog that builds it. Written on the user-interface thread
// only; conversions read it there when they are set up.
struct ProgramOutputSetting {
    inline static AttributeSetting* current = nullptr;
};
