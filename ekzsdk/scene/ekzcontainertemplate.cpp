/*
 * Reads a template file with libxml2, keeps the parsed document and reports the names of the
 * templates it extends. ParseTemplateFile drives the path: the file is read into memory under a
 * size limit, parsed with entity declarations refused, and its elements are then searched for
 * names. The object also holds a separate list of extended template paths, which the caller fills,
 * and the list of containers that point to it. Destruct releases the document and the paths and
 * detaches the containers.
 */
#include "ekzsdk/scene/ekzcontainertemplate.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzcontainer.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

EkzClassId EkzContainerTemplate::ClassId;

struct EkzContainerTemplate::TemplateDocument
{
    // Null while no document is held; FreeDocument and ParseTemplateFile rely on that.
    xmlDoc* mDocument;
};

namespace
{
// Template files are a few elements; anything this large is not one.
const off_t kLargestTemplateFile = 64 * 1024 * 1024;

const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

bool IsElement(const xmlNode* pNode, const char* pName)
{
    return pNode->type == XML_ELEMENT_NODE && pNode->name && xmlStrcmp(pNode->name, X(pName)) == 0;
}

// The bytes of a regular file. The open never blocks, so a FIFO or device under the name is
// refused instead of hanging the caller.
bool ReadRegularFile(const char* pPath, std::string& pBytes)
{
    const int lDescriptor = open(pPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (lDescriptor < 0)
        return false;
    struct stat lStat;
    // Checks the opened descriptor rather than the path, so the test and the reads below concern
    // the same file even if the name is replaced in between.
    bool lOk = fstat(lDescriptor, &lStat) == 0 && S_ISREG(lStat.st_mode) && lStat.st_size <= kLargestTemplateFile;
    if (lOk)
    {
        pBytes.clear();
        char lBuffer[65536];
        for (;;)
        {
            const ssize_t lRead = read(lDescriptor, lBuffer, sizeof(lBuffer));
            if (lRead == 0)
                break;
            // The limit is checked again because a file can grow after fstat: with 64 MiB already
            // collected, one more byte makes the read fail. The bytes gathered so far stay in
            // pBytes, so callers must go by the return value.
            if (lRead < 0 || static_cast<off_t>(pBytes.size()) + lRead > kLargestTemplateFile)
            {
                lOk = false;
                break;
            }
            pBytes.append(lBuffer, static_cast<size_t>(lRead));
        }
    }
    close(lDescriptor);
    return lOk;
}

// Stops the parse at the first entity declaration: expanded entities multiply the text without
// bound, and the document is refused.
void RefuseEntity(void* pContext, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    // _private carries the address of the lEntities flag in ParseTemplate. Setting it records why
    // the parse stopped, which the context's wellFormed field alone need not show.
    xmlParserCtxt* lContext = static_cast<xmlParserCtxt*>(pContext);
    if (lContext->_private)
        *static_cast<bool*>(lContext->_private) = true;
    xmlStopParser(lContext);
}

// The document, or null when the bytes are not well-formed or declare entities. Never from the
// network, never substituting or loading anything.
xmlDoc* ParseTemplate(const std::string& pBytes, const char* pPath)
{
    // xmlCtxtReadMemory takes the size as an int, so a larger buffer could not be passed without
    // truncation.
    if (pBytes.size() > static_cast<size_t>(INT32_MAX))
        return nullptr;
    xmlParserCtxt* lContext = xmlNewParserCtxt();
    if (!lContext)
        return nullptr;
    bool lEntities = false;
    // The flag and the handler have to be in place before the parse starts. The flag is a local
    // variable, which is fine because the context is freed before this function returns.
    lContext->_private = &lEntities;
    lContext->sax->entityDecl = RefuseEntity;
    const int lOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* lDocument = xmlCtxtReadMemory(lContext, pBytes.data(), static_cast<int>(pBytes.size()), pPath,
                                          nullptr, lOptions);
    // Has to be read before the context is freed. The document is a separate allocation that
    // outlives the context, so a refused one needs its own xmlFreeDoc.
    const bool lWellFormed = lContext->wellFormed != 0;
    xmlFreeParserCtxt(lContext);
    if (lDocument && (lEntities || !lWellFormed))
    {
        xmlFreeDoc(lDocument);
        lDocument = nullptr;
    }
    return lDocument;
}

// The attribute's value, or the empty string when the node, the name or the attribute is missing.
EkzString GetProperty(xmlNode* pNode, const char* pName)
{
    if (!pNode || !pName)
        return EkzString();
    // xmlGetProp returns a string that the caller owns, so it is released with xmlFree once lText
    // has been built from it.
    xmlChar* lValue = xmlGetProp(pNode, X(pName));
    if (!lValue)
        return EkzString();
    const EkzString lText(reinterpret_cast<const char*>(lValue));
    xmlFree(lValue);
    return lText;
}

// The templates that one template extends, appended in document order.
void GetExtendTemplates(xmlNode* pTemplate, EkzArray<EkzString*>& pList)
{
    for (xmlNode* lChild = pTemplate->children; lChild; lChild = lChild->next)
    {
        if (!IsElement(lChild, "extends"))
            continue;
        // The list owns the strings, except when Add fails and the string is deleted here. An
        // "extends" element without a "template" attribute still adds an entry, an empty one.
        EkzString* lName = EkzNew<EkzString>(GetProperty(lChild, "template"));
        if (pList.Add(lName) < 0)
            EkzDelete(lName);
    }
}

void FreeStrings(EkzArray<EkzString*>& pList)
{
    // Clear alone would drop the pointers and leak the strings, so each is deleted first.
    for (int i = 0; i < pList.GetCount(); ++i)
        EkzDelete(pList.GetAt(i));
    pList.Clear();
}
} // namespace

EkzContainerTemplate::EkzContainerTemplate(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mTemplateDocument(nullptr)
{
}

EkzContainerTemplate::~EkzContainerTemplate()
{
    // Clears only the arrays of pointers; the strings are deleted earlier, in Destruct.
    mExtendTemplatePaths.Clear();
    mContainers.Clear();
}

EkzClassId EkzContainerTemplate::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzContainerTemplate::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzContainerTemplate>(pManager, pName, pFrom);
}

EkzContainerTemplate* EkzContainerTemplate::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzContainerTemplate*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzContainerTemplate* EkzContainerTemplate::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzContainerTemplate*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzContainerTemplate::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mTemplateDocument = EkzNew<TemplateDocument>();
    // FreeDocument tests this pointer, so it must be null until a parse sets it.
    mTemplateDocument->mDocument = nullptr;
}

void EkzContainerTemplate::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    const EkzString lEmpty;
    ContainerTemplateName.StaticInit(this, "containerTemplateName", EkzStringDT, lEmpty, pForceSet);
    ContainerTemplatePath.StaticInit(this, "containerTemplatePath", EkzStringDT, lEmpty, pForceSet);
    ContainerTemplatePackageName.StaticInit(this, "containerTemplatePackageName", EkzStringDT, lEmpty, pForceSet);
    ContainerTemplateVersion.StaticInit(this, "containerTemplateVersion", EkzStringDT, lEmpty, pForceSet);
}

void EkzContainerTemplate::Destruct(bool pRecursive)
{
    // Must come before the holder is deleted, since the document is reached through it.
    FreeDocument();
    if (mTemplateDocument)
        EkzDelete(mTemplateDocument);
    mTemplateDocument = nullptr;
    ClearExtendTemplatePath();
    // The containers built with this template must not keep pointing at it.
    for (int i = 0; i < mContainers.GetCount(); ++i)
        mContainers.GetAt(i)->mContainerTemplate = nullptr;
    mContainers.Clear();
    EkzObject::Destruct(pRecursive);
}

// Resets the pointer after freeing, so repeated calls, from Destruct or before each new parse,
// free a document only once.
void EkzContainerTemplate::FreeDocument()
{
    if (mTemplateDocument && mTemplateDocument->mDocument)
    {
        xmlFreeDoc(mTemplateDocument->mDocument);
        mTemplateDocument->mDocument = nullptr;
    }
}

// Drops the previous document first, so a failed read or parse leaves none. Names are appended
// without clearing pExtendTemplateNames, and the caller owns the new strings. A root with two
// "template" children holding two and one "extends" elements adds three names. With a different
// root element the document is kept but no names are added.
void EkzContainerTemplate::ParseTemplateFile(const char* pTemplateFilePath,
                                             EkzArray<EkzString*>& pExtendTemplateNames)
{
    FreeDocument();
    std::string lBytes;
    if (!pTemplateFilePath || !mTemplateDocument || !ReadRegularFile(pTemplateFilePath, lBytes))
        return;
    mTemplateDocument->mDocument = ParseTemplate(lBytes, pTemplateFilePath);
    xmlNode* lRoot = mTemplateDocument->mDocument ? xmlDocGetRootElement(mTemplateDocument->mDocument) : nullptr;
    if (!lRoot || !IsElement(lRoot, "templates"))
        return;
    for (xmlNode* lChild = lRoot->children; lChild; lChild = lChild->next)
        if (IsElement(lChild, "template"))
            GetExtendTemplates(lChild, pExtendTemplateNames);
}

void EkzContainerTemplate::AddExtendTemplatePath(const char* pExtendTemplatePath)
{
    // The object keeps its own string and deletes it in ClearExtendTemplatePath, or right here if
    // it cannot be added.
    EkzString* lPath = EkzNew<EkzString>(pExtendTemplatePath);
    if (mExtendTemplatePaths.Add(lPath) < 0)
        EkzDelete(lPath);
}

int EkzContainerTemplate::GetExtendTemplateCount() const
{
    return mExtendTemplatePaths.GetCount();
}

const char* EkzContainerTemplate::GetExtendTemplatePathAt(int pIndex) const
{
    // An index out of range gives null. The returned text belongs to this object and is valid only
    // until the paths are cleared.
    if (pIndex < 0 || pIndex >= mExtendTemplatePaths.GetCount())
        return nullptr;
    return mExtendTemplatePaths.GetAt(pIndex)->Buffer();
}

// Also run by Destruct; afterwards the count is zero and pointers obtained from
// GetExtendTemplatePathAt are dangling.
void EkzContainerTemplate::ClearExtendTemplatePath()
{
    FreeStrings(mExtendTemplatePaths);
}
