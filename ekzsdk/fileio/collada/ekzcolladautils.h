#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADAUTILS_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADAUTILS_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <libxml/tree.h>

#include <cstring>
#include <initializer_list>

class EkzAMatrix;
class EkzColor;
class EkzManager;
class EkzNode;
class EkzObject;
class EkzSystemUnit;
class EkzVector2;
class EkzVector4;

// The thin layer between the XML document tree and the COLLADA reader: child lookups, attributes,
// references, naming, notifications, and the text conversions with one locale-independent syntax.
// Tags and attributes compare exactly and case-sensitively.

// ---------------------------------------------------------------------------
// Element text.

// The text of one element with a read position. The text of an element made of one text node is
// used where it lies; any other is copied and owned.
class ElementContentAccessor
{
public:
    ElementContentAccessor();
    explicit ElementContentAccessor(const xmlNode* pElement);
    virtual ~ElementContentAccessor();

    ElementContentAccessor(const ElementContentAccessor&) = delete;
    ElementContentAccessor& operator=(const ElementContentAccessor&) = delete;

    // The whole text (never null once built from an element; null after default construction).
    const char* GetText() const { return mText; }

    xmlChar* mContent;
    const char* mPointer;

protected:
    void Take(const xmlNode* pElement);

    const char* mText;
};

// Base of the element wrappers, with the id and the unit of the element's asset cached.
class ElementBase
{
public:
    ElementBase();
    virtual ~ElementBase();

    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const EkzString& GetID() const;
    // The unit of the element's "asset", or null when it has none.
    const EkzSystemUnit* GetUnit() const;

    xmlNode* mXmlElement;

private:
    mutable EkzString* mID;
    mutable EkzSystemUnit* mUnit;
};

// Most uses per transform category of DAE_CheckCompatibility.
extern const int USAGE_MAXIMUM[11];

// ---------------------------------------------------------------------------
// Element and attribute access.

xmlNode* DAE_FindChildElementByTag(const xmlNode* pElement, const char* pTag, const xmlNode* pAfter = nullptr);
xmlNode* DAE_FindChildElementByAttribute(const xmlNode* pElement, const char* pAttribute, const char* pValue,
                                         const char* pDefaultValue = "");
EkzString DAE_GetElementAttributeValue(const xmlNode* pElement, const char* pAttribute);
// False, the value untouched, without the element or attribute; else the parsed number (0 when
// unreadable) and true.
bool DAE_GetElementAttributeValue(const xmlNode* pElement, const char* pAttribute, int& pValue);
bool DAE_CompareAttributeValue(const xmlNode* pElement, const char* pAttribute, const char* pValue);
void DAE_GetElementTag(const xmlNode* pElement, EkzString& pTag);
// The element's tag; empty without an element.
EkzString DAE_GetElementTag(const xmlNode* pElement);
// Whether pNode is an element named pTag. A node's children are tested against many tags in turn,
// and most differ at the first letter: the test is made in place.
inline bool DAE_IsElement(const xmlNode* pNode, const char* pTag)
{
    return pNode && pNode->type == XML_ELEMENT_NODE && pNode->name && pTag &&
           pNode->name[0] == static_cast<xmlChar>(pTag[0]) &&
           std::strcmp(reinterpret_cast<const char*>(pNode->name), pTag) == 0;
}
// Whether pText is one of pList.
bool DAE_IsOneOf(const EkzString& pText, std::initializer_list<const char*> pList);
bool DAE_IsOneOf(const char* pText, std::initializer_list<const char*> pList);
// Parses the element's text into the value; unchanged without element or text.
template <class T> void DAE_GetElementContent(const xmlNode* pElement, T& pValue);

xmlNode* getSourceAccessor(const xmlNode* pSource);
xmlNode* getTechniqueNode(const xmlNode* pElement, const char* pProfile);
void findChildrenByType(const xmlNode* pElement, const EkzSet<EkzString>& pTags, EkzArray<xmlNode*>& pChildren);
void findChildrenByType(const xmlNode* pElement, const char* pTag, EkzArray<xmlNode*>& pChildren);
// Depth-first, pre-order over every descendant.
void RecursiveSearchElement(const xmlNode* pElement, const char* pName, EkzArray<xmlNode*>& pNodes);
// The count of the descendants RecursiveSearchElement would list, listing none.
EkzInt64 RecursiveCountElement(const xmlNode* pElement, const char* pName);

// ---------------------------------------------------------------------------
// References and sources.

EkzString DAE_GetIDFromUrlAttribute(const xmlNode* pElement, EkzString& pFile);
// The same into pID, whose block serves again for an id of its length.
void DAE_GetIDFromUrlAttribute(const xmlNode* pElement, EkzString& pFile, EkzString& pID);
EkzString DAE_GetIDFromSourceAttribute(const xmlNode* pElement);
EkzString DAE_GetIDFromTargetAttribute(const xmlNode* pElement);
xmlNode* DAE_GetSourceWithSemantic(const xmlNode* pElement, const char* pSemantic,
                                   const EkzMap<EkzString, xmlNode*>& pSources);

// ---------------------------------------------------------------------------
// Naming, notifications and units.

void DAE_SetName(EkzObject* pObject, const EkzString& pName, const EkzString& pID, bool pMadeByReader = false);
void DAE_SetName(EkzObject* pObject, const char* pName, const EkzString& pID, bool pMadeByReader = false);
// The id part of DAE_SetName alone, for an object named already.
void DAE_SetID(EkzObject* pObject, const EkzString& pID, bool pMadeByReader = false);
// An attribute's text, read in place where the tree holds it as plain text, else the parser's
// copy; "" without the attribute.
class DAE_AttributeText
{
public:
    DAE_AttributeText(const xmlNode* pElement, const char* pAttribute);
    DAE_AttributeText(const DAE_AttributeText&) = delete;
    DAE_AttributeText& operator=(const DAE_AttributeText&) = delete;
    const char* Get() const { return mText ? mText : mCopy.Buffer(); }

private:
    const char* mText;
    EkzString mCopy;
};
// The texts of a few attributes of one element, each as DAE_AttributeText gives it, found in one
// pass over the element's attributes where the tree holds them as plain text.
class DAE_AttributeTexts
{
public:
    static constexpr int kMost = 4;
    DAE_AttributeTexts(const xmlNode* pElement, std::initializer_list<const char*> pAttributes);
    ~DAE_AttributeTexts();
    DAE_AttributeTexts(const DAE_AttributeTexts&) = delete;
    DAE_AttributeTexts& operator=(const DAE_AttributeTexts&) = delete;
    // The text of the attribute at pIndex of the list given.
    const char* Get(int pIndex) const { return mText[pIndex]; }
    // Whether that text is the tree's own, which stays with the tree, and not a copy of this
    // object's.
    bool IsInPlace(int pIndex) const { return !(mCopied & (1u << pIndex)); }

private:
    const char* mText[kMost];
    // The parser's copies, made only for the texts not held in place; bit i tells slot i's.
    alignas(EkzString) unsigned char mCopies[kMost][sizeof(EkzString)];
    unsigned mCopied = 0;
};
void DAE_AddNotificationError(EkzManager* pManager, const EkzString& pText);
void DAE_AddNotificationWarning(EkzManager* pManager, const EkzString& pText);
// The unit of a "unit" element: 100 times its "meter" centimetres. A "meter" that is no finite
// number above 0, and a missing element or attribute, mean one metre; pBadMeter tells the first.
// Hands each child element of an extension's technique to pRead and warns of each it does not
// take (pRead gives false), naming the extension pExtension.
template <class Read>
void DAE_ReadExtensionElements(EkzManager* pManager, const xmlNode* pTechnique, const char* pExtension, Read&& pRead)
{
    for (xmlNode* lChild = pTechnique ? pTechnique->children : nullptr; lChild; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE && !pRead(lChild))
            DAE_AddNotificationWarning(pManager, EkzString("The unsupported element in ") + pExtension +
                                                     " extension: \"" + DAE_GetElementTag(lChild) + "\"");
}
EkzSystemUnit DAE_ImportUnit(const xmlNode* pUnitElement, bool* pBadMeter = nullptr);
bool DAE_CheckCompatibility(const xmlNode* pNodeElement);
// The same over the siblings from pFirst to pLast, both included.
bool DAE_CheckCompatibility(const xmlNode* pFirst, const xmlNode* pLast);
void IncreaseLclTranslationAnimation(EkzNode* pNode, const EkzDouble3& pOffset);

// ---------------------------------------------------------------------------
// Text conversions. Each reads from pText (null: false) and gives where it stopped in *pEnd.

template <class T> bool FromString(T* pValue, const char* pText, const char** pEnd = nullptr);
template <> bool FromString<int>(int* pValue, const char* pText, const char** pEnd);
template <> bool FromString<double>(double* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzString>(EkzString* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzDouble2>(EkzDouble2* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzDouble3>(EkzDouble3* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzDouble4>(EkzDouble4* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzVector2>(EkzVector2* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzVector4>(EkzVector4* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzColor>(EkzColor* pValue, const char* pText, const char** pEnd);
template <> bool FromString<EkzAMatrix>(EkzAMatrix* pValue, const char* pText, const char** pEnd);

// A strided list of numbers into a strided array: of every pSourceStride numbers, those from
// pSourceOffset to pSourceOffset + pSourceCount - 1 are stored in groups of pDestinationStride
// values, after pDestinationOffset defaults and padded with defaults. The number of values
// stored; 0 when more than pValueLimit are wanted; -1 when the text holds something that is not a
// number (the array is corrupted).
template <class T>
int FromStringToArray(const char* pText, T* pDestination, int pValueLimit, int pSourceOffset, int pSourceCount,
                      int pSourceStride, int pDestinationOffset, int pDestinationCount, int pDestinationStride,
                      T pDefaultValue);
template <>
int FromStringToArray<double>(const char* pText, double* pDestination, int pValueLimit, int pSourceOffset,
                              int pSourceCount, int pSourceStride, int pDestinationOffset, int pDestinationCount,
                              int pDestinationStride, double pDefaultValue);

template <class T> EkzString ToString(const T& pValue);
template <> EkzString ToString<EkzVector4>(const EkzVector4& pValue);
template <> EkzString ToString<EkzAMatrix>(const EkzAMatrix& pValue);

// Decodes each '%' with two hexadecimal digits; a '%' without them, and "%00", stay as written.
EkzString DecodePercentEncoding(const EkzString& pText);

// A growable block of plain values through the allocation hooks. Reserving does not touch the
// memory, so a generous bound costs only the address space.
template <class T> class DAE_Values
{
public:
    DAE_Values() = default;
    ~DAE_Values() { EkzFree(mData); }
    DAE_Values(const DAE_Values&) = delete;
    DAE_Values& operator=(const DAE_Values&) = delete;

    int GetCount() const { return mCount; }
    const T* GetArray() const { return mData; }
    T* GetArray() { return mData; }
    T operator[](int pIndex) const { return mData[pIndex]; }
    void Clear() { mCount = 0; }
    // False when the values would not fit an int.
    bool Reserve(EkzInt64 pCapacity)
    {
        if (pCapacity <= mCapacity)
            return true;
        if (pCapacity > 0x7FFFFFFF)
            return false;
        mData = static_cast<T*>(EkzRealloc(mData, EkzAllocSize(static_cast<size_t>(pCapacity), sizeof(T))));
        mCapacity = static_cast<int>(pCapacity);
        return true;
    }
    bool Add(T pValue)
    {
        if (mCount == mCapacity && !Reserve(mCapacity < 16 ? 16 : static_cast<EkzInt64>(mCapacity) * 2))
            return false;
        mData[mCount++] = pValue;
        return true;
    }
    // Room for pCount more values is there already.
    void AddUnchecked(T pValue) { mData[mCount++] = pValue; }

private:
    T* mData = nullptr;
    int mCount = 0;
    int mCapacity = 0;
};

// Appends every number of a text to pValues, at most pLimit of them in all (a negative limit: no
// limit). False at the first text that is no number, or when the text holds more than pLimit.
bool DAE_ReadDoubles(const char* pText, DAE_Values<double>& pValues, EkzInt64 pLimit = -1);
// The same for integers; each must fit 32 bits and be followed by white space or the end.
bool DAE_ReadInts(const char* pText, DAE_Values<int>& pValues, EkzInt64 pLimit = -1);

#endif
