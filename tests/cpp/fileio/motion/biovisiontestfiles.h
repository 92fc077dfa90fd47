// BVH texts and a small import fixture shared by the BVH tests.
#pragma once

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Hips with six channels, Spine with three and an end site; two frames at 30 per second.
inline std::string WalkBvh()
{
    return "HIERARCHY\n"
           "ROOT Hips\n"
           "{\n"
           "  OFFSET 10 20 30\n"
           "  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
           "  JOINT Spine\n"
           "  {\n"
           "    OFFSET 0 10 0\n"
           "    CHANNELS 3 Zrotation Xrotation Yrotation\n"
           "    End Site\n"
           "    {\n"
           "      OFFSET 0 5 0\n"
           "    }\n"
           "  }\n"
           "}\n"
           "MOTION\n"
           "Frames: 2\n"
           "Frame Time: 0.0333333\n"
           "1 2 3 0 0 0 30 10 20\n"
           "4 5 6 0 0 0 30 10 20\n";
}

// A folder of this process: tests run at once in processes of their own write files of the same
// names, and the take is named after the file.
inline std::string TestFolder()
{
    // Made again whenever asked: each test removes it when it ends.
    const std::string lFolder = std::string(::testing::TempDir()) + "ekz-bvh-" + std::to_string(getpid()) + "/";
    mkdir(lFolder.c_str(), 0700);
    return lFolder;
}

inline std::string WriteBvhFile(const std::string& pName, const std::string& pContent)
{
    const std::string lPath = TestFolder() + pName;
    std::ofstream(lPath, std::ios::binary) << pContent;
    return lPath;
}

inline std::string ReadWholeFile(const std::string& pPath)
{
    std::ifstream lStream(pPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
}

// A manager with one settings tree, and imports into fresh scenes.
class BiovisionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, "IOSRoot");
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension("bvh");
        // Keys as the file gives them: the process-wide reducer and rotation filter are off
        // unless a test turns them on.
        mReducer = KFCURVE_GetUseConstantKeyReducer();
        mRotationFilter = KFCURVE_GetRotationFilterToApply();
        KFCURVE_SetUseConstantKeyReducer(false);
        KFCURVE_SetRotationFilterToApply(0);
    }
    void TearDown() override
    {
        KFCURVE_SetUseConstantKeyReducer(mReducer);
        KFCURVE_SetRotationFilterToApply(mRotationFilter);
        mManager->Destroy();
        for (const std::string& lPath : mFiles)
            std::remove(lPath.c_str());
        rmdir(TestFolder().c_str());
    }

    std::string File(const std::string& pName, const std::string& pContent)
    {
        mFiles.push_back(WriteBvhFile(pName, pContent));
        return mFiles.back();
    }

    // The scene of the import, or null; mMessage holds the importer's text.
    EkzScene* Import(const std::string& pPath)
    {
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        bool lDone = lImporter->Initialize(pPath.c_str(), mFormat, mSettings) && lImporter->Import(lScene);
        mMessage = lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return lDone ? lScene : nullptr;
    }

    EkzScene* ImportText(const std::string& pContent, const std::string& pName = "walk.bvh")
    {
        return Import(File(pName, pContent));
    }

    static KFCurve* Curve(EkzNode* pNode, bool pRotation, unsigned pChannel)
    {
        EkzAnimCurveNode* lCurveNode =
            pRotation ? pNode->LclRotation.GetCurveNode(false) : pNode->LclTranslation.GetCurveNode(false);
        EkzAnimCurve* lCurve = lCurveNode ? lCurveNode->GetCurve(pChannel) : nullptr;
        return lCurve ? lCurve->GetKFCurve() : nullptr;
    }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    int mFormat = -1;
    std::string mMessage;
    std::vector<std::string> mFiles;
    bool mReducer = true;
    int mRotationFilter = 0;
};
