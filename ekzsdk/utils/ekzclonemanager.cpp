#include "ekzsdk/utils/ekzclonemanager.h"

#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

EkzCloneManager::EkzCloneManager() {}

EkzCloneManager::~EkzCloneManager() {}

// The deep clones of the deformation objects fill the clone set through this.
void EkzDeepClone::Enter(void* pSet, EkzObject* pOriginal, EkzObject* pClone)
{
    EkzCloneManager::CloneSet* lSet = static_cast<EkzCloneManager::CloneSet*>(pSet);
    if (!lSet || !pOriginal || lSet->Find(pOriginal))
        return;
    EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone,
                                              EkzCloneManager::sConnectToOriginal, EkzObject::eDeepClone);
    lElement.mClone = pClone;
    lSet->Insert(pOriginal, lElement);
}
