#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADASOURCE_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADASOURCE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"

#include <libxml/tree.h>

#include <string>

class EkzAMatrix;

// COLLADA sources: an array element holding the values as text, then a "technique_common" whose
// accessor tells how to walk it. A source with id S holds the array S + "-array".

// The array element of a type name: "float_array", "Name_array", "int_array", "bool_array",
// "IDREF_array"; empty for any other type (written as "array" with a "type").
EkzString arrayOfType(const EkzString& pType);
// The array element with the text, "id" and "count".
xmlNode* createChildArray(xmlNode* pParent, const EkzString& pType, DAE_TextBuffer& pText, const EkzString& pID,
                          long long pCount);
// "accessor" with "source", "count", "stride" (when not 1) and one "param" per name (unnamed when
// the list is empty), each of the type.
xmlNode* DAE_ExportAccessor14(xmlNode* pTechnique, const EkzString& pSourceRef, long long pCount, int pStride,
                              const char* const* pParams, int pParamCount, const char* pType);
// The matrix's 16 values row by row as COLLADA reads them (the stored matrix column by column).
EkzString matrixToString(const EkzAMatrix& pMatrix);

// A float source (null when its text ran out of memory) of pCount items of pStride components named by pParams: pItem(i, out) gives item
// i's components. Each item is written on a line of its own; the text is built once and handed
// over whole, so large arrays cost one copy.
template <class F>
xmlNode* DAE_ExportFloatSource(xmlNode* pParent, const EkzString& pID, long long pCount, int pStride,
                               const char* const* pParams, F&& pItem)
{
    xmlNode* lSource = DAE_AddChildElement(pParent, "source");
    DAE_AddAttribute(lSource, "id", pID);
    DAE_TextBuffer lText;
    lText.Reserve(static_cast<size_t>(pCount * pStride * 10 + 2));
    lText.Append('\n');
    double lValues[16];
    for (long long i = 0; i < pCount; ++i)
    {
        pItem(i, lValues);
        for (int c = 0; c < pStride; ++c)
        {
            if (c > 0)
                lText.Append(' ');
            lText.AppendDouble(lValues[c]);
        }
        lText.Append('\n');
    }
    if (lText.mFailed)
        return nullptr;
    const EkzString lArrayID = pID + "-array";
    createChildArray(lSource, "float", lText, lArrayID, pCount * pStride);
    xmlNode* lTechnique = DAE_AddChildElement(lSource, "technique_common");
    DAE_ExportAccessor14(lTechnique, EkzString("#") + lArrayID, pCount, pStride, pParams, pStride, "float");
    return lSource;
}

#endif
