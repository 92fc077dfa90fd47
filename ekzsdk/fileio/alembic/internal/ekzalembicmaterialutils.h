#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICMATERIALUTILS_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICMATERIALUTILS_H

#include "ekzsdk/core/base/ekzstring.h"

#include <map>
#include <string>

class EkzAbcArchive;
class EkzScene;
class EkzSurfaceMaterial;
class EkzTexture;

// Archive material networks as Lambert or Phong materials with file textures, each material
// object converted once and kept under its full name.
class EkzAlembicMaterialUtils
{
public:
    EkzSurfaceMaterial* Find(const EkzString& pName) const;
    // The material of the object, created on the first call; null for no material or a network
    // without a known shading node.
    EkzSurfaceMaterial* CreateMaterial(const EkzAbcArchive& pArchive, int pObject, EkzScene* pScene, double pSeconds);
    // Connects the texture to the material property the network input drives, if any.
    void Connect(EkzTexture* pTexture, EkzSurfaceMaterial* pMaterial, const char* pInput);

private:
    void FillMaterialAttributes(const EkzAbcArchive& pArchive, EkzSurfaceMaterial* pMaterial, int pParameters,
                                double pSeconds);

    std::map<std::string, EkzSurfaceMaterial*> mMaterials;
};

#endif
