#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITECONTEXT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITECONTEXT_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class EkzDocument;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzNode;
class EkzNodeAttribute;
class EkzObject;
class EkzProgress;
class EkzPropertyBlockWriter;
class EkzScene;
class EkzShape;
class EkzStatus;
class EkzWriter;

// One object type of the written document: how many objects it counts and how they are written.
struct KTypeDefinitionInfo
{
    EkzClassId mClassId;
    EkzString mName;
    int mCount = 0;
    // Written by the generic-object writer.
    bool mGeneric = true;
    // A property template is written, and records leave out what still holds its values.
    bool mTemplate = true;
};

// The object types of a document, in the order they were first met.
class KTypeDefinition
{
public:
    KTypeDefinition() = default;
    ~KTypeDefinition();
    KTypeDefinition(const KTypeDefinition&) = delete;
    KTypeDefinition& operator=(const KTypeDefinition&) = delete;

    bool AddObject(const char* pName, const EkzClassId& pClassId);
    bool AddObject(const EkzObject& pObject);
    int GetDefinitionCount() const { return static_cast<int>(mInfos.size()); }
    KTypeDefinitionInfo* GetDefinition(int pIndex) const;
    int GetObjectCount() const { return mObjectCount; }
    // Null for a name not met.
    KTypeDefinitionInfo* GetDefinitionFromName(const char* pName) const;
    // The entry of that name taken out and put at the index, or at the end for an index past it
    // or below 0; nothing for a name not met.
    void MoveDefinition(const char* pName, int pPosition);
    void Clear();

private:
    // Owned.
    std::vector<KTypeDefinitionInfo*> mInfos;
    std::map<std::string, KTypeDefinitionInfo*> mByName;
    int mObjectCount = 0;
};

// Only regular files are embedded: reading a pipe or a device could block or never end.
bool EkzIsEmbeddableFile(const char* pPath);

// What the writes of one writer know of each object, in one entry: each record and connection
// asks for several of these, and one lookup then serves them all. Ids are kept from one write to
// the next; the rest holds for the running write only.
class EkzWriteIds
{
public:
    // A new write: what an earlier one learnt of documents and blocks no longer holds.
    void BeginWrite();
    // The documents' members changed (objects collapsed into the written document): their lists
    // are made again.
    void ForgetDocumentSources();
    void Reserve(size_t pCount);
    // The object's number, given in the order objects are first named.
    long long IdOf(const EkzObject& pObject);
    // The list that the walk of the object's property block fills with the properties holding
    // connections, emptied and marked as this write's.
    std::vector<int>& BeginBlock(const EkzObject& pObject);
    // What the walk of the object's block found in this write; null when it was not written.
    const std::vector<int>* BlockConnections(const EkzObject& pObject) const;

    // The document's source objects, fetched once per write: every pass filters the same list.
    const std::vector<EkzObject*>& SourcesOf(EkzDocument& pDocument);
    // Of the document's sources, those of the class or derived from it, in connection order.
    std::vector<EkzObject*> SourcesOf(EkzDocument& pDocument, const EkzClassId& pClassId);
    // The document the object belongs to, looked up among the members of pWritten and its
    // sub-documents first.
    EkzDocument* DocumentOf(const EkzObject& pObject, EkzDocument* pWritten);
    static void CollectDocumentHiearchy(EkzArray<EkzDocument*>& pDocuments, EkzDocument& pDocument);

private:
    struct ObjectRecord
    {
        // -1 until the object is named.
        long long mId = -1;
        // The one written document holding it, null for one that several hold; valid only when
        // mMemberOf is the running write.
        EkzDocument* mDocument = nullptr;
        unsigned mMemberOf = 0;
        // The running write when its property block was written, with the properties holding
        // connections that the block's walk found.
        unsigned mBlockOf = 0;
        std::vector<int> mConnected;
    };
    struct ClassBucket
    {
        EkzClassId mClassId;
        std::vector<int> mIndices;
    };

    std::unordered_map<const EkzObject*, ObjectRecord> mObjects;
    std::unordered_map<const EkzDocument*, std::vector<EkzObject*>> mDocumentSources;
    std::unordered_map<const EkzDocument*, std::vector<ClassBucket>> mDocumentClasses;
    // Counts the writes, so that what one write learnt is not taken for the next one's.
    unsigned mWriteCount = 1;
    long long mNextObjectId = 1;
    bool mMembershipBuilt = false;
};

// The export options a write asks for.
struct EkzWriteOptions
{
    EkzIOSettings* mSettings = nullptr;
    // The "Model" option, read once per write: every attribute and its connection ask for it.
    int mModel = -1;
};

// The progress handler of a write and whether the write stops.
struct EkzWriteProgress
{
    EkzProgress* mHandler = nullptr;
    // Definitions count objects without reporting progress.
    bool mDefinitionsPass = true;
    bool mCancelled = false;
};

// The reference names of one write, each with the object it names, in the order given; the
// first name given to an object is its name.
class KTypeWriteReferences
{
public:
    void AddReference(const EkzObject* pObject, const EkzString& pName);
    bool GetReferenceName(const EkzObject* pObject, EkzString& pName) const;
    int GetCount() const { return static_cast<int>(mNames.size()); }
    void Clear();

private:
    std::vector<std::pair<const EkzObject*, EkzString>> mNames;
    std::unordered_map<const EkzObject*, size_t> mFirst;
};

// What a record needs while it is written: the file, the options, the ids and documents of the
// objects, the property-block writer and the write's status. The writer owns one and hands it to
// every record.
class EkzWriteContext
{
public:
    EkzWriteContext(EkzWriter& pWriter, EkzManager& pManager, EkzStatus& pStatus, EkzIOSettings* pSettings);
    ~EkzWriteContext();
    EkzWriteContext(const EkzWriteContext&) = delete;
    EkzWriteContext& operator=(const EkzWriteContext&) = delete;

    // The file being written; records are only written while there is one.
    EkzIO& File() const { return *mFile; }

    // A new write of the document: its scene, and what the last write learnt forgotten.
    void BeginWrite(EkzDocument& pDocument);

    // Options under "Export|AdvOptGrp|Ekz|", with the default used when the tree lacks one.
    bool GetOption(const char* pName, bool pDefault) const;
    int GetOption(const char* pName, int pDefault) const;
    EkzString GetOption(const char* pName, const char* pDefault) const;
    bool WritesModels();
    // The target version value of the export, -1 for none.
    int ExportTarget() const;

    // The id that names the object in this write: 0 for the written scene's root node, else a
    // number given in the order objects are first named, so that files never show addresses.
    long long GetObjectId(const EkzObject* pObject);
    EkzDocument* DocumentOf(const EkzObject& pObject) { return mIds.DocumentOf(pObject, mDocument); }

    // Property blocks.
    bool WriteObjectProperties(EkzObject& pObject);
    bool WriteObjectPropertiesAndFlags(EkzObject& pObject);
    void ResetBlockWriter();

    // False, with the field left open, when the object refers to one the reference table does
    // not name.
    bool WriteObjectHeaderAndReferenceIfAny(EkzObject& pObject, const char* pTypeTag, const char* pSubType);
    // The header, a null subtype written empty, and the block opened; false (the field closed)
    // when the header is refused.
    bool BeginRecord(EkzObject& pObject, const char* pTypeTag, const char* pSubType);
    // The version-6 header: full name with namespace, subtype, and "ReferenceTo" with the name
    // of the object referred to.
    bool WriteVersion6Header(EkzObject& pObject, const char* pTypeTag, const char* pSubType);

    // Null between creates.
    EkzIO* mFile = nullptr;
    EkzManager& mManager;
    EkzStatus& mStatus;
    EkzWriter& mWriter;
    EkzWriteOptions mOptions;
    EkzWriteIds mIds;
    KTypeDefinition mTypeDefinitions;
    // For the file of the running write.
    EkzPropertyBlockWriter* mBlockWriter = nullptr;
    EkzScene* mScene = nullptr;
    EkzDocument* mDocument = nullptr;
    EkzWriteProgress mProgress;
    // A status set by a record writer that the driver keeps instead of its own.
    bool mKeepStatus = false;
    // The names the references section gave the referenced objects of the running write.
    KTypeWriteReferences mReferences;
    // The version-6 forms of the records: "Properties60" blocks (or "Properties70" ones with
    // property templates, which leave out what holds its default value), headers without ids,
    // thumbnails of one int value per byte.
    struct Version6
    {
        bool mOn = false;
        bool mProperties70 = false;
        bool mTemplates = false;
        // The node whose record holds the attribute being written; its textures number the
        // texture records' ids.
        EkzNode* mNode = nullptr;
    } mVersion6;

    // A node attribute that a version-6 file keeps as an object of its own rather than in its
    // node's record: a geometry other than a mesh, a NURBS or a patch.
    static bool IsStorableNodeAttribute(const EkzObject* pObject);
    // The attribute whose properties a version-6 node record carries: the node's first, unless
    // it is kept on its own; null for other objects.
    static EkzObject* InlineAttributeOf(EkzObject& pObject);
};

#endif
