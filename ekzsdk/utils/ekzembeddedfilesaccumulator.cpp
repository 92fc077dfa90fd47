#include "ekzsdk/utils/ekzembeddedfilesaccumulator.h"

#include "ekzsdk/core/arch/ekzfilestatus.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/scene/ekzcollection.h"

#include <sys/stat.h>

namespace
{
// Only files are embedded: a folder, device or pipe that a URL happens to name is left out.
bool IsRegularFile(const char* pPath)
{
    EkzStatBuf lStat;
    return GetFileStat(&lStat, pPath) && S_ISREG(lStat.st_mode);
}
} // namespace

EkzEmbeddedFilesAccumulator::EkzEmbeddedFilesAccumulator(EkzManager& pManager, const char* pName,
                                                         const PropertyNameSet& pPropertiesToSkip)
    : EkzProcessor(pManager, pName), mSkippedProperties(pPropertiesToSkip), mWalkDepth(0)
{
    Construct(nullptr);
    SetObjectFlags(eInitialized, true);
}

EkzEmbeddedFilesAccumulator::~EkzEmbeddedFilesAccumulator()
{
    // Not registered with the manager: taken down here instead of through Destroy.
    EkzObject::Destruct(false);
}

bool EkzEmbeddedFilesAccumulator::internal_ProcessCollectionBegin(EkzCollection* pCollection)
{
    if (mWalkDepth == 0)
        mEntered.Clear();
    mEntered.Insert(pCollection);
    ++mWalkDepth;
    return true;
}

bool EkzEmbeddedFilesAccumulator::internal_ProcessCollectionEnd(EkzCollection*)
{
    --mWalkDepth;
    return true;
}

bool EkzEmbeddedFilesAccumulator::internal_ProcessObject(EkzObject* pObject)
{
    if (!pObject)
        return false;
    for (EkzProperty lProperty = pObject->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = pObject->RootProperty.GetNextDescendent(lProperty))
    {
        if (lProperty.GetPropertyDataType() == EkzXRefUrlDT)
            AddUrls(lProperty);
    }
    if (!pObject->GetClassId().Is(EkzCollection::ClassId))
        return true;
    if (mEntered.Find(pObject))
        return true;
    return ProcessCollection(static_cast<EkzCollection*>(pObject));
}

void EkzEmbeddedFilesAccumulator::AddUrls(const EkzProperty& pProperty)
{
    const EkzString lName = pProperty.GetHierarchicalName();
    if (mSkippedProperties.Find(lName))
        return;
    EkzManager* lManager = GetEkzManager();
    if (!lManager)
        return;
    const EkzXRefManager& lXRefManager = lManager->GetXRefManager();
    EkzObject* lOwner = pProperty.GetEkzObject();
    const int lCount = EkzXRefManager::GetUrlCount(pProperty);
    for (int i = 0; i < lCount; ++i)
    {
        EkzString lResolved;
        if (!lXRefManager.GetResolvedUrl(pProperty, i, lResolved))
            continue;
        const EkzString lKey = EkzPathUtils::Resolve(lResolved);
        if (!IsRegularFile(lKey))
            continue;
        EmbeddedFileInfo& lInfo = mFiles[lKey];
        lInfo.mPropertyUrl = EkzXRefManager::GetUrl(pProperty, i);
        lInfo.mConsumers[lOwner].Insert(PropertyUrlIndex(lName, i));
    }
}
