#ifndef EKZSDK_UTILS_EKZROOTNODEUTILITY_H
#define EKZSDK_UTILS_EKZROOTNODEUTILITY_H

class EkzNode;

// Completed with the scene utilities; for now the recognition of conversion roots: nodes put
// between the scene's root node and its children to carry a conversion.
class EkzRootNodeUtility
{
public:
    // "Ekz_Root".
    static const char* sEkzRootNodePrefix;

    // False for null; else whether the node's name contains the prefix anywhere, case counting.
    static bool IsEkzRootNode(EkzNode* pNode);
};

#endif
