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
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"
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

class EkzDocument;
class EkzGeometry;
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

// The nodes of the object section by name, for the repairs that look nodes up by it.
struct ReadNodeNames
{
    ReadNodeNames();
    void Clear();
    // The nodes met since the last flush enter the set in name order: one sorted insertion at a
    // time would move the whole set for every node.
    void Flush();
    // The nodes pKeep accepts with the names they were read under, in the order the set of all
    // nodes holds them. A repair keeps a few nodes: while their names differ, those alone are
    // sorted, and the set is made only when kept names repeat (equal names keep the set's order).
    std::vector<std::pair<const char*, EkzNode*>> Kept(bool (*pKeep)(const EkzNode*));
    // A destroyed node leaves the names.
    void Forget(const EkzNode* pNode);

    EkzCharPtrSet mSet;
    std::vector<std::pair<std::string, EkzNode*>> mPending;
};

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
    // The sections in order; may unwind when memory runs out, which Read reports.
    bool ReadDocument(EkzDocument* pDocument, EkzIO* pIO);

    // Objects.
    bool ReadObjectSection(EkzDocument* pDocument, std::vector<EkzString>& pTypeList);
    // The record types the reader makes its own way, told once for all records of a type.
    enum class OwnType
    {
        ePluginParameters,
        eSceneInfo,
        eModel,
        eNodeAttribute,
        eMaterial,
        eDeformer,
        ePose,
        eGenericNode,
        eConstraint,
        eControlSetPlug,
        eGlobalSettings,
        eSceneReference,
        eOther
    };
    static OwnType OwnTypeOf(const EkzString& pType);
    bool ReadObject(EkzDocument* pDocument, OwnType pOwnType, const EkzString& pType, const EkzString& pSubType,
                    const EkzString& pName, EkzInt64 pId, EkzObject* pReferenced);
    static EkzString ReplaceStringToken(const EkzString& pString, int pIndex, const EkzString& pToken);
    // A reference clone of a geometry or shape drops what it copied before its record is read.
    static void ResetClonedGeometry(EkzObject& pObject);

    // Connections, takes.

    // Repairs once the scene is read and checked (ekzreaderekz7repairs.cpp).
    void PostprocessScene(EkzScene& pScene);
    void PostprocessDocument(EkzDocument& pDocument);

    // The rest of an object's record after its property block, by the body function of its row
    // when it has one, then what older files keep inside a geometry's record (legacy links,
    // inline shapes); false when the object is refused.
    bool ReadObjectBody(EkzObject& pObject, EkzReadRecordFunction pBody);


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

    // The room of the texts an object record's head is read into from its stored bytes.
    static const size_t kRecordTextRoom = 256;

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

    EkzIO* CreateFileObject(EkzIO::BinaryType pType);
    void DeleteFileObject();
    // The steps shared by every open once a file object opened the file.
    bool FinishOpen(Ekz7FileHeaderInfo& pHeaderInfo);
    // Tries both record forms with the open operation given.
    template <typename OpenFunc> bool OpenBothForms(OpenFunc pOpen);
    // The options pass over the main section, opened at its top; the reader's own file keeps what
    // it read, so that asking again gives the same without reading the file again.
    void ReadOptionsInMainSection(bool pOwnFile);
    // One object record of the current level, already begun.
    void ReadObjectRecord(EkzDocument* pDocument, OwnType pOwnType, const EkzString& pType);
    // Repair steps.
    void MoveProducerCameras(EkzScene& pScene);
    // Each vertex-cache deformer learns the kind of its channel from its cache.
    void SetVertexCacheChannelTypes(EkzScene& pScene);

    EkzReadContext mContext;
    EkzImporter& mImporter;
    ReadNodeNames mNodeNames;
    // The name and subtype of the object record being read, kept from one record to the next
    // so that texts of the same length reuse their blocks.
    EkzString mRecordName;
    EkzString mRecordSubType;
    // The full name of a record whose head was read from its stored bytes, which the reader
    // names as the object being read without a copy of its own.
    char mRecordFullName[kRecordTextRoom];
    EkzDocumentInfo* mHeaderDocumentInfo;
    bool mReadGlobalSettingsAtOpen;
    EkzGlobalSettings* mTempGlobalSettings;
    bool mReadStatisticsAtOpen;
    EkzStatisticsEkz* mStatistics;
    EkzArray<EkzTakeInfo*> mTakeList;
    // The references section of the read, resolved against the manager's documents.
    KTypeReadReferences mReferences;
    EkzDocumentInfo* mSceneInfo;
    FileOptions mFileOptions;
    // Kept for a file opened later: the file object takes them on every open.
    EkzString mExtractionFolder;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;
};

#endif
