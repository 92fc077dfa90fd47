/*
 * Tests EkzIOBase on its own, without a real reader or writer: creation, the status reset in
 * Initialize, and the choice of a format id from a file name. The detection test registers an
 * entry with no creator, since matching an extension needs nothing but the list that Info returns.
 */
#include "ekzsdk/fileio/ekziobase.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"

#include <gtest/gtest.h>

namespace
{
const char* gsExtensions[] = {"one", nullptr};
void* Info(EkzReader::EInfoRequest pRequest, int)
{
    return pRequest == EkzReader::eInfoExtension ? gsExtensions : nullptr;
}

typedef AllLiveBlocks EkzIOBaseTest;
} // namespace

TEST_F(EkzIOBaseTest, TheBaseIsNeverStoredAndInitialisingClearsItsStatus)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOBase* lBase = EkzIOBase::Create(lManager, "base");
    ASSERT_NE(lBase, nullptr);
    EXPECT_FALSE(lBase->GetObjectFlags(EkzObject::eSavable));
    EkzObject* lImporter = lManager->CreateNewObjectFromClassId(EkzImporter::ClassId, "importer");
    EXPECT_FALSE(lImporter->GetObjectFlags(EkzObject::eSavable));
    EXPECT_EQ(EkzIOBase::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EkzIOBase* lContained = EkzIOBase::Create(lBase, "contained");
    ASSERT_NE(lContained, nullptr);

    // The status is set to a failure first: on a new object the check below could pass even if
    // Initialize left the status alone.
    lBase->GetStatus().SetCode(EkzStatus::eFailure, "old");
    EXPECT_TRUE(lBase->Initialize("scene.ekz", 3, nullptr));
    EXPECT_TRUE(lBase->GetStatus());
    EXPECT_STREQ(lBase->GetFileName().Buffer(), "scene.ekz");
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzIOBaseTest, DetectionFallsBackToTheNativeFormat)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOBase* lBase = EkzIOBase::Create(lManager, "base");
    int lFirst = 0, lCount = 0;
    lManager->GetIOPluginRegistry()->RegisterReader(nullptr, Info, lFirst, lCount);
    EXPECT_EQ(lBase->DetectReaderFileFormat("a.ONE"), lFirst);
    // An unknown extension gives the native format, which is 0.
    EXPECT_EQ(lBase->DetectReaderFileFormat("a.two"), 0);
    EXPECT_EQ(lManager->GetIOPluginRegistry()->GetNativeReaderFormat(), 0);
    // Info was registered for readers alone, so to a writer the same extension is unknown and the
    // native id 0 comes back.
    EXPECT_EQ(lBase->DetectWriterFileFormat("a.one"), 0);
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}
