#include "ekzsdk/scene/animation/kfcurve.h"

namespace
{
// The engine keeps no pools yet: only whether they would exist.
bool gsGlobalsAllocated = false;
} // namespace

void KFCurve::AllocateGlobals()
{
    gsGlobalsAllocated = true;
}

void KFCurve::FreeGlobals()
{
    gsGlobalsAllocated = false;
}

bool KFCurve::GlobalsAllocated()
{
    return gsGlobalsAllocated;
}
