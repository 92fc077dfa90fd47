/*
 * Holds the description of a cache and converts it to and from an XML document with libxml2.
 * Reading goes from readFile or readMemory through readDocument, which fills the general fields
 * and passes the channel elements to parseChannels, which in turn calls addChannel. writeFile
 * builds the whole tree from the same fields, then saves it to a temporary file and renames that
 * over the target. Text is converted between IString and narrow strings on the way, and text that
 * cannot be converted or carried by XML makes the write fail. A document that cannot be understood
 * makes the read fail, though unknown elements under the root are skipped.
 */
#include "hx/hxCache/hxCacheDescriptionIO.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif
#include <utility>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace
{
// writeFile uses this root name; readDocument accepts either of the two.
const char* const kRoot = "Halvoran_Cache_File";
const char* const kOtherRoot = "Tavel_Cache_File";
// Ordered by type number less one, so entry 0 is type 1. channelTypeToString and
// stringToChannelType both depend on that order, and the strings are part of the file format.
const char* const kTypeNames[] = {"Double", "DoubleArray", "DoubleVectorArray", "Int32Array", "FloatArray",
                                  "FloatVectorArray"};

const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

bool Named(const xmlNode* pNode, const char* pName)
{
    return pNode->name && std::strcmp(reinterpret_cast<const char*>(pNode->name), pName) == 0;
}

// An attribute's text, or false when it is missing.
bool Attribute(xmlNode* pNode, const char* pName, std::string& pValue)
{
    // xmlGetProp returns an allocated copy, so it has to be released with xmlFree once its text is
    // taken.
    xmlChar* lValue = xmlGetProp(pNode, X(pName));
    if (!lValue)
        return false;
    pValue = reinterpret_cast<const char*>(lValue);
    xmlFree(lValue);
    return true;
}

// A leading int as "%d" reads one; pEnd receives the rest. Text without a number, or a number
// out of range, fails instead of being taken as some value.
bool LeadingInt(const char* pText, int& pValue, const char** pEnd = nullptr)
{
    char* lEnd = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise make a good number fail.
    errno = 0;
    const long lValue = std::strtol(pText, &lEnd, 10);
    // The int limits are tested separately because long is 64 bits on some platforms. Text after
    // the number is accepted: "24abc" gives 24 and pEnd at "abc".
    if (lEnd == pText || errno == ERANGE || lValue < INT_MIN || lValue > INT_MAX)
        return false;
    pValue = static_cast<int>(lValue);
    if (pEnd)
        *pEnd = lEnd;
    return true;
}

// A missing attribute and one without a usable number both return false and leave pValue as it
// was.
bool IntAttribute(xmlNode* pNode, const char* pName, int& pValue)
{
    std::string lText;
    return Attribute(pNode, pName, lText) && LeadingInt(lText.c_str(), pValue);
}

hxString::IString FromUTF8(const std::string& pText)
{
    return hxString::IString(pText.c_str(), hxString::kUTF8);
}

// Text that reads back: XML 1.0 has no way to carry most control characters.
bool Writable(const hxString::IString& pText)
{
    for (wchar_t c : pText.str())
    {
        // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
        // allows. Surrogate values, 0xFFFE and 0xFFFF are not XML characters either.
        if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE ||
            c == 0xFFFF)
            return false;
    }
    return true;
}

// The narrow text of pText in pEncoding; false when it cannot be said there.
bool Narrow(const hxString::IString& pText, hxString::Encoding pEncoding, std::string& pOut)
{
    bool lOk = true;
    const char* lText = pText.asMultibyte(pEncoding, &lOk);
    // A conversion may report failure through the flag or by a null pointer; pOut is written only
    // after both tests and Writable have passed.
    if (!lOk || !lText || !Writable(pText))
        return false;
    pOut = lText;
    return true;
}

// Frees the document on whichever return path is taken. It must not be copied, since both copies
// would free the same tree.
struct DocumentOwner
{
    xmlDoc* mDocument;
    ~DocumentOwner()
    {
        if (mDocument)
            xmlFreeDoc(mDocument);
    }
};

// Never the network, no entity substitution, no DTD loading; a document declaring entities is
// refused outright, so that none of its text stands for more than it shows.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// libxml2 creates this table when a general entity is first declared, so a non-null pointer is
// enough to tell. Built-in references such as &amp; need no declaration and still work.
bool DeclaresEntities(const xmlDoc* pDocument)
{
    return (pDocument->intSubset && pDocument->intSubset->entities) ||
           (pDocument->extSubset && pDocument->extSubset->entities);
}
} // namespace

hxCacheDescriptionIO::hxCacheDescriptionIO(const hxString::IString& pPath)
    : mPath(pPath), mCacheType(eOneFilePerFrame), mStartTime(0), mEndTime(0), mTimePerFrame(kDefaultTimePerFrame),
      mHasTimeRange(false), mFormat(L"tcc")
{
}

// Also switches on the range, which writeFile otherwise leaves out of the document. The order of
// the two times is not checked.
void hxCacheDescriptionIO::setStartEnd(int pStart, int pEnd)
{
    mStartTime = pStart;
    mEndTime = pEnd;
    mHasTimeRange = true;
}

// As in the next two getters, an index past the end returns false and leaves the output untouched.
bool hxCacheDescriptionIO::channelName(std::size_t pIndex, hxString::IString& pName) const
{
    if (pIndex >= mChannels.size())
        return false;
    pName = mChannels[pIndex].mName;
    return true;
}

bool hxCacheDescriptionIO::channelInterpretation(std::size_t pIndex, hxString::IString& pText) const
{
    if (pIndex >= mChannels.size())
        return false;
    pText = mChannels[pIndex].mInterpretation;
    return true;
}

bool hxCacheDescriptionIO::channelType(std::size_t pIndex, int& pType) const
{
    if (pIndex >= mChannels.size())
        return false;
    pType = mChannels[pIndex].mDataType;
    return true;
}

int hxCacheDescriptionIO::samplingType(std::size_t pIndex) const
{
    // An index past the end reads as 1, irregular. The rate, start and end getters answer -1
    // there, which may also be a real stored value, so callers should check the index first.
    return pIndex < mChannels.size() ? mChannels[pIndex].mSamplingType : 1;
}

int hxCacheDescriptionIO::samplingRate(std::size_t pIndex) const
{
    return pIndex < mChannels.size() ? mChannels[pIndex].mSamplingRate : -1;
}

int hxCacheDescriptionIO::channelStartTime(std::size_t pIndex) const
{
    return pIndex < mChannels.size() ? mChannels[pIndex].mStartTime : -1;
}

int hxCacheDescriptionIO::channelEndTime(std::size_t pIndex) const
{
    return pIndex < mChannels.size() ? mChannels[pIndex].mEndTime : -1;
}

void hxCacheDescriptionIO::addChannel(const hxString::IString& pName, int pType,
                                      const hxString::IString& pInterpretation, int pSamplingType, int pSamplingRate,
                                      int pStartTime, int pEndTime)
{
    hxCachePerChannelInfo lInfo;
    lInfo.mName = pName;
    lInfo.mDataType = pType;
    lInfo.mInterpretation = pInterpretation;
    lInfo.mSamplingType = pSamplingType;
    lInfo.mSamplingRate = pSamplingRate;
    lInfo.mStartTime = pStartTime;
    lInfo.mEndTime = pEndTime;
    mChannels.push_back(lInfo);
}

void hxCacheDescriptionIO::headerInfo(std::size_t pIndex, hxString::IString& pText) const
{
    if (pIndex < mHeaderInfos.size())
        pText = mHeaderInfos[pIndex];
}

// Type 1 maps to entry 0, "Double". Anything outside 1 to 6 becomes "UnknownData", which
// stringToChannelType does not find and reads back as 0.
const char* hxCacheDescriptionIO::channelTypeToString(int pType)
{
    return pType >= 1 && pType <= 6 ? kTypeNames[pType - 1] : "UnknownData";
}

int hxCacheDescriptionIO::stringToChannelType(const char* pName)
{
    if (!pName)
        return 0;
    for (int i = 0; i < 6; ++i)
    {
        if (std::strcmp(pName, kTypeNames[i]) == 0)
            return i + 1;
    }
    return 0;
}

// Each check on the fields returns before anything is saved, so a field that cannot be written
// leaves an existing file as it was.
bool hxCacheDescriptionIO::writeFile()
{
    if (mCacheType != eOneFile && mCacheType != eOneFilePerFrame)
        return false;
    std::string lFormat;
    std::string lVersion;
    std::string lPath;
    if (!Narrow(mFormat, hxString::kLocale, lFormat) || !Narrow(mVersion, hxString::kUTF8, lVersion) ||
        !Narrow(mPath, hxString::kUTF8, lPath) || lPath.empty())
        return false;
    DocumentOwner lOwner{xmlNewDoc(X("1.0"))};
    if (!lOwner.mDocument)
        return false;
    xmlNode* lRoot = xmlNewNode(nullptr, X(kRoot));
    // From here the document owns the root and the nodes added below it, so the early returns
    // further down need no cleanup of their own.
    xmlDocSetRootElement(lOwner.mDocument, lRoot);

    xmlNode* lType = xmlNewChild(lRoot, nullptr, X("cacheType"), nullptr);
    xmlNewProp(lType, X("Type"), X(mCacheType == eOneFile ? "OneFile" : "OneFilePerFrame"));
    xmlNewProp(lType, X("Format"), X(lFormat.c_str()));
    // Large enough for each text printed into it: two ints and a dash take at most 11 + 1 + 11
    // characters, and "channel" with a 64-bit index takes 7 + 20. It is reused because xmlNewProp
    // and xmlNewChild copy their strings.
    char lNumber[64];
    if (mHasTimeRange)
    {
        std::snprintf(lNumber, sizeof(lNumber), "%d-%d", mStartTime, mEndTime);
        xmlNewProp(xmlNewChild(lRoot, nullptr, X("time"), nullptr), X("Range"), X(lNumber));
    }
    std::snprintf(lNumber, sizeof(lNumber), "%d", mTimePerFrame);
    xmlNewProp(xmlNewChild(lRoot, nullptr, X("cacheTimePerFrame"), nullptr), X("TimePerFrame"), X(lNumber));
    xmlNewProp(xmlNewChild(lRoot, nullptr, X("cacheVersion"), nullptr), X("Version"), X(lVersion.c_str()));
    for (const hxString::IString& lInfo : mHeaderInfos)
    {
        std::string lText;
        if (!Narrow(lInfo, hxString::kUTF8, lText))
            return false;
        // xmlNewTextChild escapes characters such as & in the text, whereas xmlNewChild would
        // treat its content as markup with entity references.
        xmlNewTextChild(lRoot, nullptr, X("extra"), X(lText.c_str()));
    }
    xmlNode* lChannels = xmlNewChild(lRoot, nullptr, X("Channels"), nullptr);
    for (std::size_t i = 0; i < mChannels.size(); ++i)
    {
        const hxCachePerChannelInfo& lInfo = mChannels[i];
        // parseChannels knows two sampling types, so another value is refused rather than written
        // as "Irregular".
        if (lInfo.mSamplingType != 0 && lInfo.mSamplingType != 1)
            return false;
        std::string lName;
        std::string lInterpretation;
        if (!Narrow(lInfo.mName, hxString::kUTF8, lName) ||
            !Narrow(lInfo.mInterpretation, hxString::kUTF8, lInterpretation))
            return false;
        // The elements are named channel0, channel1 and so on. The reader does not look at these
        // names; a channel's index comes from its place in the document.
        std::snprintf(lNumber, sizeof(lNumber), "channel%zu", i);
        xmlNode* lChannel = xmlNewChild(lChannels, nullptr, X(lNumber), nullptr);
        xmlNewProp(lChannel, X("ChannelName"), X(lName.c_str()));
        xmlNewProp(lChannel, X("ChannelType"), X(channelTypeToString(lInfo.mDataType)));
        xmlNewProp(lChannel, X("ChannelInterpretation"), X(lInterpretation.c_str()));
        xmlNewProp(lChannel, X("SamplingType"), X(lInfo.mSamplingType == 0 ? "Regular" : "Irregular"));
        // These attribute names must stay the same as those parseChannels asks for, since it fails
        // when one is missing.
        for (const auto& lField : {std::make_pair("SamplingRate", lInfo.mSamplingRate),
                                   std::make_pair("StartTime", lInfo.mStartTime),
                                   std::make_pair("EndTime", lInfo.mEndTime)})
        {
            std::snprintf(lNumber, sizeof(lNumber), "%d", lField.second);
            xmlNewProp(lChannel, X(lField.first), X(lNumber));
        }
    }

    // Saved beside the old description, then renamed over it in one step.
    const std::string lTemporary = lPath + "." + std::to_string(static_cast<long>(::getpid())) + ".partial";
    // The temporary name adds the process id, so two processes writing the same description do not
    // share a partial file. Being in the same directory, it is on the same file system, which
    // rename needs. The last argument asks for indentation, which comes back as text nodes on
    // reading.
    if (xmlSaveFormatFileEnc(lTemporary.c_str(), lOwner.mDocument, "UTF-8", 1) < 0)
    {
        std::remove(lTemporary.c_str());
        return false;
    }
    // Until this succeeds the old description is untouched; on failure the temporary file is
    // removed.
    if (std::rename(lTemporary.c_str(), lPath.c_str()) != 0)
    {
        std::remove(lTemporary.c_str());
        return false;
    }
    return true;
}

bool hxCacheDescriptionIO::readFile()
{
    bool lOk = true;
    const char* lPath = mPath.asUTF8(&lOk);
    if (!lOk || !lPath || !*lPath)
        return false;
    // A file that is missing or malformed gives a null document, which readDocument turns into
    // false.
    DocumentOwner lOwner{xmlReadFile(lPath, nullptr, kParseOptions)};
    return readDocument(lOwner.mDocument);
}

bool hxCacheDescriptionIO::readMemory(const char* pBytes, std::size_t pSize)
{
    // xmlReadMemory takes its size as an int, so a larger buffer is refused rather than cut short
    // by the cast.
    if (!pBytes || pSize > static_cast<std::size_t>(INT_MAX))
        return false;
    DocumentOwner lOwner{xmlReadMemory(pBytes, static_cast<int>(pSize), nullptr, nullptr, kParseOptions)};
    return readDocument(lOwner.mDocument);
}

// pDocument must be an xmlDoc or null, and the caller keeps ownership. Fields are set as their
// elements are met, and extra texts and channels are appended to those already held. After a false
// return the object may therefore be partly filled.
bool hxCacheDescriptionIO::readDocument(void* pDocument)
{
    xmlDoc* lDocument = static_cast<xmlDoc*>(pDocument);
    if (!lDocument || DeclaresEntities(lDocument))
        return false;
    xmlNode* lRoot = xmlDocGetRootElement(lDocument);
    if (!lRoot || (!Named(lRoot, kRoot) && !Named(lRoot, kOtherRoot)))
        return false;
    for (xmlNode* lNode = lRoot->children; lNode; lNode = lNode->next)
    {
        // Whitespace and comments between the elements are nodes too, and are skipped.
        if (lNode->type != XML_ELEMENT_NODE)
            continue;
        std::string lText;
        if (Named(lNode, "cacheType"))
        {
            if (!Attribute(lNode, "Type", lText))
                return false;
            if (lText == "OneFile")
                mCacheType = eOneFile;
            else if (lText == "OneFilePerFrame")
                mCacheType = eOneFilePerFrame;
            else
                return false;
            // A missing Format is not an error; it falls back to the constructor's default.
            mFormat = Attribute(lNode, "Format", lText) ? hxString::IString(lText.c_str(), hxString::kLocale)
                                                        : hxString::IString(L"tcc");
        }
        else if (Named(lNode, "time"))
        {
            const char* lRest = nullptr;
            int lStart = 0;
            int lEnd = 0;
            // For "0-6000" the first number stops at "-6000", the dash is checked and the second
            // starts one character later. Negative times work as well: "-250--10" gives -250 and
            // -10. lRest is set only when the first number was read, so the order of these tests
            // matters.
            if (!Attribute(lNode, "Range", lText) || !LeadingInt(lText.c_str(), lStart, &lRest) || *lRest != '-' ||
                !LeadingInt(lRest + 1, lEnd))
                return false;
            setStartEnd(lStart, lEnd);
        }
        else if (Named(lNode, "cacheTimePerFrame"))
        {
            int lTicks = 0;
            // A frame length of zero or less is refused, which leaves the previous value in place.
            if (!IntAttribute(lNode, "TimePerFrame", lTicks) || lTicks <= 0)
                return false;
            mTimePerFrame = lTicks;
        }
        else if (Named(lNode, "cacheVersion"))
        {
            if (!Attribute(lNode, "Version", lText))
                return false;
            mVersion = hxString::IString(lText.c_str(), hxString::kLocale);
        }
        else if (Named(lNode, "extra"))
        {
            xmlChar* lContent = xmlNodeGetContent(lNode);
            // An element without content still adds an empty entry, so the indexes headerInfo
            // takes match the order of the elements.
            mHeaderInfos.push_back(FromUTF8(lContent ? reinterpret_cast<const char*>(lContent) : ""));
            xmlFree(lContent);
        }
        else if (Named(lNode, "Channels"))
        {
            if (!parseChannels(lNode->children))
                return false;
        }
    }
    return true;
}

// pFirst is the first child of the Channels element. Null, for an element without children, is
// valid and adds no channels.
bool hxCacheDescriptionIO::parseChannels(void* pFirst)
{
    for (xmlNode* lNode = static_cast<xmlNode*>(pFirst); lNode; lNode = lNode->next)
    {
        // Indented files have whitespace between the channel elements, and it arrives here as text
        // nodes.
        if (lNode->type == XML_TEXT_NODE)
            continue;
        // Only elements carry attributes; any other node lacks the type and fails.
        if (lNode->type != XML_ELEMENT_NODE)
            return false;
        std::string lType;
        std::string lInterpretation;
        std::string lName;
        std::string lSampling;
        int lRate = 0;
        int lStart = 0;
        int lEnd = 0;
        // All seven attributes are required, and the first channel lacking one ends the read.
        // Channels before it have already been added.
        if (!Attribute(lNode, "ChannelType", lType) || !Attribute(lNode, "ChannelInterpretation", lInterpretation) ||
            !Attribute(lNode, "ChannelName", lName) || !Attribute(lNode, "SamplingType", lSampling) ||
            !IntAttribute(lNode, "SamplingRate", lRate) || !IntAttribute(lNode, "StartTime", lStart) ||
            !IntAttribute(lNode, "EndTime", lEnd))
            return false;
        // An unknown type name does not fail but is stored as type 0, and any sampling text other
        // than "Regular" counts as irregular.
        addChannel(FromUTF8(lName), stringToChannelType(lType.c_str()), FromUTF8(lInterpretation),
                   lSampling == "Regular" ? 0 : 1, lRate, lStart, lEnd);
    }
    return true;
}
