#include "ekzsdk/fileio/ekziofileheaderinfo.h"

EkzIODefaultRenderResolution::EkzIODefaultRenderResolution()
{
    Reset();
}

void EkzIODefaultRenderResolution::Reset()
{
    mIsOK = false;
    mCameraName = "";
    mResolutionMode = "";
    mResolutionW = 0.0;
    mResolutionH = 0.0;
}

EkzIOFileHeaderInfo::EkzIOFileHeaderInfo()
{
    // The constructor's call is not virtual: a derived class resets its own fields itself.
    EkzIOFileHeaderInfo::Reset();
}

EkzIOFileHeaderInfo::~EkzIOFileHeaderInfo() {}

void EkzIOFileHeaderInfo::Reset()
{
    mDefaultRenderResolution.Reset();
    mFileVersion = 0;
    mCreationTimeStampPresent = false;
    mCreationTimeStamp = EkzLocalTime();
    mCreator = "";
    mIOPlugin = false;
    mPLE = false;
}

bool EkzIOFileHeaderInfo::ReadExtendedHeaderInformation(EkzIO*)
{
    return true;
}
