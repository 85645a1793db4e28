#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

class QFrameChunk;

// What the three package managers share: the scan of one resource folder at construction,
// the "config.xml" paths found and the packages read, which it owns.
class PackageManagerBase : public QObject
{
    Q_OBJECT
public:
    ~PackageManagerBase() override;

    void readData();
    void addConfigFilePath(QString folder);
    // Null outside the list.
    QFrameChunk* getFrameChunk(int index) const;
    QStringList configFilePaths() const { return m_paths; }

protected:
    PackageManagerBase(QString folder, QObject* parent);

    QList<QFrameChunk*> m_packages;

private:
    QString m_folder;
    QStringList m_paths;
};
