#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "VEAudioTagInfo.h"
#include "VEChapterInfo.h"

class ZQInfoClass;

// What the editing dialog shows about a source: thumbnail, chapter lines and tags.
class ZQInfoManager : public QObject
{
    Q_OBJECT
public:
    explicit ZQInfoManager(QObject* parent = nullptr);
    ~ZQInfoManager() override;

    void createrPlayer();
    bool setMediaFile(QString path, unsigned programIndex, bool disc);
    ZQInfoClass* getInfoClass() const { return m_pInfo; }
    QImage getThumbnail(int size);
    VEAudioTagInfo getAudioTagInfo();
    // The caller owns the returned records.
    QList<VEChapterInfo*> getChapterInfo();
    bool setPlayer(void* player);
    bool setAudioTag(VEAudioTagInfo tags);

    static QString timeToString(unsigned long long microseconds);
    static QImage scaleToShorterSide(const QImage& image, int size);

private:
    ZQInfoClass* m_pInfo = nullptr;
    QString m_mediaPath;
};
