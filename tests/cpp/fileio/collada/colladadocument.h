#ifndef EKZ_TESTS_FILEIO_COLLADA_COLLADADOCUMENT_H
#define EKZ_TESTS_FILEIO_COLLADA_COLLADADOCUMENT_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include "colladaschema.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// A COLLADA document around a visual scene's nodes and a geometry library.
inline std::string ColladaDocument(const std::string& pNodes, const std::string& pGeometries = "",
                                   const std::string& pHead = "", const std::string& pLibraries = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n" +
           pHead + "<library_geometries>" + pGeometries + "</library_geometries>\n" + pLibraries +
           "<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">" + pNodes +
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
}

// A model of the shared COLLADA test models (a Debian package), or of the folder EKZ_COLLADA_MODELS
// names; empty when neither has it.
inline std::string ColladaTestModel(const char* pName)
{
    const char* lFolder = std::getenv("EKZ_COLLADA_MODELS");
#ifdef EKZ_TEST_MODELS_DIR
    if (!lFolder)
        lFolder = EKZ_TEST_MODELS_DIR;
#endif
    const std::string lPath = std::string(lFolder ? lFolder : "") + "/" + pName;
    return lFolder && access(lPath.c_str(), R_OK) == 0 ? lPath : std::string();
}

// The first node of a scene whose geometry a skin deforms, and that skin.
inline EkzNode* FirstSkinnedNode(EkzScene* pScene, EkzSkin** pSkin)
{
    for (int i = 0; i < pScene->GetNodeCount(); ++i)
    {
        EkzGeometry* lGeometry = pScene->GetNode(i)->GetGeometry();
        if (lGeometry && lGeometry->GetDeformerCount(EkzDeformer::eSkin) > 0)
        {
            *pSkin = static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin));
            return pScene->GetNode(i);
        }
    }
    *pSkin = nullptr;
    return nullptr;
}

// A float source of pCount items of pStride values.
inline std::string FloatSource(const std::string& pID, const std::string& pValues, int pValueCount, int pCount,
                               int pStride)
{
    return "<source id=\"" + pID + "\"><float_array id=\"" + pID + "-array\" count=\"" +
           std::to_string(pValueCount) + "\">" + pValues + "</float_array><technique_common><accessor source=\"#" +
           pID + "-array\" count=\"" + std::to_string(pCount) + "\" stride=\"" + std::to_string(pStride) +
           "\"/></technique_common></source>";
}

// Imports documents through the importer into a scene, with the manager's notifications kept.
class ColladaImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mNotification = EkzUserNotification::Create(mManager, "", "");
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "importer");
    }
    void TearDown() override
    {
        mManager->Destroy();
        for (const std::string& lPath : mFiles)
            std::remove(lPath.c_str());
    }

    std::string Write(const std::string& pText, const char* pName = "document.dae")
    {
        // Tests run in parallel processes: each names its files after itself.
        const ::testing::TestInfo* lTest = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string lPath = std::string(::testing::TempDir()) + "ekz-collada-" + lTest->test_suite_name() + "-" +
                                  lTest->name() + "-" + std::to_string(getpid()) + "-" +
                                  std::to_string(mFiles.size()) + "-" + pName;
        std::ofstream(lPath, std::ios::binary) << pText;
        mFiles.push_back(lPath);
        return lPath;
    }

    // Opens and imports; false at the first failing step.
    bool Import(const std::string& pText)
    {
        const std::string lPath = Write(pText);
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("dae");
        return mImporter->Initialize(lPath.c_str(), lFormat) && mImporter->Import(mScene);
    }

    std::string Error() const { return mImporter->GetStatus().GetErrorString(); }

    // The details of the "Reading or writing file." entry.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lTexts;
        EkzAccumulatorEntry* lEntry = mNotification->GetEntry(EkzUserNotification::eFileIONotify);
        for (int i = 0; lEntry && i < lEntry->GetDetailsCount(); ++i)
            lTexts.push_back(lEntry->GetDetail(i)->Buffer());
        return lTexts;
    }

    bool HasMessage(const std::string& pText) const
    {
        for (const std::string& lText : Messages())
            if (lText == pText)
                return true;
        return false;
    }

    EkzManager* mManager = nullptr;
    EkzUserNotification* mNotification = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
    std::vector<std::string> mFiles;
};

#endif
