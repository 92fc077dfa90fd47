#ifndef EKZSDK_SCENE_SHADING_EKZPROCEDURALTEXTURE_H
#define EKZSDK_SCENE_SHADING_EKZPROCEDURALTEXTURE_H

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/shading/ekztexture.h"

// A texture computed by a renderer, carried as an opaque block of bytes.
class EkzProceduralTexture : public EkzTexture
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzProceduralTexture* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzProceduralTexture* Create(EkzObject* pContainer, const char* pName);

    // The texture's plain state, and an empty block.
    void Reset() override;
    // The block travels with the property values.
    EkzObject& Copy(const EkzObject& pObject) override;
    bool operator==(const EkzProceduralTexture& pTexture) const;
    bool operator!=(const EkzProceduralTexture& pTexture) const { return !(*this == pTexture); }

    void SetBlob(EkzBlob& pBlob);
    // A copy of "BlobProp"; empty when the property is missing.
    EkzBlob GetBlob() const;

    // An untyped handle: blobs are read and written as eEkzBlob values.
    EkzProperty BlobProp;

protected:
    EkzProceduralTexture(EkzManager& pManager, const char* pName);
    ~EkzProceduralTexture() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    void Init();

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
