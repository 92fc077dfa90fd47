// The node record of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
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
const struct
{
    EkzNode::ECullingType mType;
    const char* mToken;
} kCullingTokens[] = {{EkzNode::eCullingOnCCW, EkzFields::kCullingOnCCW},
                      {EkzNode::eCullingOnCW, EkzFields::kCullingOnCW},
                      {EkzNode::eCullingOff, EkzFields::kCullingOff}};

// Which of the fields a record seldom holds the level may hold, its few fields' names looked
// at once: a lookup of a name the level lacks costs as much as one that finds it.
struct SeldomFields
{
    bool mHidden = false;
    bool mPostTarget = false;
    bool mUpTarget = false;
};

// Whether a lookup of pName may find the field named pField: letter case aside, an ASCII first
// byte matches only the same letter; the names are compared whole as the lookup compares them.
bool MayFind(const char* pField, const char* pName)
{
    const unsigned char lFirst = static_cast<unsigned char>(pField[0]);
    if (lFirst < 0x80 && (lFirst | 0x20) != (static_cast<unsigned char>(pName[0]) | 0x20))
        return false;
    return strcasecmp(pField, pName) == 0;
}

SeldomFields FindSeldomFields(EkzIO& pFile)
{
    SeldomFields lFound;
    const int lCount = pFile.FieldGetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const char* lName = pFile.FieldGetName(i);
        if (!lName)
            continue;
        lFound.mHidden = lFound.mHidden || MayFind(lName, EkzFields::kHidden);
        lFound.mPostTarget = lFound.mPostTarget || MayFind(lName, EkzFields::kPostTargetRotation);
        lFound.mUpTarget = lFound.mUpTarget || MayFind(lName, EkzFields::kUpTargetRotation);
    }
    return lFound;
}

void ReadShading(EkzIO& pFile, EkzNode& pNode, const SeldomFields& pSeldom)
{
    if (pSeldom.mHidden && pFile.FieldGetInstanceCount(EkzFields::kHidden) > 0)
        pFile.FieldReadB(EkzFields::kHidden, false);
    const char lLetter = pFile.FieldReadCH(EkzFields::kShading, 0);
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

void ReadCulling(EkzIO& pFile, EkzNode& pNode)
{
    const char* lCulling = pFile.FieldReadC(EkzFields::kCulling, "");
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
void ReadTarget(EkzReadContext& pContext, EkzNode& pNode, const SeldomFields& pSeldom)
{
    double lPost[3] = {0.0, 0.0, 0.0};
    double lUp[3] = {0.0, 0.0, 0.0};
    if (pSeldom.mPostTarget)
        pContext.Read3D(EkzFields::kPostTargetRotation, lPost);
    if (pSeldom.mUpTarget)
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

void EkzNodeRecord::ReadHead(EkzReadContext& pContext, EkzNode& pNode)
{
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadI(EkzFields::kVersion, 100) < kNodeVersion)
        pNode.mReadFromFile = true;
    const SeldomFields lSeldom = FindSeldomFields(lFile);
    ReadShading(lFile, pNode, lSeldom);
    ReadCulling(lFile, pNode);
    ReadTarget(pContext, pNode, lSeldom);
}

bool EkzNodeRecord::Read(EkzReadContext& pContext, EkzNode& pNode)
{
    ReadHead(pContext, pNode);
    pContext.MergeAndReadProperties(pNode);
    pNode.UpdatePivotsAndLimitsFromProperties();
    return true;
}

bool EkzNodeRecord::ReadNew(EkzReadContext& pContext, EkzNode& pNode)
{
    ReadHead(pContext, pNode);
    std::vector<int>& lSet = pContext.mNodeValuesSet;
    const bool lKnown = pContext.MergeAndReadProperties(pNode, &lSet);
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
