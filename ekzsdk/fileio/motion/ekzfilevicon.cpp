/*
 * Reads and writes marker motion in a binary file made of blocks: a header, parameter records,
 * then point records frame after frame. Reading starts with ReadHeader, which checks the counts
 * and stops at the parameters; ReadAnimationHeader takes labels, units and axes from them and
 * moves to the data, and each ReadAnimationFrame then converts one frame with that unit factor and
 * axis map. Writing goes through PrintHeader, PrintAnimationHeader, the frames and PrintFooter,
 * which fills in the block numbers that were not known when the header was written.
 */
#include "ekzsdk/fileio/motion/ekzfilevicon.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzviconparameter.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
const char* const kUpAxis = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionUpAxisUsedInFile";
const char* const kImportStart = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
// Each label or description parameter holds at most this many elements (a dimension byte).
const int kGroupSize = 255;
const int kDescriptionLength = 32;

// The label element as text, without the trailing white space (or padding NULs) of its field.
EkzString TrimmedText(const char* pText, int pLength)
{
    int lLength = 0;
    while (lLength < pLength && pText[lLength])
        ++lLength;
    // Trimming starts from the first NUL, so "LASI  " followed by NULs gives "LASI".
    while (lLength > 0 && std::isspace(static_cast<unsigned char>(pText[lLength - 1])))
        --lLength;
    return EkzString(pText, static_cast<size_t>(lLength));
}

// A character parameter's text and length; null for any other value.
const char* ValueText(const KViconParameter& pRecord, int& pLength)
{
    const KViconArray* lValue = pRecord.GetArray();
    pLength = 0;
    // The returned pointer leads into the record's own array: it is valid only while the record
    // lives, and the text must be read by its length, not up to a NUL.
    if (!lValue || lValue->GetType() != KViconArray::eChar || !lValue->GetVectorPtr())
        return nullptr;
    pLength = static_cast<int>(lValue->GetElementCount());
    return reinterpret_cast<const char*>(lValue->GetVectorPtr());
}

// Parameters of group 1 in groups of at most 255 space-padded elements of the given length, each
// holding at most pCopy characters of its name: the first parameter named after the base, the
// next ones after the base and their group number.
bool WriteTextGroups(EkzViconLoaderBase& pLoader, const char* pBase, int pLength, int pCopy,
                     EkzArray<EkzString*>* pNames, int pCount)
{
    bool lGood = true;
    KViconArray lField(KViconArray::eChar, 1, &pLength);
    StrNCpy(lField, "", pLength);
    // With 300 names and the base LABELS, the first pass writes 255 elements as LABELS and the
    // second writes 45 as LABELS2.
    for (int lFirst = 0, lGroup = 1; lFirst < pCount; lFirst += kGroupSize, ++lGroup)
    {
        const int lInGroup = pCount - lFirst < kGroupSize ? pCount - lFirst : kGroupSize;
        const int lDimensions[2] = {pLength, lInGroup};
        KViconArray lValue(KViconArray::eChar, 2, lDimensions);
        unsigned char* lData = lValue.GetVectorPtr();
        for (int i = 0; i < lInGroup; ++i)
        {
            // One field is reused for every element and copied to its place, element i starting at
            // i * pLength. Without names the elements are blank.
            StrNCpy(lField, pNames ? (*pNames)[lFirst + i]->Buffer() : "", pCopy);
            std::memcpy(lData + static_cast<size_t>(i) * pLength, lField.GetVectorPtr(), static_cast<size_t>(pLength));
        }
        char lName[32];
        if (lGroup == 1)
            std::snprintf(lName, sizeof(lName), "%s", pBase);
        else
            std::snprintf(lName, sizeof(lName), "%s%i", pBase, lGroup);
        // Write stands before lGood so that the remaining groups are still written after a
        // failure.
        lGood = KViconParameter(lName, 1, false, nullptr, &lValue).Write(pLoader) && lGood;
    }
    return lGood;
}
} // namespace

EkzFileVicon::EkzFileVicon() : mIOSettings(nullptr) {}

EkzFileVicon::~EkzFileVicon()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
}

bool EkzFileVicon::Open(const char* pPath, const char* pMode)
{
    if (mFile)
        Close();
    mFile = pPath && pMode ? std::fopen(pPath, pMode) : nullptr;
    // The block state belongs to the stream just replaced; resetting it keeps an earlier file's
    // position from carrying over to this one.
    mBlockNumber = -1;
    mBlockLength = 0;
    mBlockPosition = 0;
    mEndOfFile = 0;
    return mFile != nullptr;
}

bool EkzFileVicon::Close()
{
    if (!mFile)
        return false;
    // The error flag must be read while the stream is open. The result of fclose counts too, since
    // buffered bytes may only reach the file there.
    const bool lGood = std::ferror(mFile) == 0;
    const bool lClosed = std::fclose(mFile) == 0;
    mFile = nullptr;
    return lGood && lClosed;
}

bool EkzFileVicon::ReadHeader(int& pMarkerCount, EkzTime& pStart, int& pFrameCount, double& pFrameRate,
                              double& pScale)
{
    if (!mFile)
        return false;
    const int lProcessor = GetFileProcessorType(mFile);
    // An unknown processor type is read as Intel rather than refused.
    mFileProcessor = lProcessor < eIntel || lProcessor > eMIPS ? eIntel : lProcessor;
    if (!EkzViconLoaderBase::ReadHeader(mFile) || mPointCount <= 0)
        return false;
    // Every point record of every frame the header declares must be in the file before anything
    // is sized after the counts.
    const bool lFloat = mScale < 0.0f;
    // Both end frames count, so frames 1 to 100 are 100 frames. With 40 points, integer records
    // and no analog values a frame takes 320 bytes, and 32000 bytes must follow the data offset. A
    // negative scale marks float records, which are twice as large.
    const EkzInt64 lFrames = static_cast<EkzInt64>(mLastFrame) - mFirstFrame + 1;
    const EkzInt64 lFrameBytes =
        static_cast<EkzInt64>(mPointCount) * (lFloat ? 16 : 8) + static_cast<EkzInt64>(mAnalogCount) * (lFloat ? 4 : 2);
    // Block numbers count from 1: data starting at block 5 lies four blocks into the file.
    const EkzInt64 lDataOffset = (static_cast<EkzInt64>(mDataStart) - 1) * kBlockSize;
    if (mDataStart < 1 || lDataOffset > GetFileSize() || lFrames * lFrameBytes > GetFileSize() - lDataOffset)
        return false;
    pMarkerCount = mPointCount;
    pStart.SetSecondDouble(static_cast<float>(mFirstFrame) / mFrameRate);
    pFrameCount = static_cast<int>(lFrames);
    pFrameRate = mFrameRate;
    // Units are already converted by mUnitFactor while the records are read, so the caller gets a
    // neutral factor.
    pScale = 1.0;
    // GetTimeOffset and ReadAnimationHeader both start from this position.
    return Goto(mParameterBlock - 1, SEEK_SET);
}

void EkzFileVicon::ApplyScreenAxis(const char* pText, int pLength, int pEntry)
{
    int lSign = 1;
    int i = 0;
    if (i < pLength && (pText[i] == '-' || pText[i] == '+'))
        lSign = pText[i++] == '-' ? -1 : 1;
    if (i >= pLength)
        return;
    // Counting from 'W' turns X, Y and Z into 1, 2 and 3, leaving 0 free and the sign available
    // for the direction. Other letters leave the map unchanged.
    const int lAxis = std::toupper(static_cast<unsigned char>(pText[i])) - 'W';
    if (lAxis < 1 || lAxis > 3)
        return;
    // The entry that held this axis takes over the one given up, so no two entries share an axis.
    // From {1, 3, 2}, "+Y" for entry 0 gives {2, 3, 1}. The sign goes to both entries.
    for (int& lEntry : mAxisMap)
    {
        if (std::abs(lEntry) == lAxis)
        {
            lEntry = std::abs(mAxisMap[pEntry]) * lSign;
            break;
        }
    }
    mAxisMap[pEntry] = lSign * lAxis;
}

bool EkzFileVicon::ReadAnimationHeader(EkzArray<EkzString*>& pNames, bool pKeepPrefix)
{
    mPointGroupId = 1;
    mKeepPrefixes = false;
    mUnitFactor = 0.1;
    const int lUp = mIOSettings ? mIOSettings->GetIntProp(kUpAxis, 3) : 3;
    // Each entry is the scene axis, from 1, that a file axis goes to. {1, 3, 2} sends the file's z
    // to the scene's y; it is used when the setting is 3, also the default without settings.
    const int kMaps[2][3] = {{1, 3, 2}, {1, 2, 3}};
    std::memcpy(mAxisMap, kMaps[lUp == 3 ? 0 : 1], sizeof(mAxisMap));
    SkipString(4);

    const int lCount = pNames.GetCount() < mPointCount ? pNames.GetCount() : mPointCount;
    int lTaken = 0;
    // The point group may come after other groups, and its parameters before or after its own
    // record: the records that depend on the group are kept until the walk has found it.
    std::vector<std::unique_ptr<KViconParameter, void (*)(KViconParameter*)>> lKept;
    int lPointGroup = 0;
    int lPointParameter = 0;
    // Every record takes at least two bytes, so the walk ends with the file at the latest.
    while (KViconParameter* lRaw = GetParameter())
    {
        std::unique_ptr<KViconParameter, void (*)(KViconParameter*)> lRecord(lRaw, &EkzDelete<KViconParameter>);
        const char* lName = lRecord->GetName();
        if (std::strcmp(lName, "POINT") == 0)
            (lRecord->IsGroup() ? lPointGroup : lPointParameter) = lRecord->Id();
        if (!lRecord->IsParameter() || !lRecord->GetArray())
            continue;
        if (std::strcmp(lName, "USES_PREFIXES") == 0)
        {
            // Prefixes stay only if the caller wants them and the file has this parameter.
            if (pKeepPrefix)
                mKeepPrefixes = true;
        }
        else if (std::strcmp(lName, "UNITS") == 0 || std::strcmp(lName, "X_SCREEN") == 0 ||
                 std::strcmp(lName, "Y_SCREEN") == 0 || std::strstr(lName, "LABELS"))
            lKept.push_back(std::move(lRecord));
    }
    // A group record named POINT decides; failing that, a parameter of that name, and then group
    // 1.
    mPointGroupId = lPointGroup ? lPointGroup : lPointParameter ? lPointParameter : 1;

    for (const auto& lRecord : lKept)
    {
        if (lRecord->Id() != mPointGroupId)
            continue;
        const char* lName = lRecord->GetName();
        int lLength = 0;
        const char* lText = ValueText(*lRecord, lLength);
        // The factor starts at 0.1, from millimetres to centimetres. Centimetres give 1, metres
        // 100, inches 2.54 and feet 30.48. The second letter separates "mm" from "m"; an unknown
        // unit keeps 0.1.
        if (std::strcmp(lName, "UNITS") == 0)
        {
            const int lFirst = lText && lLength > 0 ? std::tolower(static_cast<unsigned char>(lText[0])) : 0;
            const int lSecond = lText && lLength > 1 ? std::tolower(static_cast<unsigned char>(lText[1])) : 0;
            if (lFirst == 'c')
                mUnitFactor *= 10.0;
            else if (lFirst == 'f')
                mUnitFactor *= 304.79999999999995;
            else if (lFirst == 'i')
                mUnitFactor *= 25.4;
            else if (lFirst == 'm' && lSecond != 'm')
                mUnitFactor *= 1000.0;
        }
        else if (std::strcmp(lName, "X_SCREEN") == 0 || std::strcmp(lName, "Y_SCREEN") == 0)
        {
            if (lText)
                ApplyScreenAxis(lText, lLength, lName[0] == 'X' ? 0 : 1);
        }
        else
        {
            const KViconArray& lValue = *lRecord->GetArray();
            // lTaken runs on across records, so the labels of a second record continue where the
            // first stopped.
            for (int i = 0; i < kGroupSize && lTaken < lCount; ++i)
            {
                int lElement = 0;
                const char* lLabel = lValue.GetText(i, lElement);
                if (!lLabel)
                    break;
                *pNames[lTaken++] = TrimmedText(lLabel, lElement);
            }
        }
    }

    char lNumber[16];
    // Markers left without a label are named by their index from 0, such as "0007".
    for (int k = lTaken; k < lCount; ++k)
    {
        std::snprintf(lNumber, sizeof(lNumber), "%04d", k);
        *pNames[k] = lNumber;
    }
    for (int k = 0; k < lCount; ++k)
    {
        EkzString& lLabel = *pNames[k];
        // "Subject:LASI" becomes "LASI", or "Subject_LASI" if prefixes are kept. Only the first
        // prefix is cut: "A:B:C" ends as "B_C".
        const int lColon = lLabel.Find(':');
        if (!mKeepPrefixes && lColon >= 0)
            lLabel = lLabel.Mid(lColon + 1, lLabel.GetLen());
        lLabel.ReplaceAll(':', '_');
    }
    return Goto(mDataStart - 1, SEEK_SET);
}

void EkzFileVicon::MapPoint(const double pFile[3], double pScene[3]) const
{
    pScene[0] = pScene[1] = pScene[2] = 0.0;
    // With the map {1, 3, 2}, the file point (10, 20, 30) becomes (-10, 30, 20). An entry that
    // names no axis is skipped, and the scene axis nobody fills stays 0.
    for (int i = 0; i < 3; ++i)
    {
        const int lEntry = mAxisMap[i];
        const int lAxis = std::abs(lEntry) - 1;
        if (lAxis < 0 || lAxis > 2)
            continue;
        // The file's x runs against the scene's axis it goes to.
        const bool lNegate = i == 0 ? lEntry > 0 : lEntry < 0;
        pScene[lAxis] = lNegate ? -pFile[i] : pFile[i];
    }
}

bool EkzFileVicon::ReadAnimationFrame(EkzArray<EkzVector4>& pPoints, int pMarkerCount, EkzTime& pTime, int& pFrame,
                                      EkzTime pPeriod, bool)
{
    pPoints.Clear();
    pPoints.Reserve(pMarkerCount);
    // Records follow each other without a frame marker, so pMarkerCount must be the count from
    // ReadHeader or the next frame starts at the wrong byte.
    for (int k = 0; k < pMarkerCount; ++k)
    {
        KViconDataRecord lRecord;
        if (!lRecord.Read(*this, mScale, 0, mUnitFactor))
            return false;
        const double lFile[3] = {lRecord.mX, lRecord.mY, lRecord.mZ};
        double lScene[3];
        MapPoint(lFile, lScene);
        pPoints.Add(EkzVector4(lScene[0], lScene[1], lScene[2], lRecord.mValid ? 0.0 : 1.0));
    }
    // The frame's analog values follow its points and must be passed over to reach the next frame.
    SkipString(mAnalogCount * (mScale < 0.0f ? 4 : 2));
    // The file's frames carry neither number nor time; both advance from the values the caller
    // passes in.
    ++pFrame;
    pTime = pTime + pPeriod;
    return true;
}

bool EkzFileVicon::ReadFooter()
{
    return true;
}

void EkzFileVicon::GetTimeOffset()
{
    if (!mFile)
        return;
    // Must be called with the stream at the parameters, after ReadHeader and before
    // ReadAnimationHeader. The position is restored at the end so that the later walk sees the
    // same records.
    const long lPosition = Tell();
    SkipString(4);
    while (KViconParameter* lRaw = GetParameter())
    {
        EkzAutoDeletePtr<KViconParameter> lRecord(lRaw);
        if (!lRecord->IsParameter() || std::strcmp(lRecord->GetName(), "TIMECODES") != 0)
            continue;
        const KViconArray* lValue = lRecord->GetArray();
        // Four 16-bit words are copied below, hence the minimum of 8 bytes.
        if (lValue && lValue->GetVectorPtr() && lValue->GetElementCount() * lValue->GetElementSize() >= 8)
        {
            short lClock[4];
            std::memcpy(lClock, lValue->GetVectorPtr(), sizeof(lClock));
            EkzTime lCode;
            lCode.SetTime(lClock[0], lClock[1], lClock[2], lClock[3]);
            // The time code is added to the start already in the settings, so a second call would
            // add it again.
            if (mIOSettings)
                mIOSettings->SetTimeProp(kImportStart, mIOSettings->GetTimeProp(kImportStart, EkzTime(0)) + lCode);
        }
        break;
    }
    Seek(lPosition, SEEK_SET);
}

bool EkzFileVicon::PrintHeader(int pMarkerCount, EkzTime pStart, int pFrameCount, double pFrameRate, double pScale)
{
    // The start is rounded to the nearest frame: 0.5 seconds at 120 frames per second is frame 60.
    const double lFirst = std::floor(pStart.GetSecondDouble() * pFrameRate + 0.5);
    const double lLast = lFirst + pFrameCount - 1;
    // Counts and frame numbers are 16-bit words in the header.
    if (!mFile || pMarkerCount < 0 || pMarkerCount > 65535 || !(lFirst >= 0.0 && lLast <= 65535.0))
        return false;
    mPointCount = pMarkerCount;
    mAnalogCount = 0;
    mMaxGap = 0;
    // The data block is unknown until the parameters are written; PrintFooter puts the real number
    // in the header.
    mDataStart = 0;
    mAnalogSamples = 1;
    // A negative scale selects float records, a positive one integer records.
    mScale = pScale >= 0.0 ? 0.14490029f : -1.0f;
    mFrameRate = static_cast<float>(pFrameRate);
    mFirstFrame = static_cast<int>(lFirst);
    mLastFrame = static_cast<int>(lLast);
    const bool lGood = WriteHeader(mFile);
    mParameterBlock = 2;
    const long lAt = Tell();
    // The header is padded to one full block, which is what makes block 2 the start of the
    // parameters.
    return lGood && lAt >= 0 && lAt <= kBlockSize && PadChar(0, kBlockSize - static_cast<int>(lAt));
}

bool EkzFileVicon::PrintLabelsAndDescriptions(EkzArray<EkzString*>& pNames)
{
    const int lCount = pNames.GetCount() < mPointCount ? pNames.GetCount() : mPointCount;
    if (lCount <= 0)
        return true;
    int lLongest = 0;
    for (int i = 0; i < lCount; ++i)
        if (pNames[i]->GetLen() > static_cast<size_t>(lLongest))
            lLongest = static_cast<int>(pNames[i]->GetLen());
    // Longer labels are cut, so that their length still fits the dimension byte.
    if (lLongest > kLongestLabel)
        lLongest = kLongestLabel;
    // One character more than the longest label leaves every label followed by at least one blank.
    // Descriptions are written even if the labels failed.
    const bool lLabels = WriteTextGroups(*this, "LABELS", lLongest + 1, lLongest, &pNames, lCount);
    return WriteTextGroups(*this, "DESCRIPTIONS", kDescriptionLength, kDescriptionLength, nullptr, lCount) && lLabels;
}

bool EkzFileVicon::PrintAnimationHeader(EkzArray<EkzString*>& pNames)
{
    bool lGood = WriteParametersBase();
    lGood = PrintLabelsAndDescriptions(pNames) && lGood;
    const long lAt = Tell();
    if (lAt < 0)
        return false;
    // Data must start on a block boundary. If the parameters end ten bytes into the fourth block,
    // it is padded to its end and mDataStart becomes 5; on an exact boundary nothing is added.
    const long lAligned = (lAt + kBlockSize - 1) / kBlockSize * kBlockSize;
    mDataStart = static_cast<int>(lAligned / kBlockSize + 1);
    return PadChar(0, static_cast<int>(lAligned - lAt)) && lGood;
}

bool EkzFileVicon::PrintAnimationFrame(const EkzVector4* pPoints, int pCount, EkzTime, int)
{
    if (pCount <= 0)
        return true;
    // The frame's records go to the stream in one write.
    mFrameBytes.resize(static_cast<size_t>(pCount) * KViconDataRecord::kLargestRecord);
    char* lAt = mFrameBytes.data();
    for (int k = 0; k < pCount; ++k)
    {
        KViconDataRecord lRecord;
        lRecord.mValid = pPoints[k][3] <= 0.5 ? 1 : 0;
        // Encode returns the bytes it used, so records are packed even though the buffer has room
        // for the largest kind. The axis order undoes MapPoint's default map: (-10, 30, 20) is
        // written as (10, 20, 30).
        lAt += lRecord.Encode(lAt, mScale, -pPoints[k][0], pPoints[k][2], pPoints[k][1], 0.1);
    }
    return PutString(mFrameBytes.data(), static_cast<int>(lAt - mFrameBytes.data()));
}

bool EkzFileVicon::PrintFooter()
{
    if (!mFile || !mFirstWordTag || !mDataStartTag)
        return false;
    // The low byte holds the parameter block, so block 2 gives 0x5002. Each tag is resolved even
    // after an earlier one failed.
    bool lGood = mFirstWordTag->Resolve(mFile, static_cast<EkzInt16>(0x5000 | (mParameterBlock & 0xFF)));
    lGood = mDataStartTag->Resolve(mFile, static_cast<EkzInt16>(mDataStart)) && lGood;
    lGood = ResolveParameterTags(mDataStart) && lGood;
    // Resolving the tags writes into earlier parts of the file, so the position goes back to the
    // end before the final error test.
    return Seek(0, SEEK_END) && lGood && std::ferror(mFile) == 0;
}
