// The object operations on shading implementations: declared by the object model, defined
// beside the implementation class.
#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"

namespace
{
// Limits the queries below to implementations, which is what makes the static casts of their
// results valid.
EkzCriteria ImplementationCriteria()
{
    return EkzCriteria::ObjectType(EkzImplementation::ClassId);
}
} // namespace

// The implementation becomes a destination of this object, so the lookups below go through the
// destination side.
bool EkzObject::AddImplementation(EkzImplementation* pImplementation)
{
    return pImplementation && RootProperty.ConnectDstObject(pImplementation);
}

bool EkzObject::RemoveImplementation(EkzImplementation* pImplementation)
{
    if (!pImplementation)
        return false;
    // The default is cleared before the link is cut, so it does not go on naming an implementation
    // that has been removed.
    Extra* lExtra = FindExtra();
    if (lExtra && lExtra->mDefaultImplementation == pImplementation)
        lExtra->mDefaultImplementation = nullptr;
    return RootProperty.DisconnectDstObject(pImplementation);
}

bool EkzObject::HasDefaultImplementation() const
{
    const Extra* lExtra = FindExtra();
    return lExtra && lExtra->mDefaultImplementation;
}

EkzImplementation* EkzObject::GetDefaultImplementation() const
{
    const Extra* lExtra = FindExtra();
    return lExtra ? lExtra->mDefaultImplementation : nullptr;
}

// A null or unconnected implementation is ignored and the previous default stays, so passing null
// does not clear it.
void EkzObject::SetDefaultImplementation(EkzImplementation* pImplementation)
{
    // MakeExtra is called only once there is a default to store; the readers use FindExtra and
    // treat a null result as no default.
    if (pImplementation && RootProperty.IsConnectedDstObject(pImplementation))
        MakeExtra().mDefaultImplementation = pImplementation;
}

int EkzObject::GetImplementationCount(const EkzImplementationFilter* pFilter) const
{
    const EkzCriteria lCriteria = ImplementationCriteria();
    const int lCount = RootProperty.GetDstObjectCount(lCriteria);
    if (!pFilter)
        return lCount;
    int lMatches = 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (pFilter->Match(RootProperty.GetDstObject(lCriteria, i)))
            ++lMatches;
    }
    return lMatches;
}

// With a filter, pIndex counts matches, not connections.
EkzImplementation* EkzObject::GetImplementation(int pIndex, const EkzImplementationFilter* pFilter) const
{
    if (pIndex < 0)
        return nullptr;
    const EkzCriteria lCriteria = ImplementationCriteria();
    if (!pFilter)
        return static_cast<EkzImplementation*>(RootProperty.GetDstObject(lCriteria, pIndex));
    const int lCount = RootProperty.GetDstObjectCount(lCriteria);
    int lMatches = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lImplementation = RootProperty.GetDstObject(lCriteria, i);
        // The counter advances only on a match. For pIndex 1 with matches at positions 0 and 2,
        // position 0 compares 0 with 1, and position 2 compares 1 with 1 and is returned.
        if (pFilter->Match(lImplementation) && lMatches++ == pIndex)
            return static_cast<EkzImplementation*>(lImplementation);
    }
    return nullptr;
}
