/*
 * Carries the files that a document's properties point at inside the written file, and unpacks
 * them again on reading. Writing gathers the files, gives each a unique name relative to the media
 * folder, and stores its content with a list of the properties that use it. Reading copies each
 * content below the media folder and then points the listed properties at the copy. The properties
 * are found through object ids, so the objects must be registered in the read context before the
 * embedded files are read.
 */
#include "ekzsdk/fileio/ekz/internal/ekzrecordembedding.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/utils/ekzembeddedfilesaccumulator.h"

#include <cstdio>

#include <sys/stat.h>

namespace
{
// These field names are shared by the reading and writing halves, so a changed name also makes the
// records of files written before impossible to find.
const char* const kEmbedding = "Embedding";
const char* const kFile = "File";
const char* const kFilename = "Filename";
const char* const kOriginal = "Original";
const char* const kContent = "Content";
const char* const kConsumers = "Consumers";
const char* const kConsumer = "Consumer";
const char* const kExtractOption = "Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData";
const char* const kNoFolder = "Unable to create .ekm folder to extract embedded files";
// How many numbered folders a name clash may move on to.
const int kMaxNumberedFolders = 1000;

// A text equal to the prefix counts as starting with it, which is why PathInside compares the
// lengths as well.
bool StartsWith(const EkzString& pText, const EkzString& pPrefix)
{
    return pText.GetLen() >= pPrefix.GetLen() && pText.Left(pPrefix.GetLen()) == pPrefix;
}

// The closing slash makes prefix tests stop at a folder boundary: "/a/media2/x" starts with
// "/a/media" but not with "/a/media/". An empty folder stays empty and does not become the root.
EkzString WithSlash(const EkzString& pFolder)
{
    EkzString lFolder = EkzPathUtils::Clean(pFolder.Buffer());
    if (!lFolder.IsEmpty() && lFolder[static_cast<int>(lFolder.GetLen() - 1)] != '/')
        lFolder += "/";
    return lFolder;
}

// The stored name as a path inside the folder; empty for a name that is empty, absolute, climbs
// out with parent steps or holds a part that is no file name.
EkzString PathInside(const EkzString& pFolder, const EkzString& pName)
{
    // A backslash is refused outright, because the check of the parts below splits at "/" alone
    // and would see "..\x" as one ordinary part.
    if (pName.IsEmpty() || !EkzPathUtils::IsRelative(pName.Buffer()) || pName.Find('\\') >= 0)
        return EkzString();
    const int lParts = pName.GetTokenCount("/");
    for (int i = 0; i < lParts; ++i)
    {
        const EkzString lPart = pName.GetToken(i, "/");
        if (lPart == ".." || lPart == ".")
            return EkzString();
    }
    // The cleaned path is tested once more against the folder. It must be longer than the folder
    // too, since a path equal to it names no file.
    const EkzString lFolder = WithSlash(pFolder);
    const EkzString lPath = EkzPathUtils::Clean(EkzPathUtils::Bind(lFolder.Buffer(), pName.Buffer()).Buffer());
    if (!StartsWith(lPath, lFolder) || lPath.GetLen() == lFolder.GetLen())
        return EkzString();
    return lPath;
}

// Whether a folder between the extraction folder and the file is a link: a file made there
// would land outside the folder.
bool PassesThroughLink(const EkzString& pFolder, const EkzString& pPath)
{
    // The walk starts at the folder that holds the file and climbs until the path is shorter than
    // the extraction folder, so links further up do not count.
    const EkzString lFolder = WithSlash(pFolder);
    EkzString lPart = EkzPathUtils::GetFolderName(pPath.Buffer());
    while (lPart.GetLen() >= lFolder.GetLen())
    {
        struct stat lInfo;
        // lstat describes the link itself, where stat would follow it and report the folder behind
        // it.
        if (lstat(lPart.Buffer(), &lInfo) == 0 && S_ISLNK(lInfo.st_mode))
            return true;
        // A path that is its own parent ends the walk, which would otherwise never finish.
        const EkzString lUp = EkzPathUtils::GetFolderName(lPart.Buffer());
        if (lUp == lPart)
            break;
        lPart = lUp;
    }
    return false;
}

// Extracts the content of the "Content" record just begun: into the name's own place, or on a
// clash into the first free numbered folder; a file that is there already is never touched. The
// path of the copy, or empty when none was made.
EkzString ExtractContent(EkzReadContext& pContext, const EkzString& pFolder, const EkzString& pName,
                         bool& pFailed)
{
    pFailed = false;
    // The first round, k = -1, tries the stored name itself; then come "0000/" to "0999/", so k =
    // 12 gives "0012/" before the name. That makes 1001 tries at most. When they are used up, the
    // result is empty and pFailed stays false, so the caller goes on with the next file.
    for (int k = -1; k < kMaxNumberedFolders; ++k)
    {
        EkzString lName = pName;
        if (k >= 0)
        {
            char lPrefix[16];
            std::snprintf(lPrefix, sizeof(lPrefix), "%04d/", k);
            lName = EkzString(lPrefix) + pName;
        }
        const EkzString lPath = PathInside(pFolder, lName);
        if (lPath.IsEmpty())
            return EkzString();
        // A failed Create is taken as a name clash, whatever its cause, and leads to the next
        // numbered folder.
        EkzBinaryFileTarget lTarget(lPath.Buffer());
        if (!lTarget.Create())
            continue;
        if (PassesThroughLink(pFolder, lPath))
        {
            lTarget.DeleteCreated();
            return EkzString();
        }
        EkzStatus lStatus;
        if (!EkzReadBinaryData(pContext.File(), lTarget, lStatus) || !lTarget.Finish())
        {
            // No partial copy is left behind.
            lTarget.DeleteCreated();
            // Only a failure that left an error in the status stops the whole import through
            // pFailed. Otherwise the file is merely left out.
            if (lStatus.Error())
            {
                pContext.mStatus = lStatus;
                pFailed = true;
            }
            return EkzString();
        }
        return lPath;
    }
    return EkzString();
}

// Points each property named in the "Consumers" record just begun at pPath.
void AdjustConsumers(EkzReadContext& pContext, const EkzString& pPath)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBlockBegin())
        return;
    const int lCount = lFile.FieldGetInstanceCount(kConsumer);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kConsumer, i))
            break;
        // Id, property name and index are read by position, in the order in which
        // WriteFileConsumers writes them.
        const EkzInt64 lId = lFile.FieldReadLL();
        const EkzString lName = lFile.FieldReadS();
        const int lIndex = lFile.FieldReadI();
        // The record is closed before the checks, so that each of the continue statements below
        // leaves the reading position in order.
        lFile.FieldReadEnd();
        EkzObject* lObject = pContext.GetObjectFromId(lId);
        if (!lObject || lIndex < 0)
            continue;
        EkzProperty lProperty = lObject->RootProperty.FindHierarchical(lName.Buffer());
        if (!lProperty.IsValid() || lProperty.GetPropertyDataType().GetType() != eEkzString)
            continue;
        // One string property may hold several URLs. The index picks the one to replace, and an
        // index past the last leaves the property alone.
        if (lIndex >= EkzXRefManager::GetUrlCount(lProperty))
            continue;
        // A URL that already equals the path is skipped, so the property is not set without need.
        if (EkzXRefManager::GetUrl(lProperty, lIndex) == pPath)
            continue;
        EkzString lValue;
        lProperty.Get(&lValue, eEkzString);
        const EkzString lNew = EkzReaderEkz7_Impl::ReplaceStringToken(lValue, lIndex, pPath);
        lProperty.Set(&lNew, eEkzString);
    }
    lFile.FieldReadBlockEnd();
}

// One "File" record, its block entered.
bool ReadFile(EkzReadContext& pContext, const EkzString& pFolder)
{
    EkzIO& lFile = pContext.File();
    const EkzString lName = lFile.FieldReadS(kFilename, "");
    // A name that PathInside does not accept drops this file alone: nothing is extracted, its
    // consumers keep their values, and the result is true so that the remaining files are still
    // read.
    if (PathInside(pFolder, lName).IsEmpty())
        return true;
    EkzString lPath;
    if (lFile.FieldReadBegin(kContent))
    {
        bool lFailed = false;
        lPath = ExtractContent(pContext, pFolder, lName, lFailed);
        lFile.FieldReadEnd();
        if (lFailed)
            return false;
    }
    // Consumers point at the extracted copy, which exists; without one, at the file's name.
    if (lFile.FieldReadBegin(kConsumers))
    {
        AdjustConsumers(pContext, lPath.IsEmpty() ? lName : lPath);
        lFile.FieldReadEnd();
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

bool EkzEmbeddingRecord::Read(EkzReadContext& pContext, EkzDocument&)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadResetPosition();
    // Files without the section, and imports with extraction switched off, count as success and
    // leave all properties as they are.
    if (lFile.FieldGetInstanceCount(kEmbedding) == 0 || !pContext.GetBoolOption(kExtractOption, true))
        return true;
    if (!lFile.FieldReadBegin(kEmbedding))
        return true;
    bool lResult = true;
    if (lFile.FieldReadBlockBegin())
    {
        EkzString lFolder;
        const int lCount = lFile.FieldGetInstanceCount(kFile);
        for (int i = 0; i < lCount && lResult; ++i)
        {
            if (!lFile.FieldReadBegin(kFile, i))
                break;
            // The folder is asked for when the first file record is open, and then kept for the
            // others. A section without files thus never asks for one.
            if (lFolder.IsEmpty())
                lFolder = pContext.MediaDirectory(true);
            if (lFolder.IsEmpty())
            {
                lFile.FieldReadEnd();
                pContext.mStatus.SetCode(EkzStatus::eFailure, kNoFolder);
                lResult = false;
                break;
            }
            if (lFile.FieldReadBlockBegin())
            {
                // A false result ends the loop, but the block, the record and the section are
                // still closed in turn.
                lResult = ReadFile(pContext, lFolder);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Writing

EkzString EkzEmbeddingRecord::GetEmbeddedRelativeFilePath(const char* pUrl, const char* pMediaFolder,
                                                          const char* pPath)
{
    // A relative URL is kept as the starting point. For an absolute one, the path is expressed
    // relative to the media folder, and if that is impossible the bare file name is used.
    EkzString lName(pUrl ? pUrl : "");
    if (!EkzPathUtils::IsRelative(lName.Buffer()))
    {
        lName = EkzPathUtils::GetRelativeFilePath(WithSlash(EkzString(pMediaFolder ? pMediaFolder : "")).Buffer(),
                                                  pPath ? pPath : "");
        if (!EkzPathUtils::IsRelative(lName.Buffer()))
            return EkzPathUtils::GetFileName(pPath ? pPath : "", true);
    }
    // Nothing above the media folder: what follows the last parent step and its separator.
    int lLast = -1;
    for (int lAt = lName.Find(".."); lAt >= 0; lAt = lName.Find("..", static_cast<size_t>(lAt) + 1))
        lLast = lAt;
    if (lLast >= 0)
    {
        // The step of 3 passes the two dots and the separator. In "../../maps/a.png" the last ".."
        // is at 3, so the text from 6 on, "maps/a.png", remains. If nothing follows, the name
        // becomes empty.
        const size_t lFrom = static_cast<size_t>(lLast) + 3;
        lName = lFrom < lName.GetLen() ? lName.Mid(lFrom) : EkzString();
    }
    return lName;
}

// Names are compared in lower case, so that two differing only in case do not meet on a file
// system that ignores it. The set must therefore hold lower-case names, as Write inserts them.
// With "a.png" used, "A.png" becomes "0000/A.png", and a further "a.png" becomes "0001/a.png".
EkzString EkzEmbeddingRecord::MakeRelativePathUnique(const EkzString& pName, const NameSet& pUsed)
{
    if (!pUsed.Find(pName.Lower()))
        return pName;
    for (int k = 0;; ++k)
    {
        char lPrefix[24];
        std::snprintf(lPrefix, sizeof(lPrefix), "%04d/", k);
        const EkzString lName = EkzString(lPrefix) + pName;
        if (!pUsed.Find(lName.Lower()))
            return lName;
    }
}

// Collects the non-empty string values of the property and, by recursion, of everything below it.
// An invalid property adds nothing, so a missing setting gives an empty filter.
void EkzEmbeddingRecord::GetEmbeddedPropertyFilter(const EkzProperty& pProperty, NameSet& pNames)
{
    if (!pProperty.IsValid())
        return;
    EkzString lValue;
    if (pProperty.Get(&lValue, eEkzString) && !lValue.IsEmpty())
        pNames.Insert(lValue);
    for (EkzProperty lChild = pProperty.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
        GetEmbeddedPropertyFilter(lChild, pNames);
}

namespace
{
// The "Content" record of a file; false when the file changed while it was read.
bool WriteFileAsBlob(EkzIO& pFile, const EkzString& pPath)
{
    // A file that cannot be opened is not a failure: its record simply has no content. On reading,
    // the consumers are then given the stored name instead of the path of a copy.
    EkzBinaryFileReader lReader(pPath.Buffer());
    if (!lReader.IsOpen())
        return true;
    pFile.FieldWriteBegin(kContent);
    EkzOutputBinaryBuffer(pFile, lReader);
    pFile.FieldWriteEnd();
    return !lReader.Failed();
}

void WriteFileConsumers(EkzWriteContext& pContext,
                        const EkzEmbeddedFilesAccumulator::EmbeddedFileInfo& pInfo)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(kConsumers);
    lFile.FieldWriteBlockBegin();
    for (auto lObject = pInfo.mConsumers.Begin(); lObject != pInfo.mConsumers.End(); ++lObject)
    {
        // The id is the object's alone, so it is fetched once and repeated in a record for each
        // property and URL index that uses the file.
        const long long lId = pContext.GetObjectId(lObject->GetKey());
        for (auto lUse = lObject->GetValue().Begin(); lUse != lObject->GetValue().End(); ++lUse)
        {
            lFile.FieldWriteBegin(kConsumer);
            lFile.FieldWriteLL(lId);
            lFile.FieldWriteS(lUse->GetValue().mPropertyName);
            lFile.FieldWriteI(lUse->GetValue().mUrlIndex);
            lFile.FieldWriteEnd();
        }
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
} // namespace

bool EkzEmbeddingRecord::Write(EkzWriteContext& pContext, EkzDocument* pDocument)
{
    if (!pDocument)
        return false;
    if (!pContext.GetOption("EMBEDDED", false))
        return true;
    NameSet lSkipped;
    if (EkzIOSettings* lSettings = pContext.mOptions.mSettings)
        GetEmbeddedPropertyFilter(lSettings->GetProperty("Export|AdvOptGrp|Ekz|Embedded_Skipped_Properties"),
                                  lSkipped);
    EkzEmbeddedFilesAccumulator lAccumulator(pContext.mManager, "", lSkipped);
    lAccumulator.ProcessCollection(pDocument);
    // Without files the section is left out altogether, comments included.
    if (lAccumulator.mFiles.GetSize() == 0)
        return true;

    EkzIO& lFile = pContext.File();
    // The folder is derived from the output file's own name with the extension ".ekm". Here it
    // serves only as the base for relative names; nothing is created in it.
    const EkzString lMediaFolder =
        EkzPathUtils::ChangeExtension(EkzPathUtils::Resolve(lFile.GetFullName()).Buffer(), ".ekm");
    lFile.WriteComments("");
    lFile.WriteComments(" Embedded Files");
    lFile.WriteComments(EkzString('-', 66).Buffer());
    lFile.WriteComments("");
    lFile.FieldWriteBegin(kEmbedding);
    lFile.FieldWriteBlockBegin();
    NameSet lUsed;
    bool lResult = true;
    for (auto lIt = lAccumulator.mFiles.Begin(); lIt != lAccumulator.mFiles.End(); ++lIt)
    {
        const EkzString& lPath = lIt->GetKey();
        const EkzString lName = MakeRelativePathUnique(
            GetEmbeddedRelativeFilePath(lIt->GetValue().mPropertyUrl.Buffer(), lMediaFolder.Buffer(),
                                        lPath.Buffer()),
            lUsed);
        lFile.FieldWriteBegin(kFile);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS(kFilename, lName);
        lFile.FieldWriteS(kOriginal,
                          EkzPathUtils::GetRelativeFilePath(WithSlash(lMediaFolder).Buffer(), lPath.Buffer()));
        // After a failure the record is still completed and closed, and only then does the loop
        // end, so that each begun field has its end.
        if (!WriteFileAsBlob(lFile, lPath))
        {
            pContext.mStatus.SetCode(EkzStatus::eFailure, "The embedded file changed while it was written: '%s'",
                                     lPath.Buffer());
            lResult = false;
        }
        WriteFileConsumers(pContext, lIt->GetValue());
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
        // The name is noted in lower case for the next call of MakeRelativePathUnique, which looks
        // names up in that form.
        lUsed.Insert(lName.Lower());
        if (!lResult)
            break;
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return lResult;
}
