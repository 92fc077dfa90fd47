/*
 * Builds a scene from a flat list and owns the manager behind it. Parents must precede their
 * children, since mParent indexes the nodes made so far: with 0 a node goes under the first one,
 * with -1 under the scene's root.
 */
#ifndef EKZ_TESTS_UTILS_NAMETREE_H
#define EKZ_TESTS_UTILS_NAMETREE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <string>
#include <vector>

// A scene whose nodes are given by (name, namespace, parent index; -1 for the root).
struct NameTree
{
    struct Entry
    {
        const char* mName;
        const char* mNameSpace;
        int mParent;
    };

    explicit NameTree(const std::vector<Entry>& pEntries)
        : mManager(EkzManager::Create()), mScene(EkzScene::Create(mManager, "scene"))
    {
        for (const Entry& lEntry : pEntries)
        {
            EkzNode* lNode = EkzNode::Create(mScene, lEntry.mName);
            lNode->SetNameSpace(lEntry.mNameSpace);
            (lEntry.mParent < 0 ? mScene->GetRootNode() : mNodes[lEntry.mParent])->AddChild(lNode);
            mNodes.push_back(lNode);
        }
    }
    // The scene and its nodes go with the manager, so pointers taken from mNodes end here.
    ~NameTree() { mManager->Destroy(); }
    NameTree(const NameTree&) = delete;
    NameTree& operator=(const NameTree&) = delete;

    // The nodes' current names, in the order they were made.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> lNames;
        for (EkzNode* lNode : mNodes)
            lNames.push_back(lNode->GetName());
        return lNames;
    }

    // Must stay declared before mScene, whose initialiser uses it.
    EkzManager* mManager;
    EkzScene* mScene;
    std::vector<EkzNode*> mNodes;
};

#endif
