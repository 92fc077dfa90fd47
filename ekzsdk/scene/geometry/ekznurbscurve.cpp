#include "ekzsdk/scene/geometry/ekznurbscurve.h"

EkzClassId EkzNurbsCurve::ClassId;

EkzNurbsCurve::EkzNurbsCurve(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzNurbsCurve::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNurbsCurve::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNurbsCurve>(pManager, pName, pFrom);
}
