/*
 * Reads an Alembic archive, turns it into scene nodes, meshes, materials and an animation stack,
 * and serves the same data as channels of a vertex cache. Open loads the archive, then FillMaps
 * lists the handled objects in mObjects; mChannels and mObjectToNode share that index, and
 * mArchiveToIndex leads to it from an archive object number. ImportInto needs an open archive and
 * works in passes, converting the tree, linking materials and writing transform keys, each using
 * what the earlier ones stored. AlembicCacheArchive wraps an interface of its own, so a cache can
 * read channels without an import.
 */
#include "ekzsdk/fileio/alembic/alembicinterface.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicgeometryutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicmaterialutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicobject.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/geometry/internal/ekzcachefiles.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Looks for '/' only. "dir/a.abc" gives "a.abc", a path without a slash comes back whole, and one
// that ends in a slash gives an empty string.
std::string LastComponent(const std::string& pPath)
{
    const size_t lSlash = pPath.find_last_of('/');
    return lSlash == std::string::npos ? pPath : pPath.substr(lSlash + 1);
}

// Indexed by mCoreType, so the order has to follow the values of that enum.
const char* const kCoreSuffix[] = {" (HDF5)", " (Ogawa)", " (Layer)", " (Unknown)"};
} // namespace

AlembicInterface::AlembicInterface(bool pKeepHierarchy)
    : mArchive(nullptr), mMaterialUtils(nullptr), mGeometryUtils(nullptr)
{
    Init(nullptr, pKeepHierarchy);
}

AlembicInterface::AlembicInterface(EkzStatus* pStatus, bool pKeepHierarchy)
    : mArchive(nullptr), mMaterialUtils(nullptr), mGeometryUtils(nullptr)
{
    Init(pStatus, pKeepHierarchy);
}

void AlembicInterface::Init(EkzStatus* pStatus, bool pKeepHierarchy)
{
    // Kept but not owned: the status has to live as long as this object, because a failed Open
    // writes to it. With null, the failure shows only in the return value.
    mStatus = pStatus;
    mKeepHierarchy = pKeepHierarchy;
    mProgress = nullptr;
    // Clear hands the three helper pointers to EkzDelete before it makes new ones, which is why
    // the constructors set them to null before they call Init.
    Clear();
}

// Leaves an empty archive and fresh helpers, so the other methods can use these pointers without a
// test. The status, the progress and mKeepHierarchy survive, and a reopened interface keeps its
// settings.
void AlembicInterface::Clear()
{
    // The wrappers were built from the archive, so they go before it does.
    for (EkzAlembicObject* lObject : mObjects)
        EkzDelete(lObject);
    for (Channels* lChannels : mChannels)
        EkzDelete(lChannels);
    mObjects.clear();
    mChannels.clear();
    mChannelIds.clear();
    mNameToIndex.clear();
    mArchiveToIndex.clear();
    mObjectToNode.clear();
    EkzDelete(mMaterialUtils);
    EkzDelete(mGeometryUtils);
    EkzDelete(mArchive);
    mArchive = EkzNew<EkzAbcArchive>();
    mMaterialUtils = EkzNew<EkzAlembicMaterialUtils>();
    mGeometryUtils = EkzNew<EkzAlembicGeometryUtils>();
    mCoreType = eUnknown;
    mFileName = "";
    mRootNode = nullptr;
    mCache = nullptr;
    // Stays true until ConvertObject meets an animated mesh; ImportInto reads it to decide whether
    // the cache is kept.
    mNoVertexCache = true;
    mCurrentObject = -1;
    mNamesMapped = false;
    mInfo = AlembicInfo();
}

// Repeats the deletions of Clear rather than calling it, since Clear would allocate a new archive
// and new helpers.
AlembicInterface::~AlembicInterface()
{
    for (EkzAlembicObject* lObject : mObjects)
        EkzDelete(lObject);
    for (Channels* lChannels : mChannels)
        EkzDelete(lChannels);
    EkzDelete(mMaterialUtils);
    EkzDelete(mGeometryUtils);
    EkzDelete(mArchive);
}

void AlembicInterface::CloseLibrary() {}

// The second argument is ignored. A null or empty path returns false and leaves an archive that is
// already open as it was.
bool AlembicInterface::Open(const char* pPath, int)
{
    if (!pPath || !*pPath)
        return false;
    // The same path again keeps the loaded archive and its maps, so pointers from GetWrapper and
    // GetChannels stay good. A file that changed on disk meanwhile is not read again.
    if (IsFileOpen() && mFileName == pPath)
        return true;
    // Another path starts afresh: nothing of an earlier archive stays behind.
    Clear();
    if (!mArchive->Open(pPath))
    {
        // mFileName is still empty after Clear, so another Open of the same path makes a new
        // attempt.
        mCoreType = eUnknown;
        if (mStatus)
            mStatus->SetCode(EkzStatus::eFailure, "Invalid or unsupported Alembic archive%s", kCoreSuffix[mCoreType]);
        return false;
    }
    mCoreType = eOgawa;
    mFileName = pPath;
    const std::string& lMeta = mArchive->GetMetaData();
    mInfo.mApplicationWriter = EkzAbcMetaDataGet(lMeta, "_ai_Application").c_str();
    mInfo.mAlembicVersion = EkzAbcMetaDataGet(lMeta, "_ai_AlembicVersion").c_str();
    mInfo.mAlembicApiVersion = static_cast<unsigned int>(mArchive->GetLibraryVersion());
    mInfo.mDateWritten = EkzAbcMetaDataGet(lMeta, "_ai_DateWritten").c_str();
    mInfo.mUserDescription = EkzAbcMetaDataGet(lMeta, "_ai_Description").c_str();
    // Comes after the archive has opened, since it walks the archive's objects.
    FillMaps();
    return true;
}

// Clear leaves an archive object even with no file loaded, so the pointer alone would not tell.
bool AlembicInterface::IsFileOpen() const
{
    return mArchive && mArchive->IsValid();
}

// Null is ignored, so a progress can be replaced but not taken away. It is not owned and has to
// outlive the import.
void AlembicInterface::SetProgress(EkzProgress* pProgress)
{
    if (pProgress)
        mProgress = pProgress;
}

// Returns true also before a successful Open; pInfo then gets the blank values that Clear set.
bool AlembicInterface::GetMetaData(AlembicInfo& pInfo) const
{
    pInfo = mInfo;
    return true;
}

bool AlembicInterface::IsMaterial(int pObject) const
{
    return EkzAbcMatchSchema(*mArchive, pObject) == eAbcMaterial;
}

bool AlembicInterface::IsXForm(int pObject) const
{
    return EkzAbcMatchSchema(*mArchive, pObject) == eAbcXform;
}

// Four schemas count as geometry, but ConvertObject makes a mesh for eAbcPolyMesh only; the others
// become a node without an attribute.
bool AlembicInterface::IsGeometry(int pObject) const
{
    const EkzAbcSchema lSchema = EkzAbcMatchSchema(*mArchive, pObject);
    return lSchema == eAbcPolyMesh || lSchema == eAbcCurves || lSchema == eAbcSubD || lSchema == eAbcNuPatch;
}

// Decides which objects get a wrapper and so an index. Transforms count only when the hierarchy is
// kept.
bool AlembicInterface::IsHandled(int pObject) const
{
    return IsMaterial(pObject) || IsGeometry(pObject) || (mKeepHierarchy && IsXForm(pObject));
}

// pObject is the archive's object number, not an index into mObjects. On false pWrapper is left
// untouched, so callers set it to null beforehand.
bool AlembicInterface::GetObj(int pObject, EkzAlembicObject*& pWrapper) const
{
    if (pObject < 0 || static_cast<size_t>(pObject) >= mArchiveToIndex.size() ||
        mArchiveToIndex[static_cast<size_t>(pObject)] < 0)
        return false;
    pWrapper = mObjects[static_cast<size_t>(mArchiveToIndex[static_cast<size_t>(pObject)])];
    return true;
}

// The other direction: an index into mObjects gives the archive's object number. False means that
// the index is out of range or that the wrapper has no object.
bool AlembicInterface::GetObjByIndex(int pIndex, int& pObject) const
{
    if (pIndex < 0 || pIndex >= GetObjectCount() || mObjects[static_cast<size_t>(pIndex)]->GetPtr() < 0)
        return false;
    pObject = mObjects[static_cast<size_t>(pIndex)]->GetPtr();
    return true;
}

EkzAlembicObject* AlembicInterface::GetWrapper(int pIndex) const
{
    return pIndex >= 0 && pIndex < GetObjectCount() ? mObjects[static_cast<size_t>(pIndex)] : nullptr;
}

// Null has two meanings: the index is out of range, or the object has no property that changes.
const AlembicInterface::Channels* AlembicInterface::GetChannels(int pIndex) const
{
    return pIndex >= 0 && pIndex < static_cast<int>(mChannels.size()) ? mChannels[static_cast<size_t>(pIndex)]
                                                                       : nullptr;
}

void AlembicInterface::FillMaps()
{
    // Depth-first pre-order with a stack of its own: the archive may nest deeply.
    const std::vector<EkzAbcObject>& lObjects = mArchive->GetObjects();
    // -1 marks an object without a wrapper. Object 0, the top of the archive, has to exist and
    // keeps -1, because only what lies below it is visited.
    mArchiveToIndex.assign(lObjects.size(), -1);
    // Pushed in reverse so that the first child comes off first. If the top has children 1 and 2,
    // and 3 lies below 1, the order is 1, 3, 2.
    std::vector<int> lStack(lObjects[0].mChildren.rbegin(), lObjects[0].mChildren.rend());
    int lCounter = 0;
    while (!lStack.empty())
    {
        const int lObject = lStack.back();
        lStack.pop_back();
        if (IsHandled(lObject))
        {
            mObjects.push_back(EkzNew<EkzAlembicObject>(*mArchive, lObject));
            // lCounter is the index of the wrapper just added. When 1, 3 and 2 are visited and 1
            // is not handled, 3 gets 0 and 2 gets 1.
            mArchiveToIndex[static_cast<size_t>(lObject)] = lCounter;
            ++lCounter;
        }
        // Taken also from an object that is not handled, or a mesh below a skipped transform would
        // be lost.
        const std::vector<int>& lChildren = lObjects[static_cast<size_t>(lObject)].mChildren;
        lStack.insert(lStack.end(), lChildren.rbegin(), lChildren.rend());
    }
    mObjectToNode.assign(mObjects.size(), nullptr);
    // Only an object with a property that changes has channels; the others keep none.
    mChannels.assign(mObjects.size(), nullptr);
    for (size_t i = 0; i < mObjects.size(); ++i)
        if (HasChannels(mObjects[i]))
        {
            mChannels[i] = EkzNew<Channels>();
            mChannels[i]->mOwner = this;
            mChannels[i]->AddChannels(mObjects[i]);
        }
}

// A property counts only when it is not constant and has more than one sample. CreateDeformers
// makes the same test but leaves out ".selfBnds" as well, so an object can have channels and yet
// no deformer.
bool AlembicInterface::HasChannels(const EkzAlembicObject* pWrapper) const
{
    for (EkzAlembicObject::EKind lKind : {EkzAlembicObject::eScalar, EkzAlembicObject::eArray})
        for (int i = 0; i < pWrapper->GetPropertyCount(lKind); ++i)
        {
            const EkzAbcProperty& lProperty = mArchive->GetProperty(pWrapper->GetProperty(lKind, i));
            if (!lProperty.IsConstant() && lProperty.mNumSamples > 1)
                return true;
        }
    return false;
}

void AlembicInterface::FillNameMap()
{
    // Made on the first lookup by name: an import never asks for one. The first object of a
    // name keeps it, as the archive's order gives them.
    if (mNamesMapped)
        return;
    mNamesMapped = true;
    for (size_t i = 0; i < mObjects.size(); ++i)
    {
        const int lObject = mObjects[i]->GetPtr();
        // emplace does not replace an entry, which is what lets the first object keep the name.
        if (lObject >= 0)
            mNameToIndex.emplace(mArchive->GetObject(lObject).mFullName, static_cast<int>(i));
    }
}

// False only for a null scene or when no file is open. An object that cannot be converted is
// passed over and the import still returns true.
bool AlembicInterface::ImportInto(EkzScene* pScene)
{
    if (!pScene || !IsFileOpen())
        return false;
    mRootNode = pScene->GetRootNode();
    const std::string lFile = LastComponent(mFileName.Buffer());
    // Made before the objects are converted, because CreateDeformers points each deformer at it.
    // For "dir/a.abc" its name is "a.abcCache".
    mCache = EkzCache::Create(pScene, (lFile + "Cache").c_str());
    if (mCache)
    {
        mCache->SetCacheFileName(lFile.c_str(), mFileName.Buffer());
        mCache->SetCacheFileFormat(EkzCache::eAlembicCache);
    }
    const std::vector<int>& lTop = mArchive->GetObject(0).mChildren;
    // One step for each top object, one or two for each wrapper, and one more. Two top objects and
    // five wrappers make 2 + 10 + 1 = 13 with the hierarchy kept and 8 without.
    if (mProgress)
        mProgress->SetTotal(static_cast<float>(lTop.size() + mObjects.size() * (mKeepHierarchy ? 2 : 1) + 1));
    for (int lChild : lTop)
    {
        Process(lChild, mRootNode, pScene);
        if (mProgress)
            mProgress->Update(1.0f);
    }
    // No mesh was animated, so no deformer refers to the cache and it can go.
    if (mNoVertexCache && mCache)
    {
        mCache->Destroy();
        mCache = nullptr;
    }
    // The span starts inverted so that the first real times replace both ends: 1 to 3 and 2 to 5
    // together give 1 to 5.
    EkzTime lStart = EKZSDK_TIME_INFINITE;
    EkzTime lEnd = EKZSDK_TIME_MINUS_INFINITE;
    for (EkzAlembicObject* lWrapper : mObjects)
    {
        const EkzTime lFirst = lWrapper->GetStartTime();
        const EkzTime lLast = lWrapper->GetEndTime();
        if (lFirst.Get() < lStart.Get())
            lStart = lFirst;
        if (lLast.Get() > lEnd.Get())
            lEnd = lLast;
        // Waits until the whole tree is converted, since an object may name a material that comes
        // later in the archive.
        MakeMaterialConnections(lWrapper);
        if (mProgress)
            mProgress->Update(1.0f);
    }
    EkzAnimStack* lStack = EkzAnimStack::Create(pScene, lFile.c_str());
    EkzAnimLayer* lLayer = nullptr;
    if (lStack)
    {
        lStack->SetLocalTimeSpan(EkzTimeSpan(lStart, lEnd));
        lStack->SetReferenceTimeSpan(EkzTimeSpan(lStart, lEnd));
        lLayer = EkzAnimLayer::Create(lStack, "BaseLayer");
    }
    // Comes last because the keys need the full time span and the layer, and both are known only
    // now.
    if (mKeepHierarchy)
        for (size_t i = 0; i < mObjects.size(); ++i)
        {
            EkzNode* lNode = i < mObjectToNode.size() ? mObjectToNode[i] : nullptr;
            // mObjectToNode holds the nodes of geometry too, so the schema is tested again and
            // only transforms get keys.
            if (lNode && IsXForm(mObjects[i]->GetPtr()))
                EkzAlembicXFormUtils::ConvertSampleToKey(lStart, lEnd, *mArchive, mObjects[i]->GetPtr(), lNode, lLayer);
            if (mProgress)
                mProgress->Update(1.0f);
        }
    return true;
}

// Converts an object and everything below it, parents first, with a stack in place of recursion so
// that deep archives do not use up the call stack. Each entry carries the node its object goes
// under.
bool AlembicInterface::Process(int pObject, EkzNode* pParent, EkzScene* pScene)
{
    struct Pending
    {
        int mObject;
        EkzNode* mParent;
    };
    std::vector<Pending> lStack = {{pObject, pParent}};
    while (!lStack.empty())
    {
        const Pending lEntry = lStack.back();
        lStack.pop_back();
        EkzAlembicObject* lWrapper = nullptr;
        // Fails for an object that is not handled and leaves lWrapper null; its children are still
        // visited.
        GetObj(lEntry.mObject, lWrapper);
        EkzObject* lConverted = ConvertObject(lEntry.mObject, lEntry.mParent, pScene);
        // MakeMaterialConnections later finds the node through this pointer.
        if (lWrapper && lConverted)
            lWrapper->mSceneObject = lConverted;
        // The new node becomes the parent only when the hierarchy is kept. Otherwise the children
        // stay with the current parent, so in a flat import every node ends up directly below the
        // node that Process was given.
        EkzNode* lParent = lEntry.mParent;
        if (!IsMaterial(lEntry.mObject) && lConverted && mKeepHierarchy && lConverted->Is<EkzNode>())
            lParent = static_cast<EkzNode*>(lConverted);
        const std::vector<int>& lChildren = mArchive->GetObject(lEntry.mObject).mChildren;
        // Reversed for the same reason as in FillMaps, so nodes are created in the archive's
        // order.
        for (auto lChild = lChildren.rbegin(); lChild != lChildren.rend(); ++lChild)
            lStack.push_back({*lChild, lParent});
    }
    return true;
}

EkzObject* AlembicInterface::ConvertObject(int pObject, EkzNode* pParent, EkzScene* pScene)
{
    if (!IsHandled(pObject))
        return nullptr;
    // A material hangs below no node, so it is made before the parent is tested.
    if (IsMaterial(pObject))
        return mMaterialUtils->CreateMaterial(*mArchive, pObject, pScene, 0.0);
    EkzAlembicObject* lWrapper = nullptr;
    if (!pParent || !GetObj(pObject, lWrapper))
        return nullptr;
    EkzNode* lNode = EkzNode::Create(pScene, mArchive->GetObject(pObject).mName.c_str());
    if (!lNode)
        return nullptr;
    pParent->AddChild(lNode);
    // In a flat import the node gets no transform here; CreateMesh receives true as its fourth
    // argument instead.
    if (mKeepHierarchy)
    {
        EkzAlembicXFormUtils::SetTransform(lNode, *mArchive, pObject, 0.0);
        // Cannot be -1 here, because GetObj above has already turned such objects away.
        const size_t lIndex = static_cast<size_t>(mArchiveToIndex[static_cast<size_t>(pObject)]);
        if (lIndex < mObjectToNode.size() && !mObjectToNode[lIndex])
            mObjectToNode[lIndex] = lNode;
    }
    EkzMesh* lMesh = nullptr;
    if (EkzAbcMatchSchema(*mArchive, pObject) == eAbcPolyMesh)
    {
        lMesh = mGeometryUtils->CreateMesh(*mArchive, pObject, pScene, !mKeepHierarchy, 0.0);
        if (lMesh)
            lNode->SetNodeAttribute(lMesh);
    }
    // A mesh that does not change needs no deformer. Clearing mNoVertexCache keeps ImportInto from
    // destroying the cache that the deformers refer to.
    if (lMesh && mCache && lWrapper->IsAnimated())
    {
        mNoVertexCache = false;
        CreateDeformers(pObject, lWrapper, lNode, pScene);
    }
    return lNode;
}

// Adds one deformer for each property that changes, all on the same cache: a mesh with changing
// points and normals gets two.
void AlembicInterface::CreateDeformers(int pObject, EkzAlembicObject* pWrapper, EkzNode* pNode, EkzScene* pScene)
{
    EkzGeometry* lGeometry = pNode->GetGeometry();
    const EkzAbcObject& lObject = mArchive->GetObject(pObject);
    for (EkzAlembicObject::EKind lKind : {EkzAlembicObject::eScalar, EkzAlembicObject::eArray})
        for (int i = 0; i < pWrapper->GetPropertyCount(lKind); ++i)
        {
            const EkzAbcProperty& lProperty = mArchive->GetProperty(pWrapper->GetProperty(lKind, i));
            // Passes over what stays the same in all samples, and over ".selfBnds", Alembic's
            // bounding box of the object, which is no data per vertex.
            if (lProperty.IsConstant() || lProperty.mNumSamples <= 1 || lProperty.mName == ".selfBnds")
                continue;
            EkzVertexCacheDeformer* lDeformer = EkzVertexCacheDeformer::Create(pScene, lObject.mName.c_str());
            if (!lDeformer)
                continue;
            lDeformer->SetCache(mCache);
            lDeformer->Active.Set(true);
            // The full path keeps objects of the same name under different parents apart: property
            // P of /a/b gives the channel "/a/b[P]".
            lDeformer->Channel.Set(EkzString((lObject.mFullName + "[" + lProperty.mName + "]").c_str()));
            // Kept for any property other than the three tested below.
            EkzVertexCacheDeformer::ECacheChannelType lType = EkzVertexCacheDeformer::eUserDefined;
            if (lProperty.mName == "P")
                lType = EkzVertexCacheDeformer::ePositions;
            else if (lProperty.mName == "N")
                lType = EkzVertexCacheDeformer::eNormals;
            else if (lProperty.mName == "U")
                lType = EkzVertexCacheDeformer::eUVs;
            lDeformer->Type.Set(lType);
            if (lGeometry)
                lGeometry->AddDeformer(lDeformer);
        }
}

// Needs the scene objects that Process stored in the wrappers, and leaves quietly when any link of
// the chain is missing.
void AlembicInterface::MakeMaterialConnections(EkzAlembicObject* pWrapper)
{
    const int lAssign = pWrapper->FindProperty(EkzAlembicObject::eScalar, ".material.assign");
    std::vector<std::string> lTexts;
    // Exactly one string counts as an assignment; with none or several the object gets no
    // material.
    if (lAssign < 0 || !mArchive->ReadStrings(lAssign, 0, lTexts) || lTexts.size() != 1)
        return;
    EkzSurfaceMaterial* lMaterial = mMaterialUtils->Find(lTexts[0].c_str());
    // mObjects holds materials too, and their scene object is not a node.
    if (!lMaterial || !pWrapper->mSceneObject || !pWrapper->mSceneObject->Is<EkzNode>())
        return;
    EkzNode* lNode = static_cast<EkzNode*>(pWrapper->mSceneObject);
    lNode->AddMaterial(lMaterial);
    EkzGeometry* lGeometry = lNode->GetGeometry();
    if (!lGeometry)
        return;
    // Uses the first material element if there is one, so that the geometry does not get a second.
    EkzLayerElementMaterial* lElement = lGeometry->GetElementMaterial(0);
    if (!lElement)
        lElement = lGeometry->CreateElementMaterial();
    if (!lElement)
        return;
    // eAllSame gives the whole surface one material, so the single index 0 is enough.
    lElement->SetMappingMode(EkzLayerElement::eAllSame);
    lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lElement->GetIndexArray().Add(0);
}

// The only format that opens a library of its own.
void EkzClassBinding::CloseLibraries()
{
    AlembicInterface::CloseLibrary();
}

namespace
{
// The cache object's archives, served by the import's interface.
class AlembicCacheArchive : public EkzCacheArchive
{
public:
    // With true, transforms are handled as well, so their changing properties also become
    // channels.
    AlembicCacheArchive() : mInterface(true) {}
    // Has to succeed before the channel calls are of use, since the channel lists are filled by
    // the interface's Open.
    bool Open(const char* pPath, int pMode) override { return mInterface.Open(pPath, pMode); }
    unsigned int GetNumChannels() override { return mInterface.GetNumChannels(); }
    bool GetChannelName(unsigned int pChannel, EkzString& pName) override
    {
        return mInterface.GetChannelName(pChannel, pName);
    }
    bool GetChannelIdFromName(const char* pName, unsigned int& pChannel) override
    {
        return mInterface.GetChannelIdFromName(pName, pChannel);
    }
    unsigned int GetChannelNumSamples(unsigned int pChannel) override
    {
        return mInterface.GetChannelNumSamples(pChannel);
    }
    bool GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd) override
    {
        return mInterface.GetChannelStartEnd(pChannel, pStart, pEnd);
    }
    unsigned int GetChannelTypeSize(unsigned int pChannel) override { return mInterface.GetChannelTypeSize(pChannel); }
    unsigned int GetChannelDataLength(unsigned int pChannel) override
    {
        return mInterface.GetChannelDataLength(pChannel);
    }
    unsigned int GetChannelBufferLength(unsigned int pChannel) override
    {
        return mInterface.GetChannelBufferLength(pChannel);
    }
    bool GetChannelTypeIsFloat(unsigned int pChannel) override { return mInterface.GetChannelTypeIsFloat(pChannel); }
    bool GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements, const EkzTime& pTime) override
    {
        return mInterface.GetChannelBuffer(pChannel, pValues, pElements, pTime);
    }

private:
    AlembicInterface mInterface;
};
} // namespace

// The caller gets a new object on each call and owns it. It comes from EkzNew, so it goes back
// through EkzDelete, which ends its archive too.
EkzCacheArchive* EkzCreateCacheArchive()
{
    return EkzNew<AlembicCacheArchive>();
}
