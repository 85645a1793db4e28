/*
 * Collects description paths from one resource folder, turns the readable ones into packages and
 * deletes those packages on destruction, so pointers from getFrameChunk must not outlive the
 * manager.
 */
#include "PackageManagerBase.h"

#include "PackageScan.h"
#include "QFrameChunk.h"

PackageManagerBase::PackageManagerBase(QString folder, QObject* parent)
    : QObject(parent), m_folder(folder)
{
}

PackageManagerBase::~PackageManagerBase()
{
    qDeleteAll(m_packages);
}

void PackageManagerBase::readData()
{
    m_paths.clear();
    addConfigFilePath(m_folder);
    PackageScan::readAll(m_paths, m_packages);
}

void PackageManagerBase::addConfigFilePath(QString folder)
{
    PackageScan::addConfigFilePath(m_paths, folder);
}

QFrameChunk* PackageManagerBase::getFrameChunk(int index) const
{
    return index >= 0 && index < m_packages.size() ? m_packages[index] : nullptr;
}
