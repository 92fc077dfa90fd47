#ifndef EKZSDK_SCENE_EKZDOCUMENT_H
#define EKZSDK_SCENE_EKZDOCUMENT_H

#include "ekzsdk/scene/ekzcollection.h"

class EkzDocumentInfo;
class EkzPeripheral;

// Completed with the documents and scenes subsystem; for now its class handle, allocator, content
// peripheral and document info.
class EkzDocument : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Where the members' content goes while unloaded; none unless set. Not owned.
    EkzPeripheral* GetPeripheral() override;
    void SetPeripheral(EkzPeripheral* pPeripheral);

    // Made with the document and destroyed with it; null once taken away.
    EkzDocumentInfo* GetDocumentInfo() const;
    // Destroys the current info and keeps the one given (null allowed), which becomes the
    // document's own.
    void SetDocumentInfo(EkzDocumentInfo* pDocumentInfo);

protected:
    EkzDocument(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzPeripheral* mPeripheral;
    EkzDocumentInfo* mDocumentInfo;
};

#endif
