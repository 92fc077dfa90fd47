#include "ekzsdk/core/ekzobject.h"

bool EkzObject::mWipeMode = false;

void EkzObject::SetWipeMode(bool pWipeMode)
{
    mWipeMode = pWipeMode;
}

bool EkzObject::GetWipeMode()
{
    return mWipeMode;
}
