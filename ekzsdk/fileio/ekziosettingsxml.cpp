// XML option files of the IO-settings tree: one element per savable option, named after it, whose
// attributes hold its interface flags, label, data type and value. Reading applies a file to the
// options that exist and creates none.
#include "ekzsdk/fileio/ekziosettingsxml.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/xmlHelper.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <libxml/tree.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>
#include <strings.h>

namespace
{
// Deeper files are refused element by element rather than walked on the stack.
const int kMaxDepth = 256;

const char* FlagText(const EkzProperty& pProperty, EkzPropertyFlags::EFlags pFlag)
{
    return pProperty.GetFlag(pFlag) ? "1" : "0";
}

bool IsEnumType(const EkzDataType& pType)
{
    return pType == EkzEnumDT || pType == EkzAliasDT;
}

// The shortest "%g"-style text that reads back as the same double: "%g" itself where it does
// (30, 9e-05), more digits only where six would lose the value.
void FormatDouble(double pValue, char* pText, size_t pSize)
{
    for (int lDigits = 6; lDigits <= 17; ++lDigits)
    {
        std::snprintf(pText, pSize, "%.*g", lDigits, pValue);
        if (std::strtod(pText, nullptr) == pValue)
            return;
    }
    // NaN never compares equal; "%g" is what reads back for it.
    std::snprintf(pText, pSize, "%g", pValue);
}

// The "min" and "max" attributes of the limits the option has.
template <class Sink> void AddLimitAttributes(Sink& pWriter, const EkzProperty& pProperty, bool pInteger)
{
    const double lLimits[2] = {pProperty.GetMinLimit(), pProperty.GetMaxLimit()};
    const bool lHas[2] = {pProperty.HasMinLimit(), pProperty.HasMaxLimit()};
    const char* const lNames[2] = {"min", "max"};
    char lText[128];
    for (int i = 0; i < 2; ++i)
    {
        if (!lHas[i])
            continue;
        if (pInteger)
        {
            // Truncated, and kept within int so that the conversion is defined.
            const double lLimit = lLimits[i] != lLimits[i] ? 0.0
                                  : lLimits[i] < INT_MIN   ? INT_MIN
                                  : lLimits[i] > INT_MAX   ? INT_MAX
                                                           : lLimits[i];
            std::snprintf(lText, sizeof(lText), "%d", static_cast<int>(lLimit));
        }
        else
        {
            FormatDouble(lLimits[i], lText, sizeof(lText));
        }
        pWriter.AddAttr(lNames[i], lText);
    }
}

// The value attributes of one option, by the identity of its data type.
template <class Sink>
void AddValueAttributes(Sink& pWriter, const EkzProperty& pProperty, const EkzDataType& pType)
{
    char lText[128];
    if (pType == EkzBoolDT)
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        pWriter.AddAttr("v", lValue ? "1" : "0");
    }
    else if (pType == EkzIntDT)
    {
        int lValue = 0;
        pProperty.Get(&lValue, eEkzInt);
        std::snprintf(lText, sizeof(lText), "%d", lValue);
        pWriter.AddAttr("v", lText);
        AddLimitAttributes(pWriter, pProperty, true);
    }
    else if (pType == EkzDoubleDT)
    {
        double lValue = 0.0;
        pProperty.Get(&lValue, eEkzDouble);
        FormatDouble(lValue, lText, sizeof(lText));
        pWriter.AddAttr("v", lText);
        AddLimitAttributes(pWriter, pProperty, false);
    }
    else if (pType == EkzTimeDT)
    {
        EkzTime lValue;
        pProperty.Get(&lValue, eEkzTime);
        char lTime[100] = {0};
        lValue.GetTimeString(lTime, sizeof(lTime), 5, EkzTime::eDefaultMode, EkzTime::eSMPTE);
        pWriter.AddAttr("v", lTime);
    }
    else if (pType == EkzStringDT || pType == EkzWarningDT)
    {
        EkzString lValue;
        pProperty.Get(&lValue, eEkzString);
        pWriter.AddAttr("v", lValue.Buffer());
    }
    else if (IsEnumType(pType))
    {
        int lSelected = -1;
        pProperty.Get(&lSelected, eEkzInt);
        if (lSelected >= 0)
        {
            const char* lItem = pProperty.GetEnumValue(lSelected);
            pWriter.AddAttr("enumSelected", lItem ? lItem : "");
            std::snprintf(lText, sizeof(lText), "%d", lSelected);
            pWriter.AddAttr("v", lText);
        }
        const int lCount = pProperty.GetEnumCount();
        for (int i = 0; i < lCount; ++i)
        {
            const char* lItem = pProperty.GetEnumValue(i);
            std::snprintf(lText, sizeof(lText), "enumItem_%d", i);
            pWriter.AddAttr(lText, lItem ? lItem : "");
        }
    }
}

// Every attribute of one option's element, in the order files carry them.
template <class Sink> void AddOptionAttributes(Sink& pWriter, const EkzProperty& pProperty)
{
    const EkzDataType lType = pProperty.GetPropertyDataType();
    const bool lGroup = pProperty.GetFlag(EkzPropertyFlags::eUIGroup);
    const bool lBoolGroup = pProperty.GetFlag(EkzPropertyFlags::eUIBoolGroup);
    pWriter.AddAttr("UIH", FlagText(pProperty, EkzPropertyFlags::eUIHidden));
    pWriter.AddAttr("UID", FlagText(pProperty, EkzPropertyFlags::eUIDisabled));
    pWriter.AddAttr("UIG", FlagText(pProperty, EkzPropertyFlags::eUIGroup));
    if (lType == EkzBoolDT)
        pWriter.AddAttr("UIBG", FlagText(pProperty, EkzPropertyFlags::eUIBoolGroup));
    if (lGroup || lBoolGroup)
        pWriter.AddAttr("UIX", FlagText(pProperty, EkzPropertyFlags::eUIExpanded));
    if (lGroup)
        pWriter.AddAttr("UIP", FlagText(pProperty, EkzPropertyFlags::eUIPanel));
    pWriter.AddAttr("lbENU", pProperty.GetLabel(true).Buffer());
    if (!lGroup)
    {
        const char* lTypeName = lType.GetName();
        pWriter.AddAttr("dt", lTypeName ? lTypeName : "");
        AddValueAttributes(pWriter, pProperty, lType);
    }
}

// Attributes straight onto a libxml2 element.
struct NodeSink
{
    _xmlNode* mNode;
    bool AddAttr(const char* pName, const char* pValue)
    {
        return AddAttributeToXmlNode(mNode, pName, pValue) != nullptr;
    }
};

// The option's element and, below it, those of its savable children. A name that is no XML name
// fails the whole write: the file would not read back.
void AddOption(EasyXmlWriter& pWriter, const EkzProperty& pProperty, int pDepth)
{
    if (!pProperty.IsValid() || pProperty.GetFlag(EkzPropertyFlags::eNotSavable) || !pWriter.IsGood())
        return;
    const char* lName = pProperty.GetNameAsCStr();
    if (!lName || pDepth > kMaxDepth || xmlValidateName(reinterpret_cast<const xmlChar*>(lName), 0) != 0)
    {
        // No element can be started without a name: the writer refuses from here on.
        pWriter.StartElement(nullptr);
        return;
    }
    if (!pWriter.StartElement(lName))
        return;
    AddOptionAttributes(pWriter, pProperty);
    for (EkzProperty lChild = pProperty.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
        AddOption(pWriter, lChild, pDepth + 1);
    pWriter.EndElement();
}

bool WriteBranch(const EkzProperty& pStart, const char* pFile)
{
    if (!pStart.IsValid() || !pFile || !*pFile)
        return false;
    EasyXmlWriter lWriter;
    AddOption(lWriter, pStart, 0);
    // A branch that is not savable leaves no root element, and such a file would not read back.
    if (!lWriter.IsGood())
        return false;
    // Written beside the file and put in its place once complete: a failed write leaves the
    // file that was there as it was.
    std::string lTemporary = std::string(pFile) + ".XXXXXX";
    const int lDescriptor = mkstemp(&lTemporary[0]);
    if (lDescriptor < 0)
        return false;
    close(lDescriptor);
    if (!lWriter.Save(lTemporary.c_str()) || std::rename(lTemporary.c_str(), pFile) != 0)
    {
        std::remove(lTemporary.c_str());
        return false;
    }
    return true;
}

// The attribute's text, or null when absent; freed by the caller with xmlFree.
xmlChar* Attribute(xmlNode* pNode, const char* pName)
{
    return xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(pName));
}

const char* Text(const xmlChar* pText)
{
    return reinterpret_cast<const char*>(pText);
}

// A base-10 integer from the leading digits; 0 for a text that is no number, clamped to int.
int ReadInt(const char* pText)
{
    const long long lValue = std::strtoll(pText, nullptr, 10);
    if (lValue < INT_MIN)
        return INT_MIN;
    if (lValue > INT_MAX)
        return INT_MAX;
    return static_cast<int>(lValue);
}

// The value type the element declares; the option's own type is not consulted.
EkzDataType DeclaredType(EkzManager* pManager, const char* pTypeName)
{
    if (!pTypeName)
        return EkzStringDT;
    struct Named
    {
        const char* mName;
        const EkzDataType* mType;
    };
    const Named lBuiltIn[] = {{"Bool", &EkzBoolDT}, {"Number", &EkzDoubleDT}, {"KString", &EkzStringDT},
                              {"Enum", &EkzEnumDT}, {"Alias", &EkzEnumDT},    {"Integer", &EkzIntDT},
                              {"Time", &EkzTimeDT}};
    for (const Named& lNamed : lBuiltIn)
    {
        if (std::strcmp(pTypeName, lNamed.mName) == 0)
            return *lNamed.mType;
    }
    const char* const lManagerTypes[] = {"Presets", "Statistics", "Units", "Warning"};
    for (const char* lName : lManagerTypes)
    {
        if (std::strcmp(pTypeName, lName) == 0)
            return pManager ? pManager->GetDataTypeFromName(lName) : EkzDataType();
    }
    return EkzStringDT;
}

void ReadFlags(xmlNode* pNode, EkzProperty& pProperty)
{
    struct FlagAttribute
    {
        const char* mName;
        EkzPropertyFlags::EFlags mFlag;
    };
    const FlagAttribute lFlags[] = {
        {"UIG", EkzPropertyFlags::eUIGroup},    {"UIBG", EkzPropertyFlags::eUIBoolGroup},
        {"UID", EkzPropertyFlags::eUIDisabled}, {"UIH", EkzPropertyFlags::eUIHidden},
        {"UIX", EkzPropertyFlags::eUIExpanded}, {"UIP", EkzPropertyFlags::eUIPanel}};
    for (const FlagAttribute& lFlag : lFlags)
    {
        xmlChar* lValue = Attribute(pNode, lFlag.mName);
        if (!lValue)
            continue;
        pProperty.ModifyFlag(lFlag.mFlag, std::strcmp(Text(lValue), "1") == 0);
        xmlFree(lValue);
    }
}

void ReadLimits(xmlNode* pNode, EkzProperty& pProperty, bool pInteger)
{
    for (int i = 0; i < 2; ++i)
    {
        xmlChar* lLimit = Attribute(pNode, i == 0 ? "min" : "max");
        if (!lLimit)
            continue;
        const double lValue =
            pInteger ? static_cast<double>(ReadInt(Text(lLimit))) : std::strtod(Text(lLimit), nullptr);
        if (i == 0)
            pProperty.SetMinLimit(lValue);
        else
            pProperty.SetMaxLimit(lValue);
        xmlFree(lLimit);
    }
}

void ReadEnum(xmlNode* pNode, EkzProperty& pProperty, const char* pIndex)
{
    char lName[32];
    for (int i = 0; i < INT_MAX; ++i)
    {
        std::snprintf(lName, sizeof(lName), "enumItem_%d", i);
        xmlChar* lItem = Attribute(pNode, lName);
        if (!lItem)
            break;
        bool lKnown = false;
        const int lCount = pProperty.GetEnumCount();
        for (int j = 0; j < lCount && !lKnown; ++j)
        {
            const char* lExisting = pProperty.GetEnumValue(j);
            lKnown = lExisting && strcasecmp(lExisting, Text(lItem)) == 0;
        }
        if (!lKnown)
            pProperty.AddEnumValue(Text(lItem));
        xmlFree(lItem);
    }
    int lSelected = 0;
    pProperty.Set(&lSelected, eEkzInt, true);
    lSelected = ReadInt(pIndex);
    pProperty.Set(&lSelected, eEkzInt, true);
    xmlChar* lText = Attribute(pNode, "enumSelected");
    if (!lText)
        return;
    const int lCount = pProperty.GetEnumCount();
    for (int j = 0; j < lCount; ++j)
    {
        const char* lExisting = pProperty.GetEnumValue(j);
        if (lExisting && std::strcmp(lExisting, Text(lText)) == 0)
        {
            pProperty.Set(&j, eEkzInt, true);
            break;
        }
    }
    xmlFree(lText);
}

void ReadValue(EkzManager* pManager, xmlNode* pNode, EkzProperty& pProperty)
{
    xmlChar* lTypeName = Attribute(pNode, "dt");
    const EkzDataType lType = DeclaredType(pManager, Text(lTypeName));
    const bool lWarning = lTypeName && std::strcmp(Text(lTypeName), "Warning") == 0;
    if (lTypeName)
        xmlFree(lTypeName);
    xmlChar* lValue = Attribute(pNode, "v");
    if (!lValue)
        return;
    const char* lText = Text(lValue);
    if (lType == EkzStringDT || lWarning)
    {
        EkzString lString(lText);
        pProperty.Set(&lString, eEkzString, true);
    }
    else if (lType == EkzIntDT)
    {
        const int lInt = ReadInt(lText);
        pProperty.Set(&lInt, eEkzInt, true);
        ReadLimits(pNode, pProperty, true);
    }
    else if (lType == EkzDoubleDT)
    {
        const double lDouble = std::strtod(lText, nullptr);
        pProperty.Set(&lDouble, eEkzDouble, true);
        ReadLimits(pNode, pProperty, false);
    }
    else if (lType == EkzBoolDT)
    {
        const bool lBool = std::strcmp(lText, "1") == 0;
        pProperty.Set(&lBool, eEkzBool, true);
    }
    else if (lType == EkzTimeDT)
    {
        EkzTime lTime(0);
        lTime.SetTimeString(lText, EkzTime::eDefaultMode, EkzTime::eSMPTE);
        pProperty.Set(&lTime, eEkzTime, true);
    }
    else if (lType == EkzEnumDT)
    {
        ReadEnum(pNode, pProperty, lText);
    }
    xmlFree(lValue);
}
} // namespace

// One element and its sub-tree onto the parent's child of the same name; an element that names
// no option, or a option that is not savable, is skipped with everything below it: what is never
// written is never read either, so a hand-made file cannot reach the host-only options.
static void ApplyElement(EkzManager* pManager, EkzIOSettings* pIOS, xmlNode* pNode,
                         const EkzProperty& pParent, int pDepth)
{
    if (!pNode || pNode->type != XML_ELEMENT_NODE || !pNode->name || !pParent.IsValid() || pDepth > kMaxDepth)
        return;
    EkzProperty lProperty = pParent.GetChild();
    for (; lProperty.IsValid(); lProperty = lProperty.GetSibling())
    {
        const char* lName = lProperty.GetNameAsCStr();
        if (lName && std::strcmp(lName, Text(pNode->name)) == 0)
            break;
    }
    if (!lProperty.IsValid() || lProperty.GetFlag(EkzPropertyFlags::eNotSavable))
        return;
    if (xmlChar* lLabel = Attribute(pNode, "lbENU"))
    {
        if (EkzIOPropInfo* lInfo = pIOS ? pIOS->GetPropInfo(lProperty) : nullptr)
            lInfo->mLabels.SetStringAt(0, Text(lLabel));
        xmlFree(lLabel);
    }
    ReadFlags(pNode, lProperty);
    ReadValue(pManager, pNode, lProperty);
    for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next)
        ApplyElement(pManager, pIOS, lChild, lProperty, pDepth + 1);
}

namespace
{
bool IsNodeName(const char* pName)
{
    return pName && *pName && !std::strchr(pName, ' ');
}

const xmlChar* Xml(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

EkzString* NewString(const xmlChar* pText)
{
    return EkzNew<EkzString>(Text(pText));
}

// Absolute names and names climbing out with ".." could reach any file of the user's.
bool StaysBelow(const char* pPath)
{
    if (!pPath || pPath[0] == '/')
        return false;
    std::string lRest(pPath);
    size_t lStart = 0;
    while (lStart <= lRest.size())
    {
        const size_t lEnd = std::min(lRest.find('/', lStart), lRest.size());
        if (lRest.compare(lStart, lEnd - lStart, "..") == 0)
            return false;
        lStart = lEnd + 1;
    }
    return true;
}

// The base folder, the sub-folder when given and the name, one separator between each.
bool UserFile(const EkzIOSettings& pIOS, const EkzString& pSubDir, const EkzString& pFileName,
              std::string& pFolder, std::string& pFile)
{
    const EkzString lBase = pIOS.GetUserMyDocumentDir();
    if (lBase.IsEmpty() || pFileName.IsEmpty() || !StaysBelow(pSubDir.Buffer()) ||
        !StaysBelow(pFileName.Buffer()))
        return false;
    pFolder = lBase.Buffer();
    std::string lSub(pSubDir.Buffer());
    while (!lSub.empty() && lSub.back() == '/')
        lSub.pop_back();
    if (!lSub.empty())
        pFolder += "/" + lSub;
    pFile = pFolder + "/" + pFileName.Buffer();
    return true;
}
} // namespace

xmlAttr* AddAttributeToXmlNode(xmlNode* pNode, const char* pName, const char* pValue)
{
    if (!pNode || !IsNodeName(pName))
        return nullptr;
    return xmlNewProp(pNode, Xml(pName), pValue ? Xml(pValue) : nullptr);
}

EkzString* GetAttributeFromXmlNode(xmlNode* pNode, const char* pName)
{
    if (!pNode || !pName)
        return nullptr;
    xmlChar* lValue = Attribute(pNode, pName);
    if (!lValue)
        return nullptr;
    EkzString* lString = NewString(lValue);
    xmlFree(lValue);
    return lString;
}

xmlNode* AddChildXmlNode(xmlNode* pNode, const char* pName, const char* pText)
{
    if (!pNode || !IsNodeName(pName))
        return nullptr;
    return xmlNewTextChild(pNode, nullptr, Xml(pName), pText ? Xml(pText) : nullptr);
}

xmlNode* GetChildXmlNode(xmlNode* pNode, const char* pName)
{
    if (!pNode || !IsNodeName(pName))
        return nullptr;
    for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next)
    {
        if (lChild->name && xmlStrcmp(lChild->name, Xml(pName)) == 0)
            return lChild;
    }
    return nullptr;
}

EkzString* GetInnerTextXmlNode(xmlNode* pNode)
{
    if (!pNode || !pNode->children || pNode->children->type != XML_TEXT_NODE)
        return nullptr;
    return NewString(pNode->children->content ? pNode->children->content : Xml(""));
}

xmlNode* GetXMLNode(EkzManager*, const EkzProperty& pProperty)
{
    const char* lName = pProperty.IsValid() ? pProperty.GetNameAsCStr() : nullptr;
    if (!IsNodeName(lName))
        return nullptr;
    xmlNode* lNode = xmlNewNode(nullptr, Xml(lName));
    if (!lNode)
        return nullptr;
    NodeSink lSink{lNode};
    AddOptionAttributes(lSink, pProperty);
    return lNode;
}

void AddXMLProp(EkzManager* pManager, const EkzProperty& pProperty, xmlNode* pParent, xmlDoc* pDocument)
{
    if (!pProperty.IsValid() || pProperty.GetFlag(EkzPropertyFlags::eNotSavable) || (!pParent && !pDocument))
        return;
    // Options below a not savable one are never visited, so a stack of pending children is all
    // the walk keeps; the option tree is the program's own, its depth bounded by what it built.
    struct Pending
    {
        EkzProperty mProperty;
        xmlNode* mParent;
    };
    std::vector<Pending> lStack{{pProperty, pParent}};
    while (!lStack.empty())
    {
        const Pending lNext = lStack.back();
        lStack.pop_back();
        xmlNode* lNode = GetXMLNode(pManager, lNext.mProperty);
        if (!lNode)
            continue;
        if (lNext.mParent)
            xmlAddChild(lNext.mParent, lNode);
        else
            xmlDocSetRootElement(pDocument, lNode);
        std::vector<Pending> lChildren;
        for (EkzProperty lChild = lNext.mProperty.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
        {
            if (!lChild.GetFlag(EkzPropertyFlags::eNotSavable))
                lChildren.push_back({lChild, lNode});
        }
        lStack.insert(lStack.end(), lChildren.rbegin(), lChildren.rend());
    }
}

void CreatePropRecursive(EkzManager* pManager, EkzIOSettings* pIOS, xmlNode* pNode,
                         const EkzProperty& pParent)
{
    ApplyElement(pManager, pIOS, pNode, pParent, 1);
}

bool EkzIOSettings::WriteXMLFile(const EkzString& pFile)
{
    return WriteBranch(RootProperty, pFile.Buffer());
}

bool EkzIOSettings::WriteXmlPropToFile(const EkzString& pFile, const EkzString& pPropPath)
{
    return WriteBranch(GetProperty(pPropPath.Buffer()), pFile.Buffer());
}

bool EkzIOSettings::WriteXmlPropToMyDocument(const EkzString& pSubDir, const EkzString& pFileName,
                                             const EkzString& pPropPath)
{
    std::string lFolder, lFile;
    const EkzProperty lStart = GetProperty(pPropPath.Buffer());
    if (!lStart.IsValid() || !UserFile(*this, pSubDir, pFileName, lFolder, lFile))
        return false;
    // The name may carry folders of its own.
    std::error_code lError;
    std::filesystem::create_directories(std::filesystem::path(lFile).parent_path(), lError);
    return WriteBranch(lStart, lFile.c_str());
}

bool EkzIOSettings::ReadXmlPropFromMyDocument(const EkzString& pSubDir, const EkzString& pFileName)
{
    std::string lFolder, lFile;
    if (!UserFile(*this, pSubDir, pFileName, lFolder, lFile))
        return false;
    return ReadXMLFile(lFile.c_str());
}

bool EkzIOSettings::ReadXMLFile(const EkzString& pFile)
{
    if (pFile.IsEmpty() || !EkzFileUtils::Exist(pFile.Buffer()))
        return false;
    // A pipe or a device would keep the parser waiting for input that may never come.
    std::error_code lError;
    if (!std::filesystem::is_regular_file(pFile.Buffer(), lError))
        return false;
    xmlNode* lRoot = XmlHelper::getFileRootNode(pFile.Buffer());
    if (!lRoot)
        return false;
    EkzProperty lStart = GetProperty(Text(lRoot->name));
    if (lStart.IsValid() && !lStart.GetFlag(EkzPropertyFlags::eNotSavable))
    {
        if (xmlChar* lLabel = Attribute(lRoot, "lbENU"))
        {
            if (EkzIOPropInfo* lInfo = GetPropInfo(lStart))
                lInfo->mLabels.SetStringAt(0, Text(lLabel));
            xmlFree(lLabel);
        }
        for (xmlNode* lChild = lRoot->children; lChild; lChild = lChild->next)
            ApplyElement(GetEkzManager(), this, lChild, lStart, 1);
    }
    XmlHelper::freeXmlDoc(lRoot);
    return true;
}
