/*
 * Narrows the base class's choice of which URL properties have their files copied; a property the
 * base class refuses stays refused. ConstructProperties sets up three switches, and
 * ValidPropertyForXRefCopy reads them from the broadest to the narrowest, the first one that
 * applies giving the answer. With the default switches, a relative URL is copied unless a system
 * library, either the object's own document or one reached through its references, accounts for
 * the file.
 */
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzdocument.h"

EkzClassId EkzProcessorXRefCopyUserLibrary::ClassId;

EkzProcessorXRefCopyUserLibrary::EkzProcessorXRefCopyUserLibrary(EkzManager& pManager, const char* pName)
    : EkzProcessorXRefCopy(pManager, pName)
{
}

EkzClassId EkzProcessorXRefCopyUserLibrary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorXRefCopyUserLibrary::Allocate(EkzManager& pManager, const char* pName,
                                                     const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorXRefCopyUserLibrary>(pManager, pName, pFrom);
}

EkzProcessorXRefCopyUserLibrary* EkzProcessorXRefCopyUserLibrary::Create(EkzManager* pManager,
                                                                         const char* pName)
{
    return pManager ? static_cast<EkzProcessorXRefCopyUserLibrary*>(
                          pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProcessorXRefCopyUserLibrary* EkzProcessorXRefCopyUserLibrary::Create(EkzObject* pContainer,
                                                                         const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProcessorXRefCopyUserLibrary*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzProcessorXRefCopyUserLibrary::ConstructProperties(bool pForceSet)
{
    EkzProcessorXRefCopy::ConstructProperties(pForceSet);
    CopyAllAssets.StaticInit(this, "CopyAllAssets", EkzBoolDT, false, pForceSet);
    CopyExternalAssets.StaticInit(this, "CopyExternalAssets", EkzBoolDT, true, pForceSet);
    CopyAbsoluteUrlAssets.StaticInit(this, "CopyAbsoluteUrlAssets", EkzBoolDT, false, pForceSet);
}

bool EkzProcessorXRefCopyUserLibrary::ValidPropertyForXRefCopy(EkzObject* pObject,
                                                               EkzProperty& pProperty) const
{
    if (!EkzProcessorXRefCopy::ValidPropertyForXRefCopy(pObject, pProperty))
        return false;
    if (CopyAllAssets.Get())
        return true;
    EkzString lText;
    pProperty.Get(&lText, eEkzString);
    if (lText.IsEmpty())
        return false;
    // Only a leading slash counts as absolute here, and such a URL is settled by its own switch
    // without a look at any document.
    if (lText.Buffer()[0] == '/')
        return CopyAbsoluteUrlAssets.Get();
    EkzDocument* lDocument = pObject ? pObject->GetDocument() : nullptr;
    // With external assets switched off, only files that the object's own document can resolve are
    // copied.
    if (!CopyExternalAssets.Get())
        return LibraryProvidesAsset(lDocument, lText);
    if (IsSystemLibrary(lDocument))
        return false;
    // The chain is bounded: a reference loop would otherwise keep this going for good.
    const char* lName = pProperty.GetNameAsCStr();
    const EkzDataType lType = pProperty.GetPropertyDataType();
    int lSteps = 0;
    // Follows the reference chain from the object towards its origin, stopping on a return to the
    // object itself. A chain that ends, or is cut off, without a system library providing the file
    // means a copy.
    for (EkzObject* lReferenced = pObject ? pObject->GetReferenceTo() : nullptr;
         lReferenced && lReferenced != pObject; lReferenced = lReferenced->GetReferenceTo())
    {
        if (++lSteps > 10000)
            break;
        EkzProperty lSame = lReferenced->RootProperty.Find(lName, lType, true);
        // A referenced object without a property of this name and type ends the search, so the URL
        // was introduced nearer to the object and its files are copied.
        if (!lSame.IsValid())
            return true;
        EkzDocument* lReferencedDocument = lReferenced->GetDocument();
        if (IsSystemLibrary(lReferencedDocument) && LibraryProvidesAsset(lReferencedDocument, lText))
            return false;
    }
    return true;
}
