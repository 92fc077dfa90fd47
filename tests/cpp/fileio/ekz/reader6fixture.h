/*
 * Turns a version-6 file described by callbacks into a real file in a temporary folder, reads it
 * into a scene and lets the test look up what arrived. SetUp makes the manager, settings, scene
 * and importer that the later calls depend on. Several reads within one test go into the same
 * scene and overwrite the same file, while the status always belongs to the latest read.
 */
#ifndef EKZ_TESTS_FILEIO_EKZ_READER6FIXTURE_H
#define EKZ_TESTS_FILEIO_EKZ_READER6FIXTURE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handgeometry6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// A scene read by the version-6 reader from a hand-made 6100 file: the definitions of the
// types, the objects and, when given, the connections.
class EkzReader6Fixture : public ::testing::Test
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

    bool ReadObjects(std::initializer_list<handfile::Type> pTypes, const handfile::Body& pObjects,
                     const handfile::Body& pConnections = handfile::Body())
    {
        const std::string lPath = mFolder.File("read6.ekz");
        handfile::Write(
            lPath,
            [&](EkzIO& pIO)
            {
                handfile::Definitions(pIO, pTypes);
                handfile::Block(pIO, "Objects", pObjects);
                if (pConnections)
                    handfile::Block(pIO, "Connections", pConnections);
            },
            6100, true);
        // The status is a member and outlives the call, so an error from an earlier read must be
        // cleared before a new reader reports into it.
        mStatus.SetCode(EkzStatus::eSuccess);
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
        lReader.SetIOSettings(mSettings);
        // Read is tried only after a successful open. Nothing is expected here, unlike in a
        // fixture that reports failures itself, so a test can also feed input that has to be
        // refused.
        return lReader.FileOpen(lPath.c_str()) && lReader.Read(mScene);
    }

    // The document's object of the class and name, or null.
    template <class T> T* Find(const char* pName) const
    {
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = mScene->RootProperty.GetSrcObject(i);
            if (lObject && lObject->Is<T>() && std::strcmp(lObject->GetName(), pName) == 0)
                return static_cast<T*>(lObject);
        }
        return nullptr;
    }

    TempFolder mFolder;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

#endif
