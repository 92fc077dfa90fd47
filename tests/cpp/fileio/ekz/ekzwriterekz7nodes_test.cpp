// Nodes and node attributes through the version-7 writer and reader, and the scene an export to
// an older target version leaves behind.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
typedef EkzPropertyFlags F;
// The format index that Export hands to the exporter's Initialize. Records opens only the two
// binary forms, so a test that inspects records has to export with this one.
const int kBinary = 0;
const int kASCII = 1;

// Every property of an object: its value as text and its savable flag, by hierarchical name.
struct PropertyState
{
    std::string mValue;
    bool mNotSavable;
    // The number of animation curve nodes feeding the property. It shows that animation is
    // attached or lost, not what its keys hold.
    int mCurveNodes;
};
typedef std::map<std::string, PropertyState> PropertyStates;

// A reference property has no value to convert, so its text lists what is connected to it: "<"
// before each source and ">" before each destination. A constraint that holds Marker as a source
// reads "<Marker", and with the connection turned round it would read ">Marker", so comparing
// texts also compares direction.
std::string ValueText(const EkzProperty& pProperty)
{
    const EEkzType lType = pProperty.GetPropertyDataType().GetType();
    if (lType == eEkzReference)
    {
        std::string lText;
        for (int i = 0; i < pProperty.GetSrcObjectCount(); ++i)
            lText += std::string("<") + pProperty.GetSrcObject(i)->GetName();
        for (int i = 0; i < pProperty.GetDstObjectCount(); ++i)
            lText += std::string(">") + pProperty.GetDstObject(i)->GetName();
        return lText;
    }
    EkzString lText;
    // A type that does not convert to a string gives "?" on both sides of a comparison. For such a
    // property, only its presence, flag and curve node count are really checked.
    if (!pProperty.Get(&lText, eEkzString))
        return "?";
    return lText.Buffer();
}

// Walks the whole property tree and not just the top level, which is why the hierarchical name is
// the key: children of different compounds may share a short name. The result holds plain text and
// numbers, so it stays valid after the object changes and can serve as a "before" picture.
PropertyStates StatesOf(const EkzObject& pObject)
{
    PropertyStates lStates;
    for (EkzProperty lAt = pObject.RootProperty.GetFirstDescendent(); lAt.IsValid();
         lAt = pObject.RootProperty.GetNextDescendent(lAt))
    {
        lStates[lAt.GetHierarchicalName().Buffer()] = {
            ValueText(lAt), lAt.GetFlag(F::eNotSavable),
            lAt.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId))};
    }
    return lStates;
}

// Equal property by property: values, savable flags and animation.
void ExpectSameProperties(const EkzObject& pExpected, const EkzObject& pActual, bool pWithAnimation)
{
    const PropertyStates lExpected = StatesOf(pExpected);
    const PropertyStates lActual = StatesOf(pActual);
    // The first pass finds missing and changed properties, the last loop finds added ones. Both
    // are needed, because a property that exists only on the actual object is never looked up
    // here.
    for (const auto& lEntry : lExpected)
    {
        const auto lFound = lActual.find(lEntry.first);
        if (lFound == lActual.end())
        {
            ADD_FAILURE() << pExpected.GetName() << ": property " << lEntry.first << " is missing";
            // lFound is the end iterator here and must not be dereferenced, so the comparisons
            // below are skipped and the remaining properties are still checked.
            continue;
        }
        EXPECT_EQ(lFound->second.mValue, lEntry.second.mValue) << pExpected.GetName() << "." << lEntry.first;
        EXPECT_EQ(lFound->second.mNotSavable, lEntry.second.mNotSavable)
            << pExpected.GetName() << "." << lEntry.first;
        // Curve nodes are compared by count alone. Callers that compare objects without animation
        // pass false.
        if (pWithAnimation)
        {
            EXPECT_EQ(lFound->second.mCurveNodes, lEntry.second.mCurveNodes)
                << pExpected.GetName() << "." << lEntry.first;
        }
    }
    for (const auto& lEntry : lActual)
        EXPECT_TRUE(lExpected.count(lEntry.first))
            << pActual.GetName() << ": property " << lEntry.first << " was added";
}

class EkzWriterEkz7NodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    // Only the manager is destroyed; the scenes and objects made through it are not destroyed one
    // by one. Pointers into them must not be used after this.
    void TearDown() override { mManager->Destroy(); }

    // Puts the attribute on a new node under pParent, or under the scene's root node when pParent
    // is null. It returns the attribute and not the node, so that callers can go on setting its
    // typed properties; the node is reached through GetNode(0) or FindNode.
    template <typename T> T* Attach(const char* pName, T* pAttribute, EkzNode* pParent = nullptr)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->SetNodeAttribute(pAttribute);
        (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
        return pAttribute;
    }

    // Every kind of attribute with its body, on nodes with other than default display settings.
    void BuildAttributes()
    {
        EkzCamera* lCamera = Attach("Camera", EkzCamera::Create(mScene, "CameraAttr"));
        // The components differ from each other, so a reader or writer that swaps or repeats one
        // of them changes the text being compared.
        lCamera->Position.Set(EkzDouble3(1.0, 2.0, 3.0));
        lCamera->UpVector.Set(EkzDouble3(0.0, 0.0, 1.0));
        lCamera->InterestPosition.Set(EkzDouble3(4.0, 5.0, 6.0));
        lCamera->ShowInfoOnMoving.Set(false);
        lCamera->ShowAudio.Set(true);
        lCamera->AudioColor.Set(EkzDouble3(0.25, 0.5, 0.75));
        lCamera->OrthoZoom.Set(2.5);
        lCamera->FieldOfView.Set(33.0);

        EkzCameraStereo* lStereo = Attach("Stereo", EkzCameraStereo::Create(mScene, "StereoAttr"));
        EkzCamera* lLeft = Attach("Left", EkzCamera::Create(mScene, "LeftAttr"));
        EkzCamera* lRight = Attach("Right", EkzCamera::Create(mScene, "RightAttr"));
        lLeft->Position.Set(EkzDouble3(-1.0, 0.0, 0.0));
        lRight->Position.Set(EkzDouble3(1.0, 0.0, 0.0));
        lStereo->SetLeftCamera(lLeft);
        lStereo->SetRightCamera(lRight);
        lStereo->PrecompFileName.Set(EkzString("precomp.txt"));

        EkzCameraSwitcher* lSwitcher = Attach("Switcher", EkzCameraSwitcher::Create(mScene, "SwitcherAttr"));
        lSwitcher->AddCameraName("Camera");
        lSwitcher->AddCameraName("Left");
        lSwitcher->SetDefaultCameraIndex(2);

        EkzLight* lLight = Attach("Light", EkzLight::Create(mScene, "LightAttr"));
        lLight->LightType.Set(EkzLight::eSpot);
        // The two angles differ so they can be told apart after conversion: the older light form
        // is expected to carry 20 as "HotSpot" and 40 as "Cone angle".
        lLight->InnerAngle.Set(20.0);
        lLight->OuterAngle.Set(40.0);

        EkzNull* lNull = Attach("Null", EkzNull::Create(mScene, "NullAttr"));
        lNull->Size.Set(7.0);

        EkzMarker* lMarker = Attach("Marker", EkzMarker::Create(mScene, "MarkerAttr"));
        lMarker->Size.Set(3.0);
        lMarker->Color.Set(EkzDouble3(0.1, 0.2, 0.3));

        // The four skeleton nodes form a chain, Root, Limb, LimbNode, Effector, each the child of
        // the one before. This gives the parent check in the round-trip test something deeper than
        // children of the root node.
        EkzNode* lParent = mScene->GetRootNode();
        const EkzSkeleton::EType kTypes[] = {EkzSkeleton::eRoot, EkzSkeleton::eLimb, EkzSkeleton::eLimbNode,
                                             EkzSkeleton::eEffector};
        const char* const kNames[] = {"Root", "Limb", "LimbNode", "Effector"};
        for (int i = 0; i < 4; ++i)
        {
            EkzSkeleton* lSkeleton = EkzSkeleton::Create(mScene, (std::string(kNames[i]) + "Attr").c_str());
            // Type and size are set before the skeleton gets its node. The sizes run 10, 11, 12,
            // 13, so no two skeletons can be mistaken for each other.
            lSkeleton->SetSkeletonType(kTypes[i]);
            lSkeleton->Size.Set(10.0 + i);
            Attach(kNames[i], lSkeleton, lParent);
            // Attach returned the attribute, so the node it has just made is fetched back as the
            // parent for the next turn.
            lParent = lSkeleton->GetNode(0);
        }

        // This has to come after all nodes are attached, because Nodes lists only what the scene
        // already holds. Nodes that a test attaches later keep their default display settings.
        int i = 0;
        const EkzNode::EShadingMode kModes[] = {EkzNode::eWireFrame, EkzNode::eFlatShading,
                                                EkzNode::eLightShading, EkzNode::eTextureShading,
                                                EkzNode::eFullShading};
        for (EkzNode* lNode : Nodes(mScene))
        {
            // Five shading modes and two culling values repeat together only after ten nodes, so
            // the first ten of the twelve nodes cover every pairing. Node 6, for example, gets
            // mode 1 (flat shading) and culling 1 + 0 = 1, while node 11 gets the same mode with
            // culling 2.
            lNode->SetShadingMode(kModes[i % 5]);
            lNode->mCullingType = static_cast<EkzNode::ECullingType>(1 + i % 2);
            ++i;
        }
    }

    // Lists the nodes connected to the scene object itself, whatever their depth in the node tree,
    // so no recursion is needed. The root node is left out because each scene has its own, which
    // the tests do not build or compare.
    static std::vector<EkzNode*> Nodes(EkzScene* pScene)
    {
        std::vector<EkzNode*> lNodes;
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzNode::ClassId);
        for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        {
            EkzNode* lNode = static_cast<EkzNode*>(pScene->RootProperty.GetSrcObject(lCriteria, i));
            if (lNode != pScene->GetRootNode())
                lNodes.push_back(lNode);
        }
        return lNodes;
    }

    // Exact match on the name, first hit wins, null when there is none. Several callers
    // dereference the result at once, so node names in these scenes must stay unique and spelled
    // as in the build methods.
    static EkzNode* FindNode(EkzScene* pScene, const std::string& pName)
    {
        for (EkzNode* lNode : Nodes(pScene))
            if (pName == lNode->GetName())
                return lNode;
        return nullptr;
    }

    // Writes mScene and reports failure twice: as a test failure with the exporter's message, and
    // as a return value so the caller can stop with ASSERT_TRUE. A null pVersion leaves the
    // exporter's own default target in place.
    bool Export(const std::string& pPath, const char* pVersion, int pFormat = kBinary,
                const std::function<void(EkzIOSettings&)>& pOptions = {})
    {
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        // An empty function tests as false, so callers without options skip this. The options are
        // applied before Initialize receives the settings object.
        if (pOptions)
            pOptions(*lSettings);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        bool lOk = lExporter->Initialize(pPath.c_str(), pFormat, lSettings);
        if (pVersion)
            lExporter->SetFileExportVersion(pVersion);
        // A failed Initialize short-circuits the export. The check below is an EXPECT and not an
        // ASSERT, so the exporter and the settings are still destroyed on failure.
        lOk = lOk && lExporter->Export(mScene);
        EXPECT_TRUE(lOk) << lExporter->GetStatus().GetErrorString();
        // The exporter goes before the settings it was initialized with.
        lExporter->Destroy();
        lSettings->Destroy();
        return lOk;
    }

    // Reads into a new scene that belongs to the caller, so mScene stays available for comparison.
    // On failure it records the importer's message and returns null. The importer is destroyed
    // before returning, so tests look at a scene that no longer has one behind it.
    EkzScene* Import(const std::string& pPath)
    {
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // The format -1 leaves it to the importer to recognize the file, which is why the same
        // call serves both binary and ASCII exports.
        const bool lOk = lImporter->Initialize(pPath.c_str(), -1) && lImporter->Import(lRead);
        EXPECT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return lOk ? lRead : nullptr;
    }

    // The file's records of that type and subtype, as the reader's field layer sees them.
    struct Record
    {
        std::string mName;
        // How often each field from the fixed list in Records occurs, zeros included, so a test
        // can ask for an absent field with at(). A name outside that list, or any name on a record
        // without a body, has no entry and makes at() throw.
        std::map<std::string, int> mFieldCounts;
        // The values of the first "TypeFlags" field only. A record may hold several such fields;
        // mFieldCounts tells how many.
        std::vector<std::string> mTypeFlags;
        // The first value of each property as "%g" text, so 20.0 is stored as "20". A property
        // written without values is present with an empty text, which keeps "absent" and "empty"
        // apart for count().
        std::map<std::string, std::string> mProperties;
    };
    // Reads the file below the importer, so that tests see what was written and not what the
    // importer made of it. The result is empty when neither binary form opens the file or when no
    // object of that type exists.
    std::vector<Record> Records(const std::string& pPath, const char* pType)
    {
        std::vector<Record> lRecords;
        EkzStatus lStatus;
        // The file does not announce its form to this function, so both are tried. The first one
        // that opens supplies all the records, and the break below ends the search.
        for (EkzIO::BinaryType lForm : {EkzIO::BinaryLarge, EkzIO::BinaryNormal})
        {
            EkzIO lIO(lForm, lStatus);
            lIO.Ekz7Support(true);
            if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true))
                continue;
            if (lIO.FieldReadBegin("Objects") && lIO.FieldReadBlockBegin())
            {
                for (int i = 0; i < lIO.FieldGetInstanceCount(pType); ++i)
                {
                    if (!lIO.FieldReadBegin(pType, i))
                        continue;
                    // Values of a field are read strictly in order. The leading 64-bit number is
                    // read and dropped so that the next read lands on the name.
                    lIO.FieldReadLL();
                    Record lRecord;
                    // The stored name carries a prefix. Without stripping it, Named could not
                    // match it against an object's GetName.
                    lRecord.mName = EkzObject::StripPrefix(lIO.FieldReadS()).Buffer();
                    // A record without a body is still added below, with its name and empty maps.
                    if (lIO.FieldReadBlockBegin())
                    {
                        for (const char* lField :
                             {"Version", "TypeFlags", "GeometryVersion", "Shading", "Culling", "Position",
                              "CameraIndexName", "PrecompFileContent"})
                            lRecord.mFieldCounts[lField] = lIO.FieldGetInstanceCount(lField);
                        if (lIO.FieldReadBegin("TypeFlags"))
                        {
                            // The number of flags varies by kind, from one for a light to three
                            // for a root skeleton, so values are read until none remain.
                            while (lIO.FieldReadGetRemain() > 0)
                                lRecord.mTypeFlags.push_back(lIO.FieldReadS());
                            lIO.FieldReadEnd();
                        }
                        if (lIO.FieldReadBegin("Properties70") && lIO.FieldReadBlockBegin())
                        {
                            for (int p = 0; p < lIO.FieldGetInstanceCount("P"); ++p)
                            {
                                if (!lIO.FieldReadBegin("P", p))
                                    continue;
                                const std::string lName = lIO.FieldReadS();
                                // Three strings stand between a property's name and its value. All
                                // three must be consumed, or the read below would take text for a
                                // number.
                                lIO.FieldReadS();
                                lIO.FieldReadS();
                                lIO.FieldReadS();
                                std::string lValue;
                                // Some properties are written with no value at all; reading a
                                // number is only attempted when something remains.
                                if (lIO.FieldReadGetRemain() > 0)
                                {
                                    char lBuffer[64];
                                    snprintf(lBuffer, sizeof(lBuffer), "%g", lIO.FieldReadD());
                                    lValue = lBuffer;
                                }
                                lRecord.mProperties[lName] = lValue;
                                lIO.FieldReadEnd();
                            }
                            lIO.FieldReadBlockEnd();
                            lIO.FieldReadEnd();
                        }
                        lIO.FieldReadBlockEnd();
                    }
                    lIO.FieldReadEnd();
                    lRecords.push_back(lRecord);
                }
                lIO.FieldReadBlockEnd();
            }
            lIO.ProjectClose();
            break;
        }
        return lRecords;
    }

    // The pointer leads into pRecords, so the vector has to outlive it. Callers therefore keep the
    // result of Records in a local variable and do not pass a temporary.
    static const Record* Named(const std::vector<Record>& pRecords, const std::string& pName)
    {
        for (const Record& lRecord : pRecords)
            if (lRecord.mName == pName)
                return &lRecord;
        return nullptr;
    }

    EkzManager* mManager;
    EkzScene* mScene;
    TempFolder mFolder;
};

TEST_F(EkzWriterEkz7NodesTest, EveryAttributeKindComesBackFieldByFieldAndPropertyByProperty)
{
    BuildAttributes();
    // The same scene goes through both formats, each compared with the original in memory and not
    // with the other file. Animation is left out of the comparison, as BuildAttributes creates
    // none.
    for (int lFormat : {kBinary, kASCII})
    {
        const std::string lPath =
            mFolder.File(lFormat == kBinary ? "attributes.ekz" : "attributes-ascii.ekz");
        ASSERT_TRUE(Export(lPath, nullptr, lFormat));
        EkzScene* lRead = Import(lPath);
        ASSERT_NE(lRead, nullptr);
        const std::vector<EkzNode*> lNodes = Nodes(mScene);
        // Equal counts together with a successful lookup of every name show that no node was lost
        // and none was added.
        ASSERT_EQ(Nodes(lRead).size(), lNodes.size());
        for (EkzNode* lNode : lNodes)
        {
            SCOPED_TRACE(lNode->GetName());
            EkzNode* lBack = FindNode(lRead, lNode->GetName());
            ASSERT_NE(lBack, nullptr);
            EXPECT_EQ(lBack->GetShadingMode(), lNode->GetShadingMode());
            EXPECT_EQ(lBack->mCullingType, lNode->mCullingType);
            // This flag must be cleared again by the time the import has finished.
            EXPECT_FALSE(lBack->mReadFromFile);
            ASSERT_NE(lBack->GetParent(), nullptr);
            EXPECT_STREQ(lBack->GetParent()->GetName(), lNode->GetParent()->GetName());
            ExpectSameProperties(*lNode, *lBack, false);
            const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
            const EkzNodeAttribute* lAttributeBack = lBack->GetNodeAttribute();
            ASSERT_NE(lAttributeBack, nullptr);
            EXPECT_EQ(lAttributeBack->GetClassId(), lAttribute->GetClassId());
            EXPECT_EQ(lAttributeBack->GetAttributeType(), lAttribute->GetAttributeType());
            ExpectSameProperties(*lAttribute, *lAttributeBack, false);
            if (lAttribute->Is<EkzSkeleton>())
            {
                EXPECT_EQ(static_cast<const EkzSkeleton*>(lAttributeBack)->GetSkeletonType(),
                          static_cast<const EkzSkeleton*>(lAttribute)->GetSkeletonType());
            }
            if (lAttribute->Is<EkzCameraSwitcher>())
            {
                const EkzCameraSwitcher* lSwitcher = static_cast<const EkzCameraSwitcher*>(lAttributeBack);
                // An ASSERT, because the two names below are fetched by index and must exist.
                ASSERT_EQ(lSwitcher->GetCameraNameCount(), 2u);
                EXPECT_STREQ(lSwitcher->GetCameraName(0), "Camera");
                EXPECT_STREQ(lSwitcher->GetCameraName(1), "Left");
                EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 2);
            }
        }
        // The scene is dropped after each pass, so the second format is read into a manager that
        // no longer holds the first result.
        lRead->Destroy();
    }
}

namespace
{
// Takes the first three components and ignores the fourth. std::to_string prints six decimals, so
// (0, 90, 0) becomes "0.000000,90.000000,0.000000" and differences smaller than that do not show.
std::string VectorText(const EkzVector4& pVector)
{
    return std::to_string(pVector[0]) + "," + std::to_string(pVector[1]) + "," + std::to_string(pVector[2]);
}

std::string DoublesText(const EkzDouble3& pValue)
{
    return std::to_string(pValue[0]) + "," + std::to_string(pValue[1]) + "," + std::to_string(pValue[2]);
}

// The source pivot set and the three limits of a node, as text.
std::string PivotsAndLimits(const EkzNode& pNode)
{
    const EkzNode::EPivotSet lSet = EkzNode::eSourcePivot;
    // GetRotationOrder returns its result through this variable; the initial value only keeps it
    // defined.
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    pNode.GetRotationOrder(lSet, lOrder);
    std::string lText = "order " + std::to_string(static_cast<int>(lOrder)) + " rpivot " +
                        VectorText(pNode.GetRotationPivot(lSet)) + " pre " + VectorText(pNode.GetPreRotation(lSet)) +
                        " gscale " + VectorText(pNode.GetGeometricScaling(lSet));
    for (const EkzLimits* lLimits :
         {&pNode.GetTranslationLimits(), &pNode.GetRotationLimits(), &pNode.GetScalingLimits()})
    {
        bool lMin[3];
        bool lMax[3];
        lLimits->GetMinActive(lMin[0], lMin[1], lMin[2]);
        lLimits->GetMaxActive(lMax[0], lMax[1], lMax[2]);
        // Each limit adds its overall switch, then a minimum and maximum mark per axis, then both
        // value triples. For the TranslationLimits case, with no maximum active, this gives
        // "onm---m-": X and Z have an active minimum and Y has not. The values are added whether
        // or not their axis is active, so a lost inactive value would also be noticed.
        lText += std::string(" | ") + (lLimits->GetActive() ? "on" : "off");
        for (int i = 0; i < 3; ++i)
            lText += std::string(lMin[i] ? "m" : "-") + (lMax[i] ? "M" : "-");
        lText += " " + DoublesText(lLimits->GetMin()) + " " + DoublesText(lLimits->GetMax());
    }
    return lText;
}
} // namespace

// Nodes whose pivots or limits differ from the defaults get them back; the nodes around them,
// read the same way, keep the defaults.
TEST_F(EkzWriterEkz7NodesTest, PivotsAndLimitsComeBackOnTheNodesThatHaveThem)
{
    // An empty function marks a node that keeps its defaults. Such nodes stand first, last and
    // directly after changed ones, so a pivot or limit that leaked from one node to the next while
    // writing or reading would show up on them.
    const std::vector<std::pair<const char*, std::function<void(EkzNode&)>>> lCases = {
        {"Plain", {}},
        {"RotationPivot", [](EkzNode& pNode) { pNode.SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(1, 2, 3)); }},
        {"PlainAfterPivot", {}},
        {"PreRotation", [](EkzNode& pNode) { pNode.SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0, 90, 0)); }},
        {"RotationOrder", [](EkzNode& pNode) { pNode.SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX); }},
        {"GeometricScaling",
         [](EkzNode& pNode) { pNode.SetGeometricScaling(EkzNode::eSourcePivot, EkzVector4(2, 3, 4)); }},
        {"TranslationLimits",
         [](EkzNode& pNode)
         {
             EkzLimits& lLimits = pNode.GetTranslationLimits();
             lLimits.SetActive(true);
             // The Y minimum stays inactive although a value is supplied for it below, so flags
             // that differ per axis are covered.
             lLimits.SetMinActive(true, false, true);
             lLimits.SetMin(EkzDouble3(-1, -2, -3));
         }},
        {"PlainAfterLimits", {}},
        {"ScalingMaximum",
         [](EkzNode& pNode)
         {
             EkzLimits& lLimits = pNode.GetScalingLimits();
             // SetActive is not called in this case, so the per-axis flags and values have to
             // survive without it.
             lLimits.SetMaxActive(false, true, false);
             lLimits.SetMax(EkzDouble3(5, 6, 7));
         }},
        {"RotationActiveOnly", [](EkzNode& pNode) { pNode.GetRotationLimits().SetActive(true); }},
        {"PlainLast", {}},
    };
    for (const auto& lCase : lCases)
    {
        EkzNode* lNode = EkzNode::Create(mScene, lCase.first);
        mScene->GetRootNode()->AddChild(lNode);
        if (lCase.second)
            lCase.second(*lNode);
    }
    // The baseline comes from a real untouched node and not from numbers written here, so it
    // follows whatever defaults the library has.
    const std::string lDefaults = PivotsAndLimits(*FindNode(mScene, "Plain"));
    const std::string lPath = mFolder.File("pivots.ekz");
    ASSERT_TRUE(Export(lPath, nullptr));
    EkzScene* lRead = Import(lPath);
    ASSERT_NE(lRead, nullptr);
    for (const auto& lCase : lCases)
    {
        const EkzNode* lOriginal = FindNode(mScene, lCase.first);
        const EkzNode* lBack = FindNode(lRead, lCase.first);
        ASSERT_NE(lBack, nullptr) << lCase.first;
        const std::string lExpected = PivotsAndLimits(*lOriginal);
        EXPECT_EQ(PivotsAndLimits(*lBack), lExpected) << lCase.first;
        // Each case that sets something really differs from the defaults.
        EXPECT_EQ(lExpected == lDefaults, !lCase.second) << lCase.first;
    }
}

TEST_F(EkzWriterEkz7NodesTest, RecordsHoldTheBodiesOfTheirKind)
{
    BuildAttributes();
    // A camera no node uses writes no body; a light always writes its two fields.
    EkzCamera::Create(mScene, "Unused");
    // Child 0 is the "Camera" node, attached first. The override has to follow BuildAttributes,
    // which gives every node a mode of its own. The test expects hard shading to leave the
    // "Shading" field out, while the culling value 3, not used elsewhere here, still produces its
    // field.
    mScene->GetRootNode()->GetChild(0)->SetShadingMode(EkzNode::eHardShading);
    mScene->GetRootNode()->GetChild(0)->mCullingType = static_cast<EkzNode::ECullingType>(3);
    const std::string lPath = mFolder.File("records.ekz");
    ASSERT_TRUE(Export(lPath, nullptr));

    const std::vector<Record> lNodes = Records(lPath, "Model");
    const Record* lFirst = Named(lNodes, mScene->GetRootNode()->GetChild(0)->GetName());
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lFirst->mFieldCounts.at("Version"), 1);
    EXPECT_EQ(lFirst->mFieldCounts.at("Shading"), 0);
    EXPECT_EQ(lFirst->mFieldCounts.at("Culling"), 1);

    const std::vector<Record> lAttributes = Records(lPath, "NodeAttribute");
    struct Case
    {
        const char* mName;
        std::vector<std::string> mTypeFlags;
        int mTypeFlagFields;
        int mGeometryVersions;
    };
    // Expected flags, number of "TypeFlags" fields and number of "GeometryVersion" fields. The
    // stereo camera has three flag fields, of which Records keeps the first, hence the single
    // "CameraStereo". Root and effector share their flags, as do limb and limb node, so this table
    // cannot tell those apart; the round-trip test compares the skeleton type itself.
    const Case kCases[] = {
        {"CameraAttr", {"Camera"}, 1, 1},
        {"StereoAttr", {"CameraStereo"}, 3, 2},
        {"Unused", {}, 0, 0},
        {"SwitcherAttr", {}, 0, 0},
        {"LightAttr", {"Light"}, 1, 1},
        {"NullAttr", {"Null"}, 1, 0},
        {"MarkerAttr", {"Marker"}, 1, 0},
        {"RootAttr", {"Null", "Skeleton", "Root"}, 1, 0},
        {"LimbAttr", {"Skeleton"}, 1, 0},
        {"LimbNodeAttr", {"Skeleton"}, 1, 0},
        {"EffectorAttr", {"Null", "Skeleton", "Root"}, 1, 0},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const Record* lRecord = Named(lAttributes, lCase.mName);
        ASSERT_NE(lRecord, nullptr);
        EXPECT_EQ(lRecord->mTypeFlags, lCase.mTypeFlags);
        EXPECT_EQ(lRecord->mFieldCounts.at("TypeFlags"), lCase.mTypeFlagFields);
        EXPECT_EQ(lRecord->mFieldCounts.at("GeometryVersion"), lCase.mGeometryVersions);
    }
    const Record* lSwitcher = Named(lAttributes, "SwitcherAttr");
    // One field although the switcher has two camera names: fields are counted here, not the
    // values inside them.
    EXPECT_EQ(lSwitcher->mFieldCounts.at("CameraIndexName"), 1);
    EXPECT_EQ(lSwitcher->mFieldCounts.at("Version"), 1);
    // Embedding is the caller's choice: off by default.
    EXPECT_EQ(Named(lAttributes, "StereoAttr")->mFieldCounts.at("PrecompFileContent"), 0);
}

// ---------------------------------------------------------------------------------------------
// Older targets

class EkzWriterEkz7TargetTest : public EkzWriterEkz7NodesTest
{
protected:
    // Extends the attribute scene with things an export to an older target has to rewrite for the
    // file: an area light, animated spot angles, a blend shape, a character and a constraint. It
    // returns void because ASSERT_TRUE can only be used in a function without a return value.
    void BuildLegacyScene()
    {
        BuildAttributes();
        mArea = Attach("Area", EkzLight::Create(mScene, "AreaAttr"));
        mArea->LightType.Set(EkzLight::eArea);
        // Barn doors get values other than their defaults, and the oldest target is checked for
        // not containing them.
        mArea->LeftBarnDoor.Set(12.0f);
        mArea->EnableBarnDoor.Set(true);
        // The spot light made by BuildAttributes, with angles 20 and 40.
        mSpot = static_cast<EkzLight*>(FindNode(mScene, "Light")->GetNodeAttribute());
        // A light that already had an old-style property keeps it and its value.
        EkzProperty lOwn = EkzProperty::Create(mSpot, EkzDoubleDT, "HotSpot", "");
        // Deliberately not 20, the inner angle. The older file must show the converted 20 under
        // "HotSpot" while the scene still holds 5 afterwards, so the two numbers reveal which
        // value ended up where.
        double lValue = 5.0;
        lOwn.Set(&lValue, eEkzDouble);
        // The user's own non-savable choices survive the export.
        mUserHidden = Attach("UserHidden", EkzNull::Create(mScene, "UserHiddenAttr"));
        // Snapshot records this flag, so an exporter that switched the object back to savable
        // while restoring its own changes would be caught.
        mUserHidden->SetObjectFlags(EkzObject::eSavable, false);
        FindNode(mScene, "Null")->Visibility.ModifyFlag(F::eNotSavable, true);

        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Layer");
        lStack->AddMember(lLayer);
        // The second argument asks for the curve node to be created. The property keeps its static
        // value of 20 beside the keys of 10 and 30, so tests that read the value expect 20.
        EkzAnimCurveNode* lCurveNode = mSpot->InnerAngle.GetCurveNode(lLayer, true);
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "inner");
        lCurve->KeyModifyBegin();
        // KeyAdd returns the index of the new key and KeySet fills that key in. Key edits are
        // bracketed by KeyModifyBegin and KeyModifyEnd.
        lCurve->KeySet(lCurve->KeyAdd(EkzTime(0)), EkzTime(0), 10.0f);
        lCurve->KeySet(lCurve->KeyAdd(EkzTime(141120000)), EkzTime(141120000), 30.0f);
        lCurve->KeyModifyEnd();
        lCurveNode->ConnectToChannel(lCurve, 0U);

        // A mesh whose blend-shape channel animates its "DeformPercent".
        mMesh = Attach("Face", EkzMesh::Create(mScene, "FaceMesh"));
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "Blend");
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "Smile");
        EkzShape* lShape = EkzShape::Create(mScene, "SmileShape");
        mMesh->AddDeformer(lBlend);
        lBlend->AddBlendShapeChannel(lChannel);
        lChannel->AddTargetShape(lShape);
        lChannel->DeformPercent.Set(40.0);
        EkzAnimCurveNode* lPercentNode = lChannel->DeformPercent.GetCurveNode(lLayer, true);
        // The curve is requested under the property's own name, and the final argument has it
        // created when it does not exist yet.
        EkzAnimCurve* lPercentCurve = lChannel->DeformPercent.GetCurve(
            lLayer, lChannel->DeformPercent.GetName().Buffer(), nullptr, true);
        ASSERT_TRUE(lPercentNode && lPercentCurve);
        lPercentCurve->KeyModifyBegin();
        lPercentCurve->KeySet(lPercentCurve->KeyAdd(EkzTime(0)), EkzTime(0), 40.0f);
        lPercentCurve->KeyModifyEnd();

        mCharacter = EkzCharacter::Create(mScene, "Hero");
        EkzProperty lRoll = mCharacter->RootProperty.Find("LeftLegRoll");
        // The character may already define this property. Creating it only when the lookup fails
        // avoids a second one with the same name.
        if (!lRoll.IsValid())
            lRoll = EkzProperty::Create(mCharacter, EkzDoubleDT, "LeftLegRoll", "");
        double lRollValue = 25.0;
        lRoll.Set(&lRollValue, eEkzDouble);

        EkzNode* lTarget = FindNode(mScene, "Marker");
        // A plain constraint comes first, so mConstraint points to an object even when the aim
        // class is not registered with the manager.
        mConstraint = EkzConstraint::Create(mScene, "Aim");
        mConstraintClass = mManager->FindClass("EkzConstraintAim");
        if (mConstraintClass.IsValid())
        {
            mConstraint->Destroy();
            mConstraint =
                static_cast<EkzConstraint*>(mManager->CreateNewObjectFromClassId(mConstraintClass, "Aim"));
            // The object was created through the manager and not through the scene, so it is
            // connected by hand. Without this, neither Snapshot nor the exporter would reach it by
            // way of the scene.
            mScene->RootProperty.ConnectSrcObject(mConstraint);
            EkzProperty lConstrained = mConstraint->RootProperty.Find("Constrained Object");
            if (!lConstrained.IsValid())
                lConstrained =
                    EkzProperty::Create(mConstraint, EkzReferenceObjectDT, "Constrained Object", "");
            // The constrained node is the source of the property. This is the current direction,
            // which the tests expect both after an export and after a read.
            ASSERT_TRUE(lConstrained.ConnectSrcObject(lTarget));
        }
    }

    // Everything a user can see of the scene, object by object.
    std::map<std::string, std::pair<bool, PropertyStates>> Snapshot()
    {
        // Covers objects connected directly to the scene. The class name is part of the key
        // because objects of different classes may share a name; two objects of the same class and
        // name would share one entry, the later replacing the earlier.
        std::map<std::string, std::pair<bool, PropertyStates>> lSnapshot;
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = mScene->RootProperty.GetSrcObject(i);
            lSnapshot[std::string(lObject->GetClassId().GetName()) + ":" + lObject->GetName()] = {
                lObject->GetObjectFlags(EkzObject::eSavable), StatesOf(*lObject)};
        }
        return lSnapshot;
    }

    // Compares a new snapshot with one taken before an export. Equal sizes plus a successful
    // lookup of each old key rule out additions as well as losses, both for objects and for the
    // properties of each object.
    void ExpectSceneUnchanged(const std::map<std::string, std::pair<bool, PropertyStates>>& pBefore)
    {
        const auto lAfter = Snapshot();
        EXPECT_EQ(lAfter.size(), pBefore.size());
        for (const auto& lEntry : pBefore)
        {
            SCOPED_TRACE(lEntry.first);
            const auto lFound = lAfter.find(lEntry.first);
            // A missing object ends the comparison, as there is nothing to dereference; objects
            // after it in the map are then not compared.
            ASSERT_NE(lFound, lAfter.end());
            EXPECT_EQ(lFound->second.first, lEntry.second.first);
            EXPECT_EQ(lFound->second.second.size(), lEntry.second.second.size());
            for (const auto& lProperty : lEntry.second.second)
            {
                const auto lOther = lFound->second.second.find(lProperty.first);
                ASSERT_NE(lOther, lFound->second.second.end()) << lProperty.first;
                EXPECT_EQ(lOther->second.mValue, lProperty.second.mValue) << lProperty.first;
                EXPECT_EQ(lOther->second.mNotSavable, lProperty.second.mNotSavable) << lProperty.first;
                EXPECT_EQ(lOther->second.mCurveNodes, lProperty.second.mCurveNodes) << lProperty.first;
            }
        }
    }

    // These pointers refer to objects of mScene and do not own them. They stay null in tests that
    // do not call BuildLegacyScene.
    EkzLight* mArea = nullptr;
    EkzLight* mSpot = nullptr;
    EkzMesh* mMesh = nullptr;
    EkzNull* mUserHidden = nullptr;
    EkzCharacter* mCharacter = nullptr;
    EkzConstraint* mConstraint = nullptr;
    // Valid only when the manager knows the aim constraint class. Tests check it before they rely
    // on the constrained object.
    EkzClassId mConstraintClass;
};

TEST_F(EkzWriterEkz7TargetTest, ExportsToOlderTargetsGiveTheSceneBackAsItWas)
{
    BuildLegacyScene();
    for (const char* lVersion : {"EKZ201100", "EKZ201200", "EKZ201400", "EKZ201600", "EKZ201800"})
    {
        SCOPED_TRACE(lVersion);
        // The snapshot is renewed for each version, so a difference is reported under the target
        // that caused it. The same scene passes through all five exports, so each one also starts
        // from what the previous one left behind.
        const auto lBefore = Snapshot();
        ASSERT_TRUE(Export(mFolder.File((std::string(lVersion) + ".ekz").c_str()), lVersion));
        ExpectSceneUnchanged(lBefore);
        EXPECT_EQ(mArea->LightType.Get(), EkzLight::eArea);
        EXPECT_FALSE(mUserHidden->GetObjectFlags(EkzObject::eSavable));
        if (mConstraintClass.IsValid())
        {
            EkzProperty lConstrained = mConstraint->RootProperty.Find("Constrained Object");
            // One source and no destination means that the connection points in the current
            // direction again after the export.
            EXPECT_EQ(lConstrained.GetSrcObjectCount(), 1);
            EXPECT_EQ(lConstrained.GetDstObjectCount(), 0);
        }
    }
}

TEST_F(EkzWriterEkz7TargetTest, OldTargetsHoldTheOlderLightForms)
{
    BuildLegacyScene();
    const std::string l1100 = mFolder.File("lights1100.ekz");
    ASSERT_TRUE(Export(l1100, "EKZ201100"));
    const std::vector<Record> lRecords = Records(l1100, "NodeAttribute");
    const Record* lArea = Named(lRecords, "AreaAttr");
    ASSERT_NE(lArea, nullptr);
    // A point light is the template's value, which the record may leave out.
    if (lArea->mProperties.count("LightType"))
    {
        EXPECT_EQ(lArea->mProperties.at("LightType"), "0");
    }
    EkzScene* lOld = Import(l1100);
    ASSERT_NE(lOld, nullptr);
    EXPECT_EQ(static_cast<EkzLight*>(FindNode(lOld, "Area")->GetNodeAttribute())->LightType.Get(),
              EkzLight::ePoint);
    // These properties are expected to be absent from the record for this target, not merely to
    // hold default values.
    for (const char* lName : {"AreaLightShape", "LeftBarnDoor", "EnableBarnDoor", "InnerAngle", "OuterAngle"})
        EXPECT_FALSE(lArea->mProperties.count(lName)) << lName;

    // The geometry carries the channel's value under the target shape's name.
    const std::vector<Record> lGeometry = Records(l1100, "Geometry");
    const Record* lFace = Named(lGeometry, "FaceMesh");
    ASSERT_NE(lFace, nullptr);
    ASSERT_TRUE(lFace->mProperties.count("SmileShape"));
    EXPECT_EQ(lFace->mProperties.at("SmileShape"), "40");
    // The property exists in the written record only; the mesh in the scene must not keep it.
    EXPECT_FALSE(mMesh->RootProperty.Find("SmileShape").IsValid());

    const std::string l1200 = mFolder.File("lights1200.ekz");
    ASSERT_TRUE(Export(l1200, "EKZ201200"));
    const std::vector<Record> l1200Records = Records(l1200, "NodeAttribute");
    const Record* lSpot = Named(l1200Records, "LightAttr");
    ASSERT_NE(lSpot, nullptr);
    // The value 20 comes from InnerAngle. The light's own "HotSpot" of 5 must not reach the file
    // in its place.
    EXPECT_EQ(lSpot->mProperties.at("HotSpot"), "20");
    EXPECT_EQ(lSpot->mProperties.at("Cone angle"), "40");
    EXPECT_FALSE(lSpot->mProperties.count("InnerAngle"));
    EXPECT_FALSE(lSpot->mProperties.count("OuterAngle"));
    // The light that had its own "HotSpot" keeps it, with its value; the made one is gone.
    EkzProperty lOwn = mSpot->RootProperty.Find("HotSpot");
    ASSERT_TRUE(lOwn.IsValid());
    double lValue = 0.0;
    lOwn.Get(&lValue, eEkzDouble);
    EXPECT_EQ(lValue, 5.0);
    EXPECT_FALSE(mSpot->RootProperty.Find("Cone angle").IsValid());
    // The area light never had such a property, so nothing may be left on it either.
    EXPECT_FALSE(mArea->RootProperty.Find("HotSpot").IsValid());

    // Read back, the older file's angles become the current ones again, animation included.
    EkzScene* lRead = Import(l1200);
    ASSERT_NE(lRead, nullptr);
    EkzLight* lBack = static_cast<EkzLight*>(FindNode(lRead, "Light")->GetNodeAttribute());
    EXPECT_EQ(lBack->OuterAngle.Get(), 40.0);
    // Get returns the static value, so 20 is expected here and not 10 or 30 from the curve's keys.
    EXPECT_EQ(lBack->InnerAngle.Get(), 20.0);
}

TEST_F(EkzWriterEkz7TargetTest, TwoWritersKeepTheirOwnAreaLights)
{
    BuildLegacyScene();
    EkzExporter* lFirst = EkzExporter::Create(mManager, "first");
    EkzExporter* lSecond = EkzExporter::Create(mManager, "second");
    ASSERT_TRUE(lFirst->Initialize(mFolder.File("a.ekz").c_str(), kBinary));
    ASSERT_TRUE(lSecond->Initialize(mFolder.File("b.ekz").c_str(), kBinary));
    // Both exporters are initialized and given different targets before either one exports, so two
    // writers exist side by side. Whatever the first changes on the area light for its old target
    // must be undone by that writer and not disturbed by the second.
    lFirst->SetFileExportVersion("EKZ201100");
    lSecond->SetFileExportVersion("EKZ202000");
    EXPECT_TRUE(lFirst->Export(mScene));
    EXPECT_TRUE(lSecond->Export(mScene));
    EXPECT_EQ(mArea->LightType.Get(), EkzLight::eArea);
    lFirst->Destroy();
    lSecond->Destroy();
}

TEST_F(EkzWriterEkz7TargetTest, CharactersAreSavedInTheirLegacyFormAndKeptInTheirOwn)
{
    BuildLegacyScene();
    ASSERT_TRUE(Export(mFolder.File("character.ekz"), "EKZ201200"));
    double lRoll = 0.0;
    mCharacter->RootProperty.Find("LeftLegRoll").Get(&lRoll, eEkzDouble);
    // After a whole export the character shows its current value and is not in legacy form, so the
    // conversion was reverted. The steps below run the same conversion by hand to make the state
    // in between visible.
    EXPECT_EQ(lRoll, 25.0);
    EXPECT_FALSE(mCharacter->IsLegacy());
    // Switches the character to its legacy form in place: the roll of 25 becomes 75 and IsLegacy
    // turns true. The change lasts until RestoreValuesFromLegacySave, so the two calls belong
    // together.
    mCharacter->SetValuesForLegacySave(0);
    mCharacter->RootProperty.Find("LeftLegRoll").Get(&lRoll, eEkzDouble);
    EXPECT_EQ(lRoll, 75.0);
    EXPECT_TRUE(mCharacter->IsLegacy());
    mCharacter->RestoreValuesFromLegacySave();
    mCharacter->RootProperty.Find("LeftLegRoll").Get(&lRoll, eEkzDouble);
    EXPECT_EQ(lRoll, 25.0);
    EXPECT_EQ(mCharacter->mVersion, 201650);
}

TEST_F(EkzWriterEkz7TargetTest, AStackWithoutASavableLayerGetsABaseLayerForTheWriteOnly)
{
    // The stack gets no layer at all. The layer count is taken before the export so that the scene
    // can be compared with its own earlier state.
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Empty");
    const int lLayers =
        mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimLayer::ClassId));
    const std::string lPath = mFolder.File("baselayer.ekz");
    ASSERT_TRUE(Export(lPath, nullptr));
    EXPECT_EQ(lStack->GetMemberCount<EkzAnimLayer>(), 0);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimLayer::ClassId)),
              lLayers);
    // The file holds exactly one layer although the scene still has none in this stack.
    EXPECT_EQ(Records(lPath, "AnimationLayer").size(), 1u);
}
} // namespace

namespace
{
TEST_F(EkzWriterEkz7NodesTest, AStereoPrecompFileIsEmbeddedOnRequestWhenRegularAndExtractedOnRead)
{
    BuildAttributes();
    EkzCameraStereo* lStereo = static_cast<EkzCameraStereo*>(FindNode(mScene, "Stereo")->GetNodeAttribute());
    const std::string lRegular = mFolder.File("precomp.txt");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the export reads it.
    std::ofstream(lRegular) << "precomputed";
    const std::string lPipe = mFolder.File("precomp.fifo");
    ASSERT_EQ(mkfifo(lPipe.c_str(), 0600), 0);
    for (const std::string& lSource : {lRegular, lPipe})
    {
        SCOPED_TRACE(lSource);
        lStereo->PrecompFileName.Set(EkzString(lSource.c_str()));
        lStereo->RelativePrecompFileName.Set(EkzString(lSource == lRegular ? "precomp.txt" : "precomp.fifo"));
        const std::string lPath = mFolder.File("stereo.ekz");
        // A pipe would block the export for good: it is left out.
        ASSERT_TRUE(Export(lPath, nullptr, kBinary,
                           [](EkzIOSettings& pSettings)
                           { pSettings.SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true); }));
        const std::vector<Record> lRecords = Records(lPath, "NodeAttribute");
        const Record* lRecord = Named(lRecords, "StereoAttr");
        ASSERT_NE(lRecord, nullptr);
        // Both passes write to the same path, so the second result also shows that the pipe's file
        // carries no content of its own. A regular file gives one content field, a pipe none.
        EXPECT_EQ(lRecord->mFieldCounts.at("PrecompFileContent"), lSource == lRegular ? 1 : 0);
    }
    // Read back, the content lands in the media folder beside the file, and the stereo camera
    // keeps the names it was written with.
    lStereo->PrecompFileName.Set(EkzString(lRegular.c_str()));
    lStereo->RelativePrecompFileName.Set(EkzString("precomp.txt"));
    const std::string lPath = mFolder.File("embedded.ekz");
    ASSERT_TRUE(Export(lPath, nullptr, kBinary,
                       [](EkzIOSettings& pSettings)
                       { pSettings.SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true); }));
    EkzScene* lRead = Import(lPath);
    ASSERT_NE(lRead, nullptr);
    EkzCameraStereo* lBack = static_cast<EkzCameraStereo*>(FindNode(lRead, "Stereo")->GetNodeAttribute());
    EXPECT_STREQ(lBack->PrecompFileName.Get().Buffer(), lRegular.c_str());
    std::ifstream lExtracted(mFolder.File("embedded.ekm/precomp.txt"));
    std::string lText;
    // Reading stops at white space, which is enough for the single word written above. If nothing
    // was extracted, the text stays empty and the comparison fails.
    lExtracted >> lText;
    EXPECT_EQ(lText, "precomputed");
}
} // namespace

namespace
{
TEST_F(EkzWriterEkz7TargetTest, ConstrainedObjectsTravelInTheOlderDirectionAndComeBackInTheCurrentOne)
{
    BuildLegacyScene();
    if (!mConstraintClass.IsValid())
        GTEST_SKIP() << "no aim constraint class";
    // One target from before the change of direction and one after it: whichever way the file
    // stores the connection, the reader has to return the same result.
    for (const char* lVersion : {"EKZ201400", "EKZ202000"})
    {
        SCOPED_TRACE(lVersion);
        const std::string lPath = mFolder.File((std::string("aim") + lVersion + ".ekz").c_str());
        ASSERT_TRUE(Export(lPath, lVersion));
        EkzScene* lRead = Import(lPath);
        ASSERT_NE(lRead, nullptr);
        EkzObject* lAim = lRead->RootProperty.FindSrcObject("Aim");
        ASSERT_NE(lAim, nullptr);
        EkzProperty lConstrained = lAim->RootProperty.Find("Constrained Object");
        ASSERT_TRUE(lConstrained.IsValid());
        // An ASSERT, because the next line takes source 0 by index.
        ASSERT_EQ(lConstrained.GetSrcObjectCount(), 1);
        EXPECT_STREQ(lConstrained.GetSrcObject(0)->GetName(), "Marker");
        EXPECT_EQ(lConstrained.GetDstObjectCount(), 0);
        lRead->Destroy();
    }
}
} // namespace

namespace
{
// The first video among the object's sources, or null.
EkzVideo* VideoOf(const EkzObject* pObject)
{
    // Null is accepted and passed through, so the result of a lookup such as FindNode or GetLight
    // can be handed over directly.
    return pObject ? static_cast<EkzVideo*>(
                         pObject->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzVideo::ClassId), 0))
                   : nullptr;
}
} // namespace

TEST_F(EkzWriterEkz7TargetTest, MediaNamedByFileAreWrittenWithClipsAndTheSceneStaysAsItWas)
{
    EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, "tex");
    // Texture and light only name their files; neither has a video object in the scene. The clips
    // expected below therefore have to be made during the export.
    lTexture->SetFileName("a.png");
    EkzLight* lLight = Attach("GoboNode", EkzLight::Create(mScene, "GoboLight"));
    lLight->FileName.Set(EkzString("/g/gobo.tif"));
    const auto lBefore = Snapshot();
    // Snapshot merges objects that share class and name, so the plain count is kept as well to
    // notice an extra object hidden that way.
    const int lSources = mScene->RootProperty.GetSrcObjectCount();

    const std::string lPath = mFolder.File("videos.ekz");
    ASSERT_TRUE(Export(lPath, nullptr));
    ExpectSceneUnchanged(lBefore);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), lSources);
    // A video left connected to the texture would not appear among its property values, so the
    // connection is checked directly here and for the light's node.
    EXPECT_EQ(VideoOf(lTexture), nullptr);
    EXPECT_EQ(VideoOf(FindNode(mScene, "GoboNode")), nullptr);

    EkzScene* lRead = Import(lPath);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lRead->GetVideoCount(), 2);
    EkzObject* lReadTexture =
        lRead->RootProperty.FindSrcObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), "tex");
    EkzVideo* lTextureClip = VideoOf(lReadTexture);
    ASSERT_NE(lTextureClip, nullptr);
    EXPECT_EQ(lTextureClip->GetFileName(), EkzString("a.png"));
    EkzVideo* lGobo = VideoOf(FindNode(lRead, "GoboNode"));
    ASSERT_NE(lGobo, nullptr);
    // The clip takes its name from the last part of the path, "gobo.tif" out of "/g/gobo.tif",
    // while its file name keeps the whole path.
    EXPECT_STREQ(lGobo->GetName(), "gobo.tif");
    EXPECT_EQ(lGobo->GetFileName(), EkzString("/g/gobo.tif"));
    // The light's clip is connected to the node that carries the light and not to the light
    // attribute.
    EXPECT_EQ(VideoOf(FindNode(lRead, "GoboNode")->GetLight()), nullptr);
}
