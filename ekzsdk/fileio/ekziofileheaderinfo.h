#ifndef EKZSDK_FILEIO_EKZIOFILEHEADERINFO_H
#define EKZSDK_FILEIO_EKZIOFILEHEADERINFO_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

class EkzIO;

// The camera resolution a file asks to be rendered with.
class EkzIODefaultRenderResolution
{
public:
    EkzIODefaultRenderResolution();
    void Reset();

    bool mIsOK;
    EkzString mCameraName;
    EkzString mResolutionMode;
    double mResolutionW;
    double mResolutionH;
};

// What a native file header holds: filled by the open operations, read by the create operations.
// Importers, exporters and readers keep one without knowing the native file object.
class EkzIOFileHeaderInfo
{
public:
    EkzIOFileHeaderInfo();
    virtual ~EkzIOFileHeaderInfo();
    virtual void Reset();
    // Called once the header extension has been read, so that a reader can take more of it.
    virtual bool ReadExtendedHeaderInformation(EkzIO* pIO);

    EkzIODefaultRenderResolution mDefaultRenderResolution;
    int mFileVersion;
    bool mCreationTimeStampPresent;
    EkzLocalTime mCreationTimeStamp;
    EkzString mCreator;
    bool mIOPlugin;
    bool mPLE;
};

#endif
