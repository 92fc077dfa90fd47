#ifndef EKZSDK_FILEIO_EKZ_EKZLAYERELEMENTTOKENS_H
#define EKZSDK_FILEIO_EKZ_EKZLAYERELEMENTTOKENS_H

#include "ekzsdk/scene/geometry/ekzlayerelement.h"

// The texts that name mapping, reference and blend modes in native files.
const char* GetMappingModeToken(EkzLayerElement::EMappingMode pMode);
const char* GetReferenceModeToken(EkzLayerElement::EReferenceMode pMode);
const char* GetBlendModeToken(EkzLayerElementTexture::EBlendMode pMode);
EkzLayerElement::EMappingMode ConvertMappingModeToken(const char* pToken);
EkzLayerElement::EReferenceMode ConvertReferenceModeToken(const char* pToken);
EkzLayerElementTexture::EBlendMode ConvertBlendModeToken(const char* pToken);

// Record names of layer elements: kinds 1 to 13 (index kind - 1), and per texture channel
// (0 to 16, kind channel + 14) the texture and the UV record names.
const char* GetLayerElementRecordName(EkzLayerElement::EType pKind);
const char* GetTextureRecordName(int pChannel);
const char* GetUVRecordName(int pChannel);
const int kTextureChannelCount = EkzLayerElement::sTypeTextureCount;

#endif
