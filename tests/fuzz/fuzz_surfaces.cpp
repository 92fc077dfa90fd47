// Fuzz target: bytes become a patch and a NURBS (types, orders, counts, steps, closed flags,
// knots, weights, a skin and a blend shape), which are triangulated, converted into one another
// and flipped. Every run must end and every mesh must name only points that exist.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Drives the geometry converter over two surfaces decoded from one byte cursor, and traps when a
// triangulated result refers to a missing point. The cursor is shared by reference through the
// whole decode, in the order patch, its deformers, NURBS, its deformers, flip flags, so an added
// or dropped read shifts the meaning of the bytes after it. Conversions start once both surfaces
// are complete, and some take the result of the one before as their source.
void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

struct Bytes
{
    // Borrowed from the caller. mAt stops at mSize, so a short input still fills the later fields,
    // with zeros.
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    int Next() { return mAt < mSize ? mData[mAt++] : 0; }
    // Gives -128 to 127: byte 200 becomes -56.
    int Signed() { return static_cast<int8_t>(static_cast<uint8_t>(Next())); }
};

// Null and attributes that are not meshes pass unchecked, so a conversion may refuse its input.
void CheckMesh(EkzNodeAttribute* pAttribute)
{
    if (!pAttribute || pAttribute->GetAttributeType() != EkzNodeAttribute::eMesh)
        return;
    EkzMesh* lMesh = static_cast<EkzMesh*>(pAttribute);
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p)
        for (int v = 0; v < lMesh->GetPolygonSize(p); ++v)
        {
            const int lPoint = lMesh->GetPolygonVertex(p, v);
            Require(lPoint >= 0 && lPoint < lMesh->GetControlPointsCount());
        }
}

// A skin of one cluster and a blend shape of one target; indices and counts from the bytes.
void AddDeformers(EkzScene* pScene, EkzGeometry* pGeometry, Bytes& pBytes)
{
    // Read even when it selects nothing. Bit 0 adds the skin, bit 1 the blend shape, and bit 2
    // gives the target a point count of its own.
    const int lFlags = pBytes.Next();
    if (lFlags & 1)
    {
        EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
        EkzCluster* lCluster = EkzCluster::Create(pScene, "cluster");
        EkzNode* lBone = EkzNode::Create(pScene, "bone");
        lCluster->SetLink(lBone);
        lCluster->SetLinkMode(static_cast<EkzCluster::ELinkMode>(pBytes.Next() % 3));
        const int lCount = pBytes.Next() % 16;
        // Indices ignore the point count and may be negative; weights run from -8.0 to 7.9375.
        for (int i = 0; i < lCount; ++i)
            lCluster->AddControlPointIndex(pBytes.Signed(), pBytes.Signed() / 16.0);
        lSkin->AddCluster(lCluster);
        pGeometry->AddDeformer(lSkin);
    }
    if (lFlags & 2)
    {
        EkzBlendShape* lBlend = EkzBlendShape::Create(pScene, "bs");
        pGeometry->AddDeformer(lBlend);
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(pScene, "ch");
        lBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lTarget = EkzShape::Create(pScene, "target");
        // Without bit 2 the count comes from the geometry, whose control points must therefore be
        // set up before this call. With it, byte 50 gives 10 points whatever the geometry has.
        const int lCount = (lFlags & 4) ? pBytes.Next() % 40 : pGeometry->GetControlPointsCount();
        lTarget->InitControlPoints(lCount);
        for (int i = 0; i < lCount; ++i)
            lTarget->SetControlPointAt(EkzVector4(pBytes.Signed(), pBytes.Signed(), pBytes.Signed(), 1.0), i);
        pGeometry->AddShape(0, 0, lTarget);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    Bytes lBytes{pData, pSize < 1024 ? pSize : 1024};
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzGeometryConverter lConverter(lManager);

    // A patch: types, counts below 12, steps below 8, closed flags.
    EkzPatch* lPatch = EkzPatch::Create(lScene, "patch");
    const int lUType = lBytes.Next() % 6;
    const int lVType = lBytes.Next() % 6;
    const int lU = lBytes.Next() % 12;
    const int lV = lBytes.Next() % 12;
    lPatch->InitControlPoints(lU, static_cast<EkzPatch::EType>(lUType), lV, static_cast<EkzPatch::EType>(lVType));
    // The remainder keeps its sign: byte 0xF7 is -9 and gives -1, so steps run from -7 to 7, zero
    // included.
    lPatch->SetStep(lBytes.Signed() % 8, lBytes.Signed() % 8);
    const int lClosed = lBytes.Next();
    lPatch->SetClosed(lClosed & 1, lClosed & 2);
    for (int i = 0; i < lPatch->GetControlPointsCount(); ++i)
        lPatch->SetControlPointAt(EkzVector4(lBytes.Signed(), lBytes.Signed(), lBytes.Signed(), 1.0), i);
    AddDeformers(lScene, lPatch, lBytes);
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(lPatch);

    // A NURBS: orders up to 6, counts below 10, forms, steps, knots and weights from the bytes.
    EkzNurbs* lNurbs = EkzNurbs::Create(lScene, "nurbs");
    // Orders start at 0 and are drawn independently of the counts, so a count may be smaller than
    // its order.
    lNurbs->SetOrder(static_cast<unsigned int>(lBytes.Next() % 7), static_cast<unsigned int>(lBytes.Next() % 7));
    const int lNU = lBytes.Next() % 10;
    const int lNV = lBytes.Next() % 10;
    lNurbs->InitControlPoints(lNU, static_cast<EkzNurbs::EType>(lBytes.Next() % 4), lNV,
                              static_cast<EkzNurbs::EType>(lBytes.Next() % 4));
    lNurbs->SetStep(lBytes.Signed() % 8, lBytes.Signed() % 8);
    // The fourth component runs from -4.0 to 3.96875, so zero and negative weights occur.
    for (int i = 0; i < lNurbs->GetControlPointsCount(); ++i)
        lNurbs->SetControlPointAt(
            EkzVector4(lBytes.Signed(), lBytes.Signed(), lBytes.Signed(), lBytes.Signed() / 32.0), i);
    // The U knots are a running sum that never decreases: bytes 1, 2, 3 give 1, 3, 3.
    double lKnot = 0.0;
    for (int i = 0; lNurbs->GetUKnotVector() && i < lNurbs->GetUKnotCount(); ++i)
        lNurbs->GetUKnotVector()[i] = lKnot += lBytes.Next() % 3;
    lKnot = 0.0;
    // V steps run from -1 to 2, so this vector may decrease: bytes 0, 3, 1 give -1, 1, 1. Once the
    // input has run out it falls by 1 per knot, while U knots stay level.
    for (int i = 0; lNurbs->GetVKnotVector() && i < lNurbs->GetVKnotCount(); ++i)
        lNurbs->GetVKnotVector()[i] = lKnot += (lBytes.Next() % 4) - 1;
    AddDeformers(lScene, lNurbs, lBytes);

    CheckMesh(lConverter.Triangulate(lNurbs, false));
    EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs);
    CheckMesh(lConverter.Triangulate(lSurface, false));
    if (EkzNurbs* lBack = lConverter.ConvertNurbsSurfaceToNurbs(lSurface))
        CheckMesh(lConverter.Triangulate(lBack, false));
    if (EkzNurbs* lFlipped = lConverter.FlipNurbs(lNurbs, lBytes.Next() & 1, lBytes.Next() & 1))
        lFlipped->Destroy();
    if (EkzNurbs* lFromPatch = lConverter.ConvertPatchToNurbs(lPatch))
        CheckMesh(lConverter.Triangulate(lFromPatch, false));
    // Comes after the conversion to NURBS, which still reads the patch.
    CheckMesh(lConverter.Triangulate(lPatch, true));
    lManager->Destroy();
    return 0;
}
