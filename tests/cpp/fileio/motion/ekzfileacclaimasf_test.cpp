// The ASF skeleton file: sections read into the bone tree, refusals of damaged files, the rest
// poses, dummy removal, and the printed file read back.
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// The process id keeps different runs apart, but two callers in one process that pass the same
// pName share a path. A file must therefore be read and removed before its name is used again, as
// ReadAsf and WriteAsf do.
std::string TempPath(const char* pName)
{
    // Tests run at once in processes of their own.
    return std::string(::testing::TempDir()) + std::to_string(getpid()) + "-" + pName;
}

// Reads pText as an ASF file; null when the read fails.
EkzAsfScene* ReadAsf(const std::string& pText, bool pRemoveDummies = false, bool pT = true, bool pR = true)
{
    const std::string lPath = TempPath("ekz-asf.asf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // lFile opens the path. A named stream still in scope could hold back part of the text.
    std::ofstream(lPath, std::ios::binary) << pText;
    EkzAsfScene* lScene = EkzAsfScene::Create();
    bool lRead = false;
    {
        EkzFileAcclaimAsf lFile(false);
        // A failed Open skips Read and leaves lRead false, so a null result does not tell the two
        // failures apart. The block ends lFile before the path is removed.
        lRead = lFile.Open(lPath.c_str(), "r") && lFile.Read(lScene, pRemoveDummies, pT, pR);
    }
    std::remove(lPath.c_str());
    if (lRead)
        return lScene;
    // A partly filled scene from a failed read is destroyed here. On success the scene passes to
    // the caller, who has to call Destroy on it.
    lScene->Destroy();
    return nullptr;
}

std::string WriteAsf(EkzAsfScene* pScene)
{
    const std::string lPath = TempPath("ekz-asf-out.asf");
    {
        // lFile has to end with this block: it is not closed by name, and the text is read back
        // from the same path just below.
        EkzFileAcclaimAsf lFile(false);
        EXPECT_TRUE(lFile.Open(lPath.c_str(), "w"));
        lFile.Write(pScene);
    }
    std::stringstream lText;
    lText << std::ifstream(lPath, std::ios::binary).rdbuf();
    std::remove(lPath.c_str());
    return lText.str();
}

// Scenes are released through Destroy and not delete. With this deleter an ASSERT that leaves a
// test early still frees its scene.
struct AsfDeleter
{
    void operator()(EkzAsfScene* pScene) const
    {
        if (pScene)
            pScene->Destroy();
    }
};
typedef std::unique_ptr<EkzAsfScene, AsfDeleter> AsfPtr;

// The unit 2.54 gives a length scale of 2.54 / 2.54 = 1, so bone lengths come through as written.
// The text stops after the root section, which must stand before :bonedata, and the tests append
// the rest.
const char* const kHeader = ":version 1.10\n:name walker\n:units\n  mass 1.0\n  length 2.54\n  angle deg\n"
                            ":documentation\n  hand made\n"
                            ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 1 2 3\n  orientation 0 0 0\n";

// pBody is made of whole lines, since the closing word follows it directly. The repeated id does
// no harm because the hierarchy refers to bones by name.
std::string Bone(const std::string& pName, const std::string& pBody)
{
    return "  begin\n    id 1\n    name " + pName + "\n" + pBody + "  end\n";
}

// root - a (rx ry rz) - b (rx), and c without DOFs under a with its child d.
std::string Walker()
{
    // The limits of a mix commas and uneven blanks to show that the spellings read alike. Its
    // direction is not of unit length and its axis is turned 90 degrees about z, which the tests
    // of offsets and rest poses need.
    return std::string(kHeader) + ":bonedata\n" +
           Bone("a", "    direction 0 2 0\n    length 3\n    axis 0 0 90 XYZ\n    dof rx ry rz\n"
                     "    limits (-inf inf)\n           (-10, 10)\n  (-20.5 20)\n") +
           Bone("b", "    direction 1 0 0\n    length 2\n    axis 0 0 0 xyz\n    dof rx\n    limits (-180.0, 180.0)\n") +
           Bone("c", "    direction 0 0 1\n    length 1\n    axis 0 0 0 xyz\n") +
           Bone("d", "    direction 0 0 1\n    length 4\n    axis 0 0 0 xyz\n    dof rz\n    limits (-1 1)\n") +
           ":hierarchy\n  begin\n    root a\n    a b c\n    c d\n  end\n";
}

// The fourth component is left out. A NaN makes its comparison false and so counts as different.
bool Near(const EkzVector4& pA, const EkzVector4& pB)
{
    return std::fabs(pA[0] - pB[0]) < 1e-9 && std::fabs(pA[1] - pB[1]) < 1e-9 && std::fabs(pA[2] - pB[2]) < 1e-9;
}
} // namespace

TEST(EkzFileAcclaimAsfTest, SectionsFillTheSkeletonTree)
{
    AsfPtr lScene(ReadAsf(Walker()));
    ASSERT_TRUE(lScene);
    EXPECT_STREQ(lScene->GetName(), "walker");
    EXPECT_DOUBLE_EQ(lScene->mLengthUnit, 2.54);
    EXPECT_DOUBLE_EQ(lScene->mAngleFactor, 1.0);
    EkzAsfNode* lRoot = lScene->mRoot;
    ASSERT_NE(lRoot, nullptr);
    EXPECT_STREQ(lRoot->mName, "root");
    ASSERT_EQ(lRoot->mDofCount, 6);
    // DOF kinds are numbers: tx, ty, tz are 0, 1, 2 and rz, ry, rx are 3, 4, 5, so the rotations
    // count backwards. Entry 3 of TX TY TZ RX RY RZ is RX, hence 5.
    EXPECT_EQ(lRoot->mDofs[3], 5);
    EXPECT_TRUE(Near(lRoot->mRotationOffset, EkzVector4(1, 2, 3)));

    ASSERT_EQ(lRoot->GetChildCount(), 1);
    EkzAsfNode* lA = lRoot->GetChild(0);
    EXPECT_STREQ(lA->mName, "a");
    EXPECT_DOUBLE_EQ(lA->mLength, 3.0);
    // The file's 0 2 0 is normalised to 0 1 0, and the offset to the tip is that direction times
    // the length, 1 * 3 = 3 along y.
    EXPECT_TRUE(Near(lA->mDirection, EkzVector4(0, 1, 0)));
    EXPECT_TRUE(Near(lA->mOffset, EkzVector4(0, 3, 0)));
    EXPECT_EQ(EulerOrderFromOrderBuf(lA->mDofs, lA->mDofCount), EkzEuler::eOrderXYZ);
    // -inf and inf leave the limits of rx inactive; the pairs map to their DOF kinds.
    EXPECT_FALSE(lA->mLimitActive[5][0]);
    EXPECT_FALSE(lA->mLimitActive[5][1]);
    // Pairs are taken in the order of the dof words but stored by kind: ry gets the second pair in
    // row 4 and rz the third in row 3.
    EXPECT_TRUE(lA->mLimitActive[4][0] && lA->mLimitActive[4][1]);
    EXPECT_DOUBLE_EQ(lA->mLimits[4][0], -10.0);
    EXPECT_DOUBLE_EQ(lA->mLimits[3][0], -20.5);
    EXPECT_DOUBLE_EQ(lA->mLimits[3][1], 20.0);

    ASSERT_EQ(lA->GetChildCount(), 2);
    EkzAsfNode* lB = lA->GetChild(0);
    EXPECT_STREQ(lB->mName, "b");
    EXPECT_EQ(lB->mParent, lA);
    EXPECT_EQ(EulerOrderFromOrderBuf(lB->mDofs, lB->mDofCount), EkzEuler::eOrderZYX);
    // A bone starts where its parent ends, so b's offset from a is a's own tip offset, (0, 3, 0).
    EXPECT_TRUE(Near(lB->mParentOffset, lA->mOffset));
    EXPECT_EQ(lScene->mRoot->Find("d")->mParent, lA->GetChild(1));
    EXPECT_EQ(lScene->mRoot->Find("missing"), nullptr);
}

TEST(EkzFileAcclaimAsfTest, UnitsScaleLengthsAndAngles)
{
    std::string lText = Walker();
    // The counts 11 and 9 are the lengths of the words replaced. The unit line is the first match,
    // as the header stands before the bones.
    lText.replace(lText.find("length 2.54"), 11, "length 0.45");
    lText.replace(lText.find("angle deg"), 9, "angle rad");
    AsfPtr lScene(ReadAsf(lText));
    ASSERT_TRUE(lScene);
    EXPECT_DOUBLE_EQ(lScene->mAngleFactor, 57.29577951308232);
    // The unit divides: 3 * 2.54 / 0.45 is about 16.93.
    EXPECT_NEAR(lScene->mRoot->Find("a")->mLength, 3 * 2.54 / 0.45, 1e-12);

    // A length unit that cannot scale keeps the one before it.
    lText.replace(lText.find("length 0.45"), 11, "length 0.00");
    AsfPtr lZero(ReadAsf(lText));
    ASSERT_TRUE(lZero);
    // The text has no earlier unit line, so the starting value 1.0 remains and the read still
    // succeeds.
    EXPECT_DOUBLE_EQ(lZero->mLengthUnit, 1.0);
}

TEST(EkzFileAcclaimAsfTest, DummyRemovalKeepsTheChildrensPlace)
{
    AsfPtr lKept(ReadAsf(Walker(), false));
    ASSERT_TRUE(lKept);
    // d starts at c's tip and c at a's tip: (0, 0, 1) + (0, 3, 0) = (0, 3, 1). The sum comes from
    // a tree that still has c, to be compared with the tree that has lost it.
    const EkzVector4 lStart = lKept->mRoot->Find("d")->mParentOffset + lKept->mRoot->Find("c")->mParentOffset;

    AsfPtr lScene(ReadAsf(Walker(), true));
    ASSERT_TRUE(lScene);
    EkzAsfNode* lA = lScene->mRoot->Find("a");
    EXPECT_EQ(lScene->mRoot->Find("c"), nullptr);
    EkzAsfNode* lD = lScene->mRoot->Find("d");
    ASSERT_NE(lD, nullptr);
    EXPECT_EQ(lD->mParent, lA);
    ASSERT_EQ(lA->GetChildCount(), 2);
    EXPECT_EQ(lA->GetChild(1), lD);
    EXPECT_TRUE(Near(lD->mParentOffset, lStart));
}

TEST(EkzFileAcclaimAsfTest, RestPoseGoesToTheNodesWhenTheFlagsAreOff)
{
    AsfPtr lScene(ReadAsf(Walker(), false, false, false));
    ASSERT_TRUE(lScene);
    // With the flags off the root position goes to the base translation; with them on the first
    // test finds it in mRotationOffset.
    EXPECT_TRUE(Near(lScene->mRoot->mBaseTranslation, EkzVector4(1, 2, 3)));
    EkzAsfNode* lA = lScene->mRoot->Find("a");
    // In a's axes b sits at (3, 0, 0). The axis matrix turns x onto y and so gives back (0, 3, 0).
    EkzAsfNode* lB = lScene->mRoot->Find("b");
    // b starts at a's tip, seen in a's axes; its axes are a's turned back by 90 degrees about z.
    EXPECT_TRUE(Near(lA->mAxisMatrix.MultT(lB->mBaseTranslation), lA->mOffset));
    EXPECT_NEAR(std::fabs(lB->mBaseRotation[2]), 90.0, 1e-9);
    EXPECT_NEAR(lB->mBaseRotation[0], 0.0, 1e-9);

    AsfPtr lDefault(ReadAsf(Walker()));
    ASSERT_TRUE(lDefault);
    EXPECT_TRUE(Near(lDefault->mRoot->Find("b")->mBaseTranslation, EkzVector4()));
    EXPECT_TRUE(Near(lDefault->mRoot->Find("b")->mBaseRotation, EkzVector4()));
}

TEST(EkzFileAcclaimAsfTest, RotationOrdersOfDofLists)
{
    const int kRzRyRx[] = {3, 4, 5};
    const int kRx[] = {5};
    const int kTx[] = {0};
    EXPECT_EQ(EulerOrderFromOrderBuf(kRzRyRx, 3), EkzEuler::eOrderZYX);
    EXPECT_EQ(EulerOrderFromOrderBuf(kRx, 1), EkzEuler::eOrderZYX);
    EXPECT_EQ(EulerOrderFromOrderBuf(kTx, 1), EkzEuler::eOrderXYZ);
    EXPECT_EQ(EulerOrderFromOrderBuf(kTx, 0), EkzEuler::eOrderXYZ);
    for (int lOrder = EkzEuler::eOrderXYZ; lOrder <= EkzEuler::eOrderZYX; ++lOrder)
    {
        // Three translations leave two of the five slots for three rotations. Two different axes
        // already fix the third, so the order can still be recovered.
        int lDofs[5] = {0, 1, 2, 0, 0};
        OrderBufFromEulerOrder(lDofs, 5, static_cast<EkzEuler::EOrder>(lOrder));
        EXPECT_EQ(lDofs[1], 1);
        EXPECT_EQ(EulerOrderFromOrderBuf(lDofs, 5), lOrder) << lOrder;
    }
}

TEST(EkzFileAcclaimAsfTest, LongNamesAndDofListsStayInTheirSlots)
{
    const std::string lLong(300, 'n');
    // The dof line has ten words for seven slots. rx stands fourth and again seventh, and the
    // seven limit pairs match the seven words kept.
    const std::string lText =
        std::string(kHeader) + ":bonedata\n" +
        Bone(lLong, "    direction 0 1 0\n    length 1\n    axis 0 0 0 xyz\n"
                    "    dof tx ty tz rx ry rz rx rz ry l\n    limits (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-2 2)\n") +
        ":hierarchy\n";
    AsfPtr lScene(ReadAsf(lText));
    ASSERT_TRUE(lScene);
    // An empty hierarchy section leaves the bone directly under the root.
    EkzAsfNode* lBone = lScene->mRoot->GetChild(0);
    ASSERT_NE(lBone, nullptr);
    EXPECT_EQ(std::string(lBone->mName), lLong.substr(0, 255));
    ASSERT_EQ(lBone->mDofCount, 7);
    EXPECT_EQ(lBone->mDofs[6], 5);
    // Limits are stored by kind, so the seventh pair (-2 2) replaces the (-1 1) that the fourth
    // pair gave rx.
    EXPECT_DOUBLE_EQ(lBone->mLimits[5][1], 2.0);
}

TEST(EkzFileAcclaimAsfTest, DamagedFilesAreRefused)
{
    const std::string lBones = ":bonedata\n" + Bone("a", "    direction 0 1 0\n    length 1\n    dof rx\n") +
                               Bone("b", "    direction 0 1 0\n    length 1\n    dof rx\n");
    const std::string lBase = std::string(kHeader) + lBones;
    struct Case
    {
        const char* mWhat;
        std::string mText;
        bool mReads;
    };
    // Accepted and refused texts mark the edges. Root differs from the reserved root by case
    // alone; leaving out the limits line is allowed, while one pair for two DOFs is not; and a
    // :hierarchy section may be empty but must be there. The bones of a cycle could not be reached
    // from the root.
    const Case kCases[] = {
        {"hierarchy at the end", lBase + ":hierarchy\n  begin\n    a b\n  end\n", true},
        {"parent is root", lBase + ":hierarchy\n  begin\n    root a b\n  end\n", true},
        {"bone named Root", std::string(kHeader) + ":bonedata\n" + Bone("Root", "    direction 0 1 0\n    length 1\n") +
                                ":hierarchy\n", true},
        {"cycle of two", lBase + ":hierarchy\n  begin\n    a b\n    b a\n  end\n", false},
        {"own parent", lBase + ":hierarchy\n  begin\n    a a\n  end\n", false},
        {"unknown parent", lBase + ":hierarchy\n  begin\n    x a\n  end\n", false},
        {"unknown child", lBase + ":hierarchy\n  begin\n    a x\n  end\n", false},
        {"ends in bone data", lBase, false},
        {"no root", ":version 1.10\n:hierarchy\n", false},
        {"empty", "", false},
        {"bone named root", std::string(kHeader) + ":bonedata\n" + Bone("root", "    direction 0 1 0\n    length 1\n") +
                                ":hierarchy\n", false},
        {"no length", std::string(kHeader) + ":bonedata\n" + Bone("a", "    direction 0 1 0\n") + ":hierarchy\n", false},
        {"infinite length", std::string(kHeader) + ":bonedata\n" + Bone("a", "    direction 0 1 0\n    length inf\n") +
                                ":hierarchy\n", false},
        {"no direction", std::string(kHeader) + ":bonedata\n" + Bone("a", "    length 1\n") + ":hierarchy\n", false},
        {"bad axis word", std::string(kHeader) + ":bonedata\n" +
                              Bone("a", "    direction 0 1 0\n    length 1\n    axis 0 0 0 abc\n") + ":hierarchy\n", false},
        {"limits missing", std::string(kHeader) + ":bonedata\n" +
                               Bone("a", "    direction 0 1 0\n    length 1\n    dof rx ry\n    limits (-1 1)\n") +
                               ":hierarchy\n", false},
        {"bones before the root", ":bonedata\n" + Bone("a", "    direction 0 1 0\n    length 1\n") + ":hierarchy\n", false},
        {"root axis unknown", ":root\n  axis qqq\n:hierarchy\n", false},
    };
    for (const Case& lCase : kCases)
    {
        AsfPtr lScene(ReadAsf(lCase.mText));
        EXPECT_EQ(lScene != nullptr, lCase.mReads) << lCase.mWhat;
    }
}

TEST(EkzFileAcclaimAsfTest, UnknownSectionsAndTokensAreSkipped)
{
    // :version appears twice, as kHeader brings its own. Inside the bone, :name x must not rename
    // it, and the lone a before BEGIN must not spoil the hierarchy.
    const std::string lText = std::string(":version 1.2\n:mystery\n  stuff\n:skin a.skin\n  b.skin\n") + kHeader +
                              ":bonedata\n" +
                              Bone("a", "    direction 0 1 0\n    length 1\n    bodymass 2\n    cofmass 1\n    :name x\n"
                                        "    color red\n") +
                              ":hierarchy\n  a\n  BEGIN\n  END\n";
    AsfPtr lScene(ReadAsf(lText));
    ASSERT_TRUE(lScene);
    EXPECT_STREQ(lScene->mRoot->GetChild(0)->mName, "a");
}

TEST(EkzFileAcclaimAsfTest, AWrittenSkeletonReadsBackTheSame)
{
    AsfPtr lScene(ReadAsf(Walker()));
    ASSERT_TRUE(lScene);
    // Axes are written in XYZ order alone.
    lScene->mRoot->Find("a")->mAxis = EkzVector4(10, 20, 30);
    const std::string lText = WriteAsf(lScene.get());
    EXPECT_NE(lText.find("  order  tx ty tz rx ry rz\n"), std::string::npos) << lText;
    // Limits that are off are written as infinities, which the reader turns back into inactive
    // ones, so the state survives the round trip.
    EXPECT_NE(lText.find("limits ( -inf , inf )\n"), std::string::npos) << lText;

    AsfPtr lBack(ReadAsf(lText));
    ASSERT_TRUE(lBack) << lText;
    std::vector<std::string> lNames;
    for (const char* lName : {"a", "b", "c", "d"})
    {
        EkzAsfNode* lOld = lScene->mRoot->Find(lName);
        EkzAsfNode* lNew = lBack->mRoot->Find(lName);
        ASSERT_NE(lNew, nullptr) << lName;
        ASSERT_NE(lNew->mParent, nullptr);
        EXPECT_STREQ(lNew->mParent->mName, lOld->mParent->mName);
        EXPECT_NEAR(lNew->mLength, lOld->mLength, 1e-4);
        EXPECT_TRUE(std::fabs(lNew->mAxis[2] - lOld->mAxis[2]) < 1e-4);
        ASSERT_EQ(lNew->mDofCount, lOld->mDofCount) << lName;
        for (int i = 0; i < lNew->mDofCount; ++i)
        {
            const int lKind = lNew->mDofs[i];
            EXPECT_EQ(lKind, lOld->mDofs[i]);
            for (int j = 0; j < 2; ++j)
            {
                EXPECT_EQ(lNew->mLimitActive[lKind][j], lOld->mLimitActive[lKind][j]) << lName;
                EXPECT_NEAR(lNew->mLimits[lKind][j], lOld->mLimits[lKind][j], 1e-4) << lName;
            }
        }
    }

    // The same open file reads a second time from its first line.
    {
        const std::string lPath = TempPath("ekz-asf-twice.asf");
        std::ofstream(lPath, std::ios::binary) << lText;
        EkzFileAcclaimAsf lFile(false);
        ASSERT_TRUE(lFile.Open(lPath.c_str(), "r"));
        AsfPtr lFirst(EkzAsfScene::Create());
        AsfPtr lSecond(EkzAsfScene::Create());
        EXPECT_TRUE(lFile.Read(lFirst.get(), false, true, true));
        // The second Read has to go back to the start by itself; from where the first one stopped
        // it would find no sections.
        EXPECT_TRUE(lFile.Read(lSecond.get(), false, true, true));
        // EXPECT goes on after a failed read, which may leave no root, so mRoot is tested before
        // Find is called on it.
        EXPECT_NE(lSecond->mRoot ? lSecond->mRoot->Find("d") : nullptr, nullptr);
        lFile.Close();
        std::remove(lPath.c_str());
    }

    lScene->mRoot->Find("d")->mLimitsInvalid = true;
    // a's rx also prints infinities, but two more pairs follow it. Asking for the blank line and
    // the end right after the pair singles out d, whose one pair was (-1 1).
    EXPECT_NE(WriteAsf(lScene.get()).find("limits ( -inf , inf )\n\n  end"), std::string::npos);
}

TEST(EkzFileAcclaimAsfTest, DeepChainsReadWriteAndFreeWithoutRecursion)
{
    // At this depth one stack frame per bone could exhaust a usual thread stack. The chain is
    // read, searched, written and, when lScene goes out of scope, destroyed.
    const int kDepth = 50000;
    std::string lText = std::string(kHeader) + ":bonedata\n";
    for (int i = 0; i < kDepth; ++i)
        lText += "begin\nname b" + std::to_string(i) + "\ndirection 0 1 0\nlength 1\ndof rx\nlimits (-1 1)\nend\n";
    lText += ":hierarchy\nbegin\n";
    // There are kDepth - 1 pairs, up to b49998 b49999. b0 is listed as nobody's child and stays
    // under the root.
    for (int i = 0; i + 1 < kDepth; ++i)
        lText += "b" + std::to_string(i) + " b" + std::to_string(i + 1) + "\n";
    lText += "end\n";
    AsfPtr lScene(ReadAsf(lText));
    ASSERT_TRUE(lScene);
    EkzAsfNode* lLast = lScene->mRoot->Find(("b" + std::to_string(kDepth - 1)).c_str());
    ASSERT_NE(lLast, nullptr);
    int lDepth = 0;
    // The root has no parent and ends the walk uncounted: b0 counts 1, so b49999 counts 50000.
    for (EkzAsfNode* lNode = lLast; lNode->mParent; lNode = lNode->mParent)
        ++lDepth;
    EXPECT_EQ(lDepth, kDepth);
    const std::string lWritten = WriteAsf(lScene.get());
    EXPECT_NE(lWritten.find("b0 b1\n"), std::string::npos);
}
