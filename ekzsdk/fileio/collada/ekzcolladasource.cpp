// COLLADA sources and their arrays.
#include "ekzsdk/fileio/collada/ekzcolladasource.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"

EkzString arrayOfType(const EkzString& pType)
{
    // The left column holds the type names callers pass, the right one the element tags; "name"
    // and "Name_array" differ in case.
    static const char* const kTypes[][2] = {{"float", "float_array"}, {"name", "Name_array"}, {"int", "int_array"},
                                            {"bool", "bool_array"},   {"IDREF", "IDREF_array"}};
    for (const auto& lType : kTypes)
        if (pType == lType[0])
            return lType[1];
    return "";
}

xmlNode* createChildArray(xmlNode* pParent, const EkzString& pType, DAE_TextBuffer& pText, const EkzString& pID,
                          long long pCount)
{
    const EkzString lTag = arrayOfType(pType);
    xmlNode* lArray = DAE_AddTextChild(pParent, lTag.IsEmpty() ? "array" : lTag.Buffer(), pText);
    // The generic "array" tag does not tell the type of its values, so the attribute carries it.
    if (lTag.IsEmpty())
        DAE_AddAttribute(lArray, "type", pType);
    DAE_AddAttribute(lArray, "id", pID);
    // This counts single values, while the accessor counts items: DAE_ExportFloatSource with 100
    // items of stride 3 gives 300 here and 100 there.
    std::string lCount;
    DAE_AppendInt(lCount, pCount);
    DAE_AddAttribute(lArray, "count", lCount.c_str());
    return lArray;
}

xmlNode* DAE_ExportAccessor14(xmlNode* pTechnique, const EkzString& pSourceRef, long long pCount, int pStride,
                              const char* const* pParams, int pParamCount, const char* pType)
{
    xmlNode* lAccessor = DAE_AddChildElement(pTechnique, "accessor");
    DAE_AddAttribute(lAccessor, "source", pSourceRef);
    std::string lCount;
    DAE_AppendInt(lCount, pCount);
    DAE_AddAttribute(lAccessor, "count", lCount.c_str());
    // COLLADA takes a missing stride as 1.
    if (pStride != 1)
        DAE_AddAttribute(lAccessor, "stride", pStride);
    // Without names a single unnamed param is written, whatever the stride.
    const int lParams = pParams && pParamCount > 0 ? pParamCount : 1;
    for (int i = 0; i < lParams; ++i)
    {
        xmlNode* lParam = DAE_AddChildElement(lAccessor, "param");
        // A null or empty name still gets its param, only without the attribute, so later params
        // keep their positions.
        if (pParams && pParamCount > 0 && pParams[i] && *pParams[i])
            DAE_AddAttribute(lParam, "name", pParams[i]);
        DAE_AddAttribute(lParam, "type", pType);
    }
    return lAccessor;
}

EkzString matrixToString(const EkzAMatrix& pMatrix)
{
    std::string lText;
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4; ++r)
        {
            if (k + r > 0)
                lText += ' ';
            // The inner loop runs over the first index, so Get(3, 0), Get(3, 1) and Get(3, 2), the
            // translation, come out as the 4th, 8th and 12th values, where FromString<EkzAMatrix>
            // reads them back.
            DAE_AppendDouble(lText, pMatrix.Get(r, k));
        }
    return EkzString(lText.c_str());
}
