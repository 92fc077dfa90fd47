/*
 * Checks how a cross-reference manager keeps named project folders and turns stored URLs into
 * paths of files that exist. The fixture gives each test a manager, a document and a scratch
 * folder; SetUrls decides which folders the document contributes, and MakeFile and MakeFolder
 * decide what a search can hit. The first tests cover the project list, the folders derived from a
 * document and the splitting of multi-URL properties. The later ones lay out competing files and
 * check which one wins, and what the result string holds after a failure.
 */
#include "ekzsdk/core/ekzxrefmanager.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"

#include "core/base/scratchfolder.h"
#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A manager, a document and a scratch folder to lay files out in; every block taken from the
// allocation hooks must be back at the end.
class EkzXRefManagerTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // This has to come before the base SetUp: an id first taken during a test would outlive it
        // and be counted as a block that did not come back.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        ASSERT_FALSE(mScratch.Path().empty());
        ASSERT_TRUE(EkzSetSystemTempPath((mScratch.Path() + "/").c_str()));
        mManager = EkzManager::Create();
        mDocument =
            static_cast<EkzDocument*>(mManager->CreateNewObjectFromClassId(EkzDocument::ClassId, "Scene"));
        ASSERT_NE(mDocument, nullptr);
        ASSERT_NE(mDocument->GetDocumentInfo(), nullptr);
    }
    void TearDown() override
    {
        // mXRef is a member, so its destructor runs after TearDown. Its projects must be dropped
        // by hand here, or they would still be live when the blocks are counted below.
        mXRef.RemoveAllXRefProjects();
        // The document, and the objects the tests create through the manager, are not freed one by
        // one; they go with the manager. mDocument dangles from here on.
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EkzSetSystemTempPath(nullptr);
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // A file (and the folders above it) under the scratch folder; its full path.
    std::string MakeFile(const std::string& pPath) const
    {
        const std::string lPath = mScratch / pPath;
        std::filesystem::create_directories(std::filesystem::path(lPath).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is on disk
        // before its path is returned. The content is irrelevant, since the searches go by path
        // and name.
        std::ofstream(lPath) << "x";
        return lPath;
    }
    std::string MakeFolder(const std::string& pPath) const
    {
        // Tests use bare folders as decoys: a project without the wanted file, or a folder whose
        // name looks like a matching file.
        const std::string lPath = mScratch / pPath;
        std::filesystem::create_directories(lPath);
        return lPath;
    }

    void SetUrls(const std::string& pSaved, const std::string& pSource, const std::string& pEmbedded)
    {
        // The info is dereferenced unchecked, so this must not be called after
        // SetDocumentInfo(nullptr). An empty string leaves that URL out of the searches.
        EkzDocumentInfo* lInfo = mDocument->GetDocumentInfo();
        lInfo->LastSavedUrl.Set(EkzString(pSaved.c_str()));
        lInfo->Url.Set(EkzString(pSource.c_str()));
        lInfo->EmbeddedUrl.Set(EkzString(pEmbedded.c_str()));
    }

    ScratchFolder mScratch;
    EkzManager* mManager = nullptr;
    EkzDocument* mDocument = nullptr;
    EkzXRefManager mXRef;
};

TEST_F(EkzXRefManagerTest, ProjectsAreAddedReplacedByNameAndRemoved)
{
    EXPECT_EQ(mXRef.GetXRefProjectCount(), 0);
    EXPECT_TRUE(mXRef.AddXRefProject("Textures", "png", "/a/b/../tex/"));
    EXPECT_TRUE(mXRef.AddXRefProject("Shaders", "/a/shaders"));
    // Names compare exactly: another case is another project.
    EXPECT_TRUE(mXRef.AddXRefProject("textures", "/other"));
    ASSERT_EQ(mXRef.GetXRefProjectCount(), 3);
    EXPECT_STREQ(mXRef.GetXRefProjectName(0), "Textures");
    // The path is cleaned when it is added: in "/a/b/../tex/" the ".." cancels "b" and the closing
    // separator is dropped, which leaves "/a/tex".
    EXPECT_STREQ(mXRef.GetXRefProjectUrl(0), "/a/tex");
    EXPECT_STREQ(mXRef.GetXRefProjectUrl("Shaders"), "/a/shaders");

    // The same name again replaces the project in its place.
    EXPECT_TRUE(mXRef.AddXRefProject("Textures", "/new/./tex"));
    EXPECT_EQ(mXRef.GetXRefProjectCount(), 3);
    EXPECT_STREQ(mXRef.GetXRefProjectName(0), "Textures");
    EXPECT_STREQ(mXRef.GetXRefProjectUrl(0), "/new/tex");

    // Three projects have the indices 0 to 2, so -1 and 3 are the nearest values outside the
    // range. They give nullptr, not an empty string.
    EXPECT_EQ(mXRef.GetXRefProjectName(-1), nullptr);
    EXPECT_EQ(mXRef.GetXRefProjectName(3), nullptr);
    EXPECT_EQ(mXRef.GetXRefProjectUrl(3), nullptr);
    EXPECT_EQ(mXRef.GetXRefProjectUrl("Missing"), nullptr);

    EXPECT_TRUE(mXRef.RemoveXRefProject("Shaders"));
    EXPECT_FALSE(mXRef.RemoveXRefProject("Shaders"));
    // Removal closes the gap: "textures" moves from index 2 to 1, so an index must not be kept
    // across a removal.
    EXPECT_STREQ(mXRef.GetXRefProjectName(1), "textures");
    EXPECT_TRUE(mXRef.RemoveAllXRefProjects());
    EXPECT_EQ(mXRef.GetXRefProjectCount(), 0);

    // The destructor frees whatever is left.
    EkzXRefManager* lOther = EkzNew<EkzXRefManager>();
    lOther->AddXRefProject("One", "/one");
    // The project is deliberately not removed first. If the destructor left it behind, the live
    // block count in TearDown would not be zero.
    EkzDelete(lOther);
}

TEST_F(EkzXRefManagerTest, ADocumentBecomesAProjectAtItsMediaFolder)
{
    EXPECT_FALSE(mXRef.AddXRefProject(static_cast<EkzDocument*>(nullptr)));
    // A new document has no URLs yet, so there is no folder to make a project of.
    EXPECT_FALSE(mXRef.AddXRefProject(mDocument));

    SetUrls("/saved/scene.ekz", "/src/scene.ekz", "");
    ASSERT_TRUE(mXRef.AddXRefProject(mDocument));
    EXPECT_STREQ(mXRef.GetXRefProjectName(0), "Scene");
    // The source URL is taken rather than the last saved one, and its extension is swapped:
    // "/src/scene.ekz" gives "/src/scene.ekm". The test never creates that folder, so it need not
    // exist.
    EXPECT_STREQ(mXRef.GetXRefProjectUrl(0), "/src/scene.ekm");

    SetUrls("/saved/scene.ekz", "/src/scene.ekz", "/media/x/../embedded/");
    ASSERT_TRUE(mXRef.AddXRefProject(mDocument));
    // The document's name is the project's name, so adding "Scene" again replaces the entry. The
    // embedded URL now wins over the source URL and is cleaned like any other path.
    EXPECT_EQ(mXRef.GetXRefProjectCount(), 1);
    EXPECT_STREQ(mXRef.GetXRefProjectUrl("Scene"), "/media/embedded");

    mDocument->SetDocumentInfo(nullptr);
    // The URLs live in the document info, so a document without one is refused, even though a
    // project made from it earlier is still listed.
    EXPECT_FALSE(mXRef.AddXRefProject(mDocument));
}

TEST_F(EkzXRefManagerTest, TheDocumentsFoldersComeFromItsInfo)
{
    EXPECT_EQ(XRefGetDocumentEmbeddedUrl(nullptr), "");
    EXPECT_EQ(XRefGetDocumentLastSavedUrl(nullptr, true), "");
    // The document is valid here but its URLs are unset, which gives the same empty answer as a
    // null document.
    EXPECT_EQ(XRefGetDocumentUrl(mDocument, false), "");
    EXPECT_EQ(XRefGetDocumentUrl(mDocument, true), "");

    SetUrls("/p/./scene.ekz", "/s/q/../orig.dae", "/e/media");
    // The embedded URL is already a folder, so it is kept whole and gains a closing separator.
    EXPECT_EQ(XRefGetDocumentEmbeddedUrl(mDocument), "/e/media/");
    // The flag chooses between two folders for "/p/./scene.ekz": false gives the one that holds
    // the file, "/p" without a closing separator, and true gives the media folder next to the
    // file, "/p/scene.ekm/" with one.
    EXPECT_EQ(XRefGetDocumentLastSavedUrl(mDocument, false), "/p");
    EXPECT_EQ(XRefGetDocumentLastSavedUrl(mDocument, true), "/p/scene.ekm/");
    // "/s/q/../orig.dae" is cleaned to "/s/orig.dae" before it is split. The media folder takes
    // the file's base name whatever the extension was, hence "/s/orig.ekm/".
    EXPECT_EQ(XRefGetDocumentUrl(mDocument, false), "/s");
    EXPECT_EQ(XRefGetDocumentUrl(mDocument, true), "/s/orig.ekm/");

    // Relative to the folder itself, with or without its trailing separator.
    EXPECT_EQ(XRefGetRelativePath("/p", "/p/tex/a.png"), "tex/a.png");
    EXPECT_EQ(XRefGetRelativePath("/p/scene.ekm/", "/p/scene.ekm/a.png"), "a.png");
    // "/p/x/.." is "/p" once cleaned; from there the path goes one step up and down into "q".
    EXPECT_EQ(XRefGetRelativePath("/p/x/..", "/q/a.png"), "../q/a.png");
}

TEST_F(EkzXRefManagerTest, APropertyHoldsSeveralUrlsSeparatedByBars)
{
    EkzObject* lObject = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "Texture");
    EkzProperty lFiles = EkzProperty::Create(lObject, EkzUrlDT, "Files");
    EkzString lValue("a.png|sub/../b.png||/abs/./c.png");
    ASSERT_TRUE(lFiles.Set(&lValue, eEkzString));

    // The value has four pieces between its bars, but the empty one in "||" is not counted.
    // Indices therefore run over the non-empty pieces, and index 2 is the absolute path.
    EXPECT_EQ(EkzXRefManager::GetUrlCount(lFiles), 3);
    EXPECT_EQ(EkzXRefManager::GetUrl(lFiles, 0), "a.png");
    EXPECT_EQ(EkzXRefManager::GetUrl(lFiles, 1), "b.png");
    EXPECT_EQ(EkzXRefManager::GetUrl(lFiles, 2), "/abs/c.png");
    // An index past the last URL gives an empty string rather than an error.
    EXPECT_EQ(EkzXRefManager::GetUrl(lFiles, 3), "");
    EXPECT_TRUE(EkzXRefManager::IsRelativeUrl(lFiles, 1));
    EXPECT_FALSE(EkzXRefManager::IsRelativeUrl(lFiles, 2));

    // A default-constructed property refers to nothing and counts as holding no URLs.
    EXPECT_EQ(EkzXRefManager::GetUrlCount(EkzProperty()), 0);
    EXPECT_EQ(EkzXRefManager::GetUrl(EkzProperty(), 0), "");
    EXPECT_EQ(EkzXRefManager::GetUrlCount("one|two"), 2);
    EXPECT_EQ(EkzXRefManager::GetUrlCount(""), 0);
    EXPECT_EQ(EkzXRefManager::GetUrlCount(static_cast<const char*>(nullptr)), 0);
}

TEST_F(EkzXRefManagerTest, FilesAndFoldersExist)
{
    const std::string lFile = MakeFile("here/file.png");
    EXPECT_TRUE(EkzXRefManager::UrlExist(lFile.c_str()));
    // A folder counts as existing just as a file does.
    EXPECT_TRUE(EkzXRefManager::UrlExist((mScratch / "here").c_str()));
    EXPECT_FALSE(EkzXRefManager::UrlExist((mScratch / "here/none.png").c_str()));
    EXPECT_FALSE(EkzXRefManager::UrlExist(""));
    EXPECT_FALSE(EkzXRefManager::UrlExist(nullptr));
}

TEST_F(EkzXRefManagerTest, TheProjectsResolveRelativeUrlsInOrderThenByTheBareFileName)
{
    MakeFolder("first");
    // The file is missing from "first", so the search has to pass over a project that exists but
    // does not hold it.
    const std::string lSecond = MakeFile("second/tex/a.png");
    const std::string lBare = MakeFile("third/b.png");
    mXRef.AddXRefProject("First", (mScratch / "first").c_str());
    // This folder is given with a closing separator and the others without; the resolved path must
    // contain a single separator either way.
    mXRef.AddXRefProject("Second", (mScratch / "second/").c_str());
    mXRef.AddXRefProject("Third", (mScratch / "third").c_str());

    EkzString lResolved("untouched");
    EXPECT_FALSE(mXRef.GetResolvedUrl(static_cast<const char*>(nullptr), lResolved));
    // Without a document argument, a null URL leaves the result as it was. The overload that takes
    // a document empties it instead.
    EXPECT_EQ(lResolved, "untouched");

    EXPECT_TRUE(mXRef.GetResolvedUrl("tex/./a.png", lResolved));
    // The URL is cleaned to "tex/a.png" and tried in the projects in the order they were added:
    // "first" lacks it, "second" has it.
    EXPECT_EQ(lResolved, lSecond.c_str());
    // Not found as given, but the bare name sits in a project folder.
    EXPECT_TRUE(mXRef.GetResolvedUrl("elsewhere/b.png", lResolved));
    EXPECT_EQ(lResolved, lBare.c_str());
    EXPECT_FALSE(mXRef.GetResolvedUrl("x/../missing.png", lResolved));
    EXPECT_EQ(lResolved, "missing.png");
    // The whole URL comes back, not the bare name that was also tried.
    EXPECT_FALSE(mXRef.GetResolvedUrl("sub/./missing.png", lResolved));
    EXPECT_EQ(lResolved, "sub/missing.png");

    // An absolute URL stands for itself.
    EXPECT_TRUE(mXRef.GetResolvedUrl((mScratch / "second/./tex/a.png").c_str(), lResolved));
    EXPECT_EQ(lResolved, lSecond.c_str());
    // "third/b.png" exists, yet it is not taken: the search by bare file name applies to relative
    // URLs, and an absolute one that is missing comes back cleaned.
    EXPECT_FALSE(mXRef.GetResolvedUrl("/nowhere/./b.png", lResolved));
    EXPECT_EQ(lResolved, "/nowhere/b.png");
}

TEST_F(EkzXRefManagerTest, ARelativeUrlIsLookedForBesideTheDocumentFirst)
{
    SetUrls(mScratch / "p/scene.ekz", mScratch / "src/orig.dae", "");
    mXRef.AddXRefProject("Project", (mScratch / "proj").c_str());
    // The entries stand in the order of the search: the folder of the last saved file, its media
    // folder, the source file's folder, its media folder, then the project. Reordering them breaks
    // the loop below.
    const std::string lCandidates[] = {
        MakeFile("p/tex/a.png"),    MakeFile("p/scene.ekm/tex/a.png"),
        MakeFile("src/tex/a.png"),  MakeFile("src/orig.ekm/tex/a.png"),
        MakeFile("proj/tex/a.png"),
    };
    for (const std::string& lExpected : lCandidates)
    {
        EkzString lResolved;
        EXPECT_TRUE(mXRef.GetResolvedUrl("tex/a.png", mDocument, lResolved));
        EXPECT_EQ(lResolved, lExpected.c_str());
        // Deleting the winner exposes the next candidate, so five rounds check the whole order of
        // precedence.
        std::filesystem::remove(lExpected);
    }
    EkzString lResolved;
    EXPECT_FALSE(mXRef.GetResolvedUrl("tex/a.png", mDocument, lResolved));
    EXPECT_EQ(lResolved, "tex/a.png");

    // The embedded folder, once there is one, comes before all of them.
    const std::string lEmbedded = MakeFile("media/tex/a.png");
    // The loop deleted this file. It is made again so that the embedded folder has to beat the
    // candidate that came first before.
    MakeFile("p/tex/a.png");
    SetUrls(mScratch / "p/scene.ekz", mScratch / "src/orig.dae", mScratch / "media");
    EXPECT_TRUE(mXRef.GetResolvedUrl("tex/a.png", mDocument, lResolved));
    EXPECT_EQ(lResolved, lEmbedded.c_str());

    // Without a document only the projects count.
    EXPECT_FALSE(mXRef.GetResolvedUrl("tex/a.png", nullptr, lResolved));
    // The old text shows that an empty or null URL clears the result when the document overload is
    // used.
    lResolved = "old";
    EXPECT_FALSE(mXRef.GetResolvedUrl("", mDocument, lResolved));
    EXPECT_EQ(lResolved, "");
    lResolved = "old";
    EXPECT_FALSE(mXRef.GetResolvedUrl(nullptr, mDocument, lResolved));
    EXPECT_EQ(lResolved, "");
}

TEST_F(EkzXRefManagerTest, AnAbsoluteUrlThatMovedIsFoundInAProjectByItsPlaceUnderTheDocument)
{
    // The document was saved elsewhere; its textures now live in a project.
    SetUrls("/gone/p/scene.ekz", "", "");
    const std::string lMoved = MakeFile("proj/tex/a.png");
    mXRef.AddXRefProject("Project", (mScratch / "proj").c_str());

    EkzString lResolved;
    // The path lies under the document's recorded folder "/gone/p", so its place there is
    // "tex/a.png". That remainder is tried in the projects and found as "proj/tex/a.png".
    EXPECT_TRUE(mXRef.GetResolvedUrl("/gone/p/tex/a.png", mDocument, lResolved));
    EXPECT_EQ(lResolved, lMoved.c_str());

    // One that exists is itself, whatever the projects hold.
    const std::string lHere = MakeFile("here/tex/a.png");
    EXPECT_TRUE(mXRef.GetResolvedUrl(lHere.c_str(), mDocument, lResolved));
    EXPECT_EQ(lResolved, lHere.c_str());

    EXPECT_FALSE(mXRef.GetResolvedUrl("/gone/p/tex/missing.png", mDocument, lResolved));
    EXPECT_EQ(lResolved, "/gone/p/tex/missing.png");
    // Without a document there is no folder to measure the path against, so the copy in the
    // project is not found, although it exists.
    EXPECT_FALSE(mXRef.GetResolvedUrl("/gone/p/tex/a.png", nullptr, lResolved));
    EXPECT_EQ(lResolved, "/gone/p/tex/a.png");
}

TEST_F(EkzXRefManagerTest, APropertysUrlsResolveAgainstItsObjectsDocument)
{
    SetUrls(mScratch / "p/scene.ekz", "", "");
    const std::string lFile = MakeFile("p/tex/a.png");
    EkzObject* lObject = mManager->CreateNewObjectFromClassId(EkzObject::ClassId, "Texture", mDocument);
    // The property overload gets no document argument; it reaches the document through the
    // property's object, so this link is a precondition for the rest.
    ASSERT_EQ(lObject->GetDocument(), mDocument);
    EkzProperty lFiles = EkzProperty::Create(lObject, EkzUrlDT, "Files");
    EkzString lValue("tex/a.png|tex/missing.png");
    ASSERT_TRUE(lFiles.Set(&lValue, eEkzString));

    EkzString lResolved;
    EXPECT_TRUE(mXRef.GetResolvedUrl(lFiles, 0, lResolved));
    EXPECT_EQ(lResolved, lFile.c_str());
    EXPECT_FALSE(mXRef.GetResolvedUrl(lFiles, 1, lResolved));
    // The value holds two URLs, so index 2 is out of range: the call fails and the result is
    // emptied.
    EXPECT_FALSE(mXRef.GetResolvedUrl(lFiles, 2, lResolved));
    EXPECT_EQ(lResolved, "");
}

TEST_F(EkzXRefManagerTest, TheFirstMatchingFileBeginsWithTheNameAndHasTheExtension)
{
    SetUrls(mScratch / "p/scene.ekz", "", "");
    // A folder with a fitting name and extension, which must not be returned in place of a file.
    MakeFolder("p/Diffuse_v1.png");
    MakeFile("p/diffuse.jpg");
    const std::string lMatch = MakeFile("p/Diffuse_v2.png");
    const std::string lInMedia = MakeFile("p/scene.ekm/diffuse_media.png");

    EkzString lResult("untouched");
    EXPECT_FALSE(mXRef.GetFirstMatchingUrl(nullptr, "png", mDocument, lResult));
    EXPECT_EQ(lResult, "untouched");

    // Letter case is ignored in name and extension, and the extension may carry its dot.
    // "diffuse_media.png" would fit as well, but the document's own folder is searched before its
    // media folder.
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("diffuse", ".PNG", mDocument, lResult));
    EXPECT_EQ(lResult, lMatch.c_str());
    // The longer beginning rules out "Diffuse_v2.png", so the search goes on to the media folder.
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("diffuse_m", "png", mDocument, lResult));
    EXPECT_EQ(lResult, lInMedia.c_str());
    // Any extension without one.
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("diffuse.j", nullptr, mDocument, lResult));
    // The beginning is compared with the whole file name, extension included, so "diffuse.j" fits
    // "diffuse.jpg".
    EXPECT_EQ(lResult, (mScratch / "p/diffuse.jpg").c_str());
    EXPECT_FALSE(mXRef.GetFirstMatchingUrl("diffuse", "tga", mDocument, lResult));
}

TEST_F(EkzXRefManagerTest, MatchingLooksInSubFoldersProjectsAndAbsoluteFolders)
{
    SetUrls(mScratch / "p/scene.ekz", "", "");
    const std::string lSub = MakeFile("p/maps/Bump.tga");
    const std::string lProject = MakeFile("proj/maps/bump_hi.TGA");
    MakeFolder("only/diffuse.png");
    mXRef.AddXRefProject("Project", (mScratch / "proj").c_str());

    EkzString lResult;
    // The folder part "maps" is looked up below each searched folder, and just the last part is
    // matched as a beginning. Both files fit, and the document's folder comes before the project.
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("maps/bump", "tga", mDocument, lResult));
    EXPECT_EQ(lResult, lSub.c_str());
    // The underscore excludes "Bump.tga", which leaves the project's "bump_hi.TGA".
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("maps/bump_", "tga", mDocument, lResult));
    EXPECT_EQ(lResult, lProject.c_str());
    // Without a document info only the projects are searched.
    mDocument->SetDocumentInfo(nullptr);
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("maps/bump", "tga", mDocument, lResult));
    EXPECT_EQ(lResult, lProject.c_str());
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl("maps/bump", "tga", nullptr, lResult));
    EXPECT_EQ(lResult, lProject.c_str());

    // An absolute path is searched in its own folder only.
    EXPECT_TRUE(mXRef.GetFirstMatchingUrl((mScratch / "p/maps/bu").c_str(), nullptr, nullptr, lResult));
    EXPECT_EQ(lResult, lSub.c_str());
    // The sole entry that fits is a folder, so nothing is found.
    EXPECT_FALSE(mXRef.GetFirstMatchingUrl((mScratch / "only/diffuse").c_str(), "png", nullptr, lResult));
    EXPECT_FALSE(mXRef.GetFirstMatchingUrl((mScratch / "missing/diffuse").c_str(), "png", nullptr, lResult));
    // Failed matches do not touch the result, so it still holds the path found for "bu".
    EXPECT_EQ(lResult, lSub.c_str());
}
} // namespace
