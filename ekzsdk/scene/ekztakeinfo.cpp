#include "ekzsdk/scene/ekztakeinfo.h"

#include "ekzsdk/core/arch/ekznew.h"

EkzTakeInfo::EkzTakeInfo() : mSelect(true), mImportOffset(0), mImportOffsetType(eRelative), mCurrentLayer(-1)
{
}

EkzTakeInfo::EkzTakeInfo(const EkzTakeInfo& pTakeInfo)
    : mName(pTakeInfo.mName), mImportName(pTakeInfo.mImportName), mDescription(pTakeInfo.mDescription),
      mSelect(pTakeInfo.mSelect), mLocalTimeSpan(pTakeInfo.mLocalTimeSpan),
      mReferenceTimeSpan(pTakeInfo.mReferenceTimeSpan), mImportOffset(pTakeInfo.mImportOffset),
      mImportOffsetType(pTakeInfo.mImportOffsetType), mCurrentLayer(-1)
{
    // The destructor does not run when a constructor fails: give back what was copied so far.
    try
    {
        CopyLayers(pTakeInfo);
    }
    catch (...)
    {
        FreeLayers();
        throw;
    }
}

EkzTakeInfo::~EkzTakeInfo()
{
    FreeLayers();
}

EkzTakeInfo& EkzTakeInfo::operator=(const EkzTakeInfo& pTakeInfo)
{
    if (this == &pTakeInfo)
        return *this;
    mName = pTakeInfo.mName;
    mImportName = pTakeInfo.mImportName;
    mDescription = pTakeInfo.mDescription;
    mSelect = pTakeInfo.mSelect;
    mLocalTimeSpan = pTakeInfo.mLocalTimeSpan;
    mReferenceTimeSpan = pTakeInfo.mReferenceTimeSpan;
    mImportOffset = pTakeInfo.mImportOffset;
    mImportOffsetType = pTakeInfo.mImportOffsetType;
    CopyLayers(pTakeInfo);
    return *this;
}

void EkzTakeInfo::CopyLayers(const EkzTakeInfo& pTakeInfo)
{
    // Copying a take's layers onto themselves would free the entries before reading them.
    if (this == &pTakeInfo)
        return;
    FreeLayers();
    const int lCount = pTakeInfo.mLayerInfos.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzTakeLayerInfo* lSource = pTakeInfo.mLayerInfos[i];
        EkzTakeLayerInfo* lLayer = EkzNew<EkzTakeLayerInfo>();
        try
        {
            if (lSource)
            {
                lLayer->mName = lSource->mName;
                lLayer->mId = lSource->mId;
            }
            mLayerInfos.Add(lLayer);
        }
        catch (...)
        {
            // Out of memory: the entry is not listed yet, so nobody else frees it.
            EkzDelete(lLayer);
            throw;
        }
    }
    mCurrentLayer = pTakeInfo.mCurrentLayer;
}

void EkzTakeInfo::FreeLayers()
{
    const int lCount = mLayerInfos.GetCount();
    for (int i = 0; i < lCount; ++i)
        EkzDelete(mLayerInfos[i]);
    mLayerInfos.Clear();
}
