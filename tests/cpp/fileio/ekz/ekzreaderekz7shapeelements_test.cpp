// Layer elements of extended-form target shapes: written as differences from the base, rebuilt
// in full on read.
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;

// Builds a two-quad mesh with a blend shape, gives its targets the same layer elements as the
// base, moves some values and checks what a file holds and what a read rebuilds. FillLayers gives
// base and targets equal elements, so after Change the moved entries are the only differences.
// Slots flattens an element to one value per slot, which lets a rebuilt element be compared with
// its original however either is stored. The ASCII tests also look at the index arrays in the
// text, where -1 marks a slot that is the same as in the base.
const int kPoints = 6;
// Two quads over six points: 0 1 4 3 and 1 2 5 4.
const int kPolygonVertices[8] = {0, 1, 4, 3, 1, 2, 5, 4};

// Reads the value's memory as a run of doubles, so T must consist of doubles and nothing else. An
// EkzVector2 gives two components, an EkzVector4 or EkzColor four.
template <class T> std::vector<double> Components(const T& pValue)
{
    const double* lAt = reinterpret_cast<const double*>(&pValue);
    return std::vector<double>(lAt, lAt + sizeof(T) / sizeof(double));
}

// What an element holds, slot by slot, whatever its reference mode.
template <class T> std::vector<std::vector<double>> Slots(const EkzLayerElementTemplate<T>& pElement)
{
    std::vector<std::vector<double>> lSlots;
    // Any mode other than eDirect is read through the index array, and the slot count then comes
    // from that array, not from the number of values.
    const bool lIndexed = pElement.GetReferenceMode() != EkzLayerElement::eDirect;
    const int lCount = lIndexed ? pElement.GetIndexArray().GetCount() : pElement.GetDirectArray().GetCount();
    for (int k = 0; k < lCount; ++k)
    {
        // An index outside the direct array yields an empty vector instead of zeros, so a slot
        // that names nothing can't pass for one holding a zero value.
        const int lAt = lIndexed ? pElement.GetIndexArray().GetAt(k) : k;
        lSlots.push_back(lAt >= 0 && lAt < pElement.GetDirectArray().GetCount()
                             ? Components(pElement.GetDirectArray().GetAt(lAt))
                             : std::vector<double>());
    }
    return lSlots;
}

// Every array of an element as it is stored, to see that a write leaves it alone.
template <class T> std::string Stored(const EkzLayerElementTemplate<T>& pElement)
{
    std::ostringstream lOut;
    // Unlike Slots, this keeps the modes and the raw indices, so an element rewritten into another
    // layout with equal values would still show up as changed.
    lOut << pElement.GetMappingMode() << "/" << pElement.GetReferenceMode() << ":";
    for (int i = 0; i < pElement.GetDirectArray().GetCount(); ++i)
        for (double lValue : Components(pElement.GetDirectArray().GetAt(i)))
            lOut << lValue << ",";
    // The bar keeps the two arrays apart, so a number moving from one to the other changes the
    // text.
    lOut << "|";
    for (int i = 0; i < pElement.GetIndexArray().GetCount(); ++i)
        lOut << pElement.GetIndexArray().GetAt(i) << ",";
    return lOut.str();
}

// The geometry is passed as the object the element is created in, but the element belongs to no
// layer until the caller hands it to one.
template <class T>
T* Make(EkzGeometryBase& pGeometry, EkzLayerElement::EMappingMode pMapping,
        EkzLayerElement::EReferenceMode pReference)
{
    T* lElement = T::Create(&pGeometry, "");
    lElement->SetMappingMode(pMapping);
    lElement->SetReferenceMode(pReference);
    return lElement;
}

// The same elements on the base mesh and on each target: layer 0 with normals by polygon vertex,
// vertex colours and diffuse UVs through indices and a bump UV set; layer 1 with tangents and
// normals by control point.
void FillLayers(EkzGeometryBase& pGeometry)
{
    // Two calls for two layers: GetLayer(0) and GetLayer(1) below depend on both having been made
    // on a geometry without layers.
    pGeometry.CreateLayer();
    pGeometry.CreateLayer();
    EkzLayer* lFirst = pGeometry.GetLayer(0);
    EkzLayer* lSecond = pGeometry.GetLayer(1);

    auto* lNormals =
        Make<EkzLayerElementNormal>(pGeometry, EkzLayerElement::eByPolygonVertex, EkzLayerElement::eDirect);
    // Each slot gets its own x, from 0 to 0.875 in steps of 0.125, so a value landing in the wrong
    // slot is noticed.
    for (int v = 0; v < 8; ++v)
        lNormals->GetDirectArray().Add(EkzVector4(0.125 * v, 0.25, 0.75, 1.0));
    lFirst->SetNormals(lNormals);

    auto* lColors = Make<EkzLayerElementVertexColor>(pGeometry, EkzLayerElement::eByPolygonVertex,
                                                     EkzLayerElement::eIndexToDirect);
    lColors->GetDirectArray().Add(EkzColor(0.1, 0.2, 0.3, 1.0));
    lColors->GetDirectArray().Add(EkzColor(0.4, 0.5, 0.6, 1.0));
    lColors->GetDirectArray().Add(EkzColor(0.7, 0.8, 0.9, 0.5));
    // Gives the indices 0,1,2,0,1,2,0,1, so entry 1 is shared by slots 1, 4 and 7. The bad-index
    // test searches the ASCII file for exactly this row, so a change here must be made there too.
    for (int v = 0; v < 8; ++v)
        lColors->GetIndexArray().Add(v % 3);
    lFirst->SetVertexColors(lColors);

    auto* lUVs = Make<EkzLayerElementUV>(pGeometry, EkzLayerElement::eByPolygonVertex,
                                         EkzLayerElement::eIndexToDirect);
    for (int i = 0; i < kPoints; ++i)
        lUVs->GetDirectArray().Add(EkzVector2(0.125 * i, 1.0 - 0.125 * i));
    // Six values serve eight corners: the points on the shared edge are used twice, with point 1
    // at slots 1 and 4, and point 4 at slots 2 and 7.
    for (int v = 0; v < 8; ++v)
        lUVs->GetIndexArray().Add(kPolygonVertices[v]);
    lFirst->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);

    auto* lBump =
        Make<EkzLayerElementUV>(pGeometry, EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect);
    for (int i = 0; i < kPoints; ++i)
        lBump->GetDirectArray().Add(EkzVector2(0.5, 0.25 * i));
    lFirst->SetUVs(lBump, EkzLayerElement::eTextureBump);

    auto* lTangents =
        Make<EkzLayerElementTangent>(pGeometry, EkzLayerElement::eByControlPoint, EkzLayerElement::eDirect);
    for (int i = 0; i < kPoints; ++i)
        lTangents->GetDirectArray().Add(EkzVector4(1.0, 0.0, 0.125 * i, 1.0));
    lSecond->SetTangents(lTangents);

    auto* lMore = Make<EkzLayerElementNormal>(pGeometry, EkzLayerElement::eByControlPoint,
                                              EkzLayerElement::eIndexToDirect);
    lMore->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 1.0));
    lMore->GetDirectArray().Add(EkzVector4(0.0, 1.0, 0.0, 1.0));
    // Points 0, 2 and 4 use the first normal and points 1, 3 and 5 the second, so one changed
    // entry moves three slots.
    for (int i = 0; i < kPoints; ++i)
        lMore->GetIndexArray().Add(i % 2);
    lSecond->SetNormals(lMore);
}

// Fixture holding the base mesh and its blend shape. SetUp leaves the blend without targets, and
// each test adds the ones it needs through AddTarget, then usually edits them with Change before
// exporting.
class EkzReaderEkz7ShapeElementsTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        mMesh = EkzMesh::Create(mScene, "body");
        mMesh->InitControlPoints(kPoints);
        // Lays the points out as two rows of three, using integer division for the row: i = 4
        // gives x = 1, y = 1, z = 2.
        for (int i = 0; i < kPoints; ++i)
            mMesh->SetControlPointAt(EkzVector4(i % 3, i / 3, 0.5 * i, 1.0), i);
        for (int p = 0; p < 2; ++p)
        {
            mMesh->BeginPolygon();
            // Picks four corners per quad: polygon 1 starts at position 4 and so takes points 1,
            // 2, 5 and 4.
            for (int v = 0; v < 4; ++v)
                mMesh->AddPolygon(kPolygonVertices[4 * p + v]);
            mMesh->EndPolygon();
        }
        FillLayers(*mMesh);
        AddNode("body", mMesh);
        // The targets hang from this deformer, so it has to be in place before AddTarget is
        // called.
        mBlend = EkzBlendShape::Create(mScene, "blend");
        mMesh->AddDeformer(mBlend);
    }

    // A full copy of the base on a channel of its own, in the extended form.
    EkzShape* AddTarget(const char* pName, bool pAbsolute)
    {
        // Channel and shape carry the same name, and a test later finds the shape by that name and
        // its type.
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, pName);
        mBlend->AddBlendShapeChannel(lChannel);
        EkzShape* lShape = EkzShape::Create(mScene, pName);
        lChannel->AddTargetShape(lShape, 100.0);
        lShape->SetLegacyStyle(false);
        lShape->SetAbsoluteMode(pAbsolute);
        // The array must have its size before points are set by index.
        lShape->InitControlPoints(kPoints);
        for (int i = 0; i < kPoints; ++i)
            lShape->SetControlPointAt(mMesh->GetControlPointAt(i), i);
        // Fills the target with the same values as the base, so until Change runs no slot differs.
        // The "same" target relies on this.
        FillLayers(*lShape);
        return lShape;
    }

    // Some points, normals, colours and UVs moved; tangents left as the base has them.
    static void Change(EkzShape& pShape)
    {
        // Only y of point 2 moves, from 0 to 0.5; the file is later expected to list index 2
        // alone.
        pShape.SetControlPointAt(pShape.GetControlPointAt(2) + EkzVector4(0.0, 0.5, 0.0, 0.0), 2);
        EkzLayer* lFirst = pShape.GetLayer(0);
        lFirst->GetNormals()->GetDirectArray().SetAt(3, EkzVector4(0.0, 1.0, 0.0, 1.0));
        // Slots 1, 4 and 7 share this colour.
        lFirst->GetVertexColors()->GetDirectArray().SetAt(1, EkzColor(1.0, 0.0, 0.0, 1.0));
        // All zero: "as the base" for a relative shape.
        lFirst->GetVertexColors()->GetIndexArray().SetAt(
            6, lFirst->GetVertexColors()->GetDirectArray().Add(EkzColor(0.0, 0.0, 0.0, 0.0)));
        // Entry 4 is used by slots 2 and 7, so both quads see the moved UV.
        lFirst->GetUVs()->GetDirectArray().SetAt(4, EkzVector2(0.875, 0.0625));
        // Its own values, kept as they are.
        for (int i = 0; i < kPoints; ++i)
            lFirst->GetUVs(EkzLayerElement::eTextureBump)
                ->GetDirectArray()
                .SetAt(i, EkzVector2(0.25, -0.5 * i));
        // Entry 1 serves points 1, 3 and 5, so three slots flip from the y axis to negative z.
        pShape.GetLayer(1)->GetNormals()->GetDirectArray().SetAt(1, EkzVector4(0.0, 0.0, -1.0, 1.0));
    }

    // Joins points and elements into one string to compare before and after an export. A letter
    // precedes each element, and a missing one is left out, so losing or gaining an element
    // changes the string as well.
    static std::string StoredShape(EkzShape& pShape)
    {
        std::ostringstream lOut;
        for (int i = 0; i < pShape.GetControlPointsCount(); ++i)
            for (double lValue : Components(pShape.GetControlPointAt(i)))
                lOut << lValue << ",";
        for (int l = 0; l < pShape.GetLayerCount(); ++l)
        {
            EkzLayer* lLayer = pShape.GetLayer(l);
            if (lLayer->GetNormals())
                lOut << "N" << Stored(*lLayer->GetNormals());
            if (lLayer->GetTangents())
                lOut << "T" << Stored(*lLayer->GetTangents());
            if (lLayer->GetVertexColors())
                lOut << "C" << Stored(*lLayer->GetVertexColors());
            if (lLayer->GetUVs())
                lOut << "U" << Stored(*lLayer->GetUVs());
            if (lLayer->GetUVs(EkzLayerElement::eTextureBump))
                lOut << "B" << Stored(*lLayer->GetUVs(EkzLayerElement::eTextureBump));
        }
        return lOut.str();
    }

    bool Export(const std::string& pPath, int pFormat)
    {
        return scenefile::Export(mManager, mScene, pPath, pFormat);
    }

    // The switch is passed even when it is false, so strict reading is requested outright here and
    // not by leaving the settings out.
    EkzScene* Import(const std::string& pPath, bool pRelaxed = false, EkzStatus* pStatus = nullptr)
    {
        return scenefile::Import(mManager, pPath, scenefile::Switch("RelaxedEkzCheck", pRelaxed), pStatus);
    }

    // The target of that name in the file read back.
    EkzShape* ReadTarget(const std::string& pPath, bool pRelaxed, EkzStatus* pStatus,
                         const char* pName = "smile")
    {
        EkzScene* lRead = Import(pPath, pRelaxed, pStatus);
        // A failed read gives a null scene, which is turned into a null shape here so that both
        // failures reach the caller the same way.
        EkzShape* lShape = lRead ? Find<EkzShape>(lRead, pName) : nullptr;
        // EXPECT is used because ASSERT needs a function returning void; callers must therefore
        // check the result for null themselves.
        EXPECT_NE(lShape, nullptr) << pName;
        return lShape;
    }

    // Compares mapping and slot values but not the reference mode, since a rebuilt element may be
    // stored differently from the original. The ASSERTs leave only this function, so the calling
    // test carries on after a mismatch.
    template <class T>
    static void ExpectSlots(const EkzLayerElementTemplate<T>* pRead,
                            const std::vector<std::vector<double>>& pExpected,
                            EkzLayerElement::EMappingMode pMapping)
    {
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(pRead->GetMappingMode(), pMapping);
        const std::vector<std::vector<double>> lRead = Slots(*pRead);
        // The sizes have to agree before the loop, which indexes both lists with the same k.
        ASSERT_EQ(lRead.size(), pExpected.size());
        for (size_t k = 0; k < lRead.size(); ++k)
        {
            // An empty slot has no components, so it matches only another empty slot and never a
            // zero value.
            ASSERT_EQ(lRead[k].size(), pExpected[k].size()) << "slot " << k;
            // A tolerance is needed because adding a difference back to a base value may not give
            // the original double bit for bit.
            for (size_t c = 0; c < lRead[k].size(); ++c)
                EXPECT_NEAR(lRead[k][c], pExpected[k][c], 1e-12) << "slot " << k << " component " << c;
        }
    }

    // The read target is the original, slot by slot; pZeroColour is the colour slot that the
    // file holds as unchanged.
    void ExpectRebuilt(EkzShape& pOriginal, EkzShape* pRead, int pZeroColour)
    {
        ASSERT_NE(pRead, nullptr);
        ASSERT_EQ(pRead->GetControlPointsCount(), kPoints);
        // Compares x, y and z only; the fourth component is left out.
        for (int i = 0; i < kPoints; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pRead->GetControlPointAt(i)[c], pOriginal.GetControlPointAt(i)[c], 1e-12) << i;
        // Both layers are read below, so there must be at least two; more are allowed.
        ASSERT_GE(pRead->GetLayerCount(), 2);
        EkzLayer* lFrom = pOriginal.GetLayer(0);
        EkzLayer* lRead = pRead->GetLayer(0);
        ExpectSlots(lRead->GetNormals(), Slots(*lFrom->GetNormals()), EkzLayerElement::eByPolygonVertex);
        std::vector<std::vector<double>> lColours = Slots(*lFrom->GetVertexColors());
        // In a relative target an all-zero colour means no change, so the read gives the base's
        // colour there. For slot 6 that is base entry 6 % 3 = 0, or (0.1, 0.2, 0.3, 1.0). Passing
        // -1 means no slot gets this treatment.
        if (pZeroColour >= 0)
            lColours[pZeroColour] = Slots(*mMesh->GetLayer(0)->GetVertexColors())[pZeroColour];
        ExpectSlots(lRead->GetVertexColors(), lColours, EkzLayerElement::eByPolygonVertex);
        ExpectSlots(lRead->GetUVs(), Slots(*lFrom->GetUVs()), EkzLayerElement::eByPolygonVertex);
        ExpectSlots(lRead->GetUVs(EkzLayerElement::eTextureBump),
                    Slots(*lFrom->GetUVs(EkzLayerElement::eTextureBump)), EkzLayerElement::eByControlPoint);
        ExpectSlots(pRead->GetLayer(1)->GetTangents(), Slots(*pOriginal.GetLayer(1)->GetTangents()),
                    EkzLayerElement::eByControlPoint);
        ExpectSlots(pRead->GetLayer(1)->GetNormals(), Slots(*pOriginal.GetLayer(1)->GetNormals()),
                    EkzLayerElement::eByControlPoint);
    }

    // The base geometry that the targets are copied from and compared with. SetUp creates it in
    // mScene, and the fixture doesn't destroy it.
    EkzMesh* mMesh = nullptr;
    EkzBlendShape* mBlend = nullptr;
};

// The record of the named shape in an ASCII file.
std::string ShapeRecord(const std::string& pText, const char* pName)
{
    // The quote right after the name stops a longer name that begins the same way from matching.
    const size_t lAt = pText.find(std::string("\"Geometry::") + pName + "\", \"Shape\"");
    EXPECT_NE(lAt, std::string::npos) << pName;
    if (lAt == std::string::npos)
        return std::string();
    // The record runs up to the next geometry record, or to the end of the text when none follows.
    // Stopping there keeps searches in one target from finding fields of another.
    const size_t lEnd = pText.find("\n\tGeometry: ", lAt);
    return pText.substr(lAt, lEnd == std::string::npos ? std::string::npos : lEnd - lAt);
}

// The values line of the first array field of that name after pFrom.
std::string ArrayAfter(const std::string& pText, const std::string& pFrom, const std::string& pField)
{
    // Each search starts where the one before it ended, and a miss is passed down the chain, so
    // any missing part ends in an empty string, which fails the caller's comparison.
    const size_t lFrom = pText.find(pFrom);
    // The colon and star keep a short field name from matching a longer one: "Normals" does not
    // hit "NormalsIndex: *8".
    const size_t lField = lFrom == std::string::npos ? lFrom : pText.find(pField + ": *", lFrom);
    const size_t lValues = lField == std::string::npos ? lField : pText.find("a: ", lField);
    if (lValues == std::string::npos)
        return std::string();
    return pText.substr(lValues, pText.find_first_of("\r\n", lValues) - lValues);
}
} // namespace

TEST_F(EkzReaderEkz7ShapeElementsTest, ElementsOfExtendedTargetsAreWrittenAsDifferencesAndRebuiltFull)
{
    EkzShape* lRelative = AddTarget("smile", false);
    Change(*lRelative);
    EkzShape* lAbsolute = AddTarget("wide", true);
    Change(*lAbsolute);
    // Left without a Change, so it equals the base in each element and in its points.
    EkzShape* lSame = AddTarget("same", false);
    // Taken before the first export. Turning values into differences must happen on the writer's
    // side only, so each export is followed by a comparison with these strings.
    const std::string lRelativeBefore = StoredShape(*lRelative);
    const std::string lAbsoluteBefore = StoredShape(*lAbsolute);

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "elements.ekz" : "elementsascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        EXPECT_EQ(StoredShape(*lRelative), lRelativeBefore);
        EXPECT_EQ(StoredShape(*lAbsolute), lAbsoluteBefore);
        EkzStatus lStatus;
        EkzScene* lRead = Import(lPath, false, &lStatus);
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess) << lStatus.GetErrorString();
        {
            SCOPED_TRACE("relative");
            // Slot 6 is where Change put the all-zero colour.
            ExpectRebuilt(*lRelative, Find<EkzShape>(lRead, "smile"), 6);
        }
        {
            SCOPED_TRACE("absolute");
            // Absolute values are stored as they are, the zero colour too.
            ExpectRebuilt(*lAbsolute, Find<EkzShape>(lRead, "wide"), -1);
        }
        {
            SCOPED_TRACE("unchanged");
            ExpectRebuilt(*lSame, Find<EkzShape>(lRead, "same"), -1);
        }
    }

    // Only the ASCII file can be searched as text, so the layout checks below use the second
    // export.
    const std::string lText = textedit::ReadText(mFolder.File("elementsascii.ekz"));
    const std::string lSmile = ShapeRecord(lText, "smile");
    // Tangents as the base has them: every slot unchanged and no values at all.
    EXPECT_EQ(ArrayAfter(lSmile, "LayerElementTangent: 0", "TangentsIndex"), "a: -1,-1,-1,-1,-1,-1");
    // The search starts at the tangent element and has to find no array of values after it: the
    // row of -1 entries is enough for the reader to rebuild from the base.
    const size_t lTangent = lSmile.find("LayerElementTangent: 0");
    EXPECT_EQ(lSmile.find("Tangents: *", lTangent), std::string::npos);
    // Slots 1, 4 and 7 changed; slot 6 holds the all-zero colour, which is no change.
    EXPECT_EQ(ArrayAfter(lSmile, "LayerElementColor: 0", "ColorIndex"), "a: -1,0,-1,-1,1,-1,-1,2");
    // Three differences of four components make 12. In memory slots 1, 4 and 7 share one entry,
    // but each is subtracted from its own base slot and written separately, hence the indices 0, 1
    // and 2.
    EXPECT_NE(lSmile.find("Colors: *12"), std::string::npos);
    // Point 2 alone moved.
    EXPECT_EQ(ArrayAfter(lSmile, "Version", "Indexes"), "a: 2");
    // A target equal to its base: one zero point, and normals with every slot unchanged.
    const std::string lUnchanged = ShapeRecord(lText, "same");
    // Index 0 with the zero offset on the next line stands in for an empty list of points.
    EXPECT_EQ(ArrayAfter(lUnchanged, "Version", "Indexes"), "a: 0");
    EXPECT_EQ(ArrayAfter(lUnchanged, "Version", "Vertices"), "a: 0,0,0");
    EXPECT_EQ(ArrayAfter(lUnchanged, "LayerElementNormal: 0", "NormalsIndex"), "a: -1,-1,-1,-1,-1,-1,-1,-1");
    EXPECT_EQ(ArrayAfter(lUnchanged, "LayerElementNormal: 1", "NormalsIndex"), "a: -1,-1,-1,-1,-1,-1");
    EXPECT_EQ(lUnchanged.find("Normals: *"), std::string::npos);
    const std::string lWide = ShapeRecord(lText, "wide");
    // Absolute targets keep the all-zero colour as a real value, so slot 6 gets a number of its
    // own here: slots 1, 4, 6 and 7 take 0, 1, 2 and 3.
    EXPECT_EQ(ArrayAfter(lWide, "LayerElementColor: 0", "ColorIndex"), "a: -1,0,-1,-1,1,-1,2,3");
    // The layers name only the elements written above them.
    EXPECT_EQ(lSmile.find("LayerElementMaterial"), std::string::npos);
    // The quoted form is the name as a layer lists it, so the bump UV set must be listed while the
    // material element, which no geometry here has, must not.
    EXPECT_NE(lSmile.find("\"LayerElementBumpUV\""), std::string::npos);
}

TEST_F(EkzReaderEkz7ShapeElementsTest, IndicesOfShapeElementsThatNameNothingAreSkippedAndReported)
{
    EkzShape* lShape = AddTarget("smile", false);
    Change(*lShape);
    const std::string lPath = mFolder.File("badelements.ekz");
    // ASCII is used so that the index rows can be edited as plain text.
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = textedit::ReadText(lPath);
    std::string lEdited = lText;
    // The shape's slot 4 names a difference it lacks and slot 6 one below -1; the base's slot 6
    // names a colour it lacks.
    for (const auto& lEdit :
         {std::make_pair(std::string("a: -1,0,-1,-1,1,-1,-1,2"), std::string("a: -1,0,-1,-1,99,-1,-7,2")),
          std::make_pair(std::string("a: 0,1,2,0,1,2,0,1"), std::string("a: 0,1,2,0,1,2,50,1"))})
    {
        const size_t lAt = lEdited.find(lEdit.first);
        // Guards the edit: if the written row ever looks different, the test stops here and
        // doesn't go on with an undamaged file.
        ASSERT_NE(lAt, std::string::npos) << lEdit.first;
        // Each row still has eight entries after the edit, so the array length written in front of
        // it stays true.
        lEdited.replace(lAt, lEdit.first.size(), lEdit.second);
    }
    {
        // The braces close the stream, which puts the text on disk before the file is read again.
        std::ofstream lOut(lPath, std::ios::trunc);
        lOut << lEdited;
    }
    // Expected colours come from the scene in memory, which the edit of the file didn't touch.
    const EkzLayerElementVertexColor* lBaseColours = mMesh->GetLayer(0)->GetVertexColors();
    const EkzLayerElementVertexColor* lColours = lShape->GetLayer(0)->GetVertexColors();

    for (bool lRelaxed : {true, false})
    {
        SCOPED_TRACE(lRelaxed);
        EkzStatus lStatus;
        EkzShape* lTarget = ReadTarget(lPath, lRelaxed, &lStatus);
        ASSERT_NE(lTarget, nullptr);
        // The points and the other elements are rebuilt all the same.
        ASSERT_EQ(lTarget->GetControlPointsCount(), kPoints);
        // Point 2 has y = 0.5 after Change, so this confirms that its difference was applied
        // despite the bad colour indices.
        EXPECT_NEAR(lTarget->GetControlPointAt(2)[1], lShape->GetControlPointAt(2)[1], 1e-12);
        ExpectSlots(lTarget->GetLayer(0)->GetNormals(), Slots(*lShape->GetLayer(0)->GetNormals()),
                    EkzLayerElement::eByPolygonVertex);
        const EkzLayerElementVertexColor* lRebuilt = lTarget->GetLayer(0)->GetVertexColors();
        ASSERT_NE(lRebuilt, nullptr);
        // The two reads part here: the relaxed one goes on to rebuild what it can, while the
        // strict one must leave an element that exists but is empty.
        if (!lRelaxed)
        {
            // The strict read already refused both index arrays: nothing is left to rebuild from.
            EXPECT_EQ(lRebuilt->GetIndexArray().GetCount(), 0);
            EXPECT_EQ(lRebuilt->GetDirectArray().GetCount(), 0);
            continue;
        }
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
        EXPECT_STREQ(lStatus.GetErrorString(),
                     "Bad value in array (Shape) would cause an out of bounds access");
        std::vector<std::vector<double>> lExpected = Slots(*lColours);
        // A difference that is not there leaves the base's colour; a base colour that is not
        // there is zero.
        lExpected[4] = Slots(*lBaseColours)[4];
        // The base index 50 lies past the base's three colours and -7 adds no difference, so
        // nothing contributes to this slot. Slot 4 above differs: its base entry 4 % 3 = 1 is
        // present and shows through.
        lExpected[6] = {0.0, 0.0, 0.0, 0.0};
        ExpectSlots(lRebuilt, lExpected, EkzLayerElement::eByPolygonVertex);
    }
}

TEST_F(EkzReaderEkz7ShapeElementsTest, OwnValuesOfATargetMustFitItsBase)
{
    EkzShape* lShape = AddTarget("smile", false);
    // Change gives the bump set values of its own, unlike the other elements, which differ from
    // the base in some slots only.
    Change(*lShape);
    // One UV short of a value per control point of the base.
    lShape->GetLayer(0)->GetUVs(EkzLayerElement::eTextureBump)->GetDirectArray().RemoveLast();
    const std::string lPath = mFolder.File("short.ekz");
    // The short array doesn't stop the export; the mismatch is found on reading.
    ASSERT_TRUE(Export(lPath, kBinary));
    for (bool lRelaxed : {false, true})
    {
        SCOPED_TRACE(lRelaxed);
        EkzStatus lStatus;
        EkzShape* lTarget = ReadTarget(lPath, lRelaxed, &lStatus);
        ASSERT_NE(lTarget, nullptr);
        const EkzLayerElementUV* lBump = lTarget->GetLayer(0)->GetUVs(EkzLayerElement::eTextureBump);
        ASSERT_NE(lBump, nullptr);
        // A strict read empties the array, while a relaxed one keeps the five values that were
        // written for six points.
        EXPECT_EQ(lBump->GetDirectArray().GetCount(), lRelaxed ? kPoints - 1 : 0);
        if (!lRelaxed)
        {
            EXPECT_EQ(lStatus.GetCode(), EkzStatus::eInvalidParameter);
            EXPECT_STREQ(lStatus.GetErrorString(), "[LayerElement] Bad number of elements in array (UV)");
        }
        // The diffuse UVs must be rebuilt in both modes, which shows that the bad bump set affects
        // no more than its own element.
        ExpectSlots(lTarget->GetLayer(0)->GetUVs(), Slots(*lShape->GetLayer(0)->GetUVs()),
                    EkzLayerElement::eByPolygonVertex);
    }
}
