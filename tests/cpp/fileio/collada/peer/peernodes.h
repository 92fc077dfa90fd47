#ifndef EKZ_TESTS_FILEIO_COLLADA_PEER_PEERNODES_H
#define EKZ_TESTS_FILEIO_COLLADA_PEER_PEERNODES_H

#include <assimp/scene.h>

// The node and all its descendants, as the peer importer holds them.
inline int CountPeerNodes(const aiNode* pNode)
{
    int lCount = 1;
    for (unsigned i = 0; i < pNode->mNumChildren; ++i)
        lCount += CountPeerNodes(pNode->mChildren[i]);
    return lCount;
}

#endif
