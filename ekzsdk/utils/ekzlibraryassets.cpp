// The library's asset moves and clones, which need the dependents collector, the clone manager
// and the copy processor of this layer; the library itself knows nothing of them.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/utils/ekzclonemanager.h"
#include "ekzsdk/utils/ekzdependencieshelper.h"
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A file of this machine, not a resource of some other scheme.
bool IsLocalUrl(const EkzString& pUrl)
{
    return !pUrl.IsEmpty() && std::strstr(pUrl.Buffer(), "://") == nullptr;
}

// The assets and their dependents, each once, in the order they are found. Dependents found
// together are ordered by creation, so that the move is the same whatever the addresses.
std::vector<EkzObject*> CollectAssets(EkzLibrary& pSource, const EkzCriteria& pCriteria)
{
    std::vector<EkzObject*> lOrdered;
    EkzDependenciesHelper::ObjectSet lSeen;
    const EkzDependenciesHelper lHelper;
    const EkzCriteria lDependents = EkzLibrary::GetAssetDependentsFilter();
    const int lCount = pSource.RootProperty.GetSrcObjectCount(pCriteria);
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lAsset = pSource.RootProperty.GetSrcObject(pCriteria, i);
        if (!lAsset)
            continue;
        if (lSeen.Insert(lAsset).mSecond)
            lOrdered.push_back(lAsset);
        EkzDependenciesHelper::ObjectSet lFound;
        lHelper.AddDependents(lFound, lAsset, lDependents, EkzDependenciesHelper::sMaximumDepth);
        std::vector<EkzObject*> lNew;
        for (auto lIt = lFound.Begin(); lIt != lFound.End(); ++lIt)
            if (lIt->GetValue() && lSeen.Insert(lIt->GetValue()).mSecond)
                lNew.push_back(lIt->GetValue());
        std::sort(lNew.begin(), lNew.end(),
                  [](const EkzObject* a, const EkzObject* b) { return a->GetUniqueID() < b->GetUniqueID(); });
        lOrdered.insert(lOrdered.end(), lNew.begin(), lNew.end());
    }
    return lOrdered;
}
} // namespace

bool EkzLibrary::ImportAssets(EkzLibrary* pSrcLibrary)
{
    return ImportAssets(pSrcLibrary, GetAssetCriteriaFilter());
}

bool EkzLibrary::ImportAssets(EkzLibrary* pSrcLibrary, const EkzCriteria& pAssetFilter)
{
    // Moving a library's assets into itself would disconnect every one of them.
    if (!pSrcLibrary || pSrcLibrary == this)
        return false;
    if (pSrcLibrary->RootProperty.GetSrcObjectCount(pAssetFilter) < 1)
        return true;
    const std::vector<EkzObject*> lObjects = CollectAssets(*pSrcLibrary, pAssetFilter);

    EkzProcessorXRefCopyUserLibrary* lProcessor = nullptr;
    const EkzDocumentInfo* lInfo = GetDocumentInfo();
    const EkzString lUrl = lInfo ? lInfo->Url.Get() : EkzString();
    if (IsLocalUrl(lUrl) && GetEkzManager())
    {
        const EkzString lMediaFolder = EkzPathUtils::ChangeExtension(lUrl.Buffer(), ".ekm");
        lProcessor = EkzProcessorXRefCopyUserLibrary::Create(GetEkzManager(), "");
        if (lProcessor)
        {
            lProcessor->OutputDirectory.Set(lMediaFolder);
            lProcessor->CopyExternalAssets.Set(false);
        }
        EkzPathUtils::Create(lMediaFolder.Buffer());
    }
    for (EkzObject* lObject : lObjects)
    {
        if (lProcessor)
            lProcessor->ProcessObject(lObject);
        RootProperty.ConnectSrcObject(lObject, EkzConnection::eNone);
        pSrcLibrary->RootProperty.DisconnectSrcObject(lObject);
    }
    const bool lAllMoved = pSrcLibrary->RootProperty.GetSrcObjectCount(pAssetFilter) == 0;
    if (lProcessor)
        lProcessor->Destroy(false);
    return lAllMoved;
}

EkzObject* EkzLibrary::CloneAsset(EkzObject* pToClone, EkzObject* pContainer) const
{
    if (!pToClone)
        return nullptr;
    EkzCloneManager lCloneManager;
    EkzCloneManager::CloneSet lSet;
    const EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone, 0, EkzObject::eReferenceClone);
    lSet.Insert(pToClone, lElement);
    lCloneManager.AddDependents(lSet, pToClone, lElement, GetAssetDependentsFilter(),
                                EkzCloneManager::sMaximumCloneDepth);
    lCloneManager.Clone(lSet, pContainer);
    EkzCloneManager::CloneSet::RecordType* lEntry = lSet.Find(pToClone);
    return lEntry ? lEntry->GetValue().mClone : nullptr;
}
