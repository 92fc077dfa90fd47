#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTEXTURE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTEXTURE_H

#include <functional>

class EkzFileTexture;
class EkzIO;
class EkzLayeredTexture;
class EkzProceduralTexture;
class EkzReadContext;
class EkzScene;
class EkzTexture;
class EkzWriteContext;

// The "Texture" record of a file texture: its names, media, placement, alpha source and cropping
// beside the property block.
namespace EkzFileTextureRecord
{
// The fields after the property block. A texture file missing under its name but found under
// its relative name beside the file being read takes that path, when embedded data is extracted
// and no callback takes the files.
bool Read(EkzReadContext& pContext, EkzFileTexture& pTexture);
// "Cropping": left, right, top and bottom, when the field holds all four.
void ReadCropping(EkzIO& pFile, EkzTexture& pTexture);
// The same repair once the connections are made: a clip written with a texture hands the texture
// its stored names again when it is connected.
void RepairFileNames(EkzReadContext& pContext, EkzScene& pScene);
// The whole record; false, with the field closed, when the header is refused.
bool Write(EkzWriteContext& pContext, EkzFileTexture& pTexture);
// The fields of the record inside its open block, each left out where the referenced texture,
// when given, holds the same value; pProperties writes the property block in its place.
void WriteFields(EkzIO& pFile, EkzFileTexture& pTexture, EkzFileTexture* pReference,
                 const std::function<void()>& pProperties);
} // namespace EkzFileTextureRecord

// The "LayeredTexture" record: the blend mode and the alpha of each layer.
namespace EkzLayeredTextureRecord
{
// The fields after the property block; more alphas than layers are reported.
bool Read(EkzReadContext& pContext, EkzLayeredTexture& pTexture);
bool Write(EkzWriteContext& pContext, EkzLayeredTexture& pTexture);
// Once the scene is read: files before 7.2 keep the layer alphas only on the layer textures.
void RebuildAlphas(EkzReadContext& pContext, EkzScene& pScene);
} // namespace EkzLayeredTextureRecord

// The "ProceduralTexture" record: its data is a property, so the block is all; the reader has
// no body to read.
namespace EkzProceduralTextureRecord
{
bool Write(EkzWriteContext& pContext, EkzProceduralTexture& pTexture);
} // namespace EkzProceduralTextureRecord

#endif
