#ifndef EKZ_TESTS_FILEIO_EKZ_SCENEFILE_H
#define EKZ_TESTS_FILEIO_EKZ_SCENEFILE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Whole scenes through the exporter and the importer, as an application uses them.
namespace scenefile
{
// The registry's entries of the native writer.
const int kBinary = 0;
const int kASCII = 1;

// The object of class pClass and that name among the document's sources, as a T.
template <class T = EkzObject> T* Find(EkzDocument* pDocument, const char* pName, const EkzClassId& pClass)
{
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(pClass);
    for (int i = 0; i < pDocument->RootProperty.GetSrcObjectCount(lCriteria); ++i)
    {
        EkzObject* lObject = pDocument->RootProperty.GetSrcObject(lCriteria, i);
        if (std::string(lObject->GetName()) == pName)
            return static_cast<T*>(lObject);
    }
    return nullptr;
}

// The object of that class and name among the document's sources.
template <class T> T* Find(EkzDocument* pDocument, const char* pName)
{
    return Find<T>(pDocument, pName, T::ClassId);
}

// Writes the scene as pVersion; a null pVersion leaves the writer's own.
inline bool Export(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pFormat,
                   const char* pVersion = "EKZ202000")
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    EXPECT_TRUE(lExporter->Initialize(pPath.c_str(), pFormat));
    if (pVersion)
        lExporter->SetFileExportVersion(pVersion);
    const bool lWritten = lExporter->Export(pScene);
    EXPECT_TRUE(lWritten) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
    return lWritten;
}

// Reads the file into a new scene, with the import options pOptions sets; null on failure.
inline EkzScene* Import(EkzManager* pManager, const std::string& pPath,
                        const std::function<void(EkzIOSettings&)>& pOptions, EkzStatus* pStatus = nullptr)
{
    EkzScene* lRead = EkzScene::Create(pManager, "read");
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "io");
    if (pOptions)
        pOptions(*lSettings);
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const bool lOk = lImporter->Initialize(pPath.c_str(), -1, lSettings) && lImporter->Import(lRead);
    EXPECT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
    if (pStatus)
        *pStatus = lImporter->GetStatus();
    lImporter->Destroy();
    lSettings->Destroy();
    if (!lOk)
    {
        lRead->Destroy();
        return nullptr;
    }
    return lRead;
}

inline void ExpectNear(const EkzAMatrix& pA, const EkzAMatrix& pB)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pA[r][c], pB[r][c], 1e-9) << r << "," << c;
}

// Every savable property of the original is on the copy with the same value, and with the same
// flags among pFlags. A reference property's value is its connection and is passed over.
inline void ExpectSameProperties(EkzObject& pOriginal, EkzObject& pCopy, int pFlags = 0)
{
    for (EkzProperty lFrom = pOriginal.RootProperty.GetFirstDescendent(); lFrom.IsValid();
         lFrom = pOriginal.RootProperty.GetNextDescendent(lFrom))
    {
        if (lFrom.GetFlag(EkzPropertyFlags::eNotSavable) ||
            lFrom.GetPropertyDataType().GetType() == eEkzReference)
            continue;
        const EkzString lName = lFrom.GetHierarchicalName();
        SCOPED_TRACE(lName.Buffer());
        EkzProperty lTo = pCopy.RootProperty.FindHierarchical(lName.Buffer());
        ASSERT_TRUE(lTo.IsValid());
        EXPECT_TRUE(lTo.CompareValue(lFrom));
        if (pFlags)
        {
            EXPECT_EQ(lTo.GetFlags() & pFlags, lFrom.GetFlags() & pFlags);
        }
    }
}

// Import options that turn the native reader's switches, by name, on or off.
inline std::function<void(EkzIOSettings&)>
Switches(const std::vector<std::pair<const char*, bool>>& pSwitches)
{
    return [pSwitches](EkzIOSettings& pSettings)
    {
        for (const auto& lSwitch : pSwitches)
            pSettings.SetBoolProp((std::string("Import|AdvOptGrp|FileFormat|Ekz|") + lSwitch.first).c_str(),
                                  lSwitch.second);
    };
}

inline std::function<void(EkzIOSettings&)> Switch(const char* pName, bool pOn)
{
    return Switches({{pName, pOn}});
}

// A manager with an empty scene, and a folder for the files, for each test.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    // A node under the scene's root that holds pAttribute.
    EkzNode* AddNode(const char* pName, EkzNodeAttribute* pAttribute)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->SetNodeAttribute(pAttribute);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace scenefile

#endif
