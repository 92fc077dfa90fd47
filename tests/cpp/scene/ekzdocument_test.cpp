#include "ekzsdk/scene/ekzdocument.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

namespace
{
// A manager for each test; every block taken from the allocation hooks must be back at the end.
class EkzDocumentTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    EkzDocument* NewDocument(const char* pName, const EkzObject* pFrom = nullptr)
    {
        return static_cast<EkzDocument*>(
            mManager->CreateNewObjectFromClassId(EkzDocument::ClassId, pName, nullptr, pFrom));
    }

    EkzManager* mManager = nullptr;
};

TEST_F(EkzDocumentTest, ANewDocumentHasItsInfoWithEmptyLocationsAndNoPeripheral)
{
    EkzDocument* lDocument = NewDocument("Scene");
    ASSERT_NE(lDocument, nullptr);
    EXPECT_EQ(lDocument->GetPeripheral(), nullptr);
    EkzDocumentInfo* lInfo = lDocument->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);

    const char* lNames[] = {"DocumentUrl", "SrcDocumentUrl", "DocumentEmbeddedUrl"};
    for (const char* lName : lNames)
    {
        SCOPED_TRACE(lName);
        const EkzProperty lProperty = lInfo->RootProperty.Find(lName);
        ASSERT_TRUE(lProperty.IsValid());
        EXPECT_TRUE(lProperty.GetPropertyDataType() == EkzUrlDT);
        EkzString lValue("not empty");
        EXPECT_TRUE(lProperty.Get(&lValue, eEkzString));
        EXPECT_EQ(lValue, "");
        EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
    }
    // The media folder is found again at every read: it is never saved.
    EXPECT_TRUE(lInfo->EmbeddedUrl.GetFlag(EkzPropertyFlags::eNotSavable));
    EXPECT_FALSE(lInfo->LastSavedUrl.GetFlag(EkzPropertyFlags::eNotSavable));

    TempFilePeripheral lPeripheral;
    lDocument->SetPeripheral(&lPeripheral);
    EXPECT_EQ(lDocument->GetPeripheral(), &lPeripheral);
    lDocument->SetPeripheral(nullptr);
    EXPECT_EQ(lDocument->GetPeripheral(), nullptr);
}

TEST_F(EkzDocumentTest, TheInfoBelongsToTheDocumentAloneAndGoesWithIt)
{
    EkzDocument* lDocument = NewDocument("Scene");
    EkzDocumentInfo* lInfo = lDocument->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    lInfo->LastSavedUrl.Set(EkzString("/p/scene.ekz"));

    // The manager never lists the info: clearing the manager's objects leaves it alone.
    lDocument->SetObjectFlags(EkzObject::eSystem, true);
    mManager->Clear();
    ASSERT_EQ(lDocument->GetDocumentInfo(), lInfo);
    EXPECT_EQ(lInfo->LastSavedUrl.Get(), "/p/scene.ekz");

    // Setting the same info keeps it; another (or none) destroys the current one.
    lDocument->SetDocumentInfo(lInfo);
    EXPECT_EQ(lDocument->GetDocumentInfo(), lInfo);
    lDocument->SetDocumentInfo(nullptr);
    EXPECT_EQ(lDocument->GetDocumentInfo(), nullptr);
    lDocument->Destroy();
}

TEST_F(EkzDocumentTest, ACloneGetsACopyOfTheSourcesInfo)
{
    EkzDocument* lSource = NewDocument("Scene");
    lSource->GetDocumentInfo()->Url.Set(EkzString("/src/scene.dae"));
    lSource->GetDocumentInfo()->EmbeddedUrl.Set(EkzString("/media"));

    EkzDocument* lClone = NewDocument("Copy", lSource);
    ASSERT_NE(lClone, nullptr);
    EkzDocumentInfo* lInfo = lClone->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    EXPECT_NE(lInfo, lSource->GetDocumentInfo());
    EXPECT_EQ(lInfo->Url.Get(), "/src/scene.dae");
    EXPECT_EQ(lInfo->EmbeddedUrl.Get(), "/media");
    EXPECT_EQ(lInfo->LastSavedUrl.Get(), "");
}

TEST_F(EkzDocumentTest, LibrariesAreMadeThroughTheManagersFactory)
{
    EXPECT_EQ(EkzLibrary::Create(static_cast<EkzManager*>(nullptr), "None"), nullptr);
    EXPECT_EQ(EkzLibrary::Create(static_cast<EkzObject*>(nullptr), "None"), nullptr);

    const int lDocuments = mManager->GetDocumentCount();
    EkzLibrary* lLibrary = EkzLibrary::Create(mManager, "Materials");
    ASSERT_NE(lLibrary, nullptr);
    EXPECT_TRUE(lLibrary->GetClassId() == EkzLibrary::ClassId);
    EXPECT_STREQ(lLibrary->GetName(), "Materials");
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments + 1);
    EXPECT_NE(lLibrary->GetDocumentInfo(), nullptr);

    EkzLibrary* lInner = EkzLibrary::Create(lLibrary, "Shaders");
    ASSERT_NE(lInner, nullptr);
    EXPECT_TRUE(lLibrary->RootProperty.IsConnectedSrcObject(lInner));
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments + 2);
}
} // namespace
