// The external-reference manager's reading of a document: the folders its document info names
// and the project made from them. Declared by the object model, defined beside the document.
#include "ekzsdk/core/ekzxrefmanager.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"

namespace
{
// One of the document info's URL properties; empty without a document or its info.
EkzString DocumentInfoUrl(EkzDocument* pDocument, const char* pName)
{
    EkzDocumentInfo* lInfo = pDocument ? pDocument->GetDocumentInfo() : nullptr;
    if (!lInfo)
        return EkzString();
    EkzString lValue;
    const EkzProperty lProperty = lInfo->RootProperty.Find(pName);
    if (!lProperty.IsValid() || !lProperty.Get(&lValue, eEkzString))
        return EkzString();
    return lValue;
}

// The folder of a document location, or its media folder (the location with ".ekm" in place of
// its extension).
EkzString LocationFolder(const EkzString& pUrl, bool pMedia)
{
    if (pUrl.IsEmpty())
        return EkzString();
    if (pMedia)
        return EkzPathUtils::Clean(EkzPathUtils::ChangeExtension(pUrl, ".ekm")) + "/";
    return EkzPathUtils::Clean(EkzPathUtils::GetFolderName(pUrl));
}
} // namespace

EkzString XRefGetDocumentEmbeddedUrl(EkzDocument* pDocument)
{
    const EkzString lUrl = DocumentInfoUrl(pDocument, "DocumentEmbeddedUrl");
    if (lUrl.IsEmpty())
        return EkzString();
    return EkzPathUtils::Clean(lUrl) + "/";
}

EkzString XRefGetDocumentLastSavedUrl(EkzDocument* pDocument, bool pMedia)
{
    return LocationFolder(DocumentInfoUrl(pDocument, "DocumentUrl"), pMedia);
}

EkzString XRefGetDocumentUrl(EkzDocument* pDocument, bool pMedia)
{
    return LocationFolder(DocumentInfoUrl(pDocument, "SrcDocumentUrl"), pMedia);
}

bool EkzXRefManager::AddXRefProject(EkzDocument* pDocument)
{
    if (!pDocument)
        return false;
    EkzString lUrl = DocumentInfoUrl(pDocument, "DocumentEmbeddedUrl");
    if (lUrl.IsEmpty())
        lUrl = XRefGetDocumentUrl(pDocument, true);
    if (lUrl.IsEmpty())
        return false;
    return AddXRefProject(pDocument->GetName(), "", lUrl);
}

bool EkzClassBinding::HasDocumentInfo(EkzDocument* pDocument)
{
    return pDocument && pDocument->GetDocumentInfo();
}
