/*
 * Holds at most one frame handle of the codec library and gives it back when replaced or
 * destroyed; without a handle the getters return fixed values instead of calling the library.
 */
#include "ZQFrameClass.h"

#include <wycodec.h>

ZQFrameClass::ZQFrameClass(QObject* parent) : QObject(parent) {}

ZQFrameClass::~ZQFrameClass()
{
    Release_Frame();
}

void ZQFrameClass::Release_Frame()
{
    if (m_frame) {
        wyc_frame_release(m_frame);
        // Cleared so that a later release or the destructor does not give the same handle back
        // twice.
        m_frame = nullptr;
    }
}

void ZQFrameClass::Reference_Frame(void* frame)
{
    Release_Frame();
    m_frame = wyc_frame_add_ref(frame);
}

void ZQFrameClass::Create_Frame()
{
    // A frame already held is kept, not replaced.
    if (!m_frame)
        m_frame = wyc_frame_create();
}

int ZQFrameClass::GetVideoFormat_Frame()
{
    return m_frame ? wyc_frame_get_video_format(m_frame) : -1;
}

int ZQFrameClass::GetVideoWidth_Frame()
{
    return m_frame ? wyc_frame_get_video_width(m_frame) : 0;
}

int ZQFrameClass::GetVideoHeight_Frame()
{
    return m_frame ? wyc_frame_get_video_height(m_frame) : 0;
}

int ZQFrameClass::GetVideoStride_Frame(unsigned plane)
{
    return m_frame ? wyc_frame_get_video_stride(m_frame, plane) : 0;
}

unsigned char* ZQFrameClass::GetVideoData_Frame(unsigned plane)
{
    return m_frame ? wyc_frame_get_video_data(m_frame, plane) : nullptr;
}
