#pragma once

#include "QDataStorage.h"

#include <cstdint>
#include <string>

class QChunkControl;
class QMutex;

// One row of the kit's table: the fields every row needs, the check state and the
// date in the property bag, and an optional mutex that callers lock around accesses
// from other threads (the record never locks it itself). Owners derive their own
// row records from it; models only point at rows and never delete them.
class IBaseChunk : public QDataStorage
{
public:
    explicit IBaseChunk(bool withMutex = false);
    ~IBaseChunk() override;
    IBaseChunk(const IBaseChunk&) = delete;
    IBaseChunk& operator=(const IBaseChunk&) = delete;

    virtual void SetCheck(int state);
    virtual int GetCheck();
    virtual void setCheckEnable(bool enabled);
    virtual bool getCheckEnable();
    virtual void SetTitle(std::string title);
    virtual std::string GetTitle();
    virtual void SetID(int id);
    virtual int GetID();
    virtual void SetOwner(void* owner);
    virtual void* GetOwner();
    virtual void setDate(std::string date);
    virtual std::string getDate();
    virtual void setHash(std::string hash);
    virtual std::string getHash();
    virtual void setLocation(std::string location);
    virtual std::string getLocation();
    virtual void setEnable(bool enabled);
    virtual bool getEnable();
    virtual void SetFilterId(std::string id);
    virtual std::string GetFilterId();
    virtual void setItemSearchText(std::string text);
    virtual std::string getItemSearchText();
    virtual void setImage(std::string image);
    virtual std::string GetImage();
    virtual void setThumbnailImage(std::string image);
    virtual std::string getThumbnailImage();
    virtual void SetImageLen(int length);
    virtual int GetImageLen();
    virtual void setData(void* data);
    virtual void* getData();
    virtual void setIsDeleted(bool deleted);
    virtual bool isDeleted();
    virtual void setSortValue(double value);
    virtual double getSortValue() const;
    virtual void setControlShow(bool shown);
    virtual bool getControlShow();
    virtual void setToolTipText(std::string text);
    virtual std::string getToolTipText();
    virtual void setItemMaskImage(std::string image);
    virtual std::string getItemMakeImage();
    // Clears the id, owner, spare number and title only.
    virtual void Reset();
    // A hook for derived records.
    virtual bool remove();

    void Lock();
    void UnLock();
    // Columns 32 and above are always enabled.
    void setColumnEnable(int column, bool enabled);
    bool getColumnEnable(int column);
    // Made on first use; the record deletes it.
    QChunkControl* getChunkControl();

    static const char* const kCheckKey;
    static const char* const kDateKey;

private:
    int m_nID = 0;
    void* m_pOwner = nullptr;
    int m_nSpare = 0;
    bool m_bCheckEnable = true;
    bool m_bEnable = true;
    std::string m_image;
    std::string m_thumbnailImage;
    int m_nImageLen = 0;
    std::string m_location;
    std::string m_hash;
    std::string m_title;
    std::string m_filterId;
    std::string m_toolTipText;
    std::string m_maskImage;
    uint32_t m_columnMask = 0xffffffffu;
    QMutex* m_pMutex = nullptr;
    void* m_pData = nullptr;
    bool m_bDeleted = false;
    std::string m_searchText;
    bool m_bControlShow = true;
    double m_sortValue = 0;
    QChunkControl* m_pChunkControl = nullptr;
};
