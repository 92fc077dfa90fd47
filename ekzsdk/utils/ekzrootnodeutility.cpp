#include "ekzsdk/utils/ekzrootnodeutility.h"

#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

const char* EkzRootNodeUtility::sEkzRootNodePrefix = "Ekz_Root";

bool EkzRootNodeUtility::IsEkzRootNode(EkzNode* pNode)
{
    if (!pNode)
        return false;
    const char* lName = pNode->GetName();
    return lName && strstr(lName, sEkzRootNodePrefix) != nullptr;
}
