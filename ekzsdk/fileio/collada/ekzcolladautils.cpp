#include "ekzsdk/fileio/collada/ekzcolladautils.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
const char* C(const xmlChar* pText)
{
    return reinterpret_cast<const char*>(pText);
}

const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

bool IsElement(const xmlNode* pNode)
{
    return pNode && pNode->type == XML_ELEMENT_NODE;
}

bool TagIs(const xmlNode* pNode, const char* pTag)
{
    // A node's children are tested against many tags in turn: most differ at the first letter.
    return pNode->name && pTag && pNode->name[0] == static_cast<xmlChar>(pTag[0]) &&
           std::strcmp(C(pNode->name), pTag) == 0;
}

inline bool IsSpace(char pChar)
{
    // Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
    return pChar == ' ' || static_cast<unsigned char>(pChar - '\t') <= '\r' - '\t';
}

inline bool IsDigit(char pChar)
{
    return pChar >= '0' && pChar <= '9';
}

// The text of an attribute in place: "" when it has no text, null unless it is one piece of
// plain text (entity references take the parser's way).
const char* PlainValueInPlace(const xmlAttr* pAttribute)
{
    const xmlNode* lValue = pAttribute->children;
    if (!lValue)
        return "";
    if (!lValue->next && (lValue->type == XML_TEXT_NODE || lValue->type == XML_CDATA_SECTION_NODE) &&
        lValue->content)
        return C(lValue->content);
    return nullptr;
}

// The attribute's text, or null; the caller frees it.
// An attribute of plain text, read in place as the parser's copy would read it: "" when it has no
// text, null when it is missing or holds entity references (declared defaults and entities take
// the parser's way). pAbsent, when given, tells whether the attribute surely has no value at all.
const char* AttributeTextInPlace(const xmlNode* pElement, const char* pAttribute, bool* pAbsent = nullptr)
{
    if (pAbsent)
        *pAbsent = false;
    if (pElement && pAttribute && pElement->type == XML_ELEMENT_NODE)
    {
        bool lNamed = false;
        for (const xmlAttr* lAttribute = pElement->properties; lAttribute; lAttribute = lAttribute->next)
        {
            // Most names differ at the first letter.
            if (!lAttribute->name || lAttribute->name[0] != static_cast<xmlChar>(pAttribute[0]) ||
                std::strcmp(C(lAttribute->name), pAttribute) != 0)
                continue;
            lNamed = true;
            if (lAttribute->ns)
                continue;
            return PlainValueInPlace(lAttribute);
        }
        // With no attribute of the name in any namespace, only declarations could give it a
        // value, and a document without them needs no second search.
        if (pAbsent && !lNamed && (!pElement->doc || !pElement->doc->intSubset))
            *pAbsent = true;
    }
    return nullptr;
}

xmlChar* GetProp(const xmlNode* pElement, const char* pAttribute)
{
    if (!pElement || !pAttribute || pElement->type != XML_ELEMENT_NODE)
        return nullptr;
    return xmlGetProp(pElement, X(pAttribute));
}

// The value times 10 to the power k (|k| at most 1024), by binary exponentiation: a factor starts
// at 10 and is squared at each step; each set bit of |k|, from the lowest, multiplies or divides.
double ScaleByPowerOfTen(double pValue, int pExponent)
{
    double lFactor = 10.0;
    const bool lUp = pExponent > 0;
    for (unsigned lBits = static_cast<unsigned>(lUp ? pExponent : -pExponent); lBits; lBits >>= 1, lFactor *= lFactor)
        if (lBits & 1)
            pValue = lUp ? pValue * lFactor : pValue / lFactor;
    return pValue;
}

// Digits beyond this many change nothing a double can hold: they only move the exponent.
const double kMantissaLimit = 1e300;
const long long kExponentClamp = 100000;
} // namespace

const int USAGE_MAXIMUM[11] = {2, 1, 1, 3, 3, 3, 1, 1, 1, 1, 1};

// ---------------------------------------------------------------------------
// Element wrappers.

ElementContentAccessor::ElementContentAccessor() : mContent(nullptr), mPointer(nullptr), mText(nullptr) {}

ElementContentAccessor::ElementContentAccessor(const xmlNode* pElement)
    : mContent(nullptr), mPointer(nullptr), mText(nullptr)
{
    Take(pElement);
}

ElementContentAccessor::~ElementContentAccessor()
{
    if (mContent)
        xmlFree(mContent);
}

void ElementContentAccessor::Take(const xmlNode* pElement)
{
    if (mContent)
        xmlFree(mContent);
    mContent = nullptr;
    mText = nullptr;
    if (pElement)
    {
        const xmlNode* lChild = pElement->children;
        // Big arrays are one text node: read it where it lies instead of copying it.
        if (lChild && !lChild->next && (lChild->type == XML_TEXT_NODE || lChild->type == XML_CDATA_SECTION_NODE))
            mText = lChild->content ? C(lChild->content) : "";
        else if (!lChild)
            mText = "";
        else
        {
            mContent = xmlNodeGetContent(pElement);
            mText = mContent ? C(mContent) : "";
        }
    }
    mPointer = mText;
}

ElementBase::ElementBase() : mXmlElement(nullptr), mID(nullptr), mUnit(nullptr) {}

ElementBase::~ElementBase()
{
    EkzDelete(mID);
    EkzDelete(mUnit);
}

const EkzString& ElementBase::GetID() const
{
    if (!mID)
        mID = EkzNew<EkzString>(DAE_GetElementAttributeValue(mXmlElement, "id"));
    return *mID;
}

const EkzSystemUnit* ElementBase::GetUnit() const
{
    if (mUnit)
        return mUnit;
    const xmlNode* lAsset = DAE_FindChildElementByTag(mXmlElement, "asset");
    const xmlNode* lUnit = DAE_FindChildElementByTag(lAsset, "unit");
    if (!lUnit)
        return nullptr;
    mUnit = EkzNew<EkzSystemUnit>(DAE_ImportUnit(lUnit));
    return mUnit;
}

// ---------------------------------------------------------------------------
// Element and attribute access.

xmlNode* DAE_FindChildElementByTag(const xmlNode* pElement, const char* pTag, const xmlNode* pAfter)
{
    if (!pElement)
        return nullptr;
    for (xmlNode* lChild = pAfter ? pAfter->next : pElement->children; lChild; lChild = lChild->next)
        if (IsElement(lChild) && TagIs(lChild, pTag))
            return lChild;
    return nullptr;
}

xmlNode* DAE_FindChildElementByAttribute(const xmlNode* pElement, const char* pAttribute, const char* pValue,
                                         const char* pDefaultValue)
{
    if (!pElement || !pAttribute || !pValue)
        return nullptr;
    for (xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
    {
        if (!IsElement(lChild))
            continue;
        xmlChar* lText = xmlGetProp(lChild, X(pAttribute));
        const bool lMatch = lText ? std::strcmp(C(lText), pValue) == 0
                                  : (pDefaultValue && std::strcmp(pDefaultValue, pValue) == 0);
        if (lText)
            xmlFree(lText);
        if (lMatch)
            return lChild;
    }
    return nullptr;
}

EkzString DAE_GetElementAttributeValue(const xmlNode* pElement, const char* pAttribute)
{
    bool lAbsent = false;
    if (const char* lInPlace = AttributeTextInPlace(pElement, pAttribute, &lAbsent))
        return EkzString(lInPlace);
    xmlChar* lText = lAbsent ? nullptr : GetProp(pElement, pAttribute);
    if (!lText)
        return EkzString();
    EkzString lValue(C(lText));
    xmlFree(lText);
    return lValue;
}

bool DAE_GetElementAttributeValue(const xmlNode* pElement, const char* pAttribute, int& pValue)
{
    xmlChar* lText = GetProp(pElement, pAttribute);
    if (!lText)
        return false;
    int lValue = 0;
    FromString<int>(&lValue, C(lText), nullptr);
    xmlFree(lText);
    pValue = lValue;
    return true;
}

bool DAE_CompareAttributeValue(const xmlNode* pElement, const char* pAttribute, const char* pValue)
{
    bool lAbsent = false;
    if (const char* lInPlace = AttributeTextInPlace(pElement, pAttribute, &lAbsent))
        return pValue && std::strcmp(lInPlace, pValue) == 0;
    xmlChar* lText = lAbsent ? nullptr : GetProp(pElement, pAttribute);
    if (!lText)
        return false;
    const bool lEqual = pValue && std::strcmp(C(lText), pValue) == 0;
    xmlFree(lText);
    return lEqual;
}

void DAE_GetElementTag(const xmlNode* pElement, EkzString& pTag)
{
    if (pElement)
        pTag = pElement->name ? C(pElement->name) : "";
}

EkzString DAE_GetElementTag(const xmlNode* pElement)
{
    EkzString lTag;
    DAE_GetElementTag(pElement, lTag);
    return lTag;
}

bool DAE_IsOneOf(const EkzString& pText, std::initializer_list<const char*> pList)
{
    for (const char* lItem : pList)
        if (pText == lItem)
            return true;
    return false;
}

bool DAE_IsOneOf(const char* pText, std::initializer_list<const char*> pList)
{
    if (!pText)
        pText = "";
    for (const char* lItem : pList)
        if (std::strcmp(pText, lItem) == 0)
            return true;
    return false;
}

template <class T> void DAE_GetElementContent(const xmlNode* pElement, T& pValue)
{
    if (!pElement)
        return;
    ElementContentAccessor lText(pElement);
    if (lText.GetText())
        FromString<T>(&pValue, lText.GetText(), nullptr);
}

template void DAE_GetElementContent<double>(const xmlNode*, double&);
template void DAE_GetElementContent<EkzString>(const xmlNode*, EkzString&);
template void DAE_GetElementContent<EkzAMatrix>(const xmlNode*, EkzAMatrix&);
template void DAE_GetElementContent<EkzDouble3>(const xmlNode*, EkzDouble3&);
template void DAE_GetElementContent<EkzDouble4>(const xmlNode*, EkzDouble4&);

xmlNode* getSourceAccessor(const xmlNode* pSource)
{
    return DAE_FindChildElementByTag(DAE_FindChildElementByTag(pSource, "technique_common"), "accessor");
}

xmlNode* getTechniqueNode(const xmlNode* pElement, const char* pProfile)
{
    if (!pElement)
        return nullptr;
    for (xmlNode* lChild = DAE_FindChildElementByTag(pElement, "technique"); lChild;
         lChild = DAE_FindChildElementByTag(pElement, "technique", lChild))
        if (DAE_GetElementAttributeValue(lChild, "profile") == (pProfile ? pProfile : ""))
            return lChild;
    return nullptr;
}

void findChildrenByType(const xmlNode* pElement, const EkzSet<EkzString>& pTags, EkzArray<xmlNode*>& pChildren)
{
    if (!pElement)
        return;
    for (xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
        if (IsElement(lChild) && pTags.Find(EkzString(C(lChild->name))))
            pChildren.Add(lChild);
}

void findChildrenByType(const xmlNode* pElement, const char* pTag, EkzArray<xmlNode*>& pChildren)
{
    if (!pElement)
        return;
    for (xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
        if (IsElement(lChild) && TagIs(lChild, pTag))
            pChildren.Add(lChild);
}

namespace
{
// Calls pVisit with each descendant named pName, depth-first and pre-order.
template <class Visit> void VisitDescendantsNamed(const xmlNode* pElement, const char* pName, Visit&& pVisit)
{
    if (!pElement || !pName)
        return;
    // Iterative: a hostile document may nest deeper than the stack allows.
    const xmlNode* lNode = pElement->children;
    while (lNode)
    {
        if (lNode->name && std::strcmp(C(lNode->name), pName) == 0)
            pVisit(lNode);
        // Entity references lead into shared declarations: not walked.
        if (lNode->children && lNode->type == XML_ELEMENT_NODE)
        {
            lNode = lNode->children;
            continue;
        }
        while (lNode && lNode != pElement && !lNode->next)
            lNode = lNode->parent;
        if (!lNode || lNode == pElement)
            break;
        lNode = lNode->next;
    }
}
} // namespace

void RecursiveSearchElement(const xmlNode* pElement, const char* pName, EkzArray<xmlNode*>& pNodes)
{
    VisitDescendantsNamed(pElement, pName, [&](const xmlNode* pNode) { pNodes.Add(const_cast<xmlNode*>(pNode)); });
}

EkzInt64 RecursiveCountElement(const xmlNode* pElement, const char* pName)
{
    EkzInt64 lCount = 0;
    VisitDescendantsNamed(pElement, pName, [&](const xmlNode*) { ++lCount; });
    return lCount;
}

// ---------------------------------------------------------------------------
// References and sources.

EkzString DAE_GetIDFromUrlAttribute(const xmlNode* pElement, EkzString& pFile)
{
    pFile = "";
    // Most urls are plain text in the tree: they are cut in place, without a copy of the whole.
    if (const char* lUrl = AttributeTextInPlace(pElement, "url"))
    {
        const char* lHash = std::strchr(lUrl, '#');
        if (!lHash)
            return EkzString();
        if (lHash != lUrl)
            pFile = EkzString(lUrl, static_cast<size_t>(lHash - lUrl));
        return EkzString(lHash + 1);
    }
    const EkzString lUrl = DAE_GetElementAttributeValue(pElement, "url");
    const int lHash = lUrl.Find('#');
    if (lUrl.IsEmpty() || lHash < 0)
        return EkzString();
    pFile = lUrl.Left(static_cast<size_t>(lHash));
    return lUrl.Mid(static_cast<size_t>(lHash) + 1);
}

void DAE_GetIDFromUrlAttribute(const xmlNode* pElement, EkzString& pFile, EkzString& pID)
{
    if (const char* lUrl = AttributeTextInPlace(pElement, "url"))
    {
        const char* lHash = std::strchr(lUrl, '#');
        pFile = "";
        if (!lHash)
            pID = "";
        else
        {
            if (lHash != lUrl)
                pFile = EkzString(lUrl, static_cast<size_t>(lHash - lUrl));
            pID = lHash + 1;
        }
        return;
    }
    pID = DAE_GetIDFromUrlAttribute(pElement, pFile);
}

DAE_AttributeText::DAE_AttributeText(const xmlNode* pElement, const char* pAttribute)
{
    bool lAbsent = false;
    mText = AttributeTextInPlace(pElement, pAttribute, &lAbsent);
    if (!mText && lAbsent)
        mText = "";
    else if (!mText)
        mCopy = DAE_GetElementAttributeValue(pElement, pAttribute);
}

DAE_AttributeTexts::DAE_AttributeTexts(const xmlNode* pElement, std::initializer_list<const char*> pAttributes)
{
    const int lCount = std::min(static_cast<int>(pAttributes.size()), kMost);
    const char* const* lNames = pAttributes.begin();
    bool lDone[kMost] = {};
    bool lNamed[kMost] = {};
    for (int i = 0; i < kMost; ++i)
        mText[i] = nullptr;
    if (pElement && pElement->type == XML_ELEMENT_NODE)
    {
        // Each name takes the first attribute of that name outside any namespace, as a search of
        // its own would; one that is no plain text is left to the parser.
        for (const xmlAttr* lAttribute = pElement->properties; lAttribute; lAttribute = lAttribute->next)
        {
            if (!lAttribute->name)
                continue;
            for (int i = 0; i < lCount; ++i)
            {
                if (lDone[i] || !lNames[i] || lAttribute->name[0] != static_cast<xmlChar>(lNames[i][0]) ||
                    std::strcmp(C(lAttribute->name), lNames[i]) != 0)
                    continue;
                lNamed[i] = true;
                if (lAttribute->ns)
                    continue;
                lDone[i] = true;
                mText[i] = PlainValueInPlace(lAttribute);
            }
        }
        // With no attribute of the name in any namespace, only declarations could give it a value.
        const bool lDeclared = pElement->doc && pElement->doc->intSubset;
        for (int i = 0; i < lCount; ++i)
            if (!lDone[i] && !lNamed[i] && !lDeclared && lNames[i])
                lDone[i] = true, mText[i] = "";
    }
    for (int i = 0; i < kMost; ++i)
    {
        if (mText[i])
            continue;
        if (i >= lCount)
        {
            mText[i] = "";
            continue;
        }
        // The slot stays where it is for the object's life, and so does the copy's text.
        EkzString* lCopy = new (mCopies[i]) EkzString(DAE_GetElementAttributeValue(pElement, lNames[i]));
        mCopied |= 1u << i;
        mText[i] = lCopy->Buffer();
    }
}

DAE_AttributeTexts::~DAE_AttributeTexts()
{
    for (int i = 0; i < kMost; ++i)
        if (mCopied & (1u << i))
            reinterpret_cast<EkzString*>(mCopies[i])->~EkzString();
}

EkzString DAE_GetIDFromSourceAttribute(const xmlNode* pElement)
{
    const EkzString lSource = DAE_GetElementAttributeValue(pElement, "source");
    const int lHash = lSource.Find('#');
    if (lSource.IsEmpty() || lHash < 0)
        return EkzString();
    return lSource.Mid(static_cast<size_t>(lHash) + 1);
}

EkzString DAE_GetIDFromTargetAttribute(const xmlNode* pElement)
{
    const EkzString lTarget = DAE_GetElementAttributeValue(pElement, "target");
    const int lHash = lTarget.Find('#');
    if (lHash < 0)
        return lTarget;
    return lTarget.Mid(static_cast<size_t>(lHash) + 1);
}

xmlNode* DAE_GetSourceWithSemantic(const xmlNode* pElement, const char* pSemantic,
                                   const EkzMap<EkzString, xmlNode*>& pSources)
{
    const xmlNode* lInput = DAE_FindChildElementByAttribute(pElement, "semantic", pSemantic, "");
    if (!lInput)
        return nullptr;
    const auto* lRecord = pSources.Find(DAE_GetIDFromSourceAttribute(lInput));
    return lRecord ? lRecord->GetValue() : nullptr;
}

// ---------------------------------------------------------------------------
// Naming, notifications and units.

void DAE_SetName(EkzObject* pObject, const EkzString& pName, const EkzString& pID, bool pMadeByReader)
{
    DAE_SetName(pObject, pName.Buffer(), pID, pMadeByReader);
}

void DAE_SetName(EkzObject* pObject, const char* pName, const EkzString& pID, bool pMadeByReader)
{
    if (!pObject)
        return;
    pObject->SetName(pName && *pName ? pName : pID.Buffer());
    DAE_SetID(pObject, pID, pMadeByReader);
}

void DAE_SetID(EkzObject* pObject, const EkzString& pID, bool pMadeByReader)
{
    if (!pObject || pID.IsEmpty())
        return;
    // Only an object from elsewhere can hold the id already; the search of all its properties
    // would otherwise be paid by every node of the document. The reader's own objects all
    // describe their id alike and share that description.
    if (pMadeByReader)
    {
        // The id is made holding its text; the object hears of it as of a set.
        EkzProperty lID(pObject->RootProperty.GetPropertyHandle().AddShared(
            "COLLADA_ID", EkzStringDT.GetTypeInfoHandle(), &pID, eEkzString));
        if (lID.IsValid())
            lID.NotifySet();
        return;
    }
    EkzProperty lID = EkzProperty::Create(pObject, EkzStringDT, "COLLADA_ID", "", true);
    if (lID.IsValid())
        lID.Set(&pID, eEkzString);
}

void DAE_AddNotificationError(EkzManager* pManager, const EkzString& pText)
{
    if (EkzUserNotification* lNotification = pManager ? pManager->GetUserNotification() : nullptr)
        lNotification->AddDetail(EkzUserNotification::eFileIONotify, EkzString("ERROR: ") + pText);
}

void DAE_AddNotificationWarning(EkzManager* pManager, const EkzString& pText)
{
    if (EkzUserNotification* lNotification = pManager ? pManager->GetUserNotification() : nullptr)
        lNotification->AddDetail(EkzUserNotification::eFileIONotify, EkzString("Warning: ") + pText);
}

EkzSystemUnit DAE_ImportUnit(const xmlNode* pUnitElement, bool* pBadMeter)
{
    if (pBadMeter)
        *pBadMeter = false;
    double lMeter = 1.0;
    xmlChar* lText = GetProp(pUnitElement, "meter");
    if (lText)
    {
        double lValue = 0.0;
        const char* lEnd = nullptr;
        bool lRead = FromString<double>(&lValue, C(lText), &lEnd);
        while (lRead && lEnd && IsSpace(*lEnd))
            ++lEnd;
        lRead = lRead && lEnd && *lEnd == '\0';
        // A unit of no size, or of an infinite one, would collapse or blow up every value.
        if (lRead && std::isfinite(lValue) && lValue > 0.0 && std::isfinite(lValue * 100.0))
            lMeter = lValue;
        else if (pBadMeter)
            *pBadMeter = true;
        xmlFree(lText);
    }
    return EkzSystemUnit(100.0 * lMeter, 1.0);
}

bool DAE_CheckCompatibility(const xmlNode* pNodeElement)
{
    if (!pNodeElement)
        return true;
    return DAE_CheckCompatibility(pNodeElement->children, pNodeElement->last);
}

bool DAE_CheckCompatibility(const xmlNode* pFirst, const xmlNode* pLast)
{
    // Most nodes have one transform element and it has no sid: alone it breaks no count, and
    // only a matrix is refused.
    if (pFirst && pFirst == pLast && IsElement(pFirst) && !pFirst->properties &&
        (!pFirst->doc || !pFirst->doc->intSubset))
        return !TagIs(pFirst, "matrix");
    int lCounts[11] = {0};
    for (const xmlNode* lChild = pFirst; lChild; lChild = lChild == pLast ? nullptr : lChild->next)
    {
        if (!IsElement(lChild))
            continue;
        if (TagIs(lChild, "matrix"))
            return false;
        const bool lTranslate = TagIs(lChild, "translate");
        const bool lRotate = TagIs(lChild, "rotate");
        if (TagIs(lChild, "scale"))
        {
            ++lCounts[9];
            continue;
        }
        if (!lTranslate && !lRotate)
            continue;
        // The sid is only compared: it is read in place.
        const DAE_AttributeText lSidText(lChild, "sid");
        const char* const lSid = lSidText.Get();
        int lCategory = -1;
        if (lTranslate)
        {
            // Most translations have no sid.
            if (!*lSid || DAE_IsOneOf(lSid, {"origin", "translate", "translation", "location"}))
                lCategory = 0;
            else if (std::strcmp(lSid, "rotatePivotTranslation") == 0)
                lCategory = 1;
            else if (std::strcmp(lSid, "rotatePivot") == 0)
                lCategory = 2;
            else if (std::strcmp(lSid, "rotatePivotInverse") == 0)
                lCategory = 6;
            else if (std::strcmp(lSid, "scalePivotTranslation") == 0)
                lCategory = 7;
            else if (std::strcmp(lSid, "scalePivot") == 0)
                lCategory = 8;
            else if (std::strcmp(lSid, "scalePivotInverse") == 0)
                lCategory = 10;
        }
        else
        {
            // Most rotations have no sid: a plain rotation names none of the others.
            if (!*lSid)
                lCategory = 4;
            else if (DAE_IsOneOf(lSid, {"jointOrientX", "jointOrientY", "jointOrientZ"}))
                lCategory = 3;
            else if (DAE_IsOneOf(lSid, {"rotateX", "rotateY", "rotateZ", "RotX", "RotY", "RotZ", "rotation_x", "rotation_y",
                               "rotation_z", "rotationX", "rotationY", "rotationZ", ""}))
                lCategory = 4;
            else if (DAE_IsOneOf(lSid, {"post-rotationX", "post-rotationY", "post-rotationZ", "rotateAxisX", "rotateAxisY",
                               "rotateAxisZ"}))
                lCategory = 5;
        }
        if (lCategory < 0)
            return false;
        ++lCounts[lCategory];
    }
    for (int i = 0; i < 11; ++i)
        if (lCounts[i] > USAGE_MAXIMUM[i])
            return false;
    return true;
}

void IncreaseLclTranslationAnimation(EkzNode* pNode, const EkzDouble3& pOffset)
{
    EkzScene* lScene = pNode ? pNode->GetScene() : nullptr;
    if (!lScene)
        return;
    const char* const lChannels[3] = {"X", "Y", "Z"};
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int s = 0; s < lScene->RootProperty.GetSrcObjectCount(lStacks); ++s)
    {
        EkzObject* lStack = lScene->RootProperty.GetSrcObject(lStacks, s);
        for (int l = 0; lStack && l < lStack->RootProperty.GetSrcObjectCount(lLayers); ++l)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, l));
            for (int c = 0; c < 3; ++c)
            {
                EkzAnimCurve* lCurve = pNode->LclTranslation.GetCurve(lLayer, lChannels[c], false);
                if (!lCurve)
                    continue;
                lCurve->KeyModifyBegin();
                for (int k = 0; k < lCurve->KeyGetCount(); ++k)
                    lCurve->KeyIncValue(k, static_cast<float>(pOffset[c]));
                lCurve->KeyModifyEnd();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Text conversions.

namespace
{
// Past the white space and an optional sign, which pNegative tells.
const char* SkipSpaceAndSign(const char* pText, bool& pNegative)
{
    while (IsSpace(*pText))
        ++pText;
    pNegative = *pText == '-';
    if (*pText == '+' || *pText == '-')
        ++pText;
    return pText;
}
} // namespace

template <> bool FromString<double>(double* pValue, const char* pText, const char** pEnd)
{
    if (!pText)
        return false;
    bool lNegative = false;
    const char* lAt = SkipSpaceAndSign(pText, lNegative);
    // Digits accumulate as value * 10 + digit. While the value stays below 2^53 every step is exact
    // in a double, so an integer gives the same bits, faster; beyond, the double takes over.
    double lValue = 0.0;
    EkzUInt64 lExact = 0;
    bool lInDouble = false;
    long long lExponent = 0;
    const EkzUInt64 kExactLimit = (1ULL << 53) / 10 - 1;
    auto Digit = [&](char pDigit) {
        const int lDigit = pDigit - '0';
        if (!lInDouble)
        {
            if (lExact <= kExactLimit)
            {
                lExact = lExact * 10 + static_cast<EkzUInt64>(lDigit);
                return true;
            }
            lValue = static_cast<double>(lExact);
            lInDouble = true;
        }
        if (lValue >= kMantissaLimit)
            return false;
        lValue = lValue * 10.0 + lDigit;
        return true;
    };
    if (IsDigit(*lAt))
    {
        for (; IsDigit(*lAt); ++lAt)
            if (!Digit(*lAt) && lExponent < kExponentClamp)
                ++lExponent;
        if (*lAt == '.')
            for (++lAt; IsDigit(*lAt); ++lAt)
                if (lExponent > -kExponentClamp && Digit(*lAt))
                    --lExponent;
    }
    else if (*lAt == '.' && IsDigit(lAt[1]))
    {
        for (++lAt; IsDigit(*lAt); ++lAt)
            if (lExponent > -kExponentClamp && Digit(*lAt))
                --lExponent;
    }
    else if ((lAt[0] == 'I' && lAt[1] == 'N' && lAt[2] == 'F') || (lAt[0] == 'N' && lAt[1] == 'a' && lAt[2] == 'N'))
    {
        // The writer's texts of the values without digits.
        const bool lInfinite = lAt[0] == 'I';
        if (pValue)
            *pValue = lInfinite ? (lNegative ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity())
                                : std::numeric_limits<double>::quiet_NaN();
        if (pEnd)
            *pEnd = lAt + 3;
        return true;
    }
    else
    {
        if (pValue)
            *pValue = 0.0;
        if (*lAt == '.')
            ++lAt;
        if (pEnd)
            *pEnd = lAt;
        return false;
    }
    if (!lInDouble)
        lValue = static_cast<double>(lExact);
    if (lNegative)
        lValue = -lValue;
    if (*lAt == 'e' || *lAt == 'E')
    {
        ++lAt;
        bool lNegativeExponent = false;
        if (*lAt == '+' || *lAt == '-')
        {
            lNegativeExponent = *lAt == '-';
            ++lAt;
        }
        long long lPower = 0;
        for (; IsDigit(*lAt); ++lAt)
            if (lPower < kExponentClamp)
                lPower = lPower * 10 + (*lAt - '0');
        lExponent += lNegativeExponent ? -lPower : lPower;
    }
    bool lResult = true;
    if (lExponent < -1021)
        lValue = lNegative ? -0.0 : 0.0;
    else if (lExponent > 1024)
    {
        lValue = lNegative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        lResult = false;
    }
    else if (lExponent != 0)
        lValue = ScaleByPowerOfTen(lValue, static_cast<int>(lExponent));
    if (pValue)
        *pValue = lValue;
    if (pEnd)
        *pEnd = lAt;
    return lResult;
}

template <> bool FromString<int>(int* pValue, const char* pText, const char** pEnd)
{
    if (!pText)
        return false;
    bool lNegative = false;
    const char* lAt = SkipSpaceAndSign(pText, lNegative);
    if (!IsDigit(*lAt))
    {
        if (pValue)
            *pValue = 0;
        if (pEnd)
            *pEnd = lAt;
        return false;
    }
    const long long lLimit = lNegative ? 2147483648LL : 2147483647LL;
    long long lValue = 0;
    bool lFits = true;
    for (; IsDigit(*lAt); ++lAt)
        if (lFits)
        {
            lValue = lValue * 10 + (*lAt - '0');
            lFits = lValue <= lLimit;
        }
    if (pEnd)
        *pEnd = lAt;
    if (!lFits)
    {
        if (pValue)
            *pValue = 0;
        return false;
    }
    if (pValue)
        *pValue = static_cast<int>(lNegative ? -lValue : lValue);
    return true;
}

template <> bool FromString<EkzString>(EkzString* pValue, const char* pText, const char** pEnd)
{
    if (!pText)
        return false;
    const char* lAt = pText;
    while (IsSpace(*lAt))
        ++lAt;
    if (!*lAt)
    {
        if (pEnd)
            *pEnd = lAt;
        return false;
    }
    const char* lStart = lAt;
    while (*lAt && !IsSpace(*lAt))
        ++lAt;
    if (pValue)
        *pValue = EkzString(lStart, static_cast<size_t>(lAt - lStart));
    if (pEnd)
        *pEnd = lAt;
    return true;
}

namespace
{
// Reads pCount numbers in turn into pValues; the first failure ends the read.
bool ReadComponents(double* pValues, int pCount, const char* pText, const char** pEnd)
{
    if (!pText)
        return false;
    const char* lAt = pText;
    for (int i = 0; i < pCount; ++i)
    {
        const char* lNext = lAt;
        const bool lRead = FromString<double>(&pValues[i], lAt, &lNext);
        lAt = lNext;
        if (!lRead)
        {
            if (pEnd)
                *pEnd = lAt;
            return false;
        }
    }
    if (pEnd)
        *pEnd = lAt;
    return true;
}
} // namespace

template <> bool FromString<EkzDouble2>(EkzDouble2* pValue, const char* pText, const char** pEnd)
{
    return ReadComponents(pValue->mData, 2, pText, pEnd);
}

template <> bool FromString<EkzDouble3>(EkzDouble3* pValue, const char* pText, const char** pEnd)
{
    return ReadComponents(pValue->mData, 3, pText, pEnd);
}

template <> bool FromString<EkzDouble4>(EkzDouble4* pValue, const char* pText, const char** pEnd)
{
    return ReadComponents(pValue->mData, 4, pText, pEnd);
}

template <> bool FromString<EkzVector2>(EkzVector2* pValue, const char* pText, const char** pEnd)
{
    return ReadComponents(pValue->mData, 2, pText, pEnd);
}

template <> bool FromString<EkzVector4>(EkzVector4* pValue, const char* pText, const char** pEnd)
{
    if (!ReadComponents(pValue->mData, 3, pText, pEnd))
        return false;
    pValue->mData[3] = 1.0;
    return true;
}

template <> bool FromString<EkzColor>(EkzColor* pValue, const char* pText, const char** pEnd)
{
    double lRGB[3] = {pValue->mRed, pValue->mGreen, pValue->mBlue};
    const bool lRead = ReadComponents(lRGB, 3, pText, pEnd);
    // Components read before a failure keep their new values.
    pValue->mRed = lRGB[0];
    pValue->mGreen = lRGB[1];
    pValue->mBlue = lRGB[2];
    return lRead;
}

template <> bool FromString<EkzAMatrix>(EkzAMatrix* pValue, const char* pText, const char** pEnd)
{
    if (!pText)
        return false;
    const char* lAt = pText;
    for (int k = 0; k < 16; ++k)
    {
        const char* lNext = lAt;
        double lNumber = 0.0;
        const bool lRead = FromString<double>(&lNumber, lAt, &lNext);
        lAt = lNext;
        // COLLADA lists rows; the matrix keeps the translation in its fourth row.
        pValue->mData[k % 4].mData[k / 4] = lNumber;
        if (!lRead)
        {
            if (pEnd)
                *pEnd = lAt;
            return false;
        }
    }
    if (pEnd)
        *pEnd = lAt;
    return true;
}

template <>
int FromStringToArray<double>(const char* pText, double* pDestination, int pValueLimit, int pSourceOffset,
                              int pSourceCount, int pSourceStride, int pDestinationOffset, int pDestinationCount,
                              int pDestinationStride, double pDefaultValue)
{
    if (!pText || !pDestination || !*pText)
        return 0;
    if (pSourceStride < 1 || pSourceOffset < 0 || pSourceCount < 0 || pDestinationOffset < 0 ||
        pDestinationCount < 1 || pValueLimit < 0)
        return 0;
    // The destination holds pValueLimit wanted values in groups: every write is checked against it.
    const EkzInt64 lGroups = (static_cast<EkzInt64>(pValueLimit) + pDestinationCount - 1) / pDestinationCount;
    const EkzInt64 lCapacity =
        lGroups * std::max<EkzInt64>(pDestinationStride, static_cast<EkzInt64>(pDestinationOffset) + pDestinationCount);
    EkzInt64 lWritten = 0;
    auto Write = [&](double pNumber) {
        if (lWritten < lCapacity)
            pDestination[lWritten++] = pNumber;
    };
    int lStored = 0;
    int lGroup = 0;
    int lInGroup = 0;
    const char* lAt = pText;
    for (;;)
    {
        while (IsSpace(*lAt))
            ++lAt;
        if (!*lAt)
            return lStored;
        double lNumber = 0.0;
        const char* lNext = lAt;
        if (!FromString<double>(&lNumber, lAt, &lNext))
            return -1;
        if (lGroup >= pSourceOffset && lGroup < pSourceOffset + pSourceCount)
        {
            if (lStored == pValueLimit)
                return 0;
            if (lInGroup == 0)
                for (int i = 0; i < pDestinationOffset; ++i)
                    Write(pDefaultValue);
            Write(lNumber);
            ++lStored;
            if (++lInGroup == pDestinationCount)
            {
                for (int i = 0; i < pDestinationStride - pDestinationCount - pDestinationOffset; ++i)
                    Write(pDefaultValue);
                lInGroup = 0;
            }
        }
        lAt = lNext;
        if (++lGroup == pSourceStride)
            lGroup = 0;
    }
}

template <> EkzString ToString<EkzVector4>(const EkzVector4& pValue)
{
    EkzString lText;
    char lNumber[64];
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(lNumber, sizeof(lNumber), "%f ", pValue.mData[i]);
        lText += lNumber;
    }
    return lText;
}

template <> EkzString ToString<EkzAMatrix>(const EkzAMatrix& pValue)
{
    EkzString lText;
    for (int c = 0; c < 4; ++c)
        lText += ToString<EkzVector4>(EkzVector4(pValue.mData[0].mData[c], pValue.mData[1].mData[c],
                                                 pValue.mData[2].mData[c], pValue.mData[3].mData[c]));
    return lText;
}

EkzString DecodePercentEncoding(const EkzString& pText)
{
    const char* lText = pText.Buffer();
    const size_t lLength = pText.GetLen();
    if (!std::memchr(lText, '%', lLength))
        return pText;
    auto Hex = [](char pChar) {
        if (pChar >= '0' && pChar <= '9')
            return pChar - '0';
        if (pChar >= 'a' && pChar <= 'f')
            return pChar - 'a' + 10;
        if (pChar >= 'A' && pChar <= 'F')
            return pChar - 'A' + 10;
        return -1;
    };
    EkzString lOut;
    size_t lCopied = 0;
    for (size_t i = 0; i < lLength; ++i)
    {
        if (lText[i] != '%' || lLength - i < 3)
            continue;
        const int lHigh = Hex(lText[i + 1]);
        const int lLow = Hex(lText[i + 2]);
        // A NUL would cut the text short: "%00" stays as written, like any malformed escape.
        if (lHigh < 0 || lLow < 0 || (lHigh == 0 && lLow == 0))
            continue;
        lOut.Append(lText + lCopied, i - lCopied);
        lOut += static_cast<char>(lHigh * 16 + lLow);
        i += 2;
        lCopied = i + 1;
    }
    lOut.Append(lText + lCopied, lLength - lCopied);
    return lOut;
}

namespace
{
// Room for every number the rest of the text can hold (each takes a character and a separator),
// within the limit.
template <class T>
bool ReserveFor(size_t pLength, DAE_Values<T>& pValues, EkzInt64 pLimit)
{
    EkzInt64 lRoom = (static_cast<EkzInt64>(pLength) + 1) / 2;
    if (pLimit >= 0)
        lRoom = std::min(lRoom, pLimit - pValues.GetCount() + 1);
    lRoom = std::max<EkzInt64>(lRoom, 0);
    return pValues.Reserve(std::min<EkzInt64>(static_cast<EkzInt64>(pValues.GetCount()) + lRoom, 0x7FFFFFFF));
}
} // namespace

namespace
{
// The list loop both readers share: white space, then one value read by pReadOne (false: no
// value there; it may look up to the text's end), until the end of the text.
template <class T, class ReadOne>
bool ReadList(const char* pText, DAE_Values<T>& pValues, EkzInt64 pLimit, ReadOne&& pReadOne)
{
    if (!pText)
        return true;
    const size_t lLength = std::strlen(pText);
    const char* const lEnd = pText + lLength;
    if (!ReserveFor(lLength, pValues, pLimit))
        return false;
    // No more than the limit, and never more than an int counts.
    const EkzInt64 lMost = pLimit >= 0 ? std::min<EkzInt64>(pLimit, 0x7FFFFFFF) : 0x7FFFFFFF;
    const char* lAt = pText;
    for (;;)
    {
        while (IsSpace(*lAt))
            ++lAt;
        if (!*lAt)
            return true;
        if (pValues.GetCount() >= lMost)
            return false;
        T lValue = T();
        if (!pReadOne(lAt, lEnd, lValue) || !pValues.Add(lValue))
            return false;
    }
}

// How many of the eight bytes, first byte lowest, are digits before the first that is not; the
// bytes less '0' in pDigits. Bytes after the first non-digit may be anything.
inline int LeadingDigits(EkzUInt64 pBytes, EkzUInt64& pDigits)
{
    const EkzUInt64 kZeros = 0x3030303030303030ULL;
    const EkzUInt64 kHigh = 0x8080808080808080ULL;
    // A digit byte less '0' is 0 to 9: adding 0x76 leaves its high bit clear. A non-digit sets the
    // high bit of the difference or of the sum; borrows and carries start only at a non-digit.
    pDigits = pBytes - kZeros;
    const EkzUInt64 lFlags = ((pDigits + 0x7676767676767676ULL) | pDigits) & kHigh;
    return lFlags ? __builtin_ctzll(lFlags) / 8 : 8;
}

// The value of pCount (1 to 8) digit values, first digit in the lowest byte.
inline EkzUInt64 DigitsValue(EkzUInt64 pDigits, int pCount)
{
    EkzUInt64 lValue = pDigits << (8 * (8 - pCount));
    lValue = ((lValue & 0x0F0F0F0F0F0F0F0FULL) * 2561) >> 8;
    lValue = ((lValue & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
    return ((lValue & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32;
}

// A short number, a sign, up to seven digits and up to seven fraction digits, eight bytes at a
// time: the same mantissa and the same divisions as the digit loop below, without a branch per
// digit. False, nothing read, for any other form or where fewer than eight bytes remain.
inline bool ReadShortDouble(const char*& pAt, const char* pEnd, bool pNegative, double& pValue)
{
    const char* lAt = pAt;
    if (pEnd - lAt < 8)
        return false;
    EkzUInt64 lBytes;
    EkzUInt64 lDigits;
    std::memcpy(&lBytes, lAt, 8);
    const int lWhole = LeadingDigits(lBytes, lDigits);
    if (lWhole == 0 || lWhole == 8)
        return false;
    EkzUInt64 lMantissa = DigitsValue(lDigits, lWhole);
    lAt += lWhole;
    int lFraction = 0;
    if (*lAt == '.')
    {
        ++lAt;
        if (pEnd - lAt < 8)
            return false;
        std::memcpy(&lBytes, lAt, 8);
        lFraction = LeadingDigits(lBytes, lDigits);
        if (lFraction == 8)
            return false;
        if (lFraction > 0)
        {
            static const EkzUInt64 kShift[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
            lMantissa = lMantissa * kShift[lFraction] + DigitsValue(lDigits, lFraction);
            lAt += lFraction;
        }
    }
    if (*lAt == 'e' || *lAt == 'E' || *lAt == '.')
        return false;
    double lValue = static_cast<double>(lMantissa);
    if (pNegative)
        lValue = -lValue;
    if (lFraction)
        lValue = ScaleByPowerOfTen(lValue, -lFraction);
    pValue = lValue;
    pAt = lAt;
    return true;
}

// The common form of a number, a sign, at most 15 digits and a fraction, read with the same
// arithmetic as the full syntax (every step below 2^53 is exact); any other form by the full one.
inline bool ReadOneDouble(const char*& pAt, const char* pEnd, double& pValue)
{
    const char* lAt = pAt;
    bool lNegative = false;
    if (*lAt == '-' || *lAt == '+')
        lNegative = *lAt++ == '-';
    if (ReadShortDouble(lAt, pEnd, lNegative, pValue))
    {
        pAt = lAt;
        return true;
    }
    EkzUInt64 lMantissa = 0;
    int lDigits = 0;
    int lFraction = 0;
    while (IsDigit(*lAt) && lDigits < 15)
        lMantissa = lMantissa * 10 + static_cast<EkzUInt64>(*lAt++ - '0'), ++lDigits;
    if (*lAt == '.' && lDigits > 0)
    {
        ++lAt;
        while (IsDigit(*lAt) && lDigits < 15)
            lMantissa = lMantissa * 10 + static_cast<EkzUInt64>(*lAt++ - '0'), ++lDigits, ++lFraction;
    }
    if (lDigits > 0 && !IsDigit(*lAt) && *lAt != 'e' && *lAt != 'E' && *lAt != '.')
    {
        pValue = static_cast<double>(lMantissa);
        if (lNegative)
            pValue = -pValue;
        if (lFraction)
            pValue = ScaleByPowerOfTen(pValue, -lFraction);
        pAt = lAt;
        return true;
    }
    return FromString<double>(&pValue, pAt, &pAt);
}

inline bool ReadOneInt(const char*& pAt, const char* pEnd, int& pValue)
{
    const char* lAt = pAt;
    bool lNegative = false;
    if (*lAt == '-' || *lAt == '+')
        lNegative = *lAt++ == '-';
    if (!IsDigit(*lAt))
        return false;
    EkzUInt64 lValue = 0;
    int lCount = 0;
    EkzUInt64 lDigits = 0;
    // Eight bytes at once where eight remain: up to seven digits and what ends them.
    if (pEnd - lAt >= 8)
    {
        EkzUInt64 lBytes;
        std::memcpy(&lBytes, lAt, 8);
        lCount = LeadingDigits(lBytes, lDigits);
    }
    if (lCount > 0 && lCount < 8)
    {
        lValue = DigitsValue(lDigits, lCount);
        lAt += lCount;
    }
    else
    {
        // Nine digits always fit; a tenth is checked.
        int lRead = 0;
        while (IsDigit(*lAt) && lRead < 9)
            lValue = lValue * 10 + static_cast<EkzUInt64>(*lAt++ - '0'), ++lRead;
        while (IsDigit(*lAt))
        {
            lValue = lValue * 10 + static_cast<EkzUInt64>(*lAt++ - '0');
            if (lValue > (lNegative ? 2147483648ULL : 2147483647ULL))
                return false;
        }
    }
    // A number glued to what follows ("12abc") is no number.
    if (*lAt && !IsSpace(*lAt))
        return false;
    pValue = lNegative ? static_cast<int>(-static_cast<EkzInt64>(lValue)) : static_cast<int>(lValue);
    pAt = lAt;
    return true;
}
} // namespace

bool DAE_ReadDoubles(const char* pText, DAE_Values<double>& pValues, EkzInt64 pLimit)
{
    return ReadList(pText, pValues, pLimit,
                    [](const char*& pAt, const char* pEnd, double& pValue) { return ReadOneDouble(pAt, pEnd, pValue); });
}

bool DAE_ReadInts(const char* pText, DAE_Values<int>& pValues, EkzInt64 pLimit)
{
    return ReadList(pText, pValues, pLimit,
                    [](const char*& pAt, const char* pEnd, int& pValue) { return ReadOneInt(pAt, pEnd, pValue); });
}
