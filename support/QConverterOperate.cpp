/*
 * Keeps program-wide settings in static members behind one read-write lock and derives
 * merge-output names from them. setAdjustFileName picks an unused folder under the converter path,
 * and getConvertPath later creates that folder and picks an unused file name in it.
 */
#include "QConverterOperate.h"

#include "AttributeSetting.h"

#include <QDir>
#include <QFileInfo>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

int QConverterOperate::g_langugeType = 0;
QString QConverterOperate::m_converterPath;
QString QConverterOperate::m_logFilePath;
QString QConverterOperate::m_audioDeviceName;
QString QConverterOperate::m_fileExt;
QString QConverterOperate::m_videoName;
QString QConverterOperate::m_outputDir;
QString QConverterOperate::m_adjustFileName;
QString QConverterOperate::m_sOutputName;
int QConverterOperate::m_nConvertConut = 0;

namespace
{
// The lock is not recursive: a method holding it must not call another one here that takes it.
QReadWriteLock& valuesLock()
{
    static QReadWriteLock lock;
    return lock;
}

// A dot in first place doesn't count as an extension: "clip.mp4" becomes "clip", while ".clip"
// stays whole.
QString withoutExtension(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

void QConverterOperate::setLanguageType(const QString& name)
{
    static const char* const names[] = {"English", "Chinese", "German", "French", "Japanese"};
    // An unknown name falls back to 0, the same as "English".
    int type = 0;
    for (int i = 0; i < 5; ++i) {
        if (name == QLatin1String(names[i]))
            type = i;
    }
    QWriteLocker lock(&valuesLock());
    g_langugeType = type;
}

int QConverterOperate::getLanguageType()
{
    QReadLocker lock(&valuesLock());
    return g_langugeType;
}

void QConverterOperate::setConverterPath(const QString& folder)
{
    QWriteLocker lock(&valuesLock());
    m_converterPath = folder;
}

QString QConverterOperate::getConverterPath()
{
    QReadLocker lock(&valuesLock());
    return m_converterPath;
}

void QConverterOperate::setLogFilePath(const QString& path)
{
    QWriteLocker lock(&valuesLock());
    m_logFilePath = path;
}

QString QConverterOperate::getLogFilePath()
{
    QReadLocker lock(&valuesLock());
    return m_logFilePath;
}

void QConverterOperate::setAudioDeviceName(const QString& name)
{
    QWriteLocker lock(&valuesLock());
    m_audioDeviceName = name;
}

QString QConverterOperate::getAudioDeviceName()
{
    QReadLocker lock(&valuesLock());
    return m_audioDeviceName;
}

void QConverterOperate::setAdjustFileName(const QString& name, const QString& ext)
{
    // Read before the write lock is taken, since getConverterPath locks too and would deadlock
    // below.
    const QString outDir = getConverterPath();
    QWriteLocker lock(&valuesLock());
    m_videoName = name;
    m_fileExt = ext;
    m_adjustFileName = name;
    if (name.isEmpty()) {
        m_outputDir.clear();
        return;
    }
    const QString base = withoutExtension(name);
    // No separator is inserted, so the folder must end with "/" or the name begin with one. If
    // "/out/clip" already exists, "/out/clip(1)" is tried next. The folder is only chosen here,
    // not created.
    QString dir = QString(outDir + base).replace("//", "/");
    for (int n = 1; QFileInfo(dir).isDir(); ++n)
        dir = QString(outDir + base + QString("(%1)").arg(n)).replace("//", "/");
    m_outputDir = dir + "/";
}

void QConverterOperate::updateAdjustFileName()
{
    QString name, ext;
    {
        // The scope copies both values and releases the read lock before setAdjustFileName asks
        // for the write lock.
        QReadLocker lock(&valuesLock());
        name = m_videoName;
        ext = m_fileExt;
    }
    setAdjustFileName(name, ext);
}

QString QConverterOperate::getAdjustFileName()
{
    QReadLocker lock(&valuesLock());
    return m_adjustFileName;
}

QString QConverterOperate::getOutputDir()
{
    QReadLocker lock(&valuesLock());
    return m_outputDir;
}

QString QConverterOperate::getConvertPath()
{
    QString ext;
    // This record belongs to the user-interface thread and valuesLock doesn't cover it, so call
    // this method on that thread.
    const AttributeSetting* setting = ProgramOutputSetting::current;
    QWriteLocker lock(&valuesLock());
    // The source's extension is used when no setting exists yet or when a lossless setting keeps
    // the "Original" container.
    if (setting && !(setting->bLossless && setting->fileFormat == "Original"))
        ext = setting->fileExtend;
    else
        ext = m_fileExt;
    const QString name =
        withoutExtension(m_adjustFileName.isEmpty() ? m_videoName : m_adjustFileName);
    if (!m_outputDir.isEmpty())
        QDir().mkpath(m_outputDir);
    QString path;
    // Numbering starts at 1, as in "clip_1.mp4". The name isn't reserved: until a file exists
    // there, a repeated call returns the same path.
    for (int n = 1;; ++n) {
        path = m_outputDir + name + QString("_%1.%2").arg(n).arg(ext);
        if (!QFileInfo::exists(path))
            break;
    }
    m_sOutputName = path;
    return path;
}
