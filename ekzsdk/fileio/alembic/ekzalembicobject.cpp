#include "ekzsdk/fileio/alembic/internal/ekzalembicobject.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"

#include <cstring>

// The schema-specific answers; one class serves the six schemas by its schema value.
class AlembicObjectImp
{
public:
    AlembicObjectImp(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema)
        : mArchive(pArchive), mObject(pObject), mSchema(pSchema)
    {
        FindProps(pArchive.GetObject(pObject).mProperties);
    }

    // Collects the leaves of the compound, depth first, with a stack of its own.
    void FindProps(int pCompound)
    {
        std::vector<int> lStack;
        if (pCompound >= 0)
            lStack.push_back(pCompound);
        while (!lStack.empty())
        {
            const int lIndex = lStack.back();
            lStack.pop_back();
            const EkzAbcProperty& lProperty = mArchive.GetProperty(lIndex);
            if (lProperty.mType == EkzAbcProperty::eScalar)
                mScalarProperties.push_back(lIndex);
            else if (lProperty.mType == EkzAbcProperty::eArray)
                mArrayProperties.push_back(lIndex);
            else
                lStack.insert(lStack.end(), lProperty.mChildren.rbegin(), lProperty.mChildren.rend());
        }
    }

    // The schema's own sample count and time sampling (the positions for geometry).
    bool OwnSamples(int pObject, EkzAbcSchema pSchema, uint64_t& pCount, const EkzAbcTimeSampling*& pSampling) const
    {
        pCount = 0;
        pSampling = &mArchive.GetTimeSampling(0);
        if (pSchema == eAbcXform)
        {
            EkzAbcXform lXform;
            if (!lXform.Init(mArchive, pObject))
                return false;
            pCount = lXform.GetNumSamples();
            pSampling = &lXform.GetTimeSampling();
            return true;
        }
        int lPositions = -1;
        if (!EkzAbcGeometryPositions(mArchive, pObject, pSchema, lPositions))
            return false;
        if (lPositions >= 0)
        {
            pCount = mArchive.GetProperty(lPositions).mNumSamples;
            pSampling = &mArchive.GetTimeSampling(mArchive.GetProperty(lPositions).mTimeSampling);
        }
        return true;
    }

    bool IsXform(int pObject) const { return EkzAbcSchemaCompound(mArchive, pObject, eAbcXform) >= 0; }

    int GetNumSamples() const
    {
        if (mSchema == eAbcMaterial)
            return 1;
        uint64_t lCount = 0;
        const EkzAbcTimeSampling* lSampling = nullptr;
        OwnSamples(mObject, mSchema, lCount, lSampling);
        // Few samples of its own: the nearest transform ancestor with samples decides.
        int lParent = mArchive.GetObject(mObject).mParent;
        while (lCount < 2 && lParent > 0 && IsXform(lParent))
        {
            OwnSamples(lParent, eAbcXform, lCount, lSampling);
            lParent = mArchive.GetObject(lParent).mParent;
        }
        return lCount > 0x7fffffff ? 0x7fffffff : static_cast<int>(lCount);
    }

    EkzTime TimeAt(bool pEnd) const
    {
        EkzTime lTime;
        if (mSchema == eAbcMaterial)
            return lTime;
        uint64_t lCount = 0;
        const EkzAbcTimeSampling* lSampling = nullptr;
        OwnSamples(mObject, mSchema, lCount, lSampling);
        const uint64_t lIndex = pEnd ? static_cast<uint64_t>(GetNumSamples()) : 0;
        double lSeconds = lSampling->GetSampleTime(lIndex);
        if (lCount < 2)
        {
            // The topmost transform of the unbroken chain decides.
            for (int lParent = mArchive.GetObject(mObject).mParent; lParent > 0 && IsXform(lParent);
                 lParent = mArchive.GetObject(lParent).mParent)
            {
                uint64_t lParentCount = 0;
                OwnSamples(lParent, eAbcXform, lParentCount, lSampling);
                lSeconds = lSampling->GetSampleTime(lIndex);
            }
        }
        lTime.SetSecondDouble(lSeconds);
        return lTime;
    }

    bool OwnAnimated(int pObject, EkzAbcSchema pSchema) const
    {
        if (pSchema == eAbcXform)
        {
            EkzAbcXform lXform;
            return lXform.Init(mArchive, pObject) && !lXform.IsConstant();
        }
        if (pSchema == eAbcPolyMesh)
        {
            EkzAbcPolyMesh lMesh;
            return lMesh.Init(mArchive, pObject) && lMesh.GetTopologyVariance() != eAbcConstantTopology;
        }
        int lPositions = -1;
        return EkzAbcGeometryPositions(mArchive, pObject, pSchema, lPositions) && lPositions >= 0 &&
               !mArchive.GetProperty(lPositions).IsConstant();
    }

    bool IsAnimated() const
    {
        if (mSchema == eAbcMaterial)
            return false;
        if (OwnAnimated(mObject, mSchema))
            return true;
        for (int lParent = mArchive.GetObject(mObject).mParent; lParent > 0 && IsXform(lParent);
             lParent = mArchive.GetObject(lParent).mParent)
            if (OwnAnimated(lParent, eAbcXform))
                return true;
        return false;
    }

    const EkzAbcArchive& mArchive;
    int mObject;
    EkzAbcSchema mSchema;
    std::vector<int> mArrayProperties;
    std::vector<int> mScalarProperties;
};

EkzAlembicObject::EkzAlembicObject(const EkzAbcArchive& pArchive, int pObject) : mSceneObject(nullptr), mImp(nullptr)
{
    const EkzAbcSchema lSchema = EkzAbcMatchSchema(pArchive, pObject);
    if (lSchema != eAbcNoSchema)
        mImp = EkzNew<AlembicObjectImp>(pArchive, pObject, lSchema);
}

EkzAlembicObject::~EkzAlembicObject()
{
    EkzDelete(mImp);
}

int EkzAlembicObject::GetPtr() const
{
    return mImp ? mImp->mObject : -1;
}

bool EkzAlembicObject::IsAnimated() const
{
    return mImp && mImp->IsAnimated();
}

EkzTime EkzAlembicObject::GetStartTime() const
{
    return mImp ? mImp->TimeAt(false) : EkzTime();
}

EkzTime EkzAlembicObject::GetEndTime() const
{
    return mImp ? mImp->TimeAt(true) : EkzTime();
}

int EkzAlembicObject::GetNumSamples() const
{
    return mImp ? mImp->GetNumSamples() : 0;
}

int EkzAlembicObject::GetPropertyCount(EKind pKind) const
{
    if (!mImp)
        return 0;
    return static_cast<int>(pKind == eScalar ? mImp->mScalarProperties.size() : mImp->mArrayProperties.size());
}

int EkzAlembicObject::GetProperty(EKind pKind, int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetPropertyCount(pKind))
        return -1;
    return pKind == eScalar ? mImp->mScalarProperties[static_cast<size_t>(pIndex)]
                            : mImp->mArrayProperties[static_cast<size_t>(pIndex)];
}

int EkzAlembicObject::FindProperty(EKind pKind, const EkzString& pName) const
{
    for (int i = 0; i < GetPropertyCount(pKind); ++i)
    {
        const int lIndex = GetProperty(pKind, i);
        if (mImp->mArchive.GetProperty(lIndex).mName == pName.Buffer())
            return lIndex;
    }
    return -1;
}
