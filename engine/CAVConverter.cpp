/*
 * Runs conversions and merges on a converter thread. StartConvert creates a job and opens it on
 * the calling thread or, when async, leaves that to the converter thread, which copies the
 * chapters first. The thread then polls the job until it completes or stops, reporting through the
 * callback. For a merge, StartMerger opens the output once, each AddMergerTask adds a source and
 * starts one polling run, and StopMerger closes the output. A stop joins the thread before it
 * destroys the handles.
 */
#include "CAVConverter.h"

#include <wycodec.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CAVEncodeParam.h"
#include "EngineLog.h"
#include "ZQConfigManager.h"

namespace
{

// The copy comes from malloc, so release it with std::free. Null stays null.
char* copyText(const char* text)
{
    return text ? strdup(text) : nullptr;
}

// The library's error text; a failure without one still says that it failed.
std::string errorText(const char* text)
{
    return text && *text ? std::string(text) : std::string("unknown error");
}

// The match is exact and case-sensitive: "m4a" passes, "M4A" and null do not.
bool isMp4Family(const char* format)
{
    if (!format)
        return false;
    for (const char* f : {"mp4", "m4a", "3gp", "3g2"})
        if (std::strcmp(format, f) == 0)
            return true;
    return false;
}

} // namespace

IAVConverter* CreateAVConverter()
{
    return new CAVConverter;
}

// The cast is unchecked, so the pointer must come from CreateAVConverter. The destructor repeats
// these steps and finds the handles already null.
void DestroyAVConverter(IAVConverter* converter)
{
    if (!converter)
        return;
    auto* c = static_cast<CAVConverter*>(converter);
    // A run still under way is stopped and its thread joined before anything is released.
    c->StopConvert();
    c->StopMerger(true);
    c->Join();
    c->ReleaseCovertert();
    delete c;
}

CAVConverter::CAVConverter() = default;

// The paths are freed last, after the join, because a running thread still reads them.
CAVConverter::~CAVConverter()
{
    StopConvert();
    StopMerger(true);
    Join();
    ReleaseCovertert();
    if (void* info = m_chapterInfo.exchange(nullptr))
        wyc_info_destroy(info);
    std::free(m_sourcePath);
    std::free(m_outputPath);
}

// Call it only after Join, because the thread uses these handles and m_param. Swapping each handle
// for null means that a second call finds nothing to destroy.
void CAVConverter::ReleaseCovertert()
{
    if (void* job = m_job.exchange(nullptr))
        wyc_conv_destroy(job);
    if (void* merger = m_merger.exchange(nullptr))
        wyc_merge_destroy(merger);
    releaseSettings();
    delete m_param;
    m_param = nullptr;
}

void CAVConverter::releaseSettings()
{
    if (m_settings) {
        wyc_cfg_release(m_settings);
        m_settings = nullptr;
    }
}

// m_bMergeMode picks the callback, so it has to be set before Start. The callback runs on the
// converter thread; without one the report is dropped.
void CAVConverter::report(unsigned int percent, convertState state)
{
    ConvertProgressCallback cb = m_bMergeMode ? m_mergeCallback : m_convertCallback;
    if (cb)
        cb(percent, m_user, state);
}

// Returns null when the library gives no settings object. Otherwise the caller owns the result and
// must release it with wyc_cfg_release.
void* CAVConverter::makeSettings(CAVEncodeParam* param, CAVConverter* self)
{
    void* settings = wyc_cfg_create();
    if (settings) {
        self->SetConvertConfig(settings, param);
        ZQConfigManager::setEditConfig(settings, param->m_editConfig);
    }
    return settings;
}

// With async, true only means that the thread has started; a failed open arrives later as
// CONVERT_STATE_FAILED. Without it the open runs here, and a failure is returned at once with its
// text in m_lastError.
bool CAVConverter::StartConvert(const char* source, const char* output, CAVEncodeParam* param,
                                void* user, ConvertProgressCallback callback, bool async)
{
    if (!source || !output || !param)
        return false;
    m_bAsync = async;
    m_lastError.clear();
    m_notice.clear();
    void* job = param->m_bLossless ? wyc_conv_create_lossless(-1) : wyc_conv_create(-1);
    if (!job) {
        m_lastError = "out of memory";
        return false;
    }
    m_job = job;
    m_user = user;
    m_convertCallback = callback;
    releaseSettings();
    // Null settings do not end the start: the job is then opened with null, no chapters are added
    // and openSequence makes no retries.
    m_settings = makeSettings(param, this);
    if (m_settings) {
        qCDebug(lcEngine, "video: 0x%0x, %u*%u, %u fps, %u kbps %u",
                unsigned(param->m_videoCodecId), unsigned(param->m_width),
                unsigned(param->m_height), unsigned(param->m_frameRate100),
                unsigned(param->m_videoKbps), unsigned(param->m_videoQuality));
        qCDebug(lcEngine, "Audio: 0x%0x, %u Hz, %u bps, %u", unsigned(param->m_audioCodecId),
                unsigned(param->m_sampleRate), unsigned(param->m_audioKbps),
                unsigned(param->m_channels));
    }
    delete m_param;
    // A private copy, because the thread reads it after this call has returned, when the caller's
    // object may be gone.
    m_param = new CAVEncodeParam(*param);
    std::free(m_sourcePath);
    std::free(m_outputPath);
    m_sourcePath = copyText(source);
    m_outputPath = copyText(output);

    if (async) {
        m_bMergeMode = false;
        // Must come before Start: an earlier StopConvert leaves the flag set, and the new run
        // would end at once as stopped.
        m_bStopRequested = false;
        return Start();
    }
    bool started = openSequence();
    if (started) {
        m_bMergeMode = false;
        started = Start();
    } else {
        m_lastError = errorText(wyc_conv_get_error(job));
    }
    // The running thread does not need the settings here: with m_bAsync false, runConversion skips
    // both SetChapter and openSequence.
    releaseSettings();
    m_bStopRequested = false;
    return started;
}

// 1 started, 0 the open failed, -1 opened but the start failed.
int CAVConverter::openAndStart(const char* format)
{
    void* job = m_job;
    const int opened = m_param->m_bDiscSource
                           ? wyc_conv_open_dvd(job, m_sourcePath, m_outputPath, format, m_settings)
                           : wyc_conv_open(job, m_sourcePath, m_outputPath, format, m_settings);
    if (opened != 1)
        return 0;
    wyc_conv_set_range(job, m_param->m_rangeStart, m_param->m_rangeDuration);
    return wyc_conv_start(job) == 1 ? 1 : -1;
}

// Retries only a lossless job that opened but did not start; a failed open ends the sequence. The
// retries edit m_settings itself, so each attempt keeps what the earlier ones took out.
bool CAVConverter::openSequence()
{
    const char* format = m_param->m_formatName;
    const int first = openAndStart(format);
    if (first == 1)
        return true;
    if (first == 0 || !m_param->m_bLossless || !m_settings)
        return false;
    // Lossless outputs refuse some subtitle layouts: retry without them, then as "mov".
    wyc_cfg_set_subtitle_track_mask(m_settings, 0);
    wyc_cfg_enable_closed_caption(m_settings, 0);
    wyc_cfg_set_subtitle_file(m_settings, nullptr);
    if (openAndStart(format) == 1)
        return true;
    wyc_cfg_set_subtitle_index(m_settings, -1);
    wyc_cfg_enable_closed_caption(m_settings, 0);
    wyc_cfg_set_subtitle_file(m_settings, nullptr);
    if (openAndStart(format) == 1)
        return true;
    // The "mov" attempt also runs with the reduced settings, and only when the requested format is
    // one of the MP4 family.
    return isMp4Family(format) && openAndStart("mov") == 1;
}

// A zero size, frame rate or bit rate makes no call, which leaves that setting untouched. Zero
// channels or sample rate are replaced by fixed values instead.
void CAVConverter::SetConvertConfig(void* settings, CAVEncodeParam* p)
{
    if (!settings || !p)
        return;
    // Lossless output takes only the codec ids from here; size, rates, quality, overlay and option
    // text are not applied.
    if (p->m_bLossless) {
        wyc_cfg_set_video_codec(settings, p->m_videoCodecId);
        wyc_cfg_set_audio_codec(settings, p->m_audioCodecId);
        return;
    }
    wyc_cfg_op1(settings, 1);
    wyc_cfg_op2(settings, 1);
    wyc_cfg_set_video_codec(settings, p->m_videoCodecId);
    wyc_cfg_set_audio_codec(settings, p->m_audioCodecId);
    if (p->m_videoCodecId == 0x48323635) {
        wyc_cfg_op3(settings, 2);
        wyc_cfg_set_video_profile(settings, 1);
    } else if (p->m_videoCodecId == 28) {
        wyc_cfg_op3(settings, 2);
        wyc_cfg_set_video_profile(settings, 66);
    }
    if (p->m_width && p->m_height)
        wyc_cfg_set_video_size(settings, p->m_width, p->m_height);
    // The rate is passed as a fraction: 2997 becomes 2997/100, or 29.97 frames per second. The
    // numerator and denominator pair counts only when this field is 0.
    if (p->m_frameRate100)
        wyc_cfg_set_frame_rate(settings, unsigned(p->m_frameRate100), 100);
    else if (p->m_frameRateNum)
        wyc_cfg_set_frame_rate(settings, p->m_frameRateNum, p->m_frameRateDen);
    // Kilobits become bits per second: 1500 is passed as 1500000.
    if (p->m_videoKbps)
        wyc_cfg_set_video_bitrate(settings, p->m_videoKbps * 1000);
    wyc_cfg_set_audio_channels(settings, p->m_channels ? p->m_channels : 2);
    wyc_cfg_set_audio_sample_rate(settings, p->m_sampleRate ? p->m_sampleRate : 44100);
    if (p->m_audioKbps)
        wyc_cfg_set_audio_bitrate(settings, p->m_audioKbps * 1000);
    wyc_cfg_set_video_quality(settings, p->m_videoQuality);
    wyc_cfg_set_audio_quality(settings, p->m_audioQuality);
    if (p->m_overlayData && p->m_overlayLength) {
        const int slot = p->m_editConfig.m_overlaySlot;
        // The maximum has to cover the index used next: slot 2 gives a maximum of 3.
        wyc_cfg_set_watermark_max_count(settings, slot + 1);
        wyc_cfg_set_watermark_index(settings, slot);
        void* stream = wyc_stream_create_memory(p->m_overlayData, p->m_overlayLength, 0);
        wyc_stream_set_option(stream, p->m_streamOption);
        wyc_cfg_set_watermark_image_stream(settings, stream);
        wyc_cfg_op7(settings, 18);
        wyc_cfg_set_watermark_image_alpha(settings, 130);
        wyc_cfg_set_watermark_image_scale(settings, 30, 30);
        // Gives up our handle only after the settings have received the stream; do not use it
        // below this.
        wyc_stream_release(stream);
    }
    if (!p->m_optionText.empty())
        wyc_cfg_op4(settings, p->m_optionText.c_str());
}

// Reads the chapters through a separate probe handle and adds those that overlap the range to the
// settings, with times counted from the range's start. It has to run before openSequence, which
// hands the settings to the library. A failed probe is not reported; the conversion goes on
// without chapters.
void CAVConverter::SetChapter(void* settings, CAVEncodeParam* p)
{
    if (!p || !m_sourcePath)
        return;
    void* info = wyc_info_create(-1);
    // Published before the open so that StopConvert can reach the handle while the open blocks.
    m_chapterInfo = info;
    // A stop that came before the handle was published cannot close it: look again.
    bool opened = false;
    if (!m_bStopRequested) {
        if (p->m_bDiscSource) {
            opened = wyc_info_open_dvd(info, m_sourcePath) != 0;
            if (opened)
                opened = wyc_info_set_program_index(
                             info, p->m_editConfig.m_programValue.m_programIndex) != 0;
        } else {
            opened = wyc_info_open(info, m_sourcePath) != 0;
        }
    }
    if (!m_bStopRequested && opened && settings) {
        const unsigned long long R = p->m_rangeStart;
        const unsigned long long D = p->m_rangeDuration;
        const unsigned long long E = R + D;
        const unsigned int count = wyc_info_get_chapter_count(info);
        for (unsigned int i = 0; i < count && !m_bStopRequested; ++i) {
            const unsigned long long s = wyc_info_get_chapter_start_time(info, i);
            const unsigned long long d = wyc_info_get_chapter_duration(info, i);
            const char* t = wyc_info_get_chapter_title(info, i);
            char fallback[32];
            if (!t) {
                // Untitled chapters are numbered from 1, so index 0 becomes "Chapter 1".
                std::snprintf(fallback, sizeof fallback, "Chapter %d", int(i) + 1);
                t = fallback;
            }
            unsigned long long start = 0;
            unsigned long long length = 0;
            // The chapter begins inside the range or after it. With R 60 and D 100, E is 160: a
            // chapter at 150 lasting 30 gets start 90 and length 10, cut at E. With D 0 there is
            // no end, and d is kept whole.
            if (s >= R) {
                if (D && s > E)
                    continue;
                start = s - R;
                length = (D && s + d > E) ? E - s : d;
            } else {
                // The chapter begins before the range. With the same numbers, one at 50 lasting 30
                // ends at 80 and gets start 0, length 20. One at 40 lasting 200 spans the whole
                // range and gets length 100.
                if (s + d < R)
                    continue;
                start = 0;
                length = s + d - R;
                if (D && s + d > E)
                    length = D;
            }
            // Drops chapters that merely touch the range, such as one starting exactly at E or
            // ending exactly at R.
            if (length == 0)
                continue;
            wyc_cfg_add_chapter(settings, start, length, t);
        }
    }
    m_chapterInfo = nullptr;
    wyc_info_close(info);
    wyc_info_destroy(info);
}

void CAVConverter::setAudioTag()
{
    // Becomes true only when there is a parameter set and the write fails; without m_param it is
    // false.
    m_bTagWriteFailed = m_param && !ZQConfigManager::setAudioTagInfoSettings(
                                       m_outputPath, m_param->m_editConfig.m_audioTag);
}

// Does nothing without a job. A run stopped while converting leaves m_param behind; the next
// StartConvert or ReleaseCovertert deletes it.
void CAVConverter::StopConvert()
{
    if (!m_job)
        return;
    // The flag goes first so that the thread never takes this stop for a library error.
    m_bStopRequested = true;
    if (m_bPreparing) {
        // Closing our own probe handle aborts its blocking open; other jobs are untouched.
        if (void* info = m_chapterInfo.load())
            wyc_info_close(info);
    }
    if (void* job = m_job.load()) {
        if (!wyc_conv_stop(job)) {
            qCDebug(lcEngine, "stop convert failed! ");
        }
    }
    Join();
    // A stop that came between the job's open and its start found nothing running, and the
    // thread then started it: stop it now, or the close below waits for the whole conversion.
    if (void* job = m_job.load())
        wyc_conv_stop(job);
    // A run that finished or failed has already taken the job and destroyed it, so this finds
    // null.
    if (void* job = m_job.exchange(nullptr)) {
        wyc_conv_close(job);
        wyc_conv_destroy(job);
    }
    m_user = nullptr;
    m_convertCallback = nullptr;
    releaseSettings();
}

void CAVConverter::OnExecute()
{
    if (m_bMergeMode)
        runMerge();
    else
        runConversion();
}

// Call it after the final report, because it clears the callback which that report uses, and after
// setAudioTag, which reads m_param.
void CAVConverter::endRun()
{
    m_user = nullptr;
    m_convertCallback = nullptr;
    m_mergeCallback = nullptr;
    delete m_param;
    m_param = nullptr;
}

void CAVConverter::runConversion()
{
    if (m_bAsync) {
        m_bPreparing = true;
        report(1, CONVERT_STATE_PREPARING);
        SetChapter(m_settings, m_param);
        m_bPreparing = false;
        if (m_bStopRequested) {
            report(100, CONVERT_STATE_STOPPED);
            endRun();
            return;
        }
        const bool started = openSequence();
        if (!started || m_bStopRequested) {
            // A stop outranks the result of the open: even a job that started is reported as
            // stopped. It stays in m_job for StopConvert to destroy.
            if (m_bStopRequested) {
                report(100, CONVERT_STATE_STOPPED);
            } else {
                if (void* job = m_job.exchange(nullptr)) {
                    // The text is copied while the job still exists.
                    m_lastError = errorText(wyc_conv_get_error(job));
                    wyc_conv_close(job);
                    wyc_conv_destroy(job);
                }
                report(0, CONVERT_STATE_FAILED);
            }
            endRun();
            return;
        }
    }

    void* job = m_job;
    // A job that has already completed goes straight to the finish without progress reports.
    if (wyc_conv_is_completed(job) != 1) {
        unsigned int last = 0;
        for (;;) {
            if (wyc_conv_is_stopped(job) == 1) {
                if (m_bStopRequested) {
                    // The job, callback and user pointer are left for StopConvert, which waits.
                    report(0, CONVERT_STATE_STOPPED);
                    return;
                }
                m_lastError = errorText(wyc_conv_get_error(job));
                qCDebug(lcEngine, "convert ended on an error: %s", m_lastError.c_str());
                if (void* j = m_job.exchange(nullptr)) {
                    wyc_conv_close(j);
                    wyc_conv_destroy(j);
                }
                report(0, CONVERT_STATE_FAILED);
                endRun();
                return;
            }
            if (m_convertCallback) {
                const unsigned long long duration = wyc_conv_get_duration(job);
                const unsigned long long position = wyc_conv_get_position(job);
                unsigned int percent = 0;
                // Position 50 of duration 200 gives 25. A duration of 0 leaves 0, which is not
                // reported.
                if (duration)
                    percent = unsigned(float(position) * 100.0f / float(duration));
                // Keeps 100 out of the progress reports; it comes only with an end state.
                if (percent > 99)
                    percent = 99;
                // Only a rise is reported, so repeated polls at 25 send it once.
                if (percent > last) {
                    report(percent, CONVERT_STATE_PROGRESS);
                    last = percent;
                }
            }
            if (wyc_conv_is_completed(job) == 1)
                break;
        }
    }
    // Has to be read before the job is destroyed; the string keeps its own copy, and null becomes
    // empty.
    const char* notice = wyc_conv_get_notice(job);
    m_notice = notice ? notice : "";
    if (void* j = m_job.exchange(nullptr)) {
        wyc_conv_close(j);
        wyc_conv_destroy(j);
    }
    // Runs after the job is closed, so the tags go into a finished output, and before the report,
    // after which the driver reads the result.
    setAudioTag();
    report(100, CONVERT_STATE_FINISHED);
    std::free(m_sourcePath);
    m_sourcePath = nullptr;
    endRun();
}

// Opens the output and starts the merger before any source is added; AddMergerTask supplies the
// sources. If the open or start fails, the handle stays in m_merger until StopMerger or
// ReleaseCovertert destroys it.
bool CAVConverter::StartMerger(const char* output, CAVEncodeParam* param)
{
    if (!output || !param)
        return false;
    std::free(m_outputPath);
    m_outputPath = copyText(output);
    void* merger = param->m_bLossless ? wyc_merge_create_lossless(-1) : wyc_merge_create(-1);
    if (!merger)
        return false;
    m_merger = merger;
    void* settings = makeSettings(param, this);
    bool ok = false;
    if (wyc_merge_open(merger, m_outputPath, param->m_formatName, settings) == 1)
        ok = wyc_merge_start(merger) == 1;
    if (settings)
        wyc_cfg_release(settings);
    m_lastError = ok ? std::string() : errorText(wyc_merge_get_error(merger));
    return ok;
}

bool CAVConverter::mergeReopen(const char* format, void* settings)
{
    void* merger = m_merger;
    return wyc_merge_open(merger, m_outputPath, format, settings) == 1 &&
           wyc_merge_start(merger) == 1;
}

// Each attempt opens the output again before adding the source, and a failed reopening ends the
// chain. The first reopening still passes the full settings, the later ones the reduced ones. The
// settings must not be null; AddMergerTask checks this.
bool CAVConverter::mergeFallbackChain(const char* source, CAVEncodeParam* p, void* settings)
{
    void* merger = m_merger;
    // Uses the settings as they stand at each call, so it picks up the changes made between
    // attempts.
    auto add = [&]() {
        return (p->m_bDiscSource ? wyc_merge_add_dvd(merger, source, p->m_rangeStart,
                                                     p->m_rangeDuration, settings)
                                 : wyc_merge_add_file(merger, source, p->m_rangeStart,
                                                      p->m_rangeDuration, settings)) == 1;
    };
    if (!mergeReopen(p->m_formatName, settings))
        return false;
    wyc_cfg_set_subtitle_track_mask(settings, 0);
    wyc_cfg_enable_closed_caption(settings, 0);
    wyc_cfg_set_subtitle_file(settings, nullptr);
    if (add())
        return true;
    if (!mergeReopen(p->m_formatName, settings))
        return false;
    wyc_cfg_set_subtitle_index(settings, -1);
    wyc_cfg_enable_closed_caption(settings, 0);
    wyc_cfg_set_subtitle_file(settings, nullptr);
    if (add())
        return true;
    if (!isMp4Family(p->m_formatName) || !mergeReopen("mov", settings))
        return false;
    return add();
}

// Adds one source to the open output and starts a run that follows it. True means that the run has
// started; its end arrives through the callback.
bool CAVConverter::AddMergerTask(const char* source, CAVEncodeParam* p, void* user,
                                 ConvertProgressCallback callback)
{
    void* merger = m_merger;
    if (!source || !p || !merger) {
        m_lastError = merger ? "no source" : "the merged output is not open";
        return false;
    }
    // The previous task's run has made its final report; let its thread finish first.
    Join();
    void* settings = makeSettings(p, this);
    m_user = user;
    m_mergeCallback = callback;
    bool added =
        (p->m_bDiscSource
             ? wyc_merge_add_dvd(merger, source, p->m_rangeStart, p->m_rangeDuration, settings)
             : wyc_merge_add_file(merger, source, p->m_rangeStart, p->m_rangeDuration, settings)) ==
        1;
    // The first refusal names what did not fit; the retries only leave things out. Opening
    // the output again keeps the sources already merged.
    const std::string refused = added ? std::string() : errorText(wyc_merge_get_error(merger));
    // The retries work by editing the settings, so they need a settings object, and they are made
    // only for lossless output.
    const bool retried = !added && settings && p->m_bLossless;
    if (retried)
        added = mergeFallbackChain(source, p, settings);
    m_lastError = added ? std::string() : refused;
    // Every retry goes on without the subtitles of the one before.
    m_notice =
        added && retried ? "its subtitles were left out: the merged file cannot take them" : "";
    if (added) {
        m_bMergeMode = true;
        m_bStopRequested = false;
        // The run polls only the merger handle, so the settings can be released straight after the
        // start.
        added = Start();
    }
    if (settings)
        wyc_cfg_release(settings);
    return added;
}

// Follows one added source to its end. The merger stays open afterwards for the next
// AddMergerTask, whereas runConversion destroys its job when it finishes.
void CAVConverter::runMerge()
{
    void* merger = m_merger;
    if (wyc_merge_is_completed(merger) != 1) {
        float last = 0;
        for (;;) {
            if (wyc_merge_is_stopped(merger)) {
                if (m_bStopRequested) {
                    report(0, CONVERT_STATE_STOPPED);
                } else {
                    m_lastError = errorText(wyc_merge_get_error(merger));
                    qCDebug(lcEngine, "merge ended on an error: %s", m_lastError.c_str());
                    report(0, CONVERT_STATE_FAILED);
                }
                return;
            }
            if (m_mergeCallback) {
                const unsigned long long total = wyc_merge_get_duration(merger);
                const unsigned long long position = wyc_merge_get_position(merger);
                if (total) {
                    float value = float(position) * 100.0f / float(total);
                    // Progress may reach 100 here, unlike in runConversion, so a receiver must
                    // tell the end by the state and not by the number.
                    if (value > 100.0f)
                        value = 100.0f;
                    if (value > last) {
                        report(unsigned(value), CONVERT_STATE_PROGRESS);
                        last = value;
                    }
                }
            }
            if (wyc_merge_is_completed(merger) == 1)
                break;
        }
    }
    report(100, CONVERT_STATE_FINISHED);
}

// With wait, a run under way reports that it was stopped. Without it the flag is not raised, and a
// run still polling would take the stop for an error and report failure, so use that form only
// after the last run's final report.
void CAVConverter::StopMerger(bool wait)
{
    void* merger = m_merger;
    if (!merger)
        return;
    if (wait)
        m_bStopRequested = true;
    if (!wyc_merge_stop(merger)) {
        qCDebug(lcEngine, "stop Merger failed! ");
    }
    // Without waiting the last run has already reported; joining only lets it return.
    Join();
    // Closed only after the join, because the run polls this handle until it returns.
    if (void* m = m_merger.exchange(nullptr)) {
        wyc_merge_close(m);
        wyc_merge_destroy(m);
    }
    m_mergeCallback = nullptr;
}
