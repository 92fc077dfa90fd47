// The header extension: the block "EKZHeaderExtension" right after the file header, which
// tells the file version, the encryption, the render resolution, the creation time stamp, the
// creator and the writer's flags.

#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekzwriter.h"

namespace
{
// Shared by writing and reading, which find the block by this name.
const char* const kHeaderExtension = "EKZHeaderExtension";

// Puts the outer read level back however the header's read ends, a throw among the ways.
struct ReadLevelRestore
{
    // A reference to the member itself, so that the destructor changes the live read level and not
    // a copy.
    EkzIOFieldList*& mLevel;
    EkzIOFieldList* mOuter;
    ~ReadLevelRestore() { mLevel = mOuter; }
};
} // namespace

// Writes the block in three steps that must keep this order, since the fields have to fall between
// the opening and the closing of the block. The steps' results are not looked at.
bool EkzIO::ProjectWriteExtendedHeader(EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    ProjectWrite_BeginExtendedHeader();
    ProjectWrite_WriteExtendedHeader(pFileHeaderInfo);
    ProjectWrite_EndExtendedHeader();
    return true;
}

bool EkzIO::ProjectWrite_BeginExtendedHeader()
{
    FieldWriteBegin(kHeaderExtension);
    FieldWriteBlockBegin();
    return true;
}

bool EkzIO::ProjectWrite_EndExtendedHeader()
{
    // Closes in the reverse order of the opening: first the block, then the field that holds it.
    FieldWriteBlockEnd();
    FieldWriteEnd();
    return true;
}

bool EkzIO::ProjectWrite_WriteExtendedHeader(EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    // The layout number tells the reader which parts to look for: the camera resolution above
    // 1000, time stamp and creator above 1001, OtherFlags above 1002 and TCDefinition above 1003.
    // File version 7700 gives 1004, 7699 gives 1003.
    const int lLayout = mFileVersion >= 7700 ? 1004 : 1003;
    FieldWriteI("EKZHeaderVersion", lLayout);
    FieldWriteI("EKZVersion", mFileVersion);
    // The reader asks for this field in binary files alone, so both sides must keep the same
    // condition.
    if (IsBinary())
        FieldWriteI("EncryptionType", mEncrypted ? 1 : 0);

    // Without a resolution mode the part is left out altogether, and the reader then leaves its
    // mIsOK as it was.
    if (pFileHeaderInfo && pFileHeaderInfo->mDefaultRenderResolution.mIsOK &&
        !pFileHeaderInfo->mDefaultRenderResolution.mResolutionMode.IsEmpty())
    {
        const EkzIODefaultRenderResolution& lResolution = pFileHeaderInfo->mDefaultRenderResolution;
        FieldWriteBegin("CurrentCameraResolution");
        FieldWriteBlockBegin();
        FieldWriteS("CameraName", lResolution.mCameraName);
        FieldWriteS("CameraResolutionMode", lResolution.mResolutionMode);
        FieldWriteD("CameraResolutionW", lResolution.mResolutionW);
        FieldWriteD("CameraResolutionH", lResolution.mResolutionH);
        FieldWriteBlockEnd();
        FieldWriteEnd();
    }

    FieldWriteBegin("CreationTimeStamp");
    FieldWriteBlockBegin();
    // The version of this part alone, apart from the header's layout. The reader ignores the date
    // when it is below 1000.
    FieldWriteI("Version", 1000);
    // The date comes from this object's mCreationTime, not from the header info passed in.
    FieldWriteI("Year", mCreationTime.mYear);
    FieldWriteI("Month", mCreationTime.mMonth);
    FieldWriteI("Day", mCreationTime.mDay);
    FieldWriteI("Hour", mCreationTime.mHour);
    FieldWriteI("Minute", mCreationTime.mMinute);
    FieldWriteI("Second", mCreationTime.mSecond);
    FieldWriteI("Millisecond", mCreationTime.mMillisecond);
    FieldWriteBlockEnd();
    FieldWriteEnd();

    // Sits beside the time stamp block, not in it, and is read back at that same level.
    FieldWriteS("Creator", FileCreator(false));

    // A writer loaded from a plug-in library says so in the file.
    const bool lPlugin = mWriter && !mWriter->IsGenuine();
    // Avoids an empty block. File version 7700 with a genuine writer holds just TCDefinition, 7500
    // with a plug-in writer just FlagIOPlugin, and 7500 with a genuine writer has no OtherFlags.
    // With no writer set the block is missing under both layouts.
    if (mWriter && (lLayout == 1004 || lPlugin))
    {
        FieldWriteBegin("OtherFlags");
        FieldWriteBlockBegin();
        if (lLayout == 1004)
            FieldWriteI("TCDefinition", mTCDefinition);
        if (lPlugin)
            FieldWriteI("FlagIOPlugin", 1);
        FieldWriteBlockEnd();
        FieldWriteEnd();
    }
    return true;
}

bool EkzIO::ProjectReadExtendedHeader(EkzInt64& pEndOfHeaderPosition, EkzIOFileHeaderInfo* pFileHeaderInfo)
{
    // Having no open stream is not an error here: nothing is read and the members keep their
    // values.
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return true;
    // Starts at the stream's present position. The list is local and goes away when this method
    // returns.
    EkzAutoDeletePtr<EkzIOFieldList> lList(EkzNew<EkzIOFieldList>(GetTopStream(), GetTopStream()->Tell(),
                                                                  IsBinary(), IsByteSwapped(), mBinaryType));
    // Without the block as first field nothing is read: the file header's version holds.
    if (!lList->SetPositionToFirstBlock(kHeaderExtension, pEndOfHeaderPosition))
        return true;
    if (!lList->Parse())
    {
        // A text header cut short is as if absent, as in a binary file: the cut shows when the
        // body is read.
        if (!IsBinary() && lList->IsCutShort())
            return true;
        mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
        return false;
    }
    // Declared after the list, so it is destroyed first: the outer level is back before the list
    // is deleted. It has to save the old level before the next line replaces it.
    const ReadLevelRestore lRestore{mCurrentReadLevel, mCurrentReadLevel};
    // From here on the FieldRead calls look in the header's own fields.
    mCurrentReadLevel = lList.Get();

    bool lResult = true;
    // A missing layout number counts as 0, which skips every optional part below.
    const int lLayout = FieldReadI("EKZHeaderVersion", 0);
    // Replaces the version held so far, and becomes 0 when the field is missing.
    mFileVersion = FieldReadI("EKZVersion", 0);
    if (pFileHeaderInfo)
        pFileHeaderInfo->mFileVersion = mFileVersion;
    if (IsBinary())
    {
        const int lEncryption = FieldReadI("EncryptionType", 0);
        mEncrypted = lEncryption == 1;
        // An unknown type, such as 2, leaves mEncrypted false and makes the result false. Reading
        // still goes on, so the caller's info gets the remaining fields.
        if (lEncryption != 0 && lEncryption != 1)
        {
            mStatus.SetCode(EkzStatus::eFailure, "Encryption type is not supported");
            lResult = false;
        }
    }

    EkzIOFileHeaderInfo* lInfo = pFileHeaderInfo;
    // FieldReadBegin stands last because a successful call opens the field and needs the
    // FieldReadEnd below; it must not run when the part is skipped.
    if (lInfo && lLayout > 1000 && FieldReadBegin("CurrentCameraResolution"))
    {
        if (FieldReadBlockBegin())
        {
            EkzIODefaultRenderResolution& lResolution = lInfo->mDefaultRenderResolution;
            lResolution.mCameraName = FieldReadS("CameraName", "");
            lResolution.mResolutionMode = FieldReadS("CameraResolutionMode", "");
            lResolution.mResolutionW = FieldReadD("CameraResolutionW", 0.0);
            lResolution.mResolutionH = FieldReadD("CameraResolutionH", 0.0);
            // Set once the block was found, even if single fields in it were missing and took
            // their defaults.
            lResolution.mIsOK = true;
            FieldReadBlockEnd();
        }
        FieldReadEnd();
    }
    if (lInfo && lLayout > 1001)
    {
        if (FieldReadBegin("CreationTimeStamp"))
        {
            if (FieldReadBlockBegin())
            {
                if (FieldReadBegin("Version"))
                {
                    const int lVersion = FieldReadI();
                    FieldReadEnd();
                    // Without a version of at least 1000 the stamp is not marked present and its
                    // fields stay untouched.
                    if (lVersion >= 1000)
                    {
                        lInfo->mCreationTimeStampPresent = true;
                        EkzLocalTime& lTime = lInfo->mCreationTimeStamp;
                        lTime.mYear = FieldReadI("Year", 0);
                        lTime.mMonth = FieldReadI("Month", 0);
                        lTime.mDay = FieldReadI("Day", 0);
                        lTime.mHour = FieldReadI("Hour", 0);
                        lTime.mMinute = FieldReadI("Minute", 0);
                        lTime.mSecond = FieldReadI("Second", 0);
                        lTime.mMillisecond = FieldReadI("Millisecond", 0);
                    }
                }
                FieldReadBlockEnd();
            }
            FieldReadEnd();
        }
        // Read whether or not a time stamp was found.
        lInfo->mCreator = FieldReadS("Creator", "");
    }
    if (lInfo && lLayout > 1002 && FieldReadBegin("OtherFlags"))
    {
        if (FieldReadBlockBegin())
        {
            lInfo->mPLE = FieldReadBegin("FlagPLE") && FieldReadI("FlagPLE", 0) == 1;
            lInfo->mIOPlugin = FieldReadBegin("FlagIOPlugin") && FieldReadI("FlagIOPlugin", 0) == 1;
            // Layout 1003 can have OtherFlags without this value; mTCDefinition then keeps what it
            // had.
            if (lLayout > 1003)
                mTCDefinition = FieldReadI("TCDefinition", 0);
            FieldReadBlockEnd();
        }
        FieldReadEnd();
    }
    // Comes last so that the info can use what was read above, while the read level still points
    // at the header's fields. It is skipped when the encryption type was refused, and otherwise
    // its answer becomes the result.
    if (lInfo && lResult)
        lResult = lInfo->ReadExtendedHeaderInformation(this);
    return lResult;
}
