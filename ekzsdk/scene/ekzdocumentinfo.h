#ifndef EKZSDK_SCENE_EKZDOCUMENTINFO_H
#define EKZSDK_SCENE_EKZDOCUMENTINFO_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

// Completed with the documents and scenes subsystem; for now its class handle, allocator and
// the locations of the document it describes.
class EkzDocumentInfo : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Where the document was last saved ("DocumentUrl"), where it was read from
    // ("SrcDocumentUrl") and the folder of its extracted media ("DocumentEmbeddedUrl").
    EkzPropertyT<EkzString> LastSavedUrl;
    EkzPropertyT<EkzString> Url;
    EkzPropertyT<EkzString> EmbeddedUrl;

protected:
    EkzDocumentInfo(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
