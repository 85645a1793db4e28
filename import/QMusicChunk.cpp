/*
 * Answers from the disk, at each call, whether the record's file exists.
 */
#include "QMusicChunk.h"

#include <QFile>
#include <QString>

QMusicChunk::QMusicChunk() : IBaseChunk(false) {}

QMusicChunk::~QMusicChunk() = default;

bool QMusicChunk::getFileIsExist()
{
    return QFile::exists(QString::fromStdString(m_filePath));
}
