#ifndef EKZ_TESTS_FILEIO_EKZ_READER5FIXTURE_H
#define EKZ_TESTS_FILEIO_EKZ_READER5FIXTURE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

// A scene read by the version-5 reader from a hand-made 5800 file.
class EkzReader5Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        mImporter->SetIOSettings(mSettings);
    }
    void TearDown() override { mManager->Destroy(); }

    std::string Path(const char* pName) const { return mFolder.File(pName); }

    // Reads the file into the scene; false, with the failure reported, when the read fails.
    bool ReadFile(const std::string& pPath)
    {
        EkzStatus lStatus;
        EkzReaderEkz5 lReader(*mManager, *mImporter, 0, lStatus);
        EXPECT_TRUE(lReader.FileOpen(pPath.c_str())) << lStatus.GetErrorString();
        const bool lRead = lReader.Read(mScene);
        EXPECT_TRUE(lRead) << lStatus.GetErrorString();
        return lRead;
    }
    // Writes the body as a 5800 file of that name and reads it.
    bool Read(const char* pName, const handfile::Body& pBody)
    {
        const std::string lPath = Path(pName);
        handfile::Write(lPath, pBody, 5800);
        return ReadFile(lPath);
    }

    EkzNode* Node(const char* pName) const { return mScene->GetRootNode()->FindChild(pName); }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

#endif
