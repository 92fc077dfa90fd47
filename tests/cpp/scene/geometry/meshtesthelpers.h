#ifndef EKZ_TESTS_SCENE_GEOMETRY_MESHTESTHELPERS_H
#define EKZ_TESTS_SCENE_GEOMETRY_MESHTESTHELPERS_H

#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "scene/geometry/nodetesthelpers.h"

#include <initializer_list>
#include <vector>

// Values of element and mesh arrays as vectors, so that comparisons print them.
template <class T> std::vector<T> Values(const EkzLayerElementArrayTemplate<T>& pArray)
{
    std::vector<T> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}

template <class T> std::vector<T> Values(const EkzArray<T>& pArray)
{
    std::vector<T> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}

inline std::vector<int> EdgeArray(const EkzMesh& pMesh)
{
    return Values(pMesh.GetMeshEdgeArray());
}

inline std::vector<int> PolygonVertices(const EkzMesh& pMesh)
{
    std::vector<int> lVertices;
    for (int i = 0; i < pMesh.GetPolygonVertexCount(); ++i)
        lVertices.push_back(pMesh.GetPolygonVertices()[i]);
    return lVertices;
}

// A mesh fixture with builders for the small meshes the cases use.
class MeshTestBase : public NodeTestBase
{
protected:
    void SetUp() override
    {
        NodeTestBase::SetUp();
        mMesh = EkzMesh::Create(mManager, "mesh");
        ASSERT_NE(mMesh, nullptr);
    }

public:
    // Public, so that table cases can name the builders.
    void Points(std::initializer_list<EkzVector4> pPoints)
    {
        mMesh->InitControlPoints(static_cast<int>(pPoints.size()));
        int i = 0;
        for (const EkzVector4& lPoint : pPoints)
            mMesh->SetControlPointAt(lPoint, i++);
    }

    void Polygon(std::initializer_list<int> pPoints)
    {
        mMesh->BeginPolygon();
        for (int lPoint : pPoints)
            mMesh->AddPolygon(lPoint);
        mMesh->EndPolygon();
    }

    // 0-1-2-3 in the xy plane, counter-clockwise.
    void OneQuad()
    {
        Points(
            {EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1), EkzVector4(0, 1, 0, 1)});
        Polygon({0, 1, 2, 3});
    }

    // (0, 1, 2) and (2, 1, 3): the second triangle's side 2-1 runs back along the first's 1-2.
    void TwoTriangles()
    {
        Points(
            {EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(0, 1, 0, 1), EkzVector4(1, 1, 0, 1)});
        Polygon({0, 1, 2});
        Polygon({2, 1, 3});
    }

    // The unit cube, 8 points and 6 outward-facing counter-clockwise quads.
    void Cube()
    {
        Points({EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1),
                EkzVector4(0, 1, 0, 1), EkzVector4(0, 0, 1, 1), EkzVector4(1, 0, 1, 1),
                EkzVector4(1, 1, 1, 1), EkzVector4(0, 1, 1, 1)});
        Polygon({0, 3, 2, 1}); // z = 0, facing -z
        Polygon({4, 5, 6, 7}); // z = 1, facing +z
        Polygon({0, 1, 5, 4}); // y = 0, facing -y
        Polygon({2, 3, 7, 6}); // y = 1, facing +y
        Polygon({1, 2, 6, 5}); // x = 1, facing +x
        Polygon({3, 0, 4, 7}); // x = 0, facing -x
    }

protected:
    EkzLayer* Layer0() { return mMesh->GetLayer(0); }

    EkzMesh* mMesh = nullptr;
};

#endif
