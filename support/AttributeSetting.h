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

// Where the program-wide output setting lives. The format dialog creates the record when
// it first builds the setting and keeps it for the whole process; the dialog's
// QSettingDlg::m_attributeSetting names this same pointer. It is kept here, below the
// dialog, so that support and the conversion core read it without the dialog's header.
// Written and read on the user-interface thread only.
struct ProgramOutputSetting {
    inline static AttributeSetting* current = nullptr;
};
