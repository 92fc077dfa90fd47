/*
 * Holds the description of a control point grid beside the points themselves, which live in
 * EkzGeometry, and moves both through copies and content streams. The four-argument
 * InitControlPoints sets counts, bases and points together; the rule to keep is that U count times
 * V count equals the number of points. ContentWriteTo and ContentReadFrom mirror each other field
 * by field, and reading enforces that rule before it reports success.
 */
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznurbsknots.h"

#include <cstdint>

EkzClassId EkzPatch::ClassId;

EkzPatch::EkzPatch(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzPatch::~EkzPatch() {}

EkzClassId EkzPatch::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzPatch::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzPatch>(pManager, pName, pFrom);
}

EkzPatch* EkzPatch::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzPatch*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzPatch* EkzPatch::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzPatch*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzPatch::GetAttributeType() const
{
    return ePatch;
}

void EkzPatch::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    Reset();
}

void EkzPatch::Destruct(bool pRecursive)
{
    // The patch's own fields go back to their defaults before the base class takes its part down,
    // the reverse of the order in Construct.
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

void EkzPatch::Reset()
{
    mUType = eLinear;
    mVType = eLinear;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUClosed = false;
    mVClosed = false;
    mUCappedBottom = false;
    mUCappedTop = false;
    mVCappedBottom = false;
    mVCappedTop = false;
    mSurfaceMode = eHigh;
}

void EkzPatch::InitControlPoints(int pCount)
{
    // The U and V counts are not touched here. ContentReadFrom accepts only a grid whose product
    // is the point count, so a count passed here has to agree with the grid already set.
    EkzGeometry::InitControlPoints(pCount);
}

void EkzPatch::SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex)
{
    EkzGeometry::SetControlPointAt(pCtrlPoint, pIndex);
}

void EkzPatch::InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType)
{
    // The check comes before the multiplication below because a signed product must not overflow:
    // 50000 by 50000 would be 2,500,000,000, above the 2,147,483,647 a 32-bit int can hold.
    if (!EkzNurbsKnots::GridFits(pUCount, pVCount))
        return;
    mUCount = pUCount;
    mVCount = pVCount;
    mUType = pUType;
    mVType = pVType;
    EkzGeometry::InitControlPoints(pUCount * pVCount);
}

void EkzPatch::SetStep(int pUStep, int pVStep)
{
    mUStep = pUStep;
    mVStep = pVStep;
}

void EkzPatch::SetClosed(bool pU, bool pV)
{
    mUClosed = pU;
    mVClosed = pV;
}

void EkzPatch::SetUCapped(bool pUBottom, bool pUTop)
{
    mUCappedBottom = pUBottom;
    mUCappedTop = pUTop;
}

void EkzPatch::SetVCapped(bool pVBottom, bool pVTop)
{
    mVCappedBottom = pVBottom;
    mVCappedTop = pVTop;
}

namespace
{
bool WriteInt(EkzStream& pStream, int32_t pValue)
{
    return pStream.Write(&pValue, 4) == 4;
}

bool WriteFlag(EkzStream& pStream, bool pValue)
{
    // A bool is turned into one byte of 0 or 1, so the stream does not depend on how a platform
    // stores bool.
    const unsigned char lByte = pValue ? 1 : 0;
    return pStream.Write(&lByte, 1) == 1;
}

bool ReadInt(const EkzStream& pStream, int32_t& pValue)
{
    // A short read counts as failure, so callers stop at the first field that is cut off.
    return pStream.Read(&pValue, 4) == 4;
}

// Any byte but 0 is true.
bool ReadFlag(const EkzStream& pStream, bool& pValue)
{
    unsigned char lByte = 0;
    if (pStream.Read(&lByte, 1) != 1)
        return false;
    pValue = lByte != 0;
    return true;
}
} // namespace

bool EkzPatch::ContentWriteTo(EkzStream& pStream) const
{
    // The order of these values is the stream format. A field added or moved here needs the same
    // change in ContentReadFrom, or the values after it are read into the wrong members.
    const int32_t lInts[] = {mUType, mVType, mUCount, mVCount, mUStep, mVStep};
    for (int32_t lValue : lInts)
    {
        if (!WriteInt(pStream, lValue))
            return false;
    }
    const bool lFlags[] = {mUClosed, mVClosed, mUCappedBottom, mUCappedTop, mVCappedBottom, mVCappedTop};
    for (bool lFlag : lFlags)
    {
        if (!WriteFlag(pStream, lFlag))
            return false;
    }
    if (!WriteInt(pStream, mSurfaceMode))
        return false;
    return EkzGeometry::ContentWriteTo(pStream);
}

bool EkzPatch::ContentReadFrom(const EkzStream& pStream)
{
    int32_t lValue = 0;
    // The first two slots are null because the types are enums, not ints; the loop reads them
    // through lValue and casts. The other four are stored through their pointers.
    int32_t* lInts[] = {nullptr, nullptr, &mUCount, &mVCount, &mUStep, &mVStep};
    for (int i = 0; i < 6; ++i)
    {
        if (!ReadInt(pStream, lValue))
            return false;
        if (i == 0)
            mUType = static_cast<EType>(lValue);
        else if (i == 1)
            mVType = static_cast<EType>(lValue);
        else
            *lInts[i] = lValue;
    }
    bool* lFlags[] = {&mUClosed, &mVClosed, &mUCappedBottom, &mUCappedTop, &mVCappedBottom, &mVCappedTop};
    for (bool* lFlag : lFlags)
    {
        if (!ReadFlag(pStream, *lFlag))
            return false;
    }
    if (!ReadInt(pStream, lValue))
        return false;
    mSurfaceMode = static_cast<EkzGeometry::ESurfaceMode>(lValue);

    // The grid must be a count of points the rest of the stream can hold: the count and the
    // points of the geometry's content.
    const bool lFits = EkzNurbsKnots::GridFits(mUCount, mVCount) &&
                       EkzLayerElement::ContentHolds(pStream, 4 + 32 * static_cast<EkzUInt64>(mUCount) * mVCount);
    // GridFits is evaluated first, so the byte count is worked out only for a grid that passed. A
    // 4 by 3 grid asks for 4 + 32 * 12 = 388 bytes still to come.
    if (!lFits)
    {
        mUCount = 0;
        mVCount = 0;
        return false;
    }
    // A stream that cannot tell its size leaves the sizing to the content's own checked count.
    const bool lSizeKnown = !EkzLayerElement::ContentHolds(pStream, UINT64_MAX);
    // No stream of known size can hold UINT64_MAX bytes, so a yes to that question marks one of
    // unknown size. Sizing early is then skipped, since the counts have not been checked against
    // real data.
    if (lSizeKnown)
        EkzGeometry::InitControlPoints(mUCount * mVCount);
    if (!EkzGeometry::ContentReadFrom(pStream))
        return false;
    // The content is this process's own: a grid that is not its point count is damage.
    if (static_cast<int64_t>(mUCount) * mVCount != GetControlPointsCount())
    {
        mUCount = 0;
        mVCount = 0;
        return false;
    }
    return true;
}

EkzObject& EkzPatch::Copy(const EkzObject& pObject)
{
    // Copying onto itself must stop here, because Reset would wipe the very fields that are about
    // to be read. The cast below is reached only after Copyable accepts the object.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzPatch& lSource = static_cast<const EkzPatch&>(pObject);
    Reset();
    mSurfaceMode = lSource.mSurfaceMode;
    mUStep = lSource.mUStep;
    mVStep = lSource.mVStep;
    mUClosed = lSource.mUClosed;
    mVClosed = lSource.mVClosed;
    mUCappedBottom = lSource.mUCappedBottom;
    mUCappedTop = lSource.mUCappedTop;
    mVCappedBottom = lSource.mVCappedBottom;
    mVCappedTop = lSource.mVCappedTop;
    mUType = lSource.mUType;
    mVType = lSource.mVType;
    mUCount = lSource.mUCount;
    mVCount = lSource.mVCount;
    EkzGeometry::Copy(pObject);
    return *this;
}
