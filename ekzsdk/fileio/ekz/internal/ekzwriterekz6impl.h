#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ6IMPL_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ6IMPL_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7prepare.h"

#include <vector>

class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzAnimStack;
class EkzBindingTable;
class EkzClassId;
class Ekz6TakeTimeWarps;
class EkzConstraint;
class EkzDocument;
class EkzDocumentInfo;
class EkzEmbeddedFileCallback;
class EkzExporter;
class EkzGlobalSettings;
class EkzLayerElementSmoothing;
class EkzMesh;
class EkzNode;
class EkzNodeAttribute;
class EkzObject;
class EkzScene;
class EkzThumbnail;
class EkzVideo;

// The reference names of a version-6 write are those of the version-7 records.
typedef KTypeWriteReferences Ekz6TypeWriteReferences;
// The object kinds of a version-6 write, with their counts and how each is written.
typedef KTypeDefinition Ekz6TypeDefinition;

// The objects a write moved from sub-documents into the written document, with what puts each
// back: its document, its names and its place among the document's members.
class Ekz6TypeObjectHierarchy
{
public:
    struct Info
    {
        EkzObject* mObject = nullptr;
        EkzDocument* mDocument = nullptr;
        // The name without namespace, as the path name is made of it.
        EkzString mOriginalName;
        EkzString mName;
        EkzString mInitialName;
        EkzString mRootPathName;
    };

    void AddObject(const Info& pInfo) { mInfos.push_back(pInfo); }
    int GetCount() const { return static_cast<int>(mInfos.size()); }
    const Info& Get(int pIndex) const { return mInfos[static_cast<size_t>(pIndex)]; }
    EkzObject* GetObject(int pIndex) const { return Get(pIndex).mObject; }
    EkzDocument* GetObjectDocument(int pIndex) const { return Get(pIndex).mDocument; }
    const EkzString& GetObjectOriginalName(int pIndex) const { return Get(pIndex).mOriginalName; }
    const EkzString& GetObjectRootPathName(int pIndex) const { return Get(pIndex).mRootPathName; }
    void Clear() { mInfos.clear(); }

private:
    std::vector<Info> mInfos;
};

// Everything a version-6 write holds between the create and the close.
class EkzWriterEkz6_Impl
{
public:
    EkzWriterEkz6_Impl(EkzWriterEkz6& pWriter, EkzManager& pManager, EkzExporter& pExporter, EkzStatus& pStatus);
    ~EkzWriterEkz6_Impl();
    EkzWriterEkz6_Impl(const EkzWriterEkz6_Impl&) = delete;
    EkzWriterEkz6_Impl& operator=(const EkzWriterEkz6_Impl&) = delete;

    // The driver (ekzwriterekz6.cpp): false at the first section that fails.
    bool Write(EkzDocument& pDocument, EkzIO* pFile);
    bool WriteSections(EkzDocument& pDocument, bool pOwnFile);
    // False with the status set when the file failed; a failure without a reason of its own is
    // told as "Out of disk space".
    bool SectionSucceeded();
    bool WriteDescriptionSection(EkzDocument& pDocument);
    bool WritePassword();
    void WriteVersion5Section(EkzScene& pScene);
    void WriteEmptySection(const char* pTitle, const char* pField);

    // The objects section (ekzwriterekz6objects.cpp).
    void WriteObjectProperties(EkzDocument& pDocument);
    bool WriteDocuments(EkzDocument& pDocument);
    bool WriteDocument(EkzDocument& pDocument);
    bool WriteCollections(EkzDocument& pDocument);
    // A scene's nodes in its node order, another document's in connection order; pExcept left out.
    void WriteNodes(EkzDocument& pDocument, const EkzObject* pExcept);
    // The "Model" record: the node's fields and properties, then its default attribute inline
    // unless that one is kept as an object of its own.
    void WriteNode(EkzNode& pNode);
    // The attributes no node's record carries, each as a record of its own.
    void WriteNodeAttributes(EkzDocument& pDocument);
    // The fields of an attribute inside a record; a null attribute is a plain null.
    void WriteNodeAttribute(EkzNodeAttribute* pAttribute);
    void WriteGenericObjects(EkzDocument& pDocument);
    // The objects of the class (and derived), by reference depth, each as a record of the kind.
    void WriteKind(EkzDocument& pDocument, const char* pClassName);
    // The field an object is written under: the name its kind has in the definitions.
    const char* FieldNameOf(const EkzObject& pObject);
    // The least record of a kind: its header, "Version" and its properties.
    bool WriteKindRecord(EkzObject& pObject, const char* pFieldName, int pVersion);
    void WriteSceneInfo(EkzDocumentInfo* pInfo);
    void WriteGlobalSettings(EkzGlobalSettings& pSettings);

    // Generic nodes, containers, selection nodes and selection sets of the scene
    // (ekzwriterekz6selections.cpp). Containers answer the last template write, true when none.
    bool WriteGenericNodes(EkzScene& pScene);
    bool WriteContainers(EkzScene& pScene);
    bool WriteContainerTemplateFile(const char* pPath, const EkzClassId& pClassId);
    bool WriteSelectionNodes(EkzScene& pScene);
    bool WriteSelectionSets(EkzScene& pScene);
    // True when the class is one of the selection kinds, written then.
    bool WriteSelectionKind(EkzScene& pScene, const char* pClassName);

    // The flattened hierarchy (ekzwriterekz6hierarchy.cpp): the objects of the sub-documents,
    // at every depth, become members of the written document named by their path below it.
    void FlattenDocument(EkzDocument& pDocument);
    void UnFlattenDocument();

    // The extension section (ekzwriterekz6summary.cpp); false when it cannot be opened.
    bool WriteExtensionSection(EkzScene& pScene, int pMediaCount);

    EkzWriteContext mContext;
    EkzExporter& mExporter;
    EkzWriterEkz6::EExportMode mExportMode;
    // Kept for the file of the next create when none is open yet.
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
    Ekz6TypeObjectHierarchy mHierarchy;
    EkzDocument* mFlattened;
    // Whether the running write stored a password record.
    bool mPasswordWritten;
    // The node whose record is being written while its inline attribute is; null otherwise.
    EkzNode* mCurrentNode = nullptr;
    // What the preparation changed in the scene, given back after the write; the writer's own.
    EkzWriterEkz7Preparation mPreparation{mContext};
    // Names for the unnamed attributes, deformers and sub-deformers, which files refer to by
    // name; each object's own names come back after the write.
    void NameUnnamedObjects(EkzScene& pScene);
    void RestoreNames();
    struct GivenName
    {
        EkzObject* mObject;
        EkzString mName;
        EkzString mInitialName;
    };
    std::vector<GivenName> mGivenNames;

    // The version-6 steps of the preparation (ekzwriterekz6prepare.cpp) beside the shared ones;
    // RestoreVersion6 gives back what they changed, the names encoded last first.
    void PrepareVersion6(EkzScene& pScene);
    void EncodeNames(EkzScene& pScene);
    void RestoreVersion6();
    // Whether the name holds ":Leaf", a limb, "Roll" and 1 to 5: the roll nodes of a rig.
    static bool IsLeafRoll(const char* pName);
    // Sets eNotSavable and records the property, unless it is already not savable.
    void HideProperty(EkzProperty pProperty);
    // For a numbered target: the properties whose types it cannot hold, and the newer properties
    // of nodes, videos and lights.
    void HideUnsupportedProperties(EkzScene& pScene, int pTarget);
    // The characters' newer properties kept out and their legacy values set; the plugs' roll
    // properties kept out.
    void PrepareVersion6Characters(EkzScene& pScene);
    void ConvertSmoothingForOldTargets(EkzScene& pScene);
    struct SmoothingRecord
    {
        EkzMesh* mMesh;
        EkzLayerElementSmoothing* mElement;
        std::vector<int> mValues;
        // Whether the mesh had no edges before the conversion built them.
        bool mEdgesMade;
    };
    struct EncodedName
    {
        EkzObject* mObject;
        EkzString mName;
        EkzString mNameSpace;
    };
    std::vector<EkzProperty> mHiddenProperties;
    std::vector<SmoothingRecord> mSmoothings;
    std::vector<EncodedName> mEncodedNames;

    // The kinds with writers of their own; false for a class none of them writes.
    bool WriteOwnKind(EkzDocument& pDocument, const char* pClassName);
    // The document's objects of the class (and derived): in connection order, or with what
    // refers to another after it (equal depths keep their connection order).
    std::vector<EkzObject*> ObjectsOf(EkzDocument& pDocument, const EkzClassId& pClassId, bool pByDepth);

    // Shading and its media (ekzwriterekz6materials.cpp).
    void WriteMaterials(EkzDocument& pDocument);
    void WriteTextures(EkzDocument& pDocument);
    void WriteImplementations(EkzDocument& pDocument);
    void WriteThumbnails(EkzDocument& pDocument);
    void WriteBindingTables(EkzDocument& pDocument);
    void WriteBindingOperators(EkzDocument& pDocument);
    void WriteCaches(EkzDocument& pDocument);
    // False when a description file to embed could not be.
    bool WriteBindingTable(EkzBindingTable& pTable);
    bool WriteBindingTableFiles(EkzBindingTable& pTable);
    // True when the skipped-properties option names either of the table's description URLs.
    bool IsTableDescriptionSkipped(const EkzBindingTable& pTable) const;
    // True when the clip feeds a binding table's description whose files are not to be embedded.
    bool FeedsSkippedDescription(const EkzVideo& pVideo) const;

    // Videos (ekzwriterekz6media.cpp).
    void WriteVideos(EkzDocument& pDocument);
    // The body of the open block; false when a file to embed is missing or failed.
    bool WriteVideo(EkzVideo& pVideo, const EkzString& pFileName, bool pEmbed);

    // Deformers, constraints, characters and poses (ekzwriterekz6deformers.cpp).
    void WriteSkins(EkzDocument& pDocument);
    void WriteClusters(EkzDocument& pDocument);
    void WriteVertexCacheDeformers(EkzDocument& pDocument);
    void WritePoses(EkzDocument& pDocument);
    void WriteCharacterPoses(EkzDocument& pDocument);
    void WriteControlSetPlugs(EkzDocument& pDocument);
    // Characters and the other constraints, as their options allow.
    void WriteConstraints(EkzDocument& pDocument);
    void WriteConstraint(EkzConstraint& pConstraint, EkzScene* pScene);

    // Takes (ekzwriterekz6takes.cpp): false when a take could not be written; the others are.
    bool WriteTakesSection(EkzScene& pScene);
    bool WriteTimeWarps(EkzScene& pScene, EkzAnimStack& pStack);
    // An object's entry of a take: its channels, then those of its attribute when given.
    void WriteTakeEntry(EkzObject& pObject, EkzAnimLayer& pLayer, const char* pField, EkzObject* pAttribute);
    void WriteFCurves(EkzObject& pObject, EkzAnimLayer& pLayer);
    void StoreCurveNode(EkzAnimCurveNode* pCurveNode);
    static bool HasSomeFCurves(EkzObject* pObject, EkzAnimLayer& pLayer);
    // The running take section's time warps; null outside it.
    Ekz6TakeTimeWarps* mTimeWarps = nullptr;

    // The character poses whose nested scenes cannot be written are made not savable for the
    // write (given back with the preparation), so that neither definitions nor objects hold them.
    void LeaveOutUnwritableCharacterPoses(EkzScene& pScene);
};

#endif
