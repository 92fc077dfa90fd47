#include "ekzsdk/fileio/motion/ekzfileadaptiveoptics.h"

#include <cmath>
#include <cstring>

#include <strings.h>

const char* const EkzFileAdaptiveOptics::smType = "AOA";
const char* const EkzFileAdaptiveOptics::smDel = " \t\r\n";
const char* const EkzFileAdaptiveOptics::smCom = "";

namespace
{
// The shortest point line, "0 0 0\n" (the last may lack its line feed): a header asking for
// more lines than the rest of the file can hold is refused before anything is allocated for
// them.
const EkzInt64 kBytesPerPoint = 6;
} // namespace

EkzFileAdaptiveOptics::EkzFileAdaptiveOptics() : EkzTextFile(smType, smDel, smCom, true, false)
{
    SetStringDel(smDel);
}

EkzFileAdaptiveOptics::~EkzFileAdaptiveOptics()
{
    Close();
}

bool EkzFileAdaptiveOptics::Open(const char* pPath, const char* pMode)
{
    if (!EkzTextFile::Open(pPath, pMode))
        return false;
    // Opening tries a first line, which flags an error on a stream made for writing.
    std::clearerr(mFile);
    return true;
}

bool EkzFileAdaptiveOptics::Close()
{
    const bool lGood = !mFile || std::ferror(mFile) == 0;
    return EkzTextFile::Close() && lGood;
}

bool EkzFileAdaptiveOptics::StreamGood() const
{
    return mFile && std::ferror(mFile) == 0;
}

bool EkzFileAdaptiveOptics::Word(const char* pWord)
{
    // Compared where it stands: the header is looked for line after line, and a copy of each
    // line's first word cost more than the rest of a small read.
    if (!pWord || !mCursor || *mCursor == '\0')
        return false;
    const size_t lLength = std::strlen(pWord);
    char* lEnd = mCursor + lLength;
    if (strncasecmp(mCursor, pWord, lLength) != 0 || (*lEnd != '\0' && !Find(mStringDelimiters, *lEnd)))
        return false;
    mCursor = Strip(lEnd);
    return true;
}

bool EkzFileAdaptiveOptics::ReadHeader(int& pMarkerCount, EkzTime& pStart, int& pFrameCount, double& pFrameRate,
                                       double& pScale)
{
    // Whatever precedes the first line starting with "frames" is a title.
    if (!FirstLine())
        return false;
    while (!Word("frames"))
        if (!NextLine())
            return false;
    int lFrames = 0;
    int lMarkers = 0;
    double lRate = 0.0;
    if (!Word("=") || !GetInteger(lFrames) || lFrames < 0)
        return false;
    pFrameCount = lFrames;
    if (!Word("markers") || !Word("=") || !GetInteger(lMarkers) || lMarkers < 0)
        return false;
    pMarkerCount = lMarkers;
    if (!Word("hz") || !Word("=") || !GetDouble(lRate) || !(lRate > 0.0) || !std::isfinite(lRate))
        return false;
    pFrameRate = lRate;
    if (lMarkers > 0 && lFrames > (GetRemainingBytes() + 1) / (kBytesPerPoint * lMarkers))
        return false;
    pStart = EkzTime(0);
    pScale = 1.0;
    return true;
}

bool EkzFileAdaptiveOptics::ReadAnimationHeader(EkzArray<EkzString*>& pNames, bool)
{
    for (int i = 0; i < pNames.GetCount(); ++i)
        *pNames[i] = EkzString("Marker") + (i + 1);
    return true;
}

bool EkzFileAdaptiveOptics::ReadAnimationFrame(EkzArray<EkzVector4>& pPoints, int pMarkerCount, EkzTime& pTime,
                                               int& pFrame, EkzTime pPeriod, bool pExactZeroAsOccluded)
{
    pPoints.Clear();
    for (int i = 0; i < pMarkerCount; ++i)
    {
        double lXYZ[3] = {0.0, 0.0, 0.0};
        if (!NextLine() || !GetVector(lXYZ) || !std::isfinite(lXYZ[0]) || !std::isfinite(lXYZ[1]) ||
            !std::isfinite(lXYZ[2]))
            return false;
        const bool lZero = lXYZ[0] == 0.0 && lXYZ[1] == 0.0 && lXYZ[2] == 0.0;
        pPoints.Add(EkzVector4(lXYZ[0], lXYZ[1], lXYZ[2], pExactZeroAsOccluded && lZero ? 1.0 : 0.0));
    }
    ++pFrame;
    pTime += pPeriod;
    return true;
}

bool EkzFileAdaptiveOptics::ReadFooter()
{
    return true;
}

bool EkzFileAdaptiveOptics::PrintHeader(int pMarkerCount, EkzTime, int pFrameCount, double pFrameRate, double)
{
    Print(0, "frames = %d markers = %d Hz = %g\n", pFrameCount, pMarkerCount, pFrameRate);
    return StreamGood();
}

bool EkzFileAdaptiveOptics::PrintAnimationHeader(EkzArray<EkzString*>&)
{
    return StreamGood();
}

bool EkzFileAdaptiveOptics::PrintAnimationFrame(const EkzVector4* pPoints, int pCount, EkzTime, int)
{
    for (int i = 0; i < pCount; ++i)
        Print(0, "%g %g %g\n", pPoints[i][0], pPoints[i][1], pPoints[i][2]);
    return StreamGood();
}

bool EkzFileAdaptiveOptics::PrintFooter()
{
    return StreamGood();
}
