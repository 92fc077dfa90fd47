// Element builders of the COLLADA writer.
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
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

void DAE_AppendDouble(std::string& pText, double pValue)
{
    if (std::isnan(pValue))
    {
        pText += "NaN";
        return;
    }
    if (std::isinf(pValue))
    {
        pText += pValue < 0.0 ? "-INF" : "INF";
        return;
    }
    char lBuffer[64];
    // Most values are whole millionths: their "%f" text comes straight from the integer, and it
    // reads back to the same value when the millionths divide back to it.
    if (std::fabs(pValue) < 1e9)
    {
        const double lScaled = std::nearbyint(pValue * 1e6);
        if (lScaled / 1e6 == pValue)
        {
            long long lMillionths = static_cast<long long>(lScaled);
            char* lAt = lBuffer;
            if (std::signbit(pValue))
                *lAt++ = '-';
            if (lMillionths < 0)
                lMillionths = -lMillionths;
            lAt = std::to_chars(lAt, lBuffer + 40, lMillionths / 1000000).ptr;
            *lAt++ = '.';
            long long lFraction = lMillionths % 1000000;
            for (int d = 5; d >= 0; --d)
            {
                lAt[d] = static_cast<char>('0' + lFraction % 10);
                lFraction /= 10;
            }
            pText.append(lBuffer, static_cast<size_t>(lAt + 6 - lBuffer));
            return;
        }
    }
    // Else the "%f" text when it reads back to the same value, else the shortest text that does
    // (so small and large values keep their digits). Neither depends on the numeric locale.
    std::to_chars_result lFixed = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue, std::chars_format::fixed, 6);
    if (lFixed.ec == std::errc())
    {
        double lBack = 0.0;
        std::from_chars(lBuffer, lFixed.ptr, lBack);
        if (lBack == pValue)
        {
            pText.append(lBuffer, static_cast<size_t>(lFixed.ptr - lBuffer));
            return;
        }
    }
    const std::to_chars_result lShortest = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue);
    pText.append(lBuffer, static_cast<size_t>(lShortest.ptr - lBuffer));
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
    if (lElement && !pText.empty())
        xmlNodeAddContentLen(lElement, X(pText.data()), static_cast<int>(pText.size()));
    return lElement;
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName)
{
    return xmlNewChild(pParent, nullptr, X(pName), nullptr);
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const EkzString& pText)
{
    return xmlNewTextChild(pParent, nullptr, X(pName), X(pText.Buffer()));
}

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const char (&pText)[32])
{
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
    return xmlNewProp(pElement, X(pName.Buffer()), X(pValue.Buffer()));
}

xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, const char* pValue)
{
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
    static const char* const kFlows[] = {"IN", "OUT", "INOUT"};
    if (pFlow >= kIN && pFlow <= kINOUT)
        DAE_AddAttribute(pElement, "flow", kFlows[pFlow]);
}

void DAE_AddInput(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pIndex)
{
    xmlNode* lInput = DAE_AddChildElement(pParent, "input");
    DAE_AddAttribute(lInput, "semantic", pSemantic);
    if (pIndex != -1)
        DAE_AddAttribute(lInput, "idx", pIndex);
    if (pSourceID)
        DAE_AddAttribute(lInput, "source", EkzString("#") + pSourceID);
}

void DAE_AddInput14(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pOffset, int pSet)
{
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
    const double lValues[] = {pColor[0], pColor[1], pColor[2], 1.0};
    return AddValue(pParent, pName, "color", Join(lValues, 4));
}

xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzVector4& pVector, int pFlow)
{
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
    xmlNode* lOuter = DAE_AddChildElement(pParent, pName, pValue);
    DAE_AddAttribute(lOuter, "sid", pName);
    if (pType)
        DAE_AddChildElement(lOuter, pType, pValue);
    return lOuter;
}
