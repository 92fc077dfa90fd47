#ifndef EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H
#define EKZSDK_FILEIO_EKZ_EKZREADEREKZ6_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/scene/ekzaxissystem.h"

#include <utility>
#include <vector>

class Ekz6TypeReadReferences;
class EkzAnimStack;
class EkzBindingTable;
class EkzDocumentInfo;
class EkzMultiMap;
class EkzProperty;
class EkzNode;
class EkzIO;
class EkzGeometry;
class EkzGlobalSettings;
class EkzImporter;
class EkzIOFileHeaderInfo;
class EkzReadContext;
class EkzScene;
class EkzStatisticsEkz;
class EkzTakeInfo;

// The reader of version-6 native files, binary, ASCII or protected by a password. It reads
// through the same record layer as the version-7 reader.
class EkzReaderEkz6 : public EkzReader
{
public:
    // Reports into the status and takes the importer's settings tree; nothing is opened.
    EkzReaderEkz6(EkzManager& pManager, EkzImporter& pImporter, int pID, EkzStatus& pStatus);
    ~EkzReaderEkz6() override;
    EkzReaderEkz6(const EkzReaderEkz6&) = delete;
    EkzReaderEkz6& operator=(const EkzReaderEkz6&) = delete;

    // Of section 0 of the opened file; zeros while none is open.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override;
    bool FileOpen(const char* pFileName) override;
    bool FileOpen(EkzStream* pStream, void* pStreamData) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
    void PluginReadParameters(EkzObject& pParams) override;
    // Bit 0 reads the global settings at open, bit 1 the statistics.
    bool FileOpen(const char* pFileName, EFileOpenSpecialFlags pFlags) override;
    bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits) override;
    bool GetStatistics(EkzStatistics* pStatistics) override;
    bool GetFrameRate(EkzTime::EMode& pTimeMode) override;
    EkzDocumentInfo* GetSceneInfo() override;
    EkzArray<EkzTakeInfo*>* GetTakeInfo() override;
    void SetProgressHandler(EkzProgress* pProgress) override;
    // Kept for a file opened later as well.
    void SetEmbeddingExtractionFolder(const char* pExtractFolder) override;
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override;
    bool SupportsStreams() const override;
    bool FileOpen(EkzFile* pFile) override;

    // With a file object given, it is read in place of the reader's own.
    virtual bool GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded);
    virtual bool Read(EkzDocument* pDocument, EkzIO* pEkzObject);

    // 2 for an encrypted file, else 1 binary, 0 ASCII.
    int GetImportMode() const;

    // The property block at the reading position of pIO onto the object; false, reading
    // nothing, when there is none. Without pAttributeRecords, records of a node's attribute are
    // passed over.
    bool ReadProperties(EkzObject& pObject, EkzIO& pIO, bool pAttributeRecords);
    // The same after one progress step, while the object section or connections are read.
    bool ReadPropertiesAndFlags(EkzObject& pObject, EkzIO& pIO, bool pAttributeRecords);
    // The object the last read made under its full file name ("Type::Name"), or null.
    EkzObject* FindObject(const char* pFullName) const;
    // The objects of the object section by full name, for the sections read after it; the
    // read context's names, which connection records look up.
    void MapObject(const EkzString& pFullName, EkzObject* pObject);
    void UnmapObject(const EkzString& pFullName);

    // The media pass a read runs after the objects: the document's texture file names cleaned
    // and, where they have none, given names relative to the open file's folder; in a scene the
    // media names of cameras and lights become the file names of the first texture of that media.
    bool ReadMedia(EkzDocument& pDocument);

    // The subtype a "Model" object is read with: files that leave it empty mean a camera
    // switcher for the object named so, else a mesh node.
    static EkzString ModelSubType(const EkzString& pName, const EkzString& pSubType);

private:
    // A kind of the object section made the standard way, with the reader of its block.
    struct StandardRow;
    static const StandardRow* FindStandardRow(const EkzString& pType, const EkzString& pSubType);

    void CreateFileObject();
    // The steps every form of open shares once the file object opened the file.
    bool FinishOpen(bool pOpened, const EkzIOFileHeaderInfo& pHeaderInfo, bool pResolution);
    // Options and takes from the main section, open at its top.
    void ReadOptionsInMainSection();
    // Axes, unit and frame rate from the object section's global settings.
    void ReadGlobalSettingsAtOpen();
    void ReadStatisticsAtOpen();
    bool ReadDriver(EkzDocument* pDocument, EkzIO* pIO);
    // The sections of a read, in the driver's order.
    void ReadDescriptionSection(EkzDocument& pDocument);
    void ReadReferenceSection(EkzDocument& pDocument, Ekz6TypeReadReferences& pReferences);
    void ResolveReferences(EkzDocument& pDocument, Ekz6TypeReadReferences& pReferences);
    void ReadDefinitionSection(std::vector<EkzString>& pTypes);
    void ReadObjectSection(EkzDocument& pDocument, const std::vector<EkzString>& pTypes,
                           Ekz6TypeReadReferences& pReferences);
    // One object's block; an earlier failure of the status outlives it.
    void ReadObject(EkzDocument& pDocument, const EkzString& pType, const EkzString& pSubType,
                    const EkzString& pName, const EkzString& pFullName, EkzObject* pReferenced,
                    Ekz6TypeReadReferences& pReferences);
    // The block of an object of a standard kind, its properties included; false refuses it.
    bool ReadKind(EkzObject& pObject);
    // The readers of each kind's block, given the object the dispatch made for it; for now they
    // read its properties.
    bool ReadNode(EkzNode& pNode, const EkzString& pSubType, Ekz6TypeReadReferences& pReferences);
    // Makes the attribute of a "NodeAttribute" object, merged with its template; null for none.
    EkzObject* ReadNodeAttribute(const EkzString& pSubType, const EkzString& pName,
                                 const EkzString& pFullName, EkzObject* pReferenced);
    // The node's attribute: an object read before under "NodeAttributeName", or one made from
    // the node's own block (pHere set: the block's attribute records are its properties).
    bool ReadNodeAttribute(EkzNode& pNode, const EkzString& pSubType, bool& pHere,
                           Ekz6TypeReadReferences& pReferences);
    // After the node's properties: same-named values of the node onto its attribute, a stereo
    // camera's embedded file, and a producer camera's view from its camera block.
    void FinishNodeAttribute(EkzNode& pNode);
    // The attribute bodies of the kinds whose version-6 form differs from the version-7 one.
    bool ReadLight(EkzObject& pLight);
    bool ReadCamera(EkzObject& pCamera);
    // The geometry bodies, without the property block, for attributes made inside a node's block.
    bool ReadMeshBody(EkzObject& pMesh);
    bool ReadNurbBody(EkzObject& pNurbs);
    bool ReadPatchBody(EkzObject& pPatch);
    // What the geometry bodies read after their own fields; layer elements and links are read by
    // the readers of those kinds, which for now read nothing.
    bool ReadLayerElements(EkzGeometry& pGeometry);
    bool ReadGeometryLinks(EkzGeometry& pGeometry);
    bool ReadGeometryShapes(EkzGeometry& pGeometry);
    // Layer elements, links and shapes of a geometry body that was read; then, in a strict read,
    // the scene check's verdict for surfaces and curves.
    bool FinishGeometry(EkzGeometry& pGeometry, bool pRead, bool pValidate);
    // Subdivision surfaces take the further meshes of their node as base and finest levels.
    static void SetSubdivision(EkzScene& pScene);
    bool ReadMesh(EkzObject& pMesh);
    bool ReadSubdiv(EkzObject& pSubdiv);
    bool ReadNurb(EkzObject& pNurbs);
    bool ReadNurbsSurface(EkzObject& pSurface);
    bool ReadPatch(EkzObject& pPatch);
    bool ReadNurbsCurve(EkzObject& pCurve);
    bool ReadTrimNurbsSurface(EkzObject& pSurface);
    bool ReadBoundary(EkzObject& pBoundary);
    bool ReadFileTexture(EkzObject& pTexture);
    bool ReadThumbnail(EkzObject& pThumbnail);
    bool ReadVideo(EkzObject& pVideo);
    bool ReadSkin(EkzObject& pSkin);
    bool ReadCluster(EkzObject& pCluster);
    bool ReadVertexCacheDeformer(EkzObject& pDeformer);
    bool ReadContainer(EkzObject& pContainer);
    bool ReadGenericNode(EkzObject& pNode);
    bool ReadCache(EkzObject& pCache);
    bool ReadImplementation(EkzObject& pImplementation);
    bool ReadBindingTable(EkzObject& pTable);
    bool ReadBindingOperator(EkzObject& pOperator);
    bool ReadSelectionNode(EkzObject& pNode);
    bool ReadSelectionSet(EkzObject& pSet);
    bool ReadCollection(EkzObject& pCollection);
    bool ReadDocument(EkzObject& pDocument);
    bool ReadLayeredTexture(EkzObject& pTexture);
    // The kinds of the dispatch that are made their own way; false for a kind that is not.
    bool ReadOwnKind(EkzDocument& pDocument, const EkzString& pType, const EkzString& pSubType,
                     const EkzString& pName, const EkzString& pFullName, EkzObject* pReferenced,
                     Ekz6TypeReadReferences& pReferences);
    // Global settings, the "Version5" block, connections and animation: what other sections need
    // of them.
    bool ReadGlobalSettings(EkzGlobalSettings& pSettings);
    void ReadVersion5Section(EkzScene& pScene);
    void ReadConnectionSection(EkzDocument& pDocument);
    // The animation of the takes listed; false fails the read.
    bool ReadTakesAndAnimation(EkzDocument& pDocument);
    // The repairs of a scene once it is read and checked.
    void FixScene(EkzScene& pScene);

    EkzImporter& mImporter;
    EkzReadContext* mContext;
    bool mParseGlobalSettings;
    EkzAxisSystem mAxisSystem;
    EkzSystemUnit mSystemUnit;
    EkzTime::EMode mFrameRate;
    bool mParseStatistics;
    EkzStatisticsEkz* mStatistics;
    EkzArray<EkzTakeInfo*> mTakeInfos;
    EkzDocumentInfo* mSceneInfo;
    // Kept for a file opened later: the file object takes them on every open.
    EkzString mExtractionFolder;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
    // The "Model" objects of a read in reading order, with their names.
    std::vector<std::pair<EkzString, EkzNode*>> mNodes;
    // What each camera block of the read set its camera's view to, for producer cameras.
    struct CameraView
    {
        const EkzObject* mCamera;
        // Position, up vector and interest position.
        double mView[3][3];
    };
    std::vector<CameraView> mCameraViews;
    // Objects are also entered under ids of their own, so that the records both readers share
    // find them.
    EkzInt64 mNextId;

private:
    // Embedded description files of a binding table, extracted; the table's URLs list them.
    void ReadBindingTableFiles(EkzBindingTable& pTable);

    // The takes: each selected one into the stack of its name; false when one failed.
    bool ReadDocumentAnimation(EkzDocument& pDocument);
    bool ReadTakeAnimation(EkzScene& pScene, EkzTakeInfo& pTake);
    // A take's content from the take's block or its side file.
    bool ReadNodeAnimation(EkzIO& pFile, EkzScene& pScene, EkzAnimStack& pStack, EkzTakeInfo& pTake);
    void ReadTakeLayers(EkzIO& pFile, EkzTakeInfo& pTake);
    void ReadObjectAnimation(EkzIO& pFile, EkzObject& pObject, EkzAnimStack& pStack);
    void ReadPropertyAnimation(EkzIO& pFile, EkzProperty& pProperty, EkzAnimStack& pStack);

    // The take being read: the scene's time-warp set of the take and the legacy warp nodes by id.
    EkzMultiMap* mTakeTimeWarpSet = nullptr;
    EkzMultiMap* mTakeTimeWarps = nullptr;
};

#endif
