#pragma once
#include "convertState.h"

struct CAVEncodeParam;

// One conversion or one merge through the codec library. Made by CreateAVConverter,
// released by DestroyAVConverter; the caller stops a running job before releasing it.
class IAVConverter
{
public:
    virtual bool StartConvert(const char* source, const char* output, CAVEncodeParam* param,
                              void* user, ConvertProgressCallback callback, bool async) = 0;
    virtual void StopConvert() = 0;
    virtual bool StartMerger(const char* output, CAVEncodeParam* param) = 0;
    virtual bool AddMergerTask(const char* source, CAVEncodeParam* param, void* user,
                               ConvertProgressCallback callback) = 0;
    virtual void StopMerger(bool wait) = 0;
    // True when the last finished conversion is complete but its tags could not be
    // written; read after its finished report.
    virtual bool TagWriteFailed() const = 0;
    // What the last finished conversion left out that its source declared (a sound track
    // that holds no sound), in words, empty when nothing; read after its finished report.
    virtual const char* Notice() const = 0;
    // The codec library's reason for the last failed conversion or merge task, empty when
    // there is none; read after its failed report.
    virtual const char* LastError() const = 0;

protected:
    ~IAVConverter() = default;
};

IAVConverter* CreateAVConverter();
void DestroyAVConverter(IAVConverter* converter);
