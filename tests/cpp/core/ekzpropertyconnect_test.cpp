/*
 * Checks how properties are linked as sources and destinations of one another: who is notified and
 * in what order, which links result, and how they are counted, filtered, searched and undone. The
 * notification tests use watcher objects whose events gather in the fixture's mLog; they clear the
 * log, do one operation and compare owners, kinds, ends and direction. The listing tests build a
 * known order of objects and properties on one root, then ask for it through the criteria, name,
 * class and iterator forms, which must agree. Expected indexes follow the order of connection, so
 * moving a connect call changes the numbers below it.
 */
#include "ekzsdk/core/ekzproperty.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"
#include "querytestobjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EkzPropertyConnectTest = QueryObjects;

// One expected record. Kinds 0 to 2 belong to connecting and 3 to 5 to disconnecting; 0 and 3 are
// requests that an owner can refuse, the other two of each group are the notices that follow.
struct Expected
{
    const char* mOwner;
    int mType;
};

// The owners and kinds received, in order; every record of one operation has the same ends
// and direction.
void ExpectLog(const std::vector<ConnectRecord>& pLog, const std::vector<Expected>& pExpected,
               const EkzProperty& pSrc, const EkzProperty& pDst, int pDirection)
{
    // Stops here on a different length, because the loop indexes both lists by the size of the
    // log.
    ASSERT_EQ(pLog.size(), pExpected.size());
    for (size_t i = 0; i < pLog.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pLog[i].mOwner, pExpected[i].mOwner);
        EXPECT_EQ(pLog[i].mType, pExpected[i].mType);
        EXPECT_EQ(pLog[i].mDirection, pDirection);
        EXPECT_TRUE(pLog[i].mSrc == pSrc);
        EXPECT_TRUE(pLog[i].mDst == pDst);
    }
}

// Goes below the public interface to the connection point stored for the property, giving access
// to stored types and cached views. Null when the property's page holds no connect item for it;
// the callers below use it after a link has been made.
EkzConnectionPoint* PointOf(const EkzProperty& pProperty)
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    EkzPropertyConnect* lConnect = lHandle.GetPage()->GetPropertyItem<EkzPropertyConnect>(lHandle.GetId());
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

// Exposes the iterator's position.
class InspectedIterator : public EkzIteratorSrcBase
{
public:
    using EkzIteratorSrcBase::EkzIteratorSrcBase;
    // Minus one until the first GetNext.
    int GetIndex() const { return mIndex; }
    int GetSize() const { return mSize; }
};
} // namespace

TEST_F(EkzPropertyConnectTest, BothOwnersAreAskedThenToldSourceOwnerFirst)
{
    QryWatcher* lDst = MakeWatcher("Dst");
    QryWatcher* lSrc = MakeWatcher("Src");
    const EkzProperty lDstRoot = lDst->RootProperty;
    const EkzProperty lSrcChild = Child(lSrc, "Out");
    // Both owners get one kind before either gets the next, so each has had a chance to refuse
    // before anyone is told. The source's owner leads, whichever end made the call.
    const std::vector<Expected> lConnect = {{"Src", 0}, {"Dst", 0}, {"Src", 1},
                                            {"Dst", 1}, {"Src", 2}, {"Dst", 2}};
    const std::vector<Expected> lDisconnect = {{"Src", 3}, {"Dst", 3}, {"Src", 4},
                                               {"Dst", 4}, {"Src", 5}, {"Dst", 5}};

    // Asked from the destination end: direction 0.
    EXPECT_TRUE(lDst->RootProperty.ConnectSrc(lSrcChild));
    ExpectLog(mLog, lConnect, lSrcChild, lDstRoot, 0);
    EXPECT_TRUE(lDst->RootProperty.IsConnectedSrc(lSrcChild));
    EXPECT_TRUE(EkzProperty(lSrcChild).IsConnectedDst(lDstRoot));
    // The log only grows, and ExpectLog compares all of it, so it is emptied between operations.
    mLog.clear();
    EXPECT_TRUE(lDst->RootProperty.DisconnectSrc(lSrcChild));
    ExpectLog(mLog, lDisconnect, lSrcChild, lDstRoot, 0);
    EXPECT_FALSE(lDst->RootProperty.IsConnectedSrc(lSrcChild));
    mLog.clear();

    // Asked from the source end: direction 1, the source's owner still first.
    EkzProperty lOut = lSrcChild;
    EXPECT_TRUE(lOut.ConnectDst(lDstRoot));
    ExpectLog(mLog, lConnect, lSrcChild, lDstRoot, 1);
    EXPECT_EQ(lDst->RootProperty.GetSrcCount(), 1);
    mLog.clear();
    EXPECT_TRUE(lOut.DisconnectDst(lDstRoot));
    ExpectLog(mLog, lDisconnect, lSrcChild, lDstRoot, 1);
    // One call from either end has to remove the link from both lists.
    EXPECT_EQ(lDst->RootProperty.GetSrcCount(), 0);
    EXPECT_EQ(lOut.GetDstCount(), 0);
}

TEST_F(EkzPropertyConnectTest, RefusedRequestChangesNothingAndStopsTheNotifications)
{
    // The source's owner is asked first, so its refusal leaves one record; a refusal by the
    // destination leaves two. No notice follows in either case.
    const struct
    {
        const char* mRefuser;
        int mKind;
        std::vector<Expected> mLog;
    } lCases[] = {
        {"Src", 0, {{"Src", 0}}},
        {"Dst", 0, {{"Src", 0}, {"Dst", 0}}},
        {"Src", 3, {{"Src", 3}}},
        {"Dst", 3, {{"Src", 3}, {"Dst", 3}}},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(std::string(lCase.mRefuser) + " refuses " + std::to_string(lCase.mKind));
        QryWatcher* lDst = MakeWatcher("Dst");
        QryWatcher* lSrc = MakeWatcher("Src");
        // Refusing a disconnection needs a link to begin with, made before the refusal is set.
        const bool lLinked = lCase.mKind == 3;
        if (lLinked)
        {
            ASSERT_TRUE(lDst->RootProperty.ConnectSrcObject(lSrc));
        }
        mLog.clear();
        QryWatcher* lRefuser = std::string(lCase.mRefuser) == "Src" ? lSrc : lDst;
        const int lKind = lCase.mKind;
        // Answering true refuses, and only the kind under test, so other events pass.
        lRefuser->mRefuse = [lKind](const EkzConnectEvent& pEvent) { return pEvent.mType == lKind; };

        // The direction changes what is logged but not who is asked first. The second pass relies
        // on the first having changed nothing.
        for (int lDirection = 0; lDirection < 2; ++lDirection)
        {
            mLog.clear();
            EkzProperty lSrcRoot = lSrc->RootProperty;
            bool lResult;
            if (lKind == 0)
                lResult = lDirection == 0 ? lDst->RootProperty.ConnectSrcObject(lSrc)
                                          : lSrcRoot.ConnectDstObject(lDst);
            else
                lResult = lDirection == 0 ? lDst->RootProperty.DisconnectSrcObject(lSrc)
                                          : lSrcRoot.DisconnectDstObject(lDst);
            EXPECT_FALSE(lResult);
            ExpectLog(mLog, lCase.mLog, lSrc->RootProperty, lDst->RootProperty, lDirection);
            // The link state is the one from before the request: still there for kind 3, still
            // absent for kind 0. Both ends are counted, so a half-made link would show.
            EXPECT_EQ(lDst->RootProperty.IsConnectedSrcObject(lSrc), lLinked);
            EXPECT_EQ(lDst->RootProperty.GetSrcCount(), lLinked ? 1 : 0);
            EXPECT_EQ(lSrc->RootProperty.GetDstCount(), lLinked ? 1 : 0);
        }
        // The watchers are not destroyed here, and those of kind 3 are still linked; a
        // disconnection asked for later must not be refused.
        lRefuser->mRefuse = nullptr;
    }
}

// The notices tell that a request went through, not that it had an effect. Code that listens for
// kinds 2 and 5 cannot take them as proof of a changed link; the returned value tells that.
TEST_F(EkzPropertyConnectTest, AfterNotificationFollowsALinkTheHandleRefused)
{
    QryWatcher* lDst = MakeWatcher("Dst");
    QryWatcher* lSrc = MakeWatcher("Src");
    // Nothing to disconnect: the handle answers false, both owners still hear the end.
    EXPECT_FALSE(lDst->RootProperty.DisconnectSrcObject(lSrc));
    ExpectLog(mLog, {{"Src", 3}, {"Dst", 3}, {"Src", 4}, {"Dst", 4}, {"Src", 5}, {"Dst", 5}},
              lSrc->RootProperty, lDst->RootProperty, 0);
    mLog.clear();
    // A property cannot be its own source.
    EXPECT_FALSE(lDst->RootProperty.ConnectSrc(lDst->RootProperty));
    // One object owns both ends, so it hears each kind twice.
    ExpectLog(mLog, {{"Dst", 0}, {"Dst", 0}, {"Dst", 1}, {"Dst", 1}, {"Dst", 2}, {"Dst", 2}},
              lDst->RootProperty, lDst->RootProperty, 0);
    EXPECT_EQ(lDst->RootProperty.GetSrcCount(), 0);
}

// Flags that are given are kept and the absent part is filled in: without eUser or eSystem the
// link becomes a user one, without eData, eContains or eReference it becomes a reference. So eData
// is stored as eUser with eData, while eSystem with eContains is complete and stays as it is.
TEST_F(EkzPropertyConnectTest, ConnectionTypeIsCompletedToAUserReference)
{
    const struct
    {
        int mGiven;
        int mStored;
    } lCases[] = {
        {EkzConnection::eNone, EkzConnection::eDefault},
        {EkzConnection::eData, EkzConnection::eUser | EkzConnection::eData},
        {EkzConnection::eSystem, EkzConnection::eSystem | EkzConnection::eReference},
        {EkzConnection::eUnidirectional,
         EkzConnection::eUnidirectional | EkzConnection::eUser | EkzConnection::eReference},
        {EkzConnection::eSystem | EkzConnection::eContains,
         EkzConnection::eSystem | EkzConnection::eContains},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mGiven);
        QryNode* lDst = Make<QryNode>("Dst");
        QryNode* lSrc = Make<QryNode>("Src");
        // Combined flags are plain ints in the table, hence the cast back to the enumeration.
        ASSERT_TRUE(
            lDst->RootProperty.ConnectSrcObject(lSrc, static_cast<EkzConnection::EType>(lCase.mGiven)));
        // Each case has new objects, so its link is the one at index 0.
        EXPECT_EQ(PointOf(lDst->RootProperty)->GetSrcType(0), lCase.mStored);
        // A one-way link is listed by its destination only.
        const bool lOneWay = (lCase.mGiven & EkzConnection::eUnidirectional) != 0;
        EXPECT_EQ(lSrc->RootProperty.GetDstCount(), lOneWay ? 0 : 1);
        EXPECT_EQ(lDst->RootProperty.GetSrcObject(0), lSrc);
        // The source of a one-way link does not know it: unlink before either end goes.
        EXPECT_TRUE(lDst->RootProperty.DisconnectSrcObject(lSrc));
    }

    // Linking two child properties without giving a type must store the same default as the case
    // with eNone.
    QryNode* lDst = Make<QryNode>("Holder");
    QryNode* lSrc = Make<QryNode>("Part");
    const EkzProperty lIn = Child(lDst, "In");
    EkzProperty lInCopy = lIn;
    EXPECT_TRUE(lInCopy.ConnectSrcProperty(Child(lSrc, "Out")));
    EXPECT_EQ(PointOf(lIn)->GetSrcType(0), EkzConnection::eDefault);
}

// The holder's sources are, in order, node, A, mesh, B. The full list uses the indexes 0 to 3,
// while the object and property lists each number their own members: the mesh is source 2 but
// object 1, and B is source 3 but property 1.
TEST_F(EkzPropertyConnectTest, CountsAndIndexesFollowTheCriteria)
{
    QryNode* lHolder = Make<QryNode>("Holder");
    QryNode* lNode = Make<QryNode>("Node");
    QryMesh* lMesh = Make<QryMesh>("Mesh");
    QryNode* lOwner = Make<QryNode>("Owner");
    const EkzProperty lPropA = Child(lOwner, "A");
    const EkzProperty lPropB = Child(lOwner, "B");
    EkzProperty& lRoot = lHolder->RootProperty;
    ASSERT_TRUE(lRoot.ConnectSrcObject(lNode));
    // ConnectSrc and ConnectSrcProperty are used in turn: both must put a child property in the
    // property list.
    ASSERT_TRUE(lRoot.ConnectSrc(lPropA));
    ASSERT_TRUE(lRoot.ConnectSrcObject(lMesh));
    ASSERT_TRUE(lRoot.ConnectSrcProperty(lPropB));

    EXPECT_EQ(lRoot.GetSrcCount(), 4);
    EXPECT_TRUE(lRoot.GetSrc(1) == lPropA);
    EXPECT_TRUE(lRoot.GetSrc(2) == lMesh->RootProperty);
    // An index past the end or below zero gives an invalid property, which callers can test for.
    EXPECT_FALSE(lRoot.GetSrc(4).IsValid());
    EXPECT_FALSE(lRoot.GetSrc(-1).IsValid());

    EXPECT_EQ(lRoot.GetSrcObjectCount(), 2);
    EXPECT_EQ(lRoot.GetSrcObject(0), lNode);
    EXPECT_EQ(lRoot.GetSrcObject(1), lMesh);
    EXPECT_EQ(lRoot.GetSrcObject(2), nullptr);
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectType(QryMesh::ClassId)), 1);
    EXPECT_EQ(lRoot.GetSrcObject(EkzCriteria::ObjectType(QryMesh::ClassId), 0), lMesh);
    // ObjectType also takes derived classes, so the mesh counts as a node and the answer is 2. The
    // strict form takes the exact class and leaves 1.
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectType(QryNode::ClassId)), 2);
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectTypeStrict(QryNode::ClassId)), 1);
    EXPECT_EQ(lRoot.GetSrcObject(EkzCriteria::ObjectTypeStrict(QryNode::ClassId), 0), lNode);
    // The negation applies within the object list: the node remains, and the two properties do not
    // come in although they are not meshes.
    EXPECT_EQ(lRoot.GetSrcObjectCount(!EkzCriteria::ObjectType(QryMesh::ClassId)), 1);

    EXPECT_EQ(lRoot.GetSrcPropertyCount(), 2);
    EXPECT_TRUE(lRoot.GetSrcProperty(0) == lPropA);
    EXPECT_TRUE(lRoot.GetSrcProperty(1) == lPropB);
    EXPECT_FALSE(lRoot.GetSrcProperty(2).IsValid());
    EXPECT_EQ(lRoot.GetSrcCount(EkzCriteria::IsProperty()), 2);
    EXPECT_TRUE(lRoot.GetSrc(EkzCriteria::IsProperty(), 1) == lPropB);

    // An empty criteria lists nothing.
    EXPECT_EQ(lRoot.GetSrcCount(EkzCriteria()), 0);
    EXPECT_FALSE(lRoot.GetSrc(EkzCriteria(), 0).IsValid());
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria()), 0);

    // The same from the other ends.
    EXPECT_EQ(lMesh->RootProperty.GetDstObjectCount(), 1);
    EXPECT_EQ(lMesh->RootProperty.GetDstObject(0), lHolder);
    EXPECT_EQ(lMesh->RootProperty.GetDstObject(EkzCriteria::ObjectType(QryMesh::ClassId), 0), nullptr);
    EXPECT_EQ(lMesh->RootProperty.GetDstPropertyCount(), 0);
    EXPECT_EQ(lPropA.GetDstCount(), 1);
    // The end of A is the holder's root property, and the object forms report the same end as the
    // holder.
    EXPECT_TRUE(lPropA.GetDst(0) == lRoot);
    EXPECT_EQ(lPropA.GetDstObjectCount(EkzCriteria::ObjectType(QryNode::ClassId)), 1);
    // Gives A a second destination, a child property this time, so the object and property lists
    // of one source each hold a single end.
    const EkzProperty lIn = Child(lHolder, "In");
    EkzProperty lOut = lPropA;
    ASSERT_TRUE(lOut.ConnectDstProperty(lIn));
    EXPECT_EQ(lPropA.GetDstPropertyCount(), 1);
    EXPECT_TRUE(lPropA.GetDstProperty(0) == lIn);
    EXPECT_TRUE(lPropA.IsConnectedDstProperty(lIn));
    EXPECT_TRUE(lIn.IsConnectedSrcProperty(lPropA));
    EXPECT_TRUE(lPropA.GetDst(EkzCriteria::IsProperty(), 0) == lIn);
    EXPECT_EQ(lPropA.GetDstObjectCount(), 1);

    // Filtered views follow later links; clearing the cache drops them and they are rebuilt.
    QryMesh* lLate = Make<QryMesh>("Late");
    ASSERT_TRUE(lRoot.ConnectSrcObject(lLate));
    // This count was 1 when it was first asked for above; a view kept since then has to take in
    // the new mesh.
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectType(QryMesh::ClassId)), 2);
    // Makes sure there is a view to drop, or the zero after clearing would mean nothing.
    EXPECT_GT(PointOf(lRoot)->GetSubConnectCount(), 0);
    lRoot.ClearConnectCache();
    EXPECT_EQ(PointOf(lRoot)->GetSubConnectCount(), 0);
    EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectType(QryMesh::ClassId)), 2);
    EXPECT_EQ(lRoot.GetSrcObject(EkzCriteria::ObjectType(QryMesh::ClassId), 1), lLate);
}

// The object list is Leg, Arm, Arm at the indexes 0 to 2, and the property named Arm is kept apart
// from it. The number passed is the position where the search begins, not which match to return.
TEST_F(EkzPropertyConnectTest, FindByNameWalksTheMatchingEndsFromTheStartIndex)
{
    QryNode* lHolder = Make<QryNode>("Holder");
    QryNode* lNode = Make<QryNode>("Leg");
    QryMesh* lMesh = Make<QryMesh>("Arm");
    QryMesh* lMesh2 = Make<QryMesh>("Arm");
    QryNode* lOwner = Make<QryNode>("Owner");
    const EkzProperty lProp = Child(lOwner, "Arm");
    EkzProperty& lRoot = lHolder->RootProperty;
    for (EkzObject* lObject : std::vector<EkzObject*>{lNode, lMesh, lMesh2})
        ASSERT_TRUE(lRoot.ConnectSrcObject(lObject));
    ASSERT_TRUE(lRoot.ConnectSrcProperty(lProp));

    EXPECT_EQ(lRoot.FindSrcObject("Arm"), lMesh);
    // Starts at the first Arm itself, so the answer is the same as from 0; starting at 2 goes on
    // to the second one.
    EXPECT_EQ(lRoot.FindSrcObject("Arm", 1), lMesh);
    EXPECT_EQ(lRoot.FindSrcObject("Arm", 2), lMesh2);
    // Leg is at 0, before the start, and the search does not wrap round.
    EXPECT_EQ(lRoot.FindSrcObject("Leg", 1), nullptr);
    // Names are compared with case, and a null name finds nothing.
    EXPECT_EQ(lRoot.FindSrcObject("arm"), nullptr);
    EXPECT_EQ(lRoot.FindSrcObject(nullptr), nullptr);
    // Three objects end at index 2. The property of the same name must not be found in its place.
    EXPECT_EQ(lRoot.FindSrcObject("Arm", 3), nullptr);
    // A negative start counts as the beginning.
    EXPECT_EQ(lRoot.FindSrcObject("Arm", -5), lMesh);
    // The index counts in the filtered list.
    EXPECT_EQ(lRoot.FindSrcObject(EkzCriteria::ObjectType(QryMesh::ClassId), "Arm", 1), lMesh2);
    EXPECT_EQ(lRoot.FindSrcObject(EkzCriteria::ObjectTypeStrict(QryNode::ClassId), "Arm"), nullptr);

    EXPECT_TRUE(lRoot.FindSrcProperty("Arm") == lProp);
    EXPECT_FALSE(lRoot.FindSrcProperty("Arm", 1).IsValid());
    EXPECT_FALSE(lRoot.FindSrcProperty("Leg").IsValid());
    // The general form gives a property, so an object found by its own name comes back as its root
    // property.
    EXPECT_TRUE(lRoot.FindSrc(EkzCriteria::ObjectType(EkzObject::ClassId), "Leg") == lNode->RootProperty);

    EXPECT_EQ(lMesh2->RootProperty.FindDstObject("Holder"), lHolder);
    EXPECT_EQ(lMesh2->RootProperty.FindDstObject("Holder", 1), nullptr);
    EXPECT_EQ(lMesh2->RootProperty.FindDstObject(EkzCriteria::ObjectType(QryMesh::ClassId), "Holder"),
              nullptr);
    EXPECT_TRUE(lProp.FindDst(EkzCriteria::ObjectType(QryNode::ClassId), "Holder") == lRoot);
    // The holder's root is an object end, so the property form does not see it although the name
    // fits.
    EXPECT_FALSE(lProp.FindDstProperty("Holder").IsValid());
}

TEST_F(EkzPropertyConnectTest, DisconnectAllGoesFromLastToFirstAndReportsAnyRefusal)
{
    QryWatcher* lHolder = MakeWatcher("Holder");
    std::vector<QryWatcher*> lParts;
    for (const char* lName : {"P0", "P1", "P2", "P3"})
    {
        lParts.push_back(MakeWatcher(lName));
        ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lParts.back()));
    }
    const EkzProperty lChild = Child(lParts[0], "Out");
    ASSERT_TRUE(lHolder->RootProperty.ConnectSrcProperty(lChild));
    // P1 refuses to be disconnected, while its neighbours on both sides agree.
    lParts[1]->mRefuse = [](const EkzConnectEvent& pEvent) { return pEvent.mType == 3; };
    mLog.clear();

    // Only objects: the property link stays.
    EXPECT_FALSE(lHolder->RootProperty.DisconnectAllSrcObject());
    std::vector<std::string> lAsked;
    // The holder is asked about every link too. Leaving its records out gives the order in which
    // the sources were visited.
    for (const ConnectRecord& lRecord : mLog)
        if (lRecord.mType == 3 && lRecord.mOwner != "Holder")
            lAsked.push_back(lRecord.mOwner);
    // Going backwards, a removal does not move the ends still to be visited. P0 is asked after P1
    // has refused, so a refusal does not stop the walk, and it is asked once although it also owns
    // Out.
    EXPECT_EQ(lAsked, (std::vector<std::string>{"P3", "P2", "P1", "P0"}));
    EXPECT_EQ(lHolder->RootProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(lHolder->RootProperty.GetSrcObject(0), lParts[1]);
    EXPECT_EQ(lHolder->RootProperty.GetSrcPropertyCount(), 1);

    lParts[1]->mRefuse = nullptr;
    // With the refusal lifted, P1 and the property link both go.
    EXPECT_TRUE(lHolder->RootProperty.DisconnectAllSrc());
    EXPECT_EQ(lHolder->RootProperty.GetSrcCount(), 0);
    EXPECT_TRUE(lHolder->RootProperty.DisconnectAllSrc()); // nothing left: nothing refused
}

// The part feeds A, M, B and the property In, and each call below narrows what is left: the mesh,
// then the property, then the remaining objects. Counts on the other ends show that both lists are
// updated.
TEST_F(EkzPropertyConnectTest, DisconnectAllWithCriteriaAndDestinationForms)
{
    QryNode* lPart = Make<QryNode>("Part");
    QryNode* lNodeA = Make<QryNode>("A");
    QryMesh* lMesh = Make<QryMesh>("M");
    QryNode* lNodeB = Make<QryNode>("B");
    QryNode* lOwner = Make<QryNode>("Owner");
    const EkzProperty lIn = Child(lOwner, "In");
    EkzProperty& lRoot = lPart->RootProperty;
    for (EkzObject* lObject : std::vector<EkzObject*>{lNodeA, lMesh, lNodeB})
        ASSERT_TRUE(lRoot.ConnectDstObject(lObject));
    ASSERT_TRUE(lRoot.ConnectDstProperty(lIn));

    // A criteria on the class takes M alone, which leaves two of the three objects.
    EXPECT_TRUE(lRoot.DisconnectAllDstObject(EkzCriteria::ObjectType(QryMesh::ClassId)));
    EXPECT_EQ(lRoot.GetDstObjectCount(), 2);
    EXPECT_FALSE(lRoot.IsConnectedDstObject(lMesh));
    EXPECT_EQ(lMesh->RootProperty.GetSrcCount(), 0);

    // The two objects remain, as IsProperty matches just the child property.
    EXPECT_TRUE(lRoot.DisconnectAllDst(EkzCriteria::IsProperty()));
    EXPECT_EQ(lRoot.GetDstCount(), 2);
    EXPECT_FALSE(lRoot.IsConnectedDstProperty(lIn));

    EXPECT_TRUE(lRoot.DisconnectAllDstObject());
    EXPECT_EQ(lRoot.GetDstCount(), 0);
    EXPECT_EQ(lNodeA->RootProperty.GetSrcCount(), 0);

    ASSERT_TRUE(lNodeA->RootProperty.ConnectSrcObject(lMesh));
    ASSERT_TRUE(lNodeA->RootProperty.ConnectSrcObject(lNodeB));
    // The strict class takes B and leaves the mesh; the wider one on the next call takes the mesh
    // as well, since it derives from the node class.
    EXPECT_TRUE(lNodeA->RootProperty.DisconnectAllSrc(EkzCriteria::ObjectTypeStrict(QryNode::ClassId)));
    EXPECT_EQ(lNodeA->RootProperty.GetSrcObject(0), lMesh);
    EXPECT_TRUE(lNodeA->RootProperty.DisconnectAllSrcObject(EkzCriteria::ObjectType(QryNode::ClassId)));
    EXPECT_EQ(lNodeA->RootProperty.GetSrcCount(), 0);
    // An empty criteria selects nothing to disconnect.
    ASSERT_TRUE(lNodeA->RootProperty.ConnectSrcObject(lMesh));
    // True although the link stays: the answer means that nothing refused, not that the list is
    // empty.
    EXPECT_TRUE(lNodeA->RootProperty.DisconnectAllSrc(EkzCriteria()));
    EXPECT_EQ(lNodeA->RootProperty.GetSrcCount(), 1);
}

TEST_F(EkzPropertyConnectTest, DisconnectAllSurvivesAHookThatUnlinksOtherEnds)
{
    QryWatcher* lHolder = MakeWatcher("Holder");
    std::vector<QryWatcher*> lParts;
    for (const char* lName : {"P0", "P1", "P2", "P3"})
    {
        lParts.push_back(MakeWatcher(lName));
        ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lParts.back()));
    }
    // Unlinking the last part also unlinks the two before it.
    QryWatcher* lLast = lParts[3];
    // Set before the nested calls, so the hook does its work once.
    bool lDone = false;
    lLast->mOnEvent = [&](const EkzConnectEvent& pEvent)
    {
        // Kind 5 is the last notice of the disconnection, so the hook changes the list between two
        // steps of DisconnectAllSrc.
        if (!lDone && pEvent.mType == 5 && pEvent.mSrc->GetEkzObject() == lLast)
        {
            lDone = true;
            lHolder->RootProperty.DisconnectSrcObject(lParts[2]);
            lHolder->RootProperty.DisconnectSrcObject(lParts[1]);
        }
    };
    mLog.clear();
    // The walk starts with four ends. Once P3 is gone the hook removes P2 and P1, so the positions
    // 2 and 1 no longer exist and just P0 is left to ask.
    EXPECT_TRUE(lHolder->RootProperty.DisconnectAllSrc());
    EXPECT_EQ(lHolder->RootProperty.GetSrcCount(), 0);
    // No disconnection was asked for an end that was already gone.
    int lRequests = 0;
    // The holder is asked once for each requested disconnection, so its records of kind 3 count
    // the requests; the comparison adds 0 or 1.
    for (const ConnectRecord& lRecord : mLog)
        lRequests += lRecord.mType == 3 && lRecord.mOwner == "Holder";
    // P3 and P0 come from the walk, P2 and P1 from the hook. A walk that kept to its first count
    // would ask more often.
    EXPECT_EQ(lRequests, 4);
}

// Null and invalid ends give false, zero, null or an invalid property, and the empty log shows
// that they are turned away before the holder is asked.
TEST_F(EkzPropertyConnectTest, NullObjectsAnswerNeutrallyWithoutNotifications)
{
    QryWatcher* lHolder = MakeWatcher("Holder");
    EkzProperty& lRoot = lHolder->RootProperty;
    EXPECT_FALSE(lRoot.ConnectSrcObject(nullptr));
    EXPECT_FALSE(lRoot.ConnectDstObject(nullptr));
    EXPECT_FALSE(lRoot.DisconnectSrcObject(nullptr));
    EXPECT_FALSE(lRoot.DisconnectDstObject(nullptr));
    EXPECT_FALSE(lRoot.IsConnectedSrcObject(nullptr));
    EXPECT_FALSE(lRoot.IsConnectedDstObject(nullptr));
    EXPECT_TRUE(mLog.empty());

    // Invalid properties: nothing to link, nobody to ask.
    EXPECT_FALSE(lRoot.ConnectSrc(EkzProperty()));
    EXPECT_FALSE(lRoot.DisconnectDst(EkzProperty()));
    EkzProperty lInvalid;
    EXPECT_FALSE(lInvalid.ConnectDstObject(lHolder));
    EXPECT_EQ(lInvalid.GetSrcCount(), 0);
    EXPECT_EQ(lInvalid.GetSrcObjectCount(), 0);
    EXPECT_EQ(lInvalid.GetDstObject(0), nullptr);
    EXPECT_FALSE(lInvalid.FindSrc(EkzCriteria::IsProperty(), "x").IsValid());
    // With no links there is nothing to refuse, so this answers true where a single disconnection
    // answers false.
    EXPECT_TRUE(lInvalid.DisconnectAllSrc());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(EkzPropertyConnectTest, EndWithoutOwnerIsNeitherAskedNorTold)
{
    QryWatcher* lHolder = MakeWatcher("Holder");
    // The class root page belongs to no object.
    EkzProperty lClassRoot = lHolder->GetClassRootProperty();
    ASSERT_TRUE(lClassRoot.IsValid());
    ASSERT_EQ(lClassRoot.GetEkzObject(), nullptr);
    EXPECT_TRUE(lHolder->RootProperty.ConnectSrc(lClassRoot));
    // Three records in place of six: the side without an owner is skipped and the holder still
    // gets all its kinds.
    ExpectLog(mLog, {{"Holder", 0}, {"Holder", 1}, {"Holder", 2}}, lClassRoot, lHolder->RootProperty, 0);
    // An ownerless root is neither an object nor a child property, so neither filtered count
    // includes it. The link can still be undone below.
    EXPECT_EQ(lHolder->RootProperty.GetSrcObjectCount(), 0);
    EXPECT_EQ(lHolder->RootProperty.GetSrcPropertyCount(), 0);
    EXPECT_TRUE(lHolder->RootProperty.DisconnectSrc(lClassRoot));
    EXPECT_EQ(lHolder->RootProperty.GetSrcCount(), 0);
}

TEST_F(EkzPropertyConnectTest, IteratorWalksTheSourceObjectsOfItsClass)
{
    QryNode* lHolder = Make<QryNode>("Holder");
    QryMesh* lMeshA = Make<QryMesh>("MA");
    QryNode* lNode = Make<QryNode>("N");
    QryMesh* lMeshB = Make<QryMesh>("MB");
    for (EkzObject* lObject : std::vector<EkzObject*>{lMeshA, lNode, lMeshB})
        ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lObject));
    // A property among the sources, which the iterators must pass over.
    ASSERT_TRUE(lHolder->RootProperty.ConnectSrc(Child(lNode, "P")));

    InspectedIterator lMeshes(lHolder, QryMesh::ClassId);
    EXPECT_EQ(lMeshes.GetIndex(), -1);
    // The size is known before the first step and counts the two meshes, not all four sources.
    EXPECT_EQ(lMeshes.GetSize(), 2);
    EXPECT_EQ(lMeshes.GetNext(), lMeshA);
    EXPECT_EQ(lMeshes.GetNext(), lMeshB);
    EXPECT_EQ(lMeshes.GetNext(), nullptr);
    // Asking again after the end still gives null and does not start over.
    EXPECT_EQ(lMeshes.GetNext(), nullptr);

    // Reset counts again: a later source is seen.
    QryMesh* lMeshC = Make<QryMesh>("MC");
    ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lMeshC));
    lMeshes.ResetToBegin();
    EXPECT_EQ(lMeshes.GetIndex(), -1);
    EXPECT_EQ(lMeshes.GetSize(),
              lHolder->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(QryMesh::ClassId)));
    EXPECT_EQ(lMeshes.GetSize(), 3);
    EXPECT_EQ(lMeshes.GetNext(), lMeshA);

    // Built from a property instead of an object. The node class takes in the three meshes and the
    // node, which makes four.
    InspectedIterator lNodes(lHolder->RootProperty, QryNode::ClassId);
    int lCount = 0;
    while (lNodes.GetNext())
        ++lCount;
    EXPECT_EQ(lCount, 4);

    // The cast picks the constructor that takes an object. A null object gives an empty iterator.
    InspectedIterator lNone(static_cast<EkzObject*>(nullptr), QryNode::ClassId);
    EXPECT_EQ(lNone.GetSize(), 0);
    EXPECT_EQ(lNone.GetNext(), nullptr);
}

// The Append calls fill an array in one pass, where the filtered calls answer one index at a time.
// Both must list the same ends in the same order, and the Append calls must not add a cached view.
TEST_F(EkzPropertyConnectTest, DirectListingsMatchTheFilteredOnesWithoutBuildingAView)
{
    // Short lists, and lists long enough for the filtered listings to go through their views.
    for (const int lLinks : {3, 40})
    {
        SCOPED_TRACE(lLinks);
        QryNode* lHolder = Make<QryNode>("Holder");
        QryNode* lOwner = Make<QryNode>("Owner");
        EkzProperty& lRoot = lHolder->RootProperty;
        // Sources and destinations alike: objects of two classes and properties, interleaved.
        for (int i = 0; i < lLinks; ++i)
        {
            const std::string lName = std::to_string(i);
            // Every third object is a mesh and every even index is linked as an object, so the
            // linked meshes are at 0, 6, 12 and so on: one for 3 links, seven for 40.
            EkzObject* lObject = i % 3 == 0 ? static_cast<EkzObject*>(Make<QryMesh>(lName.c_str()))
                                            : static_cast<EkzObject*>(Make<QryNode>(lName.c_str()));
            if (i % 2 == 0)
            {
                ASSERT_TRUE(lRoot.ConnectSrcObject(lObject));
                // Linked both ways, so the object is a source and a destination of the holder.
                ASSERT_TRUE(lObject->RootProperty.ConnectSrcObject(lHolder));
            }
            else
            {
                ASSERT_TRUE(lRoot.ConnectSrcProperty(Child(lOwner, ("S" + lName).c_str())));
                // The holder feeds this child property, which puts a property among its
                // destinations.
                EkzProperty lDst = Child(lOwner, ("D" + lName).c_str());
                ASSERT_TRUE(lDst.ConnectSrcObject(lHolder));
            }
        }
        EkzArray<EkzPropertyHandle> lSrcProperties;
        EkzArray<EkzPropertyHandle> lDstProperties;
        EkzArray<EkzObject*> lDstMeshes;
        EkzArray<EkzObject*> lSrcObjects;
        // Read before the Append calls and compared straight after. The filtered calls further
        // down may build views, so they must not come in between.
        const int lViews = PointOf(lRoot)->GetSubConnectCount();
        lRoot.AppendSrcPropertyHandles(lSrcProperties);
        lRoot.AppendDstPropertyHandles(lDstProperties);
        lRoot.AppendDstObjectsOfClass(QryMesh::ClassId, lDstMeshes);
        lRoot.AppendSrcObjectsUnread(lSrcObjects);
        EXPECT_EQ(PointOf(lRoot)->GetSubConnectCount(), lViews);

        // The counts are asserted first, since the loop then reads both listings by index.
        ASSERT_EQ(lSrcProperties.GetCount(), lRoot.GetSrcPropertyCount());
        for (int i = 0; i < lSrcProperties.GetCount(); ++i)
            EXPECT_TRUE(EkzProperty(lSrcProperties[i]) == lRoot.GetSrcProperty(i)) << i;
        ASSERT_EQ(lDstProperties.GetCount(), lRoot.GetDstPropertyCount());
        for (int i = 0; i < lDstProperties.GetCount(); ++i)
            EXPECT_TRUE(EkzProperty(lDstProperties[i]) == lRoot.GetDstProperty(i)) << i;
        ASSERT_EQ(lDstMeshes.GetCount(), lRoot.GetDstObjectCountOfClass(QryMesh::ClassId));
        for (int i = 0; i < lDstMeshes.GetCount(); ++i)
            EXPECT_EQ(lDstMeshes[i], lRoot.GetDstObjectOfClass(QryMesh::ClassId, i)) << i;
        // The unread listing holds the objects of every class, the properties left out.
        ASSERT_EQ(lSrcObjects.GetCount(), lRoot.GetSrcObjectCount());
        for (int i = 0; i < lSrcObjects.GetCount(); ++i)
            EXPECT_EQ(lSrcObjects[i], lRoot.GetSrcObject(i)) << i;
        // Every kind is there to be told apart.
        EXPECT_EQ(lSrcProperties.GetCount(), lLinks / 2);
        EXPECT_EQ(lSrcObjects.GetCount(), lLinks - lLinks / 2);
        EXPECT_GT(lDstMeshes.GetCount(), 0);
    }
}

TEST_F(EkzPropertyConnectTest, ClassListingsFollowTheRuntimeClass)
{
    // A class outside the object hierarchy: an object given it as its runtime class is of no
    // class at all to the listings, not even of its own.
    EkzClassId lLoose("QryLoose", EkzClassId());
    // Collected over both rounds, because every object that was given the loose class has to let
    // go of it before the end.
    std::vector<EkzObject*> lRelabelled;
    for (const int lLinks : {3, 40})
    {
        SCOPED_TRACE(lLinks);
        QryNode* lHolder = Make<QryNode>("Holder");
        EkzProperty& lRoot = lHolder->RootProperty;
        std::vector<EkzObject*> lMeshes;
        std::vector<EkzObject*> lNodes;
        for (int i = 0; i < lLinks; ++i)
        {
            // All sources are made as QryNode. What sets them apart is the class given below,
            // after linking, so the listings must go by the class an object has when they are
            // asked.
            QryNode* lSource = Make<QryNode>(std::to_string(i).c_str());
            ASSERT_TRUE(lRoot.ConnectSrcObject(lSource));
            // The remainder decides: 0 is relabelled as a mesh, 1 stays a node, 2 becomes loose.
            // Three links give one of each; forty give 14 meshes, 13 nodes and 13 loose ones.
            if (i % 3 == 2)
            {
                lSource->SetRuntimeClassId(lLoose);
                lRelabelled.push_back(lSource);
                continue;
            }
            if (i % 3 == 0)
            {
                lSource->SetRuntimeClassId(QryMesh::ClassId);
                lMeshes.push_back(lSource);
            }
            // A mesh is a node as well, so relabelled meshes are in both expected lists.
            lNodes.push_back(lSource);
        }
        // The node class and the base object class expect the same list, as the loose objects
        // belong to neither.
        const struct
        {
            EkzClassId mClassId;
            const std::vector<EkzObject*>* mExpected;
        } lCases[] = {{QryMesh::ClassId, &lMeshes}, {QryNode::ClassId, &lNodes}, {EkzObject::ClassId, &lNodes}};
        for (const auto& lCase : lCases)
        {
            SCOPED_TRACE(lCase.mClassId.GetName());
            const std::vector<EkzObject*>& lExpected = *lCase.mExpected;
            EkzArray<EkzObject*> lListed;
            // The listing, the count, the criteria and the access by index are four ways to the
            // same answer and are all held to one expected list.
            lRoot.AppendSrcObjectsOfClass(lCase.mClassId, lListed);
            ASSERT_EQ(lListed.GetCount(), static_cast<int>(lExpected.size()));
            ASSERT_EQ(lRoot.GetSrcObjectCountOfClass(lCase.mClassId), static_cast<int>(lExpected.size()));
            EXPECT_EQ(lRoot.GetSrcObjectCount(EkzCriteria::ObjectType(lCase.mClassId)),
                      static_cast<int>(lExpected.size()));
            for (size_t i = 0; i < lExpected.size(); ++i)
            {
                EXPECT_EQ(lListed[static_cast<int>(i)], lExpected[i]) << i;
                EXPECT_EQ(lRoot.GetSrcObjectOfClass(lCase.mClassId, static_cast<int>(i)), lExpected[i]) << i;
            }
            EXPECT_TRUE(lRoot.HasSrcObjectOfClass(lCase.mClassId));
        }
        // The last source is of the loose class when the count is a multiple of three.
        EXPECT_EQ(lRoot.GetLastSrcObjectOfClass(EkzObject::ClassId), lLinks % 3 == 0 ? nullptr : lNodes.back());
        // Zero although several sources carry this very class.
        EXPECT_EQ(lRoot.GetSrcObjectCountOfClass(lLoose), 0);
        EXPECT_FALSE(lRoot.HasSrcObjectOfClass(lLoose));
        EXPECT_EQ(lRoot.GetSrcObjectOfClass(lLoose, 0), nullptr);
        // Seen from the source, the holder is a destination of its own class.
        EXPECT_EQ(lNodes.front()->RootProperty.GetDstObjectOfClass(QryNode::ClassId, 0), lHolder);
        EXPECT_EQ(lNodes.front()->RootProperty.GetDstObjectOfClass(QryMesh::ClassId, 0), nullptr);
    }
    // The objects drop the class before its record goes.
    for (EkzObject* lObject : lRelabelled)
        lObject->SetRuntimeClassId(EkzClassId());
    lLoose.Destroy();
}
