// C3D files put together byte by byte after the published layout, in any of the three processor
// formats, and the reading of words and floats of a DEC file; shared by the C3D tests and seeds.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace c3dtest
{
enum Processor
{
    kIntel = 1,
    kDEC = 2,
    kMIPS = 3
};

// IEEE single-precision bytes in the processor's order and format.
inline std::string FloatBytes(int pProcessor, float pValue)
{
    unsigned char lIeee[4];
    std::memcpy(lIeee, &pValue, 4);
    std::string lBytes(4, '\0');
    if (pProcessor == kMIPS)
    {
        for (int i = 0; i < 4; ++i)
            lBytes[i] = static_cast<char>(lIeee[3 - i]);
    }
    else if (pProcessor == kDEC)
    {
        // Halves exchanged, the exponent two higher (one in the high byte); zero stays zero.
        if (lIeee[3] == 0x80)
            lIeee[3] = 0;
        const bool lZero = !lIeee[0] && !lIeee[1] && !lIeee[2] && !lIeee[3];
        lBytes[0] = static_cast<char>(lIeee[2]);
        lBytes[1] = static_cast<char>(lZero ? 0 : lIeee[3] + 1);
        lBytes[2] = static_cast<char>(lIeee[0]);
        lBytes[3] = static_cast<char>(lIeee[1]);
    }
    else
        lBytes.assign(reinterpret_cast<const char*>(lIeee), 4);
    return lBytes;
}

inline std::string WordBytes(int pProcessor, int pValue)
{
    const unsigned short lValue = static_cast<unsigned short>(pValue);
    const char lLow = static_cast<char>(lValue & 0xFF);
    const char lHigh = static_cast<char>(lValue >> 8);
    return pProcessor == kMIPS ? std::string{lHigh, lLow} : std::string{lLow, lHigh};
}

inline float DecFloatAt(const std::string& pFile, size_t pOffset)
{
    unsigned char lDec[4];
    std::memcpy(lDec, pFile.data() + pOffset, 4);
    unsigned char lIeee[4] = {lDec[2], lDec[3], lDec[0], static_cast<unsigned char>(lDec[1] - 1)};
    if (!lDec[0] && !lDec[1] && !lDec[2] && !lDec[3])
        lIeee[3] = 0;
    float lValue = 0.0f;
    std::memcpy(&lValue, lIeee, 4);
    return lValue;
}

inline int WordAt(const std::string& pFile, size_t pOffset)
{
    return static_cast<unsigned char>(pFile[pOffset]) | (static_cast<unsigned char>(pFile[pOffset + 1]) << 8);
}

// One point of one frame: file coordinates, and for integer data the raw words; the fourth
// value is the camera byte (integer data) or the fourth float.
struct Point
{
    float mX, mY, mZ, mFourth;
};

struct File
{
    int mProcessor = kIntel;
    bool mFloat = true;
    // Integer data: coordinates are multiplied by it.
    float mScale = 0.5f;
    int mPoints = -1;
    int mFirstFrame = 1;
    float mRate = 30.0f;
    std::vector<std::string> mLabels;
    std::string mUnits = "mm";
    std::string mXScreen;
    std::string mYScreen;
    bool mUsesPrefixes = false;
    // Group number of "POINT" and its parameters.
    int mPointGroup = 1;
    // Records of the caller's, as they go into the section: before the point group, and after it.
    std::string mLeadingRecords;
    std::string mExtraRecords;
    std::vector<std::vector<Point>> mFrames;

    // A parameter record: group 1, the type byte, the file's dimensions and the element bytes.
    std::string Record(const std::string& pName, int pType, const std::vector<int>& pDimensions,
                       const std::string& pElements, int pGroup = 1) const
    {
        std::string lBody;
        if (pGroup > 0)
        {
            lBody += static_cast<char>(pType);
            lBody += static_cast<char>(pDimensions.size());
            for (int lSize : pDimensions)
                lBody += static_cast<char>(lSize);
            lBody += pElements;
        }
        lBody += '\0';
        std::string lRecord;
        lRecord += static_cast<char>(pName.size());
        lRecord += static_cast<char>(pGroup);
        lRecord += pName;
        lRecord += WordBytes(mProcessor, static_cast<int>(lBody.size()) + 2);
        return lRecord + lBody;
    }

    std::string Text(const std::string& pName, const std::string& pText, int pGroup = 1) const
    {
        return Record(pName, -1, {static_cast<int>(pText.size())}, pText, pGroup);
    }

    // A group record of the number, and a character array of equal-length texts in a group.
    std::string Group(const std::string& pName, int pNumber) const { return Record(pName, 0, {}, "", -pNumber); }
    std::string Texts(const std::string& pName, const std::vector<std::string>& pTexts, int pGroup) const
    {
        std::string lElements;
        for (const std::string& lText : pTexts)
            lElements += lText;
        const int lLength = pTexts.empty() ? 0 : static_cast<int>(pTexts[0].size());
        return Record(pName, -1, {lLength, static_cast<int>(pTexts.size())}, lElements, pGroup);
    }

    std::string Bytes() const
    {
        const int lPoints = mPoints >= 0 ? mPoints : (mFrames.empty() ? 0 : static_cast<int>(mFrames[0].size()));
        std::string lSection = mLeadingRecords;
        lSection += Group("POINT", mPointGroup);
        if (!mLabels.empty())
        {
            size_t lLength = 0;
            for (const std::string& lLabel : mLabels)
                lLength = lLabel.size() > lLength ? lLabel.size() : lLength;
            std::string lElements;
            for (const std::string& lLabel : mLabels)
                lElements += lLabel + std::string(lLength - lLabel.size(), ' ');
            lSection += Record("LABELS", -1, {static_cast<int>(lLength), static_cast<int>(mLabels.size())}, lElements,
                               mPointGroup);
        }
        lSection += Text("UNITS", mUnits, mPointGroup);
        if (!mXScreen.empty())
            lSection += Text("X_SCREEN", mXScreen, mPointGroup);
        if (!mYScreen.empty())
            lSection += Text("Y_SCREEN", mYScreen, mPointGroup);
        if (mUsesPrefixes)
            lSection += Record("USES_PREFIXES", 2, {}, WordBytes(mProcessor, 1), mPointGroup);
        lSection += mExtraRecords;
        lSection += std::string(2, '\0');
        const size_t lSectionBlocks = (4 + lSection.size() + 511) / 512;
        const int lDataStart = static_cast<int>(2 + lSectionBlocks);

        std::string lFile(512, '\0');
        lFile[0] = 2;
        lFile[1] = 0x50;
        const int lFrames = static_cast<int>(mFrames.size());
        const std::string lWords = WordBytes(mProcessor, lPoints) + WordBytes(mProcessor, 0) +
                                   WordBytes(mProcessor, mFirstFrame) +
                                   WordBytes(mProcessor, mFirstFrame + lFrames - 1) + WordBytes(mProcessor, 0) +
                                   FloatBytes(mProcessor, mFloat ? -1.0f : mScale) + WordBytes(mProcessor, lDataStart) +
                                   WordBytes(mProcessor, 1) + FloatBytes(mProcessor, mRate);
        lFile.replace(2, lWords.size(), lWords);
        lFile.replace(298, 2, WordBytes(mProcessor, 12345));
        std::string lHead{1, 0x50, static_cast<char>(lSectionBlocks), static_cast<char>(83 + mProcessor)};
        lFile += lHead + lSection;
        lFile.resize(static_cast<size_t>(lDataStart - 1) * 512, '\0');
        for (const std::vector<Point>& lFrame : mFrames)
            for (const Point& lPoint : lFrame)
            {
                if (mFloat)
                    lFile += FloatBytes(mProcessor, lPoint.mX) + FloatBytes(mProcessor, lPoint.mY) +
                             FloatBytes(mProcessor, lPoint.mZ) + FloatBytes(mProcessor, lPoint.mFourth);
                else
                {
                    lFile += WordBytes(mProcessor, static_cast<int>(lPoint.mX)) +
                             WordBytes(mProcessor, static_cast<int>(lPoint.mY)) +
                             WordBytes(mProcessor, static_cast<int>(lPoint.mZ));
                    lFile += '\0';
                    lFile += static_cast<char>(static_cast<int>(lPoint.mFourth));
                }
            }
        return lFile;
    }
};
} // namespace c3dtest
