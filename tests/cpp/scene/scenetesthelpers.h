#ifndef EKZ_TESTS_SCENE_SCENETESTHELPERS_H
#define EKZ_TESTS_SCENE_SCENETESTHELPERS_H

#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A manager and a scene for each test; every block taken from the allocation hooks must be back
// at the end.
class SceneTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        ShadingTest::SetUp();
        mScene = EkzScene::Create(mManager, "scene");
    }

    template <class T> T* InScene(const char* pName) { return Make<T>(pName, mScene); }

    // A node of the scene below the parent (the root node when none is given).
    EkzNode* Node(const char* pName, EkzNode* pParent = nullptr)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
        return lNode;
    }

    // A mesh of the scene with the given points, as the node's attribute.
    EkzMesh* MeshOn(EkzNode* pNode, const std::vector<EkzVector4>& pPoints)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, (std::string(pNode->GetName()) + "Mesh").c_str());
        lMesh->InitControlPoints(static_cast<int>(pPoints.size()));
        for (size_t i = 0; i < pPoints.size(); ++i)
            lMesh->SetControlPointAt(pPoints[i], static_cast<int>(i));
        pNode->SetNodeAttribute(lMesh);
        return lMesh;
    }

    EkzScene* mScene = nullptr;
};

#endif
