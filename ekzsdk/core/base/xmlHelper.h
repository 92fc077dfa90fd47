#ifndef EKZSDK_CORE_BASE_XMLHELPER_H
#define EKZSDK_CORE_BASE_XMLHELPER_H

#include "ekzsdk/core/base/ekzstring.h"

struct _xmlNode;
struct _xmlDoc;
struct _xmlParserCtxt;

// Called on every node of a walk; returning false skips the node's subtree.
typedef bool (*XmlHelperReadCallback)(_xmlNode* pNode, void* pUserData);

// Stateless reading helpers over a parsed document tree. Names compare without regard
// to ASCII case.
class XmlHelper
{
public:
    // Prints "Error: ", the fixed format with its arguments, and a newline.
    static void Error(const char* pFormat, const char* pArg1 = nullptr, const char* pArg2 = nullptr);

    // The root element of the parsed file or text, or null. Documents never reach the
    // network, and external entities and external DTDs are never loaded, whatever the
    // options ask for. The caller frees the document with freeXmlDoc.
    static _xmlNode* getFileRootNode(const char* pPath, int pParserOptions = 0,
                                     _xmlParserCtxt* pContext = nullptr);
    static _xmlNode* getBufferRootNode(const char* pText, int pParserOptions = 0,
                                       _xmlParserCtxt* pContext = nullptr);
    static void freeXmlDoc(_xmlNode* pNode);
    static void freeXmlDoc(_xmlDoc* pDocument);

    static void recurseRead(_xmlNode* pNode, XmlHelperReadCallback pCallback, void* pUserData);

    static _xmlNode* findFirstChild(_xmlNode* pNode, const char* pTag);
    static _xmlNode* findFirstNode(_xmlNode* pNode, const char* pTag);

    static bool hasProp(_xmlNode* pNode, const char* pName);
    static EkzString getStringProp(_xmlNode* pNode, const char* pName, const char* pDefault = nullptr);
    static bool setStringProp(_xmlNode* pNode, const char* pName, const char* pValue);
    static float getFloatProp(_xmlNode* pNode, const char* pName, float pDefault);
    static int getIntProp(_xmlNode* pNode, const char* pName, int pDefault);
    static bool getBoolProp(_xmlNode* pNode, const char* pName, bool pDefault);
    static bool isTag(_xmlNode* pNode, const char* pTag);
};

// Builds a new document element by element. Any failed step clears the good flag for
// good: later steps do nothing and Save refuses.
class EasyXmlWriter
{
public:
    EasyXmlWriter();
    ~EasyXmlWriter();
    EasyXmlWriter(const EasyXmlWriter&) = delete;
    EasyXmlWriter& operator=(const EasyXmlWriter&) = delete;

    bool IsGood() const;
    bool StartElement(const char* pName);
    bool EndElement();
    void WriteElement(const char* pName, const char* pText);
    bool WriteContent(const char* pText);
    bool AddAttr(const char* pName, const char* pValue);
    bool SetRootNode(_xmlNode* pElement);
    bool CreateNewNode(const char* pName, const char* pText, _xmlNode*& pElement);
    // Indented, encoded in UTF-8.
    bool Save(const char* pPath);

private:
    struct State;
    State* mState;
};

#endif
