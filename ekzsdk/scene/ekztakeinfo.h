#ifndef EKZSDK_SCENE_EKZTAKEINFO_H
#define EKZSDK_SCENE_EKZTAKEINFO_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

// One animation layer of a take as a file lists it.
struct EkzTakeLayerInfo
{
    EkzString mName;
    int mId = 0;
};

// One take (one animation stack) as a file knows it: names, spans, how its keys were offset on
// import and its layers. A plain value: copies are deep and share nothing with their source.
class EkzTakeInfo
{
public:
    enum EImportOffsetType : EkzInt32
    {
        eAbsolute = 0,
        eRelative = 1
    };

    EkzTakeInfo();
    EkzTakeInfo(const EkzTakeInfo& pTakeInfo);
    virtual ~EkzTakeInfo();

    EkzTakeInfo& operator=(const EkzTakeInfo& pTakeInfo);

    // Replaces the layer list by deep copies of the source's, with its current layer.
    void CopyLayers(const EkzTakeInfo& pTakeInfo);

    // The key under which a document keeps the take, and the name of its animation stack.
    EkzString mName;
    EkzString mImportName;
    EkzString mDescription;
    bool mSelect;
    EkzTimeSpan mLocalTimeSpan;
    EkzTimeSpan mReferenceTimeSpan;
    EkzTime mImportOffset;
    EImportOffsetType mImportOffsetType;
    // Owned entries, in the order they were added; each comes from the allocation hooks.
    EkzArray<EkzTakeLayerInfo*> mLayerInfos;
    // -1 for none.
    int mCurrentLayer;

private:
    void FreeLayers();
};

#endif
