#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADAWRITEUTILS_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADAWRITEUTILS_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <libxml/tree.h>

#include <string>

class EkzColor;
class EkzVector4;

// Element builders of the COLLADA writer. Each adds its node as the last child (or attribute) of
// the node it is given and returns what it made. Text is escaped on save ('&' and '<' survive).

// Direction of a COLLADA 1.3 parameter: "IN", "OUT", "INOUT"; other values write no attribute.
enum DAE_Flow
{
    kIN = 0,
    kOUT = 1,
    kINOUT = 2
};

// A double as text: printf's "%f" when that reads back to the same value, else the shortest form
// that does (so small and large values keep their digits); infinities and NaN as "INF", "-INF"
// and "NaN". Whatever the numeric locale.
EkzString DAE_DoubleToText(double pValue);
void DAE_AppendDouble(std::string& pText, double pValue);
// The same text into pOut (64 bytes at least); its length.
int DAE_FormatDouble(char* pOut, double pValue);

// A text grown in the XML library's own memory, handed to the tree without a copy: arrays of
// positions, normals and indices are the largest part of a document.
struct DAE_TextBuffer
{
    DAE_TextBuffer() = default;
    ~DAE_TextBuffer();
    DAE_TextBuffer(const DAE_TextBuffer&) = delete;
    DAE_TextBuffer& operator=(const DAE_TextBuffer&) = delete;
    // Room for pMore more bytes and the end mark; false (and the text marked failed) when
    // memory runs out.
    bool Reserve(size_t pMore);
    void Append(char pCharacter);
    void AppendDouble(double pValue);
    void AppendInt(long long pValue);

    xmlChar* mText = nullptr;
    size_t mLength = 0;
    size_t mCapacity = 0;
    bool mFailed = false;
    // No character appended so far that the document's text escapes or that is not ASCII.
    bool mPlain = true;
};
void DAE_AppendInt(std::string& pText, long long pValue);
// A child element holding the text as it is (no entity references are read in it).
xmlNode* DAE_AddTextChild(xmlNode* pParent, const char* pName, const std::string& pText);
// The same, taking the buffer's text over (the buffer is empty afterwards). A failed buffer adds
// the element without text.
xmlNode* DAE_AddTextChild(xmlNode* pParent, const char* pName, DAE_TextBuffer& pText);

xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName);
xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const EkzString& pText);
xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, const char (&pText)[32]);
xmlNode* DAE_AddChildElement(xmlNode* pParent, const char* pName, double pValue);
xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, const EkzString& pValue);
xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, const char* pValue);
xmlAttr* DAE_AddAttribute(xmlNode* pElement, const EkzString& pName, int pValue);
xmlNode* DAE_AddTechnique(xmlNode* pParent, const char* pProfile);
void DAE_AddFlow(xmlNode* pElement, int pFlow);

// One "input": "semantic", then "idx" (or "offset" and "set"), then "source" = "#" + id. A null id
// and an index, offset or set of -1 write no attribute.
void DAE_AddInput(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pIndex = -1);
void DAE_AddInput14(xmlNode* pParent, const char* pSemantic, const char* pSourceID, int pOffset = -1,
                    int pSet = -1);

// Effect parameters: with a flow the 1.3 "param" form, without it the 1.4 form (an element named
// after the parameter holding a typed value with a "sid").
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzColor& pColor, int pFlow);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzColor& pColor);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzDouble3& pColor);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzVector4& pVector, int pFlow);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const EkzVector4& pVector);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, double pValue, int pFlow);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, double pValue);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, bool pValue, int pFlow);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, bool pValue);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const char* pType, const EkzString& pValue, int pFlow);
xmlNode* DAE_AddParameter(xmlNode* pParent, const char* pName, const char* pType, const EkzString& pValue);

#endif
