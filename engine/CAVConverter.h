#pragma once
#include <atomic>

#include "IAVConverter.h"
#include "QUtilThread.h"

struct CAVEncodeParam;

// One conversion or one merge through the codec library; its thread opens the job and
// polls it, reporting (percent, user, state) through the callback.
class CAVConverter : public IAVConverter, public QUtilThread {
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

    std::atomic<void*> m_job{nullptr};
    std::atomic<void*> m_merger{nullptr};
    std::atomic<bool> m_bStopRequested{false};
    void* m_user = nullptr;
    std::atomic<bool> m_bMergeMode{false};
    std::atomic<bool> m_bAsync{false};
    std::atomic<bool> m_bPreparing{false};
    void* m_settings = nullptr;
    std::atomic<void*> m_chapterInfo{nullptr};
    CAVEncodeParam* m_param = nullptr;
    char* m_sourcePath = nullptr;
    char* m_outputPath = nullptr;
    ConvertProgressCallback m_mergeCallback = nullptr;
    ConvertProgressCallback m_convertCallback = nullptr;
    int m_mergedTasks = 0;   // sources already written into the merged output
    // Set by the converter thread before its finished report, read by the driver after it.
    std::atomic<bool> m_bTagWriteFailed{false};
};
