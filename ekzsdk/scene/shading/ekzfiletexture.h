#ifndef EKZSDK_SCENE_SHADING_EKZFILETEXTURE_H
#define EKZSDK_SCENE_SHADING_EKZFILETEXTURE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/shading/ekztexture.h"

// An image on disk, with its absolute, relative and media names. A video clip connected as a
// source of the texture is kept holding the same file names.
class EkzFileTexture : public EkzTexture
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzFileTexture* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzFileTexture* Create(EkzObject* pContainer, const char* pName);

    enum EMaterialUse : int
    {
        eModelMaterial = 0,
        eDefaultMaterial = 1
    };

    void Reset() override;
    EkzObject& Copy(const EkzObject& pObject) override;
    // The texture's equality, then "UseMaterial", the absolute file name and the media name.
    bool operator==(const EkzFileTexture& pTexture) const;
    bool operator!=(const EkzFileTexture& pTexture) const { return !(*this == pTexture); }

    // A null or empty name is refused and changes nothing. The first connected video is given
    // the name when its own differs.
    bool SetFileName(const char* pName);
    bool SetRelativeFileName(const char* pName);
    // Empty when never set.
    const char* GetFileName() const;
    const char* GetRelativeFileName() const;

    void SetMaterialUse(EMaterialUse pMaterialUse);
    EMaterialUse GetMaterialUse() const;

    void SetMediaName(const char* pName);
    EkzString& GetMediaName();

    EkzPropertyT<bool> UseMaterial;
    EkzPropertyT<bool> UseMipMap;

protected:
    EkzFileTexture(EkzManager& pManager, const char* pName);
    ~EkzFileTexture() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

    void SyncVideoFileName(const char* pName);
    void SyncVideoRelativeFileName(const char* pName);

private:
    EkzString mFileName;
    EkzString mRelativeFileName;
    EkzString mMediaName;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
