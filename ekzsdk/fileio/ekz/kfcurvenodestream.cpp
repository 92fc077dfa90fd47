// Curve node records in native field files (the take-node block): a node's name, time-warp name
// and nick number, its curve record, its "Channel" children and its "LayerChannel" layer chain.
// The node declares these entry points; the record is the file format's, so they are defined here.
//
// Reading walks the nesting with a stack of its own, at most kMaxDepth records deep, so a hostile
// file costs an error status, never the call stack.
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const kChannel = "Channel";
const char* const kLayerChannel = "LayerChannel";
const char* const kIncomplete = "Incomplete Animation data.";
const char* const kTooDeep = "Animation data nested too deeply.";
const int kMaxDepth = 64;

EkzStatus* StatusOf(EkzIO* pIO)
{
    return pIO && pIO->GetInternalImpl() ? pIO->GetInternalImpl()->GetStatus() : nullptr;
}

// An error already on the status stays: it names the first failure.
void Report(EkzIO* pIO, const char* pMessage)
{
    EkzStatus* lStatus = StatusOf(pIO);
    if (lStatus && !lStatus->Error())
        lStatus->SetCode(EkzStatus::eFailure, "%s", pMessage);
}

bool Is(const char* pName, const char* pWanted)
{
    return std::strcmp(pName, pWanted) == 0;
}

bool Has(const char* pName, const char* pPart)
{
    return std::strstr(pName, pPart) != nullptr;
}

KDataType* ShortNameType(const char* pName)
{
    if (Is(pName, "S"))
        return KDataTypeLclScaling::DataType;
    if (Is(pName, "T"))
        return KDataTypeLclTranslation::DataType;
    if (Is(pName, "R"))
        return KDataTypeLclRotation::DataType;
    return nullptr;
}

const char* StoredName(const KFCurveNode& pNode, bool pShortNames)
{
    if (pShortNames)
    {
        const KDataType* lType = pNode.GetDataType();
        if (lType == KDataTypeLclTranslation::DataType)
            return "T";
        if (lType == KDataTypeLclRotation::DataType)
            return "R";
        if (lType == KDataTypeLclScaling::DataType)
            return "S";
    }
    return pNode.GetName();
}

KFCurveNode* FindByName(KFCurveNode& pParent, const char* pName)
{
    if (KDataType* lType = ShortNameType(pName))
        if (KFCurveNode* lNode = pParent.Find(lType))
            return lNode;
    return pParent.Get(pParent.Find(pName));
}

// The existing child a channel record names: by short name, by name, or by the name cut before a
// parenthesised suffix (with up to two blanks before it).
KFCurveNode* FindChannel(KFCurveNode& pParent, const char* pName)
{
    if (KFCurveNode* lNode = FindByName(pParent, pName))
        return lNode;
    const char* lOpen = std::strchr(pName, '(');
    if (!lOpen)
        return nullptr;
    size_t lLength = static_cast<size_t>(lOpen - pName);
    for (int i = 0; i < 2 && lLength > 0 && pName[lLength - 1] == ' '; ++i)
        --lLength;
    const std::string lCut(pName, lLength);
    return FindByName(pParent, lCut.c_str());
}

// Opens the next "Channel" record that names an existing child of pParent or may make one; the
// records skipped on the way are closed unread, and every one after a skip reads no colour.
KFCurveNode* OpenChannel(EkzIO* pIO, KFCurveNode* pParent, bool pCreate, bool& pColor)
{
    while (pIO->FieldReadBegin(kChannel))
    {
        const std::string lName = pIO->FieldReadC();
        if (lName.empty())
            Report(pIO, kIncomplete);
        KFCurveNode* lNode = pParent ? FindChannel(*pParent, lName.c_str()) : nullptr;
        if (lNode)
            return lNode;
        if (pParent && (pParent->FCurveGet() || !pCreate))
        {
            pIO->FieldReadEnd();
            pColor = false;
            continue;
        }
        lNode = EkzNew<KFCurveNode>(lName.c_str(), lName.c_str(), nullptr, 0, 0);
        if (!pParent || pParent->Add(lNode) >= 0)
            return lNode;
        lNode->Destroy();
        pIO->FieldReadEnd();
    }
    return nullptr;
}

// A layer node of a child shares the name of the object layer's child.
void JoinObjectLayer(KFCurveNode* pNode, KFCurveNode* pParent)
{
    if (!pParent || pNode->GetLayerID() <= 0)
        return;
    KFCurveNode* lObjectParent = pParent->ObjectLayerGet();
    KFCurveNode* lObject =
        lObjectParent ? lObjectParent->Get(lObjectParent->Find(pNode->GetName())) : nullptr;
    if (lObject && lObject != pNode)
    {
        pNode->ObjectLayerSet(lObject);
        pNode->SetNameInfo(lObject->GetNameInfo());
    }
}

// The set's own hold on a warp nobody counted yet becomes explicit, so that destroying a node
// read from the file never frees a warp the set still lists.
void TakeSharedTimeWarp(KFCurveNode* pNode, KFCurveNode* pTimeWarp)
{
    if (pNode->TimeWarpGet() == pTimeWarp)
        return;
    if (pTimeWarp->GetReferenceCount() <= 0)
        pTimeWarp->IncReferenceCount();
    pNode->TimeWarpSet(pTimeWarp);
}

// The next layer of a node being read: an instance of the node, sharing its names and its
// object layer. A chain the node had is released.
KFCurveNode* NewReadLayer(KFCurveNode* pNode)
{
    KFCurveNode* lLayer = EkzNew<KFCurveNode>(pNode);
    pNode->LayerSet(lLayer, true);
    lLayer->ObjectLayerSet(pNode->ObjectLayerGet());
    return lLayer;
}

// A channel "X", "Y" or "Z" of a base node carries the warp of its parent.
KFCurveNode* WarpHolder(KFCurveNode* pNode)
{
    KFCurveNode* lParent = pNode->GetParent();
    const char* lName = pNode->GetName();
    const bool lChannel = Is(lName, "X") || Is(lName, "Y") || Is(lName, "Z");
    return lParent && pNode->GetLayerID() == 0 && lChannel ? lParent : pNode;
}

// Links a layer read from the file after pOwner, dropping it when its id does not grow along
// the chain; what follows it is kept in order.
void KeepLayerOrder(KFCurveNode* pOwner, KFCurveNode* pLayer)
{
    if (pLayer->GetLayerID() > pOwner->GetLayerID())
        return;
    KFCurveNode* lNext = pLayer->LayerGet();
    while (lNext && lNext->GetLayerID() <= pOwner->GetLayerID())
        lNext = lNext->LayerGet();
    // The old chain is released up to the node kept.
    pOwner->LayerSet(lNext, true);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

bool KFCurveNode::EkzStore(EkzIO* pIO, bool pOnlyDefaults, bool pReplaceLclTRSName, bool pSkipTimeWarpName,
                           const char* pFieldName, bool pColor, KFCurve::EkzStoreVersionID pVersion)
{
    if (!pIO)
        return false;
    pIO->FieldWriteBegin(pFieldName ? pFieldName : kChannel);
    pIO->FieldWriteC(StoredName(*this, pReplaceLclTRSName));
    pIO->FieldWriteBlockBegin();
    if (!pSkipTimeWarpName && std::strcmp(GetTimeWarpName(), GetName()) != 0)
        pIO->FieldWriteC("UserName", GetTimeWarpName());
    int lNick = 0;
    if (mTimeWarp && KFCurve_FindNickNumberFromTW(lNick, mTimeWarp))
        pIO->FieldWriteI("TimeWarpID", lNick);
    if (mFCurve)
        mFCurve->EkzStore(pIO, pOnlyDefaults, pColor, pVersion);
    const int lCount = GetCount();
    for (int i = 0; i < lCount; ++i)
        Get(i)->EkzStore(pIO, pOnlyDefaults, pReplaceLclTRSName, pSkipTimeWarpName, kChannel, pColor,
                         pVersion);
    if (mLayerID != 0)
        pIO->FieldWriteI("LayerID", mLayerID);
    if (mLayerType != 0)
        pIO->FieldWriteI("LayerType", mLayerType);
    if (mLayer && !pOnlyDefaults)
        mLayer->EkzStore(pIO, false, pReplaceLclTRSName, pSkipTimeWarpName, kLayerChannel, false, pVersion);
    pIO->FieldWriteBlockEnd();
    pIO->FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool KFCurveNode::EkzTimeWarpNameRetrieve(EkzIO* pIO)
{
    const std::string lName = pIO->FieldReadC("UserName", "");
    if (!lName.empty())
        SetTimeWarpName(lName.c_str());
    return true;
}

bool KFCurveNode::EkzRetrieve(EkzIO* pIO, bool pOnlyDefaults, bool pCreateIfNotFound, bool pColor)
{
    if (!pIO || !pIO->FieldReadBegin(kChannel))
        return false;
    const std::string lName = pIO->FieldReadC();
    if (mNameInfo)
    {
        mNameInfo->mName = lName.c_str();
        mNameInfo->mTimeWarpName = lName.c_str();
    }
    EkzInternalRetrieve(pIO, pOnlyDefaults, pCreateIfNotFound, pColor);
    pIO->FieldReadEnd();
    return true;
}

bool KFCurveNode::EkzLayerAndTimeWarpRetrieve(EkzIO* pIO, bool pOnlyDefaults, bool, bool)
{
    if (!pIO)
        return false;
    mLayerID = pIO->FieldReadI("LayerID", 0);
    const int lType = pIO->FieldReadI("LayerType", 0);
    if (lType >= KFCL_NOLAYER && lType <= KFCL_QUAT && lType != mLayerType)
        SetLayerType(lType, nullptr);
    while (KFCurveNodeCreate(pIO, this, pOnlyDefaults, true, false))
    {
    }
    const int lNick = pIO->FieldReadI("TimeWarpID", 0);
    if (lNick != 0)
        if (KFCurveNode* lWarp = KFCurve_FindTWFromNickNumber(lNick))
            TakeSharedTimeWarp(WarpHolder(this), lWarp);
    pIO->FieldReadBlockEnd();
    CorrectLayerType(pIO->ProjectGetCurrentSectionVersion());
    return true;
}

bool KFCurveNode::EkzInternalRetrieve(EkzIO* pIO, bool pOnlyDefaults, bool pCreateIfNotFound, bool pColor)
{
    if (!pIO)
        return false;
    // One record being read: its node, its flags, whether it was a child or a layer record, and
    // how far through its block the reader is.
    enum Phase
    {
        eEnter,
        eChildren,
        eLayer,
        eFinish
    };
    enum Kind
    {
        eTop,
        eChild,
        eLayerRecord
    };
    struct Frame
    {
        KFCurveNode* mNode;
        Kind mKind;
        Phase mPhase;
        bool mCreate;
        bool mColor;
        bool mEntered;
    };
    std::vector<Frame> lStack;
    lStack.reserve(8);
    lStack.push_back({this, eTop, eEnter, pCreateIfNotFound, pColor, false});
    bool lResult = true;
    bool lAbort = false;
    // A record one level too deep is closed unread and ends the whole read.
    const auto lRefuseDeeper = [&]()
    {
        if (static_cast<int>(lStack.size()) < kMaxDepth)
            return false;
        Report(pIO, kTooDeep);
        pIO->FieldReadEnd();
        lResult = false;
        lAbort = true;
        return true;
    };

    // Every way out of a record closes what it opened and links its node as it must be: a
    // layer node only where its id keeps the chain in order.
    const auto lLeave = [&]()
    {
        const Frame lFrame = lStack.back();
        lStack.pop_back();
        if (lFrame.mEntered)
            pIO->FieldReadBlockEnd();
        if (lFrame.mKind == eTop)
            return;
        pIO->FieldReadEnd();
        if (lFrame.mKind == eChild)
            JoinObjectLayer(lFrame.mNode, lFrame.mNode->mParent);
        else
            KeepLayerOrder(lStack.back().mNode, lFrame.mNode);
    };

    while (!lStack.empty())
    {
        Frame& lFrame = lStack.back();
        KFCurveNode* lNode = lFrame.mNode;
        if (lAbort)
        {
            lLeave();
            continue;
        }
        if (lFrame.mPhase == eEnter)
        {
            if (!pIO->FieldReadBlockBegin())
            {
                lResult = lResult && lFrame.mKind != eTop;
                lLeave();
                continue;
            }
            lFrame.mEntered = true;
            lNode->EkzTimeWarpNameRetrieve(pIO);
            if (lNode->mFCurve)
            {
                KFCurveCreate(pIO, lNode->mFCurve, pOnlyDefaults, lFrame.mColor);
            }
            else if (KFCurve* lCurve = KFCurveCreate(pIO, pOnlyDefaults, lFrame.mColor))
            {
                if (lNode->GetCount() == 0)
                    lNode->FCurveSet(lCurve, false);
                else
                    lCurve->Destroy();
            }
            lNode->mLayerID = pIO->FieldReadI("LayerID", 0);
            const int lType = pIO->FieldReadI("LayerType", 0);
            // A type the engine does not know stays the default.
            if (lType >= KFCL_NOLAYER && lType <= KFCL_QUAT && lType != lNode->mLayerType)
                lNode->SetLayerType(lType, nullptr);
            lFrame.mPhase = eChildren;
            continue;
        }
        if (lFrame.mPhase == eChildren)
        {
            bool lColor = lFrame.mColor;
            KFCurveNode* lChild = OpenChannel(pIO, lNode, lFrame.mCreate, lColor);
            if (!lChild)
            {
                lFrame.mPhase = eLayer;
                continue;
            }
            if (lRefuseDeeper())
                continue;
            const bool lCreate = lFrame.mCreate;
            lStack.push_back({lChild, eChild, eEnter, lCreate, lColor, false});
            continue;
        }
        if (lFrame.mPhase == eLayer)
        {
            lFrame.mPhase = eFinish;
            if (!pIO->FieldReadBegin(kLayerChannel))
                continue;
            if (lRefuseDeeper())
                continue;
            KFCurveNode* lLayer = NewReadLayer(lNode);
            lStack.push_back({lLayer, eLayerRecord, eEnter, true, false, false});
            continue;
        }

        // The block's last fields, then the corrections of the layer type by name and data type.
        const int lNick = pIO->FieldReadI("TimeWarpID", 0);
        if (lNick != 0)
            if (KFCurveNode* lWarp = KFCurve_FindTWFromNickNumber(lNick))
                TakeSharedTimeWarp(WarpHolder(lNode), lWarp);
        pIO->FieldReadBlockEnd();
        lFrame.mEntered = false;
        lNode->CorrectLayerType(pIO->ProjectGetCurrentSectionVersion());
        lLeave();
    }
    return lResult;
}

void KFCurveNode::CorrectLayerType(int pSectionVersion)
{
    const char* lName = GetName();
    const KDataType* lType = GetDataType();
    if (lType == KDataTypeLclRotation::DataType || Is(lName, "R"))
    {
        if (GetCount() == 3)
            SetLayerType(KFCL_EULER_XYZ, nullptr);
        else if (mLayerType == KFCL_EULER_XYZ)
            mLayerType = KFCL_NOLAYER;
    }
    if (lType == KDataTypeLclTranslation::DataType || Is(lName, "T") || Has(lName, "Translation"))
        SetLayerType(KFCL_ADD, nullptr);
    if (lType == KDataTypeLclScaling::DataType || Is(lName, "S") || Has(lName, "Scaling"))
        SetLayerType(KFCL_MULT, nullptr);
    if (pSectionVersion == 4000 && mLayerType != KFCL_NOLAYER)
    {
        const bool lOld =
            (Has(lName, "R") && !Is(lName, "R") && lType == KDataTypeLclRotation::DataType) ||
            (Has(lName, "T") && !Is(lName, "T") && lType == KDataTypeLclTranslation::DataType) ||
            (Has(lName, "S") && !Is(lName, "S") && lType == KDataTypeLclScaling::DataType);
        if (lOld)
            SetLayerType(KFCL_NOLAYER, nullptr);
    }
}

KFCurveNode* KFCurveNodeLayerCreate(EkzIO* pIO, KFCurveNode* pNode, bool pOnlyDefaults)
{
    if (!pIO || !pNode || !pIO->FieldReadBegin(kLayerChannel))
        return nullptr;
    KFCurveNode* lLayer = NewReadLayer(pNode);
    lLayer->EkzInternalRetrieve(pIO, pOnlyDefaults, true, false);
    pIO->FieldReadEnd();
    return lLayer;
}

KFCurveNode* KFCurveNodeCreate(EkzIO* pIO, KFCurveNode* pParent, bool pOnlyDefaults, bool pCreateIfNotFound,
                               bool pColor)
{
    if (!pIO)
        return nullptr;
    bool lColor = pColor;
    KFCurveNode* lNode = OpenChannel(pIO, pParent, pCreateIfNotFound, lColor);
    if (!lNode)
        return nullptr;
    lNode->EkzInternalRetrieve(pIO, pOnlyDefaults, pCreateIfNotFound, lColor);
    pIO->FieldReadEnd();
    JoinObjectLayer(lNode, pParent);
    return lNode;
}

KFCurveNode* KFCurveNodeCreate(EkzIO* pIO, bool pOnlyDefaults, bool pColor)
{
    return KFCurveNodeCreate(pIO, nullptr, pOnlyDefaults, true, pColor);
}
