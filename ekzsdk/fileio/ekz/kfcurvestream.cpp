// Curve records in native field files: the writer of both key layouts, the token reader with its
// old variants, the array reader, and the repair of damaged records. The curve declares these
// entry points; the record is the file format's, so they are defined here.
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// One text for every kind of damage in this file. ReportCorrupted passes it to the status, and the
// reading functions do not tell their caller about damage in any other way.
const char* const kCorrupted = "Corrupted animation data.";
const int kEventAttr = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;
const int kEventKeyRemoved = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyRemoved;
// Covers the tangent mode and, through 0x7000, the clamp bits too. Replacing a mode therefore
// wipes the clamp setting, which is why the reader sets the mode first and reads the clamp letter
// afterwards.
const int kModeBits = 0x7F00;
const int kClampBits = 0x7000;
const int kLetterCommentFlush = 2048;

// Records report on the status the file object shares with its record layer.
EkzStatus* StatusOf(EkzIO* pIO)
{
    return pIO && pIO->GetInternalImpl() ? pIO->GetInternalImpl()->GetStatus() : nullptr;
}

// An error already on the status stays: it names the first failure.
void ReportCorrupted(EkzIO* pIO)
{
    EkzStatus* lStatus = StatusOf(pIO);
    if (lStatus && !lStatus->Error())
        lStatus->SetCode(EkzStatus::eFailure, "%s", kCorrupted);
}

inline int InterpOf(int pFlags)
{
    return pFlags & KFCURVE_INTERPOLATION_ALL;
}

// Compared for equality, this keeps KFCURVE_TANGEANT_AUTO apart from KFCURVE_TANGEANT_AUTO_BREAK,
// and USER apart from BREAK. Where the code tests a single bit with & instead, it accepts each
// mode that contains that bit.
inline int ModeOf(int pFlags)
{
    return pFlags & KFCURVE_TANGEANT_ALL;
}

inline bool IsCubic(int pFlags)
{
    return InterpOf(pFlags) == KFCURVE_INTERPOLATION_CUBIC;
}

// An exact match: a key in KFCURVE_TANGEANT_AUTO_BREAK does not count here, so LegacyConversion
// does not treat it as automatic.
inline bool IsCubicAuto(int pFlags)
{
    return IsCubic(pFlags) && ModeOf(pFlags) == KFCURVE_TANGEANT_AUTO;
}

// A NaN word is not zero.
inline bool IsNonZero(float pValue)
{
    return !(pValue == 0.0f);
}

inline double SecondsBetween(EkzTime pFrom, EkzTime pTo)
{
    return (pTo - pFrom).GetSecondDouble();
}

// A weight fraction of the file as the 16-bit store; NaN and infinities land on the ends of the
// range as the engine's other weight setters put them.
EkzInt16 FractionToWeight(double pFraction)
{
    // The fraction is scaled by 9999 and truncated: 0.5 gives 4999. Everything above 0.99,
    // positive infinity included, becomes 9899, which is also what 0.99 itself scales to.
    if (pFraction > 0.99)
        return 9899;
    // Written as a negated comparison so that NaN, which fails every ordering test, ends up here
    // with the tiny, zero and negative values.
    if (!(pFraction >= 0.00010001))
        return 1;
    return static_cast<EkzInt16>(pFraction * 9999.0);
}

// The inverse of ExtrapolationFromLetter, apart from the version fallback and the '0' for a type
// it does not know, which reads back as type 0.
char ExtrapolationLetter(int pType, int pVersion)
{
    switch (pType)
    {
    case KFCURVE_EXTRAPOLATION_CONSTANT:
        return 'C';
    case KFCURVE_EXTRAPOLATION_REPETITION:
        return 'R';
    case KFCURVE_EXTRAPOLATION_MIRROR_REPETITION:
        return 'M';
    case KFCURVE_EXTRAPOLATION_KEEP_SLOPE:
        return 'K';
    case KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION:
        // Older readers know no relative repetition.
        return pVersion >= 4009 ? 'A' : 'C';
    default:
        return '0';
    }
}

// The '0' default and any unknown letter both give 0, the type for which WriteExtrapolation writes
// nothing.
int ExtrapolationFromLetter(char pLetter)
{
    switch (pLetter)
    {
    case 'C':
        return KFCURVE_EXTRAPOLATION_CONSTANT;
    case 'R':
        return KFCURVE_EXTRAPOLATION_REPETITION;
    case 'M':
        return KFCURVE_EXTRAPOLATION_MIRROR_REPETITION;
    case 'K':
        return KFCURVE_EXTRAPOLATION_KEEP_SLOPE;
    case 'A':
        return KFCURVE_EXTRAPOLATION_RELATIVE_REPETITION;
    default:
        return 0;
    }
}

void WriteExtrapolation(EkzIO* pIO, const char* pName, int pType, int pCount, int pVersion)
{
    // A constant extrapolation without repetitions counts as the default and gets no block. On
    // reading, a missing block means that no setter is called for that side.
    if (pType == 0 || (pType == KFCURVE_EXTRAPOLATION_CONSTANT && pCount == 0))
        return;
    pIO->FieldWriteBegin(pName);
    pIO->FieldWriteBlockBegin();
    pIO->FieldWriteCH("Type", ExtrapolationLetter(pType, pVersion));
    pIO->FieldWriteI("Repetition", pCount);
    pIO->FieldWriteBlockEnd();
    pIO->FieldWriteEnd();
}

// A float word carries two 16-bit numbers rather than one float value. Word 2 holds the weights
// and word 3 the velocities, the low half for the right side and the high half for the next key's
// left side. The divisor matches the factor in FractionToWeight.
float HalfFraction(float pWord, bool pHigh)
{
    return KPriFCurveKeyAttr::GetHalf(pWord, pHigh) / 9999.0f;
}

// A name is added when all of its bits are set. A cubic key with 0x6000 is therefore listed both
// as GenericTimeIndependent, whose bit is 0x2000, and as GenericClampProgressive.
void AppendFlagNames(std::string& pText, int pFlags)
{
    struct Name
    {
        int mBits;
        const char* mText;
    };
    static const Name kInterpolations[] = {{0x2, "Constant"}, {0x4, "Linear"}, {0x8, "Cubic"}};
    static const Name kCubic[] = {{0x100, "TangeantAuto"},
                                  {0x200, "TangeantTCB"},
                                  {0x400, "TangeantUser"},
                                  {0x800, "GenericBreak"},
                                  {0x1000, "GenericClamp"},
                                  {0x2000, "GenericTimeIndependent"},
                                  {0x6000, "GenericClampProgressive"},
                                  {0x100000, "TangeantShowLeft"},
                                  {0x200000, "TangeantShowRight"}};
    static const Name kEvery[] = {{0x1000000, "WeightedRight"},    {0x2000000, "WeightedNextLeft"},
                                  {0x10000000, "VelocityRight"},   {0x20000000, "VelocityNextLeft"},
                                  {0x20000, "SelectLeft"},         {0x40000, "SelectRight"},
                                  {0x80000, "Marked4Manipulation"}};
    // The text can already hold the title and earlier runs. Remembering where this call began
    // makes the last step strip a trailing bar of its own, and not a character of the separator
    // when no name was added.
    const size_t lStart = pText.size();
    auto lAdd = [&](const Name* pNames, size_t pCount)
    {
        for (size_t i = 0; i < pCount; ++i)
            if ((pFlags & pNames[i].mBits) == pNames[i].mBits)
                pText.append(pNames[i].mText).append("|");
    };
    lAdd(kInterpolations, 3);
    if (pFlags & KFCURVE_INTERPOLATION_CONSTANT)
        pText.append(pFlags & KFCURVE_CONSTANT_NEXT ? "ConstantNext|" : "ConstantStandard|");
    if (pFlags & KFCURVE_INTERPOLATION_CUBIC)
        lAdd(kCubic, sizeof(kCubic) / sizeof(kCubic[0]));
    lAdd(kEvery, sizeof(kEvery) / sizeof(kEvery[0]));
    if (pText.size() > lStart)
        pText.erase(pText.size() - 1);
}

// The same data words mean different things by mode: tension, continuity and bias for TCB, two
// auto values for automatic keys, otherwise slopes with packed weights and velocities. The flags
// of the same run must therefore come with the data.
void AppendDataText(std::string& pText, int pFlags, const float* pData)
{
    char lBuffer[512];
    if (pFlags & KFCURVE_TANGEANT_TCB)
        std::snprintf(lBuffer, sizeof(lBuffer), "TCBTension:%g, TCBContinuity:%g, TCBBias:%g", pData[0],
                      pData[1], pData[2]);
    else if (pFlags & KFCURVE_TANGEANT_AUTO)
        std::snprintf(lBuffer, sizeof(lBuffer), "RightAuto:%g, NextLeftAuto:%g", pData[0], pData[1]);
    else
        std::snprintf(lBuffer, sizeof(lBuffer),
                      "RightSlope:%g, NextLeftSlope:%g, RightWeight:%g, NextLeftWeight:%g, "
                      "RightVelocity:%g, NextLeftVelocity:%g",
                      pData[0], pData[1], HalfFraction(pData[2], false), HalfFraction(pData[2], true),
                      HalfFraction(pData[3], false), HalfFraction(pData[3], true));
    pText.append(lBuffer);
}
} // namespace

// The parts of the record that work on the key storage directly.
class KFCurveStreamIO
{
public:
    static void WriteKeyTokens(KFCurve& pCurve, EkzIO& pIO, int pIndex, int pVersion);
    // Returns true when the record as a whole is damaged. Single bad keys stay in the curve and
    // their indices go to pBad, for the caller to hand to RemoveKeys.
    static bool ReadTokens(KFCurve& pCurve, EkzIO& pIO, int pVersion, std::vector<int>& pBad);
    // Removes the bad keys and every key not later than the key kept before it; true when any
    // key went.
    // pOrdered tells that the keys are known to be in time order.
    static bool RemoveKeys(KFCurve& pCurve, const std::vector<int>& pBad, bool pOrdered = false);
    // Needs at least one key, an attribute on each key, and strictly rising times, because it
    // divides by the time between neighbours. EkzInternalRetrieve calls it after RemoveKeys for
    // that reason.
    static void LegacyConversion(KFCurve& pCurve);
    // Attribute runs of the array form attached to the keys; false when the runs are damaged.
    static bool AttachRuns(KFCurve& pCurve, const std::vector<unsigned>& pFlags,
                           const std::vector<float>& pWords, const std::vector<unsigned>* pRuns);

    // Calls pVisit(index, key) for keys pFrom to pTo - 1, a block at a time.
    template <typename Visit> static void ForEachKey(KFCurve& pCurve, int pFrom, int pTo, Visit pVisit)
    {
        // pTo is exclusive. If a block held 4 keys, the range 2 to 9 would visit slots 2 and 3 of
        // the first block, the whole second block and slot 0 of the third. The block table is read
        // once per block, and each block in the range must exist.
        for (int i = pFrom; i < pTo;)
        {
            KPriFCurveKey* lBlock = pCurve.mBlockTable[i / KEY_BLOCK_COUNT];
            const int lBlockEnd = (i / KEY_BLOCK_COUNT + 1) * KEY_BLOCK_COUNT;
            const int lEnd = lBlockEnd < pTo ? lBlockEnd : pTo;
            for (; i < lEnd; ++i)
                pVisit(i, lBlock[i % KEY_BLOCK_COUNT]);
        }
    }

private:
    class TokenReader;
    static void WriteWeightGroup(EkzIO& pIO, const KPriFCurveKeyAttr& pAttr);
    // The attribute of key i, private first when it is the shared default one: the old token
    // forms change the previous key's record in place.
    static KPriFCurveKeyAttr* EditableAttr(KFCurve& pCurve, int pIndex);
    // pWord0 is the key's right slope and pWord1 the slope arriving at the next key.
    static void SetLegacyMode(KFCurve& pCurve, int pIndex, int pMode, float pWord0, float pWord1);
};

// ---------------------------------------------------------------------------------------------
// Writing

void KFCurveStreamIO::WriteWeightGroup(EkzIO& pIO, const KPriFCurveKeyAttr& pAttr)
{
    // One letter, then a fraction for each weighted side, right before next left. ReadWeightGroup
    // relies on the letter to know how many numbers follow, so the letter and the count must stay
    // in step.
    const int lWeighted = pAttr.mFlags & KFCURVE_WEIGHTED_ALL;
    char lLetter = 'n';
    if (lWeighted == KFCURVE_WEIGHTED_ALL)
        lLetter = 'a';
    else if (lWeighted == KFCURVE_WEIGHTED_RIGHT)
        lLetter = 'r';
    else if (lWeighted == KFCURVE_WEIGHTED_NEXT_LEFT)
        lLetter = 'l';
    pIO.FieldWriteCH(lLetter);
    // A side that is not weighted writes no number. The reader leaves it at the default weight
    // that ReadTokens puts into each new attribute.
    if (lWeighted & KFCURVE_WEIGHTED_RIGHT)
        pIO.FieldWriteD(HalfFraction(pAttr.mData[2], false));
    if (lWeighted & KFCURVE_WEIGHTED_NEXT_LEFT)
        pIO.FieldWriteD(HalfFraction(pAttr.mData[2], true));
}

// The tokens carry no lengths or separators: time, value, an interpolation letter, then whatever
// that letter implies. A change here needs the same change in TokenReader::ReadKey, or the
// following keys are read from the wrong position.
void KFCurveStreamIO::WriteKeyTokens(KFCurve& pCurve, EkzIO& pIO, int pIndex, int pVersion)
{
    const KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(pIndex);
    const KPriFCurveKeyAttr& lAttr = pCurve.AttrOf(pIndex);
    const int lCount = pCurve.KeyGetCount();
    const bool lHasPrevious = pIndex > 0;
    const bool lHasNext = pIndex + 1 < lCount;
    pIO.FieldWriteT(lKey->mTime);
    pIO.FieldWriteD(lKey->mValue);
    const int lFlags = lAttr.mFlags;
    switch (InterpOf(lFlags))
    {
    case KFCURVE_INTERPOLATION_CONSTANT:
        pIO.FieldWriteCH('C');
        // ReadKey expects this second letter for versions above 4003 and takes anything but 'n' as
        // the standard form.
        pIO.FieldWriteCH(lFlags & KFCURVE_CONSTANT_NEXT ? 'n' : 's');
        return;
    case KFCURVE_INTERPOLATION_LINEAR:
        pIO.FieldWriteCH('L');
        return;
    case KFCURVE_INTERPOLATION_CUBIC:
        break;
    default:
        return;
    }
    pIO.FieldWriteCH('U');
    const int lMode = ModeOf(lFlags);
    if (lMode == KFCURVE_TANGEANT_TCB)
    {
        // No weight group follows, since word 2 of a TCB key is its bias and not a pair of
        // weights.
        pIO.FieldWriteCH('t');
        for (int w = 0; w < 3; ++w)
            pIO.FieldWriteD(lAttr.mData[w]);
    }
    else if (lMode == KFCURVE_TANGEANT_USER || lMode == KFCURVE_TANGEANT_BREAK)
    {
        // The two numbers are this key's right slope and the left slope at the next key. No clamp
        // letter follows this form, and ReadTangentLetter asks for none after 's' or 'b'.
        pIO.FieldWriteCH(lMode == KFCURVE_TANGEANT_USER ? 's' : 'b');
        pIO.FieldWriteD(lAttr.mData[0]);
        pIO.FieldWriteD(lAttr.mData[1]);
        WriteWeightGroup(pIO, lAttr);
    }
    else if (lMode == KFCURVE_TANGEANT_AUTO || lMode == KFCURVE_TANGEANT_AUTO_BREAK)
    {
        if (pVersion == 4004)
        {
            // Word 1 of the previous key describes the left side of this one, so both words belong
            // to this key's tangent. For 4004 a non-zero auto value is not stored as such: the
            // slopes the curve computes from it are written instead, under a user or break letter.
            if ((lHasPrevious && IsNonZero(pCurve.AttrOf(pIndex - 1).mData[1])) || IsNonZero(lAttr.mData[0]))
            {
                pIO.FieldWriteCH(lFlags & KFCURVE_GENERIC_BREAK ? 'b' : 's');
                pIO.FieldWriteD(pCurve.KeyGetRightDerivative(pIndex));
                // The last key has no following key to arrive at, so its second slope is written
                // as zero to keep the number of tokens.
                pIO.FieldWriteD(lHasNext ? pCurve.KeyGetLeftDerivative(pIndex + 1) : 0.0);
                WriteWeightGroup(pIO, lAttr);
            }
            else if (lHasNext && IsCubic(pCurve.AttrOf(pIndex + 1).mFlags) &&
                     (pCurve.AttrOf(pIndex + 1).mFlags & KFCURVE_TANGEANT_USER))
            {
                // The key itself stays automatic, but the next key has a user tangent. Its
                // incoming slope is kept in this key's record, so it is stored here as the one
                // number of the 'd' form.
                pIO.FieldWriteCH('d');
                pIO.FieldWriteD(pCurve.KeyGetLeftDerivative(pIndex + 1));
                WriteWeightGroup(pIO, lAttr);
            }
            else
                pIO.FieldWriteCH('a');
        }
        else if (pVersion == 4005 || pVersion == 4006)
        {
            if (IsNonZero(lAttr.mData[0]) || IsNonZero(lAttr.mData[1]))
            {
                // The letter keeps a broken automatic key distinct from an unbroken one, and the
                // two auto values are stored unchanged. With both values zero the short 'a' form
                // is written instead.
                pIO.FieldWriteCH(lMode == KFCURVE_TANGEANT_AUTO ? 'p' : 'q');
                pIO.FieldWriteD(lAttr.mData[0]);
                pIO.FieldWriteD(lAttr.mData[1]);
                WriteWeightGroup(pIO, lAttr);
            }
            else
                pIO.FieldWriteCH('a');
            // 4006 readers know the time-independent letters too; automatic keys written without
            // any letter would not read back.
            const bool lClamp = (lFlags & KFCURVE_GENERIC_CLAMP) != 0;
            // A key that is clamped and time independent gets 'b' in 4006 but plain 'c' in 4005,
            // which drops the time independence. Time independence alone gives 'i' in 4006 and 'n'
            // in 4005.
            const bool lIndependent = (lFlags & KFCURVE_GENERIC_TIME_INDEPENDENT) != 0;
            char lLetter = lClamp ? 'c' : 'n';
            if (pVersion == 4006 && lIndependent)
                lLetter = lClamp ? 'b' : 'i';
            pIO.FieldWriteCH(lLetter);
        }
    }
}

// Returns false for a null pIO and true otherwise, so write errors do not show in the result. The
// fields go out in the order EkzInternalRetrieve asks for them.
bool KFCurve::EkzStore(EkzIO* pIO, bool pOnlyDefaults, bool pColor, EkzStoreVersionID pVersion)
{
    if (!pIO)
        return false;
    pIO->FieldWriteD("Default", mValue);
    if (pOnlyDefaults)
        return true;
    // A curve without keys writes no version and no extrapolation. The reader then takes version
    // 0, finds a key count of 0 and leaves without reporting damage.
    if (mKeyCount > 0)
    {
        pIO->FieldWriteI("KeyVer", pVersion);
        // EkzInternalRetrieve splits at the same number: up to 4006 the keys are a stream of
        // tokens, above it they are parallel arrays. The two places have to change together.
        if (pVersion <= 4006)
        {
            pIO->FieldWriteI("KeyCount", mKeyCount);
            pIO->FieldWriteBegin("Key");
            for (int i = 0; i < mKeyCount; ++i)
                KFCurveStreamIO::WriteKeyTokens(*this, *pIO, i, pVersion);
            pIO->FieldWriteEnd();
        }
        else
            EkzStorePriKeyAndAttrArrays(pIO, pVersion);
        WriteExtrapolation(pIO, "Pre-Extrapolation", GetPreExtrapolation(), GetPreExtrapolationCount(),
                           pVersion);
        WriteExtrapolation(pIO, "Post-Extrapolation", GetPostExtrapolation(), GetPostExtrapolationCount(),
                           pVersion);
    }
    if (pColor)
    {
        pIO->FieldWriteBegin("Color");
        const float* lColor = ReadColor();
        for (int c = 0; c < 3; ++c)
            pIO->FieldWriteD(lColor[c]);
        pIO->FieldWriteEnd();
    }
    return true;
}

// Times and values are written per key, attributes per run of neighbouring keys. KeyAttrFlags, the
// four words each in KeyAttrDataFloat and KeyAttrRefCount all follow the order of the runs, and
// the run lengths add up to the number of keys.
void KFCurve::EkzStorePriKeyAndAttrArrays(EkzIO* pIO, int pVersion)
{
    if (!pIO || mKeyCount <= 0 || !InternalPriKeyGetPtr(0)->mAttr)
        return;
    const int lCount = mKeyCount;
    const bool lBinary = pIO->IsBinary();
    // Decides between floats and integers for the data words. EkzRetrievePriKeyAndAttrArrays makes
    // the same choice from the same two conditions, so the array is read back with the type it was
    // written in.
    const bool lFloatWords = lBinary || pVersion == 4007;
    const bool lLegacyTime = pIO->NeedTCConversion();
    std::vector<long long> lTimes(static_cast<size_t>(lCount));
    std::vector<float> lValues(static_cast<size_t>(lCount));
    std::vector<unsigned> lFlags;
    std::vector<float> lWords;
    std::vector<unsigned> lRuns;
    const KPriFCurveKeyAttr* lRunAttr = nullptr;
    for (int b = 0; b <= (lCount - 1) / KEY_BLOCK_COUNT; ++b)
    {
        const KPriFCurveKey* lBlock = mBlockTable[b];
        const int lEnd =
            lCount - b * KEY_BLOCK_COUNT < KEY_BLOCK_COUNT ? lCount - b * KEY_BLOCK_COUNT : KEY_BLOCK_COUNT;
        for (int k = 0; k < lEnd; ++k)
        {
            const int i = b * KEY_BLOCK_COUNT + k;
            const KPriFCurveKey& lKey = lBlock[k];
            lTimes[i] = lLegacyTime ? EkzTCToLegacy(lKey.mTime.Get()) : lKey.mTime.Get();
            lValues[i] = lKey.mValue;
            // Runs are split by attribute address, not by content. Keys with attributes A, A, B, A
            // give runs of 2, 1 and 1 and store A twice, and two equal but separate attributes
            // also make two runs.
            if (i == 0 || lKey.mAttr != lRunAttr)
            {
                lRunAttr = lKey.mAttr;
                const KPriFCurveKeyAttr& lAttr = AttrOf(i);
                lFlags.push_back(static_cast<unsigned>(lAttr.mFlags));
                lWords.insert(lWords.end(), lAttr.mData, lAttr.mData + 4);
                lRuns.push_back(1u);
            }
            else
                ++lRuns.back();
        }
    }
    const int lRunCount = static_cast<int>(lFlags.size());

    pIO->FieldWriteBegin("KeyTime");
    pIO->FieldWriteArrayLL(lCount, lTimes.data(), 1, 0);
    pIO->FieldWriteEnd();
    pIO->FieldWriteBegin("KeyValueFloat");
    pIO->FieldWriteArrayF(lCount, lValues.data(), 1, 0);
    pIO->FieldWriteEnd();

    // ASCII files name what the flag words and data words hold.
    auto lComment =
        [&](const char* pTitle, const char* pSeparator, void (*pAppend)(std::string&, int, const float*))
    {
        std::string lText = std::string(pTitle) + ": ";
        for (int r = 0; r < lRunCount; ++r)
        {
            // The separator goes in front of each run but the first, so it is written even where a
            // flush has just emptied the text. The title appears in the first comment of the
            // series and is not repeated.
            if (r > 0)
                lText.append(pSeparator);
            pAppend(lText, static_cast<int>(lFlags[r]), &lWords[static_cast<size_t>(r) * 4]);
            if (lText.size() > static_cast<size_t>(kLetterCommentFlush))
            {
                pIO->WriteComments(lText.c_str());
                lText.clear();
            }
        }
        if (!lText.empty())
            pIO->WriteComments(lText.c_str());
    };
    if (!lBinary)
        lComment("KeyAttrFlags", ", ",
                 [](std::string& pText, int pFlags, const float*) { AppendFlagNames(pText, pFlags); });
    pIO->FieldWriteBegin("KeyAttrFlags");
    pIO->FieldWriteArrayUI(lRunCount, lFlags.data(), 1, 0);
    pIO->FieldWriteEnd();

    // Version 4007 text files hold the data words as floats, and this explanation of the words is
    // written just for the later text form that holds them as integers.
    if (!lBinary && pVersion != 4007)
        lComment("KeyAttrDataFloat", "; ", AppendDataText);
    pIO->FieldWriteBegin("KeyAttrDataFloat");
    if (lFloatWords)
        pIO->FieldWriteArrayF(lRunCount * 4, lWords.data(), 1, 0);
    else
    {
        // The same bits as integers, so that the text form loses none of them.
        std::vector<int> lBits(lWords.size());
        // Copying bytes instead of converting values matters because words 2 and 3 are packed
        // halves, not meaningful floats. It relies on int and float having the same size.
        std::memcpy(lBits.data(), lWords.data(), lWords.size() * sizeof(float));
        pIO->FieldWriteArrayI(lRunCount * 4, lBits.data(), 1, 0);
    }
    pIO->FieldWriteEnd();
    pIO->FieldWriteBegin("KeyAttrRefCount");
    // The reader hands out attributes by these counts: runs of 2, 1 and 1 give the first attribute
    // to keys 0 and 1, the second to key 2 and the third to key 3.
    pIO->FieldWriteArrayUI(lRunCount, lRuns.data(), 1, 0);
    pIO->FieldWriteEnd();
}

// ---------------------------------------------------------------------------------------------
// Reading

bool KFCurve::EkzRetrieve(EkzIO* pIO, bool pOnlyDefaults, bool pColor)
{
    // On success the "Default" field is left open on purpose: EkzInternalRetrieve reads the value
    // from it and closes it. Without the field the curve is left untouched.
    if (!pIO || !pIO->FieldReadBegin("Default"))
        return false;
    return EkzInternalRetrieve(pIO, pOnlyDefaults, pColor);
}

// Fills pCurve when one is given and makes a new curve otherwise. Null means there was no
// "Default" field, in which case a given curve keeps its keys. Damaged keys do not give null, they
// show on the file's status.
KFCurve* KFCurveCreate(EkzIO* pIO, KFCurve* pCurve, bool pOnlyDefaults, bool pColor)
{
    if (!pIO || !pIO->FieldReadBegin("Default"))
        return nullptr;
    if (pCurve)
    {
        pCurve->KeyClear();
        pCurve->EkzInternalRetrieve(pIO, pOnlyDefaults, pColor);
        return pCurve;
    }
    // A curve made here is the caller's only once its read is through.
    EkzAutoDestroyPtr<KFCurve> lCurve(KFCurveCreate());
    lCurve->EkzInternalRetrieve(pIO, pOnlyDefaults, pColor);
    return lCurve.Release();
}

KFCurve* KFCurveCreate(EkzIO* pIO, bool pOnlyDefaults, bool pColor)
{
    return KFCurveCreate(pIO, nullptr, pOnlyDefaults, pColor);
}

// Must be entered with the "Default" field open. The result is true even for a damaged record: bad
// keys are removed, the error goes to the status and the remaining keys stay usable.
bool KFCurve::EkzInternalRetrieve(EkzIO* pIO, bool pOnlyDefaults, bool pColor)
{
    if (!pIO)
        return false;
    // One batch around the whole record: callbacks stay off until the curve is consistent again.
    KeyModifyBegin();
    KeyClear();
    mValue = static_cast<float>(pIO->FieldReadD());
    CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    pIO->FieldReadEnd();
    if (pOnlyDefaults)
    {
        // The curve value event added above is cleared before the batch closes. The full read
        // below ends in the same order.
        CallbackClear();
        KeyModifyEnd();
        return true;
    }
    const int lVersion = pIO->FieldReadI("KeyVer", 0);
    // Filled by the token reader alone. The removal further down stands first in its condition, so
    // the bad keys go even when the record is already known to be corrupted.
    std::vector<int> lBad;
    bool lCorrupted = false;
    // The array reader removes the keys it could give no attribute itself.
    if (lVersion > 4006)
        EkzRetrievePriKeyAndAttrArrays(pIO, lVersion);
    else
        lCorrupted = KFCurveStreamIO::ReadTokens(*this, *pIO, lVersion, lBad);
    if (pColor && pIO->FieldReadBegin("Color"))
    {
        // A colour with fewer than three values is ignored and the curve keeps the one it has. The
        // field is closed either way, so that later reads do not start inside it.
        if (pIO->FieldReadGetRemain() >= 3)
        {
            float lColor[3];
            for (int c = 0; c < 3; ++c)
                lColor[c] = static_cast<float>(pIO->FieldReadD());
            SetColor(lColor);
        }
        pIO->FieldReadEnd();
    }
    // The array reader has already removed what it could not keep.
    if (KFCurveStreamIO::RemoveKeys(*this, lBad, lVersion > 4006) || lCorrupted)
        ReportCorrupted(pIO);
    // Done after the bad keys are gone, because the conversion reads the neighbours of each key
    // and divides by the time between them.
    if (lVersion <= 3999 && mKeyCount > 0)
        KFCurveStreamIO::LegacyConversion(*this);
    CallbackClear();
    KeyModifyEnd();
    KeyAttrShrink(0, mKeyCount);
    return true;
}

void KFCurve::EkzRetrievePrePostExtrapolation(EkzIO* pIO)
{
    if (!pIO)
        return;
    // The first pass handles the side before the first key, the second the side after the last
    // one. Either block may be missing without stopping the other from being read.
    for (int lPost = 0; lPost < 2; ++lPost)
    {
        if (!pIO->FieldReadBegin(lPost ? "Post-Extrapolation" : "Pre-Extrapolation"))
            continue;
        if (pIO->FieldReadBlockBegin())
        {
            const int lType = ExtrapolationFromLetter(pIO->FieldReadCH("Type", '0'));
            if (lPost)
                SetPostExtrapolation(lType);
            else
                SetPreExtrapolation(lType);
            const int lCount = pIO->FieldReadI("Repetition", 0);
            if (lPost)
                SetPostExtrapolationCount(lCount);
            else
                SetPreExtrapolationCount(lCount);
            pIO->FieldReadBlockEnd();
        }
        pIO->FieldReadEnd();
    }
}

// Times come first and create the keys, then values and attributes are matched to them by
// position. Damage does not stop the read: what fits is kept, keys left without an attribute are
// removed, and one error is reported at the end.
void KFCurve::EkzRetrievePriKeyAndAttrArrays(EkzIO* pIO, int pVersion)
{
    if (!pIO)
        return;
    if (mKeyCount > 0)
        KeyClear();
    bool lCorrupted = false;
    // Without this field the curve stays empty and nothing is reported.
    if (!pIO->FieldReadBegin("KeyTime"))
        return;
    int lCount = 0;
    const long long* lTimes = pIO->FieldReadArrayLL(lCount);
    if (lCount < 0)
    {
        lCount = 0;
        lCorrupted = true;
    }
    // The buffer of a locked curve is not replaced, so the loop below has to ask for each slot
    // before it writes, and it may place fewer keys than the file holds.
    if (!IsLocked())
        InitBuffers(lCount, false);
    const bool lLegacyTime = pIO->NeedTCConversion();
    // A locked curve keeps its buffer: keys past it are dropped.
    int lPlaced = 0;
    bool lOrdered = true;
    long long lPrevious = 0;
    // Every slot of an allocated first block is usable, however little of it is held yet.
    if (lCount > 0)
        ReserveSlot((lCount < KEY_BLOCK_COUNT ? lCount : KEY_BLOCK_COUNT) - 1);
    while (lPlaced < lCount && HasSlot(lPlaced))
    {
        KPriFCurveKey* lBlock = mBlockTable[lPlaced / KEY_BLOCK_COUNT];
        const int lRoom = BlockRoom(lPlaced / KEY_BLOCK_COUNT);
        const int lEnd = lCount - lPlaced < lRoom ? lCount - lPlaced : lRoom;
        for (int k = 0; k < lEnd; ++k, ++lPlaced)
        {
            const long long lTime = lLegacyTime ? EkzTCFromLegacy(lTimes[lPlaced]) : lTimes[lPlaced];
            // Equal times also count as out of order. The result is passed to RemoveKeys, which
            // can then skip its own scan when nothing else is wrong.
            if (lPlaced > 0 && !(lPrevious < lTime))
                lOrdered = false;
            lPrevious = lTime;
            lBlock[k].mTime.Set(lTime);
            // Null marks a key that has not been given an attribute. AttachRuns fills these in,
            // and the scan near the end finds the keys it did not reach.
            lBlock[k].mAttr = nullptr;
            lBlock[k].mValue = 0.0f;
        }
    }
    if (lPlaced < lCount)
        lCorrupted = true;
    // Raised once the slots are filled, so the curve does not count a slot that has not been set.
    // From here on mKeyCount can be smaller than lCount, the number of keys in the file.
    mKeyCount = lPlaced;
    pIO->FieldReadEnd();
    if (mKeyCount == 0)
    {
        if (lCorrupted)
            ReportCorrupted(pIO);
        return;
    }

    // Stays -1 when neither value field exists, which then fails the comparison with lCount and
    // marks the record as corrupted.
    int lValueCount = -1;
    if (pIO->FieldReadBegin("KeyValueFloat"))
    {
        const float* lValues = pIO->FieldReadArrayF(lValueCount);
        // Compared with the count in the file, not with the keys placed, which also keeps the
        // index inside the array as mKeyCount is never larger. An array of another length is not
        // used at all and the keys keep the value 0.
        if (lValueCount == lCount)
            KFCurveStreamIO::ForEachKey(*this, 0, mKeyCount,
                                        [&](int i, KPriFCurveKey& pKey) { pKey.mValue = lValues[i]; });
        pIO->FieldReadEnd();
    }
    else if (pIO->FieldReadBegin("KeyValueDouble"))
    {
        // The fallback when there is no float field. Keys store floats, so the doubles lose
        // precision here.
        const double* lValues = pIO->FieldReadArrayD(lValueCount);
        if (lValueCount == lCount)
            KFCurveStreamIO::ForEachKey(*this, 0, mKeyCount,
                                        [&](int i, KPriFCurveKey& pKey)
                                        { pKey.mValue = static_cast<float>(lValues[i]); });
        pIO->FieldReadEnd();
    }
    if (lValueCount != lCount)
        lCorrupted = true;

    std::vector<unsigned> lFlags;
    if (pIO->FieldReadBegin("KeyAttrFlags"))
    {
        int lRead = 0;
        const unsigned* lValues = pIO->FieldReadArrayUI(lRead);
        if (lRead > 0)
            lFlags.assign(lValues, lValues + lRead);
        pIO->FieldReadEnd();
    }
    const size_t lAttrCount = lFlags.size();
    if (lAttrCount == 0)
        lCorrupted = true;

    // Sized by the flags and zeroed, so that AttachRuns can read four words for each attribute
    // even when the data field is missing or has the wrong length.
    std::vector<float> lWords(lAttrCount * 4, 0.0f);
    if (pIO->FieldReadBegin("KeyAttrDataFloat"))
    {
        int lRead = 0;
        const void* lValues = nullptr;
        if (pVersion == 4007 || pIO->IsBinary())
            lValues = pIO->FieldReadArrayF(lRead);
        else
            lValues = pIO->FieldReadArrayI(lRead);
        // The integer division lets up to three surplus values pass: 9 values still match 2
        // attributes. The copy takes exactly four words per attribute and leaves such a rest
        // alone.
        if (lRead >= 0 && static_cast<size_t>(lRead / 4) == lAttrCount)
        {
            if (lAttrCount > 0)
                std::memcpy(lWords.data(), lValues, lAttrCount * 4 * sizeof(float));
        }
        else
            lCorrupted = true;
        pIO->FieldReadEnd();
    }

    std::vector<unsigned> lRuns;
    bool lHasRuns = false;
    if (pIO->FieldReadBegin("KeyAttrRefCount"))
    {
        int lRead = 0;
        const unsigned* lValues = pIO->FieldReadArrayUI(lRead);
        if (lRead > 0)
            lRuns.assign(lValues, lValues + lRead);
        // Run lengths are usable just when there is one for each attribute. Otherwise AttachRuns
        // gets a null pointer and gives one key to each attribute.
        lHasRuns = lRuns.size() == lAttrCount;
        pIO->FieldReadEnd();
    }
    if (!KFCurveStreamIO::AttachRuns(*this, lFlags, lWords, lHasRuns ? &lRuns : nullptr))
        lCorrupted = true;
    // Keys without an attribute cannot stay, nor keys out of time order.
    std::vector<int> lBad;
    // With 5 keys and runs of 2 and 1, keys 3 and 4 still have a null attribute here and are
    // removed.
    KFCurveStreamIO::ForEachKey(*this, 0, mKeyCount,
                                [&](int i, KPriFCurveKey& pKey)
                                {
                                    if (!pKey.mAttr)
                                        lBad.push_back(i);
                                });
    if (KFCurveStreamIO::RemoveKeys(*this, lBad, lOrdered))
        lCorrupted = true;

    EkzRetrievePrePostExtrapolation(pIO);
    if (lCorrupted)
        ReportCorrupted(pIO);
}

bool KFCurveStreamIO::AttachRuns(KFCurve& pCurve, const std::vector<unsigned>& pFlags,
                                 const std::vector<float>& pWords, const std::vector<unsigned>* pRuns)
{
    // 64-bit arithmetic, because a run length from the file can be any unsigned value and would
    // not fit a signed int.
    const EkzInt64 lCount = pCurve.mKeyCount;
    // Missing run lengths are damage as soon as there are attributes to hand out. They are still
    // handed out, one key each, to save what can be saved.
    bool lSound = pRuns != nullptr || pFlags.empty();
    EkzInt64 lNext = 0;
    for (size_t j = 0; j < pFlags.size(); ++j)
    {
        // The count of an attribute is the number of keys it really gets, whatever the file says.
        const EkzInt64 lWanted = pRuns ? (*pRuns)[j] : 1;
        // With 5 keys and runs of 3 and 4, the first attribute gets keys 0 to 2 and the second
        // just keys 3 and 4. Its reference count becomes 2 and the record counts as damaged.
        const EkzInt64 lTaken = lWanted < lCount - lNext ? lWanted : lCount - lNext;
        if (lTaken < lWanted)
            lSound = false;
        // Tested before the attribute is made, as one without a key would have no owner to release
        // it.
        if (lTaken <= 0)
            continue;
        KPriFCurveKeyAttr* lAttr = KFCurve::NewAttr();
        lAttr->mFlags = static_cast<int>(pFlags[j]);
        std::memcpy(lAttr->mData, &pWords[j * 4], sizeof(lAttr->mData));
        lAttr->mRefCount = static_cast<int>(lTaken);
        ForEachKey(pCurve, static_cast<int>(lNext), static_cast<int>(lNext + lTaken),
                   [&](int, KPriFCurveKey& pKey) { pKey.mAttr = lAttr; });
        lNext += lTaken;
    }
    // Sound runs must also reach the last key. Runs that end early leave keys without an
    // attribute, and the caller removes those.
    return lSound && lNext == lCount;
}

// ---------------------------------------------------------------------------------------------
// Token form

KPriFCurveKeyAttr* KFCurveStreamIO::EditableAttr(KFCurve& pCurve, int pIndex)
{
    KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(pIndex);
    if (!lKey->mAttr || KFCurve::IsDefaultAttr(lKey->mAttr))
        pCurve.KeyAttrSeparate(pIndex);
    // Read from the key again rather than kept from before the test, since the separation can give
    // the key another attribute.
    return lKey->mAttr;
}

// One key of the token stream at a time, into the working attribute of the key being read.
class KFCurveStreamIO::TokenReader
{
public:
    // Build it right after the "Key" field is opened. mFirstType takes the type of the first
    // value, a key's time, and binary reading uses it later to find where the next key starts.
    TokenReader(KFCurve& pCurve, EkzIO& pIO, int pVersion)
        : mCurve(pCurve), mIO(pIO), mVersion(pVersion), mBinary(pIO.IsBinary()),
          mFirstType(pIO.FieldReadGetType())
    {
    }

    // Reads key i into the slot that holds its working attribute; false when the key is bad.
    bool ReadKey(int pIndex, KPriFCurveKeyAttr& pWork);

private:
    char NextChar()
    {
        // In a binary field a missing letter gives 0 and nothing is consumed, so the value stays
        // there for the next read. The callers treat 0 like any other letter they do not list.
        if (mBinary && mIO.FieldReadGetType() != EkzIOInternalImpl::kTypeChar)
            return 0;
        return mIO.FieldReadCH();
    }
    double NextDouble() { return mIO.FieldReadD(); }
    static void SetMode(KPriFCurveKeyAttr& pAttr, int pMode)
    {
        // This also clears the clamp bits: 0x1108 with mode 0x400 becomes 0x408. ReadClamp has to
        // run after it.
        pAttr.mFlags = (pAttr.mFlags & ~kModeBits) | pMode;
    }
    static void SetInterpolation(KPriFCurveKeyAttr& pAttr, int pInterpolation)
    {
        pAttr.mFlags = (pAttr.mFlags & ~KFCURVE_INTERPOLATION_ALL) | pInterpolation;
    }
    void ReadWeightGroup(KPriFCurveKeyAttr& pWork);
    bool ReadClamp(KPriFCurveKeyAttr& pWork);
    // The previous key's next-left side goes back to unweighted.
    void UnweightPrevious(int pIndex);
    bool ReadTangentLetter(int pIndex, KPriFCurveKeyAttr& pWork, char pLetter);
    void ReadControlLetter(int pIndex, KPriFCurveKeyAttr& pWork);
    // Old constant and linear keys after an automatic key give it a full left auto value.
    void LeftAutoAfterAuto(int pIndex);

    KFCurve& mCurve;
    EkzIO& mIO;
    const int mVersion;
    const bool mBinary;
    const char mFirstType;
    // Carried from one key to the next, so keys must be read in order, each once, starting at
    // index 0.
    bool mPreviousWasB = false;
};

void KFCurveStreamIO::TokenReader::ReadWeightGroup(KPriFCurveKeyAttr& pWork)
{
    int lWeighted = 0;
    switch (NextChar())
    {
    case 'a':
        lWeighted = KFCURVE_WEIGHTED_ALL;
        break;
    case 'r':
        lWeighted = KFCURVE_WEIGHTED_RIGHT;
        break;
    case 'l':
        lWeighted = KFCURVE_WEIGHTED_NEXT_LEFT;
        break;
    default:
        break;
    }
    // Both weight bits are cleared first, so an unknown letter leaves the key unweighted and reads
    // no numbers.
    pWork.mFlags = (pWork.mFlags & ~KFCURVE_WEIGHTED_ALL) | lWeighted;
    if (lWeighted & KFCURVE_WEIGHTED_RIGHT)
        KPriFCurveKeyAttr::SetHalf(pWork.mData[2], false, FractionToWeight(NextDouble()));
    if (lWeighted & KFCURVE_WEIGHTED_NEXT_LEFT)
        KPriFCurveKeyAttr::SetHalf(pWork.mData[2], true, FractionToWeight(NextDouble()));
}

bool KFCurveStreamIO::TokenReader::ReadClamp(KPriFCurveKeyAttr& pWork)
{
    // Versions before 4006 do not have 'b' and 'i'. Found there, they count as unknown and make
    // the key bad, though the clamp bits are cleared all the same.
    const char lLetter = NextChar();
    int lBits = 0;
    bool lKnown = true;
    if (lLetter == 'c')
        lBits = KFCURVE_GENERIC_CLAMP;
    else if (mVersion >= 4006 && lLetter == 'b')
        lBits = KFCURVE_GENERIC_CLAMP | KFCURVE_GENERIC_TIME_INDEPENDENT;
    else if (mVersion >= 4006 && lLetter == 'i')
        lBits = KFCURVE_GENERIC_TIME_INDEPENDENT;
    else if (lLetter != 'n')
        lKnown = false;
    pWork.mFlags = (pWork.mFlags & ~kClampBits) | lBits;
    return lKnown;
}

void KFCurveStreamIO::TokenReader::UnweightPrevious(int pIndex)
{
    // Word 2 of a TCB key is its bias, not weights.
    if (pIndex <= 0 || ModeOf(mCurve.AttrOf(pIndex - 1).mFlags) == KFCURVE_TANGEANT_TCB)
        return;
    // The left weight of the current key is stored in the high half of the previous key's word 2.
    // The key being read is automatic on that side, so a weight left there by the previous record
    // is reset.
    KPriFCurveKeyAttr* lPrevious = EditableAttr(mCurve, pIndex - 1);
    lPrevious->mFlags &= ~KFCURVE_WEIGHTED_NEXT_LEFT;
    KPriFCurveKeyAttr::SetHalf(lPrevious->mData[2], true, KFCURVE_DEFAULT_WEIGHT);
}

void KFCurveStreamIO::TokenReader::LeftAutoAfterAuto(int pIndex)
{
    if (pIndex <= 0)
        return;
    const int lPrevious = mCurve.AttrOf(pIndex - 1).mFlags;
    if (IsCubic(lPrevious) && (lPrevious & KFCURVE_TANGEANT_AUTO))
        mCurve.KeySetLeftAuto(pIndex, 100.0f);
}

// Each case consumes exactly the tokens its letter had in the version being read, so the version
// tests decide how many values are taken as well as what they mean. False marks the key as bad.
bool KFCurveStreamIO::TokenReader::ReadTangentLetter(int pIndex, KPriFCurveKeyAttr& pWork, char pLetter)
{
    const bool lHasPrevious = pIndex > 0;
    switch (pLetter)
    {
    case 'a':
    {
        SetMode(pWork, KFCURVE_TANGEANT_AUTO);
        // Version 4000 stores a number after 'a' and the other versions do not. It has to be
        // consumed here, or it would be taken for the next key's time.
        pWork.mData[1] = mVersion == 4000 ? static_cast<float>(NextDouble()) : 0.0f;
        pWork.mData[0] = 0.0f;
        // In these versions the neighbour decides part of the tangent: after a linear key the
        // right auto value becomes -100, and a user key before this one has its outgoing left
        // slope cleared.
        if (mVersion <= 4003 && lHasPrevious)
        {
            const int lPrevious = mCurve.AttrOf(pIndex - 1).mFlags;
            if (InterpOf(lPrevious) == KFCURVE_INTERPOLATION_LINEAR)
                pWork.mData[0] = -100.0f;
            if (IsCubic(lPrevious) && (lPrevious & KFCURVE_TANGEANT_USER))
                EditableAttr(mCurve, pIndex - 1)->mData[1] = 0.0f;
        }
        if (mVersion > 4001)
            UnweightPrevious(pIndex);
        return mVersion > 4004 ? ReadClamp(pWork) : true;
    }
    case 'd':
        SetMode(pWork, KFCURVE_TANGEANT_AUTO);
        pWork.mData[1] = static_cast<float>(NextDouble());
        pWork.mData[0] = 0.0f;
        // Records up to 4001 end after the slope, with neither a weight group nor a clamp letter.
        // The clamp letter comes in above 4004.
        if (mVersion <= 4001)
            return true;
        UnweightPrevious(pIndex);
        ReadWeightGroup(pWork);
        return mVersion > 4004 ? ReadClamp(pWork) : true;
    case 'p':
    case 'q':
        SetMode(pWork, KFCURVE_TANGEANT_AUTO);
        // Both words must be stored before the test below. ReadTokens has already attached pWork
        // to the key, so the curve's getters see these new values. Auto values of 30 and -30 add
        // up to 0 and stay automatic, while 30 and -10 leave 20 and turn the key into a broken
        // one.
        pWork.mData[0] = static_cast<float>(NextDouble());
        pWork.mData[1] = static_cast<float>(NextDouble());
        // An automatic key whose two sides do not cancel was broken.
        if (pLetter == 'q' || (lHasPrevious && std::fabs(mCurve.KeyGetLeftAuto(pIndex, false) +
                                                         mCurve.KeyGetRightAuto(pIndex, false)) > 0.001f))
            SetMode(pWork, KFCURVE_TANGEANT_AUTO_BREAK);
        ReadWeightGroup(pWork);
        return mVersion > 4004 ? ReadClamp(pWork) : true;
    case 's':
    case 'b':
        SetMode(pWork, pLetter == 's' ? KFCURVE_TANGEANT_USER : KFCURVE_TANGEANT_BREAK);
        pWork.mData[0] = static_cast<float>(NextDouble());
        pWork.mData[1] = static_cast<float>(NextDouble());
        // Up to 3999 there is no weight group, and an automatic key just before takes this key's
        // slope as its left slope here. Versions 4000 and 4001 do neither, later ones read the
        // weight group.
        if (mVersion <= 3999 && lHasPrevious)
        {
            const int lPrevious = mCurve.AttrOf(pIndex - 1).mFlags;
            if (IsCubic(lPrevious) && ModeOf(lPrevious) == KFCURVE_TANGEANT_AUTO)
                EditableAttr(mCurve, pIndex - 1)->mData[1] = pWork.mData[0];
        }
        else if (mVersion > 4001)
            ReadWeightGroup(pWork);
        return true;
    case 't':
        SetMode(pWork, KFCURVE_TANGEANT_TCB);
        for (int w = 0; w < 3; ++w)
            pWork.mData[w] = static_cast<float>(NextDouble());
        return true;
    default:
        return false;
    }
}

void KFCurveStreamIO::TokenReader::ReadControlLetter(int pIndex, KPriFCurveKeyAttr& pWork)
{
    const char lLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(NextChar())));
    // A TCB key keeps its continuity in word 1, so a left control value must not be written over
    // it. The value is still read in that case, to keep the stream in step.
    const bool lToPrevious = pIndex > 0 && ModeOf(mCurve.AttrOf(pIndex - 1).mFlags) != KFCURVE_TANGEANT_TCB;
    if (lLetter == 'A')
        SetMode(pWork, KFCURVE_TANGEANT_AUTO);
    else if (lLetter == 'B')
    {
        SetMode(pWork, KFCURVE_TANGEANT_BREAK);
        // A 'B' key has two control values, left then right. The left one belongs to the segment
        // before this key and so goes into the previous key's word 1.
        const float lLeft = static_cast<float>(NextDouble());
        if (lToPrevious)
            EditableAttr(mCurve, pIndex - 1)->mData[1] = lLeft;
        pWork.mData[0] = static_cast<float>(NextDouble());
    }
    else
    {
        SetMode(pWork, KFCURVE_TANGEANT_USER);
        // One control value serves both sides here: the previous key's word 1 and this key's word
        // 0.
        const float lControl = static_cast<float>(NextDouble());
        if (lToPrevious)
            EditableAttr(mCurve, pIndex - 1)->mData[1] = lControl;
        pWork.mData[0] = lControl;
    }
}

bool KFCurveStreamIO::TokenReader::ReadKey(int pIndex, KPriFCurveKeyAttr& pWork)
{
    KPriFCurveKey* lKey = mCurve.InternalPriKeyGetPtr(pIndex);
    bool lGood = true;
    // Steps over what an unreadable earlier key left behind until a value of the time's type
    // appears. The test on the remaining count ends the loop at the end of the field. Text fields
    // carry no such types and are read as they come.
    if (mBinary)
        while (mIO.FieldReadGetType() != mFirstType && mIO.FieldReadGetRemain() > 0)
            mIO.FieldReadCH();
    if (!mBinary || mIO.FieldReadGetType() == mFirstType)
        lKey->mTime = mIO.FieldReadT();
    else
    {
        // No time was found, so the key gets a placeholder and is marked bad. It stays in its slot
        // until RemoveKeys, which keeps the indices of the other keys valid.
        lKey->mTime = EKZSDK_TIME_INFINITE;
        lGood = false;
    }
    if (lKey->mTime.Get() == INT64_MIN)
        lGood = false;
    const char lValueType = mIO.FieldReadGetType();
    // A value of another type is left unread. The next key's search for its time then steps over
    // it.
    if (mBinary && lValueType != EkzIOInternalImpl::kTypeDouble &&
        lValueType != EkzIOInternalImpl::kTypeFloat)
    {
        lKey->mValue = 0.0f;
        lGood = false;
    }
    else
        lKey->mValue = static_cast<float>(mIO.FieldReadD());

    char lLetter = 0;
    if (mBinary && mIO.FieldReadGetType() != EkzIOInternalImpl::kTypeChar)
        lGood = false;
    else
        lLetter = mIO.FieldReadCH();
    switch (lLetter)
    {
    case 0:
        break;
    case 'A':
    case 'C':
    case 'Z':
        SetInterpolation(pWork, KFCURVE_INTERPOLATION_CONSTANT);
        // Later versions store which of the two constant forms applies. Earlier ones have the
        // standard form alone and instead adjust the left auto value behind an automatic key.
        if (mVersion > 4003)
        {
            if (NextChar() == 'n')
                pWork.mFlags |= KFCURVE_CONSTANT_NEXT;
            else
                pWork.mFlags &= ~KFCURVE_CONSTANT_NEXT;
        }
        else
        {
            pWork.mFlags &= ~KFCURVE_CONSTANT_NEXT;
            LeftAutoAfterAuto(pIndex);
        }
        break;
    case 'L':
        SetInterpolation(pWork, KFCURVE_INTERPOLATION_LINEAR);
        if (mVersion <= 4003)
            LeftAutoAfterAuto(pIndex);
        break;
    case 'T':
        SetInterpolation(pWork, KFCURVE_INTERPOLATION_CUBIC);
        SetMode(pWork, KFCURVE_TANGEANT_TCB);
        for (int w = 0; w < 3; ++w)
            pWork.mData[w] = static_cast<float>(NextDouble());
        break;
    case 'U':
    {
        SetInterpolation(pWork, KFCURVE_INTERPOLATION_CUBIC);
        // A binary key whose tangent letter is missing is read as automatic.
        char lTangent = 'a';
        if (!mBinary || mIO.FieldReadGetType() == EkzIOInternalImpl::kTypeChar)
            lTangent = static_cast<char>(std::tolower(static_cast<unsigned char>(mIO.FieldReadCH())));
        if (!ReadTangentLetter(pIndex, pWork, lTangent))
            lGood = false;
        break;
    }
    case 'B':
    case 'H':
    case 'I':
    case 'O':
    case 'R':
        SetInterpolation(pWork, KFCURVE_INTERPOLATION_CUBIC);
        ReadControlLetter(pIndex, pWork);
        break;
    default:
        lGood = false;
        break;
    }

    // Old Bezier keys stored control values: they become slopes once the next key is known.
    const bool lControlLetter = lLetter == 'T' || lLetter == 'B' || lLetter == 'H' || lLetter == 'I' ||
                                lLetter == 'O' || lLetter == 'R';
    // Runs after the switch because the left control value used here was put into the previous key
    // by this key's own letter.
    if (lControlLetter && mPreviousWasB && pIndex > 0)
    {
        const KPriFCurveKey* lPreviousKey = mCurve.InternalPriKeyGetPtr(pIndex - 1);
        const double lSeconds = SecondsBetween(lPreviousKey->mTime, lKey->mTime);
        KPriFCurveKeyAttr* lPrevious = EditableAttr(mCurve, pIndex - 1);
        // Keys at the same or a falling time give no usable interval. The control values are then
        // left as they are.
        if (lSeconds > 0.0)
        {
            // A Bezier control point lies a third of the interval from its key, hence the factor
            // 3. With value 2, control value 3 and 1.5 seconds the slope is (3 - 2) * 3 / 1.5 = 2.
            lPrevious->mData[0] =
                static_cast<float>((lPrevious->mData[0] - lPreviousKey->mValue) * 3.0 / lSeconds);
            // The arriving side is measured back from this key, hence -3: control value 5 before a
            // key of value 7 over 1.5 seconds gives (5 - 7) * -3 / 1.5 = 4. After another letter
            // the side becomes flat.
            lPrevious->mData[1] =
                lLetter == 'B' ? static_cast<float>((lPrevious->mData[1] - lKey->mValue) * -3.0 / lSeconds)
                               : 0.0f;
        }
    }
    mPreviousWasB = lLetter == 'B';

    if (pIndex > 0 && !(mCurve.InternalPriKeyGetPtr(pIndex - 1)->mTime < lKey->mTime))
        lGood = false;
    return lGood;
}

bool KFCurveStreamIO::ReadTokens(KFCurve& pCurve, EkzIO& pIO, int pVersion, std::vector<int>& pBad)
{
    const int lCount = pIO.FieldReadI("KeyCount", 0);
    // True here means damage, with no keys made. A count of zero is a valid empty curve and
    // returns false.
    if (lCount < 0 || lCount > KFCURVE_MAX_KEY_COUNT)
        return true;
    if (lCount == 0)
        return false;
    // Every key takes at least three values: a count the field cannot hold sizes nothing.
    if (!pIO.FieldReadBegin("Key"))
        return true;
    // With 8 values left the field can hold 2 keys at most, so a count of 3 is refused before any
    // buffer is sized by it.
    if (lCount > pIO.FieldReadGetRemain() / 3)
    {
        pIO.FieldReadEnd();
        return true;
    }
    if (!pCurve.IsLocked())
        pCurve.InitBuffers(lCount, false);
    bool lCorrupted = false;
    TokenReader lReader(pCurve, pIO, pVersion);
    KPriFCurveKeyAttr* lDefault =
        KFCurve::smGlobalKeyAttrMemoryPool ? KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr() : nullptr;
    for (int i = 0; i < lCount; ++i)
    {
        // A locked curve keeps its buffer: keys past it are dropped, never written elsewhere.
        if (!pCurve.ReserveSlot(i))
        {
            lCorrupted = true;
            break;
        }
        // Each key starts with an attribute of its own, with default weights on both sides, so a
        // record that says nothing about weights still ends up with usable ones.
        KPriFCurveKeyAttr* lWork = KFCurve::NewAttr();
        lWork->mFlags = 0;
        lWork->mData[0] = 0.0f;
        lWork->mData[1] = 0.0f;
        lWork->mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
        lWork->mData[3] = 0.0f;
        lWork->mRefCount = 1;
        KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        lKey->mTime = EkzTime(0);
        lKey->mValue = 0.0f;
        lKey->mAttr = lWork;
        // Counted before it is read, because ReadKey asks the curve about this very key, for
        // instance for its auto values.
        pCurve.mKeyCount = i + 1;
        if (!lReader.ReadKey(i, *lWork))
            pBad.push_back(i);
        // Runs of equal keys share one attribute; the working one is dropped then.
        KPriFCurveKeyAttr* lShared = i > 0 ? pCurve.InternalPriKeyGetPtr(i - 1)->mAttr : lDefault;
        // Compared after ReadKey, which may have changed the previous key's attribute. The
        // previous attribute is tried first, then the default one, which can be null when there is
        // no pool.
        if (!(lShared && lWork->IsEqual(*lShared)))
            lShared = lDefault && lWork->IsEqual(*lDefault) ? lDefault : nullptr;
        if (lShared && lShared != lWork)
        {
            // The shared attribute gains its reference before the working one is released, and the
            // key is pointed at it straight after, so no key is left with a released attribute.
            ++lShared->mRefCount;
            KFCurve::ReleaseAttr(lWork);
            lKey->mAttr = lShared;
        }
    }
    // The extrapolation blocks are fields beside "Key", not inside it, so it must be closed before
    // they are looked for.
    pIO.FieldReadEnd();
    pCurve.EkzRetrievePrePostExtrapolation(&pIO);
    return lCorrupted;
}

// ---------------------------------------------------------------------------------------------
// Repairs and old forms

bool KFCurveStreamIO::RemoveKeys(KFCurve& pCurve, const std::vector<int>& pBad, bool pOrdered)
{
    const int lCount = pCurve.mKeyCount;
    // With nothing marked bad and the order already known, the keys need not be looked at.
    if (pBad.empty() && pOrdered)
        return false;
    if (pBad.empty())
    {
        // Checks the order without allocating anything, as an undamaged curve can leave here.
        bool lOrdered = true;
        EkzTime lPrevious = EKZSDK_TIME_MINUS_INFINITE;
        ForEachKey(pCurve, 0, lCount,
                   [&](int i, KPriFCurveKey& pKey)
                   {
                       if (i > 0 && !(lPrevious < pKey.mTime))
                           lOrdered = false;
                       lPrevious = pKey.mTime;
                   });
        if (lOrdered)
            return false;
    }
    // One pass, as removing each key in turn would do, without moving the keys once per removal.
    std::vector<char> lDrop(static_cast<size_t>(lCount), 0);
    for (int lIndex : pBad)
        if (lIndex >= 0 && lIndex < lCount)
            lDrop[lIndex] = 1;
    bool lAny = !pBad.empty();
    const KPriFCurveKey* lLastKept = nullptr;
    for (int i = 0; i < lCount; ++i)
    {
        const KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        // Compared with the last key kept, not the one just before: of times 10, 30, 20, 25, 40
        // both 20 and 25 go, because 30 stays, and 40 is kept.
        if (!lDrop[i] && lLastKept && !(lLastKept->mTime < lKey->mTime))
            lDrop[i] = 1;
        if (lDrop[i])
            lAny = true;
        else
            lLastKept = lKey;
    }
    if (!lAny)
        return false;
    // Taken now because the slots are overwritten below. It becomes the curve's value if no key
    // remains.
    const float lFirstValue = pCurve.KeyGetValue(0);
    // Holds the left side of each kept key that directly follows a removed one. Part of that side
    // is stored in the key before it, so it would be lost with the removal.
    std::vector<std::pair<int, KFCurveTangeantInfo>> lRestore;
    for (int i = 1; i < lCount; ++i)
        if (!lDrop[i] && lDrop[i - 1])
            lRestore.emplace_back(i, pCurve.KeyGetLeftDerivativeInfo(i));
    std::vector<int> lNewIndex(static_cast<size_t>(lCount), -1);
    int lKept = 0;
    for (int i = 0; i < lCount; ++i)
    {
        KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        if (lDrop[i])
        {
            KFCurve::ReleaseAttr(lKey->mAttr);
            lKey->mAttr = nullptr;
            continue;
        }
        // The attribute pointer moves along with the key and its reference count stays the same,
        // as one key still refers to it. The old copy is therefore overwritten or cleared without
        // a release.
        if (lKept != i)
            *pCurve.InternalPriKeyGetPtr(lKept) = *lKey;
        lNewIndex[i] = lKept++;
    }
    // Clears the slots behind the kept keys. Their attributes have either moved to a kept key or
    // been released, so the pointers must not stay.
    for (int i = lKept; i < lCount; ++i)
    {
        KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        lKey->mTime = EkzTime(0);
        lKey->mAttr = nullptr;
        lKey->mValue = 0.0f;
    }
    // Set before the saved sides are put back, since the setter works with the new indices.
    pCurve.mKeyCount = lKept;
    pCurve.CallbackAddEvent(kEventKeyRemoved, 0);
    pCurve.CallbackAddEvent(kEventKeyRemoved, lCount - 1);
    // A key after a removed one keeps its incoming side, now against its new previous key.
    for (const auto& lSide : lRestore)
        pCurve.KeySetLeftDerivativeInfo(lNewIndex[lSide.first], lSide.second, false);
    // A curve that lost all its keys keeps the value its first key had, in place of the default
    // read from the file.
    if (lKept == 0)
    {
        pCurve.mValue = lFirstValue;
        pCurve.CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
    }
    return true;
}

void KFCurveStreamIO::SetLegacyMode(KFCurve& pCurve, int pIndex, int pMode, float pWord0, float pWord1)
{
    // An attribute can be shared by a run of keys, so the key gets its own before it is changed.
    // The two words come in by value, so callers may read them from this same key.
    pCurve.KeyAttrSeparate(pIndex);
    KPriFCurveKeyAttr* lAttr = pCurve.InternalPriKeyGetPtr(pIndex)->mAttr;
    lAttr->mFlags = (lAttr->mFlags & ~KFCURVE_TANGEANT_ALL) | pMode;
    lAttr->mData[0] = pWord0;
    lAttr->mData[1] = pWord1;
    pCurve.CallbackAddEvent(kEventAttr, pIndex);
}

void KFCurveStreamIO::LegacyConversion(KFCurve& pCurve)
{
    const int n = pCurve.KeyGetCount();
    // These helpers read the curve at the moment of the call, so each step sees what earlier steps
    // changed. Flags kept in a local, such as lK and lP, stay as they were when read.
    auto lFlags = [&](int pIndex) { return pCurve.AttrOf(pIndex).mFlags; };
    auto lWord = [&](int pIndex, int pWord) { return pCurve.AttrOf(pIndex).mData[pWord]; };
    auto lValue = [&](int pIndex) { return pCurve.KeyGetValue(pIndex); };
    auto lSeconds = [&](int pFrom, int pTo)
    { return SecondsBetween(pCurve.KeyGetTime(pFrom), pCurve.KeyGetTime(pTo)); };
    auto lMakeCubic = [&](int pIndex)
    {
        pCurve.KeyAttrSeparate(pIndex);
        KPriFCurveKeyAttr* lAttr = pCurve.InternalPriKeyGetPtr(pIndex)->mAttr;
        // The data words of a key that was not cubic have no meaning as weights, so they get the
        // defaults. A key that is cubic already keeps its own.
        if (!IsCubic(lAttr->mFlags))
        {
            lAttr->mData[2] = KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
            lAttr->mData[3] = 0.0f;
            lAttr->mFlags &= ~(KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL);
        }
        lAttr->mFlags = (lAttr->mFlags & ~KFCURVE_INTERPOLATION_ALL) | KFCURVE_INTERPOLATION_CUBIC;
    };
    // The mask 0x700 leaves out 0x800, the GenericBreak bit, so a user key passes whether or not
    // it is broken.
    auto lUserMask = [](int pFlags) { return IsCubic(pFlags) && (pFlags & 0x700) == KFCURVE_TANGEANT_USER; };
    auto lTCB = [](int pFlags) { return IsCubic(pFlags) && ModeOf(pFlags) == KFCURVE_TANGEANT_TCB; };

    // The last key has no segment after it. It is made a cubic automatic key first, and the loop
    // below then settles its left side from the key before it.
    lMakeCubic(n - 1);
    SetLegacyMode(pCurve, n - 1, KFCURVE_TANGEANT_AUTO, lWord(n - 1, 0), lWord(n - 1, 1));

    // Goes from the end to the start: each step needs the previous key still in its old mode and
    // the next key already converted.
    for (int k = n - 1; k >= 1; --k)
    {
        const int lK = lFlags(k);
        const int lP = lFlags(k - 1);
        const bool lLast = k == n - 1;
        if (IsCubic(lK) && ModeOf(lK) == KFCURVE_TANGEANT_USER && lTCB(lP))
            SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_BREAK, lWord(k, 0), lWord(k, 1));
        else if (IsCubicAuto(lK))
        {
            // The slope arriving at the next key. If that key is the last one, it is the straight
            // line between the two: values 1 and 4 over 1.5 seconds give 2. The last key itself
            // keeps 0.
            float lRight = 0.0f;
            if (!lLast && k + 1 == n - 1)
                lRight = static_cast<float>((lValue(k + 1) - lValue(k)) / lSeconds(k, k + 1));
            else if (!lLast)
                lRight = pCurve.KeyGetRightDerivative(k + 1);
            if (lUserMask(lP))
                SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_USER, lWord(k - 1, 1), lRight);
            else if (lTCB(lP))
            {
                // The key first takes over the previous key's TCB settings, so that the curve
                // computes its left derivative with them. Unless it is the last key, that result
                // is then fixed as a user slope. The last key stays TCB.
                pCurve.KeyAttrSeparate(k);
                KPriFCurveKeyAttr* lAttr = pCurve.InternalPriKeyGetPtr(k)->mAttr;
                const KPriFCurveKeyAttr& lPrevious = pCurve.AttrOf(k - 1);
                lAttr->mFlags = (lAttr->mFlags & ~KFCURVE_TANGEANT_ALL) | KFCURVE_TANGEANT_TCB;
                for (int w = 0; w < 3; ++w)
                    lAttr->mData[w] = lPrevious.mData[w];
                if (!lLast)
                    SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_USER, pCurve.KeyGetLeftDerivative(k), lRight);
            }
            else if (InterpOf(lP) == KFCURVE_INTERPOLATION_CONSTANT)
                SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_USER, 0.0f, lRight);
        }
        else if (InterpOf(lK) == KFCURVE_INTERPOLATION_LINEAR && lTCB(lP))
        {
            // Read while the key is still linear, because making it cubic changes the derivative.
            const float lSlope = pCurve.KeyGetRightDerivative(k);
            lMakeCubic(k);
            SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_BREAK, lSlope, lSlope);
        }
    }

    // An automatic key before one of another mode is fixed to the slopes it has now. Both
    // derivatives are read before the mode changes, since afterwards the curve would use the
    // stored words.
    for (int k = 0; k + 1 < n; ++k)
        if (IsCubicAuto(lFlags(k)) && !IsCubicAuto(lFlags(k + 1)))
        {
            const float lRight = pCurve.KeyGetRightDerivative(k);
            const float lNextRight = pCurve.KeyGetRightDerivative(k + 1);
            SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_USER, lRight, lNextRight);
        }

    // Turns a TCB key that follows a user key into a break key with explicit slopes. The range
    // leaves out the first and the last key, so both neighbours exist.
    for (int k = n - 2; k >= 1; --k)
    {
        if (!lTCB(lFlags(k)) || !lUserMask(lFlags(k - 1)))
            continue;
        const float lSlope = pCurve.KeyGetRightDerivative(k);
        float lLeft = 0.0f;
        // If the next key is TCB as well, the curve can work out its arriving slope. Otherwise it
        // is computed below from this key's tension, continuity and bias, applied at the next key.
        if (lTCB(lFlags(k + 1)))
            lLeft = pCurve.KeyGetLeftDerivative(k + 1);
        else
        {
            const double lT = lWord(k, 0);
            const double lC = lWord(k, 1);
            const double lB = lWord(k, 2);
            // The slope of this segment, scaled by continuity and bias. The times rise strictly
            // after the earlier removal, so the divisor is not zero.
            const double lOut = (1.0 - lC) * (1.0 + lB) * (lValue(k + 1) - lValue(k)) / lSeconds(k, k + 1);
            if (k + 2 < n)
            {
                const float lA = static_cast<float>((1.0 + lC) * (1.0 - lB) *
                                                    (lValue(k + 2) - lValue(k + 1)) / lSeconds(k + 1, k + 2));
                const float lBValue = static_cast<float>(lOut);
                // The mean of the two scaled segment slopes, reduced by the tension. With all
                // three settings at 0 and segment slopes of 2 and 4 the result is 3. Without a
                // further segment, this segment's slope is used alone.
                lLeft = static_cast<float>((lBValue + lA) * 0.5 * (1.0 - lT));
            }
            else
                lLeft = static_cast<float>(lOut * (1.0 - lT));
        }
        SetLegacyMode(pCurve, k, KFCURVE_TANGEANT_BREAK, lSlope, lLeft);
    }
}
