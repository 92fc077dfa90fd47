#include "ekzsdk/scene/ekzdocument.h"

#include "ekzsdk/scene/ekzdocumentinfo.h"

EkzClassId EkzDocument::ClassId;

EkzDocument::EkzDocument(EkzManager& pManager, const char* pName)
    : EkzCollection(pManager, pName), mPeripheral(nullptr), mDocumentInfo(nullptr)
{
}

EkzClassId EkzDocument::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDocument::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDocument>(pManager, pName, pFrom);
}

void EkzDocument::Construct(const EkzObject* pFrom)
{
    EkzCollection::Construct(pFrom);
    mPeripheral = nullptr;
    // The info belongs to the document alone: the manager's registry never lists it.
    EkzManager* lManager = GetEkzManager();
    if (lManager)
        mDocumentInfo =
            static_cast<EkzDocumentInfo*>(EkzDocumentInfo::ClassId.Create(*lManager, "", nullptr));

    if (pFrom && pFrom->GetClassId().Is(EkzDocument::ClassId) && mDocumentInfo)
    {
        const EkzDocumentInfo* lFromInfo = static_cast<const EkzDocument*>(pFrom)->GetDocumentInfo();
        if (lFromInfo)
            mDocumentInfo->Copy(*lFromInfo);
    }
}

void EkzDocument::Destruct(bool pRecursive)
{
    SetDocumentInfo(nullptr);
    EkzCollection::Destruct(pRecursive);
}

EkzPeripheral* EkzDocument::GetPeripheral()
{
    return mPeripheral;
}

void EkzDocument::SetPeripheral(EkzPeripheral* pPeripheral)
{
    mPeripheral = pPeripheral;
}

EkzDocumentInfo* EkzDocument::GetDocumentInfo() const
{
    return mDocumentInfo;
}

void EkzDocument::SetDocumentInfo(EkzDocumentInfo* pDocumentInfo)
{
    EkzDocumentInfo* lOld = mDocumentInfo;
    mDocumentInfo = pDocumentInfo;
    if (lOld && lOld != pDocumentInfo)
        lOld->Destroy(false);
}
