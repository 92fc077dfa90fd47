// Element builders of the COLLADA writer.
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <libxml/parserInternals.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace
{
// The cast changes only the pointer type: nothing is copied, so the bytes must stay alive for the
// length of the libxml2 call they are passed to.
const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

EkzString Join(const double* pValues, int pCount)
{
    EkzString lText;
    for (int i = 0; i < pCount; ++i)
    {
        if (i > 0)
            lText += " ";
        lText += DAE_DoubleToText(pValues[i]);
    }
    return lText;
}

const char* BoolText(bool pValue)
{
    return pValue ? "TRUE" : "FALSE";
}

// The 1.3 "param" form.
xmlNode* AddParam(xmlNode* pParent, const char* pName, const char* pType, const EkzString& pText, int pFlow)
{
    // Attributes are appended in call order, so the saved element reads "name", "type", "flow". A
    // null pType leaves "type" out, and a flow outside the enum leaves "flow" out.
    xmlNode* lParam = DAE_AddChildElement(pParent, "param", pText);
    DAE_AddAttribute(lParam, "name", pName);
    if (pType)
        DAE_AddAttribute(lParam, "type", pType);
    DAE_AddFlow(lParam, pFlow);
    return lParam;
}

// The 1.4 form: an element named after the parameter holding a typed value with a "sid".
xmlNode* AddValue(xmlNode* pParent, const char* pName, const char* pValueTag, const EkzString& pText)
{
    // The outer element is returned, not the typed one, so anything a caller adds lands beside the
    // value. For pName "shininess" and tag "float", the "float" element carries sid "shininess"
    // inside an element "shininess".
    xmlNode* lOuter = DAE_AddChildElement(pParent, pName);
    xmlNode* lValue = DAE_AddChildElement(lOuter, pValueTag, pText);
    DAE_AddAttribute(lValue, "sid", pName);
    return lOuter;
}
} // namespace

EkzString DAE_DoubleToText(double pValue)
{
    std::string lText;
    DAE_AppendDouble(lText, pValue);
    return EkzString(lText.c_str());
}

// Writes no end mark, so callers must use the returned length. The forms are tried from cheapest
// to dearest: special values, whole millionths, the shortest text, then a fixed text for large
// values.
int DAE_FormatDouble(char* pOut, double pValue)
{
    // NaN and the infinities are handled first because std::to_chars would spell them in lower
    // case.
    if (std::isnan(pValue))
    {
        std::memcpy(pOut, "NaN", 3);
        return 3;
    }
    if (std::isinf(pValue))
    {
        std::memcpy(pOut, pValue < 0.0 ? "-INF" : "INF", pValue < 0.0 ? 4 : 3);
        return pValue < 0.0 ? 4 : 3;
    }
    // Most values are whole millionths: their "%f" text comes straight from the integer, and it
    // reads back to the same value when the millionths divide back to it.
    if (std::fabs(pValue) < 1e9)
    {
        // Below 1e9 the scaled value stays under 1e15, where a double holds whole numbers exactly,
        // so the later cast to long long loses nothing. 1.5 becomes 1500000 and divides back to
        // 1.5, giving "1.500000"; a third becomes 333333, which divides back to another value and
        // falls through.
        const double lScaled = std::nearbyint(pValue * 1e6);
        if (lScaled / 1e6 == pValue)
        {
            long long lMillionths = static_cast<long long>(lScaled);
            char* lAt = pOut;
            // The sign is taken from the double because the integer has no negative zero: -0.0
            // must come out as "-0.000000" to read back with its sign.
            if (std::signbit(pValue))
                *lAt++ = '-';
            if (lMillionths < 0)
                lMillionths = -lMillionths;
            lAt = std::to_chars(lAt, pOut + 40, lMillionths / 1000000).ptr;
            *lAt++ = '.';
            long long lFraction = lMillionths % 1000000;
            // Filled from the last decimal to the first, always six digits, so leading zeros
            // survive: 2.05 leaves the fraction 50000, written as "050000".
            for (int d = 5; d >= 0; --d)
            {
                lAt[d] = static_cast<char>('0' + lFraction % 10);
                lFraction /= 10;
            }
            return static_cast<int>(lAt + 6 - pOut);
        }
    }
    // Else the shortest text that reads back to the value, padded to the "%f" form when it has
    // no more than six decimals (then that form reads back too). Neither depends on the locale.
    char* const lEnd = std::to_chars(pOut, pOut + 48, pValue).ptr;
    const int lLength = static_cast<int>(lEnd - pOut);
    // The text has no end mark, so the searches are bounded by its length.
    const char* lExponent = static_cast<const char*>(std::memchr(pOut, 'e', static_cast<size_t>(lLength)));
    if (!lExponent)
    {
        const char* lPoint = static_cast<const char*>(std::memchr(pOut, '.', static_cast<size_t>(lLength)));
        // -1 stands for no decimal point at all. 1234567890 then gains a point and six zeros,
        // 1234567890.5 gains five zeros, and 0.1234567, with seven decimals, is returned as it is.
        const int lDecimals = lPoint ? static_cast<int>(lEnd - lPoint - 1) : -1;
        if (lDecimals > 6)
            return lLength;
        char* lAt = lEnd;
        if (lDecimals < 0)
            *lAt++ = '.';
        for (int d = lDecimals < 0 ? 0 : lDecimals; d < 6; ++d)
            *lAt++ = '0';
        return static_cast<int>(lAt - pOut);
    }
    // Large values: their "%f" text when it reads back.
    char lFixed[400];
    // The largest double needs 309 digits before the point, so 400 bytes hold any fixed text. It
    // goes to a separate buffer because pOut must keep the shortest form as the fallback.
    const std::to_chars_result lText = std::to_chars(lFixed, lFixed + sizeof(lFixed), pValue, std::chars_format::fixed, 6);
    // Negative exponents are left alone, since six decimals would lose their digits. 3e9 arrives
    // as "3e+09" and leaves as "3000000000.000000"; 1e41 would take 49 characters and stays
    // "1e+41". The limit of 48 keeps the result within the 64 bytes callers provide.
    if (lExponent[1] != '-' && lText.ec == std::errc() && lText.ptr - lFixed <= 48)
    {
        double lBack = 0.0;
        std::from_chars(lFixed, lText.ptr, lBack);
        if (lBack == pValue)
        {
            std::memcpy(pOut, lFixed, static_cast<size_t>(lText.ptr - lFixed));
            return static_cast<int>(lText.ptr - lFixed);
        }
    }
    return lLength;
}

void DAE_AppendDouble(std::string& pText, double pValue)
{
    char lBuffer[64];
    pText.append(lBuffer, static_cast<size_t>(DAE_FormatDouble(lBuffer, pValue)));
}

DAE_TextBuffer::~DAE_TextBuffer()
{
    // The text is null once a tree has taken it over, so it is freed here only while the buffer
    // still owns it.
    if (mText)
        xmlFree(mText);
}

bool DAE_TextBuffer::Reserve(size_t pMore)
{
    // The extra byte is kept for the end mark, which DAE_AddTextChild writes without reserving
    // again.
    if (mLength + pMore + 1 <= mCapacity)
        return true;
    // Doubling keeps the number of reallocations low on long arrays. The first call, with nothing
    // held yet, takes the second amount: Reserve(1) allocates 4098 bytes.
    const size_t lCapacity = std::max(mCapacity * 2, mLength + pMore + 1 + 4096);
    xmlChar* lText = static_cast<xmlChar*>(mText ? xmlRealloc(mText, lCapacity) : xmlMalloc(lCapacity));
    if (!lText)
    {
        // The old block stays valid and owned when reallocation fails. A smaller append may still
        // fit later, but the flag stays set, so a text with a gap in it never reaches the tree.
        mFailed = true;
        return false;
    }
    mText = lText;
    mCapacity = lCapacity;
    return true;
}

void DAE_TextBuffer::Append(char pCharacter)
{
    // Compared as unsigned, because where char is signed a byte from 0x80 up would be negative and
    // miss the non-ASCII test.
    const unsigned char lByte = static_cast<unsigned char>(pCharacter);
    if (lByte == '<' || lByte == '>' || lByte == '&' || lByte >= 0x80 || (lByte < 0x20 && lByte != '\n' && lByte != '\t'))
        mPlain = false;
    if (Reserve(1))
        mText[mLength++] = static_cast<xmlChar>(pCharacter);
}

void DAE_TextBuffer::AppendDouble(double pValue)
{
    // 64 is the room DAE_FormatDouble asks for, as it writes straight into the block. mPlain needs
    // no update: digits, signs, a point, an exponent and the special names are all plain ASCII.
    if (Reserve(64))
        mLength += static_cast<size_t>(DAE_FormatDouble(reinterpret_cast<char*>(mText) + mLength, pValue));
}

void DAE_TextBuffer::AppendInt(long long pValue)
{
    // The longest 64-bit integer takes 20 characters with its sign, so 24 suffice and the
    // conversion cannot run out of room.
    if (Reserve(24))
        mLength += static_cast<size_t>(
            std::to_chars(reinterpret_cast<char*>(mText) + mLength, reinterpret_cast<char*>(mText) + mLength + 24, pValue)
                .ptr -
            (reinterpret_cast<char*>(mText) + mLength));
}

xmlNode* DAE_AddTextChild(xmlNode* pParent, const char* pName, DAE_TextBuffer& pText)
{
    xmlNode* lElement = xmlNewChild(pParent, nullptr, X(pName), nullptr);
    // On this and the next early return the buffer keeps its text, and its destructor frees it.
    if (!lElement || pText.mFailed || pText.mLength == 0)
        return lElement;
    // The text node takes the buffer over: the tree frees it with the allocator that made it.
    xmlNode* lText = xmlNewText(nullptr);
    if (!lText)
        return lElement;
    pText.mText[pText.mLength] = 0;
    lText->content = pText.mText;
    // Numbers and plain names come out of the escape pass unchanged: the saver skips that pass
    // for text marked so, which on long arrays is a good part of the write.
    if (pText.mPlain)
        lText->name = xmlStringTextNoenc;
    // Ownership has passed to the text node, so the pointer is cleared to prevent a second free.
    // The element is new and has no children, so xmlAddChild has no neighbouring text to merge
    // this node into.
    pText.mText = nullptr;
    pText.mLength = pText.mCapacity = 0;
    xmlAddChild(lElement, lText);
    return lElement;
}

void DAE_AppendInt(std::string& pText, long long pValue)
{
    char lBuffer[24];
    const std::to_chars_result lEnd = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue);
    pText.append(lBuffer, static_cast<size_t>(lEnd.ptr - lBuffer));
}

xmlNode* DAE_AddTextChild(xmlNode* pParent, const char* pName, const std::string& pText)
{
    xmlNode* lElement = xmlNewChild(pParent, nullptr, X(pName), nullptr);
    // An empty text adds no text node, leaving the element without children.
    if (lElement && !pText.empty())
        xmlNodeAddContentLen(lElement, X(pText.data()), static_cast<int>(pText.size()));
    return lElement;
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName)
{
    // With a null namespace argument libxml2 gives the child its parent's namespace, so elements
    // built here stay in the namespace of the node they hang from.
    return xmlNewChild(pParent, nullptr, X(pName), nullptr);
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const EkzString& pText)
{
    // xmlNewTextChild takes the text literally. xmlNewChild would read entity references in it,
    // and a bare '&' in a name would be misread.
    return xmlNewTextChild(pParent, nullptr, X(pName), X(pText.Buffer()));
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const char (&pText)[32])
{
    // The array may use all 32 characters with no end mark, so the copy has one byte more. A
    // shorter text still ends at its own mark.
    char lText[33];
    for (int i = 0; i < 32; ++i)
        lText[i] = pText[i];
    lText[32] = '\0';
    return xmlNewTextChild(pParent, nullptr, X(pName), X(lText));
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, double pValue)
{
    return DAE_AddChildElement(pParent, pName, DAE_DoubleToText(pValue));
}

xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, const EkzString& pValue)
{
    // xmlNewProp does not look for an existing attribute of that name, so callers must add each
    // name only once per element.
    return xmlNewProp(pElement, X(pName.Buffer()), X(pValue.Buffer()));
}

xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, const char* pValue)
{
    // A null value still writes the attribute, with an empty text.
    return xmlNewProp(pElement, X(pName.Buffer()), X(pValue ? pValue : ""));
}

xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, int pValue)
{
    return DAE_AddAttribute(pElement, pName, EkzString(pValue));
}

xmlNode* DAE_AddTechnique(xmlNode* pParent, const char* pProfile)
{
    xmlNode* lTechnique = DAE_AddChildElement(pParent, "technique");
    DAE_AddAttribute(lTechnique, "profile", pProfile);
    return lTechnique;
}

void DAE_AddFlow(xmlNode* pElement, int pFlow)
{
    // Indexed by DAE_Flow, so the order here must follow the enum's values.
    static const char* const kFlows[] = {"IN", "OUT", "INOUT"};
    if (pFlow >= kIN && pFlow <= kINOUT)
        DAE_AddAttribute(pElement, "flow", kFlows[pFlow]);
}

void DAE_AddInput(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pIndex)
{
    xmlNode* lInput = DAE_AddChildElement(pParent, "input");
    DAE_AddAttribute(lInput, "semantic", pSemantic);
    // Only -1 means absent; 0 is a real index and is written.
    if (pIndex != -1)
        DAE_AddAttribute(lInput, "idx", pIndex);
    if (pSourceID)
        DAE_AddAttribute(lInput, "source", EkzString("#") + pSourceID);
}

void DAE_AddInput14(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pOffset, int pSet)
{
    // Semantic "VERTEX", id "mesh-vertices" and offset 0 with the default set give semantic
    // "VERTEX", offset "0" and source "#mesh-vertices", with no "set".
    xmlNode* lInput = DAE_AddChildElement(pParent, "input");
    DAE_AddAttribute(lInput, "semantic", pSemantic);
    if (pOffset != -1)
        DAE_AddAttribute(lInput, "offset", pOffset);
    if (pSet != -1)
        DAE_AddAttribute(lInput, "set", pSet);
    if (pSourceID)
        DAE_AddAttribute(lInput, "source", EkzString("#") + pSourceID);
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzColor& pColor, int pFlow)
{
    // Alpha is dropped here, as the type is "float3"; the overload without a flow writes it as a
    // fourth number.
    const double lValues[] = {pColor.mRed, pColor.mGreen, pColor.mBlue};
    return AddParam(pParent, pName, "float3", Join(lValues, 3), pFlow);
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzColor& pColor)
{
    const double lValues[] = {pColor.mRed, pColor.mGreen, pColor.mBlue, pColor.mAlpha};
    return AddValue(pParent, pName, "color", Join(lValues, 4));
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzDouble3& pColor)
{
    // The colour has no alpha of its own, so 1.0 fills the fourth place of "color".
    const double lValues[] = {pColor[0], pColor[1], pColor[2], 1.0};
    return AddValue(pParent, pName, "color", Join(lValues, 4));
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzVector4& pVector, int pFlow)
{
    // Only the first three components are written; the fourth is ignored.
    return AddParam(pParent, pName, "float3", Join(pVector.mData, 3), pFlow);
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzVector4& pVector)
{
    return AddValue(pParent, pName, "float3", Join(pVector.mData, 3));
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, double pValue, int pFlow)
{
    return AddParam(pParent, pName, "float", DAE_DoubleToText(pValue), pFlow);
}

// Pass a real double: an int converts equally well to the bool overload, and the call would be
// ambiguous.
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, double pValue)
{
    return AddValue(pParent, pName, "float", DAE_DoubleToText(pValue));
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, bool pValue, int pFlow)
{
    return AddParam(pParent, pName, "bool", BoolText(pValue), pFlow);
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, bool pValue)
{
    // Unlike the other typed forms, the text and the "sid" sit on the parameter's own element, and
    // a "type" child holding "bool" names the type.
    xmlNode* lOuter = DAE_AddChildElement(pParent, pName, EkzString(BoolText(pValue)));
    DAE_AddAttribute(lOuter, "sid", pName);
    DAE_AddChildElement(lOuter, "type", EkzString("bool"));
    return lOuter;
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const char* pType, const EkzString& pValue, int pFlow)
{
    return AddParam(pParent, pName, pType, pValue, pFlow);
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const char* pType, const EkzString& pValue)
{
    // The value is written twice, as the outer element's text and inside a child named after
    // pType. A null pType leaves only the first.
    xmlNode* lOuter = DAE_AddChildElement(pParent, pName, pValue);
    DAE_AddAttribute(lOuter, "sid", pName);
    if (pType)
        DAE_AddChildElement(lOuter, pType, pValue);
    return lOuter;
}
