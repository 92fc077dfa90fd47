/*
 * Walks a collection and the collections nested in it, and turns the URLs of the objects met into
 * a table keyed by the file found on disk. Entering and leaving a collection moves a depth counter
 * that tells the outermost pass from the nested ones; the cache of resolved URLs lasts for one
 * such pass. The table itself is not cleared between passes, so the results of several walks add
 * up.
 */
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
    // The object is built directly, so its construction and initialized flag are handled here; the
    // destructor does the matching teardown.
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
    // Depth 0 means a new outermost pass. Clearing on a nested entry would forget the enclosing
    // collections, and a membership cycle would never end.
    if (mWalkDepth == 0)
    {
        mEntered.Clear();
        mResolved.Clear();
    }
    mEntered.Insert(pCollection);
    ++mWalkDepth;
    return true;
}

bool EkzEmbeddedFilesAccumulator::internal_ProcessCollectionEnd(EkzCollection*)
{
    // The file system may change between passes.
    if (--mWalkDepth == 0)
        mResolved.Clear();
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
    // The collection's own URLs are gathered by now; only the descent into its members is skipped.
    if (mEntered.Find(pObject))
        return true;
    return ProcessCollection(static_cast<EkzCollection*>(pObject));
}

const EkzString& EkzEmbeddedFilesAccumulator::ResolveFile(const EkzProperty& pProperty, int pIndex,
                                                          const EkzString& pUrl)
{
    const EkzObject* lOwner = pProperty.GetEkzObject();
    ResolvedKey lKey = {lOwner ? lOwner->GetDocument() : nullptr, pUrl};
    if (const auto* lKnown = mResolved.Find(lKey))
        return lKnown->GetValue();
    EkzString lFile;
    EkzString lResolved;
    if (GetEkzManager() && GetEkzManager()->GetXRefManager().GetResolvedUrl(pProperty, pIndex, lResolved))
    {
        lFile = EkzPathUtils::Resolve(lResolved);
        if (!IsRegularFile(lFile))
            lFile.Clear();
    }
    // A miss is stored too, as an empty string, so a URL that names no file is looked up once per
    // pass.
    return mResolved.Insert(lKey, lFile).mFirst->GetValue();
}

void EkzEmbeddedFilesAccumulator::AddUrls(const EkzProperty& pProperty)
{
    const EkzString lName = pProperty.GetHierarchicalName();
    if (mSkippedProperties.Find(lName))
        return;
    EkzObject* lOwner = pProperty.GetEkzObject();
    const int lCount = EkzXRefManager::GetUrlCount(pProperty);
    for (int i = 0; i < lCount; ++i)
    {
        const EkzString lUrl = EkzXRefManager::GetUrl(pProperty, i);
        const EkzString& lFile = ResolveFile(pProperty, i, lUrl);
        if (lFile.IsEmpty())
            continue;
        // Different URLs that lead to one file share an entry. For "a.png|b.png" the owner is
        // recorded with index 0 under the first file and index 1 under the second; meeting the
        // same use again adds nothing to the set.
        EmbeddedFileInfo& lInfo = mFiles[lFile];
        lInfo.mPropertyUrl = lUrl;
        lInfo.mConsumers[lOwner].Insert(PropertyUrlIndex(lName, i));
    }
}
