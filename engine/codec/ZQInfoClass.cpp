/*
 * Forwards calls to one media-information handle of the codec library and gives a fixed answer
 * when there is no handle. Create_Info has to come first, then one of the open calls, then the
 * selections and queries; before Create_Info they all fail or return their empty value without
 * reaching the library. Release_Info, also run by the destructor, ends the sequence. The two file
 * checks at the end run it on a local object, so they leave the handle of the object they are
 * called on alone.
 */
#include "ZQInfoClass.h"

#include <wycodec.h>

ZQInfoClass::ZQInfoClass(QObject* parent) : QObject(parent) {}

ZQInfoClass::~ZQInfoClass()
{
    Release_Info();
}

void ZQInfoClass::Create_Info()
{
    // A second call keeps the existing handle with whatever it has open; call Release_Info first
    // to start afresh.
    if (!m_info)
        m_info = wyc_info_create(-1);
}

void ZQInfoClass::Release_Info()
{
    if (!m_info)
        return;
    // Closing needs a live handle, so it comes before destroying. The pointer is then cleared,
    // which makes a repeated release do nothing and lets Create_Info make a new handle.
    wyc_info_close(m_info);
    wyc_info_destroy(m_info);
    m_info = nullptr;
}

// Indices arrive unsigned; -1 (0xFFFFFFFF) means none and reaches the library as -1.
#define VC_INFO_BOOL(call) return m_info ? (call) != 0 : false
// Both macros expand to a complete return statement, and the call is evaluated just when m_info is
// set, so the library does not receive a null handle. They read m_info and therefore work only
// inside members.
#define VC_INFO_VALUE(call, none) return m_info ? (call) : (none)

bool ZQInfoClass::Open_Info(const char* path)
{
    VC_INFO_BOOL(wyc_info_open(m_info, path));
}
bool ZQInfoClass::OpenDVD_Info(const char* path)
{
    VC_INFO_BOOL(wyc_info_open_dvd(m_info, path));
}
bool ZQInfoClass::OpenStream_Info(void* stream)
{
    VC_INFO_BOOL(wyc_info_open_stream(m_info, stream));
}
bool ZQInfoClass::OpenWithPlayer_Info(void* player)
{
    VC_INFO_BOOL(wyc_info_open_with_player(m_info, player));
}
bool ZQInfoClass::HasVideo_Info()
{
    VC_INFO_BOOL(wyc_info_has_video(m_info));
}
bool ZQInfoClass::HasAudio_Info()
{
    VC_INFO_BOOL(wyc_info_has_audio(m_info));
}
int ZQInfoClass::GetVideoWidth_Info()
{
    VC_INFO_VALUE(wyc_info_get_video_width(m_info), 0);
}
int ZQInfoClass::GetVideoHeight_Info()
{
    VC_INFO_VALUE(wyc_info_get_video_height(m_info), 0);
}
int ZQInfoClass::GetVideoAspectRatioX_Info()
{
    VC_INFO_VALUE(wyc_info_get_video_aspect_ratio_x(m_info), 0);
}
int ZQInfoClass::GetVideoAspectRatioY_Info()
{
    VC_INFO_VALUE(wyc_info_get_video_aspect_ratio_y(m_info), 0);
}
// Null without a handle, and the library's answer is passed on as it is, so test it before
// building a string; the program name and chapter title below turn null into an empty string
// instead.
const char* ZQInfoClass::GetMetaData_Info(const char* key)
{
    VC_INFO_VALUE(wyc_info_get_metadata(m_info, key), nullptr);
}
unsigned char* ZQInfoClass::GetVideoImage_Info(unsigned long long time, unsigned kind, unsigned a,
                                               unsigned b, unsigned c)
{
    VC_INFO_VALUE(wyc_info_get_video_image(m_info, time, kind, a, b, c), nullptr);
}
bool ZQInfoClass::VideoDecodes_Info()
{
    VC_INFO_BOOL(wyc_info_video_decodes(m_info));
}
// Needs the handle: after Release_Info this returns false and the library is not called, so free
// pictures before releasing.
bool ZQInfoClass::FreeVideoImage_Info(unsigned char* picture)
{
    VC_INFO_BOOL(wyc_info_free_video_image(m_info, picture));
}
const char* ZQInfoClass::GetProgrName_Info()
{
    const char* name = m_info ? wyc_info_get_program_name(m_info) : nullptr;
    return name ? name : "";
}
// Zero can also mean that there is no handle, here and in the other counts.
unsigned ZQInfoClass::GetProgrCount_Info()
{
    VC_INFO_VALUE(wyc_info_get_program_count(m_info), 0);
}
unsigned ZQInfoClass::GetVideoCount_Info()
{
    VC_INFO_VALUE(wyc_info_get_video_count(m_info), 0);
}
unsigned ZQInfoClass::GetAudioCount_Info()
{
    VC_INFO_VALUE(wyc_info_get_audio_count(m_info), 0);
}
unsigned ZQInfoClass::GetSubtlCount_Info()
{
    VC_INFO_VALUE(wyc_info_get_subtitle_count(m_info), 0);
}
bool ZQInfoClass::SetProgrIndex_Info(unsigned i)
{
    VC_INFO_BOOL(wyc_info_set_program_index(m_info, int(i)));
}
bool ZQInfoClass::SetAudioIndex_Info(unsigned i)
{
    VC_INFO_BOOL(wyc_info_set_audio_index(m_info, int(i)));
}
bool ZQInfoClass::SetSubtlIndex_Info(unsigned i)
{
    VC_INFO_BOOL(wyc_info_set_subtitle_index(m_info, int(i)));
}
bool ZQInfoClass::SetVideoIndex_Info(unsigned i)
{
    VC_INFO_BOOL(wyc_info_set_video_index(m_info, int(i)));
}
bool ZQInfoClass::EnableClosedCaption_Info(unsigned on)
{
    VC_INFO_BOOL(wyc_info_enable_closed_caption(m_info, int(on)));
}
bool ZQInfoClass::SetSubtlFile_Info(const char* path)
{
    VC_INFO_BOOL(wyc_info_set_subtitle_file(m_info, path));
}
bool ZQInfoClass::SetSubtlStream_Info(void* stream)
{
    VC_INFO_BOOL(wyc_info_set_subtitle_stream(m_info, stream));
}
bool ZQInfoClass::SetSubtlFileEx_Info(const char* path, unsigned a, unsigned b)
{
    VC_INFO_BOOL(wyc_info_set_subtitle_file_ex(m_info, path, a, b));
}
bool ZQInfoClass::SetSubtlStreamEx_Info(void* stream, unsigned a, unsigned b)
{
    VC_INFO_BOOL(wyc_info_set_subtitle_stream_ex(m_info, stream, a, b));
}
unsigned long long ZQInfoClass::GetDuration_Info()
{
    VC_INFO_VALUE(wyc_info_get_duration(m_info), 0);
}
unsigned ZQInfoClass::GetChapterCount_Info()
{
    VC_INFO_VALUE(wyc_info_get_chapter_count(m_info), 0);
}
// The index is passed on without a range check here, as it is for the chapter duration and title.
unsigned long long ZQInfoClass::GetChapterStartTime_Info(unsigned i)
{
    VC_INFO_VALUE(wyc_info_get_chapter_start_time(m_info, i), 0);
}
unsigned long long ZQInfoClass::GetChapterDuration_Info(unsigned i)
{
    VC_INFO_VALUE(wyc_info_get_chapter_duration(m_info, i), 0);
}
const char* ZQInfoClass::GetChapterTitle_Info(unsigned i)
{
    const char* title = m_info ? wyc_info_get_chapter_title(m_info, i) : nullptr;
    return title ? title : "";
}

// The same test the conversion makes: the file opens and gives a subtitle stream.
QString ZQInfoClass::subtitleFileProblem(const QString& path)
{
    // Kept in a named variable because both calls below use pointers into its buffer; a temporary
    // would be gone after the first.
    const QByteArray file = path.toUtf8();
    ZQInfoClass info;
    info.Create_Info();
    // Also the way out when no handle could be created, since Open_Info then returns false. On
    // each return the local object's destructor closes and destroys the handle.
    if (!info.Open_Info(file.constData()))
        return tr("The file cannot be opened as subtitles.");
    if (!info.SetSubtlFile_Info(file.constData()))
        return tr("The file holds no subtitles.");
    // An empty string tells the caller that no problem was found.
    return QString();
}

// The picture must open and its first picture decode, as the watermark's does. Asked on the
// user-interface thread: the library decodes it no larger than it must to tell.
QString ZQInfoClass::pictureFileProblem(const QString& path)
{
    const QByteArray file = path.toUtf8();
    ZQInfoClass info;
    info.Create_Info();
    // The order matters: the first video track, index 0, is selected only after the file has
    // opened, and a file without one gets the same message as one that does not open.
    if (!info.Open_Info(file.constData()) || !info.SetVideoIndex_Info(0))
        return tr("The file cannot be opened as a picture.");
    // Asked after the selection, so a file that opens but whose picture does not decode gets its
    // own message.
    if (!info.VideoDecodes_Info())
        return tr("The picture cannot be decoded.");
    return QString();
}
