// Geometry, layer elements, materials and curves written by the version-7 writer and read
// back by the version-7 reader.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using scenefile::ExpectSameProperties;
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;
using textedit::Edit;
using textedit::ReadText;

// Builds scenes in mScene, writes them to files in mFolder and reads the files back into a second
// scene, which the tests compare with the first. MakeMesh supplies the shared geometry, Export
// writes whatever mScene points at, and Import reads a file into a new scene. RoundTrip joins the
// two, while EditedRoundTrip changes the ASCII text in between, so that the reader meets values
// the writer would not produce. Because the comparisons run against mScene after the write, they
// also notice a writer that alters its source. Callers attach the mesh to a node themselves and
// own the scene they get back.
class EkzReaderEkz7GeometryTest : public scenefile::SceneTest
{
protected:
    // A triangle and a quad over five points.
    EkzMesh* MakeMesh(const char* pName)
    {
        // The points are (i, 2i, -i), so a swapped axis or a shifted point shows up in a
        // comparison. The mesh is not on a node yet; the caller passes it to AddNode.
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(5);
        for (int i = 0; i < 5; ++i)
            lMesh->SetControlPointAt(EkzVector4(i, i * 2.0, -i, 0.0), i);
        // The -1 pads the triangle to the width of the quad's row and is skipped below. The result
        // is seven polygon vertices with the point indices 0,1,2 and 0,2,3,4, and several tests
        // search the written text for exactly this sequence.
        const int kPolygons[2][4] = {{0, 1, 2, -1}, {0, 2, 3, 4}};
        for (const auto& lPolygon : kPolygons)
        {
            lMesh->BeginPolygon();
            for (int lIndex : lPolygon)
                if (lIndex >= 0)
                    lMesh->AddPolygon(lIndex);
            lMesh->EndPolygon();
        }
        return lMesh;
    }

    // Reports the outcome through the return value and pStatus instead of expecting success,
    // because some tests need the write to fail. The scene is not a parameter: a test that wants
    // to write another scene has to exchange mScene for the call.
    bool Export(const std::string& pPath, int pFormat, EkzStatus* pStatus = nullptr,
                const char* pVersion = "EKZ202000")
    {
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(pPath.c_str(), pFormat));
        lExporter->SetFileExportVersion(pVersion);
        const bool lWritten = lExporter->Export(mScene);
        // The status belongs to the exporter, so it is copied out before Destroy; afterwards there
        // would be nothing left to ask.
        if (pStatus)
            *pStatus = lExporter->GetStatus();
        lExporter->Destroy();
        return lWritten;
    }

    // Reads the file into a new scene; pRelaxed asks for the relaxed check.
    EkzScene* Import(const std::string& pPath, bool pRelaxed = false, EkzStatus* pStatus = nullptr)
    {
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "io");
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", pRelaxed);
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // The same arguments serve binary and ASCII files, so the form is not told to the
        // importer. If Initialize fails, the && skips the read and the status still describes the
        // failure.
        const bool lOk = lImporter->Initialize(pPath.c_str(), -1, lSettings) && lImporter->Import(lRead);
        // A true result does not mean a clean status. A refused record leaves Import true and puts
        // its error here, which is how the tests with damaged files pass the EXPECT_TRUE below and
        // still check a code or a text.
        if (pStatus)
            *pStatus = lImporter->GetStatus();
        lImporter->Destroy();
        lSettings->Destroy();
        // This check does not end the helper, so the scene is returned even after a failed read,
        // possibly without the expected objects. Callers therefore assert on what they look up
        // before they use it.
        EXPECT_TRUE(lOk);
        return lRead;
    }

    EkzScene* RoundTrip(int pFormat, const char* pName, const char* pVersion = "EKZ202000")
    {
        const std::string lPath = mFolder.File(pName);
        EkzStatus lStatus;
        // The message is evaluated after Export has run, and only when it failed, so lStatus is
        // already filled when its text is printed.
        EXPECT_TRUE(Export(lPath, pFormat, &lStatus, pVersion)) << lStatus.GetErrorString();
        return Import(lPath);
    }

    // Exports as ASCII, edits the text and reads it back.
    EkzScene* EditedRoundTrip(const std::string& pFrom, const std::string& pTo, bool pRelaxed,
                              EkzStatus* pStatus)
    {
        // Repeated calls reuse this one name. That works because the file is exported afresh
        // before it is edited, so an earlier case's edit does not carry over.
        const std::string lPath = mFolder.File("edited.ekz");
        EXPECT_TRUE(Export(lPath, kASCII));
        const std::string lText = Edit(ReadText(lPath), {{pFrom, pTo}});
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // Import opens the file. Binary mode keeps the line ends as they were read, with no
        // translation on Windows.
        std::ofstream(lPath, std::ios::binary) << lText;
        return Import(lPath, pRelaxed, pStatus);
    }
};

// Knots 0, 1, 2, ... in both directions: a strict read keeps only surfaces whose knots rise.
void RisingKnots(EkzNurbsSurface* pSurface)
{
    // The loop bounds come from the surface itself, so the orders and the grid have to be set
    // first. Both callers do this after SetOrder and InitControlPoints.
    for (int i = 0; i < pSurface->GetUKnotCount(); ++i)
        pSurface->GetUKnotVector()[i] = i;
    for (int i = 0; i < pSurface->GetVKnotCount(); ++i)
        pSurface->GetVKnotVector()[i] = i;
}

// ---------------------------------------------------------------------------------------------
// Comparisons, value by value

template <class T>
void ExpectSameArray(EkzLayerElementArrayTemplate<T>& pFrom, EkzLayerElementArrayTemplate<T>& pTo)
{
    // A fatal assertion in a helper leaves just that helper, not the calling test. Here it keeps
    // GetAt from reaching past the shorter array when the counts differ.
    ASSERT_EQ(pTo.GetCount(), pFrom.GetCount());
    for (int i = 0; i < pFrom.GetCount(); ++i)
        EXPECT_TRUE(pTo.GetAt(i) == pFrom.GetAt(i)) << "item " << i;
}

// Compares what an element says about its arrays: the mapping, the reference mode and the name. It
// stands apart from the array comparison because materials need the head check but a different
// treatment of their arrays.
void ExpectSameElementHead(const EkzLayerElement* pFrom, const EkzLayerElement* pTo)
{
    ASSERT_NE(pFrom, nullptr);
    ASSERT_NE(pTo, nullptr);
    EXPECT_EQ(pTo->GetMappingMode(), pFrom->GetMappingMode());
    EXPECT_EQ(pTo->GetReferenceMode(), pFrom->GetReferenceMode());
    EXPECT_STREQ(pTo->GetName(), pFrom->GetName());
}

template <class E> void ExpectSameElement(E* pFrom, E* pTo)
{
    ExpectSameElementHead(pFrom, pTo);
    // The assertions in ExpectSameElementHead end that function and not this one, so the null test
    // is repeated here before the pointers are followed. The failure has been recorded by then.
    if (!pFrom || !pTo)
        return;
    ExpectSameArray(pFrom->GetDirectArray(), pTo->GetDirectArray());
    ExpectSameArray(pFrom->GetIndexArray(), pTo->GetIndexArray());
}

// Goes from points to polygons to layers and stops at the first count that differs, since the
// loops after it index both meshes with pFrom's counts. Edges, smoothness and user data values are
// not compared here; the tests that set them check them on their own.
void ExpectSameMesh(EkzMesh& pFrom, EkzMesh& pTo)
{
    ASSERT_EQ(pTo.GetControlPointsCount(), pFrom.GetControlPointsCount());
    // Three components are compared, x, y and z. The fourth is left out; MakeMesh sets it to 0.0.
    for (int i = 0; i < pFrom.GetControlPointsCount(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(pTo.GetControlPoints()[i].mData[c], pFrom.GetControlPoints()[i].mData[c]);
    ASSERT_EQ(pTo.GetPolygonCount(), pFrom.GetPolygonCount());
    for (int p = 0; p < pFrom.GetPolygonCount(); ++p)
    {
        ASSERT_EQ(pTo.GetPolygonSize(p), pFrom.GetPolygonSize(p));
        for (int v = 0; v < pFrom.GetPolygonSize(p); ++v)
            EXPECT_EQ(pTo.GetPolygonVertex(p, v), pFrom.GetPolygonVertex(p, v));
    }
    ASSERT_EQ(pTo.GetLayerCount(), pFrom.GetLayerCount());
    for (int l = 0; l < pFrom.GetLayerCount(); ++l)
    {
        SCOPED_TRACE(l);
        EkzLayer* lFrom = pFrom.GetLayer(l);
        EkzLayer* lTo = pTo.GetLayer(l);
        // Presence is compared for the whole range of kinds and in both directions, so an element
        // that appears from nowhere fails just as a lost one does. The loop relies on the
        // enumerators between eNormal and eVisibility being consecutive numbers.
        for (int lKind = EkzLayerElement::eNormal; lKind <= EkzLayerElement::eVisibility; ++lKind)
            EXPECT_EQ(lTo->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind)) != nullptr,
                      lFrom->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind)) != nullptr)
                << "kind " << lKind;
        if (lFrom->GetNormals())
            ExpectSameElement(lFrom->GetNormals(), lTo->GetNormals());
        if (lFrom->GetUVs())
            ExpectSameElement(lFrom->GetUVs(), lTo->GetUVs());
        if (lFrom->GetVertexColors())
            ExpectSameElement(lFrom->GetVertexColors(), lTo->GetVertexColors());
        if (lFrom->GetSmoothing())
            ExpectSameElement(lFrom->GetSmoothing(), lTo->GetSmoothing());
        if (lFrom->GetPolygonGroups())
            ExpectSameElement(lFrom->GetPolygonGroups(), lTo->GetPolygonGroups());
        if (lFrom->GetMaterials())
        {
            // For materials the head and the index array count. The materials themselves hang on
            // the node, and the index of a polygon refers to the node's material order, which the
            // scene test checks separately.
            ExpectSameElementHead(lFrom->GetMaterials(), lTo->GetMaterials());
            ExpectSameArray(lFrom->GetMaterials()->GetIndexArray(), lTo->GetMaterials()->GetIndexArray());
        }
    }
}

// Times must match exactly, while values may differ by the few last-place units that
// EXPECT_FLOAT_EQ allows. Interpolation and tangents are left out on purpose of the comparison:
// the test for version 7100 uses this helper on curves whose tangent modes differ.
void ExpectSameCurve(EkzAnimCurve& pFrom, EkzAnimCurve& pTo)
{
    ASSERT_EQ(pTo.KeyGetCount(), pFrom.KeyGetCount());
    for (int k = 0; k < pFrom.KeyGetCount(); ++k)
    {
        EXPECT_EQ(pTo.KeyGetTime(k).Get(), pFrom.KeyGetTime(k).Get());
        EXPECT_FLOAT_EQ(pTo.KeyGetValue(k), pFrom.KeyGetValue(k));
    }
}
} // namespace

// A whole scene travels through both forms and comes back equal, object by object.
TEST_F(EkzReaderEkz7GeometryTest, ASceneOfCameraLightTexturedMeshAndAnimationComesBackEqual)
{
    AddNode("Eye", EkzCamera::Create(mScene, "Eye"))->LclTranslation.Set(EkzDouble3(0.0, 5.0, 20.0));
    EkzLight* lLight = EkzLight::Create(mScene, "Lamp");
    lLight->Intensity.Set(75.0);
    AddNode("Lamp", lLight);

    // The mesh and its node share the name "Shape", so lookups further down need the class as well
    // as the name to tell them apart.
    EkzMesh* lMesh = MakeMesh("Shape");
    EkzNode* lMeshNode = AddNode("Shape", lMesh);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // One normal for each of the seven polygon vertices, as the mapping asks. The y component
    // alternates 0,1,0,1,0,1,0, so a normal that moved by one place would be noticed.
    for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, i % 2, 1.0, 1.0));
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // Four UVs, (0,1), (0.25,0.75), (0.5,0.5) and (0.75,0.25), are shared by seven polygon
    // vertices. The index array becomes 0,1,2,3,0,1,2, so the reader has to keep the two arrays
    // separate with their different lengths.
    for (int i = 0; i < 4; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(i * 0.25, 1.0 - i * 0.25));
    for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i)
        lUVs->GetIndexArray().Add(i % 4);
    EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // The triangle uses the node's material 0 and the quad material 1. These numbers mean "Shiny"
    // and "Matte" because of the order of the two AddMaterial calls below; exchanging those calls
    // would exchange the polygons' materials.
    lMaterials->GetIndexArray().Add(0);
    lMaterials->GetIndexArray().Add(1);
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mScene, "Shiny");
    lPhong->Diffuse.Set(EkzDouble3(0.8, 0.1, 0.1));
    lPhong->Shininess.Set(40.0);
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(mScene, "Matte");
    lLambert->Diffuse.Set(EkzDouble3(0.1, 0.7, 0.2));
    lMeshNode->AddMaterial(lPhong);
    lMeshNode->AddMaterial(lLambert);

    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Base");
    lStack->AddMember(lLayer);
    lMeshNode->LclTranslation.GetCurveNode(lLayer, true);
    // The last argument asks for the curve to be created. The lookup in the scene read back omits
    // it, so a curve missing there gives a null pointer instead of a fresh empty curve.
    EkzAnimCurve* lCurve = lMeshNode->LclTranslation.GetCurve(lLayer, "X", true);
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyModifyBegin();
    // Keys at 0, 0.5 and 1 second with the values -1, 2 and 5.
    for (int k = 0; k < 3; ++k)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(k * 0.5);
        const int lKey = lCurve->KeyAdd(lTime);
        lCurve->KeySetValue(lKey, k * 3.0f - 1.0f);
    }
    lCurve->KeyModifyEnd();
    // The take's span is written from the stack's: one that covers the keys stays as it is.
    EkzTime lStop;
    lStop.SetSecondDouble(1.0);
    lStack->SetLocalTimeSpan(EkzTimeSpan(EkzTime(0), lStop));
    lStack->SetReferenceTimeSpan(EkzTimeSpan(EkzTime(0), lStop));

    // The same source scene is written twice, so the second pass also depends on the first write
    // having left it unchanged. Separate file names keep the ASCII pass from reading the binary
    // file.
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat == kBinary ? "binary" : "ASCII");
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "scene.ekz" : "scene-ascii.ekz");
        ASSERT_NE(lRead, nullptr);

        // Objects by class and name, with their values.
        const std::pair<const char*, const EkzClassId*> kObjects[] = {
            {"Eye", &EkzCamera::ClassId},           {"Lamp", &EkzLight::ClassId},
            {"Shape", &EkzMesh::ClassId},           {"Shiny", &EkzSurfacePhong::ClassId},
            {"Matte", &EkzSurfaceLambert::ClassId}, {"Take", &EkzAnimStack::ClassId},
            {"Base", &EkzAnimLayer::ClassId}};
        // Find also accepts objects of a derived class, as the material tests show by searching
        // with the base class. The runtime class is therefore compared as well, so that a light,
        // say, has to come back as exactly the same class.
        for (const auto& lObject : kObjects)
        {
            SCOPED_TRACE(lObject.first);
            EkzObject* lFrom = Find(mScene, lObject.first, *lObject.second);
            EkzObject* lTo = Find(lRead, lObject.first, *lObject.second);
            ASSERT_NE(lTo, nullptr);
            EXPECT_EQ(lTo->GetRuntimeClassId(), lFrom->GetRuntimeClassId());
            ExpectSameProperties(*lFrom, *lTo);
        }
        // Nodes are handled apart from the table above because they share their names with their
        // attributes and have connections to check: the parent must be the root of the scene that
        // was read, and the attribute must be attached again under its own name.
        for (const char* lName : {"Eye", "Lamp", "Shape"})
        {
            SCOPED_TRACE(lName);
            EkzNode* lFrom = Find<EkzNode>(mScene, lName, EkzNode::ClassId);
            EkzNode* lTo = Find<EkzNode>(lRead, lName, EkzNode::ClassId);
            ASSERT_NE(lTo, nullptr);
            ExpectSameProperties(*lFrom, *lTo);
            EXPECT_EQ(lTo->GetParent(), lRead->GetRootNode());
            ASSERT_NE(lTo->GetNodeAttribute(), nullptr);
            EXPECT_STREQ(lTo->GetNodeAttribute()->GetName(), lFrom->GetNodeAttribute()->GetName());
        }

        // Connections: the mesh node's materials in their order, the curve on its property.
        EkzNode* lNode = Find<EkzNode>(lRead, "Shape", EkzNode::ClassId);
        // The count is asserted before GetMaterial is called. The order matters beyond the names,
        // since the polygon material indices compared by ExpectSameMesh point into it.
        ASSERT_EQ(lNode->GetMaterialCount(), 2);
        EXPECT_STREQ(lNode->GetMaterial(0)->GetName(), "Shiny");
        EXPECT_STREQ(lNode->GetMaterial(1)->GetName(), "Matte");
        ExpectSameMesh(*lMesh, *Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId));

        EkzAnimLayer* lReadLayer = Find<EkzAnimLayer>(lRead, "Base", EkzAnimLayer::ClassId);
        ASSERT_NE(lReadLayer, nullptr);
        EkzAnimCurve* lReadCurve = lNode->LclTranslation.GetCurve(lReadLayer, "X");
        ASSERT_NE(lReadCurve, nullptr);
        ExpectSameCurve(*lCurve, *lReadCurve);
        lRead->Destroy();
    }
}

// Every geometry kind keeps its counts, forms and points; a surface asked to flip is written
// flipped, as its readers expect.
TEST_F(EkzReaderEkz7GeometryTest, SurfacesCurvesPatchesAndLinesComeBackWithTheirShapes)
{
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mScene, "Sheet");
    lSurface->SetOrder(3, 4);
    // The grid is 4 by 7 with U running fastest: point i sits at u = i % 4 and v = i / 4, by
    // integer division. Point 9, for example, is at u 1, v 2 with the value (1, 2, 4.5, 1.09). The
    // weights differ from point to point, which is why four components are compared later.
    lSurface->InitControlPoints(4, EkzNurbsSurface::eOpen, 7, EkzNurbsSurface::eOpen);
    for (int i = 0; i < 28; ++i)
        lSurface->SetControlPointAt(EkzVector4(i % 4, i / 4, 0.5 * i, 1.0 + i * 0.01), i);
    lSurface->SetFlipNormals(true);
    RisingKnots(lSurface);
    AddNode("Sheet", lSurface);

    // The same 4 by 7 layout, with orders that differ between U and V. Different counts and orders
    // are what make a transposition visible; a square grid with equal orders would hide it in the
    // counts.
    EkzNurbs* lFlipped = EkzNurbs::Create(mScene, "Flipped");
    lFlipped->SetOrder(2, 3);
    lFlipped->InitControlPoints(4, EkzNurbs::eOpen, 7, EkzNurbs::eOpen);
    for (int i = 0; i < 28; ++i)
        lFlipped->SetControlPointAt(EkzVector4(i % 4, i / 4, 0.0, 1.0), i);
    lFlipped->SetApplyFlipUV(true);
    AddNode("Flipped", lFlipped);

    EkzPatch* lPatch = EkzPatch::Create(mScene, "Patch");
    lPatch->InitControlPoints(4, EkzPatch::eBezier, 4, EkzPatch::eBSpline);
    for (int i = 0; i < 16; ++i)
        lPatch->SetControlPointAt(EkzVector4(i, -i, 2.0, 1.0), i);
    // The two directions get different settings, closed in U and open in V, so that a reader
    // mixing them up fails. In the next call the second argument is the top cap, as GetUCappedTop
    // confirms below.
    lPatch->SetClosed(true, false);
    lPatch->SetUCapped(false, true);
    AddNode("Patch", lPatch);

    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "Curve");
    lCurve->SetOrder(3);
    // No knots are set by hand here. The read curve is compared with whatever knot vector this
    // call produced for a closed curve of order 3.
    lCurve->InitControlPoints(5, EkzNurbsCurve::eClosed);
    for (int i = 0; i < 5; ++i)
        lCurve->SetControlPointAt(EkzVector4(i, i * i, 0.0, 1.0), i);
    AddNode("Curve", lCurve);

    EkzLine* lLine = EkzLine::Create(mScene, "Line");
    lLine->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        lLine->SetControlPointAt(EkzVector4(i, 1.0, 2.0, 0.0), i);
    // The second argument marks the end of a line. Points 0, 1 and 2 form the first line and point
    // 3 stands as a line of its own, which gives four indices and the two end points 2 and 3.
    for (int lIndex : {0, 1, 2})
        lLine->AddPointIndex(lIndex, lIndex == 2);
    lLine->AddPointIndex(3, true);
    AddNode("Line", lLine);

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat == kBinary ? "binary" : "ASCII");
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "kinds.ekz" : "kinds-ascii.ekz");

        EkzNurbsSurface* lSheet = Find<EkzNurbsSurface>(lRead, "Sheet", EkzNurbsSurface::ClassId);
        ASSERT_NE(lSheet, nullptr);
        EXPECT_EQ(lSheet->GetUCount(), 4);
        EXPECT_EQ(lSheet->GetVCount(), 7);
        EXPECT_EQ(lSheet->GetUOrder(), 3);
        EXPECT_EQ(lSheet->GetVOrder(), 4);
        EXPECT_EQ(lSheet->GetNurbsUType(), EkzNurbsSurface::eOpen);
        EXPECT_TRUE(lSheet->GetFlipNormals());
        for (int i = 0; i < 28; ++i)
            for (int c = 0; c < 4; ++c)
                EXPECT_DOUBLE_EQ(lSheet->GetControlPoints()[i].mData[c],
                                 lSurface->GetControlPoints()[i].mData[c]);
        for (int k = 0; k < lSurface->GetVKnotCount(); ++k)
            EXPECT_DOUBLE_EQ(lSheet->GetVKnotVector()[k], lSurface->GetVKnotVector()[k]);

        // Written transposed: 7 by 4, the point at (u, v) now at (v, u).
        EkzNurbs* lRotated = Find<EkzNurbs>(lRead, "Flipped", EkzNurbs::ClassId);
        ASSERT_NE(lRotated, nullptr);
        EXPECT_EQ(lRotated->GetUCount(), 7);
        EXPECT_EQ(lRotated->GetVCount(), 4);
        EXPECT_EQ(lRotated->GetUOrder(), 3);
        EXPECT_EQ(lRotated->GetVOrder(), 2);
        // An open direction has as many knots as points plus order. After the transposition U has
        // 7 points and order 3, hence 10 knots.
        EXPECT_EQ(lRotated->GetUKnotCount(), 7 + 3);
        ASSERT_EQ(lRotated->GetControlPointsCount(), 28);
        // In the transposed grid a row is 7 wide, so index 1 * 7 + 5 = 12 is u 5, v 1. In the
        // source this is u 1, v 5, stored at index 5 * 4 + 1 = 21 with the value (21 % 4, 21 / 4)
        // = (1, 5).
        EXPECT_DOUBLE_EQ(lRotated->GetControlPoints()[1 * 7 + 5].mData[0], 1.0);
        EXPECT_DOUBLE_EQ(lRotated->GetControlPoints()[1 * 7 + 5].mData[1], 5.0);
        // The transposition belongs to the file and not to the scene: the source still has its
        // flag and its 4 points in U. Had the writer turned the source itself, the second pass of
        // this loop would start from a different surface.
        EXPECT_TRUE(lFlipped->GetApplyFlipUV());
        EXPECT_EQ(lFlipped->GetUCount(), 4);

        EkzPatch* lReadPatch = Find<EkzPatch>(lRead, "Patch", EkzPatch::ClassId);
        ASSERT_NE(lReadPatch, nullptr);
        EXPECT_EQ(lReadPatch->GetPatchUType(), EkzPatch::eBezier);
        EXPECT_EQ(lReadPatch->GetPatchVType(), EkzPatch::eBSpline);
        EXPECT_TRUE(lReadPatch->GetUClosed());
        EXPECT_FALSE(lReadPatch->GetVClosed());
        EXPECT_TRUE(lReadPatch->GetUCappedTop());
        ASSERT_EQ(lReadPatch->GetControlPointsCount(), 16);
        // Point 9 was set to (9, -9, 2, 1), so its y component identifies it.
        EXPECT_DOUBLE_EQ(lReadPatch->GetControlPoints()[9].mData[1], -9.0);

        EkzNurbsCurve* lReadCurve = Find<EkzNurbsCurve>(lRead, "Curve", EkzNurbsCurve::ClassId);
        ASSERT_NE(lReadCurve, nullptr);
        EXPECT_EQ(lReadCurve->GetType(), EkzNurbsCurve::eClosed);
        EXPECT_EQ(lReadCurve->GetOrder(), 3);
        ASSERT_EQ(lReadCurve->GetKnotCount(), lCurve->GetKnotCount());
        for (int k = 0; k < lCurve->GetKnotCount(); ++k)
            EXPECT_DOUBLE_EQ(lReadCurve->GetKnotVector()[k], lCurve->GetKnotVector()[k]);

        EkzLine* lReadLine = Find<EkzLine>(lRead, "Line", EkzLine::ClassId);
        ASSERT_NE(lReadLine, nullptr);
        ASSERT_EQ(lReadLine->GetIndexArraySize(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(lReadLine->GetPointIndexAt(i), i);
        ASSERT_EQ(lReadLine->GetEndPointCount(), 2);
        EXPECT_EQ(lReadLine->GetEndPointAt(0), 2);
        EXPECT_EQ(lReadLine->GetEndPointAt(1), 3);
        lRead->Destroy();
    }
}

// Polygon ends are complemented indices; smoothing fields only come with a fine mesh.
TEST_F(EkzReaderEkz7GeometryTest, PolygonEndsAreStoredAsComplementsAndReadBack)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    lMesh->SetMeshSmoothness(EkzMesh::eMedium);
    lMesh->SetMeshRenderDivisionLevels(3);
    AddNode("Shape", lMesh);
    const std::string lPath = mFolder.File("ends.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    // The last index of a polygon is stored as its bitwise complement, ~i = -i - 1. The triangle
    // 0,1,2 becomes 0,1,-3 and the quad 0,2,3,4 becomes 0,2,3,-5. Plain negation would not do,
    // because an ending point 0 would look like an ordinary 0, whereas ~0 is -1.
    EXPECT_NE(lText.find("a: 0,1,-3,0,2,3,-5"), std::string::npos);
    EXPECT_NE(lText.find("RenderDivisionLevels: 3"), std::string::npos);

    EkzScene* lRead = Import(lPath);
    EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
    ASSERT_NE(lCopy, nullptr);
    ExpectSameMesh(*lMesh, *lCopy);
    EXPECT_EQ(lCopy->GetMeshSmoothness(), EkzMesh::eMedium);
    EXPECT_EQ(lCopy->GetMeshRenderDivisionLevels(), 3);
}

// A mesh the file cannot hold as it is fails the write and says which mesh.
TEST_F(EkzReaderEkz7GeometryTest, AMeshTheFileCannotHoldFailsTheWriteNamingIt)
{
    struct Case
    {
        // Serves three purposes: the trace text, the name of the mesh, and the text that must
        // appear in the error.
        const char* mName;
        // Adds one polygon to the otherwise good mesh from MakeMesh, so the failure can be put
        // down to that polygon.
        std::function<void(EkzMesh&)> mSpoil;
    };
    const Case kCases[] = {
        {"empty polygon",
         [](EkzMesh& pMesh)
         {
             pMesh.BeginPolygon();
             pMesh.EndPolygon();
         }},
        {"negative index",
         [](EkzMesh& pMesh)
         {
             pMesh.BeginPolygon();
             pMesh.AddPolygon(1);
             // Negative numbers in the file mean the end of a polygon. Written as it is, -4 would
             // be read as an end at point 3, since ~3 is -4, and the polygon would be split there.
             pMesh.AddPolygon(-4);
             pMesh.AddPolygon(2);
             pMesh.EndPolygon();
         }},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzMesh* lMesh = MakeMesh(lCase.mName);
        lCase.mSpoil(*lMesh);
        EkzNode* lNode = AddNode("Spoilt", lMesh);
        EkzStatus lStatus;
        EXPECT_FALSE(Export(mFolder.File("spoilt.ekz"), kBinary, &lStatus));
        EXPECT_NE(std::string(lStatus.GetErrorString()).find(lCase.mName), std::string::npos)
            << lStatus.GetErrorString();
        // The node takes its attribute with it.
        lNode->Destroy();
    }
}

// Elements that are not written leave no entry that would take another's place: a written
// element stays on its layer.
TEST_F(EkzReaderEkz7GeometryTest, WrittenElementsStayOnTheirLayers)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    AddNode("Shape", lMesh);
    lMesh->CreateLayer();
    lMesh->CreateLayer();
    // Of the two polygon groups, the one on layer 0 with direct reference is not written and the
    // one on layer 1 with indices is. The names tell them apart after the read.
    EkzLayerElementPolygonGroup* lDirect = EkzLayerElementPolygonGroup::Create(lMesh, "direct");
    lDirect->SetMappingMode(EkzLayerElement::eByPolygon);
    lDirect->SetReferenceMode(EkzLayerElement::eDirect);
    lMesh->GetLayer(0)->SetPolygonGroups(lDirect);
    EkzLayerElementPolygonGroup* lIndexed = EkzLayerElementPolygonGroup::Create(lMesh, "indexed");
    lIndexed->SetMappingMode(EkzLayerElement::eByPolygon);
    lIndexed->SetReferenceMode(EkzLayerElement::eIndex);
    // One index for each of the two polygons, matching the by-polygon mapping.
    lIndexed->GetIndexArray().Add(0);
    lIndexed->GetIndexArray().Add(0);
    lMesh->GetLayer(1)->SetPolygonGroups(lIndexed);

    // The vertex colours repeat the arrangement with the reference modes exchanged: here the
    // indexed element on layer 0 is left out and the direct one on layer 1 is written, with one
    // colour for each of the five points.
    EkzLayerElementVertexColor* lSkipped = EkzLayerElementVertexColor::Create(lMesh, "skipped");
    lSkipped->SetMappingMode(EkzLayerElement::eByControlPoint);
    lSkipped->SetReferenceMode(EkzLayerElement::eIndex);
    lMesh->GetLayer(0)->SetVertexColors(lSkipped);
    EkzLayerElementVertexColor* lKept = EkzLayerElementVertexColor::Create(lMesh, "kept");
    lKept->SetMappingMode(EkzLayerElement::eByControlPoint);
    lKept->SetReferenceMode(EkzLayerElement::eDirect);
    for (int i = 0; i < 5; ++i)
        lKept->GetDirectArray().Add(EkzColor(0.1 * i, 0.5, 1.0, 1.0));
    lMesh->GetLayer(1)->SetVertexColors(lKept);

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat == kBinary ? "binary" : "ASCII");
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "layers.ekz" : "layers-ascii.ekz");
        EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
        ASSERT_NE(lCopy, nullptr);
        ASSERT_GE(lCopy->GetLayerCount(), 2);
        // If layer 0 still listed its unwritten elements, their entries would lead to the first
        // written element of the kind, and "indexed" or "kept" would turn up here instead of on
        // layer 1.
        EXPECT_EQ(lCopy->GetLayer(0)->GetPolygonGroups(), nullptr);
        EXPECT_EQ(lCopy->GetLayer(0)->GetVertexColors(), nullptr);
        ASSERT_NE(lCopy->GetLayer(1)->GetPolygonGroups(), nullptr);
        EXPECT_STREQ(lCopy->GetLayer(1)->GetPolygonGroups()->GetName(), "indexed");
        ExpectSameElement(lKept, lCopy->GetLayer(1)->GetVertexColors());
        lRead->Destroy();
    }
}

// An array of user data without a name is written with the empty name, and the rest of the
// document after it is still written.
TEST_F(EkzReaderEkz7GeometryTest, UserDataWithoutANameKeepsTheRestOfTheDocument)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    AddNode("Shape", lMesh);
    // Types and names run in parallel, so array 0 holds doubles without a name and array 1 holds
    // integers named "ids".
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzDoubleDT);
    lTypes.Add(EkzIntDT);
    EkzArray<const char*> lNames;
    lNames.Add(nullptr);
    lNames.Add("ids");
    EkzLayerElementUserData* lData = EkzLayerElementUserData::Create(lMesh, "data", 7, lTypes, lNames);
    ASSERT_NE(lData, nullptr);
    lData->SetMappingMode(EkzLayerElement::eByControlPoint);
    // Five entries per array, one for each control point, as the mapping requires.
    lData->ResizeAllDirectArrays(5);
    lMesh->GetLayer(0)->SetUserData(lData);
    // This node is added after the mesh so that something follows the user data. Finding it again
    // shows that the writer went on past the unnamed array.
    AddNode("After", EkzNull::Create(mScene, "After"));

    EkzScene* lRead = RoundTrip(kBinary, "userdata.ekz");
    EXPECT_NE(Find(lRead, "After", EkzNode::ClassId), nullptr);
    EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
    ASSERT_NE(lCopy, nullptr);
    EkzLayerElementUserData* lReadData = lCopy->GetLayer(0)->GetUserData();
    ASSERT_NE(lReadData, nullptr);
    EXPECT_EQ(lReadData->GetId(), 7);
    ASSERT_EQ(lReadData->GetDirectArrayCount(), 2);
    EXPECT_STREQ(lReadData->GetDataName(0), "");
    EXPECT_STREQ(lReadData->GetDataName(1), "ids");
    EXPECT_EQ(lReadData->GetArrayCount(1), 5);
}

// Counts and indices from the file are checked before they size or address anything; a bad
// record costs only its own object.
TEST_F(EkzReaderEkz7GeometryTest, BadCountsAndIndicesRejectOnlyTheirObject)
{
    EkzPatch* lPatch = EkzPatch::Create(mScene, "Patch");
    lPatch->InitControlPoints(4, EkzPatch::eBezier, 4, EkzPatch::eBezier);
    AddNode("Patch", lPatch);
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mScene, "Sheet");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(3, EkzNurbsSurface::eOpen, 3, EkzNurbsSurface::eOpen);
    for (int i = 0; i < 9; ++i)
        lSurface->SetControlPointAt(EkzVector4(i, 0.0, 0.0, 1.0), i);
    // A strict read also refuses surfaces whose knots do not rise. Without this the sheet would be
    // missing from cases that have nothing to do with it.
    RisingKnots(lSurface);
    AddNode("Sheet", lSurface);
    AddNode("Shape", MakeMesh("Shape"));

    struct Case
    {
        const char* mCase;
        // The text to look for and its replacement. The patch is 4 by 4 and the sheet 3 by 3, so a
        // Dimensions text picks out one of them.
        const char* mFrom;
        const char* mTo;
        // The name of the object whose geometry must be missing after the read, or null where
        // everything stays.
        const char* mGone;
        bool mRelaxed;
        EkzStatus::EStatusCode mCode;
    };
    // Some products worked out: 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits, and
    // 2147483647 * 2 is also past the largest int. A 3 by 4 grid needs 12 points while 9 are
    // stored. In the mesh, -6 is the complement of 5, and the five points end at index 4.
    const Case kCases[] = {
        {"negative patch count", "Dimensions: 4,4", "Dimensions: -4,4", "Patch", false, EkzStatus::eFailure},
        {"patch grid beyond an int", "Dimensions: 4,4", "Dimensions: 65536,65536", "Patch", false,
         EkzStatus::eFailure},
        // 16 million points claimed, 16 stored: nothing is sized from the claim.
        {"patch grid beyond its points", "Dimensions: 4,4", "Dimensions: 4000,4000", "Patch", false,
         EkzStatus::eFailure},
        {"surface grid beyond an int", "Dimensions: 3,3", "Dimensions: 2147483647,2", "Sheet", false,
         EkzStatus::eFailure},
        {"surface points short of the grid", "Dimensions: 3,3", "Dimensions: 3,4", "Sheet", false,
         EkzStatus::eFailure},
        {"polygon vertex past the points", "a: 0,1,-3,0,2,3,-5", "a: 0,1,-3,0,2,3,-6", "Shape", false,
         EkzStatus::eIndexOutOfRange},
        {"the same, relaxed", "a: 0,1,-3,0,2,3,-5", "a: 0,1,-3,0,2,3,-6", nullptr, true, EkzStatus::eSuccess},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCase);
        EkzStatus lStatus;
        EkzScene* lRead = EditedRoundTrip(lCase.mFrom, lCase.mTo, lCase.mRelaxed, &lStatus);
        for (const char* lName : {"Patch", "Sheet", "Shape"})
        {
            const bool lGone = lCase.mGone && std::string(lName) == lCase.mGone;
            // The test works in both directions: the named geometry has to be gone and the other
            // two have to be there. Searching by the geometry class leaves out the nodes, which
            // have the same names.
            EXPECT_EQ(Find(lRead, lName, EkzGeometry::ClassId) == nullptr, lGone) << lName;
            // The node stays, without the refused attribute.
            EXPECT_NE(Find(lRead, lName, EkzNode::ClassId), nullptr) << lName;
        }
        if (lCase.mGone)
        {
            EXPECT_EQ(lStatus.GetCode(), lCase.mCode) << lStatus.GetErrorString();
        }

        if (lCase.mRelaxed)
        {
            // Accepted as read, and written again without reaching past its points.
            EkzMesh* lMesh = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
            ASSERT_NE(lMesh, nullptr);
            // The edited -6 decodes to point 5, which the mesh does not have. The relaxed check
            // keeps the number, so code that walks this mesh has to test the index itself.
            EXPECT_EQ(lMesh->GetPolygonVertex(1, 3), 5);
            EkzScene* lKept = mScene;
            // Export writes mScene, so the read scene takes its place for one call. It has to be
            // put back before lRead is destroyed, or the next case would export a scene that no
            // longer exists. The EXPECT in between, unlike an ASSERT, lets the restoring line run
            // even after a failed write.
            mScene = lRead;
            EXPECT_TRUE(Export(mFolder.File("again.ekz"), kBinary));
            mScene = lKept;
        }
        lRead->Destroy();
    }
}

// Element arrays that do not fit their mapping are emptied under the strict check, and kept
// under the relaxed one.
TEST_F(EkzReaderEkz7GeometryTest, ElementArraysThatDoNotFitTheirMappingAreCleared)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    AddNode("Shape", lMesh);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // Two normals are indexed by five points as 0,1,0,1,0, so the valid index values are 0 and 1.
    // The cases below break either this range or the length of five.
    lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 1.0));
    lNormals->GetDirectArray().Add(EkzVector4(0.0, 1.0, 0.0, 1.0));
    for (int i = 0; i < 5; ++i)
        lNormals->GetIndexArray().Add(i % 2);

    struct Case
    {
        const char* mCase;
        const char* mFrom;
        const char* mTo;
        // The count in the array's header. It is edited together with the values so that the two
        // agree; in the case with one index missing, what is wrong is then the fit to the five
        // points and not the array's own header.
        const char* mToCount;
        bool mRelaxed;
        // The number of normals expected after the read: 0 where the element was emptied, 2 where
        // it was kept.
        int mNormals;
        const char* mText;
    };
    const Case kCases[] = {
        {"index past the normals", "a: 0,1,0,1,0", "a: 0,1,0,2,0", "5", false, 0,
         "[LayerElement] Bad value in array (NormalsIndex) would cause an out of bounds access"},
        {"negative index by point", "a: 0,1,0,1,0", "a: 0,1,0,-1,0", "5", false, 0,
         "[LayerElement] Bad value in array (NormalsIndex) would cause an out of bounds access"},
        {"one index short", "a: 0,1,0,1,0", "a: 0,1,0,1", "4", false, 0,
         "[LayerElement] Bad number of elements in array (NormalsIndex)"},
        {"index past the normals, relaxed", "a: 0,1,0,1,0", "a: 0,1,0,2,0", "5", true, 2, nullptr},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mCase);
        EkzStatus lStatus;
        // The header and the indentation are part of the searched text, which ties the edit to the
        // index array of the normals. The line break and the four tabs have to match what the
        // writer puts out.
        std::string lFrom = std::string("NormalsIndex: *5 {\n") + "\t\t\t\t" + lCase.mFrom;
        std::string lTo = std::string("NormalsIndex: *") + lCase.mToCount + " {\n" + "\t\t\t\t" + lCase.mTo;
        EkzScene* lRead = EditedRoundTrip(lFrom, lTo, lCase.mRelaxed, &lStatus);
        EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
        ASSERT_NE(lCopy, nullptr);
        EkzLayerElementNormal* lReadNormals = lCopy->GetLayer(0)->GetNormals();
        // The element survives with its arrays emptied. It is the direct array that is counted, so
        // a bad index costs the normals as well, and not just the index array.
        ASSERT_NE(lReadNormals, nullptr);
        EXPECT_EQ(lReadNormals->GetDirectArray().GetCount(), lCase.mNormals);
        if (lCase.mText)
        {
            EXPECT_STREQ(lStatus.GetErrorString(), lCase.mText);
        }
        else
        {
            // Reached by the relaxed case, where the index 2 is still in the array. Writing that
            // scene again shows that the writer copes with it; the scenes are exchanged for the
            // call and put back before lRead goes away.
            EkzScene* lKept = mScene;
            mScene = lRead;
            EXPECT_TRUE(Export(mFolder.File("again.ekz"), kBinary));
            mScene = lKept;
        }
        lRead->Destroy();
    }
}

// Materials carry their shading model in lower case and their colours also in the older
// single-value form, which they do not keep after the write.
TEST_F(EkzReaderEkz7GeometryTest, MaterialsCarryTheirModelAndTheOlderColoursOnlyInTheFile)
{
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(mScene, "Matte");
    lLambert->Diffuse.Set(EkzDouble3(0.5, 0.25, 1.0));
    lLambert->DiffuseFactor.Set(0.5);
    lLambert->TransparentColor.Set(EkzDouble3(0.3, 0.6, 0.9));
    lLambert->TransparencyFactor.Set(0.5);
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mScene, "Shiny");
    lPhong->Shininess.Set(12.0);
    const std::string lPath = mFolder.File("materials.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    EXPECT_NE(lText.find("ShadingModel: \"lambert\""), std::string::npos);
    EXPECT_NE(lText.find("ShadingModel: \"phong\""), std::string::npos);
    // The older colour has the factor multiplied in: 0.5 * (0.5, 0.25, 1) = (0.25, 0.125, 0.5).
    EXPECT_NE(lText.find("P: \"Diffuse\", \"Vector3D\", \"Vector\", \"\",0.25,0.125,0.5"), std::string::npos);
    // 0.7 is 1 minus the factor 0.5 times 0.6, the mean of 0.3, 0.6 and 0.9. The searched text
    // stops after the 7, so further digits from rounding upwards do not matter.
    EXPECT_NE(lText.find("P: \"Opacity\", \"double\", \"Number\", \"\",0.7"), std::string::npos);
    EXPECT_NE(lText.find("P: \"Shininess\", \"double\", \"Number\", \"\",12"), std::string::npos);
    // The member Diffuse is a property with a different name in the scene, so looking up "Diffuse"
    // finds nothing once the write is over. Had the derived values stayed, a later write would
    // find them as if they were the material's own.
    for (const char* lName : {"Diffuse", "Opacity", "Emissive"})
        EXPECT_FALSE(lLambert->RootProperty.Find(lName).IsValid()) << lName;
    EXPECT_FALSE(lPhong->RootProperty.Find("Reflectivity").IsValid());

    EkzScene* lRead = Import(lPath);
    EkzObject* lMatte = Find(lRead, "Matte", EkzSurfaceMaterial::ClassId);
    ASSERT_NE(lMatte, nullptr);
    EXPECT_EQ(lMatte->GetRuntimeClassId(), EkzSurfaceLambert::ClassId);
    // Compares the material's properties after both the write and the read, so the derived values
    // must not have been left on the copy in a way that changes the others.
    ExpectSameProperties(*lLambert, *lMatte);
    EkzObject* lShiny = Find(lRead, "Shiny", EkzSurfaceMaterial::ClassId);
    ASSERT_NE(lShiny, nullptr);
    EXPECT_EQ(lShiny->GetRuntimeClassId(), EkzSurfacePhong::ClassId);
}

// A derived colour the material had before the write keeps its own value after it.
TEST_F(EkzReaderEkz7GeometryTest, AMaterialKeepsItsOwnOlderColoursThroughTheWrite)
{
    EkzSurfaceLambert* lLambert = EkzSurfaceLambert::Create(mScene, "Matte");
    lLambert->Diffuse.Set(EkzDouble3(0.5, 0.25, 1.0));
    lLambert->DiffuseFactor.Set(0.5);
    // Gives the material a property under one of the derived names before the write. The writer
    // needs that name for its own value and has to put this one back afterwards.
    EkzProperty lEmissive = EkzProperty::Create(lLambert, EkzDouble3DT, "Emissive", "", true);
    const EkzDouble3 lOwn(0.1, 0.2, 0.3);
    lEmissive.Set(&lOwn, eEkzDouble3);
    const std::string lPath = mFolder.File("ownmaterial.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    // The file carries the value derived from the inputs.
    EXPECT_NE(ReadText(lPath).find("P: \"Diffuse\", \"Vector3D\", \"Vector\", \"\",0.25,0.125,0.5"),
              std::string::npos);
    EkzProperty lAfter = lLambert->RootProperty.Find("Emissive");
    ASSERT_TRUE(lAfter.IsValid());
    EkzDouble3 lValue;
    lAfter.Get(&lValue, eEkzDouble3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(lValue[i], lOwn[i]);
    // The counterpart: a name the material did not have is removed after the write, not left with
    // a derived value.
    EXPECT_FALSE(lLambert->RootProperty.Find("Opacity").IsValid());
}

// Materials older than version 102 hold their colours in the single-value form only.
TEST_F(EkzReaderEkz7GeometryTest, OlderMaterialsHaveTheirSingleValueColoursConverted)
{
    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(mScene, "Shiny");
    lPhong->Diffuse.Set(EkzDouble3(0.5, 0.25, 1.0));
    lPhong->DiffuseFactor.Set(0.5);
    lPhong->TransparentColor.Set(EkzDouble3(1.0, 1.0, 1.0));
    lPhong->TransparencyFactor.Set(0.75);
    lPhong->Shininess.Set(12.0);
    lPhong->Reflection.Set(EkzDouble3(1.0, 1.0, 1.0));
    lPhong->ReflectionFactor.Set(0.5);
    const std::string lPath = mFolder.File("oldmaterial.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    std::string lText = ReadText(lPath);
    const size_t lRecord = lText.find("Material: ");
    ASSERT_NE(lRecord, std::string::npos);
    struct Case
    {
        const char* mVersion;
        const char* mOpacity;
        double mDiffuseFactor;
        double mTransparency;
        double mDiffuse0;
    };
    // In version 101 the colour is taken from the single value, 0.5 * 0.5 = 0.25, and the factor
    // becomes 1, because it is already contained in the colour. In version 102 the pair 0.5 and
    // 0.5 is read as stored. Both give the same product. The transparency is 1 - 0.25 = 0.75
    // either way.
    const Case kCases[] = {{"Version: 101", "\"Opacity\", \"double\", \"Number\", \"\",0.25", 1.0, 0.75, 0.25},
                           {"Version: 102", "\"Opacity\", \"double\", \"Number\", \"\",0.25", 0.5, 0.75, 0.5}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mVersion);
        std::string lEdited = lText;
        // The search starts at the material record so that a version field of an earlier record is
        // not changed. lRecord was found in lText, and it holds for lEdited because that is a
        // fresh, unedited copy.
        const size_t lVersion = lEdited.find("Version: 102", lRecord);
        ASSERT_NE(lVersion, std::string::npos);
        lEdited.replace(lVersion, 12, lCase.mVersion);
        const size_t lAt = lEdited.find("\"Opacity\", \"double\", \"Number\", \"\",");
        ASSERT_NE(lAt, std::string::npos);
        // Replaces up to the end of the line, whatever digits the writer printed, so that the
        // opacity is exactly 0.25 and the expected 0.75 does not depend on formatting.
        lEdited.replace(lAt, lEdited.find('\n', lAt) - lAt, lCase.mOpacity);
        std::ofstream(lPath, std::ios::binary) << lEdited;
        EkzScene* lRead = Import(lPath);
        EkzSurfacePhong* lCopy = Find<EkzSurfacePhong>(lRead, "Shiny", EkzSurfacePhong::ClassId);
        ASSERT_NE(lCopy, nullptr);
        EXPECT_DOUBLE_EQ(lCopy->Diffuse.Get()[0], lCase.mDiffuse0);
        EXPECT_DOUBLE_EQ(lCopy->DiffuseFactor.Get(), lCase.mDiffuseFactor);
        EXPECT_DOUBLE_EQ(lCopy->TransparencyFactor.Get(), lCase.mTransparency);
        EXPECT_DOUBLE_EQ(lCopy->Shininess.Get(), 12.0);
        EXPECT_DOUBLE_EQ(lCopy->ReflectionFactor.Get(), 0.5);
        lRead->Destroy();
    }
}

// The shading model picks the class without regard to case; an unknown one a plain material.
TEST_F(EkzReaderEkz7GeometryTest, TheShadingModelPicksTheMaterialClass)
{
    EkzSurfacePhong::Create(mScene, "Shiny");
    const std::string lPath = mFolder.File("model.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    struct Case
    {
        const char* mModel;
        EkzClassId mClass;
    };
    // The spellings differ in case from the "lambert" and "phong" that the writer uses. "BLINN"
    // leads to the Phong class, so the model name and the class name need not agree.
    const Case kCases[] = {{"ShadingModel: \"BLINN\"", EkzSurfacePhong::ClassId},
                           {"ShadingModel: \"Lambert\"", EkzSurfaceLambert::ClassId},
                           {"ShadingModel: \"toon\"", EkzSurfaceMaterial::ClassId},
                           {"", EkzSurfacePhong::ClassId}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mModel);
        std::string lEdited = lText;
        const size_t lAt = lEdited.find("ShadingModel: \"phong\"");
        ASSERT_NE(lAt, std::string::npos);
        lEdited.replace(lAt, std::strlen("ShadingModel: \"phong\""), lCase.mModel);
        std::ofstream(lPath, std::ios::binary) << lEdited;
        EkzScene* lRead = Import(lPath);
        // The search uses the base class because the cases lead to different classes. The exact
        // one is compared afterwards through the runtime class.
        EkzSurfaceMaterial* lCopy = Find<EkzSurfaceMaterial>(lRead, "Shiny", EkzSurfaceMaterial::ClassId);
        ASSERT_NE(lCopy, nullptr);
        EXPECT_EQ(lCopy->GetRuntimeClassId(), lCase.mClass);
        if (lCase.mClass == EkzSurfaceMaterial::ClassId)
        {
            // The plain material keeps the unknown model's name, so the information is still there
            // although no special class stands for it.
            EXPECT_STREQ(lCopy->ShadingModel.Get().Buffer(), "toon");
        }
        lRead->Destroy();
    }
}

// A file texture keeps its file names, media, UV placement, alpha source and cropping.
TEST_F(EkzReaderEkz7GeometryTest, AFileTextureReadsBackWithItsFieldsInBothForms)
{
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "Wood");
    lTexture->SetFileName("textures/wood.png");
    lTexture->SetRelativeFileName("textures/wood.png");
    lTexture->SetMediaName("WoodClip");
    lTexture->SetUVTranslation(EkzVector2(0.25, -0.5));
    lTexture->SetUVScaling(EkzVector2(2.0, 3.0));
    lTexture->SetAlphaSource(EkzTexture::eBlack);
    // The order is left, top, right, bottom, as the checks below show. Four different values make
    // an exchange of two sides visible.
    lTexture->SetCropping(1, 3, 2, 4);
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "texture.ekz" : "textureascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        EkzScene* lRead = Import(lPath);
        ASSERT_NE(lRead, nullptr);
        EkzObject* lObject = Find(lRead, "Wood", EkzFileTexture::ClassId);
        ASSERT_NE(lObject, nullptr);
        EkzFileTexture* lCopy = static_cast<EkzFileTexture*>(lObject);
        EXPECT_STREQ(lCopy->GetRelativeFileName(), "textures/wood.png");
        EXPECT_STREQ(lCopy->GetMediaName().Buffer(), "WoodClip");
        EXPECT_DOUBLE_EQ(lCopy->GetUVTranslation()[1], -0.5);
        EXPECT_DOUBLE_EQ(lCopy->GetUVScaling()[0], 2.0);
        EXPECT_EQ(lCopy->GetAlphaSource(), EkzTexture::eBlack);
        EXPECT_EQ(lCopy->GetCroppingLeft(), 1);
        EXPECT_EQ(lCopy->GetCroppingTop(), 3);
        EXPECT_EQ(lCopy->GetCroppingRight(), 2);
        EXPECT_EQ(lCopy->GetCroppingBottom(), 4);
        lRead->Destroy();
    }
}

// Three file textures stacked on a layered texture, each with its own blend mode and alpha.
EkzLayeredTexture* MakeLayered(EkzScene* pScene)
{
    EkzLayeredTexture* lLayered = EkzLayeredTexture::Create(pScene, "Stack");
    const EkzLayeredTexture::EBlendMode kModes[] = {EkzLayeredTexture::eAdditive, EkzLayeredTexture::eOverlay,
                                                    EkzLayeredTexture::eTranslucent};
    const double kAlphas[] = {0.25, 0.5, 1.0};
    for (int i = 0; i < 3; ++i)
    {
        EkzFileTexture* lLayer = EkzFileTexture::Create(pScene, ("Layer" + std::to_string(i)).c_str());
        // The texture's own alpha is 0.125, 0.25 and 0.375, deliberately unlike the 0.25, 0.5 and
        // 1 that the stack holds for the same layers. The value that comes back thus tells which
        // of the two places the reader took it from.
        lLayer->Alpha.Set(0.125 * (i + 1));
        // Connected before the mode and alpha for the same index are set, so that record i and
        // texture i belong together.
        lLayered->RootProperty.ConnectSrcObject(lLayer);
        lLayered->SetTextureBlendMode(i, kModes[i]);
        lLayered->SetTextureAlpha(i, kAlphas[i]);
    }
    return lLayered;
}

// Expects exactly one layered texture in the scene and one record for each expected mode. Both
// vectors are indexed with the size of pModes, so they need the same length.
void ExpectLayers(EkzScene* pScene, const std::vector<int>& pModes, const std::vector<double>& pAlphas)
{
    const EkzCriteria lLayered = EkzCriteria::ObjectType(EkzLayeredTexture::ClassId);
    ASSERT_EQ(pScene->RootProperty.GetSrcObjectCount(lLayered), 1);
    const EkzLayeredTexture* lRead =
        static_cast<const EkzLayeredTexture*>(pScene->RootProperty.GetSrcObject(lLayered, 0));
    ASSERT_EQ(lRead->GetLayerRecordCount(), static_cast<int>(pModes.size()));
    for (size_t i = 0; i < pModes.size(); ++i)
    {
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eNormal;
        // Starts outside the range of an alpha, so a getter that leaves it untouched cannot match
        // an expected value.
        double lAlpha = -1.0;
        EXPECT_TRUE(lRead->GetTextureBlendMode(static_cast<int>(i), lMode));
        EXPECT_TRUE(lRead->GetTextureAlpha(static_cast<int>(i), lAlpha));
        EXPECT_EQ(lMode, pModes[i]) << i;
        EXPECT_DOUBLE_EQ(lAlpha, pAlphas[i]) << i;
    }
}

// Blend modes and alphas come back in both forms; the oldest target keeps the alphas only on
// the layer textures, and the reader takes them from there.
TEST_F(EkzReaderEkz7GeometryTest, ALayeredTextureKeepsItsBlendModesAndAlphas)
{
    MakeLayered(mScene);
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "layered.ekz" : "layeredascii.ekz");
        // The numbers are the enumerators that MakeLayered set: additive is 1, overlay 30 and
        // translucent 0. The alphas are those of the stack, not of the layer textures.
        ExpectLayers(lRead, {1, 30, 0}, {0.25, 0.5, 1.0});
        lRead->Destroy();
    }
    const std::string lPath = mFolder.File("layeredold.ekz");
    ASSERT_TRUE(Export(lPath, kASCII, nullptr, "EKZ201100"));
    const std::string lText = ReadText(lPath);
    EXPECT_NE(lText.find("LayeredTexture: 100"), std::string::npos);
    EXPECT_EQ(lText.find("Alphas"), std::string::npos);
    EkzScene* lRead = Import(lPath);
    // With no Alphas field in the file, the records are filled from the layer textures, hence
    // 0.125, 0.25 and 0.375. The modes are still stored for this target.
    ExpectLayers(lRead, {1, 30, 0}, {0.125, 0.25, 0.375});
}

// Modes outside the enumeration become normal, alphas are clamped, extra alphas are reported.
TEST_F(EkzReaderEkz7GeometryTest, BadLayeredTextureValuesAreMendedAndExtraAlphasReported)
{
    MakeLayered(mScene);
    const std::string lPath = mFolder.File("layerededit.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    std::string lText = ReadText(lPath);
    // The second edit gives four alphas to three layers. The replacements are searched by value,
    // so they depend on the modes and alphas that MakeLayered sets.
    for (const auto& lEdit : {std::make_pair(std::string("1,30,0"), std::string("3,31,-1")),
                              std::make_pair(std::string("0.25,0.5,1"), std::string("1.5,-0.2,0.5,0.75"))})
    {
        const size_t lAt = lText.find(lEdit.first);
        ASSERT_NE(lAt, std::string::npos) << lEdit.first << "\n" << lText.substr(lText.find("LayeredTexture:"), 400);
        lText.replace(lAt, lEdit.first.size(), lEdit.second);
    }
    std::ofstream(lPath, std::ios::binary) << lText;
    EkzStatus lStatus;
    EkzScene* lRead = Import(lPath, false, &lStatus);
    // Mode 3 is valid and stays; 31 and -1 lie outside the enumeration and become 5, the normal
    // mode. The alphas 1.5 and -0.2 are clamped to 1 and 0, and the fourth, 0.75, creates no
    // record. It is the reason for the status checked next, although the import as a whole
    // succeeds.
    ExpectLayers(lRead, {3, 5, 5}, {1.0, 0.0, 0.5});
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
    EXPECT_NE(std::string(lStatus.GetErrorString()).find("layered texture Alphas"), std::string::npos);
}

// The procedural data goes in the property block under the record's own version field.
TEST_F(EkzReaderEkz7GeometryTest, AProceduralTextureKeepsItsData)
{
    EkzProceduralTexture* lTexture = EkzProceduralTexture::Create(mScene, "Noise");
    const char kData[] = "noise(3)";
    // The size includes the terminating zero, so the blob holds 9 bytes. Treating the data as text
    // would lose the last one and fail the size check.
    EkzBlob lBlob(kData, sizeof(kData));
    lTexture->SetBlob(lBlob);
    const std::string lPath = mFolder.File("procedural.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    EXPECT_NE(ReadText(lPath).find("ProceduralTexture: 100"), std::string::npos);
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "proc.ekz" : "procascii.ekz");
        EkzProceduralTexture* lCopy = Find<EkzProceduralTexture>(lRead, "Noise", EkzProceduralTexture::ClassId);
        ASSERT_NE(lCopy, nullptr);
        const EkzBlob lBack = lCopy->GetBlob();
        // Asserted first, so that memcmp below does not read past a shorter blob.
        ASSERT_EQ(lBack.Size(), static_cast<int>(sizeof(kData)));
        EXPECT_EQ(std::memcmp(lBack.Access(), kData, sizeof(kData)), 0);
        lRead->Destroy();
    }
}

// Entries of tables and operators come back in order with both sides' kinds; an empty table
// writes none.
TEST_F(EkzReaderEkz7GeometryTest, BindingTablesAndOperatorsKeepTheirEntries)
{
    EkzBindingTable* lTable = EkzBindingTable::Create(mScene, "Bindings");
    // Each row holds the source, the kind of the source, the destination and the kind of the
    // destination. The flag of SetEntryType chooses the side: true for the source, false for the
    // destination.
    const char* const kEntries[2][4] = {{"DiffuseColor", "EkzPropertyEntry", "diffuse", "EkzSemanticEntry"},
                                        {"scale", "EkzConstantEntry", "gain", "EkzOperatorEntry"}};
    for (const auto& lTexts : kEntries)
    {
        EkzBindingTableEntry& lEntry = lTable->AddNewEntry();
        lEntry.SetSource(lTexts[0]);
        lEntry.SetEntryType(lTexts[1], true);
        lEntry.SetDestination(lTexts[2]);
        lEntry.SetEntryType(lTexts[3], false);
    }
    EkzObject* lOperator = mManager->CreateNewObjectFromClassId(EkzBindingOperator::ClassId, "Op", mScene);
    ASSERT_NE(lOperator, nullptr);
    // Nothing but the source is set here. The kind of the destination then comes back as
    // "EkzUnknownEntry", which is checked below.
    static_cast<EkzBindingTableBase*>(lOperator)->AddNewEntry().SetSource("x");
    EkzBindingTable::Create(mScene, "Empty");
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "bindings.ekz" : "bindingsascii.ekz");
        EkzBindingTable* lCopy = Find<EkzBindingTable>(lRead, "Bindings", EkzBindingTable::ClassId);
        ASSERT_NE(lCopy, nullptr);
        ASSERT_EQ(lCopy->GetEntryCount(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            const EkzBindingTableEntry& lEntry = lCopy->GetEntry(i);
            EXPECT_STREQ(lEntry.GetSource(), kEntries[i][0]);
            EXPECT_STREQ(lEntry.GetEntryType(true), kEntries[i][1]);
            EXPECT_STREQ(lEntry.GetDestination(), kEntries[i][2]);
            EXPECT_STREQ(lEntry.GetEntryType(false), kEntries[i][3]);
        }
        EkzBindingTable* lEmpty = Find<EkzBindingTable>(lRead, "Empty", EkzBindingTable::ClassId);
        ASSERT_NE(lEmpty, nullptr);
        EXPECT_EQ(lEmpty->GetEntryCount(), 0u);
        EkzBindingTableBase* lOp = Find<EkzBindingTableBase>(lRead, "Op", EkzBindingOperator::ClassId);
        ASSERT_NE(lOp, nullptr);
        ASSERT_EQ(lOp->GetEntryCount(), 1u);
        EXPECT_STREQ(lOp->GetEntry(0).GetSource(), "x");
        EXPECT_STREQ(lOp->GetEntry(0).GetEntryType(false), "EkzUnknownEntry");
        lRead->Destroy();
    }
    // Reads the file left by the ASCII pass of the loop above, so this has to come after it.
    const std::string lText = ReadText(mFolder.File("bindingsascii.ekz"));
    size_t lEntries = 0;
    for (size_t lAt = lText.find("Entry: "); lAt != std::string::npos; lAt = lText.find("Entry: ", lAt + 1))
        ++lEntries;
    // Two entries from the table, one from the operator and none from the empty table.
    EXPECT_EQ(lEntries, 3u);
}

// An edge that names no polygon vertex is not stored and is reported; the mesh stays.
TEST_F(EkzReaderEkz7GeometryTest, AnEdgeOutsideThePolygonVerticesIsDroppedAndReported)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    lMesh->BuildMeshEdgeArray();
    const int lEdges = lMesh->GetMeshEdgeCount();
    // With more than one edge the first value is followed by a comma, which the edit below uses to
    // find where the value ends.
    ASSERT_GT(lEdges, 1);
    AddNode("Shape", lMesh);
    const std::string lPath = mFolder.File("edges.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    std::string lText = ReadText(lPath);
    const size_t lField = lText.find("Edges: *");
    ASSERT_NE(lField, std::string::npos);
    // The search begins at the Edges field, since other arrays have an "a: " too; adding 3 skips
    // that prefix and lands on the first number.
    const size_t lValues = lText.find("a: ", lField) + 3;
    lText.replace(lValues, lText.find(',', lValues) - lValues, "-1");
    std::ofstream(lPath, std::ios::binary) << lText;

    for (bool lRelaxed : {false, true})
    {
        EkzStatus lStatus;
        EkzScene* lRead = Import(lPath, lRelaxed, &lStatus);
        EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
        ASSERT_NE(lCopy, nullptr);
        // The array keeps its length and the refused edge leaves a 0 in its slot, so the following
        // edges stay at their own indices. The relaxed check makes no difference here, neither to
        // the result nor to the status.
        ASSERT_EQ(lCopy->GetMeshEdgeCount(), lEdges);
        EXPECT_EQ(lCopy->GetMeshEdgeArray()[0], 0);
        for (int i = 1; i < lEdges; ++i)
            EXPECT_EQ(lCopy->GetMeshEdgeArray()[i], lMesh->GetMeshEdgeArray()[i]);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
        lRead->Destroy();
    }
}

// Files of version 7100 hold no clamped progressive tangents: such keys travel as user
// tangents with the slopes the curve has there, and the scene's curve stays as it was.
TEST_F(EkzReaderEkz7GeometryTest, OlderFilesTakeProgressiveTangentsAsUserTangents)
{
    EkzNode* lNode = AddNode("Mover", EkzNull::Create(mScene, "Mover"));
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Base");
    lStack->AddMember(lLayer);
    lNode->LclTranslation.GetCurveNode(lLayer, true);
    EkzAnimCurve* lCurve = lNode->LclTranslation.GetCurve(lLayer, "Y", true);
    ASSERT_NE(lCurve, nullptr);
    // The automatic tangent mode with the two extra bits 0x6000. These bits are what the older
    // file cannot hold, and the checks at the end look for them in the copy and in the source.
    const auto lProgressive =
        static_cast<EkzAnimCurveDef::ETangentMode>(EkzAnimCurveDef::eTangentAuto | 0x6000);
    lCurve->KeyModifyBegin();
    for (int k = 0; k < 3; ++k)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(k);
        const int lKey = lCurve->KeyAdd(lTime);
        // The values are 0, 4 and 1 at 0, 1 and 2 seconds, so the middle key is a peak between
        // unequal neighbours.
        lCurve->KeySetValue(lKey, k == 1 ? 4.0f : 0.5f * k);
        lCurve->KeySetInterpolation(lKey, EkzAnimCurveDef::eInterpolationCubic);
        lCurve->KeySetTangentMode(lKey, lProgressive);
    }
    lCurve->KeyModifyEnd();
    EkzTime lMiddle;
    lMiddle.SetSecondDouble(1.0);
    // Taken from the source before the write, as the reference for the user tangent that replaces
    // the automatic one at the middle key.
    const float lSlope = lCurve->EvaluateRightDerivative(lMiddle);

    EkzScene* lRead = RoundTrip(kBinary, "v7100.ekz", "EKZ201100");
    EkzNode* lCopy = Find<EkzNode>(lRead, "Mover", EkzNode::ClassId);
    ASSERT_NE(lCopy, nullptr);
    EkzAnimLayer* lReadLayer = Find<EkzAnimLayer>(lRead, "Base", EkzAnimLayer::ClassId);
    ASSERT_NE(lReadLayer, nullptr);
    EkzAnimCurve* lReadCurve = lCopy->LclTranslation.GetCurve(lReadLayer, "Y");
    ASSERT_NE(lReadCurve, nullptr);
    // Covers the key times and values; the tangents are expected to differ and are checked one by
    // one below.
    ExpectSameCurve(*lCurve, *lReadCurve);
    EXPECT_EQ(lReadCurve->KeyGetTangentMode(1, true) & 0x6000, 0);
    EXPECT_EQ(lReadCurve->KeyGetTangentMode(1) & EkzAnimCurveDef::eTangentUser,
              EkzAnimCurveDef::eTangentUser);
    EXPECT_NEAR(lReadCurve->KeyGetRightDerivative(1), lSlope, 1e-4);
    // The source still has its bits, so the conversion was made for the file and not on the
    // scene's curve.
    EXPECT_EQ(lCurve->KeyGetTangentMode(1, true) & 0x6000, 0x6000);
}

// A kind switched off in the import options is not read, although the layers name it.
TEST_F(EkzReaderEkz7GeometryTest, AKindSwitchedOffIsNotRead)
{
    EkzMesh* lMesh = MakeMesh("Shape");
    AddNode("Shape", lMesh);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    for (int i = 0; i < 5; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 1.0));
    // A second kind on the same layer serves as the control: it must still arrive, so the switch
    // affects the normals and not the layer.
    EkzLayerElementSmoothing* lSmoothing = lMesh->CreateElementSmoothing();
    lSmoothing->SetMappingMode(EkzLayerElement::eByPolygon);
    lSmoothing->GetDirectArray().Add(1);
    lSmoothing->GetDirectArray().Add(2);
    const std::string lPath = mFolder.File("switches.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));

    // The import is spelled out because the Import helper sets just the relaxed check and offers
    // no way to pass another option. The file itself was written with the normals, so their
    // absence comes from the reader.
    EkzScene* lRead = EkzScene::Create(mManager, "read");
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "io");
    lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|LayerElementNormal", false);
    EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), -1, lSettings) && lImporter->Import(lRead));
    lImporter->Destroy();
    lSettings->Destroy();
    EkzMesh* lCopy = Find<EkzMesh>(lRead, "Shape", EkzMesh::ClassId);
    ASSERT_NE(lCopy, nullptr);
    EXPECT_EQ(lCopy->GetLayer(0)->GetNormals(), nullptr);
    ExpectSameElement(lSmoothing, lCopy->GetLayer(0)->GetSmoothing());
}
