#pragma once
#include <QString>

// Values that many windows and the item model need while the program runs. The output
// folder and the language are read from worker threads, so they are guarded.
class QConverterOperate
{
public:
    static void setLanguageType(const QString& name);
    static int getLanguageType();

    static void setConverterPath(const QString& folder);
    static QString getConverterPath();

    static void setLogFilePath(const QString& path);
    static QString getLogFilePath();

    static void setAudioDeviceName(const QString& name);
    static QString getAudioDeviceName();

    // Older merge-output naming.
    static void setAdjustFileName(const QString& name, const QString& ext);
    static void updateAdjustFileName();
    static QString getAdjustFileName();
    static QString getOutputDir();
    static QString getConvertPath();

private:
    static int g_langugeType;
    static QString m_converterPath;
    static QString m_logFilePath;
    static QString m_audioDeviceName;
    static QString m_fileExt;
    static QString m_videoName;
    static QString m_outputDir;
    static QString m_adjustFileName;
    static QString m_sOutputName;
    static int m_nConvertConut;
};
