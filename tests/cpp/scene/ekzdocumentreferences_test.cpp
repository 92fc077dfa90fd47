/*
 * Checks how documents nest, how references between them are listed, and how media named by file
 * receive video clips. The fixture makes a new manager for each test and destroys it afterwards.
 * Documents sit directly under the manager or inside another document, and references come from
 * cloning an object into a document. The listing calls fill arrays that the tests deliberately
 * reuse, so entries left over from an earlier call would show up in the next check.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class DocumentReferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    // Without pIn the document is created in the manager and is a root; with pIn it is created in
    // that document, and this is how the tests build the nesting.
    EkzDocument* Document(const char* pName, EkzDocument* pIn = nullptr)
    {
        return pIn ? EkzDocument::Create(pIn, pName) : EkzDocument::Create(mManager, pName);
    }
    // A reference in pIn to pTo.
    EkzObject* Reference(EkzObject* pTo, EkzDocument* pIn)
    {
        // The clone lands in pIn while still answering pTo as its reference, so the document
        // holding the clone counts as the referencing one, and the document holding pTo as the
        // referenced one.
        return pTo->Clone(EkzObject::eReferenceClone, pIn);
    }
    static std::vector<std::string> Names(const EkzArray<EkzDocument*>& pDocuments)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pDocuments.GetCount(); ++i)
            lNames.push_back(pDocuments[i]->GetName());
        return lNames;
    }
    static EkzVideo* VideoOf(const EkzObject* pObject)
    {
        // The criteria lets through videos alone, which is what makes the static cast valid. With
        // no video connected the result is null, and the tests read that as "has no clip".
        return static_cast<EkzVideo*>(
            pObject->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzVideo::ClassId), 0));
    }

    EkzManager* mManager = nullptr;
};

TEST_F(DocumentReferencesTest, PathsNameTheNestingWithoutNamespaces)
{
    EkzDocument* lScene = Document("Scene");
    EkzDocument* lProps = Document("ns:Props", lScene);
    // The path drops the namespace, so "ns:Props" appears as "Props", while the document chain
    // further down still answers the full name.
    lProps->SetNameSpace("ns");
    EXPECT_EQ(lScene->GetPathToRootDocument(), EkzString("Scene"));
    EXPECT_EQ(lProps->GetPathToRootDocument(), EkzString("Scene::Props"));
    EkzArray<EkzDocument*> lChain;
    // Seeded with an entry so that clearing can be seen: the default call replaces the content and
    // gives two entries, root first, not three.
    lChain.Add(lProps);
    lProps->GetDocumentPathToRootDocument(lChain);
    EXPECT_EQ(Names(lChain), (std::vector<std::string>{"Scene", "ns:Props"}));
    // With false the array is kept and the path goes in front of it: "Scene" is put before the
    // existing "Scene" and "ns:Props".
    lScene->GetDocumentPathToRootDocument(lChain, false);
    EXPECT_EQ(Names(lChain), (std::vector<std::string>{"Scene", "Scene", "ns:Props"}));
}

TEST_F(DocumentReferencesTest, ListingsFollowTheReferenceRelationOnceEach)
{
    EkzDocument* lA = Document("A");
    EkzDocument* lLibrary = Document("Library");
    EkzDocument* lSub = Document("Sub", lA);
    EkzObject* lMat1 = EkzSurfacePhong::Create(lLibrary, "m1");
    EkzObject* lMat2 = EkzSurfacePhong::Create(lLibrary, "m2");
    EkzObject* lRef1 = Reference(lMat1, lA);
    EkzObject* lRef2 = Reference(lMat2, lSub);
    ASSERT_TRUE(lRef1 && lRef1->IsAReferenceTo() && lRef2 && lRef2->IsAReferenceTo());
    // A reference whose target lies in the same document makes A a document that references
    // itself, so A turns up in its own listing below.
    EkzObject* lLocal = EkzSurfacePhong::Create(lA, "local");
    EkzObject* lLocalRef = Reference(lLocal, lA);

    EkzArray<EkzDocument*> lDocuments;
    // Library is reached twice, through lRef1 in A and through lRef2 in the nested Sub, yet counts
    // once. With A itself, through lLocalRef, that makes 2.
    EXPECT_EQ(lA->GetReferencedDocuments(lDocuments), 2);
    EXPECT_EQ(Names(lDocuments), (std::vector<std::string>{"Library", "A"}));
    // Sub holds lRef2 itself, so it is listed beside the A that contains it.
    EXPECT_EQ(lLibrary->GetReferencingDocuments(lDocuments), 2);
    EXPECT_EQ(Names(lDocuments), (std::vector<std::string>{"A", "Sub"}));

    EkzArray<EkzObject*> lObjects;
    // The member document comes first among the members.
    EXPECT_EQ(lA->GetReferencedObjects(lLibrary, lObjects), 2);
    // lMat2 is referenced from Sub, not from A directly, so asking A also covers the documents
    // nested in it.
    EXPECT_EQ(lObjects[0], lMat2);
    EXPECT_EQ(lObjects[1], lMat1);
    // The first argument filters by where the target lives: for A just lLocal remains, and the two
    // Library materials drop out.
    EXPECT_EQ(lA->GetReferencedObjects(lA, lObjects), 1);
    EXPECT_EQ(lObjects[0], lLocal);
    // Seen from the other side, the answer holds the references and not their targets, in the same
    // nested-first order.
    EXPECT_EQ(lLibrary->GetReferencingObjects(lA, lObjects), 2);
    EXPECT_EQ(lObjects[0], lRef2);
    EXPECT_EQ(lObjects[1], lRef1);
    EXPECT_EQ(lLocalRef->GetReferenceTo(), lLocal);

    // Without references every listing empties the array.
    EkzDocument* lPlain = Document("Plain");
    // lDocuments still holds A and Sub and lObjects two references at this point, so the zero
    // counts show that the arrays were emptied.
    EXPECT_EQ(lPlain->GetReferencedDocuments(lDocuments), 0);
    EXPECT_EQ(lDocuments.GetCount(), 0);
    EXPECT_EQ(lPlain->GetReferencingObjects(lA, lObjects), 0);
    EXPECT_EQ(lObjects.GetCount(), 0);
    EXPECT_EQ(lPlain->GetReferencedObjects(nullptr, lObjects), 0);
}

TEST_F(DocumentReferencesTest, ANestingCycleEndsTheWalks)
{
    EkzDocument* lA = Document("A");
    EkzDocument* lB = Document("B", lA);
    EkzObject* lMat = EkzSurfacePhong::Create(lB, "m");
    // Gives the listings something to find: A holds a reference to an object of B, which is nested
    // in A.
    Reference(lMat, lA);
    // Whether or not the object model takes the link, every walk ends.
    lB->RootProperty.ConnectSrcObject(lA);
    EkzArray<EkzDocument*> lDocuments;
    EkzArray<EkzObject*> lObjects;
    // Upper bounds instead of exact counts, because the results depend on whether the link was
    // accepted. Two documents and one reference exist, so a walk that visits nothing twice cannot
    // exceed 2 and 1.
    EXPECT_LE(lA->GetReferencedDocuments(lDocuments), 2);
    EXPECT_LE(lB->GetReferencingDocuments(lDocuments), 2);
    EXPECT_LE(lA->GetReferencedObjects(lB, lObjects), 1);
    EXPECT_LE(lB->GetReferencingObjects(lA, lObjects), 1);
    EXPECT_FALSE(lA->GetPathToRootDocument().IsEmpty());
    lA->GetDocumentPathToRootDocument(lDocuments);
    EXPECT_LE(lDocuments.GetCount(), 2);
}

TEST_F(DocumentReferencesTest, ConnectVideosGivesClipsToMediaNamedByFile)
{
    EkzDocument* lDocument = Document("D");
    EkzFileTexture* lTexture = EkzFileTexture::Create(lDocument, "tex");
    lTexture->SetFileName("a.png");
    EkzFileTexture* lEmpty = EkzFileTexture::Create(lDocument, "empty");
    EkzFileTexture* lHasOne = EkzFileTexture::Create(lDocument, "has");
    lHasOne->SetFileName("b.png");
    // Made in the manager and connected by hand, so the texture already has a clip before
    // ConnectVideos runs. That clip must stay the one it has, with no second beside it.
    EkzVideo* lOwn = EkzVideo::Create(mManager, "own");
    lHasOne->RootProperty.ConnectSrcObject(lOwn);

    EkzNode* lGoboNode = EkzNode::Create(lDocument, "gobo");
    EkzLight* lGobo = EkzLight::Create(lDocument, "goboLight");
    // The light names its file through a property. Its clip is expected on the node that carries
    // the light, and the light itself stays without one.
    lGobo->FileName.Set(EkzString("/g/gobo.tif"));
    lGoboNode->SetNodeAttribute(lGobo);
    EkzNode* lPlainNode = EkzNode::Create(lDocument, "plain");
    lPlainNode->SetNodeAttribute(EkzLight::Create(lDocument, "plainLight"));

    lDocument->ConnectVideos();
    ASSERT_NE(VideoOf(lTexture), nullptr);
    // A texture's clip takes the name of the texture, whereas the clip for the light is named
    // after the last part of its file: "/g/gobo.tif" gives "gobo.tif".
    EXPECT_STREQ(VideoOf(lTexture)->GetName(), "tex");
    EXPECT_EQ(VideoOf(lTexture)->GetFileName(), EkzString("a.png"));
    // No file name, no clip; the same holds for the node whose light names no file.
    EXPECT_EQ(VideoOf(lEmpty), nullptr);
    EXPECT_EQ(VideoOf(lHasOne), lOwn);
    EXPECT_EQ(lHasOne->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzVideo::ClassId)), 1);
    ASSERT_NE(VideoOf(lGoboNode), nullptr);
    EXPECT_STREQ(VideoOf(lGoboNode)->GetName(), "gobo.tif");
    EXPECT_EQ(VideoOf(lGobo), nullptr);
    EXPECT_EQ(VideoOf(lPlainNode), nullptr);

    // A second run finds the clips there.
    lDocument->ConnectVideos();
    EXPECT_EQ(lTexture->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzVideo::ClassId)), 1);
}
} // namespace
