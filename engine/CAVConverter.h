#pragma once
#include <atomic>
#include <string>

#include "IAVConverter.h"
#include "QUtilThread.h"

struct CAVEncodeParam;

// One conversion or one merge through the codec library; its thread opens the job and
// polls it, reporting (percent, user, state) through the callback.
class CAVConverter : public IAVConverter, public QUtilThread
{
public:
    CAVConverter();
    virtual ~CAVConverter();

    bool StartConvert(const char* source, const char* output, CAVEncodeParam* param, void* user,
                      ConvertProgressCallback callback, bool async) override;
    void StopConvert() override;
    bool StartMerger(const char* output, CAVEncodeParam* param) override;
    bool AddMergerTask(const char* source, CAVEncodeParam* param, void* user,
                       ConvertProgressCallback callback) override;
    void StopMerger(bool wait) override;
    bool TagWriteFailed() const override { return m_bTagWriteFailed; }
    const char* LastError() const override { return m_lastError.c_str(); }
    const char* Notice() const override { return m_notice.c_str(); }

    void OnExecute() override;

    void SetConvertConfig(void* settings, CAVEncodeParam* param);
    void SetChapter(void* settings, CAVEncodeParam* param);
    void setAudioTag();
    void ReleaseCovertert();

private:
    bool openSequence();
    int openAndStart(const char* format);
    bool mergeFallbackChain(const char* source, CAVEncodeParam* param, void* settings);
    bool mergeReopen(const char* format, void* settings);
    void report(unsigned int percent, convertState state);
    void runConversion();
    void runMerge();
    void endRun();
    void releaseSettings();
    static void* makeSettings(CAVEncodeParam* param, CAVConverter* self);

    // Who owns what. Two threads touch a converter: the user-interface thread, which starts
    // and stops it, and the converter thread (QUtilThread), which runs one conversion or one
    // merge task at a time. No lock guards the fields; they fall in three groups.
    //
    // Handed over at start: written on the user-interface thread before Start() creates the
    // converter thread, then only read by that thread; the user-interface thread writes them
    // again only after Join() (thread creation and join order the accesses).
    void* m_user = nullptr;
    void* m_settings = nullptr;
    CAVEncodeParam* m_param = nullptr;
    char* m_sourcePath = nullptr;
    char* m_outputPath = nullptr;
    ConvertProgressCallback m_mergeCallback = nullptr;
    ConvertProgressCallback m_convertCallback = nullptr;
    std::atomic<bool> m_bMergeMode{false};
    std::atomic<bool> m_bAsync{false};

    // Shared while the thread runs, hence atomic: the user-interface thread's stop reads the
    // handles and raises the flag; the converter thread closes the job (exchange) and the
    // chapter probe, and marks the preparing phase, in which a stop must use the interrupt.
    std::atomic<void*> m_job{nullptr};
    std::atomic<void*> m_merger{nullptr};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bPreparing{false};
    std::atomic<void*> m_chapterInfo{nullptr};

    // User-interface thread only.
    // Set by the converter thread before its finished report, read by the driver after it.
    std::atomic<bool> m_bTagWriteFailed{false};
    // Cleared at each start, set before the failed report (by the thread that fails: the
    // converter thread, or the user-interface thread for a start that fails there), read by
    // the driver after that report.
    std::string m_lastError;
    // Cleared at each start, set by the converter thread before its finished report, read by
    // the driver after it.
    std::string m_notice;
};
