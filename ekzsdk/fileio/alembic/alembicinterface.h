#ifndef EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H
#define EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

#include <map>
#include <string>
#include <vector>

class EkzAbcArchive;
class EkzAlembicGeometryUtils;
class EkzAlembicMaterialUtils;
class EkzAlembicObject;
class EkzCache;
class EkzNode;
class EkzObject;
class EkzProgress;
class EkzScene;
class EkzStatus;

// What the writer of an archive stored about it.
struct AlembicInfo
{
    EkzString mApplicationWriter;
    EkzString mAlembicVersion;
    unsigned int mAlembicApiVersion = 0;
    EkzString mDateWritten;
    EkzString mUserDescription;
};

// One open archive of the Alembic import: its handled objects (transforms, meshes and the other
// geometry, materials) in depth-first order, their conversion into a scene, and their animated
// properties as cache channels, named "<object full name>[<property>]".
class AlembicInterface
{
public:
    // The core the archive was recognised as.
    enum ECoreType
    {
        eHDF5 = 0,
        eOgawa = 1,
        eLayer = 2,
        eUnknown = 3
    };

    explicit AlembicInterface(bool pKeepHierarchy);
    AlembicInterface(EkzStatus* pStatus, bool pKeepHierarchy);
    ~AlembicInterface();
    AlembicInterface(const AlembicInterface&) = delete;
    AlembicInterface& operator=(const AlembicInterface&) = delete;

    // Called once by the last manager: the library keeps no state to release.
    static void CloseLibrary();

    // The same path again keeps the open archive; another path starts afresh. A file that is not
    // a sound archive fails with "Invalid or unsupported Alembic archive (<core>)".
    bool Open(const char* pPath, int pStreams);
    bool IsFileOpen() const;
    void SetProgress(EkzProgress* pProgress);
    bool GetMetaData(AlembicInfo& pInfo) const;
    // False without an open archive or scene.
    bool ImportInto(EkzScene* pScene);

    // Classification of archive objects by index.
    bool IsMaterial(int pObject) const;
    bool IsXForm(int pObject) const;
    bool IsGeometry(int pObject) const;
    bool IsHandled(int pObject) const;
    bool GetObj(int pObject, EkzAlembicObject*& pWrapper) const;
    // The archive object of the wrapper at the index, or false.
    bool GetObjByIndex(int pIndex, int& pObject) const;
    int GetObjectCount() const { return static_cast<int>(mObjects.size()); }
    EkzAlembicObject* GetWrapper(int pIndex) const;
    const EkzAbcArchive& GetArchive() const { return *mArchive; }

    // Channels. The current object is the one of the last name lookup or resolved id; every query
    // is neutral until a lookup succeeds.
    unsigned int GetNumChannels();
    bool GetChannelName(unsigned int pChannel, EkzString& pName);
    // False for a null or empty name, or one of no handled object.
    bool GetChannelIdFromName(const char* pName, unsigned int& pChannel);
    unsigned int GetChannelNumSamples(unsigned int pChannel);
    bool GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd);
    // 0 or false for an unknown channel.
    unsigned int GetChannelTypeSize(unsigned int pChannel);
    unsigned int GetChannelDataLength(unsigned int pChannel);
    unsigned int GetChannelBufferLength(unsigned int pChannel);
    bool GetChannelTypeIsFloat(unsigned int pChannel);
    // pElements elements of 3 floats (points, normals) or 2 (UVs) of the sample nearest to the time.
    bool GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements, const EkzTime& pTime);

    // Object part and property part of a channel name; a name without a "[...]" ending is all
    // object.
    static void DecomposeChannelName(const EkzString& pName, EkzString& pObject, EkzString& pProperty);

    // The channels of one handled object.
    struct Channels
    {
        struct PropertyInfo
        {
            int mIndex = -1;
            bool mIsArray = false;
            EkzString mName;
            unsigned int mTypeSize = 0;
            unsigned int mDataLength = 0;
            unsigned int mBufferLength = 0;
            bool mIsFloat = false;
            int mChannelType = 5;
        };
        AlembicInterface* mOwner = nullptr;
        std::vector<PropertyInfo> mProperties;
        EkzAlembicObject* mObject = nullptr;

        void AddChannels(EkzAlembicObject* pWrapper);
    };
    const Channels* GetChannels(int pIndex) const;

private:
    struct ObjIdAndChnl
    {
        int mObjectIndex;
        int mChannel;
    };

    void Init(EkzStatus* pStatus, bool pKeepHierarchy);
    void Clear();
    void FillMaps();
    void FillNameMap();
    bool HasChannels(const EkzAlembicObject* pWrapper) const;
    EkzObject* ConvertObject(int pObject, EkzNode* pParent, EkzScene* pScene);
    bool Process(int pObject, EkzNode* pParent, EkzScene* pScene);
    void MakeMaterialConnections(EkzAlembicObject* pWrapper);
    void CreateDeformers(int pObject, EkzAlembicObject* pWrapper, EkzNode* pNode, EkzScene* pScene);
    // The property record of a registered id, making its object current; null when it does not
    // resolve.
    const Channels::PropertyInfo* Resolve(unsigned int pChannel);

    EkzAbcArchive* mArchive;
    int mCoreType;
    EkzProgress* mProgress;
    EkzString mFileName;
    EkzStatus* mStatus;
    bool mKeepHierarchy;
    EkzNode* mRootNode;
    int mCurrentObject;
    AlembicInfo mInfo;
    EkzCache* mCache;
    bool mNoVertexCache;
    EkzAlembicMaterialUtils* mMaterialUtils;
    EkzAlembicGeometryUtils* mGeometryUtils;
    std::vector<EkzAlembicObject*> mObjects;
    // By full name: the wrapper index; made on the first lookup by name.
    std::map<std::string, int> mNameToIndex;
    bool mNamesMapped;
    // By archive object: its wrapper's index, or -1.
    std::vector<int> mArchiveToIndex;
    // By wrapper index: the node made for it, or null.
    std::vector<EkzNode*> mObjectToNode;
    std::vector<Channels*> mChannels;
    std::vector<ObjIdAndChnl> mChannelIds;
};

#endif
