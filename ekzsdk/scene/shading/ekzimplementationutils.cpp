/*
 * Finds the implementation of a shading object for a named selector, reading it from an XML
 * description file when none is attached. GetImplementation walks the object and its references;
 * for each it tries the attached implementations, then the matching sources, then the file named
 * by the selector property. The file's path is resolved and its folder checked before
 * ParseXMLImplementationFile turns its elements into tables, operators, constants and properties.
 * The result is kept only if it matches the selector's filter, and is then added to the object, so
 * a lookup on a const object can change the scene.
 */
#include "ekzsdk/scene/shading/ekzimplementationutils.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/base/xmlHelper.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingsentryview.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzconstantentryview.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"
#include "ekzsdk/scene/shading/ekzsemanticentryview.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// The name under which a description file's folder is registered with the reference manager while
// that file is parsed.
const char* const kImplementationPath = "Implementation Path";

// Pairs a selector name with the filter its implementations must pass.
struct Family
{
    const char* mSelector;
    EkzImplementationFilter mFilter;
};

// Built on first use; a function-local static is initialised once even under threads.
const EkzImplementationFilter* FilterFor(const char* pSelector)
{
    // The filter arguments run API, API version, language, language version, so
    // "ImplementationHLSL" asks for DirectX and HLSL in any version. Callers get pointers into
    // this array, which stays in place for as long as the program runs.
    static const Family sFamilies[] = {
        {"ImplementationHLSL", EkzImplementationFilter("DirectX", "*", "HLSL", "*")},
        {"ImplementationCGFX", EkzImplementationFilter("*", "*", "CGFX", "*")},
        {"ImplementationQZS", EkzImplementationFilter("*", "*", "QZS", "*")},
        {"ImplementationMentalRay", EkzImplementationFilter("MentalRay", "*", "MentalRaySL", "*")},
        {"ImplementationTRVL", EkzImplementationFilter("*", "*", "Quorvane", "*")},
        {"ImplementationPreview", EkzImplementationFilter("PreviewColorAPI", "*", "*", "*")},
    };
    if (!pSelector)
        return nullptr;
    for (const Family& lFamily : sFamilies)
        if (std::strcmp(lFamily.mSelector, pSelector) == 0)
            return &lFamily.mFilter;
    return nullptr;
}

EkzImplementation* ResolveReferences(EkzImplementation* pImplementation)
{
    // A chain of references cannot hold more links than the manager has objects; a cycle is
    // cut when the walk comes back to where it began.
    EkzImplementation* lCurrent = pImplementation;
    // Ends on the last implementation reached: with A referring to B and B to C, C is returned. A
    // missing target or one of another class stops the walk at the current one, so a non-null
    // input gives a non-null result.
    while (lCurrent && lCurrent->IsAReferenceTo())
    {
        EkzObject* lNext = lCurrent->GetReferenceTo();
        if (!lNext || !lNext->Is<EkzImplementation>() || lNext == pImplementation)
            break;
        lCurrent = static_cast<EkzImplementation*>(lNext);
    }
    return lCurrent;
}

// The real path of an existing regular file, or empty.
std::string RealFile(const char* pPath)
{
    // realpath follows symbolic links and removes ".." parts, so the folder test later compares
    // where the file really lies. It allocates the buffer, which must go back through free.
    char* lReal = pPath ? realpath(pPath, nullptr) : nullptr;
    if (!lReal)
        return std::string();
    std::string lResult(lReal);
    std::free(lReal);
    struct stat lStat;
    // Folders and devices have real paths too, but only a regular file may pass.
    if (stat(lResult.c_str(), &lStat) != 0 || !S_ISREG(lStat.st_mode))
        return std::string();
    return lResult;
}

bool Inside(const std::string& pFile, const char* pFolder)
{
    if (!pFolder || !pFolder[0])
        return false;
    char* lReal = realpath(pFolder, nullptr);
    if (!lReal)
        return false;
    std::string lFolder(lReal);
    std::free(lReal);
    // The closing slash keeps the match on whole folder names: "/proj/" is a prefix of
    // "/proj/a.xml" but not of "/proj2/a.xml". The root folder already ends in one.
    if (lFolder.empty() || lFolder.back() != '/')
        lFolder += '/';
    return pFile.compare(0, lFolder.size(), lFolder) == 0;
}

// A file a scene names is data: it is read only from the folder of the object's document or
// from a folder the reference manager holds.
bool IsTrustedFile(const std::string& pFile, const EkzObject* pObject, const EkzXRefManager& pXRefs)
{
    if (pFile.empty())
        return false;
    EkzDocument* lDocument = pObject->GetDocument();
    // Either of the document's URLs is enough; an empty one matches nothing.
    if (lDocument && (Inside(pFile, XRefGetDocumentLastSavedUrl(lDocument, false).Buffer()) ||
                      Inside(pFile, XRefGetDocumentUrl(lDocument, false).Buffer())))
        return true;
    for (int i = 0; i < pXRefs.GetXRefProjectCount(); ++i)
        if (Inside(pFile, pXRefs.GetXRefProjectUrl(i)))
            return true;
    return false;
}

// Tries the selector's file; null when it is not trusted, unreadable or filtered out.
EkzImplementation* ReadSelectorFile(const EkzObject* pObject, const EkzProperty& pSelector,
                                    const EkzImplementationFilter* pFilter)
{
    EkzString lPath;
    if (!pSelector.Get(&lPath, eEkzString) || lPath.IsEmpty())
        return nullptr;
    // The manager must exist; FindOwn has tested it before calling.
    EkzXRefManager& lXRefs = pObject->GetEkzManager()->GetXRefManager();
    EkzString lResolved;
    lXRefs.GetResolvedUrl(lPath.Buffer(), pObject->GetDocument(), lResolved);
    const std::string lFile = RealFile(lResolved.Buffer());
    if (!IsTrustedFile(lFile, pObject, lXRefs))
        return nullptr;
    // The folder is registered only after the check, because IsTrustedFile accepts any registered
    // folder and would otherwise let the file vouch for itself. It has to be there during the
    // parse, when the URLs inside the file are resolved through the same manager, and it is
    // removed whatever the parse returns.
    lXRefs.AddXRefProject(kImplementationPath, EkzPathUtils::GetFolderName(lFile.c_str()).Buffer());
    EkzImplementation* lImplementation = ParseXMLImplementationFile(lFile.c_str(), pFilter, pObject);
    lXRefs.RemoveXRefProject(kImplementationPath);
    return lImplementation;
}

// One object's own implementations, without following its reference.
EkzImplementation* FindOwn(const EkzObject* pObject, const char* pSelectorName)
{
    const EkzImplementationFilter* lFilter = FilterFor(pSelectorName);
    if (!lFilter)
        return nullptr;
    const EkzProperty lSelector = pObject->RootProperty.Find(pSelectorName);
    const int lCount = pObject->GetImplementationCount(lFilter);
    // Attached implementations win over everything else, and the last match is taken: of three,
    // the third, with its references resolved.
    if (lCount > 0)
    {
        EkzImplementation* lLast = nullptr;
        for (int i = 0; i < pObject->GetImplementationCount(lFilter); ++i)
            lLast = ResolveReferences(pObject->GetImplementation(i, lFilter));
        return lLast;
    }
    // The two fallbacks below need the selector property on the object; without it neither the
    // sources nor a file is tried.
    if (!lSelector.IsValid() || !pObject->GetEkzManager())
        return nullptr;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzImplementation::ClassId);
    for (int i = 0; i < pObject->RootProperty.GetSrcObjectCount(lCriteria); ++i)
    {
        EkzObject* lSource = pObject->RootProperty.GetSrcObject(lCriteria, i);
        // In contrast to the loop above, the first match ends this search. The filter sees the
        // source itself, before its references are resolved.
        if (lFilter->Match(lSource))
            return ResolveReferences(static_cast<EkzImplementation*>(lSource));
    }
    return ResolveReferences(ReadSelectorFile(pObject, lSelector, lFilter));
}

EkzString Attribute(_xmlNode* pElement, const char* pName, const char* pDefault = "")
{
    return XmlHelper::getStringProp(pElement, pName, pDefault);
}

void SetText(EkzPropertyT<EkzString>& pProperty, const EkzString& pValue)
{
    pProperty.Set(pValue);
}

// Every "|"-separated URL resolved where it can be, joined again.
EkzString ResolvedUrls(const EkzObject* pTable, const EkzString& pUrls)
{
    // "a.fx|b.fx" is resolved as two URLs and rejoined with one "|" between them, in the same
    // order.
    EkzXRefManager& lXRefs = pTable->GetEkzManager()->GetXRefManager();
    EkzString lJoined;
    const int lCount = pUrls.GetTokenCount("|");
    for (int i = 0; i < lCount; ++i)
    {
        EkzString lResolved;
        lXRefs.GetResolvedUrl(pUrls.GetToken(i, "|").Buffer(), lResolved);
        if (i > 0)
            lJoined += "|";
        lJoined += lResolved;
    }
    return lJoined;
}

void ReadLocation(_xmlNode* pElement, EkzBindingTable* pTable, EkzPropertyT<EkzString>& pRelative,
                  EkzPropertyT<EkzString>& pAbsolute, EkzPropertyT<EkzString>& pTag)
{
    // An absent attribute leaves its properties as they were, whereas one that is present but
    // empty is still written. Both URL properties receive the same resolved text.
    if (XmlHelper::hasProp(pElement, "val"))
    {
        const EkzString lUrls = ResolvedUrls(pTable, Attribute(pElement, "val"));
        SetText(pRelative, lUrls);
        SetText(pAbsolute, lUrls);
    }
    if (XmlHelper::hasProp(pElement, "tag"))
        SetText(pTag, Attribute(pElement, "tag"));
}

// A document declaring entities could expand them beyond its size; such files are refused.
bool DeclaresEntities(_xmlNode* pRoot)
{
    xmlDoc* lDocument = pRoot ? pRoot->doc : nullptr;
    // Without a document nothing can be checked, so the answer is to refuse.
    if (!lDocument)
        return true;
    // General and parameter entities both count, whether the DTD stands inside the file or is an
    // external one.
    for (xmlDtd* lDtd : {lDocument->intSubset, lDocument->extSubset})
        if (lDtd && (lDtd->entities || lDtd->pentities))
            return true;
    return false;
}

void DestroyWithParts(EkzImplementation* pImplementation)
{
    // The parts are gathered before any is destroyed, since destroying them while indexing the
    // live sources could shift the indices and skip some.
    std::vector<EkzObject*> lParts;
    const EkzCriteria lCriteria =
        EkzCriteria::ObjectType(EkzBindingTable::ClassId) || EkzCriteria::ObjectType(EkzBindingOperator::ClassId);
    for (int i = 0; i < pImplementation->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        lParts.push_back(pImplementation->RootProperty.GetSrcObject(lCriteria, i));
    for (EkzObject* lPart : lParts)
        lPart->Destroy();
    pImplementation->Destroy();
}
} // namespace

EkzImplementation* GetImplementation(const EkzObject* pObject, const char* pSelectorName)
{
    // Each object of a reference chain is visited once.
    std::vector<const EkzObject*> lVisited;
    for (const EkzObject* lObject = pObject; lObject;)
    {
        lVisited.push_back(lObject);
        if (EkzImplementation* lFound = FindOwn(lObject, pSelectorName))
            return lFound;
        // An unknown selector ends the search here, as no object further along could answer it
        // either.
        if (!FilterFor(pSelectorName) || !lObject->IsAReferenceTo())
            return nullptr;
        // If A refers to B and B back to A, the second step meets A again and the search ends with
        // null.
        lObject = lObject->GetReferenceTo();
        for (const EkzObject* lSeen : lVisited)
            if (lSeen == lObject)
                return nullptr;
    }
    return nullptr;
}

// Building a view with pCreate true gives the side its kind before the text is written; a second
// argument of false picks the destination side and true the source side. The other map readers
// follow the same pattern with another source kind.
void readMapInterface(_xmlNode* pElement, EkzBindingTableEntry& pEntry)
{
    EkzSemanticEntryView(&pEntry, false, true).SetSemantic(Attribute(pElement, "destination").Buffer());
    EkzPropertyEntryView(&pEntry, true, true).SetProperty(Attribute(pElement, "source").Buffer());
}

void readMapBindings(_xmlNode* pElement, EkzBindingTableEntry& pEntry)
{
    EkzSemanticEntryView(&pEntry, false, true).SetSemantic(Attribute(pElement, "destination").Buffer());
    EkzBindingsEntryView(&pEntry, true, true).SetBindingTableName(Attribute(pElement, "source").Buffer());
}

void readMapOperator(_xmlNode* pElement, EkzBindingTableEntry& pEntry)
{
    EkzSemanticEntryView(&pEntry, false, true).SetSemantic(Attribute(pElement, "destination").Buffer());
    EkzOperatorEntryView(&pEntry, true, true).SetOperatorName(Attribute(pElement, "source").Buffer());
}

void readMapConstant(_xmlNode* pElement, EkzBindingTableEntry& pEntry)
{
    EkzSemanticEntryView(&pEntry, false, true).SetSemantic(Attribute(pElement, "destination").Buffer());
    // On a new entry the side's type is "EkzUnknownEntry", so without pCreate the constant's name
    // would be ignored.
    EkzConstantEntryView(&pEntry, true, true).SetConstantName(Attribute(pElement, "source").Buffer());
}

void readConstants(_xmlNode* pElement, EkzImplementation* pImplementation)
{
    if (!pElement || !pImplementation)
        return;
    const EkzProperty lConstants = pImplementation->GetConstants();
    if (!lConstants.IsValid())
        return;
    for (_xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
    {
        // Whitespace and comments between elements are nodes of their own in libxml2 and are
        // passed over.
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        const EkzString lName = Attribute(lChild, "name");
        // Elements with a tag not listed here are ignored, and a missing number or boolean reads
        // as 0 or false.
        if (XmlHelper::isTag(lChild, "float"))
        {
            const float lValue = XmlHelper::getFloatProp(lChild, "val", 0.0f);
            EkzProperty::Create(lConstants, EkzFloatDT, lName.Buffer()).Set(&lValue, eEkzFloat, true);
        }
        else if (XmlHelper::isTag(lChild, "integer"))
        {
            const int lValue = XmlHelper::getIntProp(lChild, "val", 0);
            EkzProperty::Create(lConstants, EkzIntDT, lName.Buffer()).Set(&lValue, eEkzInt, true);
        }
        else if (XmlHelper::isTag(lChild, "boolean"))
        {
            const bool lValue = XmlHelper::getBoolProp(lChild, "val", false);
            EkzProperty::Create(lConstants, EkzBoolDT, lName.Buffer()).Set(&lValue, eEkzBool, true);
        }
        else if (XmlHelper::isTag(lChild, "color"))
        {
            // Alpha is fixed at 1.0, so valR="0.5" alone gives (0.5, 0, 0, 1).
            const EkzColor lValue(XmlHelper::getFloatProp(lChild, "valR", 0.0f),
                                  XmlHelper::getFloatProp(lChild, "valG", 0.0f),
                                  XmlHelper::getFloatProp(lChild, "valB", 0.0f), 1.0);
            EkzProperty::Create(lConstants, EkzColor3DT, lName.Buffer()).Set(&lValue, eEkzDouble4, true);
        }
        else if (XmlHelper::isTag(lChild, "string"))
        {
            const EkzString lValue = XmlHelper::getStringProp(lChild, "val");
            EkzProperty::Create(lConstants, EkzStringDT, lName.Buffer()).Set(&lValue, eEkzString, true);
        }
    }
}

void readBinding(_xmlNode* pElement, EkzBindingTable* pTable)
{
    if (!pElement || !pTable)
        return;
    for (_xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        // An entry is added only once the tag is known, so unknown elements leave no blank entries
        // in the table.
        if (XmlHelper::isTag(lChild, "map_interface"))
            readMapInterface(lChild, pTable->AddNewEntry());
        else if (XmlHelper::isTag(lChild, "map_bindings"))
            readMapBindings(lChild, pTable->AddNewEntry());
        else if (XmlHelper::isTag(lChild, "map_operator"))
            readMapOperator(lChild, pTable->AddNewEntry());
        else if (XmlHelper::isTag(lChild, "desc"))
            ReadLocation(lChild, pTable, pTable->DescRelativeURL, pTable->DescAbsoluteURL, pTable->DescTAG);
        else if (XmlHelper::isTag(lChild, "code"))
            ReadLocation(lChild, pTable, pTable->CodeRelativeURL, pTable->CodeAbsoluteURL, pTable->CodeTAG);
    }
}

void readOperator(_xmlNode* pElement, EkzBindingOperator* pOperator)
{
    if (!pElement || !pOperator)
        return;
    for (_xmlNode* lChild = pElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        // Operators take constants as sources, which tables do not, and have no location elements.
        if (XmlHelper::isTag(lChild, "map_interface"))
            readMapInterface(lChild, pOperator->AddNewEntry());
        else if (XmlHelper::isTag(lChild, "map_operator"))
            readMapOperator(lChild, pOperator->AddNewEntry());
        else if (XmlHelper::isTag(lChild, "map_constant"))
            readMapConstant(lChild, pOperator->AddNewEntry());
    }
}

EkzImplementation* ParseXMLImplementationFile(const char* pPath, const EkzImplementationFilter* pFilter,
                                              const EkzObject* pObject)
{
    if (!pPath || !pObject || !pObject->GetEkzManager())
        return nullptr;
    // Never the network; the helper also never loads external entities or DTDs.
    _xmlNode* lRoot = XmlHelper::getFileRootNode(pPath, XML_PARSE_NONET);
    if (!lRoot)
        return nullptr;
    // Checked before anything is created, so a refused file leaves no object behind. From here on
    // every way out has to free the parsed document.
    if (DeclaresEntities(lRoot))
    {
        XmlHelper::Error("Cannot read file %s", pPath);
        XmlHelper::freeXmlDoc(lRoot);
        return nullptr;
    }
    const EkzString lRender = Attribute(lRoot, "render");
    // Made in the manager, unconnected; it joins pObject only at the end, after the filter has
    // seen its final values.
    EkzImplementation* lImplementation = EkzImplementation::Create(pObject->GetEkzManager(), lRender.Buffer());
    if (!lImplementation)
    {
        XmlHelper::freeXmlDoc(lRoot);
        return nullptr;
    }
    lImplementation->RenderName = lRender;
    for (_xmlNode* lChild = lRoot->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        // Elements are applied in file order: a repeated language, api or root_bindings element
        // overwrites the earlier one, while each bindings or operator element asks for another
        // table or operator.
        if (XmlHelper::isTag(lChild, "language"))
        {
            // A missing attribute replaces the default with an empty text; leaving out the whole
            // element keeps the default.
            SetText(lImplementation->Language, Attribute(lChild, "name"));
            SetText(lImplementation->LanguageVersion, Attribute(lChild, "version"));
        }
        else if (XmlHelper::isTag(lChild, "api"))
        {
            SetText(lImplementation->RenderAPI, Attribute(lChild, "name"));
            SetText(lImplementation->RenderAPIVersion, Attribute(lChild, "version"));
        }
        else if (XmlHelper::isTag(lChild, "root_bindings"))
            SetText(lImplementation->RootBindingName, Attribute(lChild, "name"));
        else if (XmlHelper::isTag(lChild, "constants"))
            readConstants(lChild, lImplementation);
        else if (XmlHelper::isTag(lChild, "bindings"))
            readBinding(lChild, lImplementation->AddNewTable(Attribute(lChild, "name").Buffer(),
                                                             Attribute(lChild, "target", "default").Buffer()));
        else if (XmlHelper::isTag(lChild, "operator"))
            readOperator(lChild, lImplementation->AddNewBindingOperator(Attribute(lChild, "name").Buffer(),
                                                                        Attribute(lChild, "function").Buffer()));
    }
    XmlHelper::freeXmlDoc(lRoot);
    // Only now are the language and API known; a null filter accepts any implementation.
    if (pFilter && !pFilter->Match(lImplementation))
    {
        // Left behind, each call would add another unconnected implementation.
        DestroyWithParts(lImplementation);
        return nullptr;
    }
    // The search takes a const object, yet a successful read attaches its result to it.
    const_cast<EkzObject*>(pObject)->AddImplementation(lImplementation);
    return lImplementation;
}
