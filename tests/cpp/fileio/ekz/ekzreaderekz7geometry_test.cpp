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
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace
{
const int kBinary = 0;
const int kASCII = 1;

class EkzReaderEkz7GeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    EkzNode* AddNode(const char* pName, EkzNodeAttribute* pAttribute)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->SetNodeAttribute(pAttribute);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    // A triangle and a quad over five points.
    EkzMesh* MakeMesh(const char* pName)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(5);
        for (int i = 0; i < 5; ++i)
            lMesh->SetControlPointAt(EkzVector4(i, i * 2.0, -i, 0.0), i);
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

    bool Export(const std::string& pPath, int pFormat, EkzStatus* pStatus = nullptr,
                const char* pVersion = "EKZ202000")
    {
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(pPath.c_str(), pFormat));
        lExporter->SetFileExportVersion(pVersion);
        const bool lWritten = lExporter->Export(mScene);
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
        const bool lOk = lImporter->Initialize(pPath.c_str(), -1, lSettings) && lImporter->Import(lRead);
        if (pStatus)
            *pStatus = lImporter->GetStatus();
        lImporter->Destroy();
        lSettings->Destroy();
        EXPECT_TRUE(lOk);
        return lRead;
    }

    EkzScene* RoundTrip(int pFormat, const char* pName, const char* pVersion = "EKZ202000")
    {
        const std::string lPath = mFolder.File(pName);
        EkzStatus lStatus;
        EXPECT_TRUE(Export(lPath, pFormat, &lStatus, pVersion)) << lStatus.GetErrorString();
        return Import(lPath);
    }

    // Exports as ASCII, edits the text and reads it back.
    EkzScene* EditedRoundTrip(const std::string& pFrom, const std::string& pTo, bool pRelaxed,
                              EkzStatus* pStatus)
    {
        const std::string lPath = mFolder.File("edited.ekz");
        EXPECT_TRUE(Export(lPath, kASCII));
        std::string lText = ReadText(lPath);
        const size_t lAt = lText.find(pFrom);
        EXPECT_NE(lAt, std::string::npos) << pFrom;
        if (lAt != std::string::npos)
            lText.replace(lAt, pFrom.size(), pTo);
        std::ofstream(lPath, std::ios::binary) << lText;
        return Import(lPath, pRelaxed, pStatus);
    }

    static std::string ReadText(const std::string& pPath)
    {
        std::ifstream lIn(pPath, std::ios::binary);
        std::stringstream lText;
        lText << lIn.rdbuf();
        return lText.str();
    }

    template <class T = EkzObject> static T* Find(EkzScene* pScene, const char* pName, const EkzClassId& pClass)
    {
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(pClass);
        for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        {
            EkzObject* lObject = pScene->RootProperty.GetSrcObject(lCriteria, i);
            if (std::string(lObject->GetName()) == pName)
                return static_cast<T*>(lObject);
        }
        return nullptr;
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Comparisons, value by value

void ExpectSameProperties(EkzObject& pOriginal, EkzObject& pCopy)
{
    for (EkzProperty lFrom = pOriginal.RootProperty.GetFirstDescendent(); lFrom.IsValid();
         lFrom = pOriginal.RootProperty.GetNextDescendent(lFrom))
    {
        if (lFrom.GetFlag(EkzPropertyFlags::eNotSavable) || lFrom.GetPropertyDataType().GetType() == eEkzReference)
            continue;
        const EkzString lName = lFrom.GetHierarchicalName();
        SCOPED_TRACE(lName.Buffer());
        EkzProperty lTo = pCopy.RootProperty.FindHierarchical(lName.Buffer());
        ASSERT_TRUE(lTo.IsValid());
        EXPECT_TRUE(lTo.CompareValue(lFrom));
    }
}

template <class T> void ExpectSameArray(EkzLayerElementArrayTemplate<T>& pFrom, EkzLayerElementArrayTemplate<T>& pTo)
{
    ASSERT_EQ(pTo.GetCount(), pFrom.GetCount());
    for (int i = 0; i < pFrom.GetCount(); ++i)
        EXPECT_TRUE(pTo.GetAt(i) == pFrom.GetAt(i)) << "item " << i;
}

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
    if (!pFrom || !pTo)
        return;
    ExpectSameArray(pFrom->GetDirectArray(), pTo->GetDirectArray());
    ExpectSameArray(pFrom->GetIndexArray(), pTo->GetIndexArray());
}

void ExpectSameMesh(EkzMesh& pFrom, EkzMesh& pTo)
{
    ASSERT_EQ(pTo.GetControlPointsCount(), pFrom.GetControlPointsCount());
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
            ExpectSameElementHead(lFrom->GetMaterials(), lTo->GetMaterials());
            ExpectSameArray(lFrom->GetMaterials()->GetIndexArray(), lTo->GetMaterials()->GetIndexArray());
        }
    }
}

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

    EkzMesh* lMesh = MakeMesh("Shape");
    EkzNode* lMeshNode = AddNode("Shape", lMesh);
    EkzLayerElementNormal* lNormals = lMesh->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, i % 2, 1.0, 1.0));
    EkzLayerElementUV* lUVs = lMesh->CreateElementUV("map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    for (int i = 0; i < 4; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(i * 0.25, 1.0 - i * 0.25));
    for (int i = 0; i < lMesh->GetPolygonVertexCount(); ++i)
        lUVs->GetIndexArray().Add(i % 4);
    EkzLayerElementMaterial* lMaterials = lMesh->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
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
    EkzAnimCurve* lCurve = lMeshNode->LclTranslation.GetCurve(lLayer, "X", true);
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyModifyBegin();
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

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat == kBinary ? "binary" : "ASCII");
        EkzScene* lRead = RoundTrip(lFormat, lFormat == kBinary ? "scene.ekz" : "scene-ascii.ekz");
        ASSERT_NE(lRead, nullptr);

        // Objects by class and name, with their values.
        const std::pair<const char*, const EkzClassId*> kObjects[] = {
            {"Eye", &EkzCamera::ClassId},       {"Lamp", &EkzLight::ClassId},
            {"Shape", &EkzMesh::ClassId},       {"Shiny", &EkzSurfacePhong::ClassId},
            {"Matte", &EkzSurfaceLambert::ClassId}, {"Take", &EkzAnimStack::ClassId},
            {"Base", &EkzAnimLayer::ClassId}};
        for (const auto& lObject : kObjects)
        {
            SCOPED_TRACE(lObject.first);
            EkzObject* lFrom = Find(mScene, lObject.first, *lObject.second);
            EkzObject* lTo = Find(lRead, lObject.first, *lObject.second);
            ASSERT_NE(lTo, nullptr);
            EXPECT_EQ(lTo->GetRuntimeClassId(), lFrom->GetRuntimeClassId());
            ExpectSameProperties(*lFrom, *lTo);
        }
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
