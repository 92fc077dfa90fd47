#include "ekzsdk/utils/ekzrootnodeutility.h"

#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/internal/ekzconversionroot.h"

#include <cstring>

const char* EkzRootNodeUtility::sEkzRootNodePrefix = "Ekz_Root";

bool EkzRootNodeUtility::IsEkzRootNode(EkzNode* pNode)
{
    if (!pNode)
        return false;
    const char* lName = pNode->GetName();
    return lName && strstr(lName, sEkzRootNodePrefix) != nullptr;
}

// The conversions of the scene ask through this, so that a prefix set here applies to them too.
bool EkzIsConversionRoot(EkzNode* pNode)
{
    return EkzRootNodeUtility::IsEkzRootNode(pNode);
}
