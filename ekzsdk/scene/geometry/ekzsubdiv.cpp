/*
 * Stores a ladder of meshes as pointers paired with unique ids, and asks the manager at each read
 * whether the mesh is still alive. Writes go through StoreEntry, which can lengthen the array,
 * while the level count is set by InitSubdivLevel alone once the object is constructed. The array
 * can therefore be longer than the count, and reads are bounded by the array.
 */
#include "ekzsdk/scene/geometry/ekzsubdiv.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

EkzClassId EkzSubDiv::ClassId;

EkzSubDiv::EkzSubDiv(EkzManager& pManager, const char* pName)
    : EkzGeometry(pManager, pName), mBaseMesh{nullptr, 0}, mFinestMesh{nullptr, 0}, mCurrentLevel(-1),
      mLevelCount(0), mScheme(eCatmullClark), mPattern(ePower2), mSmoothness(eFine)
{
}

EkzSubDiv::~EkzSubDiv() {}

EkzClassId EkzSubDiv::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSubDiv::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSubDiv>(pManager, pName, pFrom);
}

EkzSubDiv* EkzSubDiv::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzSubDiv*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzSubDiv* EkzSubDiv::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSubDiv*>(pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSubDiv::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    mLevels.Clear();
    mBaseMesh = MakeLevel(nullptr);
    mFinestMesh = MakeLevel(nullptr);
    // Matches no ladder index, so a fresh object has no current level.
    mCurrentLevel = -1;
    mLevelCount = 0;
    mScheme = eCatmullClark;
    mPattern = ePower2;
    mSmoothness = eFine;
}

EkzNodeAttribute::EType EkzSubDiv::GetAttributeType() const
{
    return eSubDiv;
}

EkzSubDiv::Level EkzSubDiv::MakeLevel(EkzMesh* pMesh)
{
    // A null mesh gets id 0, but LiveMesh tests the pointer first and never looks that id up.
    return Level{pMesh, pMesh ? pMesh->GetUniqueID() : 0};
}

EkzMesh* EkzSubDiv::LiveMesh(const Level& pLevel) const
{
    EkzManager* lManager = GetEkzManager();
    // The pointer alone proves nothing, as the address of a destroyed mesh may be reused. Pointer
    // and id must both match a live object before the mesh is handed out.
    if (!pLevel.mMesh || !lManager || !lManager->IsLiveObject(pLevel.mMesh, pLevel.mId))
        return nullptr;
    return pLevel.mMesh;
}

EkzMesh* EkzSubDiv::Entry(int pIndex) const
{
    // Bounded by the array and not by mLevelCount, so a mesh stored on an empty ladder can still
    // be read.
    return pIndex >= 0 && pIndex < mLevels.GetCount() ? LiveMesh(mLevels[pIndex]) : nullptr;
}

void EkzSubDiv::StoreEntry(int pIndex, EkzMesh* pMesh)
{
    // Only grows the array: SetBaseMesh on an empty ladder makes one entry while mLevelCount stays
    // 0. Callers pass an index of 0 or more.
    if (pIndex >= mLevels.GetCount())
        mLevels.Resize(pIndex + 1);
    if (pIndex < mLevels.GetCount())
        mLevels[pIndex] = MakeLevel(pMesh);
}

void EkzSubDiv::InitSubdivLevel(int pLevelCount, EScheme pScheme, ETesselationPattern pPattern)
{
    mScheme = pScheme;
    mPattern = pPattern;
    // Scheme and pattern are already stored at this point, so they change even when the ladder is
    // emptied.
    if (pLevelCount <= 0)
    {
        // No level 0 or last level to cache: an empty ladder.
        mLevels.Clear();
        mLevelCount = 0;
        mBaseMesh = MakeLevel(nullptr);
        mFinestMesh = MakeLevel(nullptr);
        return;
    }
    mLevelCount = pLevelCount;
    mLevels.Resize(pLevelCount);
    mBaseMesh = mLevels[0];
    mFinestMesh = mLevels[pLevelCount - 1];
}

void EkzSubDiv::SetSubdivLevelMesh(int pLevel, EkzMesh* pMesh)
{
    if (pLevel >= mLevelCount)
        return;
    if (pLevel >= 0)
        StoreEntry(pLevel, pMesh);
    mCurrentLevel = pLevel;
}

EkzMesh* EkzSubDiv::GetMesh(int pLevel) const
{
    return pLevel > 0 ? Entry(pLevel) : nullptr;
}

EkzMesh* EkzSubDiv::GetBaseMesh() const
{
    return Entry(0);
}

EkzMesh* EkzSubDiv::GetFinestMesh() const
{
    // With five levels this reads entry 4; with none it reads entry 0, where SetFinestMesh stores
    // on an empty ladder.
    return Entry(mLevelCount > 0 ? mLevelCount - 1 : 0);
}

EkzMesh* EkzSubDiv::GetCurrentMesh() const
{
    return LiveMesh(mFinestMesh) ? GetFinestMesh() : GetBaseMesh();
}

bool EkzSubDiv::SetBaseMesh(EkzMesh* pMesh)
{
    StoreEntry(0, pMesh);
    mBaseMesh = MakeLevel(pMesh);
    return true;
}

bool EkzSubDiv::SetFinestMesh(EkzMesh* pMesh)
{
    // On a ladder of one level or none this is the base entry too, so the later of SetBaseMesh and
    // SetFinestMesh decides what both getters return.
    StoreEntry(mLevelCount > 0 ? mLevelCount - 1 : 0, pMesh);
    mFinestMesh = MakeLevel(pMesh);
    return true;
}
