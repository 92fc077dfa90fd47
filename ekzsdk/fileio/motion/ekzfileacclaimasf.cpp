/*
 * Reads an ASF skeleton into a scene's tree of bones and writes such a tree back as text. Read
 * looks at the section keyword under the cursor, hands over to that section's reader and goes on
 * from the keyword line where the reader stopped. The bone data hangs new bones flat under the
 * root, and the hierarchy then moves them under their parents, so the root has to come first and
 * the hierarchy last. The section methods share mScene, which is set for the length of one Read or
 * Write, while mBonesByName and mTops serve the hierarchy alone. Positions are set up once, after
 * the last section.
 */
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"

#include "ekzsdk/fileio/motion/ekzasfscene.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Rotation order of each axis word of the keyword table, in table order.
const EkzEuler::EOrder kAxisWordOrders[6] = {EkzEuler::eOrderZYX, EkzEuler::eOrderYXZ, EkzEuler::eOrderXZY,
                                              EkzEuler::eOrderZXY, EkzEuler::eOrderYZX, EkzEuler::eOrderXYZ};

// A file length divided by the scene's length unit is taken as inches, and ReadBone multiplies by
// this to store centimetres.
const double kCentimetresPerInch = 2.54;

// Assigns pVector only when all three numbers were read and are finite. On failure the caller's
// value stands, which lets ReadRoot warn and go on while ReadBone gives up the bone.
bool ReadVector(EkzTextFile& pFile, EkzVector4& pVector)
{
    double lValues[3];
    // Poses and bone vectors take finite numbers only.
    if (!pFile.GetVector(lValues) || !std::isfinite(lValues[0]) || !std::isfinite(lValues[1]) ||
        !std::isfinite(lValues[2]))
        return false;
    pVector = EkzVector4(lValues[0], lValues[1], lValues[2], 0.0);
    return true;
}

// Derives both matrices from mAxis and mAxisOrder, so it must run after the last line that can
// change either. The readers therefore call it when their section or bone is complete, not at the
// axis line.
void SetAxisMatrices(EkzAsfNode* pNode)
{
    pNode->mAxisMatrix = AsfRotationMatrix(pNode->mAxis, pNode->mAxisOrder);
    pNode->mAxisInverse = pNode->mAxisMatrix.Inverse();
}

// A unit value that scales lengths must be a positive finite number.
bool ReadUnit(EkzTextFile& pFile, double& pUnit)
{
    // The result goes to a local first, so a bad value leaves pUnit alone and the caller's warning
    // prints the unit still in force. NaN needs the isfinite test, as it would slip past the
    // comparison with zero.
    double lValue = 0.0;
    if (!pFile.GetDouble(lValue) || !std::isfinite(lValue) || lValue <= 0.0)
        return false;
    pUnit = lValue;
    return true;
}
} // namespace

const char* EkzFileAcclaimAsf::smType = "ASF";
// With brackets and commas among the separators, a limit such as "( -20.0 , 45.0 )" splits into
// its two numbers.
const char* EkzFileAcclaimAsf::smDel = " \t, ()\r\n";
const char* EkzFileAcclaimAsf::smCom = "#";
// Positions are the case numbers of the switch in Read, from ":version" at 0 to ":skin" at 7. The
// bare ":" at 8 has no case and goes to the default branch, so a new keyword must not shift the
// others.
KToken EkzFileAcclaimAsf::smMain[] = {{":version", 0},  {":name", 0},      {":units", 0},
                                      {":documentation", 0}, {":root", 0}, {":bonedata", 0},
                                      {":hierarchy", 0}, {":skin", 0},     {":", 0},
                                      {"", 0}};
KToken EkzFileAcclaimAsf::smUnits[] = {{"mass", 0}, {"length", 0}, {"angle", 0}, {"", 0}};
KToken EkzFileAcclaimAsf::smAngle[] = {{"deg", 0}, {"rad", 0}, {"", 0}};
KToken EkzFileAcclaimAsf::smRoot[] = {{"axis", 0}, {"order", 0}, {"position", 0}, {"orientation", 0}, {"", 0}};
KToken EkzFileAcclaimAsf::smGroup[] = {{"begin", 0}, {"end", 0}, {"", 0}};
KToken EkzFileAcclaimAsf::smBoneData[] = {{"id", 0},   {"name", 0},   {"direction", 0},
                                          {"length", 0}, {"axis", 0}, {"dof", 0},
                                          {"limits", 0}, {"bodymass", 0}, {"cofmass", 0},
                                          {"", 0}};
// The position of a word here selects the entry of kAxisWordOrders, so the two tables must change
// together.
KToken EkzFileAcclaimAsf::smAxis[] = {{"zyx", 0}, {"xzy", 0}, {"yxz", 0}, {"yzx", 0},
                                      {"zxy", 0}, {"xyz", 0}, {"", 0}};
// Words 0 to 5 match those of smDof. One number therefore means the same DOF in the root's order,
// in a bone's DOFs and as an index into mLimits and mLimitActive.
KToken EkzFileAcclaimAsf::smOrder[] = {{"tx", 0}, {"ty", 0}, {"tz", 0}, {"rz", 0}, {"ry", 0}, {"rx", 0}, {"", 0}};
KToken EkzFileAcclaimAsf::smDof[] = {{"tx", 0}, {"ty", 0}, {"tz", 0}, {"rz", 0},
                                     {"ry", 0}, {"rx", 0}, {"l", 0},  {"", 0}};

EkzFileAcclaimAsf::EkzFileAcclaimAsf(bool pVerbose)
    : EkzTextFile(smType, smDel, smCom, true, pVerbose), mScene(nullptr)
{
}

EkzFileAcclaimAsf::~EkzFileAcclaimAsf()
{
    Close();
}

bool EkzFileAcclaimAsf::AtSection() const
{
    return Check(smMain) >= 0;
}

// Moves on at least one line before it tests, so the line of the unknown keyword is left behind
// even if the cursor still stands on its colon.
void EkzFileAcclaimAsf::SkipToColonLine()
{
    do
    {
        if (!NextLine())
            return;
    } while (GetCursor()[0] != ':');
}

// Fails on a null scene, on a section reader that fails and on a file that leaves the scene
// without a root. After a failure, whatever was stored so far stays in pScene.
bool EkzFileAcclaimAsf::Read(EkzAsfScene* pScene, bool pRemoveDummies, bool pTInOffset, bool pRInPreRotation)
{
    if (!pScene)
        return false;
    mScene = pScene;
    InitTokens(smMain);
    // A read after one that reached the end starts afresh.
    mEndOfFile = false;
    bool lMore = FirstLine();
    while (lMore && !IsEndOfFile())
    {
        bool lResult = true;
        // A section reader that returns true must leave the cursor on the next keyword line or at
        // the end of the file, because the loop dispatches again without advancing.
        switch (Handle(smMain))
        {
        case 0: lResult = ReadVersion(); break;
        case 1: lResult = ReadName(); break;
        case 2: lResult = ReadUnits(); break;
        case 3: lResult = ReadDocumentation(); break;
        case 4: lResult = ReadRoot(); break;
        case 5: lResult = ReadBoneData(); break;
        case 6: lResult = ReadHierarchy(); break;
        case 7: ReadSkin(); break;
        default:
            Warning("Ignoring unknown keyword (:%s)\n", GetCursor());
            SkipToColonLine();
            break;
        }
        if (!lResult)
        {
            mScene = nullptr;
            return false;
        }
    }
    EkzAsfNode* lRoot = pScene->mRoot;
    mScene = nullptr;
    if (!lRoot)
        return false;
    // Needs the final parents, so it waits until every section has been read. Dummies are removed
    // only after this setup.
    lRoot->SetupPosition(pTInOffset, pRInPreRotation);
    if (pRemoveDummies)
        lRoot->RemoveDummy(pTInOffset, pRInPreRotation);
    return true;
}

bool EkzFileAcclaimAsf::ReadVersion()
{
    double lVersion = 0.0;
    if (GetDouble(lVersion))
    {
        // 1.10 * 100 comes out slightly above 110 in floating point and the cast cuts it to 110,
        // while 1.2 gives 120 and a warning. The range test comes first because casting a double
        // outside the int range is undefined; NaN fails it too. A wrong version is never fatal.
        const double lHundredths = lVersion * 100.0;
        if (!(lHundredths > INT_MIN && lHundredths < INT_MAX) || static_cast<int>(lHundredths) != 110)
            Warning("Bad File format version (%f), trying 1.10\n", lVersion);
    }
    else
        Warning("Can't read file format version (%s), trying version 1.10\n", GetCursor());
    return ReadDocumentation();
}

bool EkzFileAcclaimAsf::ReadName()
{
    // A missing name is replaced and the read continues. Unit lines may follow the name directly,
    // since the rest of this section is read as units.
    if (!GetString(mScene->mName, 50))
    {
        std::strcpy(mScene->mName, "Untitled");
        Warning("Can't read skeleton name, using \"%s\"\n", mScene->mName);
    }
    return ReadUnits();
}

bool EkzFileAcclaimAsf::ReadUnits()
{
    for (;;)
    {
        // Running out of lines here fails the whole read, unlike in ReadHierarchy and ReadSkin,
        // which accept the end of the file.
        if (!NextLine())
            return false;
        if (AtSection())
            return true;
        switch (Handle(smUnits))
        {
        case 0:
            if (!ReadUnit(*this, mScene->mMassUnit))
                Warning("Can't read mass unit, using %f\n", mScene->mMassUnit);
            break;
        case 1:
            if (!ReadUnit(*this, mScene->mLengthUnit))
                Warning("Can't read length unit, using %f\n", mScene->mLengthUnit);
            break;
        case 2:
            // The factor converts to degrees: 1 for degrees, 180 / pi for radians, so 2 rad would
            // be about 114.6 degrees. An unknown word keeps the factor the scene already has.
            switch (Handle(smAngle))
            {
            case 0: mScene->mAngleFactor = 1.0; break;
            case 1: mScene->mAngleFactor = 57.29577951308232; break;
            default: Warning("Unknown angle unit, using default (deg)\n"); break;
            }
            break;
        default: Warning("Unknown unit token\n"); break;
        }
    }
}

bool EkzFileAcclaimAsf::ReadDocumentation()
{
    for (;;)
    {
        if (!NextLine())
            return false;
        if (AtSection())
            return true;
    }
}

bool EkzFileAcclaimAsf::ReadSkin()
{
    // One byte more than the 1024 characters asked for below, which leaves room for the
    // terminator. The names are read only to step over them.
    char lName[1025];
    bool lMoved = false;
    for (int i = 0; i < 3; ++i)
    {
        if (!GetString(lName, 1024))
            break;
        if (!NextLine())
            return true;
        lMoved = true;
        // A section line is never taken for a skin file name.
        if (GetCursor()[0] == ':')
            return true;
    }
    // If no name followed the keyword, the cursor is still on the keyword's own line and has to
    // leave it before the search for the next section begins.
    if (!lMoved && !NextLine())
        return true;
    while (GetCursor()[0] != ':')
        if (!NextLine())
            return true;
    return true;
}

bool EkzFileAcclaimAsf::ReadRoot()
{
    // The node belongs to this method until it becomes mScene->mRoot, so each early return has to
    // destroy it.
    EkzAsfNode* lNode = EkzAsfNode::Create();
    std::strcpy(lNode->mName, "root");
    InitTokens(smRoot);
    for (;;)
    {
        if (!NextLine())
        {
            EkzAsfNode::Destroy(lNode);
            return false;
        }
        if (AtSection())
            break;
        switch (Handle(smRoot))
        {
        case 0:
        {
            const int lWord = Handle(smAxis);
            if (lWord < 0)
            {
                Error("Unknown rotation order\n");
                EkzAsfNode::Destroy(lNode);
                return false;
            }
            lNode->mAxisOrder = kAxisWordOrders[lWord];
            break;
        }
        case 1:
        {
            // Starting from zero makes a second order line replace the first instead of adding to
            // it. The list ends at the first word that is not in smOrder, and words beyond
            // sMaxDofs are dropped.
            lNode->mDofCount = 0;
            for (int lKind = Handle(smOrder); lKind >= 0; lKind = Handle(smOrder))
                if (lNode->mDofCount < EkzAsfNode::sMaxDofs)
                    lNode->mDofs[lNode->mDofCount++] = lKind;
            break;
        }
        case 2:
            if (!ReadVector(*this, lNode->mOffset))
                Warning("Can't read position, using 0.0 0.0 0.0\n");
            break;
        case 3:
            if (!ReadVector(*this, lNode->mAxis))
                Warning("Can't read orientation, using 0.0 0.0 0.0\n");
            break;
        default: Warning("Unknown %s token (%s)\n", ":root", GetCursor()); break;
        }
    }
    // The axis and orientation lines may come in either order, so the matrices wait until both
    // have been seen.
    SetAxisMatrices(lNode);
    lNode->mRotationOffset = lNode->mOffset;
    // A repeated root section takes over the bones read so far.
    if (EkzAsfNode* lOld = mScene->mRoot)
    {
        // Takes child 0 until none is left, so the loop ends only because RemoveChild shortens the
        // list. The old root is destroyed after it has been emptied.
        while (EkzAsfNode* lChild = lOld->GetChild(0))
        {
            lOld->RemoveChild(lChild);
            lNode->AddChild(lChild);
        }
        EkzAsfNode::Destroy(lOld);
    }
    mScene->mRoot = lNode;
    return true;
}

bool EkzFileAcclaimAsf::ReadBoneData()
{
    InitTokens(smGroup);
    if (!NextLine())
        return false;
    while (!AtSection())
    {
        // ReadBone returns with the cursor on the group line that closed the bone. An "end" is
        // stepped over here, and a "begin" starts the next bone at once, so a missing "end"
        // between two bones does no harm.
        switch (Handle(smGroup))
        {
        case 0:
            if (!ReadBone())
                return false;
            break;
        case 1:
            if (!NextLine())
                return false;
            break;
        default:
            Warning("Begin/End keyword expected\n");
            if (!NextLine())
                return false;
            break;
        }
    }
    return true;
}

// Collects one bone until the next begin or end line, then hangs it under the root, where it stays
// unless the hierarchy moves it. Name, direction and length are required, and the root must exist
// already. Any error, or the end of the file inside the bone, destroys the node and fails the
// read.
bool EkzFileAcclaimAsf::ReadBone()
{
    EkzAsfNode* lNode = EkzAsfNode::Create();
    InitTokens(smBoneData);
    bool lHasName = false;
    bool lHasDirection = false;
    bool lHasLength = false;
    const char* lError = nullptr;
    while (!lError)
    {
        if (!NextLine())
            break;
        // Check is used so that the line remains for ReadBoneData to handle.
        if (Check(smGroup) >= 0)
        {
            if (!lHasName)
                lError = "Bone has no name\n";
            else if (!lHasDirection)
                lError = "Bone has no direction\n";
            else if (!lHasLength)
                lError = "Bone has no length\n";
            else if (!mScene->mRoot)
                lError = "Bone data before the root\n";
            else
            {
                SetAxisMatrices(lNode);
                mScene->mRoot->AddChild(lNode);
                return true;
            }
            break;
        }
        switch (Handle(smBoneData))
        {
        case 0:
        {
            // The id is read but not kept, because the hierarchy refers to bones by name.
            int lId = 0;
            if (!GetInteger(lId))
                Warning("Can't read bone id value\n");
            break;
        }
        case 1:
            // The name "root" is refused because ReadFamilyLine gives it a meaning of its own.
            if (!GetString(lNode->mName, EkzAsfNode::sNameSize - 1))
                lError = "Can't read bone name\n";
            else if (std::strcmp(lNode->mName, "root") == 0)
                lError = "Forbidden bone name\n";
            lHasName = true;
            break;
        case 2:
            if (!ReadVector(*this, lNode->mDirection))
                lError = "Can't read bone direction\n";
            else
            {
                // Scales the direction to length 1, so (0, 3, 4) becomes (0, 0.6, 0.8). A zero
                // vector stays zero, as dividing by its length would give NaN; a length that
                // overflows to infinity also leaves the vector as read.
                const double lLength = lNode->mDirection.Length();
                if (lLength > 0.0 && std::isfinite(lLength))
                    lNode->mDirection = lNode->mDirection * (1.0 / lLength);
            }
            lHasDirection = true;
            break;
        case 3:
        {
            // With a length unit of 0.5, a file length of 10 is stored as 2.54 / 0.5 * 10 = 50.8.
            // The unit is applied right here, so a :units section that comes after the bones does
            // not rescale them.
            double lLength = 0.0;
            if (!GetDouble(lLength) || !std::isfinite(lLength))
                lError = "Can't read bone length\n";
            else
                lNode->mLength = mScene->mLengthUnit > 0.0 ? kCentimetresPerInch / mScene->mLengthUnit * lLength : lLength;
            lHasLength = true;
            break;
        }
        case 4:
        {
            if (!ReadVector(*this, lNode->mAxis))
            {
                lError = "Can't read bone local coordinate system\n";
                break;
            }
            const int lWord = Handle(smAxis);
            if (lWord < 0)
                lError = "Unknown rotation order\n";
            else
                lNode->mAxisOrder = kAxisWordOrders[lWord];
            break;
        }
        case 5:
        {
            // A repeated dof line replaces the earlier one. The "l" word, kind 6, only draws a
            // warning: it is not stored, since limits and output work with kinds 0 to 5.
            lNode->mDofCount = 0;
            for (int lKind = Handle(smDof); lKind >= 0; lKind = Handle(smDof))
            {
                if (lKind == 6)
                    Warning("Unknown degree of freedom (%s)\n", GetCursor());
                // More than seven DOF words: the extra ones are ignored.
                else if (lNode->mDofCount < EkzAsfNode::sMaxDofs)
                    lNode->mDofs[lNode->mDofCount++] = lKind;
            }
            break;
        }
        case 6:
            // Expects one pair per stored DOF, in the order of the dof line, which therefore has
            // to come before the limits. Without it the count is 0 and no pair is taken.
            for (int i = 0; i < lNode->mDofCount && !lError; ++i)
            {
                double lPair[2];
                // The first pair may share the line with the keyword and later ones usually stand
                // on lines of their own, so a failed attempt is repeated once on the next line.
                if (!GetPair(lPair) && (!NextLine() || !GetPair(lPair)))
                {
                    lError = "Can't read dof limits\n";
                    break;
                }
                const int lKind = lNode->mDofs[i];
                // An infinite bound means no limit on that side. For rx with "(-160 inf)", kind 5
                // gets an active minimum of -160 and an inactive maximum stored as 0. The arrays
                // are indexed by kind, not by position in the dof line.
                const bool lMinimum = lPair[0] >= -DBL_MAX;
                const bool lMaximum = lPair[1] <= DBL_MAX;
                lNode->mLimitActive[lKind][0] = lMinimum;
                lNode->mLimits[lKind][0] = lMinimum ? lPair[0] : 0.0;
                lNode->mLimitActive[lKind][1] = lMaximum;
                lNode->mLimits[lKind][1] = lMaximum ? lPair[1] : 0.0;
            }
            break;
        case 7:
        {
            double lMass = 0.0;
            if (!GetDouble(lMass, mScene->mMassUnit))
                Warning("Can't read bodymass value\n");
            break;
        }
        case 8:
        {
            double lMass = 0.0;
            if (!GetDouble(lMass))
                Warning("Can't read cofmass value\n");
            break;
        }
        default: Warning("Unknown bonedata token\n"); break;
        }
    }
    if (lError)
        Error(lError);
    // Reached on an error and also when the file ends inside the bone, where no message is given.
    // The node was not added to the tree, so it is released here.
    EkzAsfNode::Destroy(lNode);
    return false;
}

// The first name is the parent, the others its children. A line without a parent name is passed
// over with a warning, while an unknown bone name fails the read.
bool EkzFileAcclaimAsf::ReadFamilyLine()
{
    EkzAsfNode* lRoot = mScene->mRoot;
    char lName[EkzAsfNode::sNameSize];
    if (!GetString(lName, EkzAsfNode::sNameSize - 1))
    {
        Warning("Can't read parent bone name\n");
        return true;
    }
    // Bones hang under the root from the start, so the root's own line has nothing to move.
    if (std::strcmp(lName, "root") == 0)
        return true;
    EkzAsfNode* lParent = FindBone(lName);
    if (!lParent)
    {
        Error("Unknown parent bone name (%s)\n", lName);
        return false;
    }
    while (GetString(lName, EkzAsfNode::sNameSize - 1))
    {
        EkzAsfNode* lChild = FindBone(lName);
        if (!lChild)
        {
            Error("Unknown child bone name (%s)\n", lName);
            return false;
        }
        // A bone that already left the root keeps its first parent, and later claims on it are
        // ignored.
        if (lChild->mParent != lRoot)
            continue;
        // Hung under itself or a descendant the bone would leave the tree in a loop.
        EkzAsfNode* lTop = TopOf(lParent);
        // lTop is the bone directly under the root whose subtree holds the parent. After the lines
        // "a b" and "b c", the top of c is a, so a line "c a" stops here. Since lChild still hangs
        // under the root, comparing it with the top is enough to find a loop.
        if (lTop == lChild)
        {
            Error("Bone is its own ancestor (%s)\n", lName);
            return false;
        }
        lRoot->RemoveChild(lChild);
        lParent->AddChild(lChild);
        // Only the moved bone gets a new entry. Its descendants still point at it, and TopOf goes
        // on from there to the new top.
        mTops[lChild] = lTop;
    }
    return true;
}

// Rebuilds both maps from the present tree, so bones added by an earlier :bonedata section are
// included. It has to run before any family line is read.
void EkzFileAcclaimAsf::IndexBones()
{
    mBonesByName.clear();
    mTops.clear();
    EkzAsfNode* lRoot = mScene->mRoot;
    if (!lRoot)
        return;
    std::vector<EkzAsfNode*> lNodes;
    lRoot->CollectPreOrder(lNodes);
    for (EkzAsfNode* lNode : lNodes)
    {
        auto lEntry = mBonesByName.emplace(lNode->mName, lNode);
        // A name met twice is marked with null. Moving bones changes which of them a depth-first
        // search meets first, so that choice is left to FindBone at the time of the lookup.
        if (!lEntry.second)
            lEntry.first->second = nullptr;
        // A bone directly under the root is its own top. Parents come before their children in
        // pre-order, so the parent's entry exists when a deeper bone copies it.
        if (lNode != lRoot)
            mTops[lNode] = lNode->mParent == lRoot ? lNode : mTops[lNode->mParent];
    }
}

EkzAsfNode* EkzFileAcclaimAsf::FindBone(const char* pName)
{
    EkzAsfNode* lRoot = mScene->mRoot;
    if (!lRoot)
        return nullptr;
    auto lEntry = mBonesByName.find(pName);
    if (lEntry == mBonesByName.end())
        return nullptr;
    // A shared name goes to the first bone of a depth-first search.
    return lEntry->second ? lEntry->second : lRoot->Find(pName);
}

// Returns the bone directly under the root from which pNode descends, without climbing the parent
// links. A node without an entry is its own top.
EkzAsfNode* EkzFileAcclaimAsf::TopOf(EkzAsfNode* pNode)
{
    // Tops of moved bones point at bones that were tops once; follow them and shorten the path.
    EkzAsfNode* lTop = pNode;
    // After "b c" and then "a b", the entries are c to b, b to a and a to a. Starting at c, the
    // walk stops at a, the entry that points to itself.
    for (auto lEntry = mTops.find(lTop); lEntry != mTops.end() && lEntry->second != lTop; lEntry = mTops.find(lTop))
        lTop = lEntry->second;
    // A second pass points each node on the path straight at the top; in that example c now leads
    // to a. The old link is saved before it is overwritten, because the walk still needs it.
    for (EkzAsfNode* lNode = pNode; lNode != lTop;)
    {
        EkzAsfNode*& lNext = mTops[lNode];
        EkzAsfNode* lFollow = lNext;
        lNext = lTop;
        lNode = lFollow;
    }
    return lTop;
}

bool EkzFileAcclaimAsf::ReadHierarchy()
{
    IndexBones();
    InitTokens(smGroup);
    bool lInGroup = false;
    for (;;)
    {
        // The end of the file is a normal finish here, since the hierarchy may be the last
        // section.
        if (!NextLine() || AtSection())
            return true;
        switch (Handle(smGroup))
        {
        case 0: lInGroup = true; break;
        case 1: lInGroup = false; break;
        default:
            // ReadFamilyLine takes the parent's name from the same line, so Handle must not move
            // the cursor when no group word matches.
            if (!lInGroup)
                Warning("Begin/End keyword expected\n");
            else if (!ReadFamilyLine())
                return false;
            break;
        }
    }
}

// The order of the sections matters to Read: units before the bone lengths they scale, the root
// before the bones added to it, and the bones before the hierarchy that names them.
void EkzFileAcclaimAsf::Write(EkzAsfScene* pScene)
{
    if (!pScene)
        return;
    mScene = pScene;
    Print(0, "%s 1.10\n", ":version");
    Print(0, "%s %s\n", ":name", pScene->mName);
    Print(0, "%s\n", ":units");
    Print(1, "%s %g\n", "mass", 1.0);
    Print(1, "%s %g\n", "length", pScene->mLengthUnit);
    Print(1, "%s %s\n", "angle", "deg");
    Print(0, "%s\n", ":documentation");
    Print(1, "%s\n", "ASF file generated by Morvela");
    WriteRoot();
    WriteBoneData();
    WriteHierarchy();
    mScene = nullptr;
}

// Axis, position and orientation are written as constants, and only the order words come from the
// root node. Without a root the order line stays empty.
void EkzFileAcclaimAsf::WriteRoot()
{
    Print(0, "%s\n", ":root");
    Print(1, "%s %s\n", "axis", "xyz");
    Print(1, "%s ", "order");
    if (const EkzAsfNode* lRoot = mScene->mRoot)
        for (int i = 0; i < lRoot->mDofCount; ++i)
            if (lRoot->mDofs[i] >= 0 && lRoot->mDofs[i] < 6)
                Print(0, " %s", smOrder[lRoot->mDofs[i]].mToken);
    Print(0, "\n");
    Print(1, "%s %g %g %g\n", "position", 0.0, 0.0, 0.0);
    Print(1, "%s %g %g %g\n", "orientation", 0.0, 0.0, 0.0);
}

void EkzFileAcclaimAsf::WriteBoneData()
{
    Print(0, "%s\n", ":bonedata");
    if (!mScene->mRoot)
        return;
    // Passed by reference so that ids run on from one subtree to the next. If the root has
    // children a and c, and a has a child b, the ids are a 1, b 2 and c 3.
    int lNumber = 1;
    for (int i = 0; i < mScene->mRoot->GetChildCount(); ++i)
        WriteBone(mScene->mRoot->GetChild(i), lNumber);
}

void EkzFileAcclaimAsf::WriteBone(EkzAsfNode* pBone, int& pNumber)
{
    if (!pBone)
        return;
    // Depth first, each bone before its children, without recursion.
    std::vector<EkzAsfNode*> lBones;
    pBone->CollectPreOrder(lBones);
    for (EkzAsfNode* lBone : lBones)
    {
        Print(1, "%s\n", "begin");
        Print(2, "%s %d\n", "id", pNumber);
        Print(2, "%s %s\n", "name", lBone->mName);
        Print(2, "%s %g %g %g\n", "direction", lBone->mDirection[0], lBone->mDirection[1], lBone->mDirection[2]);
        Print(2, "%s %g\n", "length", lBone->mLength);
        Print(2, "%s %g %g %g %s\n", "axis", lBone->mAxis[0], lBone->mAxis[1], lBone->mAxis[2], "xyz");
        if (lBone->mDofCount > 0)
        {
            Print(2, "%s", "dof");
            for (int i = 0; i < lBone->mDofCount; ++i)
                if (lBone->mDofs[i] >= 0 && lBone->mDofs[i] < 6)
                    Print(0, " %s", smDof[lBone->mDofs[i]].mToken);
            Print(0, "\n");
            for (int i = 0; i < lBone->mDofCount; ++i)
            {
                const int lKind = lBone->mDofs[i] >= 0 && lBone->mDofs[i] < 6 ? lBone->mDofs[i] : 0;
                // The first pair follows the keyword on its line and the others get lines of their
                // own, a layout that the limits case of ReadBone accepts.
                if (i == 0)
                    Print(2, "%s ", "limits");
                else
                    Print(3, "   ");
                Print(0, "( ");
                // An inactive side is written as infinite, which ReadBone takes back as no limit.
                // mLimitsInvalid opens both sides, whatever the arrays hold.
                if (lBone->mLimitActive[lKind][0] && !lBone->mLimitsInvalid)
                    Print(0, "%f", lBone->mLimits[lKind][0]);
                else
                    Print(0, "-inf");
                Print(0, " , ");
                if (lBone->mLimitActive[lKind][1] && !lBone->mLimitsInvalid)
                    Print(0, "%f", lBone->mLimits[lKind][1]);
                else
                    Print(0, "inf");
                Print(0, " )\n");
            }
            Print(0, "\n");
        }
        Print(1, "%s\n", "end");
        ++pNumber;
    }
}

void EkzFileAcclaimAsf::WriteHierarchy()
{
    Print(0, "%s\n", ":hierarchy");
    Print(1, "%s\n", "begin");
    WriteHierarchyRecursive(mScene->mRoot);
    Print(1, "%s\n", "end");
}

// Writes one line for each bone that has children, parents before their descendants; leaves appear
// only as children. For the root with a and c, and b under a, the lines are "root a c" and "a b".
// A null root leaves the group empty.
void EkzFileAcclaimAsf::WriteHierarchyRecursive(EkzAsfNode* pBone)
{
    if (!pBone)
        return;
    std::vector<EkzAsfNode*> lBones;
    pBone->CollectPreOrder(lBones);
    for (EkzAsfNode* lBone : lBones)
        if (lBone->GetChildCount() > 0)
            WriteFamily(lBone);
}

void EkzFileAcclaimAsf::WriteFamily(EkzAsfNode* pBone)
{
    Print(2, "%s", pBone->mName);
    for (int i = 0; i < pBone->GetChildCount(); ++i)
        Print(0, " %s", pBone->GetChild(i)->mName);
    Print(0, "\n");
}
