#ifndef EKZSDK_SCENE_GEOMETRY_EKZSUBDIV_H
#define EKZSDK_SCENE_GEOMETRY_EKZSUBDIV_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

class EkzMesh;

// A subdivision surface as a ladder of meshes: level 0 is the base mesh, the last level the
// finest. The meshes live elsewhere (usually as further attributes of the node): the ladder
// neither connects nor destroys them, and a mesh destroyed meanwhile reads null.
class EkzSubDiv : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzSubDiv* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSubDiv* Create(EkzObject* pContainer, const char* pName);

    // Stored and returned as given; the class gives the values no meaning.
    enum EScheme
    {
        eCatmullClark = 0,
        eDooSabin = 1,
        eLoop = 2,
        eLinear = 3
    };
    enum ETesselationPattern
    {
        eOddFractional = 0,
        eEvenFractional = 1,
        eInteger = 2,
        ePower2 = 3
    };
    enum EDisplaySmoothness
    {
        eHull = 0,
        eRough = 1,
        eMedium = 2,
        eFine = 3
    };

    EType GetAttributeType() const override;

    // The ladder becomes exactly that many levels, kept ones unchanged and new ones null; 0 or
    // fewer empties it.
    void InitSubdivLevel(int pLevelCount, EScheme pScheme = eCatmullClark, ETesselationPattern pPattern = ePower2);
    // Ignored at or above the level count; a negative level stores nothing but still becomes
    // the current level.
    void SetSubdivLevelMesh(int pLevel, EkzMesh* pMesh);
    // Null for level 0 (see GetBaseMesh) and outside the ladder.
    EkzMesh* GetMesh(int pLevel) const;
    EkzMesh* GetBaseMesh() const;
    EkzMesh* GetFinestMesh() const;
    // The finest level when one is set, else the base; the current level plays no part.
    EkzMesh* GetCurrentMesh() const;
    // On an empty ladder both store level 0.
    bool SetBaseMesh(EkzMesh* pMesh);
    bool SetFinestMesh(EkzMesh* pMesh);

    int GetLevelCount() const { return mLevelCount; }
    int GetCurrentLevel() const { return mCurrentLevel; }
    void SetCurrentLevel(int pLevel) { mCurrentLevel = pLevel; }
    EScheme GetSubdivScheme() const { return mScheme; }
    void SetSubdivScheme(EScheme pScheme) { mScheme = pScheme; }
    ETesselationPattern GetTessPattern() const { return mPattern; }
    void SetTessPattern(ETesselationPattern pPattern) { mPattern = pPattern; }
    EDisplaySmoothness GetDisplaySmoothness() const { return mSmoothness; }
    void SetDisplaySmoothness(EDisplaySmoothness pSmoothness) { mSmoothness = pSmoothness; }

protected:
    EkzSubDiv(EkzManager& pManager, const char* pName);
    ~EkzSubDiv() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // A mesh with the unique id it was stored with, so a destroyed one is never reached.
    struct Level
    {
        EkzMesh* mMesh;
        EkzUInt64 mId;
    };
    static Level MakeLevel(EkzMesh* pMesh);
    EkzMesh* LiveMesh(const Level& pLevel) const;
    EkzMesh* Entry(int pIndex) const;
    void StoreEntry(int pIndex, EkzMesh* pMesh);

    EkzArray<Level> mLevels;
    Level mBaseMesh;
    Level mFinestMesh;
    int mCurrentLevel;
    int mLevelCount;
    EScheme mScheme;
    ETesselationPattern mPattern;
    EDisplaySmoothness mSmoothness;
};

#endif
