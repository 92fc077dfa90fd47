#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7PREPARE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7PREPARE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"

#include <vector>

class EkzAnimLayer;
class EkzCharacter;
class EkzGeometry;
class EkzLight;
class EkzObject;
class EkzScene;
class EkzWriteContext;

// The character properties newer than version 6: no older target gets them.
extern const char* const kEkzCharacterNewerNames[23];

// What a version-7 write changes in the scene for its target version, kept to give it back
// exactly once the file is written; each writer has its own, so exports can run side by side.
class EkzWriterEkz7Preparation
{
public:
    explicit EkzWriterEkz7Preparation(EkzWriteContext& pContext) : mContext(pContext) {}
    EkzWriterEkz7Preparation(const EkzWriterEkz7Preparation&) = delete;
    EkzWriterEkz7Preparation& operator=(const EkzWriterEkz7Preparation&) = delete;

    // pTarget is the target version value, -1 for none.
    void PreprocessScene(EkzScene& pScene, int pTarget);
    void PostprocessScene(EkzScene& pScene);
    // Sets eNotSavable on the property and records it, unless it is already not savable.
    void StoreUnsupportedProperty(EkzObject& pObject, EkzProperty& pProperty);
    void StoreUnsupportedProperty(EkzObject& pObject, const char* pName);
    // Clears eSavable and records the object, unless it is null or already not savable.
    void MakeNonSavableAndRemember(EkzObject* pObject);
    void ConvertShapePropertyToOldStyle(EkzScene& pScene);
    // Steps a version-6 write shares, each given back by PostprocessScene: blend shapes, their
    // channels, shapes, lines and procedural textures kept out; area lights made point lights;
    // the old angle properties beside the current ones (which pHideCurrent keeps out); the
    // characters' legacy values with the named properties kept out; the constrained objects'
    // connections reversed.
    void HideLegacyUnwritableObjects(EkzScene& pScene);
    void MakeAreaLightsPoints(EkzScene& pScene);
    void AddLegacyLightAngles(EkzScene& pScene, bool pHideCurrent);
    void PrepareLegacyCharacters(EkzScene& pScene, const std::vector<EkzString>& pHidden);
    void ReverseConstrainedObjects(EkzScene& pScene);
    // Runs the document's video repair and keeps the clips it made as scene members until the
    // postprocessing destroys them.
    void MakeLegacyVideos(EkzScene& pScene);

private:
    // What the preparation changed, kept to give it back.
    struct UnsupportedProperty
    {
        EkzObject* mObject;
        EkzString mName;
    };
    struct ShapeConversion
    {
        EkzGeometry* mGeometry = nullptr;
        EkzString mName;
        bool mCreated = false;
        double mOldValue = 0.0;
        // The layer whose curve was copied onto the geometry's property.
        EkzAnimLayer* mLayer = nullptr;
    };
    struct LegacyAngle
    {
        EkzLight* mLight = nullptr;
        EkzString mName;
        bool mCreated = false;
        double mOldValue = 0.0;
        // The layers where the property's curve node was made for the shared curves.
        std::vector<EkzAnimLayer*> mLayers;
    };
    struct ReversedConnection
    {
        EkzProperty mProperty;
        EkzObject* mObject = nullptr;
        std::vector<EkzObject*> mDestinations;
    };
    // Clears eSavable for the target version and records it, unless it is already clear.
    void HideForVersion(EkzObject* pObject);
    void RevertShapePropertyConversion();
    void AddLegacyLightAngle(EkzScene& pScene, EkzLight& pLight, const char* pLegacyName,
                             EkzProperty& pCurrent, bool pHideCurrent);
    void RemoveLegacyLightAngles();
    void AddBaseLayers(EkzScene& pScene, bool pAudio);

    std::vector<UnsupportedProperty> mUnsupportedProperties;
    std::vector<EkzObject*> mRemembered;
    std::vector<EkzAnimLayer*> mCreatedLayers;
    std::vector<EkzObject*> mHiddenForVersion;
    // Lights changed from area lights.
    std::vector<EkzLight*> mAreaLights;
    std::vector<LegacyAngle> mLegacyAngles;
    std::vector<EkzCharacter*> mLegacyCharacters;
    // The clips made for media named only by file; written with the scene, destroyed after.
    std::vector<EkzObject*> mMadeVideos;
    // Connecting a clip to a file texture hands it the clip's names: given back after the write.
    struct TextureNames
    {
        EkzObject* mTexture = nullptr;
        EkzString mFileName;
        EkzString mRelativeFileName;
        EkzString mMediaName;
    };
    std::vector<TextureNames> mTextureNames;
    std::vector<ReversedConnection> mReversedConnections;
    std::vector<ShapeConversion> mShapeConversions;
    // For the export options.
    EkzWriteContext& mContext;
};

#endif
