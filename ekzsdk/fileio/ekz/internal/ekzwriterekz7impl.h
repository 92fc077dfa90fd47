#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7IMPL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ7IMPL_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class EkzDocument;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzExporter;
class EkzGlobalSettings;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzAMatrix;
class EkzAnimCurve;
class EkzAnimLayer;
class EkzBoundary;
class EkzCamera;
class EkzCameraStereo;
class EkzCameraSwitcher;
class EkzCharacter;
class EkzGenericNode;
class EkzGeometry;
class EkzGeometryBase;
class EkzLayerContainer;
class EkzLayerElementUserData;
class EkzLight;
class EkzLine;
class EkzMesh;
class EkzNodeAttribute;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzPatch;
class EkzSurfaceMaterial;
class EkzCluster;
class EkzGeometryWeightedMap;
class EkzSkin;
class EkzFileTexture;
class EkzLayeredTexture;
class EkzBindingTableBase;
class EkzProceduralTexture;
class EkzShape;
class EkzTrimNurbsSurface;
class EkzVector4;
template <typename T> class EkzLayerElementArrayTemplate;
template <class T> class EkzLayerElementTemplate;
class EkzNode;
class EkzNull;
class EkzObject;
class EkzSkeleton;

class EkzStringList;
class EkzProgress;
class EkzProperty;
class EkzPropertyBlockWriter;
class EkzScene;
class EkzStatus;
class EkzThumbnail;

// An object and the length of its chain of references.
struct KReferenceDepth
{
    EkzObject* mObject;
    int mDepth;
};

// Shading, second part (ekzwriterekz7shading.cpp): the fields of a file-texture record inside its
// open block, each left out where the referenced texture, when given, holds the same value;
// pProperties writes the property block in its place.
void EkzWriteFileTextureFields(EkzIO& pFile, EkzFileTexture& pTexture, EkzFileTexture* pReference,
                               const std::function<void()>& pProperties);

// Everything a version-7 write holds between the create and the close.
class EkzWriterEkz7_Impl
{
public:
    EkzWriterEkz7_Impl(EkzWriterEkz7& pWriter, EkzManager& pManager, EkzExporter& pExporter,
                       EkzStatus& pStatus);
    ~EkzWriterEkz7_Impl();
    EkzWriterEkz7_Impl(const EkzWriterEkz7_Impl&) = delete;
    EkzWriterEkz7_Impl& operator=(const EkzWriterEkz7_Impl&) = delete;

    // The driver (ekzwriterekz7.cpp).
    bool Write(EkzDocument& pDocument, EkzIO* pFile);
    // The header and the sections up to the objects; false at the first that fails, or when
    // cancelled.
    bool WriteSections(EkzDocument& pDocument);
    void SetCompressionOptions();

    // The objects section (ekzwriterekz7objects.cpp).
    enum ECollectPolicy
    {
        eCollectAll,
        eCollectExcept,
        eCollectGenericObject
    };
    void WriteObjectsSection(EkzDocument* pDocument);
    void CollectObjectsByDepth(EkzDocument* pDocument, const EkzClassId& pClassId,
                               std::vector<KReferenceDepth>& pArray, ECollectPolicy pPolicy,
                               const EkzObject* pExcept = nullptr);
    static int ComputeReferenceDepth(const EkzObject* pObject);
    bool WriteEkzObjects(EkzDocument* pDocument, const EkzClassId& pClassId);
    bool WriteNodes(EkzScene& pScene, bool pAll);
    bool WriteAnimObjects(EkzDocument* pDocument);
    void WriteGenericObjects(EkzDocument* pDocument);
    void WriteCollections(EkzDocument* pDocument);
    // The record of one object: its header, "Version" and its property block.
    bool WriteEkzObject(EkzObject& pObject);

    // Nodes, node attributes and generic nodes (ekzwriterekz7nodes.cpp).
    // False, writing nothing more, when the header is refused.
    bool WriteEkzObject(EkzNodeAttribute& pAttribute);
    // The body of a savable attribute; with none, the plain null body.
    void WriteNodeAttribute(EkzNodeAttribute* pAttribute);
    bool WriteSkeleton(EkzSkeleton& pSkeleton);
    bool WriteSkeletonRoot(EkzSkeleton& pSkeleton);
    bool WriteCamera(EkzCamera& pCamera);
    bool WriteCameraStereo(EkzCameraStereo& pStereo);
    bool WriteCameraSwitcher(EkzCameraSwitcher& pSwitcher);
    bool WriteLight(EkzLight& pLight);

    // Geometry bodies and layer elements (ekzwriterekz7geometry.cpp).
    // Of each written element, the typed index it was written under.
    typedef std::unordered_map<const EkzLayerElement*, int> KElementMap;
    // The body of a geometry after its property block, in writes with the model option; false when
    // it has none to write.
    bool WriteGeometryBody(EkzNodeAttribute& pAttribute);
    bool WriteMesh(EkzMesh& pMesh);
    bool WriteNurb(EkzNurbs& pNurbs);
    bool WriteNurbsSurface(EkzNurbsSurface& pSurface);
    bool WritePatch(EkzPatch& pPatch);
    bool WriteNurbsCurve(EkzNurbsCurve& pCurve);
    bool WriteTrimNurbsSurface(EkzTrimNurbsSurface& pSurface);
    bool WriteBoundary(EkzBoundary& pBoundary);
    bool WriteLine(EkzLine& pLine);
    // The tail every geometry body has: version, layer elements and layers.
    bool WriteGeometry(EkzGeometryBase& pGeometry);
    void WriteControlPoints(const char* pFieldName, int pCount, const EkzVector4* pPoints,
                            const EkzAMatrix& pPivot, bool pHomogeneous);
    void WritePatchType(EkzPatch& pPatch, int pType);
    void WriteMeshSmoothness(EkzMesh& pMesh);
    void WriteMeshVertices(EkzMesh& pMesh);
    void WriteMeshPolyVertexIndex(EkzMesh& pMesh);
    void WriteMeshEdges(EkzMesh& pMesh);
    // False, with the write's status naming the mesh, for a mesh the file cannot hold as it is.
    bool CheckMeshWritable(EkzMesh& pMesh);
    void WriteEkzLayerElements(EkzLayerContainer& pContainer, EkzLayerElement::EType pKind,
                               KElementMap& pMap);
    void WriteEkzLayerElementUVsChannel(EkzLayerContainer& pContainer, EkzLayerElement::EType pKind,
                                        KElementMap& pMap);
    void WriteEkzLayerElementUVs(EkzLayerContainer& pContainer, KElementMap& pMap);
    void WriteLayers(EkzLayerContainer& pContainer, KElementMap& pMap);

    // Materials and curves (ekzwriterekz7shading.cpp).
    bool WriteEkzObject(EkzSurfaceMaterial& pMaterial);
    bool WriteEkzObject(EkzAnimCurve& pCurve);
    bool WriteEkzObject(EkzFileTexture& pTexture);
    bool WriteEkzObject(EkzLayeredTexture& pTexture);
    bool WriteEkzObject(EkzProceduralTexture& pTexture);
    // Binding tables and binding operators share the layout.
    bool WriteBindingRecord(EkzBindingTableBase& pTable, const char* pType);
    // The keys in the form of file version 7100.
    void StoreLegacyCurve(EkzAnimCurve& pCurve);
    // The record writer of the kinds above, when the object is one of them; false otherwise.
    bool WriteOwnRecord(EkzObject& pObject, bool& pWritten);

    // Deformers and weighted maps (ekzwriterekz7deformers.cpp); false when the object is neither.
    bool WriteDeformerRecord(EkzObject& pObject, bool& pWritten);
    void WriteSkinFields(EkzSkin& pSkin);
    void WriteClusterFields(EkzCluster& pCluster);
    void WriteGeometryWeightedMap(EkzGeometryWeightedMap& pMap);

    // Shading and weighted maps, second part (ekzwriterekz7shading.cpp, ekzwriterekz7deformers.cpp).
    // Every weighted map of the document, whatever its flags.
    void WriteAllGeometryWeightedMaps(EkzDocument* pDocument);

    // Shapes (ekzwriterekz7shapes.cpp): the body of a shape record, or the nested "Shape" field.
    bool WriteShape(EkzShape& pShape, bool pInline);
    void WriteShapeLegacyNormals(EkzMesh& pBase, EkzShape& pShape, const std::vector<int>& pIndices,
                                 const EkzAMatrix& pPivot);
    // Shapes of the extended form: their layer elements as differences from the base's, and their
    // "Layer" blocks; true when a "Layer" block was written.
    bool WriteShapeAttributes(EkzGeometry& pBase, EkzShape& pShape);

    // Connections and takes (ekzwriterekz7connections.cpp).
    void WriteTakes(EkzDocument* pDocument);

    // Preparing the scene for the target version and giving it back (ekzwriterekz7prepare.cpp).
    // pTarget is the target version value, -1 for none.
    void PreprocessScene(EkzScene& pScene, int pTarget);
    void PostprocessScene(EkzScene& pScene);
    // Sets eNotSavable on the property and records it, unless it is already not savable.
    void StoreUnsupportedProperty(EkzObject& pObject, EkzProperty& pProperty);
    void StoreUnsupportedProperty(EkzObject& pObject, const char* pName);
    // Clears eSavable and records the object, unless it is null or already not savable.
    void MakeNonSavableAndRemember(EkzObject* pObject);
    void ConvertShapePropertyToOldStyle(EkzScene& pScene);

    EkzWriteContext mContext;
    EkzExporter& mExporter;
    EkzWriterEkz7::EExportMode mExportMode;
    // Kept for the file of the next create when none is open yet.
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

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
                             EkzProperty& pCurrent);
    void RemoveLegacyLightAngles();
    void AddBaseLayers(EkzScene& pScene, bool pAudio);

    std::vector<UnsupportedProperty> mUnsupportedProperties;
    std::vector<EkzObject*> mRemembered;
    std::vector<EkzAnimLayer*> mCreatedLayers;
    std::vector<EkzObject*> mHiddenForVersion;
    // Lights changed from area lights; each writer keeps its own, so exports can run side by side.
    std::vector<EkzLight*> mAreaLights;
    std::vector<LegacyAngle> mLegacyAngles;
    std::vector<EkzCharacter*> mLegacyCharacters;
    std::vector<ReversedConnection> mReversedConnections;
    std::vector<ShapeConversion> mShapeConversions;
    void WriteGeometryControlPoints(EkzGeometry& pGeometry, const char* pFieldName, bool pHomogeneous);
    template <class Surface> void WriteSurfaceHead(Surface& pSurface, const char* pOrderField);
    void WriteDoubles(const char* pFieldName, int pCount, const double* pValues);
    void WriteInts(const char* pFieldName, int pCount, const int* pValues);
    int NormalRecordVersion() const;
    static bool IsElementWritten(const EkzLayerElement& pElement, EkzLayerElement::EType pKind);
    void WriteElementHead(const EkzLayerElement& pElement, const char* pRecord, int pTypedIndex,
                          int pVersion);
    void WriteElementTail();
    void WriteEkzLayerElement(EkzLayerElement& pElement, EkzLayerElement::EType pKind, const char* pRecord,
                              int pTypedIndex);
    template <class T> void WriteValueArray(const char* pName, EkzLayerElementArrayTemplate<T>& pArray);
    void WriteArrayValue(int pCount, const int* pValues);
    void WriteArrayValue(int pCount, const double* pValues);
    void WriteArrayValue(int pCount, const bool* pValues);
    void WriteArrayValue(int pCount, const float* pValues);
    void WriteVectorElement(EkzLayerElementTemplate<EkzVector4>& pElement, const char* pValues,
                            const char* pWValues, const char* pIndex, int pVersion);
    void WriteUserDataElement(EkzLayerElementUserData& pElement);
    void WriteLayerEntry(const char* pType, int pTypedIndex);
    // Written records per kind for the geometry being written.
    int mWrittenOfKind[31] = {};
};

#endif
