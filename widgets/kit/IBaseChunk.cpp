/*
 * Stores the state of one table row and hands it back through plain setters and getters. The check
 * state and date go through the inherited property bag, while the other fields are members of the
 * record. No accessor takes the mutex, so a caller sharing a row between threads brackets its
 * accesses with Lock() and UnLock().
 */
#include "IBaseChunk.h"

#include "QChunkControl.h"

#include <QMutex>

const char* const IBaseChunk::kCheckKey = "Item_check_key";
const char* const IBaseChunk::kDateKey = "CHUNK_DATE_KEY";

// SetCheck() is virtual, but during construction the call reaches this class's version, so a
// derived override does not see the initial 0.
IBaseChunk::IBaseChunk(bool withMutex)
{
    if (withMutex)
        m_pMutex = new QMutex;
    // The check state is always in the bag, so summaries never meet a missing key.
    SetCheck(0);
}

IBaseChunk::~IBaseChunk()
{
    // Either pointer may still be null, which delete accepts. The owner and data pointers are not
    // deleted here, so their lifetime stays with whoever set them.
    delete m_pMutex;
    delete m_pChunkControl;
}

void IBaseChunk::SetCheck(int state)
{
    setIntValue(kCheckKey, state);
}

int IBaseChunk::GetCheck()
{
    return getIntValue(kCheckKey);
}

void IBaseChunk::setCheckEnable(bool enabled)
{
    m_bCheckEnable = enabled;
}
bool IBaseChunk::getCheckEnable()
{
    return m_bCheckEnable;
}
void IBaseChunk::SetTitle(std::string title)
{
    m_title = std::move(title);
}
std::string IBaseChunk::GetTitle()
{
    return m_title;
}
void IBaseChunk::SetID(int id)
{
    m_nID = id;
}
int IBaseChunk::GetID()
{
    return m_nID;
}
void IBaseChunk::SetOwner(void* owner)
{
    m_pOwner = owner;
}
void* IBaseChunk::GetOwner()
{
    return m_pOwner;
}
void IBaseChunk::setDate(std::string date)
{
    setStringValue(kDateKey, std::move(date));
}
std::string IBaseChunk::getDate()
{
    return getStringValue(kDateKey);
}
void IBaseChunk::setHash(std::string hash)
{
    m_hash = std::move(hash);
}
std::string IBaseChunk::getHash()
{
    return m_hash;
}
void IBaseChunk::setLocation(std::string location)
{
    m_location = std::move(location);
}
std::string IBaseChunk::getLocation()
{
    return m_location;
}
void IBaseChunk::setEnable(bool enabled)
{
    m_bEnable = enabled;
}
bool IBaseChunk::getEnable()
{
    return m_bEnable;
}
void IBaseChunk::SetFilterId(std::string id)
{
    m_filterId = std::move(id);
}
std::string IBaseChunk::GetFilterId()
{
    return m_filterId;
}
void IBaseChunk::setItemSearchText(std::string text)
{
    m_searchText = std::move(text);
}
std::string IBaseChunk::getItemSearchText()
{
    return m_searchText;
}
void IBaseChunk::setImage(std::string image)
{
    m_image = std::move(image);
}
std::string IBaseChunk::GetImage()
{
    return m_image;
}
void IBaseChunk::setThumbnailImage(std::string image)
{
    m_thumbnailImage = std::move(image);
}
std::string IBaseChunk::getThumbnailImage()
{
    return m_thumbnailImage;
}
void IBaseChunk::SetImageLen(int length)
{
    m_nImageLen = length;
}
int IBaseChunk::GetImageLen()
{
    return m_nImageLen;
}
void IBaseChunk::setData(void* data)
{
    m_pData = data;
}
void* IBaseChunk::getData()
{
    return m_pData;
}
void IBaseChunk::setIsDeleted(bool deleted)
{
    m_bDeleted = deleted;
}
bool IBaseChunk::isDeleted()
{
    return m_bDeleted;
}
void IBaseChunk::setSortValue(double value)
{
    m_sortValue = value;
}
double IBaseChunk::getSortValue() const
{
    return m_sortValue;
}
void IBaseChunk::setControlShow(bool shown)
{
    m_bControlShow = shown;
}
bool IBaseChunk::getControlShow()
{
    return m_bControlShow;
}
void IBaseChunk::setToolTipText(std::string text)
{
    m_toolTipText = std::move(text);
}
std::string IBaseChunk::getToolTipText()
{
    return m_toolTipText;
}
void IBaseChunk::setItemMaskImage(std::string image)
{
    m_maskImage = std::move(image);
}
std::string IBaseChunk::getItemMakeImage()
{
    return m_maskImage;
}

void IBaseChunk::Reset()
{
    // A row reused after this keeps its check state, date, images and column mask until they are
    // set again.
    m_nID = 0;
    m_pOwner = nullptr;
    m_nSpare = 0;
    m_title.clear();
}

bool IBaseChunk::remove()
{
    return true;
}

void IBaseChunk::Lock()
{
    // Without a mutex this does nothing. The mutex is not recursive, so a thread that already
    // holds it must not lock again.
    if (m_pMutex)
        m_pMutex->lock();
}

void IBaseChunk::UnLock()
{
    if (m_pMutex)
        m_pMutex->unlock();
}

void IBaseChunk::setColumnEnable(int column, bool enabled)
{
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so such columns
    // are turned away first.
    if (column < 0 || column >= 32)
        return;
    // Disabling column 3 gives bit 8, and a full mask of 0xffffffff becomes 0xfffffff7; enabling
    // it again restores the bit.
    const uint32_t bit = 1u << column;
    m_columnMask = enabled ? (m_columnMask | bit) : (m_columnMask & ~bit);
}

bool IBaseChunk::getColumnEnable(int column)
{
    // Matches the setter, which ignores these columns: negative ones read as enabled too.
    if (column < 0 || column >= 32)
        return true;
    return (m_columnMask >> column) & 1u;
}

QChunkControl* IBaseChunk::getChunkControl()
{
    if (!m_pChunkControl)
        m_pChunkControl = new QChunkControl;
    return m_pChunkControl;
}
