#include "ekzsdk/scene/geometry/ekzline.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzLine::ClassId;

EkzLine::EkzLine(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzLine::~EkzLine()
{
    mPointIndices.Clear();
    mEndPoints.Clear();
}

EkzClassId EkzLine::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLine::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLine>(pManager, pName, pFrom);
}

EkzLine* EkzLine::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzLine*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzLine* EkzLine::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzLine*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzLine::ConstructProperties(bool pForceSet)
{
    EkzGeometry::ConstructProperties(pForceSet);
    Renderable.StaticInit(this, "Renderable", EkzBoolDT, false, pForceSet);
}

EkzNodeAttribute::EType EkzLine::GetAttributeType() const
{
    return eLine;
}

void EkzLine::Construct(const EkzObject* pFrom)
{
    EkzGeometry::Construct(pFrom);
    Reset();
}

void EkzLine::Destruct(bool pRecursive)
{
    Reset();
    EkzGeometry::Destruct(pRecursive);
}

void EkzLine::Reset()
{
    InitControlPoints(0);
    mPointIndices.Clear();
    mEndPoints.Clear();
    ClearLayers();
}

void EkzLine::SetIndexArraySize(int pCount)
{
    if (pCount < 0)
        return;
    if (pCount == 0)
    {
        mPointIndices.Clear();
        return;
    }
    mPointIndices.Resize(pCount);
    mPointIndices.Compact();
}

int EkzLine::GetIndexArraySize() const
{
    return mPointIndices.GetCount();
}

int EkzLine::GetPointIndexAt(int pPosition) const
{
    if (pPosition < 0 || pPosition >= mPointIndices.GetCount())
        return -1;
    return mPointIndices.GetAt(pPosition);
}

bool EkzLine::SetPointIndexAt(int pPointIndex, int pPosition, bool pAsEndPoint)
{
    if (pPosition < 0 || pPosition >= mPointIndices.GetCount())
        return false;
    if (pPointIndex < 0 || pPointIndex >= GetControlPointsCount())
        return false;
    mPointIndices.SetAt(pPosition, pPointIndex);
    return pAsEndPoint ? AddEndPoint(pPosition) : true;
}

bool EkzLine::AddPointIndex(int pPointIndex, bool pAsEndPoint)
{
    if (pPointIndex < 0 || pPointIndex >= GetControlPointsCount())
        return false;
    mPointIndices.Add(pPointIndex);
    return pAsEndPoint ? AddEndPoint(mPointIndices.GetCount() - 1) : true;
}

bool EkzLine::AddEndPoint(int pPosition)
{
    if (pPosition < 0 || pPosition >= mPointIndices.GetCount())
        return false;
    if (mEndPoints.GetCount() > 0 && mEndPoints.GetLast() >= pPosition)
        return false;
    mEndPoints.Add(pPosition);
    return true;
}

int EkzLine::GetEndPointAt(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mEndPoints.GetCount())
        return -1;
    return mEndPoints.GetAt(pIndex);
}

int EkzLine::GetEndPointCount() const
{
    return mEndPoints.GetCount();
}

EkzObject& EkzLine::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzGeometry::Copy(pObject);
    if (&pObject != this)
    {
        const EkzLine& lOther = static_cast<const EkzLine&>(pObject);
        mPointIndices = lOther.mPointIndices;
        mEndPoints = lOther.mEndPoints;
    }
    return *this;
}
