/*
 * Exercises class handles, the records they designate and the registry that managers share: first
 * handles and records by themselves, then the built-in classes, then duplicates, removal, listing
 * and overriding. The class table is expanded below into an array of rows, and the registry's
 * answers are compared with those rows and with values walked up their parent column. The fixtures
 * route the SDK's malloc, realloc and calloc handlers through counters, so a record or manager
 * that is not released shows up as a live block at the end. With the registry fixture a manager
 * exists before the test body runs, and it must be gone before the blocks are counted. Static
 * ClassId handles are therefore read while some manager lives.
 */
#include "ekzsdk/core/ekzclassid.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "liveblocks.h"

// Every class of the table, as the registration sees them.
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziobase.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvebase.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintcustom.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"
#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"
#include "ekzsdk/scene/constraint/ekzconstraintscale.h"
#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzaudiolayer.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzcollectionexclusive.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzenvironment.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzmediaclip.h"
#include "ekzsdk/scene/ekzobjectmetadata.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzcallback.h"
#include "ekzsdk/utils/ekzcameramanipulator.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "ekzsdk/utils/ekzlogmsg.h"
#include "ekzsdk/utils/ekzprocessor.h"
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// Parent column of the root row. The row macro takes the address of Parent::ClassId, so even "no
// parent" has to be a type with such a member. Its handle is empty, which equals the root's
// GetParent(), and its name matches no row, which ends the walk in Chain.
struct EkzNoParent
{
    static const EkzClassId ClassId;
};
const EkzClassId EkzNoParent::ClassId;

// One row of the class table, read from the same file that the registration expands.
struct ClassRow
{
    // Counts from 1, so the row at array position i carries i + 1.
    int mIndex;
    const char* mName;
    // A pointer, not a copy of the handle: managers fill the static handles after this array is
    // built, and the handle is read through the pointer when a test runs.
    const EkzClassId* mClassId;
    const char* mParentName;
    const EkzClassId* mParentId;
    // Filled for each row, also for a class that is registered without an allocator, so it is an
    // expected value only where mOwnAllocator is true.
    EkzObjectCreateProc mAllocator;
    bool mOwnAllocator;
    // Null means the class has no file type name and so no file key. Text() turns it into the
    // empty string for comparisons with the registry's answers.
    const char* mFileTypeName;
    const char* mFileSubTypeName;
    const char* mPrefix;
    // "yes" if the row's file key leads to this class, "taken" if an earlier row has the same key,
    // "no" if there is no file type name.
    const char* mInIndex;
};

// Turns one table entry into one initializer. The Allocator and InIndex columns are bare words, so
// # makes text of them; the allocator word is compared with "own" to give a bool. The trailing
// comma lets consecutive entries form a list.
#define EKZ_CLASS(Index, Class, Parent, Allocator, FileTypeName, FileSubTypeName, Prefix, InIndex)           \
    {Index,                                                                                                  \
     #Class,                                                                                                 \
     &Class::ClassId,                                                                                        \
     #Parent,                                                                                                \
     &Parent::ClassId,                                                                                       \
     Class::Allocate,                                                                                        \
     std::strcmp(#Allocator, "own") == 0,                                                                    \
     FileTypeName,                                                                                           \
     FileSubTypeName,                                                                                        \
     Prefix,                                                                                                 \
     #InIndex},
// Expands to nothing, so a step entry in the table adds no element to the initializer list.
#define EKZ_CLASS_STEP(AfterIndex)
const ClassRow gsRows[] = {
#include "ekzsdk/core/ekzclasstable.inc"
};
#undef EKZ_CLASS_STEP
#undef EKZ_CLASS

// Held as int so that loops and comparisons with the int index column need no signed/unsigned
// conversion.
const int gsRowCount = static_cast<int>(sizeof(gsRows) / sizeof(gsRows[0]));

// Maps null to "". The string assertions of GoogleTest treat null and "" as different and strcmp
// does not accept null, while the registry answers "" for a name that was given as null.
const char* Text(const char* pName)
{
    return pName ? pName : "";
}

// Linear search by exact class name; pName must not be null. A name without a row gives null,
// which is how Chain notices that it has passed the root.
const ClassRow* FindRow(const char* pName)
{
    for (const ClassRow& lRow : gsRows)
        if (std::strcmp(lRow.mName, pName) == 0)
            return &lRow;
    return nullptr;
}

// The ancestors of a row (itself first), walked through the table's parent column.
std::vector<const ClassRow*> Chain(const ClassRow& pRow)
{
    std::vector<const ClassRow*> lChain;
    // Stops once the parent name has no row, as with the root's EkzNoParent. The walk ends because
    // each parent stands earlier in the table, which the table test checks.
    for (const ClassRow* lRow = &pRow; lRow; lRow = FindRow(lRow->mParentName))
        lChain.push_back(lRow);
    return lChain;
}

// Counts realloc and calloc blocks too: the registry's arrays grow with realloc.
class BlockCounting : public LiveBlocks
{
protected:
    // The number of allocations still allowed; -1 for no limit.
    static int& Budget()
    {
        // Static because the handlers are plain function pointers without an object to ask. The
        // value therefore also outlives a single test, and SetUp resets it.
        static int sBudget = -1;
        return sBudget;
    }
    // Asks for one allocation. With a budget of 2, two calls return true and bring it to 0; the
    // third and later ones return false until the budget is set again.
    static bool Spend()
    {
        if (Budget() == 0)
            return false;
        // A negative budget is left as it is, so "no limit" cannot count down into something else.
        if (Budget() > 0)
            --Budget();
        return true;
    }
    // A refused request does not reach CountingMalloc, so a block that was never handed out is not
    // counted either.
    static void* BudgetMalloc(size_t pSize) { return Spend() ? CountingMalloc(pSize) : nullptr; }
    // Growing a block spends budget like a new allocation, so the memory test can make an array's
    // growth fail too. The live count changes only for a null block, because resizing keeps the
    // number of blocks the same.
    static void* CountingRealloc(void* pBlock, size_t pSize)
    {
        // The old block is left untouched on refusal, as with the standard realloc, so the caller
        // still owns it and has to free it.
        if (!Spend())
            return nullptr;
        if (!pBlock)
        {
            ++Live();
            ++Taken();
        }
        // A size of 0 becomes 1 because realloc with size 0 may free the block and return null,
        // which would put the live count out of step.
        return std::realloc(pBlock, pSize ? pSize : 1);
    }
    static void* CountingCalloc(size_t pCount, size_t pSize)
    {
        if (!Spend())
            return nullptr;
        ++Live();
        ++Taken();
        // Zero counts and sizes become 1, so that a request counted above has a real block behind
        // it instead of a possible null.
        return std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
    }
    void SetUp() override
    {
        // The base goes first so that the budgeted malloc handler set below is the one in force
        // during the test.
        LiveBlocks::SetUp();
        // Lifts a limit that an earlier test may have left in the static.
        Budget() = -1;
        EkzSetMallocHandler(BudgetMalloc);
        EkzSetReallocHandler(CountingRealloc);
        EkzSetCallocHandler(CountingCalloc);
    }
    void TearDown() override
    {
        EkzSetReallocHandler(EkzGetDefaultReallocHandler());
        EkzSetCallocHandler(EkzGetDefaultCallocHandler());
        LiveBlocks::TearDown();
    }
};

// A manager for the test, destroyed before the block count is read.
class EkzClassRegistryTest : public BlockCounting
{
protected:
    void SetUp() override
    {
        BlockCounting::SetUp();
        // Made after the handlers are installed, so the manager's own blocks and those of the
        // class registration are counted.
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        // Null if the test ended the manager itself through DestroyManager and put no other in its
        // place.
        if (mManager)
            mManager->Destroy();
        // Read after the manager is gone and before the handlers are put back. It also catches
        // extra managers and unlisted records that a test forgot to destroy.
        EXPECT_EQ(Live(), 0) << "blocks left after the last manager";
        BlockCounting::TearDown();
    }
    // Ends the manager in the middle of a test. Clearing the pointer keeps TearDown from
    // destroying it twice; a test may store another manager there, which TearDown then ends.
    void DestroyManager()
    {
        mManager->Destroy();
        mManager = nullptr;
    }

    // Owned by the fixture and destroyed in TearDown, so a test ends it through DestroyManager and
    // not by a direct call.
    EkzManager* mManager = nullptr;
};

// Makes no manager, so records built in these tests belong to the test: each one destroys its
// handles and checks Live() itself.
class EkzClassIdTest : public BlockCounting
{
};

// An allocator that makes no object. Its address is enough to check which allocator a record
// holds, and its null result shows that an override is really called.
EkzObject* MakeNothing(EkzManager&, const char*, const EkzObject*)
{
    return nullptr;
}
} // namespace

// --- Handles and records on their own -------------------------------------------------------

TEST_F(EkzClassIdTest, EmptyHandleAnswersNeutrallyAndChangesNothing)
{
    EkzClassId lEmpty;
    EXPECT_FALSE(lEmpty.IsValid());
    EXPECT_EQ(lEmpty.GetClassIdInfo(), nullptr);
    EXPECT_STREQ(lEmpty.GetName(), "");
    EXPECT_FALSE(lEmpty.GetParent().IsValid());
    // Calls that would change a record report false here, because an empty handle has no record to
    // change.
    EXPECT_FALSE(lEmpty.Override(MakeNothing));
    // Ancestry needs a record on both sides, so an empty handle is not even itself by Is(),
    // although == holds between two empty handles further down.
    EXPECT_FALSE(lEmpty.Is(lEmpty));
    EXPECT_FALSE(lEmpty.SetEkzFileTypeName("Model"));
    EXPECT_FALSE(lEmpty.SetEkzFileSubTypeName("Mesh"));
    EXPECT_STREQ(lEmpty.GetEkzFileTypeName(true), "");
    EXPECT_STREQ(lEmpty.GetEkzFileSubTypeName(), "");
    lEmpty.SetObjectTypePrefix("Model::");
    EXPECT_STREQ(lEmpty.GetObjectTypePrefix(), "");
    EXPECT_EQ(lEmpty.GetRootClassDefaultPropertyHandle(), nullptr);
    // Without a record there is nowhere to keep a count, so the result stays 0 instead of rising
    // to 1.
    EXPECT_EQ(lEmpty.ClassInstanceIncRef(), 0);
    EXPECT_EQ(lEmpty.ClassInstanceDecRef(), 0);
    EXPECT_EQ(lEmpty.GetInstanceRef(), 0);
    lEmpty.Destroy();
    EXPECT_FALSE(lEmpty.IsValid());
    EXPECT_TRUE(lEmpty == EkzClassId());
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzClassIdTest, NewRecordStoresItsArgumentsWithNullNamesEmpty)
{
    // The arguments are name, parent, allocator, file type name and subtype name. The null subtype
    // has to read back as "".
    EkzClassId lRoot("Root", EkzClassId(), nullptr, "Object", nullptr);
    EkzClassId lChild(nullptr, lRoot, MakeNothing, nullptr, "Sub");
    EXPECT_STREQ(lRoot.GetName(), "Root");
    EXPECT_FALSE(lRoot.GetParent().IsValid());
    EXPECT_STREQ(lRoot.GetEkzFileSubTypeName(), "");
    EXPECT_STREQ(lChild.GetName(), "");
    EXPECT_TRUE(lChild.GetParent() == lRoot);
    EXPECT_EQ(lChild.GetClassIdInfo()->mConstructor, &MakeNothing);
    EXPECT_STREQ(lChild.GetEkzFileTypeName(false), "");
    EXPECT_STREQ(lChild.GetEkzFileSubTypeName(), "Sub");
    EXPECT_STREQ(lChild.GetClassIdInfo()->mObjectTypePrefix, "");
    // The record has a property handle from the start, but it is not valid while the class has no
    // instance. The registry test sees it valid for the classes that do have instances.
    ASSERT_NE(lChild.GetRootClassDefaultPropertyHandle(), nullptr);
    EXPECT_FALSE(lChild.GetRootClassDefaultPropertyHandle()->Valid());
    EXPECT_EQ(lChild.GetInstanceRef(), 0);

    // A copy is the same class; a record of the same name is another.
    const EkzClassId lCopy = lChild;
    // Built from the same arguments as lChild, so it can differ by record identity alone.
    EkzClassId lTwin(nullptr, lRoot, MakeNothing, nullptr, "Sub");
    EXPECT_TRUE(lCopy == lChild);
    EXPECT_TRUE(lTwin != lChild);

    // Instance counts have no lower bound.
    EXPECT_EQ(lChild.ClassInstanceIncRef(), 1);
    EXPECT_EQ(lChild.ClassInstanceDecRef(), 0);
    EXPECT_EQ(lChild.ClassInstanceDecRef(), -1);
    // The count lives in the record, so the copy sees the changes made through lChild. The same
    // goes for the allocator below.
    EXPECT_EQ(lCopy.GetInstanceRef(), -1);

    // Null is a legal allocator and the call reports success; the class is abstract from then on.
    EXPECT_TRUE(lChild.Override(nullptr));
    EXPECT_EQ(lCopy.GetClassIdInfo()->mConstructor, nullptr);
    EXPECT_TRUE(lChild.SetEkzFileTypeName(nullptr));
    EXPECT_STREQ(lChild.GetEkzFileTypeName(false), "");

    lTwin.Destroy();
    // Destroy frees the record and empties the handle it is called on. lCopy designates the same
    // record and is not used after this. Both children go before lRoot, so no live record refers
    // to a freed parent.
    lChild.Destroy();
    EXPECT_FALSE(lChild.IsValid());
    lRoot.Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzClassIdTest, FileTypeNameIsInheritedOnRequestAndPrefixAlways)
{
    // Three levels with the names set on the middle one: the root has none to give, and the leaf
    // has none of its own.
    EkzClassId lRoot("Root", EkzClassId(), nullptr, "", "");
    EkzClassId lMiddle("Middle", lRoot, nullptr, "NodeAttribute", "NodeAttribute");
    EkzClassId lLeaf("Leaf", lMiddle, nullptr, nullptr, nullptr);
    lMiddle.SetObjectTypePrefix("NodeAttribute::");

    // Without the argument the class's own name is returned, here the empty one; true asks for the
    // nearest name up the chain.
    EXPECT_STREQ(lLeaf.GetEkzFileTypeName(), "");
    EXPECT_STREQ(lLeaf.GetEkzFileTypeName(true), "NodeAttribute");
    EXPECT_STREQ(lLeaf.GetClassIdInfo()->GetEkzFileTypeName(true), "NodeAttribute");
    // When the search passes the root without finding a name, the answer is "" and not null.
    EXPECT_STREQ(lRoot.GetEkzFileTypeName(true), "");
    // The subtype is never inherited.
    EXPECT_STREQ(lLeaf.GetEkzFileSubTypeName(), "");
    EXPECT_STREQ(lLeaf.GetObjectTypePrefix(), "NodeAttribute::");
    EXPECT_STREQ(lRoot.GetObjectTypePrefix(), "");

    // An own prefix wins; an empty one is the same as none.
    lLeaf.SetObjectTypePrefix("Leaf::");
    EXPECT_STREQ(lLeaf.GetObjectTypePrefix(), "Leaf::");
    lLeaf.SetObjectTypePrefix("");
    EXPECT_STREQ(lLeaf.GetObjectTypePrefix(), "NodeAttribute::");
    lLeaf.SetObjectTypePrefix(nullptr);
    EXPECT_STREQ(lLeaf.GetObjectTypePrefix(), "NodeAttribute::");

    lLeaf.Destroy();
    lMiddle.Destroy();
    lRoot.Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzClassIdTest, AncestryRunsUpTheParentChainOnly)
{
    EkzClassId lRoot("Root", EkzClassId());
    EkzClassId lMiddle("Middle", lRoot);
    EkzClassId lLeaf("Leaf", lMiddle);
    // A second branch under the same root. Sharing an ancestor with lLeaf must not make either
    // class the other's ancestor.
    EkzClassId lOther("Other", lRoot);

    EXPECT_TRUE(lLeaf.Is(lLeaf));
    EXPECT_TRUE(lLeaf.Is(lMiddle));
    EXPECT_TRUE(lLeaf.Is(lRoot));
    EXPECT_FALSE(lMiddle.Is(lLeaf));
    EXPECT_FALSE(lLeaf.Is(lOther));
    EXPECT_FALSE(lLeaf.Is(EkzClassId()));
    EXPECT_FALSE(EkzClassId().Is(lRoot));
    // The records answer the same question for pointers, and a null pointer is nobody's ancestor.
    EXPECT_TRUE(lLeaf.GetClassIdInfo()->Is(lRoot.GetClassIdInfo()));
    EXPECT_FALSE(lLeaf.GetClassIdInfo()->Is(nullptr));

    // Leaves before parents, so no record outlives the one it names as its parent.
    for (EkzClassId* lClassId : {&lOther, &lLeaf, &lMiddle, &lRoot})
        lClassId->Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzClassIdTest, CreateCallsTheAllocatorAndAnAbstractClassMakesNothing)
{
    // Static because the allocator is a plain function pointer and a local struct cannot use the
    // automatic variables of the function around it.
    static int sCalls;
    static const char* sName;
    static const EkzObject* sFrom;
    // Set here and not in the declaration, since a static keeps its value if the test runs again
    // in the same process.
    sCalls = 0;
    struct Recorder
    {
        static EkzObject* Make(EkzManager&, const char* pName, const EkzObject* pFrom)
        {
            ++sCalls;
            sName = pName;
            sFrom = pFrom;
            return nullptr;
        }
    };
    EkzClassId lAbstract("Abstract", EkzClassId());
    EkzClassId lConcrete("Concrete", lAbstract, Recorder::Make);
    EkzManager* lManager = EkzManager::Create();
    // Just a recognisable address: Recorder::Make stores the pointer and nothing reads an object
    // through it.
    const EkzObject* lFrom = reinterpret_cast<const EkzObject*>(&lAbstract);

    // A class without an allocator gives null, and so does the empty handle. The call count of 0
    // below shows that the parent or child allocator was not used in its place.
    EXPECT_EQ(lAbstract.Create(*lManager, "a", nullptr), nullptr);
    EXPECT_EQ(EkzClassId().Create(*lManager, "a", nullptr), nullptr);
    EXPECT_EQ(sCalls, 0);
    // The allocator returns null on purpose, so no object has to be destroyed; the recorded name
    // and source pointer show that the arguments arrive unchanged.
    lConcrete.Create(*lManager, "b", lFrom);
    EXPECT_EQ(sCalls, 1);
    EXPECT_STREQ(sName, "b");
    EXPECT_EQ(sFrom, lFrom);

    lManager->Destroy();
    lConcrete.Destroy();
    lAbstract.Destroy();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzClassIdTest, OrderingsCompareOwnNamesByteForByte)
{
    EkzClassId lBase("Base", EkzClassId(), nullptr, "Geometry", nullptr);
    EkzClassId lLower("base", EkzClassId(), nullptr, "Geometry", "Mesh");
    EkzClassId lInherits("Z", lBase, nullptr, nullptr, nullptr);
    const EkzClassIdCompareName lByName;
    const EkzClassIdCompareTypeName lByType;

    // An upper-case B has a smaller byte value than a lower-case b, so "Base" comes before "base".
    EXPECT_LT(lByName(lBase, lLower), 0);
    EXPECT_GT(lByName(lLower, lBase), 0);
    EXPECT_EQ(lByName(lBase, lBase), 0);
    // Both have the file type name "Geometry", so the subtype decides: the empty one comes before
    // "Mesh".
    EXPECT_LT(lByType(lBase, lLower), 0);
    // The inherited file type name plays no part.
    EXPECT_LT(lByType(lInherits, lBase), 0);
    // The empty handle compares as a class with empty names, and lInherits has no names of its own
    // either, which makes them equal.
    EXPECT_EQ(lByType(lInherits, EkzClassId()), 0);

    for (EkzClassId* lClassId : {&lInherits, &lLower, &lBase})
        lClassId->Destroy();
    EXPECT_EQ(Live(), 0);
}

// --- The built-in classes -------------------------------------------------------------------

TEST(EkzClassTableTest, TableHoldsNinetyNineDistinctClassesInIndexOrder)
{
    // Fatal on purpose: the checks after the loop read fixed positions up to 98.
    ASSERT_EQ(gsRowCount, 99);
    for (int i = 0; i < gsRowCount; ++i)
    {
        EXPECT_EQ(gsRows[i].mIndex, i + 1);
        // Each parent comes earlier, so registration can take its record.
        if (i > 0)
        {
            // Row 0 is left out because its parent is EkzNoParent, which has no row.
            const ClassRow* lParent = FindRow(gsRows[i].mParentName);
            ASSERT_NE(lParent, nullptr) << gsRows[i].mName;
            EXPECT_LT(lParent->mIndex, gsRows[i].mIndex) << gsRows[i].mName;
        }
        for (int j = 0; j < i; ++j)
            EXPECT_STRNE(gsRows[i].mName, gsRows[j].mName);
        // The index column follows from the file keys of the earlier rows.
        bool lKeyTaken = false;
        for (int j = 0; j < i; ++j)
            lKeyTaken = lKeyTaken || (gsRows[j].mFileTypeName && gsRows[i].mFileTypeName &&
                                      std::strcmp(gsRows[j].mFileTypeName, gsRows[i].mFileTypeName) == 0 &&
                                      std::strcmp(Text(gsRows[j].mFileSubTypeName),
                                                  Text(gsRows[i].mFileSubTypeName)) == 0);
        // The missing type name is tested first, since such a row is "no" whatever the other rows
        // hold.
        const char* lExpected = !gsRows[i].mFileTypeName ? "no" : (lKeyTaken ? "taken" : "yes");
        EXPECT_STREQ(gsRows[i].mInIndex, lExpected) << gsRows[i].mName;
    }
    EXPECT_STREQ(gsRows[0].mParentName, "EkzNoParent");
    // Two fixed positions as anchors: array position 32 is table index 33, and position 98 is the
    // last of the 99 rows.
    EXPECT_STREQ(gsRows[32].mName, "EkzAnimCurveKFCurve");
    EXPECT_STREQ(gsRows[98].mName, "EkzProcessorShaderDependency");
}

TEST_F(EkzClassRegistryTest, EveryRowIsRegisteredAsTheTableGivesIt)
{
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    for (const ClassRow& lRow : gsRows)
    {
        SCOPED_TRACE(lRow.mName);
        const EkzClassId lFound = mManager->FindClass(lRow.mName);
        // Fatal, because the checks below read through GetClassIdInfo(), which is null for an
        // empty handle.
        ASSERT_TRUE(lFound.IsValid());
        EXPECT_STREQ(lFound.GetName(), lRow.mName);
        const bool lKFCurve = std::strcmp(lRow.mName, "EkzAnimCurveKFCurve") == 0;
        // The curve-engine class's static designates the curve class record instead.
        if (!lKFCurve)
        {
            EXPECT_TRUE(lFound == *lRow.mClassId);
        }
        // Holds for the root too: its GetParent() is empty, and so is the handle of EkzNoParent.
        EXPECT_TRUE(lFound.GetParent() == *lRow.mParentId);

        // Allocators: the class's own, or none; the curve class got the keyframe-curve one.
        const EkzObjectCreateProc lConstructor = lFound.GetClassIdInfo()->mConstructor;
        if (std::strcmp(lRow.mName, "EkzAnimCurve") == 0)
        {
            EXPECT_FALSE(lRow.mOwnAllocator);
            EXPECT_EQ(lConstructor, &EkzAnimCurveKFCurve::Allocate);
        }
        else if (lRow.mOwnAllocator)
        {
            EXPECT_NE(lConstructor, nullptr);
            EXPECT_EQ(lConstructor, lRow.mAllocator);
        }
        else
            EXPECT_EQ(lConstructor, nullptr);

        EXPECT_STREQ(lFound.GetEkzFileTypeName(false), Text(lRow.mFileTypeName));
        EXPECT_STREQ(lFound.GetEkzFileSubTypeName(), Text(lRow.mFileSubTypeName));
        EXPECT_STREQ(lFound.GetClassIdInfo()->mObjectTypePrefix, Text(lRow.mPrefix));
        // The manager's three libraries, each with its document info, are the only instances.
        const bool lMadeByManager =
            std::strcmp(lRow.mName, "EkzLibrary") == 0 || std::strcmp(lRow.mName, "EkzDocumentInfo") == 0;
        // The counts are exact because this test makes no objects of its own: 3 for the two
        // classes the manager instantiates, 0 for the others.
        EXPECT_EQ(lFound.GetInstanceRef(), lMadeByManager ? 3 : 0);
        EXPECT_EQ(lFound.GetRootClassDefaultPropertyHandle()->Valid(), lMadeByManager);

        // Rows marked "no" look up a null type here; that result is checked once after the loop.
        const EkzClassId lByKey = mManager->FindEkzFileClass(lRow.mFileTypeName, lRow.mFileSubTypeName);
        if (std::strcmp(lRow.mInIndex, "yes") == 0)
        {
            EXPECT_TRUE(lByKey == lFound);
        }
        else if (std::strcmp(lRow.mInIndex, "taken") == 0)
        {
            ASSERT_TRUE(lByKey.IsValid());
            EXPECT_TRUE(lByKey != lFound);
            // The first class registered with a key keeps it, so the owner must have the lower
            // table index.
            EXPECT_LT(FindRow(lByKey.GetName())->mIndex, lRow.mIndex);
        }
    }
    // The classes without a file type name are in no index entry: no class has the empty key.
    EXPECT_FALSE(mManager->FindEkzFileClass(nullptr, nullptr).IsValid());
    EXPECT_FALSE(mManager->FindEkzFileClass("", "").IsValid());
}

TEST_F(EkzClassRegistryTest, FileKeysLeadToTheFirstClassThatTookThem)
{
    struct Case
    {
        const char* mType;
        const char* mSubType;
        const EkzClassId* mExpected;
    };
    // Material appears with "" and with null because both spell the same key. EkzGeometryBase and
    // EkzMesh share a type name and are told apart by the subtype.
    const Case lCases[] = {
        {"Material", "", &EkzSurfaceMaterial::ClassId},
        {"Material", nullptr, &EkzSurfaceMaterial::ClassId},
        {"Geometry", "Mesh", &EkzMesh::ClassId},
        {"Geometry", "", &EkzGeometryBase::ClassId},
        {"Model", "", &EkzNode::ClassId},
        {"AnimationCurve", "", &EkzAnimCurve::ClassId},
        {"Pose", "CharacterPose", &EkzCharacterPose::ClassId},
        {"Constraint", "Parent-Child", &EkzConstraintParent::ClassId},
        {"Object", nullptr, &EkzObject::ClassId},
    };
    for (const Case& lCase : lCases)
        EXPECT_TRUE(mManager->FindEkzFileClass(lCase.mType, lCase.mSubType) == *lCase.mExpected)
            << lCase.mType << "/" << Text(lCase.mSubType);
    // Both parts must match. "Model" and "Mesh" each occur in some key but not together, and the
    // lookup does not fall back to the plain "Model" entry. Case counts as well, as the next check
    // shows.
    EXPECT_FALSE(mManager->FindEkzFileClass("Model", "Mesh").IsValid());
    EXPECT_FALSE(mManager->FindEkzFileClass("model", "").IsValid());
    // The classes whose key was taken stay listed by name.
    EXPECT_TRUE(mManager->FindClass("EkzSurfacePhong") == EkzSurfacePhong::ClassId);
    EXPECT_TRUE(mManager->FindClass("EkzProceduralGeometry") == EkzProceduralGeometry::ClassId);
}

TEST_F(EkzClassRegistryTest, EveryClassIsEachOfItsAncestorsAndNoneOfItsDescendants)
{
    for (const ClassRow& lRow : gsRows)
    {
        SCOPED_TRACE(lRow.mName);
        // Each class is tested against each class, 99 times 99 pairs, so a wrong "yes" is caught
        // as well as a wrong "no".
        const EkzClassId lClassId = mManager->FindClass(lRow.mName);
        const std::vector<const ClassRow*> lChain = Chain(lRow);
        // The chain includes the class itself, so no class has more than five ancestors.
        EXPECT_LE(lChain.size(), 6u);
        for (const ClassRow& lOther : gsRows)
        {
            const EkzClassId lOtherId = mManager->FindClass(lOther.mName);
            bool lAncestor = false;
            // Comparing addresses is enough, because the links of the chain point into gsRows
            // itself.
            for (const ClassRow* lLink : lChain)
                lAncestor = lAncestor || lLink == &lOther;
            EXPECT_EQ(lClassId.Is(lOtherId), lAncestor) << lOther.mName;
        }
        EXPECT_FALSE(lClassId.Is(EkzClassId()));
    }
    EXPECT_TRUE(EkzMesh::ClassId.Is(EkzGeometryBase::ClassId));
    EXPECT_FALSE(EkzGeometryBase::ClassId.Is(EkzMesh::ClassId));
    EXPECT_TRUE(EkzMesh::ClassId.Is(EkzObject::ClassId));
}

TEST_F(EkzClassRegistryTest, FileTypeNameAndPrefixAreInheritedAlongTheTable)
{
    for (const ClassRow& lRow : gsRows)
    {
        SCOPED_TRACE(lRow.mName);
        const EkzClassId lClassId = mManager->FindClass(lRow.mName);
        const char* lFileType = "";
        const char* lPrefix = "";
        for (const ClassRow* lLink : Chain(lRow))
        {
            // The chain runs from the class upwards and the first non-empty value stays, so the
            // nearest ancestor wins. Null and "" both let the search go on.
            if (!*lFileType)
                lFileType = Text(lLink->mFileTypeName);
            if (!*lPrefix)
                lPrefix = Text(lLink->mPrefix);
        }
        // The curve-engine record has no prefix of its own; the curve class's is set afterwards.
        if (std::strcmp(lRow.mName, "EkzAnimCurveKFCurve") == 0)
        {
            EXPECT_STREQ(lPrefix, "AnimCurve::");
        }
        EXPECT_STREQ(lClassId.GetEkzFileTypeName(true), lFileType);
        EXPECT_STREQ(lClassId.GetObjectTypePrefix(), lPrefix);
    }
    // The same class with and without inheritance: EkzMarker has no file type name of its own and
    // gets "NodeAttribute" from an ancestor.
    EXPECT_STREQ(EkzMarker::ClassId.GetEkzFileTypeName(true), "NodeAttribute");
    EXPECT_STREQ(EkzMarker::ClassId.GetEkzFileTypeName(false), "");
    EXPECT_STREQ(EkzSkin::ClassId.GetObjectTypePrefix(), "Deformer::");
    EXPECT_STREQ(EkzMesh::ClassId.GetObjectTypePrefix(), "Geometry::");
    // No class on these two chains has a prefix, so the answer is the empty string.
    EXPECT_STREQ(EkzDocumentInfo::ClassId.GetObjectTypePrefix(), "");
    EXPECT_STREQ(EkzGenericNode::ClassId.GetObjectTypePrefix(), "");
}

TEST_F(EkzClassRegistryTest, CurveClassIsBackedByTheKeyframeCurveClass)
{
    const EkzClassId lKFCurveRecord = mManager->FindClass("EkzAnimCurveKFCurve");
    ASSERT_TRUE(lKFCurveRecord.IsValid());
    // The static handle of the keyframe-curve class is set to the curve class's record. Its own
    // record therefore has to be fetched by name, and code that compares static handles cannot
    // tell the two classes apart.
    EXPECT_TRUE(lKFCurveRecord != EkzAnimCurveKFCurve::ClassId);
    EXPECT_TRUE(EkzAnimCurveKFCurve::ClassId == EkzAnimCurve::ClassId);
    EXPECT_TRUE(mManager->FindClass("EkzAnimCurve") == EkzAnimCurve::ClassId);

    EXPECT_EQ(EkzAnimCurve::ClassId.GetClassIdInfo()->mConstructor, &EkzAnimCurveKFCurve::Allocate);
    EXPECT_EQ(lKFCurveRecord.GetClassIdInfo()->mConstructor, &EkzAnimCurveKFCurve::Allocate);
    EXPECT_STREQ(EkzAnimCurve::ClassId.GetClassIdInfo()->mObjectTypePrefix, "AnimCurve::");
    // The field holds the record's own prefix, which is empty; the accessor on the next line walks
    // up and finds the parent's.
    EXPECT_STREQ(lKFCurveRecord.GetClassIdInfo()->mObjectTypePrefix, "");
    EXPECT_STREQ(lKFCurveRecord.GetObjectTypePrefix(), "AnimCurve::");
    EXPECT_TRUE(lKFCurveRecord.Is(EkzAnimCurve::ClassId));
    EXPECT_TRUE(mManager->FindEkzFileClass("AnimationCurve", "") == EkzAnimCurve::ClassId);

    // The key hooks are the keyframe-curve key's.
    EXPECT_EQ(EkzAnimCurveKey::mAllocatorFct, &EkzAnimCurveKFCurveKey::AllocatorFct);
    EXPECT_EQ(EkzAnimCurveKey::mCopyAllocatorFct, &EkzAnimCurveKFCurveKey::CopyAllocatorFct);
    EXPECT_EQ(EkzAnimCurveKey::mDeallocatorFct, &EkzAnimCurveKFCurveKey::DeallocatorFct);

    // An object made through the curve class is a keyframe curve.
    EkzObject* lCurve = EkzAnimCurve::ClassId.Create(*mManager, "curve", nullptr);
    ASSERT_NE(lCurve, nullptr);
    // The C++ type is the keyframe curve, while GetClassId() below reports the curve class, in
    // line with the shared static handle.
    EXPECT_NE(dynamic_cast<EkzAnimCurveKFCurve*>(lCurve), nullptr);
    EXPECT_TRUE(lCurve->GetClassId() == EkzAnimCurve::ClassId);
    lCurve->Destroy();
}

TEST_F(EkzClassRegistryTest, ClassInitFillsTheMessagePrefixTable)
{
    // Listed in the byte order of the keys, since the loop below compares position by position.
    // The bare "EkzLogMsg" comes first because a string sorts before its own extensions.
    const char* const lExpected[][2] = {
        {"EkzLogMsg", "LOG"},
        {"EkzLogMsg:BeginOp", "BEGIN-OP"},
        {"EkzLogMsg:Debug", "DEBUG"},
        {"EkzLogMsg:EndOp", "END-OP"},
        {"EkzLogMsg:Error", "ERROR"},
        {"EkzLogMsg:Fatal", "FATAL"},
        {"EkzLogMsg:Info", "INFO"},
        {"EkzLogMsg:Journal", "JOURNAL"},
        {"EkzLogMsg:Progress", "PROGRESS"},
        {"EkzLogMsg:Warning", "WARNING"},
    };
    // Fatal, so that the loop cannot index past the ten expected rows.
    ASSERT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 10);
    int i = 0;
    for (EkzLogMsg::PrefixTable::ConstIterator lIt = EkzLogMsg::sLogPrefixes.Begin();
         lIt != EkzLogMsg::sLogPrefixes.End(); ++lIt, ++i)
    {
        EXPECT_STREQ(lIt->GetKey(), lExpected[i][0]);
        EXPECT_STREQ(lIt->GetValue(), lExpected[i][1]);
    }
    // A second manager registers nothing again; the last one empties the table.
    EkzManager* lSecond = EkzManager::Create();
    EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 10);
    lSecond->Destroy();
    EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 10);
    // The table is static and shared by the managers: it keeps its ten entries while one of them
    // is left and is empty after the last.
    DestroyManager();
    EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 0);
}

TEST_F(EkzClassRegistryTest, IterationVisitsEveryNameInByteOrder)
{
    std::vector<std::string> lNames;
    int lSteps = 0;
    // The empty handle is both start and end: passing it in gives the first class, and getting it
    // back means the last one has been passed.
    for (EkzClassId lClassId = mManager->GetNextEkzClass(EkzClassId()); lClassId.IsValid();
         lClassId = mManager->GetNextEkzClass(lClassId))
    {
        lNames.push_back(lClassId.GetName());
        // Fatal, so an iteration that runs in a circle stops at the hundredth step.
        ASSERT_LE(++lSteps, 99);
    }
    ASSERT_EQ(lNames.size(), 99u);
    // Strictly rising names also rule out repeats, so 99 of them means each listed class was
    // visited once.
    for (size_t i = 1; i < lNames.size(); ++i)
        EXPECT_LT(std::strcmp(lNames[i - 1].c_str(), lNames[i].c_str()), 0) << lNames[i];
    EXPECT_EQ(lNames.front(), "EkzAnimCurve");
    EXPECT_EQ(lNames.back(), "EkzVideo");

    // A record outside the set continues from the entry of its name; an unknown name ends.
    EkzClassId lStranger("EkzNull", EkzClassId());
    // The position is looked up by name, not by record: lStranger is called "EkzNull" like a
    // built-in class, and the entry after that name is EkzNurbs.
    EXPECT_TRUE(mManager->GetNextEkzClass(lStranger) == mManager->FindClass("EkzNurbs"));
    EkzClassId lUnknown("NoSuchClass", EkzClassId());
    EXPECT_FALSE(mManager->GetNextEkzClass(lUnknown).IsValid());
    // Neither record was given to the registry, so the test has to free them or the block count in
    // TearDown would not reach 0.
    lUnknown.Destroy();
    lStranger.Destroy();

    EXPECT_FALSE(mManager->FindClass("ekznode").IsValid());
    EXPECT_FALSE(mManager->FindClass(nullptr).IsValid());
    EXPECT_FALSE(mManager->FindClass("").IsValid());
}

TEST_F(EkzClassRegistryTest, RuntimeClassTakesItsParentsAllocatorAndIsFoundByNameAndKey)
{
    struct Case
    {
        const char* mType;
        const char* mSubType;
        const EkzClassId* mParent;
        EkzObjectCreateProc mAllocator;
    };
    // The file keys are new ones. The last case shows that the type name does not have to be
    // related to the parent: "Light" goes under EkzObject.
    const Case lCases[] = {
        {"Model", "Skin", &EkzNode::ClassId, EkzNode::Allocate},
        {"Geometry", "Tesselated", &EkzGeometry::ClassId, EkzGeometry::Allocate},
        {"Light", "Special", &EkzObject::ClassId, EkzObject::Allocate},
    };
    // Classes from earlier rounds stay registered, so the expected count goes from 99 to 102 over
    // the three cases.
    int lCount = 99;
    for (const Case& lCase : lCases)
    {
        const std::string lName = std::string(lCase.mType) + "_" + lCase.mSubType;
        SCOPED_TRACE(lName);
        const EkzClassId lClassId = mManager->Internal_RegisterEkzClass(
            lName.c_str(), *lCase.mParent, lCase.mAllocator, lCase.mType, lCase.mSubType);
        ASSERT_TRUE(lClassId.IsValid());
        EXPECT_EQ(mManager->GetEkzClassCount(), ++lCount);
        EXPECT_TRUE(mManager->FindClass(lName.c_str()) == lClassId);
        EXPECT_TRUE(mManager->FindEkzFileClass(lCase.mType, lCase.mSubType) == lClassId);
        EXPECT_TRUE(lClassId.Is(*lCase.mParent));
        EXPECT_TRUE(lClassId.Is(EkzObject::ClassId));
        EXPECT_FALSE(lCase.mParent->Is(lClassId));
        // Registration gives no prefix to the new record, so it answers with whatever its parent
        // answers.
        EXPECT_STREQ(lClassId.GetObjectTypePrefix(), lCase.mParent->GetObjectTypePrefix());

        EkzObject* lObject = lClassId.Create(*mManager, "made", nullptr);
        ASSERT_NE(lObject, nullptr);
        // The parent's allocator makes an object of the parent class.
        EXPECT_TRUE(lObject->GetClassId() == *lCase.mParent);
        EXPECT_STREQ(lObject->GetName(), "made");
        EXPECT_TRUE(lObject->GetObjectFlags(EkzObject::eInitialized));
        // Destroyed in the same round, so no object is left when the next class is registered.
        lObject->Destroy();
    }
    // The built-in classes' keys are untouched.
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);
}

TEST_F(EkzClassRegistryTest, SecondManagerFindsBuiltInClassesByNameAndKey)
{
    EkzManager* lSecond = EkzManager::Create();
    EXPECT_EQ(lSecond->GetEkzClassCount(), 99);
    EXPECT_TRUE(lSecond->FindClass("EkzNode") == EkzNode::ClassId);
    EXPECT_TRUE(lSecond->FindEkzFileClass("Model", "") == EkzNode::ClassId);
    EXPECT_TRUE(lSecond->FindEkzFileClass("Geometry", "Mesh") == EkzMesh::ClassId);
    EXPECT_TRUE(lSecond->FindEkzFileClass("Material", "") == EkzSurfaceMaterial::ClassId);

    // A class registered through one manager is found by key through every manager.
    const EkzClassId lRuntime = lSecond->Internal_RegisterEkzClass("Model_Extra", EkzNode::ClassId,
                                                                   EkzNode::Allocate, "Model", "Extra");
    EXPECT_TRUE(lSecond->FindEkzFileClass("Model", "Extra") == lRuntime);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "Extra") == lRuntime);
    EXPECT_TRUE(mManager->FindClass("Model_Extra") == lRuntime);

    // The second manager's end keeps the class, by name and by key, and the built-in keys.
    lSecond->Destroy();
    EXPECT_TRUE(mManager->FindClass("Model_Extra") == lRuntime);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "Extra") == lRuntime);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);
    // The 99 built-in classes and Model_Extra, which outlived the manager that registered it.
    EXPECT_EQ(mManager->GetEkzClassCount(), 100);

    // A manager made after the first is gone, while another lives, still has every key.
    EkzManager* lThird = EkzManager::Create();
    DestroyManager();
    EkzManager* lFourth = EkzManager::Create();
    EXPECT_TRUE(lFourth->FindEkzFileClass("Geometry", "Mesh") == EkzMesh::ClassId);
    lFourth->Destroy();
    // Hands the last manager to the fixture, so TearDown destroys it before counting blocks.
    // DestroyManager has left the pointer null, so nothing is overwritten.
    mManager = lThird;
}

TEST_F(EkzClassRegistryTest, ANewFirstManagerRegistersTheClassesAgain)
{
    mManager->Internal_RegisterEkzClass("Runtime_Class", EkzObject::ClassId, EkzObject::Allocate, "Runtime",
                                        "Class");
    DestroyManager();
    // Includes the record of Runtime_Class, which the test does not free itself.
    EXPECT_EQ(Live(), 0);

    mManager = EkzManager::Create();
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    EXPECT_FALSE(mManager->FindClass("Runtime_Class").IsValid());
    // The earlier records are gone, so the static handle must now designate the new one; a handle
    // left from the first registration would not be equal.
    EXPECT_TRUE(mManager->FindClass("EkzNode") == EkzNode::ClassId);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);
    EXPECT_STREQ(EkzNode::ClassId.GetObjectTypePrefix(), "Model::");
}

TEST_F(EkzClassRegistryTest, MemoryRunningOutWhileTheFirstManagerIsMadeLeavesNothingBehind)
{
    // SetUp has already made a manager. It has to go first, because a further manager next to it
    // would not register the classes again.
    DestroyManager();
    ASSERT_EQ(Live(), 0);
    int lBudget = 0;
    // A budget of n lets n allocations through and refuses the next, so round 0 fails at the first
    // request, round 1 at the second, and so on. The loop ends when Create gets everything it asks
    // for.
    for (; !mManager; ++lBudget)
    {
        SCOPED_TRACE(lBudget);
        // An upper bound, so that a Create that keeps failing ends the test instead of looping on.
        ASSERT_LT(lBudget, 100000);
        // Starts each round from 0, so blocks left by one round are reported for that round and
        // not again for the later ones.
        Live() = 0;
        Budget() = lBudget;
        try
        {
            // If Create throws, the assignment does not happen and mManager stays null, which is
            // what keeps the loop running.
            mManager = EkzManager::Create();
        }
        catch (const std::bad_alloc&)
        {
            EXPECT_EQ(Live(), 0);
            // After a failed start the shared statics must look as if no manager had been made, or
            // the next round would begin from half-filled tables.
            EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
            EXPECT_EQ(EkzManager_internal::smClassIdSet.GetSize(), 0);
            EXPECT_EQ(EkzManager_internal::smClassIdRecords.GetSize(), 0);
            EXPECT_EQ(EkzLogMsg::sLogPrefixes.GetSize(), 0);
        }
        // Lifted after success as well as failure, since the manager may need more memory in the
        // checks below and in later use.
        Budget() = -1;
    }
    // The registration alone takes hundreds of blocks: every one of them was refused once.
    EXPECT_GT(lBudget, 500);
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);
}

// --- Duplicates and unregistration ----------------------------------------------------------

TEST_F(EkzClassRegistryTest, DuplicateNameGivesAWorkingRecordThatTheRegistryStillFrees)
{
    const int lBefore = Live();
    // The name and the key both belong to the built-in class already, so the new record is put in
    // neither lookup. It is still owned by the registry, so the test does not destroy it.
    EkzClassId lDuplicate =
        mManager->Internal_RegisterEkzClass("EkzNode", EkzObject::ClassId, EkzNode::Allocate, "Model", "");
    ASSERT_TRUE(lDuplicate.IsValid());
    EXPECT_GT(Live(), lBefore);
    EXPECT_TRUE(lDuplicate != EkzNode::ClassId);
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    EXPECT_TRUE(mManager->FindClass("EkzNode") == EkzNode::ClassId);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);

    // The record works like any other until the registry is released.
    EXPECT_STREQ(lDuplicate.GetName(), "EkzNode");
    EXPECT_TRUE(lDuplicate.Is(EkzObject::ClassId));
    // Is() compares records, not names: this class is called "EkzNode" but is not the built-in
    // one.
    EXPECT_FALSE(lDuplicate.Is(EkzNode::ClassId));
    lDuplicate.SetObjectTypePrefix("Duplicate::");
    EXPECT_STREQ(lDuplicate.GetObjectTypePrefix(), "Duplicate::");
    EXPECT_STREQ(EkzNode::ClassId.GetObjectTypePrefix(), "Model::");
    EXPECT_EQ(lDuplicate.ClassInstanceIncRef(), 1);
    EkzObject* lObject = lDuplicate.Create(*mManager, "node", nullptr);
    ASSERT_NE(lObject, nullptr);
    lObject->Destroy();
    // Back from 1 to 0, so making and destroying the object in between left this record's count
    // balanced.
    EXPECT_EQ(lDuplicate.ClassInstanceDecRef(), 0);

    // A duplicate file key alone is kept the same way.
    const EkzClassId lKeyTwin = mManager->Internal_RegisterEkzClass("Model_Twin", EkzNode::ClassId,
                                                                    EkzNode::Allocate, "Model", nullptr);
    EXPECT_TRUE(mManager->FindClass("Model_Twin") == lKeyTwin);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);

    // TearDown destroys the last manager and checks that no block is left.
}

TEST_F(EkzClassRegistryTest, UnregisteringRemovesOnlyTheClassItself)
{
    // A runtime class goes from the name set and the index.
    const EkzClassId lRuntime = mManager->Internal_RegisterEkzClass("Cache_Special", EkzCache::ClassId,
                                                                    EkzCache::Allocate, "Cache", "Special");
    // This also frees the record, so lRuntime is not used after this call.
    mManager->Internal_UnregisterEkzClass(lRuntime);
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);
    EXPECT_FALSE(mManager->FindClass("Cache_Special").IsValid());
    EXPECT_FALSE(mManager->FindEkzFileClass("Cache", "Special").IsValid());

    // A record that lost to an earlier one of the same name and key leaves that one in place.
    const EkzClassId lDuplicate = mManager->Internal_RegisterEkzClass("EkzNode", EkzObject::ClassId,
                                                                      EkzNode::Allocate, "Model", nullptr);
    // The record must be matched by identity. Removal by its name or its key would take out the
    // built-in EkzNode instead.
    mManager->Internal_UnregisterEkzClass(lDuplicate);
    EXPECT_TRUE(mManager->FindClass("EkzNode") == EkzNode::ClassId);
    EXPECT_TRUE(mManager->FindEkzFileClass("Model", "") == EkzNode::ClassId);
    EXPECT_EQ(mManager->GetEkzClassCount(), 99);

    // A listed class whose key was taken keeps the key's owner in the index.
    mManager->Internal_UnregisterEkzClass(EkzSurfacePhong::ClassId);
    EXPECT_FALSE(mManager->FindClass("EkzSurfacePhong").IsValid());
    EXPECT_TRUE(mManager->FindEkzFileClass("Material", "") == EkzSurfaceMaterial::ClassId);
    EXPECT_EQ(mManager->GetEkzClassCount(), 98);

    // The empty handle changes nothing.
    mManager->Internal_UnregisterEkzClass(EkzClassId());
    EXPECT_EQ(mManager->GetEkzClassCount(), 98);
}

TEST_F(EkzClassRegistryTest, UnregisteringThroughOneManagerClearsTheIndexOfAnother)
{
    EkzManager* lSecond = EkzManager::Create();
    const EkzClassId lRuntime = lSecond->Internal_RegisterEkzClass("Video_Stream", EkzVideo::ClassId,
                                                                   EkzVideo::Allocate, "Video", "Stream");
    // Done on purpose through the manager that did not register the class.
    mManager->Internal_UnregisterEkzClass(lRuntime);
    // The second manager's index must not keep the freed record.
    EXPECT_FALSE(lSecond->FindEkzFileClass("Video", "Stream").IsValid());
    // A key that was not registered. In an index kept in order it falls right after the removed
    // one, so the search would probably meet an entry that had been left behind.
    EXPECT_FALSE(lSecond->FindEkzFileClass("Video", "Zzz").IsValid());
    lSecond->Destroy();
}

TEST_F(EkzClassRegistryTest, ListingAnExistingRecordTakesItIntoTheNameSetOnly)
{
    // This overload takes a finished record and returns a bool; the empty handle has no record to
    // list and is refused.
    EXPECT_FALSE(mManager->Internal_RegisterEkzClass(EkzClassId()));

    // A new name is listed and then freed with the registry.
    EkzClassId lOwn("Handmade", EkzNode::ClassId, EkzNode::Allocate, "Handmade", nullptr);
    EXPECT_TRUE(mManager->Internal_RegisterEkzClass(lOwn));
    EXPECT_TRUE(mManager->FindClass("Handmade") == lOwn);
    // Listing a record adds no file key, although this one has a file type name.
    EXPECT_FALSE(mManager->FindEkzFileClass("Handmade", nullptr).IsValid());
    EXPECT_EQ(mManager->GetEkzClassCount(), 100);

    // A taken name leaves the set unchanged; the record stays its maker's.
    EkzClassId lTaken("EkzNode", EkzClassId());
    // The result is true although nothing was added, so true does not tell the caller that the
    // registry now owns the record.
    EXPECT_TRUE(mManager->Internal_RegisterEkzClass(lTaken));
    EXPECT_TRUE(mManager->FindClass("EkzNode") == EkzNode::ClassId);
    EXPECT_EQ(mManager->GetEkzClassCount(), 100);
    // The set did not take the record, so freeing it is left to the test.
    lTaken.Destroy();
}

TEST_F(EkzClassRegistryTest, OverrideReplacesTheAllocatorOfTheRecord)
{
    // With no record there is nothing to override, and the empty handle comes back.
    const EkzClassId lEmpty = mManager->Internal_OverrideEkzClass(EkzClassId(), MakeNothing);
    EXPECT_FALSE(lEmpty.IsValid());

    const EkzClassId lRuntime = mManager->Internal_RegisterEkzClass("Model_Plain", EkzNode::ClassId,
                                                                    EkzNode::Allocate, "Model", "Plain");
    // The record is changed in place and the same handle is returned, so other copies of the
    // handle get the new allocator too.
    EXPECT_TRUE(mManager->Internal_OverrideEkzClass(lRuntime, MakeNothing) == lRuntime);
    EXPECT_EQ(lRuntime.Create(*mManager, "x", nullptr), nullptr);
    // Both classes started with the same allocator, but the override belongs to one record and
    // does not reach the parent's.
    EXPECT_EQ(EkzNode::ClassId.GetClassIdInfo()->mConstructor, &EkzNode::Allocate);
}
