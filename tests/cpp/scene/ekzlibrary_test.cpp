/*
 * Checks asset libraries: settings kept in the document info, sub-libraries, shading objects,
 * moving assets between libraries, cloning and localization. Most tests connect objects to a
 * source library, call ImportAssets on a target and compare the direct connections of both
 * afterwards. The order of those connections matters, since imports are expected to keep the order
 * in which assets were found. Folder and message file lookups start from the URL in a library's
 * document info, so that URL is set before the call under test.
 */
#include "ekzsdk/scene/ekzlibrary.h"

#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "core/base/scratchfolder.h"
#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Adds two empty libraries to the shading fixture. Both are roots of the same manager, so neither
// is a sub-library of the other until a test makes it one.
class EkzLibraryTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        // Must run first: the libraries below are created in mManager, which the base fixture
        // provides.
        ShadingTest::SetUp();
        mSource = EkzLibrary::Create(mManager, "source");
        mTarget = EkzLibrary::Create(mManager, "target");
    }

    // A snapshot of the direct connections in order, whatever their class. Comparing whole vectors
    // checks content, order and the absence of extras at once.
    static std::vector<EkzObject*> Sources(const EkzObject* pObject)
    {
        std::vector<EkzObject*> lSources;
        for (int i = 0; i < pObject->RootProperty.GetSrcObjectCount(); ++i)
            lSources.push_back(pObject->RootProperty.GetSrcObject(i));
        return lSources;
    }

    // Needs a library that still has its document info, as the pointer is used unchecked. A name
    // that is not found gives a property whose IsValid is false.
    static EkzProperty Info(const EkzLibrary* pLibrary, const char* pName)
    {
        return pLibrary->GetDocumentInfo()->RootProperty.Find(pName);
    }

    EkzLibrary* mSource = nullptr;
    EkzLibrary* mTarget = nullptr;
};

TEST_F(EkzLibraryTest, ANewLibraryKeepsItsSettingsInTheDocumentInfo)
{
    ASSERT_TRUE(Info(mSource, "SystemLibrary").IsValid());
    ASSERT_TRUE(Info(mSource, "LocalizationPrefix").IsValid());
    EXPECT_FALSE(mSource->IsSystemLibrary());
    EXPECT_EQ(mSource->LocalizationBaseNamePrefix(), EkzString("EKZASSET"));

    // The overload with an argument and SetSystemLibrary write the same setting; the test sets it
    // with one and clears it with the other.
    mSource->SystemLibrary(true);
    EXPECT_TRUE(mSource->IsSystemLibrary());
    // Read straight from the property, past the library's getter, to show that the value really
    // lives in the document info.
    bool lStored = false;
    Info(mSource, "SystemLibrary").Get(&lStored, eEkzBool);
    EXPECT_TRUE(lStored);
    mSource->SetSystemLibrary(false);
    EXPECT_FALSE(mSource->IsSystemLibrary());
    mSource->LocalizationBaseNamePrefix("Shaders");
    EXPECT_EQ(mSource->LocalizationBaseNamePrefix(), EkzString("Shaders"));

    // Without a document info nothing is kept.
    mSource->SetDocumentInfo(nullptr);
    mSource->SystemLibrary(true);
    // The setter had nowhere to write, so the getter answers false. The prefix likewise becomes
    // empty and does not go back to "EKZASSET".
    EXPECT_FALSE(mSource->IsSystemLibrary());
    EXPECT_EQ(mSource->LocalizationBaseNamePrefix(), EkzString(""));
}

TEST_F(EkzLibraryTest, SubLibrariesAndShadingObjects)
{
    EXPECT_TRUE(mSource->AddSubLibrary(mTarget));
    EXPECT_EQ(mSource->GetSubLibraryCount(), 1);
    EXPECT_EQ(mSource->GetSubLibrary(0), mTarget);
    // One past the end answers null, as an index outside the range does for shading objects below.
    EXPECT_EQ(mSource->GetSubLibrary(1), nullptr);
    // The parent follows from the connection: adding makes it mSource, and removing makes it null
    // again.
    EXPECT_EQ(mTarget->GetParentLibrary(), mSource);
    EXPECT_TRUE(mSource->RemoveSubLibrary(mTarget));
    EXPECT_EQ(mTarget->GetParentLibrary(), nullptr);

    EkzSurfaceLambert* lMaterial = EkzSurfaceLambert::Create(mManager, "material");
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    EkzLight* lLight = EkzLight::Create(mManager, "light");
    EkzNode* lNode = EkzNode::Create(mManager, "node");
    EXPECT_TRUE(mSource->AddShadingObject(lMaterial));
    EXPECT_FALSE(mSource->AddShadingObject(lNode));
    EXPECT_FALSE(mSource->AddShadingObject(nullptr));
    // A raw connection gets past the class check that AddShadingObject applies. The sources now
    // run material, node, texture, light, and the indices below must skip the node: index 1 is the
    // texture, not the node.
    mSource->RootProperty.ConnectSrcObject(lNode);
    EXPECT_TRUE(mSource->AddShadingObject(lTexture));
    EXPECT_TRUE(mSource->AddShadingObject(lLight));
    EXPECT_EQ(mSource->GetShadingObjectCount(), 3);
    EXPECT_EQ(mSource->GetShadingObject(0), lMaterial);
    EXPECT_EQ(mSource->GetShadingObject(1), lTexture);
    EXPECT_EQ(mSource->GetShadingObject(2), lLight);
    EXPECT_EQ(mSource->GetShadingObject(3), nullptr);
    EXPECT_EQ(mSource->GetShadingObject(-1), nullptr);
    // Removal takes any class.
    EXPECT_TRUE(mSource->RemoveShadingObject(lNode));
    EXPECT_TRUE(mSource->RemoveShadingObject(lTexture));
    // Of the two removals just the texture was counted, so 3 becomes 2; the node never was.
    EXPECT_EQ(mSource->GetShadingObjectCount(), 2);
}

TEST_F(EkzLibraryTest, AssetsMoveWithTheirDependentsInTheOrderFound)
{
    // No source and the library itself are refused, while a source without assets is a success
    // with nothing to move.
    EXPECT_FALSE(mTarget->ImportAssets(nullptr));
    EXPECT_FALSE(mTarget->ImportAssets(mTarget));
    EXPECT_TRUE(mTarget->ImportAssets(mSource));

    EkzSurfaceLambert* lMaterial = EkzSurfaceLambert::Create(mManager, "material");
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    EkzImplementation* lImplementation = EkzImplementation::Create(mManager, "implementation");
    // The texture hangs on the material's Diffuse and is not connected to mSource, so an import
    // can reach it through the material alone.
    lMaterial->Diffuse.ConnectSrcObject(lTexture);
    EkzCollection* lCollection = EkzCollection::Create(mManager, "collection");
    EkzSelectionSet* lSelection = EkzSelectionSet::Create(mManager, "selection");
    EkzGlobalSettings* lSettings = EkzGlobalSettings::Create(mManager, "settings");
    EkzLight* lLight = EkzLight::Create(mManager, "light");
    for (EkzObject* lObject : std::vector<EkzObject*>{lLight, lMaterial, lCollection, lSelection, lSettings})
        mSource->RootProperty.ConnectSrcObject(lObject);
    mSource->RootProperty.ConnectSrcObject(lImplementation);

    // The texture moves only as the material's dependent, right after it.
    EXPECT_TRUE(mTarget->ImportAssets(mSource));
    // Connected order was light, material, collection, selection, settings, implementation. The
    // plain collection and the settings stay behind, and the others keep their relative order with
    // the texture slipped in after its material.
    EXPECT_EQ(Sources(mTarget), (std::vector<EkzObject*>{lLight, lMaterial, lTexture, lSelection, lImplementation}));
    EXPECT_EQ(Sources(mSource), (std::vector<EkzObject*>{lCollection, lSettings}));
    // A dependent keeps its other links.
    EXPECT_TRUE(lMaterial->Diffuse.IsConnectedSrcObject(lTexture));
}

TEST_F(EkzLibraryTest, ImplementationsReachedOnlyAsDependentsStay)
{
    EkzLibrary* lShaders = EkzLibrary::Create(mManager, "shaders");
    EkzSurfaceLambert* lMaterial = EkzSurfaceLambert::Create(mManager, "material");
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    EkzImplementation* lImplementation = EkzImplementation::Create(mManager, "implementation");
    // The implementation and the texture belong to lShaders, and mSource holds just the material.
    // Both can therefore be found solely by following the material's links, which is the case this
    // test sets apart from a direct asset.
    lShaders->RootProperty.ConnectSrcObject(lImplementation);
    lShaders->RootProperty.ConnectSrcObject(lTexture);
    mSource->RootProperty.ConnectSrcObject(lMaterial);
    lMaterial->RootProperty.ConnectSrcObject(lImplementation);
    lMaterial->Diffuse.ConnectSrcObject(lTexture);
    EXPECT_TRUE(mTarget->ImportAssets(mSource));
    // The texture is a dependent of another document and moves; the implementation stays.
    EXPECT_EQ(Sources(mTarget), (std::vector<EkzObject*>{lMaterial, lTexture}));
    // The texture is now a source of both libraries: the import connects a dependent to the target
    // but does not take it from a document other than the one imported from.
    EXPECT_EQ(Sources(lShaders), (std::vector<EkzObject*>{lImplementation, lTexture}));
}

TEST_F(EkzLibraryTest, TheMediaFolderIsMadeOnlyBesideALocalFile)
{
    ScratchFolder lFolder;
    const std::string lLibraryFile = lFolder / "assets.ekz";
    // One target URL, and whether the media folder is expected to exist after importing with it.
    struct Case
    {
        std::string mUrl;
        bool mFolder;
    };
    // The local file has to come last. All cases look at the same folder on disk, so one made by
    // an earlier case would spoil the later checks for its absence.
    const Case lCases[] = {{"", false}, {"http://example.invalid/assets.ekz", false}, {lLibraryFile, true}};
    for (const Case& lCase : lCases)
    {
        // The target's URL decides, not the source's. For "assets.ekz" in the scratch folder the
        // media folder is "assets.ekm" beside it.
        mTarget->GetDocumentInfo()->Url.Set(EkzString(lCase.mUrl.c_str()));
        // The previous import moved its material out of mSource, so each round needs a new one to
        // have something to move.
        mSource->RootProperty.ConnectSrcObject(EkzSurfaceLambert::Create(mManager, "material"));
        EXPECT_TRUE(mTarget->ImportAssets(mSource)) << lCase.mUrl;
        EXPECT_EQ(std::filesystem::is_directory(lFolder / "assets.ekm"), lCase.mFolder) << lCase.mUrl;
    }
    // One material per round arrived, so an import without a media folder still moves its assets.
    EXPECT_EQ(mTarget->GetShadingObjectCount(), 3);
}

TEST_F(EkzLibraryTest, ACloneOfAnAssetTakesItsDependentsIntoTheContainer)
{
    EkzSurfaceLambert* lMaterial = EkzSurfaceLambert::Create(mManager, "material");
    EkzFileTexture* lTexture = EkzFileTexture::Create(mManager, "texture");
    lMaterial->Diffuse.ConnectSrcObject(lTexture);
    mSource->AddShadingObject(lMaterial);
    EkzCollection* lContainer = EkzCollection::Create(mManager, "container");

    // The clone goes into lContainer, and the original stays in mSource as the object the clone
    // refers to.
    EkzObject* lClone = mSource->CloneAsset(lMaterial, lContainer);
    ASSERT_NE(lClone, nullptr);
    EXPECT_NE(lClone, lMaterial);
    EXPECT_TRUE(lClone->Is<EkzSurfaceLambert>());
    EXPECT_TRUE(lContainer->IsMember(lClone));
    EXPECT_EQ(lClone->GetReferenceTo(), lMaterial);
    // Follows the clone's own Diffuse link. It must lead to a second texture, since a link to
    // lTexture would leave the clone sharing the original's dependent.
    EkzObject* lClonedTexture = static_cast<EkzSurfaceLambert*>(lClone)->Diffuse.GetSrcObject(0);
    ASSERT_NE(lClonedTexture, nullptr);
    EXPECT_NE(lClonedTexture, lTexture);
    EXPECT_EQ(mSource->CloneAsset(nullptr, lContainer), nullptr);
}

TEST_F(EkzLibraryTest, MessageFilesAreFoundBesideTheLibraryByTheirFileName)
{
    ScratchFolder lFolder;
    // The name is the default prefix, then "-en" for the language. It is written before the
    // localization manager is first asked for, because the set-up happens at that point.
    lFolder.Write("EKZASSET-en.xlf", "<?xml version=\"1.0\"?><xliff version=\"1.2\"/>\n");
    // The folder of this URL is what counts; no library.ekz is ever written there.
    mSource->GetDocumentInfo()->Url.Set(EkzString((lFolder / "library.ekz").c_str()));
    EkzLocalizationManager& lManager = mSource->GetLocalizationManager();
    // The prefix has not been touched yet, so this is the default that a new library keeps in its
    // document info.
    EXPECT_STREQ(lManager.GetLocalizationBaseNamePrefix(), "EKZASSET");
    // Compared as paths, part by part, so that a doubled separator in one of them makes no
    // difference.
    EXPECT_EQ(std::filesystem::path(lManager.GetLocalizationRepositoryFolder()),
              std::filesystem::path(lFolder.Path()));
    // Set up once: a later prefix does not reconfigure it.
    mSource->LocalizationBaseNamePrefix("Other");
    // The same object is handed out again, which keeps the reference taken above usable.
    EXPECT_EQ(&mSource->GetLocalizationManager(), &lManager);
    EXPECT_STREQ(lManager.GetLocalizationBaseNamePrefix(), "EKZASSET");

    // A path in the prefix picks no folder.
    mTarget->GetDocumentInfo()->Url.Set(EkzString((lFolder / "other.ekz").c_str()));
    // The folder does hold a file that this full path would match, and the URL points to that
    // folder too. Still the repository folder stays empty, and Localize gives back the fallback
    // text.
    mTarget->LocalizationBaseNamePrefix((lFolder / "EKZASSET").c_str());
    EXPECT_STREQ(mTarget->GetLocalizationManager().GetLocalizationRepositoryFolder(), "");
    EXPECT_STREQ(mTarget->Localize("none", "fallback"), "fallback");
}
} // namespace
