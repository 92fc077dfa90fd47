// The node record of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
// Files before this record version need the inherit-type repair.
const int kNodeVersion = 232;

// The letter of each shading mode; hard shading has none and is written as no field.
const struct
{
    EkzNode::EShadingMode mMode;
    char mLetter;
} kShadingLetters[] = {{EkzNode::eWireFrame, 'W'},
                       {EkzNode::eFlatShading, 'F'},
                       {EkzNode::eLightShading, 'Y'},
                       {EkzNode::eTextureShading, 'T'},
                       {EkzNode::eFullShading, 'U'}};

// The token of each culling type; a token not listed reads as no culling.
struct CullingToken
{
    EkzNode::ECullingType mType;
    const char* mToken;
    size_t mLength;
};
const CullingToken kCullingTokens[] = {
    {EkzNode::eCullingOnCCW, EkzFields::kCullingOnCCW, sizeof(EkzFields::kCullingOnCCW) - 1},
    {EkzNode::eCullingOnCW, EkzFields::kCullingOnCW, sizeof(EkzFields::kCullingOnCW) - 1},
    {EkzNode::eCullingOff, EkzFields::kCullingOff, sizeof(EkzFields::kCullingOff) - 1}};

// Where the level holds the fields of a node's head, and which of those a record seldom holds
// it may hold, its few fields' names looked at once: a lookup of a name the level lacks costs as
// much as one that finds it, and the fields found need no lookup of their own.
struct HeadFields
{
    // The fields' indices, -1 for none.
    int mVersion = -1;
    int mShading = -1;
    int mCulling = -1;
    int mProperties = -1;
    bool mHidden = false;
    bool mPostTarget = false;
    bool mUpTarget = false;
};

// Whether a lookup of pName finds the field named pField, whose first byte folds as pName's:
// letter case aside, an ASCII second byte matches only the same letter; the names are compared
// whole as the lookup compares them, the spelling of pName itself first.
inline bool SameName(const char* pField, const char* pName)
{
    const unsigned char lSecond = static_cast<unsigned char>(pField[1]);
    if (lSecond < 0x80 && (lSecond | 0x20) != (static_cast<unsigned char>(pName[1]) | 0x20))
        return false;
    return std::strcmp(pField, pName) == 0 || strcasecmp(pField, pName) == 0;
}

// No two fields of a level have names that differ only in case: the one a name matches is the
// field a lookup of the name finds. Letter case aside, an ASCII first byte matches only the same
// letter; any other may match every name.
HeadFields FindHeadFields(EkzIO& pFile)
{
    HeadFields lFound;
    const int lCount = pFile.FieldGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const char* lName = pFile.FieldGetName(i);
        if (!lName)
            continue;
        const unsigned char lFirst = static_cast<unsigned char>(lName[0]);
        const unsigned char lFolded = lFirst < 0x80 ? (lFirst | 0x20) : 0;
        if ((lFolded == 'v' || !lFolded) && lFound.mVersion < 0 && SameName(lName, EkzFields::kVersion))
            lFound.mVersion = i;
        else if ((lFolded == 's' || !lFolded) && lFound.mShading < 0 && SameName(lName, EkzFields::kShading))
            lFound.mShading = i;
        else if ((lFolded == 'c' || !lFolded) && lFound.mCulling < 0 && SameName(lName, EkzFields::kCulling))
            lFound.mCulling = i;
        else if ((lFolded == 'p' || !lFolded) && lFound.mProperties < 0 && SameName(lName, EkzFields::kProperties70))
            lFound.mProperties = i;
        else if ((lFolded == 'h' || !lFolded) && SameName(lName, EkzFields::kHidden))
            lFound.mHidden = true;
        else if ((lFolded == 'p' || !lFolded) && SameName(lName, EkzFields::kPostTargetRotation))
            lFound.mPostTarget = true;
        else if ((lFolded == 'u' || !lFolded) && SameName(lName, EkzFields::kUpTargetRotation))
            lFound.mUpTarget = true;
    }
    return lFound;
}

// A named read of the field at pField: pDefault when the level has none or no occurrence is left.
template <typename T> T ReadAt(EkzIO& pFile, int pField, T (EkzIO::*pRead)(), T pDefault)
{
    if (!pFile.FieldReadBeginNext(pField))
        return pDefault;
    const T lValue = (pFile.*pRead)();
    pFile.FieldReadEnd();
    return lValue;
}

void ReadShading(EkzIO& pFile, EkzNode& pNode, const HeadFields& pFields)
{
    if (pFields.mHidden && pFile.FieldGetInstanceCount(EkzFields::kHidden) > 0)
        pFile.FieldReadB(EkzFields::kHidden, false);
    const char lLetter = ReadAt<char>(pFile, pFields.mShading, &EkzIO::FieldReadCH, 0);
    EkzNode::EShadingMode lMode = EkzNode::eHardShading;
    for (const auto& lEntry : kShadingLetters)
    {
        if (lEntry.mLetter == lLetter)
        {
            lMode = lEntry.mMode;
            break;
        }
    }
    pNode.SetShadingMode(lMode);
}

void WriteShading(EkzIO& pFile, EkzNode& pNode)
{
    const EkzNode::EShadingMode lMode = pNode.GetShadingMode();
    for (const auto& lEntry : kShadingLetters)
    {
        if (lEntry.mMode == lMode)
        {
            pFile.FieldWriteCH(EkzFields::kShading, lEntry.mLetter);
            return;
        }
    }
}

// The entry of the token a culling value is stored as, recognised in its stored bytes: a binary
// text of exactly a token's bytes reads as that token. Null for any other value.
const CullingToken* StoredCullingToken(const EkzIO& pFile)
{
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    bool lSwap = false;
    if (!pFile.FieldPeekValueBytes(1, lBytes, lSize, lSwap) || lSize < 5 || lBytes[0] != 'S' ||
        EkzIOValueCursor::Load(lBytes + 1, 4, lSwap) != lSize - 5)
        return nullptr;
    for (const auto& lEntry : kCullingTokens)
    {
        if (lEntry.mLength == lSize - 5 && std::memcmp(lBytes + 5, lEntry.mToken, lSize - 5) == 0)
            return &lEntry;
    }
    return nullptr;
}

void ReadCulling(EkzIO& pFile, EkzNode& pNode, const HeadFields& pFields)
{
    const char* lCulling = "";
    if (pFile.FieldReadBeginNext(pFields.mCulling))
    {
        // The token's value is left in place: nothing reads the occurrence after it.
        if (const auto* lEntry = StoredCullingToken(pFile))
        {
            pFile.FieldReadEnd();
            pNode.mCullingType = lEntry->mType;
            return;
        }
        lCulling = pFile.FieldReadC();
        pFile.FieldReadEnd();
    }
    pNode.mCullingType = EkzNode::eCullingOff;
    for (const auto& lEntry : kCullingTokens)
    {
        if (std::strcmp(lCulling, lEntry.mToken) == 0)
        {
            pNode.mCullingType = lEntry.mType;
            break;
        }
    }
}

void WriteCulling(EkzIO& pFile, EkzNode& pNode)
{
    const char* lToken = EkzFields::kCullingOff;
    // Taken as its number: a value outside the enumeration writes the default.
    int lCulling = 0;
    static_assert(sizeof(lCulling) == sizeof(pNode.mCullingType), "culling type is an int");
    std::memcpy(&lCulling, &pNode.mCullingType, sizeof(lCulling));
    for (const auto& lEntry : kCullingTokens)
    {
        if (static_cast<int>(lEntry.mType) == lCulling)
        {
            lToken = lEntry.mToken;
            break;
        }
    }
    pFile.FieldWriteC(EkzFields::kCulling, lToken);
}

// Equal to the last bit, a zero's sign included.
bool SameBits(const EkzVector4& pLeft, const EkzVector4& pRight)
{
    for (int i = 0; i < 4; ++i)
    {
        const double lLeft = pLeft[i];
        const double lRight = pRight[i];
        if (std::memcmp(&lLeft, &lRight, sizeof(double)) != 0)
            return false;
    }
    return true;
}

// Read only: the writer keeps the target rotations in the property block.
void ReadTarget(EkzReadContext& pContext, EkzNode& pNode, const HeadFields& pFields)
{
    double lPost[3] = {0.0, 0.0, 0.0};
    double lUp[3] = {0.0, 0.0, 0.0};
    if (pFields.mPostTarget)
        pContext.Read3D(EkzFields::kPostTargetRotation, lPost);
    if (pFields.mUpTarget)
        pContext.Read3D(EkzFields::kUpTargetRotation, lUp);
    // A node holds no block for vectors it already has: most records hold none and leave them 0.
    const EkzVector4 lPostVector(lPost[0], lPost[1], lPost[2]);
    const EkzVector4 lUpVector(lUp[0], lUp[1], lUp[2]);
    if (!SameBits(pNode.GetPostTargetRotation(), lPostVector))
        pNode.SetPostTargetRotation(lPostVector);
    if (!SameBits(pNode.GetTargetUpVector(), lUpVector))
        pNode.SetTargetUpVector(lUpVector);
}
} // namespace

namespace
{
// ReadHead; where the level holds the property block's field, -1 for nowhere: the block is
// read from the same level.
int ReadHeadAndFindBlock(EkzReadContext& pContext, EkzNode& pNode)
{
    EkzIO& lFile = pContext.File();
    const HeadFields lFields = FindHeadFields(lFile);
    if (ReadAt<int>(lFile, lFields.mVersion, &EkzIO::FieldReadI, 100) < kNodeVersion)
        pNode.mReadFromFile = true;
    ReadShading(lFile, pNode, lFields);
    ReadCulling(lFile, pNode, lFields);
    ReadTarget(pContext, pNode, lFields);
    return lFields.mProperties;
}
} // namespace

void EkzNodeRecord::ReadHead(EkzReadContext& pContext, EkzNode& pNode)
{
    ReadHeadAndFindBlock(pContext, pNode);
}

bool EkzNodeRecord::Read(EkzReadContext& pContext, EkzNode& pNode)
{
    const int lBlock = ReadHeadAndFindBlock(pContext, pNode);
    pContext.MergeAndReadProperties(pNode, nullptr, lBlock);
    pNode.UpdatePivotsAndLimitsFromProperties();
    return true;
}

bool EkzNodeRecord::ReadNew(EkzReadContext& pContext, EkzNode& pNode)
{
    const int lBlock = ReadHeadAndFindBlock(pContext, pNode);
    std::vector<int>& lSet = pContext.mNodeValuesSet;
    const bool lKnown = pContext.MergeAndReadProperties(pNode, &lSet, lBlock);
    // A new node's pivots and limits are those of its class's defaults: while the template and
    // the record leave the properties the refresh reads alone, a refresh of a node of the class
    // found to need none changes nothing either.
    const EkzClassId lClass = pNode.GetRuntimeClassId();
    if (!lKnown || !lClass.IsValid())
    {
        pNode.UpdatePivotsAndLimitsFromProperties();
        return true;
    }
    // The members' ids are their class's: records setting the same ids as the last settled one
    // touch no pivot or limit either, and most records of a file set the same few.
    if (pContext.mSettledNodeClass == lClass && lSet == pContext.mSettledNodeValues)
        return true;
    if (!pNode.IsPivotOrLimitProperty(lSet.data(), static_cast<int>(lSet.size())))
    {
        if (pContext.mSettledNodeClass == lClass || pNode.PivotsAndLimitsFollowProperties())
        {
            pContext.mSettledNodeClass = lClass;
            pContext.mSettledNodeValues = lSet;
            return true;
        }
    }
    pNode.UpdatePivotsAndLimitsFromProperties();
    return true;
}

bool EkzNodeRecord::Write(EkzWriteContext& pContext, EkzNode& pNode)
{
    EkzIO& lFile = pContext.File();
    pContext.WriteObjectHeaderAndReferenceIfAny(pNode, EkzFields::kModel, pNode.GetTypeName());
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kNodeVersion);
    pNode.UpdatePropertiesFromPivotsAndLimits();
    pContext.WriteObjectPropertiesAndFlags(pNode);
    WriteShading(lFile, pNode);
    WriteCulling(lFile, pNode);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

void EkzNodeRecord::WriteShadingAndCulling(EkzWriteContext& pContext, EkzNode& pNode)
{
    WriteShading(pContext.File(), pNode);
    WriteCulling(pContext.File(), pNode);
}
