#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADEREKZ7IMPL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADEREKZ7IMPL_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include <strings.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class EkzBlendShapeChannel;
class EkzCluster;
class EkzDocument;
class EkzGeometry;
class EkzGeometryWeightedMap;
class EkzSkin;
class EkzFileTexture;
class EkzLayeredTexture;
class EkzBindingTableBase;
class EkzShape;
class EkzGeometryBase;
class EkzLayer;
class EkzLine;
class EkzMesh;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzTrimNurbsSurface;
template <typename T> class EkzLayerElementArrayTemplate;
template <class T> class EkzLayerElementTemplate;
class Ekz7FileHeaderInfo;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzGlobalSettings;
class EkzImporter;
class EkzIOSettings;
class EkzManager;
class EkzCamera;
class EkzCameraStereo;
class EkzCameraSwitcher;
class EkzGenericNode;
class EkzMarker;
class EkzNode;
class EkzNull;
class EkzObject;
class EkzSkeleton;
class EkzProgress;
class EkzProperty;
class EkzReaderEkz7;
class EkzScene;
class EkzSceneCheckUtility;
class EkzStatisticsEkz;
class EkzStatus;
class EkzTakeInfo;
class EkzThumbnail;

// The state and logic of one version-7 reader; the public reader is a shell around it.
class EkzReaderEkz7_Impl
{
public:
    EkzReaderEkz7_Impl(EkzManager& pManager, EkzImporter& pImporter, EkzReaderEkz7& pReader,
                       EkzStatus& pStatus);
    ~EkzReaderEkz7_Impl();
    EkzReaderEkz7_Impl(const EkzReaderEkz7_Impl&) = delete;
    EkzReaderEkz7_Impl& operator=(const EkzReaderEkz7_Impl&) = delete;

    // Opening, closing and what the file tells before a read.
    bool FileOpen(const char* pFileName);
    bool FileOpen(EkzFile* pFile);
    bool FileOpen(EkzStream* pStream, void* pStreamData);
    bool FileClose();
    bool IsFileOpen() const { return mContext.mFile != nullptr; }
    bool GetReadOptions(EkzIO* pIO, bool pParseFile);
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) const;
    int GetImportMode() const;
    void SetEmbeddingExtractionFolder(const char* pFolder);
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback);

    // The read driver.
    bool Read(EkzDocument* pDocument);
    bool Read(EkzDocument* pDocument, EkzIO* pIO);

    // Objects.
    bool ReadObjectSection(EkzDocument* pDocument, EkzArray<EkzString*>& pTypeList);
    bool ReadObject(EkzDocument* pDocument, const EkzString& pType, const EkzString& pSubType,
                    const EkzString& pName, EkzInt64 pId, EkzObject* pReferenced);
    static EkzString ReplaceStringToken(const EkzString& pString, int pIndex, const EkzString& pToken);

    // Connections, takes.
    void ReadTakeOptions();
    bool ReadDocumentAnimation(EkzDocument* pDocument);
    void SetCurveNodeLayerTypes(EkzScene& pScene);
    static void AddMissingBaseLayers(EkzScene& pScene);

    // Nodes and node attributes (ekzreaderekz7nodes.cpp).
    // Creates, names and fills the attribute; null when the record is dropped.
    EkzObject* ReadNodeAttribute(const EkzString& pSubType, const EkzString& pName, EkzInt64 pId,
                                 EkzObject* pReferenced);
    bool ReadMarker(EkzMarker& pMarker);
    bool ReadCamera(EkzCamera& pCamera);
    bool ReadCameraSwitcher(EkzCameraSwitcher& pSwitcher);
    bool ReadCameraStereoPrecomp(EkzCameraStereo& pStereo);
    // The older scene-level "Switcher" block at the current level.
    void ReadCameraSwitcher(EkzScene& pScene);
    // Animated switcher indices from positions in the switcher's names to positions among the
    // scene's cameras.
    void ReorderCameraSwitcherIndices(EkzScene& pScene);

    // Repairs once the scene is read and checked (ekzreaderekz7repairs.cpp).
    void PostprocessScene(EkzScene& pScene);
    void PostprocessDocument(EkzDocument& pDocument);

    // Geometry bodies and layer elements (ekzreaderekz7geometry.cpp).
    // The rest of an object's record after its property block; false when the object is refused.
    bool ReadObjectBody(EkzObject& pObject);
    bool ReadObjectBodyOnly(EkzObject& pObject);

    // Deformers and weighted maps (ekzreaderekz7deformers.cpp); false when the object is neither.
    bool ReadDeformerBody(EkzObject& pObject);
    void ReadSkin(EkzSkin& pSkin);
    void ReadCluster(EkzCluster& pCluster);
    // The cluster fields after "Version", also those of a legacy "Link".
    void ReadClusterFields(EkzCluster& pCluster);
    void ReadBlendShapeChannel(EkzBlendShapeChannel& pChannel);
    void ReadGeometryWeightedMap(EkzGeometryWeightedMap& pMap);
    // The clusters of the older form, stored as "Link" fields in the geometry's block.
    void ReadGeometryLinks(EkzGeometry& pGeometry);
    void ReadLink(EkzCluster& pCluster);
    // Once connections are read, the clusters of a skin made for links go to the geometry's own
    // first skin, when it has one.
    void MergeLegacyLinkSkins(EkzScene& pScene);

    // Shapes (ekzreaderekz7shapes.cpp): stored as read, one point per index, until the rebuild.
    bool ReadShape(EkzShape& pShape);
    bool ReadShapeControlPoints(EkzShape& pShape);
    bool ReadLegacyShapeAttributes(EkzShape& pShape);
    // Layer elements of extended shapes, rebuilt from their differences once the base is known
    // (ekzreaderekz7shapeelements.cpp); indices that name nothing are skipped and reported.
    void RebuildTargetShapeAttributes(EkzGeometry& pBase, EkzShape& pShape);
    // Direct arrays of a rebuilt shape against the counts its base needs: a shape holds only its
    // changed points while it is read. A misfit is reported and emptied.
    void CheckShapeElementCounts(EkzGeometry& pBase, EkzShape& pShape);

    // Shapes stored inside the geometry record of version-7100 files
    // (ekzreaderekz7inlineshapes.cpp): one blend shape for the geometry, a channel per shape.
    bool ReadGeometryShapes(EkzGeometry& pGeometry);
    bool ReadShapeOld(EkzShape& pShape, EkzGeometry& pGeometry);
    // The shape's layer-0 normals, made with their layer when missing, by control point and
    // direct: the form in which both legacy forms store normal differences.
    static EkzLayerElementNormal* LegacyShapeNormals(EkzShape& pShape);
    // A channel weight older files keep as a geometry property named like the shape moves onto
    // the channel's "DeformPercent", curves and all (ekzreaderekz7shapeweights.cpp).
    void MigrateShapeWeight(EkzScene& pScene, EkzShape& pShape, EkzBlendShapeChannel& pChannel,
                            EkzGeometry& pBase);

    // Textures (ekzreaderekz7shading.cpp).
    void ReadFileTexture(EkzFileTexture& pTexture);
    void ReadLayeredTexture(EkzLayeredTexture& pTexture);
    // Shading, second part (ekzreaderekz7shading.cpp): a texture file missing under its name but
    // found under its relative name beside the file being read takes that path.
    void RepairTextureFileName(EkzFileTexture& pTexture);
    // The single-value colours of a Lambert or Phong material, once read, leave the material.
    void DropLegacyMaterialColours(EkzObject& pMaterial);
    // The entry fields of binding tables and binding operators.
    void ReadBindingEntries(EkzBindingTableBase& pTable);
    // "Indexes" and the weights beside them; negative indices are dropped with their weights and
    // reported. The count kept.
    int ReadWeightedIndices(const char* pWeightsName, int*& pIndices, double*& pWeights,
                            const std::function<void(int)>& pSetCount, const char* pKind);
    bool ReadMesh(EkzMesh& pMesh);
    bool ReadNurb(EkzNurbs& pNurbs);
    bool ReadNurbsSurface(EkzNurbsSurface& pSurface);
    bool ReadPatch(EkzPatch& pPatch);
    bool ReadNurbsCurve(EkzNurbsCurve& pCurve);
    bool ReadTrimNurbsSurface(EkzTrimNurbsSurface& pSurface);
    bool ReadLine(EkzLine& pLine);
    void ReadMeshSmoothness(EkzMesh& pMesh);
    void ReadMeshVertices(EkzMesh& pMesh);
    bool ReadMeshPolygonIndex(EkzMesh& pMesh);
    bool ReadMeshEdges(EkzMesh& pMesh);
    EkzPatch::EType ReadPatchType();
    bool ReadLayerElements(EkzGeometryBase& pGeometry);
    // The count an element of the geometry must have: the direct count given for index-to-direct
    // elements, else the count of its mapping; -1 without geometry or element.
    static int ExpectedCount(const EkzGeometryBase* pGeometry, const EkzLayerElement* pElement,
                             int pDirectCount);

    // State the tests and the public reader look at.
    EkzIO* GetEkz() const { return mContext.mFile; }
    EkzReadContext& GetContext() { return mContext; }
    EkzGlobalSettings* GetTempGlobalSettings() const { return mTempGlobalSettings; }
    EkzStatisticsEkz* GetStatistics() const { return mStatistics; }
    EkzDocumentInfo* GetSceneInfo() const { return mSceneInfo; }
    EkzArray<EkzTakeInfo*>& GetTakeList() { return mTakeList; }
    const ClassTemplateMap& GetTemplates() const { return mContext.mTemplates; }
    EkzManager& GetManager() const { return mContext.mManager; }
    EkzStatus& GetStatus() const { return mContext.mStatus; }
    void SetProgress(EkzProgress* pProgress) { mContext.mProgress.mHandler = pProgress; }
    bool IsStrict() const { return mContext.mStrict; }
    void SetReadAtOpen(bool pGlobalSettings, bool pStatistics)
    {
        mReadGlobalSettingsAtOpen = pGlobalSettings;
        mReadStatisticsAtOpen = pStatistics;
    }

private:
    // What the options pass read from the open file.
    struct FileOptions
    {
        bool mKnown = false;
        bool mPasswordProtected = false;
        int mModelCount = 0;
        bool mTemplate = false;
        int mDeviceCount = 0;
        std::vector<EkzTakeInfo> mTakes;
        EkzString mCurrentTake;
    };

    // 1 with the counts, 0 without the field, -1 (status set) for counts no grid can have.
    int ReadDimensions(const char* pKind, int& pU, int& pV);
    // "SurfaceDisplay" and "Step" onto the surface; what is absent stays as it is.
    template <class Surface> void ReadSurfaceDisplay(Surface& pSurface);
    // An array that must hold pExpected items, copied to pTo; false (status set) when it does
    // not fit. True without the field.
    template <class T>
    bool ReadExactArray(const char* pField, int pExpected, T* pTo, const char* pKind, const char* pText);
    template <class Surface>
    bool ReadSurfaceBody(Surface& pSurface, const char* pKind, const char* pOrderField, bool pOlder,
                         int pNurbVersion);
    void ReadElementHead(EkzLayerElement& pElement, int& pVersion, bool pNameAlways);
    template <class T>
    int ReadValues(const char* pName, EkzLayerElementArrayTemplate<T>& pArray, bool& pPresent);
    template <class Vector>
    int ReadVectors(const char* pName, EkzLayerElementArrayTemplate<Vector>& pArray, int pWidth,
                    bool& pPresent);
    int ReadIndexArray(const char* pName, EkzGeometryBase& pGeometry, EkzLayerElement& pElement,
                       EkzLayerElementArrayTemplate<int>& pIndices, int pDirectCount,
                       EkzLayerElement::EType pKind);
    EkzLayerElement* CreateElement(EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind);
    void CheckValueCount(EkzGeometryBase& pGeometry, EkzLayerElement& pElement, int pItems, int pDirectCount,
                         const char* pText);
    void ReadVectorElement(EkzGeometryBase& pGeometry, EkzLayerElementTemplate<EkzVector4>& pElement,
                           EkzLayerElement::EType pKind, int pVersion, const char* pValues);
    void ReadElementBody(EkzGeometryBase& pGeometry, EkzLayerElement& pElement, EkzLayerElement::EType pKind);
    void ReadElementRecords(EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind, const char* pRecord,
                            std::vector<EkzLayerElement*>& pList);
    EkzLayerElement* ReadUserDataRecord(EkzGeometryBase& pGeometry);
    void ApplyLayerEntry(EkzGeometryBase& pGeometry, EkzLayer& pLayer, const EkzString& pType, int pTyped,
                         std::vector<EkzLayerElement*>* pLists, std::vector<EkzLayerElement*>* pUVLists);
    EkzIO* CreateFileObject(EkzIO::BinaryType pType);
    void DeleteFileObject();
    // The steps shared by every open once a file object opened the file.
    bool FinishOpen(Ekz7FileHeaderInfo& pHeaderInfo);
    // Tries both record forms with the open operation given.
    template <typename OpenFunc> bool OpenBothForms(OpenFunc pOpen);
    // The options pass over the main section, opened at its top; the reader's own file keeps what
    // it read, so that asking again gives the same without reading the file again.
    void ReadOptionsInMainSection(bool pOwnFile);
    void ReadSwitches();
    // One object record of the current level, already begun.
    void ReadObjectRecord(EkzDocument* pDocument, const EkzString& pType);
    void ReadSkeletonLegacy(EkzSkeleton& pSkeleton);
    // Repair steps.
    void MoveProducerCameras(EkzScene& pScene);
    void RebuildTrimRegions(EkzScene& pScene);
    void RebuildTargetShapes(EkzScene& pScene);
    void RebuildLayeredTextureAlphas(EkzScene& pScene);
    void ReverseConstraintConnections(EkzScene& pScene);
    void LinkProducerCameraPositions(EkzScene& pScene);
    // A reference that is a surface material is cloned; other references are not used.
    EkzObject* ReadSurfaceMaterial(const EkzString& pName, const EkzString& pShadingModel,
                                   EkzObject* pReferenced);
    // Colours of materials older than version 102, in their single-value form, become the
    // colour and factor pairs (ekzreaderekz7shading.cpp).
    void ConvertLegacyMaterialColours(EkzObject& pMaterial);
    void ReadTakeValues(EkzIO& pIO, EkzTakeInfo& pTake);
    // Whether a take's side file may be opened: a regular file inside the native file's folder.
    bool IsSafeTakeFile(const char* pRelativeName, EkzString& pFullPath) const;
    void DestroyTakes();
    void ClearNodeNames();
    void FlushNodeNames();

    EkzReadContext mContext;
    EkzImporter& mImporter;
    EkzCharPtrSet mNodeNames;
    // The nodes of the object section, entered into the set in name order once the section is
    // read: one sorted insertion at a time would move the whole set for every node.
    std::vector<std::pair<std::string, EkzNode*>> mPendingNodeNames;
    EkzDocumentInfo* mHeaderDocumentInfo;
    bool mReadGlobalSettingsAtOpen;
    EkzGlobalSettings* mTempGlobalSettings;
    bool mReadStatisticsAtOpen;
    EkzStatisticsEkz* mStatistics;
    EkzArray<EkzTakeInfo*> mTakeList;
    EkzDocumentInfo* mSceneInfo;
    FileOptions mFileOptions;
    // Kept for a file opened later: the file object takes them on every open.
    EkzString mExtractionFolder;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
};

#endif
