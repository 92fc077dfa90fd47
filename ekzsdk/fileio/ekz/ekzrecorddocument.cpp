// The documents, scene information, thumbnails, header, references and password of version-7
// files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The readers here fetch the stored version fields but compare them with nothing, so raising one
// of these numbers marks new files without making any of these readers refuse them.
const int kDocumentInfoVersion = 100;
const int kMetaDataVersion = 100;
const int kThumbnailVersion = 100;
const char* const kPasswordOption = "Import|AdvOptGrp|FileFormat|Ekz|Password";
const char* const kOutOfDiskSpace = "out of disk space";
const char* const kCorruptedHeader = "File is corrupted (or invalid)";

// Gives the objects of one document their names without the document's prefix.
void FixOwnNames(EkzDocument& pDocument)
{
    // A document that belongs to no other document leaves the names of its objects as they are.
    if (!pDocument.GetDocument())
        return;
    // With a document named "Shot" the prefix is "Shot::", and an object named "Shot::Cube"
    // becomes "Cube". An object named exactly "Shot::" fails the length test and keeps its name,
    // since nothing would be left of it.
    const EkzString lPrefix = pDocument.GetNameOnly() + "::";
    const int lCount = pDocument.RootProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = pDocument.RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        const EkzString lName = lObject->GetNameOnly();
        if (lName.GetLen() > lPrefix.GetLen() &&
            std::strncmp(lName.Buffer(), lPrefix.Buffer(), lPrefix.GetLen()) == 0)
        {
            const EkzString lRest(lName.Buffer() + lPrefix.GetLen());
            // Both names are changed together, so that neither the initial nor the current one
            // keeps the prefix.
            lObject->SetInitialName(lRest.Buffer());
            lObject->SetName(lRest.Buffer());
        }
    }
}

// Ties the stored id of a document's root node to a node in memory, so that later lookups of that
// id find one. A scene brings its own root node; another kind of document gets a new node here, so
// a second call for the same document would create a second node.
void RegisterRootNodeId(EkzReadContext& pContext, EkzDocument* pDocument, EkzInt64 pId)
{
    if (!pDocument)
        return;
    if (pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        pContext.AddObjectId(pId, static_cast<EkzScene*>(pDocument)->GetRootNode());
        return;
    }
    pContext.AddObjectId(pId, EkzNode::Create(pDocument, "RootNode"));
}

// Reads the body of a scene information block that the caller has entered and must also close. A
// type other than kUserData, compared without regard to case, gives null before anything is
// created. Otherwise the new object passes to the caller, who must hand it on or destroy it.
// Missing texts become empty strings.
EkzDocumentInfo* ReadDocumentInfo(EkzReadContext& pContext, const EkzString& pType)
{
    if (pType.CompareNoCase(EkzFields::kUserData) != 0)
        return nullptr;
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(&pContext.mManager, "");
    if (!lInfo)
        return nullptr;
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kVersion, 0);
    lInfo->SetSceneThumbnail(EkzThumbnailRecord::Read(pContext));
    if (lFile.FieldReadBegin(EkzFields::kMetaData))
    {
        if (lFile.FieldReadBlockBegin())
        {
            lFile.FieldReadI(EkzFields::kVersion, 0);
            lInfo->mTitle = lFile.FieldReadS(EkzFields::kTitle, "");
            lInfo->mSubject = lFile.FieldReadS(EkzFields::kSubject, "");
            lInfo->mAuthor = lFile.FieldReadS(EkzFields::kAuthor, "");
            lInfo->mKeywords = lFile.FieldReadS(EkzFields::kKeywords, "");
            lInfo->mRevision = lFile.FieldReadS(EkzFields::kRevision, "");
            lInfo->mComment = lFile.FieldReadS(EkzFields::kComment, "");
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    // This runs after the metadata record is closed, because the properties lie beside that record
    // in the enclosing block, not inside it.
    pContext.ReadProperties(*lInfo);
    return lInfo;
}

// Writes one record of the documents section: id, name and class name as plain values, then a
// block. ReadSection takes the three values by position, so their order is part of the format. The
// result reflects the whole status of the context, hence an error from before this call also gives
// false.
bool WriteDocumentDescription(EkzWriteContext& pContext, EkzDocument& pDocument, bool pWithSceneInfo)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kDocument);
    lFile.FieldWriteLL(pContext.GetObjectId(&pDocument));
    lFile.FieldWriteS(pDocument.GetName());
    lFile.FieldWriteS(pDocument.GetRuntimeClassId().GetEkzFileTypeName(true));
    lFile.FieldWriteBlockBegin();
    pContext.WriteObjectProperties(pDocument);
    // Only a scene has a root node to record. Where the field is absent, ReadSection falls back to
    // -1 and registers no root.
    if (pDocument.Is<EkzScene>())
        lFile.FieldWriteLL(EkzFields::kRootNode,
                           pContext.GetObjectId(static_cast<EkzScene&>(pDocument).GetRootNode()));
    if (pWithSceneInfo)
        if (EkzDocumentInfo* lInfo = pDocument.GetDocumentInfo())
            EkzDocumentInfoRecord::Write(pContext, *lInfo);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return !pContext.mStatus.Error();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Header information

Ekz7FileHeaderInfo::Ekz7FileHeaderInfo(EkzReadContext& pContext) : mContext(pContext), mDocumentInfo(nullptr)
{
}

// The object owns the document information it has read until TakeDocumentInfo hands it over.
Ekz7FileHeaderInfo::~Ekz7FileHeaderInfo()
{
    if (mDocumentInfo)
        mDocumentInfo->Destroy();
}

// Clearing the pointer after Destroy keeps the destructor, or another Reset, from destroying the
// same object twice.
void Ekz7FileHeaderInfo::Reset()
{
    EkzIOFileHeaderInfo::Reset();
    if (mDocumentInfo)
        mDocumentInfo->Destroy();
    mDocumentInfo = nullptr;
}

// The argument is ignored: reading goes through mContext, which must already have its file, or the
// result is no information at all. A header without scene information is no failure; the call
// still returns true and mDocumentInfo becomes null. Repeated calls keep just the last information
// read.
bool Ekz7FileHeaderInfo::ReadExtendedHeaderInformation(EkzIO*)
{
    EkzDocumentInfo* lInfo = EkzDocumentInfoRecord::Read(mContext);
    if (mDocumentInfo)
        mDocumentInfo->Destroy();
    mDocumentInfo = lInfo;
    return true;
}

// Moves ownership to the caller, who must destroy the object or give it away. A second call yields
// null until another header has been read.
EkzDocumentInfo* Ekz7FileHeaderInfo::TakeDocumentInfo()
{
    EkzDocumentInfo* lInfo = mDocumentInfo;
    mDocumentInfo = nullptr;
    return lInfo;
}

// ---------------------------------------------------------------------------------------------
// Documents

bool EkzDocumentRecord::ReadSection(EkzReadContext& pContext, EkzDocument* pDocument)
{
    // A file without this section is accepted: the result is true and no document changes.
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(EkzFields::kDocuments))
        return true;
    EkzIO& lFile = pContext.File();
    bool lResult = true;
    if (lFile.FieldReadBlockBegin())
    {
        // A count that is zero, negative or missing marks the file as corrupted. The count serves
        // for this test alone; the loop runs over the records really present, so a count of 5 with
        // 2 records reads 2.
        if (lFile.FieldReadI(EkzFields::kCount, 0) <= 0)
        {
            pContext.mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", lFile.GetFilename());
            lResult = false;
        }
        const int lRecords = lResult ? lFile.FieldGetInstanceCount(EkzFields::kDocument) : 0;
        for (int i = 0; i < lRecords && lResult; ++i)
        {
            if (!lFile.FieldReadBegin(EkzFields::kDocument, i))
                continue;
            const EkzInt64 lId = lFile.FieldReadLL();
            const EkzString lName = lFile.FieldReadS();
            // The class name that follows is not used: see the children below.
            lFile.FieldReadS();
            if (lFile.FieldReadBlockBegin())
            {
                // The value -1 stands for a missing root node id, so a stored id of -1 is never
                // registered.
                const EkzInt64 lRootId = lFile.FieldReadLL(EkzFields::kRootNode, -1);
                EkzDocument* lDocument = nullptr;
                // The record at index 0 describes the document the caller passed in, which is
                // renamed rather than created. If the caller passed null, the first record whose
                // block opens makes the result false, but the open block and fields are still
                // closed on the way out.
                if (i == 0)
                {
                    lDocument = pDocument;
                    if (lDocument)
                    {
                        lDocument->SetInitialName(lName.Buffer());
                        lDocument->SetName(lName.Buffer());
                    }
                }
                else if (pDocument)
                {
                    // The file's document hierarchy and references are not followed yet: every
                    // child is a plain document below the one being read.
                    lDocument = EkzDocument::Create(pDocument, lName.Buffer());
                }
                if (lDocument)
                {
                    // From here on, a record that names this id can be resolved to the document in
                    // memory.
                    pContext.AddObjectId(lId, lDocument);
                    if (lRootId != -1)
                        RegisterRootNodeId(pContext, lDocument, lRootId);
                    pContext.ReadProperties(*lDocument);
                    // Null means that the record held no usable scene information; the document
                    // then keeps what it had.
                    if (EkzDocumentInfo* lInfo = EkzDocumentInfoRecord::Read(pContext))
                        lDocument->SetDocumentInfo(lInfo);
                }
                else
                {
                    lResult = false;
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return lResult;
}

// Writes a record for each collected document and stops at the first that fails. The section is
// closed in either case, and the status is tested after the closing calls, so that an error they
// cause is caught too.
bool EkzDocumentRecord::WriteSection(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    EkzIO& lFile = pContext.File();
    EkzArray<EkzDocument*> lDocuments;
    EkzWriteIds::CollectDocumentHiearchy(lDocuments, pDocument);
    WriteSectionComments(pContext, " Documents Description");
    lFile.FieldWriteBegin(EkzFields::kDocuments);
    lFile.FieldWriteBlockBegin();
    // ReadSection refuses a section whose count is not above zero, so this field has to be present
    // and truthful.
    lFile.FieldWriteI(EkzFields::kCount, lDocuments.GetCount());
    bool lResult = true;
    // The record at index 0 gets no scene information, because WriteHeader puts that of the
    // document being written into the extended header. Later documents carry theirs inside their
    // own records.
    for (int i = 0; i < lDocuments.GetCount() && lResult; ++i)
        lResult = WriteDocumentDescription(pContext, *lDocuments[i], i > 0);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    if (pContext.mStatus.Error())
    {
        pContext.mStatus.SetCode(EkzStatus::eFailure, kOutOfDiskSpace);
        return false;
    }
    return lResult;
}

// Collects the document and the documents nested in it, then renames the objects of each. The
// order matters: a document's prefix is built from its current name, and that name may itself be
// shortened when its parent is handled. With the parent first, the prefix could stop matching the
// names below it.
void EkzDocumentRecord::FixNames(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    // Sub-documents first, each once, without recursion: a document tree may be deep.
    const EkzCriteria lDocuments = EkzCriteria::ObjectType(EkzDocument::ClassId);
    // A document that can be reached by two paths, or through a cycle, is pushed once, which also
    // makes sure that the walk ends.
    EkzSet<EkzDocument*> lSeen;
    EkzArray<EkzDocument*> lOrder;
    // Each entry holds a document and the index of its next sub-document to visit, or -1 when
    // there is none to look for.
    EkzArray<std::pair<EkzDocument*, int>> lStack;
    // A document found to hold no sub-document starts past its end: a scene of many objects is
    // not walked for the sub-documents it lacks.
    const auto lFirst = [](EkzDocument* pOwner)
    { return std::make_pair(pOwner, MayHoldSourcesOfClass(*pOwner, EkzDocument::ClassId) ? 0 : -1); };
    lSeen.Insert(pDocument);
    lStack.Add(lFirst(pDocument));
    while (lStack.GetCount() > 0)
    {
        std::pair<EkzDocument*, int>& lTop = lStack[lStack.GetCount() - 1];
        EkzDocument* lDocument = lTop.first;
        if (lTop.second >= 0 && lTop.second < lDocument->RootProperty.GetSrcObjectCount(lDocuments))
        {
            // The index moves on before the push below. lTop refers into the array, whose elements
            // may move when it grows, so it must not be used after the push.
            EkzDocument* lChild =
                static_cast<EkzDocument*>(lDocument->RootProperty.GetSrcObject(lDocuments, lTop.second++));
            if (lChild && lSeen.Insert(lChild).mSecond)
                lStack.Add(lFirst(lChild));
            continue;
        }
        // A document is listed once its children are done: for A holding B and C, the stack runs
        // A, A B, A, A C, A, and the order becomes B, C, A.
        lOrder.Add(lDocument);
        lStack.RemoveLast();
    }
    for (int i = 0; i < lOrder.GetCount(); ++i)
        FixOwnNames(*lOrder[i]);
}

// ---------------------------------------------------------------------------------------------
// Header, references and password

bool EkzDocumentRecord::WriteHeader(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.ProjectWrite_BeginFileHeader())
    {
        if (pContext.mStatus.Error())
            pContext.mStatus.SetCode(EkzStatus::eFailure, kCorruptedHeader);
        return false;
    }
    // Only what the file layer writes itself: no camera resolution of the exporter's.
    EkzIOFileHeaderInfo lInfo;
    lInfo.mDefaultRenderResolution.mIsOK = false;
    lFile.ProjectWrite_BeginExtendedHeader();
    lFile.ProjectWrite_WriteExtendedHeader(&lInfo);
    // The scene information must be written between the begin and end of the extended header,
    // where ReadExtendedHeaderInformation looks for it.
    if (EkzDocumentInfo* lDocumentInfo = pDocument.GetDocumentInfo())
        EkzDocumentInfoRecord::Write(pContext, *lDocumentInfo);
    lFile.ProjectWrite_EndExtendedHeader();
    lFile.ProjectWrite_EndFileHeader();

    // The global settings are written at this point only when the minor or the revision number is
    // above zero: 7.1.0 gets them here, 7.0.0 does not. The major number plays no part.
    int lMajor = 0, lMinor = 0, lRevision = 0;
    EkzIO::ProjectConvertVersionNumber(lFile.ProjectGetSectionVersion(0), lMajor, lMinor, lRevision);
    if (lMinor > 0 || lRevision > 0)
        EkzGlobalSettingsRecord::WriteOf(pContext, pDocument);
    if (pContext.mStatus.Error())
    {
        // A reason the file layer gave (an encryption it cannot do) is kept.
        if (!*pContext.mStatus.GetErrorString())
            pContext.mStatus.SetCode(EkzStatus::eFailure, kCorruptedHeader);
        return false;
    }
    return true;
}

namespace
{
// The copy of a password taken from the options does not outlive its use.
void WipeText(EkzString& pText)
{
    // Writing through a volatile pointer keeps the compiler from dropping the stores as useless
    // shortly before the string is destroyed. The characters up to GetLen become zero while the
    // length stays, so the text must not be needed any more.
    volatile char* lBytes = pText.Buffer();
    for (size_t i = 0, lLen = pText.GetLen(); i < lLen; ++i)
        lBytes[i] = 0;
}
} // namespace

// Records the media folder in the document's information and creates that object if the document
// has none. An empty folder name returns first, so no information object is made merely to hold an
// empty value.
void EkzDocumentRecord::StoreMediaDirectory(EkzReadContext& pContext, EkzDocument& pDocument)
{
    const EkzString lMedia = pContext.MediaDirectory(false);
    if (lMedia.IsEmpty())
        return;
    EkzDocumentInfo* lInfo = pDocument.GetDocumentInfo();
    if (!lInfo)
    {
        lInfo = EkzDocumentInfo::Create(&pContext.mManager, "");
        pDocument.SetDocumentInfo(lInfo);
    }
    if (lInfo)
        lInfo->EmbeddedUrl.Set(lMedia);
}

// An unprotected file passes before the option is even fetched. For a protected one the option's
// text, empty if unset, goes to the file layer for comparison. The local copy is wiped before the
// outcome is tested, so that success and failure both pass through the wipe.
bool EkzDocumentRecord::CheckPassword(EkzReadContext& pContext)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.IsPasswordProtected())
        return true;
    EkzString lPassword = pContext.GetStringOption(kPasswordOption, "");
    const bool lMatch = lFile.CheckPassword(lPassword.Buffer());
    WipeText(lPassword);
    if (!lMatch)
    {
        pContext.mStatus.SetCode(EkzStatus::ePasswordError, "Wrong password");
        return false;
    }
    return true;
}

// Tells whether WritePassword would write anything, without writing; the two must keep the same
// conditions. Because "Password_Enable" defaults to true, a non-empty "Password" is enough on its
// own.
bool EkzDocumentRecord::WantsPassword(EkzWriteContext& pContext)
{
    if (!pContext.GetOption("Password_Enable", true))
        return false;
    EkzString lPassword = pContext.GetOption("Password", "");
    const bool lWanted = !lPassword.IsEmpty();
    WipeText(lPassword);
    return lWanted;
}

void EkzDocumentRecord::WritePassword(EkzWriteContext& pContext)
{
    if (!pContext.GetOption("Password_Enable", true))
        return;
    EkzString lPassword = pContext.GetOption("Password", "");
    if (!lPassword.IsEmpty())
        pContext.File().WritePassword(lPassword.Buffer());
    // The wipe has to follow the write, which still needs the text; done earlier, it would pass on
    // zeros.
    WipeText(lPassword);
}

// Sets a heading off for people who read the file as text: the title and a rule of 66 dashes, with
// an empty comment before and after.
void EkzDocumentRecord::WriteSectionComments(EkzWriteContext& pContext, const char* pTitle)
{
    EkzIO& lFile = pContext.File();
    lFile.WriteComments("");
    lFile.WriteComments(pTitle);
    lFile.WriteComments(EkzString('-', 66).Buffer());
    lFile.WriteComments("");
}

// ---------------------------------------------------------------------------------------------
// Scene information

EkzDocumentInfo* EkzDocumentInfoRecord::Read(EkzReadContext& pContext)
{
    // The search starts in whatever block is current, so the same function serves the extended
    // header and the record of a single document. Null comes back for a missing file, field or
    // block and for a type that ReadDocumentInfo does not take. Once the field has been begun, it
    // is closed on each of these paths.
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(EkzFields::kSceneInfo))
        return nullptr;
    EkzIO& lFile = pContext.File();
    EkzDocumentInfo* lInfo = nullptr;
    if (lFile.FieldReadBlockBegin())
    {
        const EkzString lType = lFile.FieldReadS(EkzFields::kType, "");
        lInfo = ReadDocumentInfo(pContext, lType);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return lInfo;
}

// Serves a caller that has already entered the block and read the type. Unlike Read, it leaves
// both the field and the block for the caller to close.
EkzDocumentInfo* EkzDocumentInfoRecord::ReadBlock(EkzReadContext& pContext, const EkzString& pType)
{
    return pContext.mFile ? ReadDocumentInfo(pContext, pType) : nullptr;
}

// The user data text is written twice, as a plain value at the head of the record and as the type
// field inside the block. Read goes by the one in the block, so dropping that field would make it
// return null for the whole record.
void EkzDocumentInfoRecord::Write(EkzWriteContext& pContext, EkzDocumentInfo& pInfo)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kSceneInfo);
    lFile.FieldWriteS(EkzFields::kSceneInfoName);
    lFile.FieldWriteS(EkzFields::kUserData);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS(EkzFields::kType, EkzFields::kUserData);
    lFile.FieldWriteI(EkzFields::kVersion, kDocumentInfoVersion);
    EkzThumbnailRecord::Write(pContext, pInfo.GetSceneThumbnail());
    lFile.FieldWriteBegin(EkzFields::kMetaData);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kMetaDataVersion);
    lFile.FieldWriteS(EkzFields::kTitle, pInfo.mTitle);
    lFile.FieldWriteS(EkzFields::kSubject, pInfo.mSubject);
    lFile.FieldWriteS(EkzFields::kAuthor, pInfo.mAuthor);
    lFile.FieldWriteS(EkzFields::kKeywords, pInfo.mKeywords);
    lFile.FieldWriteS(EkzFields::kRevision, pInfo.mRevision);
    lFile.FieldWriteS(EkzFields::kComment, pInfo.mComment);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    pContext.WriteObjectProperties(pInfo);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

bool EkzThumbnailRecord::ReadVersion6ImageBytes(EkzIO& pFile, EkzThumbnail& pThumbnail)
{
    // The number of stored values must equal the size that follows from the thumbnail's settings,
    // which therefore have to be in place before the call. On a mismatch no value is read and the
    // image is not touched.
    const EkzLongLong lSize = pThumbnail.GetSizeInBytes();
    if (lSize <= 0 || pFile.FieldReadGetCount() != lSize)
        return false;
    std::vector<unsigned char> lBytes(static_cast<size_t>(lSize));
    // Each stored int yields one byte, and the cast keeps its low eight bits: 255 stays 255, while
    // 256 would turn into 0.
    for (unsigned char& lByte : lBytes)
        lByte = static_cast<unsigned char>(pFile.FieldReadI());
    pThumbnail.SetThumbnailImage(lBytes.data());
    return true;
}

EkzThumbnail* EkzThumbnailRecord::Read(EkzReadContext& pContext)
{
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(EkzFields::kThumbnail))
        return nullptr;
    EkzIO& lFile = pContext.File();
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(&pContext.mManager, "");
    if (!lThumbnail)
    {
        lFile.FieldReadEnd();
        return nullptr;
    }
    // The thumbnail exists before its record has proved usable, so this flag decides at the end
    // whether it goes to the caller or is destroyed. It turns true only for image encoding 0
    // together with a size other than eNotSet.
    bool lKeep = false;
    if (lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadI(EkzFields::kVersion, kThumbnailVersion);
        // A custom size takes its dimensions from the properties: they come first.
        pContext.ReadProperties(*lThumbnail);
        lThumbnail->SetDataFormat(
            static_cast<EkzThumbnail::EDataFormat>(lFile.FieldReadI(EkzFields::kFormat, 0)));
        // Format and size are set before the image is read, because the image's length is then
        // compared with what GetSizeInBytes reports.
        lThumbnail->SetSize(static_cast<EkzThumbnail::EImageSize>(lFile.FieldReadI(EkzFields::kSize, 0)));
        if (lFile.FieldReadI(EkzFields::kImageEncoding, 0) == 0 &&
            lThumbnail->GetSize() != EkzThumbnail::eNotSet)
        {
            if (lFile.FieldReadBegin(EkzFields::kImageData))
            {
                // An image of another size than the thumbnail's is not taken.
                if (pContext.mVersion6)
                    ReadVersion6ImageBytes(lFile, *lThumbnail);
                else
                {
                    int lCount = 0;
                    const unsigned char* lBytes = lFile.FieldReadArrayBytes(lCount);
                    if (lBytes && lCount == lThumbnail->GetSizeInBytes())
                        lThumbnail->SetThumbnailImage(lBytes);
                }
                lFile.FieldReadEnd();
            }
            // This holds even when the image data is absent or has the wrong length: the caller
            // then gets a thumbnail with its settings but no image from the file.
            lKeep = true;
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    if (!lKeep)
    {
        lThumbnail->Destroy();
        return nullptr;
    }
    return lThumbnail;
}

// A missing thumbnail, or one whose size is not set, is no error: nothing is written and the
// result is true. Read would discard a record without a size anyway.
bool EkzThumbnailRecord::Write(EkzWriteContext& pContext, EkzThumbnail* pThumbnail)
{
    if (!pThumbnail || pThumbnail->GetSize() == EkzThumbnail::eNotSet)
        return true;
    EkzIO& lFile = pContext.File();
    // Outside version 6 the count is passed as an int, so an image above 2147483647 bytes is
    // written as an empty array, just like a missing one. Reading it back, a length of 0 does not
    // match a thumbnail that has a size, and no image is taken.
    const EkzLongLong lBytes = pThumbnail->GetSizeInBytes();
    const EkzUChar* lImage = pThumbnail->GetThumbnailImage();
    lFile.FieldWriteBegin(EkzFields::kThumbnail);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kThumbnailVersion);
    lFile.FieldWriteI(EkzFields::kFormat, static_cast<int>(pThumbnail->GetDataFormat()));
    lFile.FieldWriteI(EkzFields::kSize, static_cast<int>(pThumbnail->GetSize()));
    lFile.FieldWriteI(EkzFields::kImageEncoding, 0);
    lFile.FieldWriteBegin(EkzFields::kImageData);
    if (pContext.mVersion6.mOn)
    {
        // Version-6 files have no arrays: one int value per byte.
        for (EkzLongLong i = 0; lImage && i < lBytes; ++i)
            lFile.FieldWriteI(static_cast<int>(lImage[i]));
    }
    else if (lImage && lBytes > 0 && lBytes <= 0x7FFFFFFF)
        lFile.FieldWriteArrayBytes(static_cast<int>(lBytes), lImage);
    else
        lFile.FieldWriteArrayBytes(0, nullptr);
    lFile.FieldWriteEnd();
    pContext.WriteObjectProperties(*pThumbnail);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return !pContext.mStatus.Error();
}
