// Embedded media: whole files stored in a field and extracted into the media folder beside the
// native file, the folders the object makes for them, and paths relative to the file.

#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/internal/ekziofieldencoder.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
// Embedding copies through one buffer of this size, whatever the file's size.
const size_t kEmbedPiece = 524288;
// How many numbered folders a clash or a refused target may move on to.
const int kMaxNumberedFolders = 1000;

// The values that mEmbeddedFiles keeps for a name. A lookup that gives 0 is read as a name not yet
// handled, so neither constant may be 0.
const EkzHandle kHandledOnDisk = 1;
const EkzHandle kHandledByCallback = 2;

bool EndsInSeparator(const EkzString& pText)
{
    const size_t lLength = pText.GetLen();
    return lLength > 0 && (pText[static_cast<int>(lLength - 1)] == '/' || pText[static_cast<int>(lLength - 1)] == '\\');
}

// With a slash at the end of a path, lstat and O_NOFOLLOW look through a link to its target, so
// the link tests need the bare name. A lone / is kept, since cutting it would leave an empty path.
EkzString WithoutTrailingSeparator(const EkzString& pFolder)
{
    EkzString lFolder = pFolder;
    while (lFolder.GetLen() > 1 && EndsInSeparator(lFolder))
        lFolder = EkzString(lFolder.Buffer(), lFolder.GetLen() - 1);
    return lFolder;
}

// A regular file or anything else that is not a link; links never count as an existing copy.
bool ExistsNoLink(const char* pPath)
{
    struct stat lInfo;
    return pPath && pPath[0] != '\0' && lstat(pPath, &lInfo) == 0 && !S_ISLNK(lInfo.st_mode) &&
           !S_ISDIR(lInfo.st_mode);
}

bool IsLink(const char* pPath)
{
    struct stat lInfo;
    return pPath && lstat(pPath, &lInfo) == 0 && S_ISLNK(lInfo.st_mode);
}

// Opens pName inside pFolder for writing without following a link at the folder's last part
// or at the file. Exclusive creation refuses any existing entry. -1 on failure.
int OpenForExtraction(const EkzString& pFolder, const EkzString& pName, bool pExclusive)
{
    const EkzString lFolder = WithoutTrailingSeparator(pFolder);
    // The folder is held open and the file is created relative to it, so both steps concern the
    // same folder even if its path is replaced in between.
    const int lFolderFd = open(lFolder.Buffer(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (lFolderFd < 0)
        return -1;
    // Exclusive creation is used for the private temporary folder and gives mode 0600. The other
    // case may meet an earlier copy, which is emptied and written anew.
    const int lFlags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (pExclusive ? O_EXCL : O_TRUNC);
    const int lFd = openat(lFolderFd, pName.Buffer(), lFlags, pExclusive ? 0600 : 0644);
    close(lFolderFd);
    if (lFd < 0)
        return -1;
    // A hard link to someone else's file is refused as a link is.
    struct stat lInfo;
    if (fstat(lFd, &lInfo) != 0 || !S_ISREG(lInfo.st_mode) || lInfo.st_nlink > 1)
    {
        close(lFd);
        return -1;
    }
    return lFd;
}

// write may take only part of the data, so it is called until nothing is left. An interrupted call
// is repeated; a result of 0 or another error fails.
bool WriteAllToFd(int pFd, const void* pData, size_t pSize)
{
    const char* lData = static_cast<const char*>(pData);
    while (pSize > 0)
    {
        const ssize_t lWritten = write(pFd, lData, pSize);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
            return false;
        lData += lWritten;
        pSize -= static_cast<size_t>(lWritten);
    }
    return true;
}

// A stored file name that can be written as a file of the extraction folder.
bool IsUsableFileName(const EkzString& pName)
{
    return !pName.IsEmpty() && pName != "." && pName != "..";
}
} // namespace

// Empty text stays empty, because a slash added to it would turn a missing folder into the root
// folder.
void EnsureTrailingSlash(EkzString& pText)
{
    if (!pText.IsEmpty() && !EndsInSeparator(pText))
        pText += "/";
}

// ---------------------------------------------------------------------------------------------
// Writing

bool EkzIO::FieldWriteEmbeddedFile(const char* pFileName, const char* pRelativeFileName,
                                   const EkzClassId& pClassId)
{
    const char* lName = pFileName ? pFileName : "";
    // A name that was handled before counts as done: the call succeeds without writing a value or
    // asking the callback.
    if (mEmbeddedFiles.Get(lName))
        return true;

    const void* lBlock = nullptr;
    EkzUInt64 lBlockSize = 0;
    bool lFromCallback = false;
    // The answer decides where the bytes come from: 0 fails the call, 1 leaves the file to be read
    // from disk, and 2 supplies the bytes in lBlock. Any other answer, or 2 without a block, still
    // writes a raw value, but one of size 0.
    if (mEmbeddedFileCallback)
    {
        mEmbeddedFileCallback->SetDataHint(pClassId);
        const int lAnswer = mEmbeddedFileCallback->Trigger(lName, &lBlock, &lBlockSize);
        if (lAnswer == 0)
            return false;
        if (lAnswer != 1)
        {
            lFromCallback = true;
            if (lAnswer != 2 || !lBlock)
            {
                lBlock = nullptr;
                lBlockSize = 0;
            }
        }
    }

    EkzFile lSource;
    EkzInt64 lSize = static_cast<EkzInt64>(lBlockSize);
    if (!lFromCallback)
    {
        if (EkzPathUtils::Exist(lName))
            return false;
        if (!lSource.Open(lName, EkzFile::eReadOnly, true) &&
            !(pRelativeFileName && lSource.Open(pRelativeFileName, EkzFile::eReadOnly, true)))
            return false;
        // The full size is declared before the first byte of content, so a file too large for a
        // raw value has to be turned away here, while nothing is written yet.
        lSize = lSource.GetSize();
        if (lSize < 0 || lSize > static_cast<EkzInt64>(InternalImpl::kMaxRawLength))
        {
            lSource.Close();
            return false;
        }
    }

    // The size step: in binary the raw value's header, in ASCII the first value of the field.
    if (!CanWriteValue())
    {
        lSource.Close();
        return false;
    }
    if (!mEncoder->WriteRawSize(static_cast<size_t>(lSize)))
    {
        AfterWrite(false);
        lSource.Close();
        return false;
    }
    ++mWriteValueCounter;

    std::vector<char> lBuffer;
    EkzInt64 lDone = 0;
    while (lDone < lSize && !mStatus.Error())
    {
        // A file of 1200000 bytes goes through as 524288, 524288 and 151424. For an empty file the
        // loop does not run and only the size 0 is written.
        const size_t lPiece =
            static_cast<size_t>(lSize - lDone < static_cast<EkzInt64>(kEmbedPiece) ? lSize - lDone : kEmbedPiece);
        const void* lData = nullptr;
        if (lFromCallback)
            lData = static_cast<const char*>(lBlock) + lDone;
        else
        {
            if (lBuffer.empty())
                lBuffer.resize(kEmbedPiece);
            // A short read cannot be made good, because the size already written promises more.
            // The error set here makes the call fail and keeps the name out of mEmbeddedFiles.
            if (lSource.Read(lBuffer.data(), lPiece) != lPiece)
            {
                mStatus.SetCode(EkzStatus::eFailure, "Unable to read file '%s'", lName);
                break;
            }
            lData = lBuffer.data();
        }
        // ASCII carries raw values of a bounded size: each chunk is a value of its own.
        mEncoder->WriteRawPiece(lData, lPiece, GetFieldRMaxChunkSize());
        lDone += static_cast<EkzInt64>(lPiece);
    }
    lSource.Close();
    if (mStatus.Error())
        return false;
    mEmbeddedFiles.Add(lName, lFromCallback ? kHandledByCallback : kHandledOnDisk);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool EkzIO::ExtractRawValues(const char* pTarget, bool pExclusive, bool& pLastEmpty)
{
    // Stays true when the field has no raw value at all, and FieldReadEmbeddedFile then removes
    // the file that was just made.
    pLastEmpty = true;
    const EkzString lFolder = EkzPathUtils::GetFolderName(pTarget);
    const EkzString lName = EkzPathUtils::GetFileName(pTarget, true);
    const int lFd = OpenForExtraction(lFolder.IsEmpty() ? EkzString(".") : lFolder, lName, pExclusive);
    if (lFd < 0)
        return false;
    bool lWritten = true;
    EkzIOFieldInstance* lInstance = GetReadInstance();
    const int lCount = lInstance ? lInstance->GetValueCount() : 0;
    for (int i = 0; i < lCount && lWritten; ++i)
    {
        // Values that are not raw are passed over, such as the size that the ASCII form puts
        // first.
        if (!mEncoder->IsRawValue(lInstance->GetValueType(i)))
            continue;
        int lSize = 0;
        bool lFits = true;
        const void* lData = lInstance->GetValueR(i, IsByteSwapped(), lSize, lFits);
        if (!lFits)
            mStatus.SetCode(EkzStatus::eFailure, "%s",
                            "Error decoding binary data chunk. The file may be corrupted.");
        pLastEmpty = !lData || lSize <= 0;
        if (!pLastEmpty)
            lWritten = WriteAllToFd(lFd, lData, static_cast<size_t>(lSize));
    }
    // close may be the first call to report that earlier writes failed, so its result decides as
    // well.
    if (close(lFd) != 0)
        lWritten = false;
    // A copy cut short is no copy: it must not be taken for the extracted file later.
    if (!lWritten)
        std::remove(pTarget);
    return lWritten;
}

// Turns a stored name into a path that can be opened. The steps are, in order: the names already
// handled, the callback, extraction into the chosen folder, a copy already there, extraction into
// the private folder, and last a file at the stored or the relative path. Both names are replaced
// only when one of the disk steps yields a path.
bool EkzIO::FieldReadEmbeddedFile(EkzString& pFileName, EkzString& pRelativeFileName,
                                  const char* pEmbeddedMediaDirectory, bool* pIsFileCreated,
                                  const EkzClassId& pClassId)
{
    bool lCreatedDummy = false;
    bool& lCreated = pIsFileCreated ? *pIsFileCreated : lCreatedDummy;
    lCreated = false;
    mLoadedEmbeddedFile = true;

    const EkzString lStored = pFileName;
    const EkzHandle lKnown = mEmbeddedFiles.Get(lStored.Buffer());
    if (lKnown == kHandledByCallback)
        return true;
    // Only the file part of the stored path is used: /art/wood.png is written as wood.png in a
    // folder chosen below, so the stored folders do not decide where the content goes.
    const EkzString lFileName = EkzPathUtils::GetFileName(lStored.Buffer(), true);
    // A name whose file part is not a file name would write the folder itself or its parent.
    if (!IsUsableFileName(lFileName))
        return false;

    if (!lKnown && mEmbeddedFileCallback)
    {
        // The content may be spread over several raw values, as in ASCII, so they are joined and
        // the callback gets one block. A field without content gives it a null pointer and size 0.
        std::vector<char> lGathered;
        EkzIOFieldInstance* lInstance = GetReadInstance();
        const int lCount = lInstance ? lInstance->GetValueCount() : 0;
        for (int i = 0; i < lCount; ++i)
        {
            if (!mEncoder->IsRawValue(lInstance->GetValueType(i)))
                continue;
            int lSize = 0;
            bool lFits = true;
            const char* lData =
                static_cast<const char*>(lInstance->GetValueR(i, IsByteSwapped(), lSize, lFits));
            if (lData && lSize > 0)
                lGathered.insert(lGathered.end(), lData, lData + lSize);
        }
        mEmbeddedFileCallback->SetDataHint(pClassId);
        const int lAnswer = mEmbeddedFileCallback->Trigger(lStored.Buffer(),
                                                           lGathered.empty() ? nullptr : lGathered.data(),
                                                           lGathered.size());
        // With 2 the callback has taken the content: the caller's names stay as stored, and later
        // reads of this name return at once. 1 goes on to extraction on disk, and any other answer
        // fails.
        if (lAnswer == 2)
        {
            lCreated = true;
            mEmbeddedFiles.Add(lStored.Buffer(), kHandledByCallback);
            return true;
        }
        if (lAnswer != 1)
            return false;
    }

    // The folder to extract into.
    EkzString lFolder;
    if (pEmbeddedMediaDirectory && pEmbeddedMediaDirectory[0] != '\0')
    {
        lFolder = pEmbeddedMediaDirectory;
        EnsureTrailingSlash(lFolder);
        EkzPathUtils::Create(lFolder.Buffer());
    }
    else if (!mPath.IsEmpty())
        lFolder = GetMediaDirectory(true);
    // Names in the shared temporary folder are anyone's to plant: only a private folder in it
    // is written.
    if (lFolder.IsEmpty())
        lFolder = GetPrivateTempFolder();
    if (lFolder.IsEmpty())
        return false;
    EkzString lTarget = lFolder + lFileName;
    EkzString lResult;

    // An earlier field has dealt with this name, so nothing is written again and lCreated stays
    // false; only the path is worked out. If neither the target nor the stored path exists, the
    // private folder is assumed, provided it has been made.
    if (lKnown == kHandledOnDisk)
    {
        if (ExistsNoLink(lTarget.Buffer()) || ExistsNoLink(lStored.Buffer()))
            lResult = lTarget;
        else if (!mPrivateTempFolder.IsEmpty())
            lResult = mPrivateTempFolder + lFileName;
        else
            lResult = lTarget;
    }
    else
    {
        // Different stored names can share a file part. After /a/wood.png has been extracted as
        // wood.png, /b/wood.png finds that target taken and goes to 1/wood.png.
        if (mEmbeddedFiles.Get(lTarget.Buffer()) || IsLink(lTarget.Buffer()))
            GetUnusedEmbeddedName(lFolder.Buffer(), lFileName.Buffer(), lTarget, true);
        bool lLastEmpty = true;
        bool lExtracted = false;
        // A link planted where the target goes is never written through: the next numbered
        // folder of the same media folder is tried instead.
        const bool lFolderIsLink = IsLink(WithoutTrailingSeparator(lFolder).Buffer());
        // The loop repeats only to step past links. The first target without one gets a single
        // extraction attempt, and the loop ends whether it works or not.
        for (int lTry = 0; !lFolderIsLink && lTry < kMaxNumberedFolders; ++lTry)
        {
            const EkzString lTargetFolder = EkzPathUtils::GetFolderName(lTarget.Buffer());
            if (IsLink(lTarget.Buffer()) || IsLink(WithoutTrailingSeparator(lTargetFolder).Buffer()))
            {
                // The path must be entered first, because GetUnusedEmbeddedName asks
                // mEmbeddedFiles whether a target is taken and would otherwise return the same
                // path again.
                mEmbeddedFiles.Add(lTarget.Buffer(), kHandledOnDisk);
                GetUnusedEmbeddedName(lFolder.Buffer(), lFileName.Buffer(), lTarget, true);
                continue;
            }
            lExtracted = ExtractRawValues(lTarget.Buffer(), false, lLastEmpty);
            break;
        }
        if (!lExtracted)
        {
            // The fallbacks below may still provide the file, so this failed attempt must not
            // remain in the status. Only eInvalidFile is kept.
            if (mStatus.GetCode() != EkzStatus::eInvalidFile)
                mStatus.Clear();
            // A target that could not be opened for writing, such as a read-only copy from an
            // earlier run, can still serve as the file.
            if (ExistsNoLink(lTarget.Buffer()))
                lResult = lTarget;
            else
            {
                if (!GetPrivateTempFolder().IsEmpty() && lFolder != mPrivateTempFolder)
                {
                    lTarget = mPrivateTempFolder + lFileName;
                    if (mEmbeddedFiles.Get(lTarget.Buffer()))
                        GetUnusedEmbeddedName(mPrivateTempFolder.Buffer(), lFileName.Buffer(), lTarget, true);
                    lExtracted = ExtractRawValues(lTarget.Buffer(), true, lLastEmpty);
                }
                if (!lExtracted)
                {
                    if (ExistsNoLink(lTarget.Buffer()))
                        lResult = lTarget;
                    else if (ExistsNoLink(lStored.Buffer()))
                        lResult = lStored;
                    else
                    {
                        const EkzString lWorking = EkzPathUtils::Bind(EkzGetCurrentWorkPath().Buffer(),
                                                                      pRelativeFileName.Buffer());
                        if (!pRelativeFileName.IsEmpty() && ExistsNoLink(lWorking.Buffer()))
                            lResult = lWorking;
                        else
                            return false;
                    }
                }
            }
        }
        if (lExtracted)
        {
            // Both names are entered: the stored one so that a later field with it skips
            // extraction, and the target so that another stored name with the same file part moves
            // on to a numbered folder.
            mEmbeddedFiles.Add(lStored.Buffer(), kHandledOnDisk);
            mEmbeddedFiles.Add(lTarget.Buffer(), kHandledOnDisk);
            if (lLastEmpty)
            {
                // An embedded file without content is not extracted.
                std::remove(lTarget.Buffer());
                return false;
            }
            lResult = lTarget;
            lCreated = true;
        }
    }
    pFileName = lResult;
    pRelativeFileName = GetRelativeFilePath(lResult.Buffer());
    return true;
}

EkzString EkzIO::GetPrivateTempFolder()
{
    // Made once per object; only its owner can enter it.
    if (mPrivateTempFolder.IsEmpty())
    {
        EkzString lTemplate = EkzGetSystemTempPath();
        if (lTemplate.IsEmpty())
            return EkzString();
        EnsureTrailingSlash(lTemplate);
        lTemplate += "ekzmediaXXXXXX";
        // mkdtemp writes the final name over the six X characters, so it needs a writable copy
        // with the closing null. It creates the folder with mode 0700. If it fails, the member
        // stays empty and the next call tries again.
        std::vector<char> lMade(lTemplate.Buffer(), lTemplate.Buffer() + lTemplate.GetLen() + 1);
        if (mkdtemp(lMade.data()))
        {
            mPrivateTempFolder = lMade.data();
            EnsureTrailingSlash(mPrivateTempFolder);
        }
    }
    return mPrivateTempFolder;
}

// Looks for a path not yet in mEmbeddedFiles, first in pFolder and then in its subfolders 1/, 2/
// and so on; files on disk are not considered. pFolder must end in a separator, as the parts are
// simply joined. With media/wood.png and media/1/wood.png entered, the result is media/2/wood.png.
void EkzIO::GetUnusedEmbeddedName(const char* pFolder, const char* pFileName, EkzString& pPath, bool pCreate)
{
    const EkzString lFolder(pFolder ? pFolder : "");
    const EkzString lName(pFileName ? pFileName : "");
    pPath = lFolder + lName;
    if (!mEmbeddedFiles.Get(pPath.Buffer()))
        return;
    for (int n = 1;; ++n)
    {
        char lNumber[16];
        std::snprintf(lNumber, sizeof(lNumber), "%d/", n);
        pPath = lFolder + lNumber + lName;
        if (mEmbeddedFiles.Get(pPath.Buffer()))
            continue;
        if (pCreate)
        {
            const EkzString lNumbered = lFolder + lNumber;
            // A numbered folder planted as a link is passed over, never created through.
            if (IsLink(WithoutTrailingSeparator(lNumbered).Buffer()))
            {
                mEmbeddedFiles.Add(pPath.Buffer(), kHandledOnDisk);
                continue;
            }
            EkzPathUtils::Create(lNumbered.Buffer());
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Folders

EkzString EkzIO::GetDirectory(bool pCreate, const char* pExtension)
{
    // The folder lies beside the file: for scene.ekz the extension .ekd gives scene.ekd/. Without
    // a path the result is empty.
    EkzString lFolder = EkzPathUtils::ChangeExtension(mPath.Buffer(), pExtension ? pExtension : "");
    EnsureTrailingSlash(lFolder);
    if (lFolder.IsEmpty() || mPath.IsEmpty())
        return EkzString();
    if (!EkzPathUtils::Exist(lFolder.Buffer()))
    {
        if (!pCreate)
            return EkzString();
        if (!EkzPathUtils::Create(lFolder.Buffer()))
            mStatus.SetCode(EkzStatus::eFailure, "Unable to create directory '%s'", lFolder.Buffer());
    }
    return lFolder;
}

EkzString EkzIO::GetDataDirectory(bool pCreate)
{
    return GetDirectory(pCreate, ".ekd");
}

// The folder is chosen once; later calls return mExtractionFolder, whatever pPreferredFolder says.
// The preference counts only if mXRefManager is set. With pCreate false the result stays empty
// until another call has chosen a folder.
EkzString EkzIO::GetMediaDirectory(bool pCreate, const char* pPreferredFolder)
{
    if (pCreate && mExtractionFolder.IsEmpty())
    {
        EkzString lFolder;
        if (!(mXRefManager && ProjectCreateEmbeddedFolder(mXRefManager, lFolder, pPreferredFolder)))
            mExtractionFolder = GetDirectory(true, ".ekm");
    }
    return mExtractionFolder;
}

// Success sets both pOut and mExtractionFolder, with a slash at the end. On failure both keep
// their values, which lets ProjectCreateEmbeddedFolder try one place after another.
bool EkzIO::CreateEmbeddedFolder(const char* pFolder, EkzString& pOut)
{
    if (!pFolder || pFolder[0] == '\0' || !EkzPathUtils::Create(pFolder))
        return false;
    pOut = pFolder;
    EnsureTrailingSlash(pOut);
    mExtractionFolder = pOut;
    return true;
}

bool EkzIO::CreateEmbeddedFolder(EkzString& pOut)
{
    if (mPath.IsEmpty())
        return false;
    return CreateEmbeddedFolder(EkzPathUtils::ChangeExtension(mPath.Buffer(), ".ekm").Buffer(), pOut);
}

// The sum is zlib's Adler-32 over the lower-cased text, so paths that differ only in case share a
// result: "A" and "a" both give 620062. It names folders on disk, so another sum would lead to
// other folders.
EkzString EkzIO::ComputeCRC32AsHex(const char* pText)
{
    const EkzString lLower = EkzString(pText ? pText : "").Lower();
    uLong lSum = adler32(0L, Z_NULL, 0);
    lSum = adler32(lSum, reinterpret_cast<const Bytef*>(lLower.Buffer()), static_cast<uInt>(lLower.GetLen()));
    char lText[24];
    std::snprintf(lText, sizeof(lText), "%lX", static_cast<unsigned long>(lSum));
    return EkzString(lText);
}

bool EkzIO::CreateUniqueEmbeddedFolder(const char* pProjectFolder, EkzString& pOut)
{
    if (!pProjectFolder || pProjectFolder[0] == '\0' || !EkzPathUtils::Create(pProjectFolder))
        return false;
    // Without a path there is nothing to derive a folder of its own from, so the project folder
    // itself is used.
    if (mPath.IsEmpty())
    {
        pOut = pProjectFolder;
        EnsureTrailingSlash(pOut);
        mExtractionFolder = pOut;
        return true;
    }
    // The sum covers the whole path, so files of the same name from different folders normally
    // stay apart. For scene.ekz the result is the project folder, then the sum, then scene.ekm/.
    const EkzString lSum = EkzPathUtils::Bind(pProjectFolder, ComputeCRC32AsHex(mPath.Buffer()).Buffer(), false);
    if (!EkzPathUtils::Create(lSum.Buffer()))
        return false;
    const EkzString lMedia =
        EkzPathUtils::ChangeExtension(EkzPathUtils::Bind(lSum.Buffer(), mFileName.Buffer()).Buffer(), ".ekm");
    if (!EkzPathUtils::Create(lMedia.Buffer()))
        return false;
    pOut = lMedia;
    EnsureTrailingSlash(pOut);
    mExtractionFolder = pOut;
    return true;
}

// Tries one place after another and stops at the first that can be made: the preferred folder, the
// embedded-file project, beside the file, the temporary-file project and the system's temporary
// folder. Changing the order changes where media ends up. A folder chosen earlier is returned
// without any attempt.
bool EkzIO::ProjectCreateEmbeddedFolder(const EkzXRefManager* pManager, EkzString& pFolder,
                                        const char* pPreferredFolder)
{
    if (!mExtractionFolder.IsEmpty())
    {
        pFolder = mExtractionFolder;
        return true;
    }
    // If this name is empty, the preferred folder and the system's temporary folder are skipped,
    // since media would otherwise go straight into a folder shared with others.
    const EkzString lMediaName =
        EkzPathUtils::ChangeExtension(EkzPathUtils::GetFileName(mPath.Buffer(), true).Buffer(), ".ekm");
    if (pPreferredFolder && pPreferredFolder[0] != '\0' && !lMediaName.IsEmpty() &&
        CreateEmbeddedFolder(
            EkzPathUtils::Bind(EkzPathUtils::Clean(pPreferredFolder).Buffer(), lMediaName.Buffer()).Buffer(),
            pFolder))
        return true;
    if (pManager && CreateUniqueEmbeddedFolder(pManager->GetXRefProjectUrl("EmbeddedFileProject"), pFolder))
        return true;
    if (CreateEmbeddedFolder(pFolder))
        return true;
    if (pManager && CreateUniqueEmbeddedFolder(pManager->GetXRefProjectUrl("TemporaryFileProject"), pFolder))
        return true;
    const EkzString lTemp = EkzGetSystemTempPath();
    return !lMediaName.IsEmpty() && !lTemp.IsEmpty() &&
           CreateEmbeddedFolder(EkzPathUtils::Bind(lTemp.Buffer(), lMediaName.Buffer()).Buffer(), pFolder);
}

// Dots split the name into folders, with the last part left out: Vendor.Wood.Oak gives
// templates/Vendor/Wood under the media folder, and a name without dots gives templates itself.
EkzString EkzIO::GetContainerTemplateDirectory(const char* pTemplateName, bool pCreate)
{
    // Every part of the name becomes a folder: one that could climb out or name another root
    // is refused before anything is created.
    const EkzString lName(pTemplateName ? pTemplateName : "");
    if (lName.IsEmpty())
        return EkzString();
    std::vector<EkzString> lParts;
    const char* lStart = lName.Buffer();
    for (const char* p = lStart;; ++p)
    {
        if (*p == '.' || *p == '\0')
        {
            const EkzString lPart(lStart, static_cast<size_t>(p - lStart));
            // An empty part comes from a leading, trailing or doubled dot, as in a..b, and refuses
            // the whole name.
            if (lPart.IsEmpty() || lPart == ".." || std::strpbrk(lPart.Buffer(), "/\\:"))
                return EkzString();
            lParts.push_back(lPart);
            if (*p == '\0')
                break;
            lStart = p + 1;
        }
    }

    EkzString lBase = mExtractionFolder;
    if (pCreate && lBase.IsEmpty())
    {
        EkzString lFolder;
        if (mXRefManager && ProjectCreateEmbeddedFolder(mXRefManager, lFolder, nullptr))
            lBase = lFolder;
        else
        {
            mExtractionFolder = GetDirectory(true, ".ekm");
            lBase = mExtractionFolder;
        }
    }
    if (lBase.IsEmpty())
        return EkzString();
    if (lBase.GetLen() > 1 && lBase[static_cast<int>(lBase.GetLen() - 1)] == '/')
        lBase = EkzString(lBase.Buffer(), lBase.GetLen() - 1);
    lBase.ReplaceAll("\\", "/");
    lBase = EkzPathUtils::Bind(lBase.Buffer(), "templates");
    EkzPathUtils::Create(lBase.Buffer());
    for (size_t i = 0; i + 1 < lParts.size(); ++i)
    {
        lBase = EkzPathUtils::Bind(lBase.Buffer(), lParts[i].Buffer());
        EkzPathUtils::Create(lBase.Buffer());
    }
    return lBase;
}

// ---------------------------------------------------------------------------------------------
// Paths relative to the file

const char* EkzIO::GetRelativePath(const char* pPath)
{
    // The returned pointer refers to mResultText, which the other path functions here and
    // GetTmpProjectName overwrite, so it must be used or copied before the next such call.
    mResultText = EkzPathUtils::GetRelativePath(mFolder.Buffer(), pPath ? pPath : "");
    return mResultText.Buffer();
}

const char* EkzIO::GetRelativeFilePath(const char* pFilePath)
{
    EkzString lFolder = mFolder;
    EnsureTrailingSlash(lFolder);
    mResultText = EkzPathUtils::GetRelativeFilePath(lFolder.Buffer(), pFilePath ? pFilePath : "");
    return mResultText.Buffer();
}

const char* EkzIO::GetFullPath(const char* pRelativePath)
{
    mResultText = EkzPathUtils::Bind(mFolder.Buffer(), pRelativePath ? pRelativePath : "");
    return mResultText.Buffer();
}

const char* EkzIO::GetFullFilePath(const char* pRelativeFilePath)
{
    return GetFullPath(pRelativeFilePath);
}

// ---------------------------------------------------------------------------------------------
// Temporary projects

namespace
{
EkzString WithNativeExtension(const char* pName)
{
    // scene becomes scene.ekz and scene.v2 becomes scene.v2.ekz, while scene.EKZ is kept because
    // the comparison ignores case.
    EkzString lName(pName ? pName : "");
    if (EkzPathUtils::GetExtensionName(lName.Buffer()).CompareNoCase("ekz") != 0)
        lName += ".ekz";
    return lName;
}

bool FileExists(const char* pPath)
{
    struct stat lInfo;
    return stat(pPath, &lInfo) == 0 && !S_ISDIR(lInfo.st_mode);
}
} // namespace

const char* EkzIO::GetTmpProjectName(const char* pName)
{
    mResultText = EkzPathUtils::ChangeExtension(WithNativeExtension(pName).Buffer(), ".tmp");
    return mResultText.Buffer();
}

// Moves the project saved under the GetTmpProjectName path to its final name. Both functions
// derive their paths from the name alone, so pName must be the same in both calls. On failure the
// reason goes into pMessage, unless that is null.
bool EkzIO::SwapFromTmpProject(const char* pName, char* pMessage, int pMessageSize)
{
    // A size of zero or less counts as 260, so the buffer must then hold that many characters.
    // Longer messages are cut by snprintf and still end in a null.
    const size_t lSize = static_cast<size_t>(pMessageSize > 0 ? pMessageSize : 260);
    const EkzString lFinal = WithNativeExtension(pName);
    const EkzString lTemporary = EkzPathUtils::ChangeExtension(lFinal.Buffer(), ".tmp");
    if (FileExists(lFinal.Buffer()))
    {
        if (std::remove(lFinal.Buffer()) != 0 ||
            (FileExists(lTemporary.Buffer()) && std::rename(lTemporary.Buffer(), lFinal.Buffer()) != 0))
        {
            if (pMessage)
                std::snprintf(pMessage, lSize, "Can't overwrite %s. File is read-only.", lFinal.Buffer());
            return false;
        }
        const EkzString lData = EkzPathUtils::ChangeExtension(lTemporary.Buffer(), ".ekd");
        if (EkzPathUtils::Exist(lData.Buffer()) && !EkzPathUtils::Delete(lData.Buffer()))
        {
            if (pMessage)
                std::snprintf(pMessage, lSize,
                              "Failed at remove the older version of the file %s. File will remain on disk",
                              EkzPathUtils::ChangeExtension(lFinal.Buffer(), ".ekd").Buffer());
            return false;
        }
        return true;
    }
    // With no final file in the way, a rename is enough. If it fails, the project stays under its
    // .tmp name, which the message gives.
    if (FileExists(lTemporary.Buffer()) && std::rename(lTemporary.Buffer(), lFinal.Buffer()) == 0)
        return true;
    if (pMessage)
        std::snprintf(pMessage, lSize,
                      "Failed at renaming the new saved %s file to %s   Current saved file will be named %s",
                      lTemporary.Buffer(), lFinal.Buffer(), lTemporary.Buffer());
    return false;
}
