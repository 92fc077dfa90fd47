/*
 * Reads and writes marker motion as tab-separated text. Reading runs in file order, because each
 * step after the header starts by moving on to the next line: ReadHeader, ReadAnimationHeader,
 * then ReadAnimationFrame once per frame. Points come back in the file's own units, and the factor
 * that turns them into centimetres goes to the caller from ReadHeader; writing takes centimetres
 * and prints millimetres. In both directions the fourth component of a point is 1.0 for an
 * occluded marker and 0.0 for a visible one. The print steps report failure through the stream's
 * error flag.
 */
#include "ekzsdk/fileio/motion/ekzfilemotionanalysistrc.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

const char* const EkzFileMotionAnalysisTrc::smType = "TRC";
// No space: names may hold spaces.
const char* const EkzFileMotionAnalysisTrc::smDel = "\t\r\n";
const char* const EkzFileMotionAnalysisTrc::smCom = "";

namespace
{
// Each marker takes at least this many bytes of the name and label lines, each frame a line of
// at least this many: counts beyond what the file holds refuse the header.
const EkzInt64 kBytesPerMarker = 6;
const EkzInt64 kBytesPerFrame = 4;

bool IsSpace(char pCharacter)
{
    return std::isspace(static_cast<unsigned char>(pCharacter)) != 0;
}
} // namespace

EkzFileMotionAnalysisTrc::EkzFileMotionAnalysisTrc() : EkzTextFile(smType, smDel, smCom, true, false)
{
    SetStringDel(smDel);
}

EkzFileMotionAnalysisTrc::~EkzFileMotionAnalysisTrc()
{
    Close();
}

bool EkzFileMotionAnalysisTrc::Open(const char* pPath, const char* pMode)
{
    if (!EkzTextFile::Open(pPath, pMode))
        return false;
    // Opening tries a first line, which flags an error on a stream made for writing; only the
    // writes themselves count from here on.
    std::clearerr(mFile);
    return true;
}

bool EkzFileMotionAnalysisTrc::Close()
{
    // The error flag has to be read before the base class closes the stream. The base Close stands
    // first in the return expression, so the file is closed even when a write failed earlier.
    const bool lGood = !mFile || std::ferror(mFile) == 0;
    return EkzTextFile::Close() && lGood;
}

bool EkzFileMotionAnalysisTrc::StreamGood() const
{
    // The error flag stays set once a write fails, so one test after several Print calls covers
    // them all, as well as the steps before.
    return mFile && std::ferror(mFile) == 0;
}

bool EkzFileMotionAnalysisTrc::Keywords(const char* const* pWords, int pCount)
{
    // Fields are consumed as they are compared, ignoring case, so after a mismatch the line cannot
    // be tried again from its start.
    for (int i = 0; i < pCount; ++i)
    {
        EkzString lWord;
        if (!GetString(lWord) || lWord.CompareNoCase(pWords[i]) != 0)
            return false;
    }
    return true;
}

bool EkzFileMotionAnalysisTrc::ReadHeader(int& pMarkerCount, EkzTime& pStart, int& pFrameCount, double& pFrameRate,
                                          double& pScale)
{
    if (!FirstLine())
        return false;
    EkzString lWord;
    int lType = 0;
    const char* const kFirst[1] = {"PathFileType"};
    if (!Keywords(kFirst, 1) || !GetInteger(lType) || (lType != 3 && lType != 4))
        return false;
    const char* const kShape[1] = {"(X/Y/Z)"};
    if (!Keywords(kShape, 1) || !GetString(lWord) || !NextLine())
        return false;
    const char* const kNames[8] = {"DataRate",  "CameraRate",   "NumFrames",          "NumMarkers",
                                   "Units",     "OrigDataRate", "OrigDataStartFrame", "OrigNumFrames"};
    if (!Keywords(kNames, lType == 4 ? 8 : 5) || !NextLine())
        return false;
    double lRate = 0.0;
    double lCameraRate = 0.0;
    int lFrames = 0;
    int lMarkers = 0;
    EkzString lUnits;
    // Writing the test as !(lRate > 0.0) also refuses NaN, which matters because the rate is a
    // divisor below.
    if (!GetDouble(lRate) || !(lRate > 0.0) || !std::isfinite(lRate) || !GetDouble(lCameraRate) ||
        !GetInteger(lFrames) || lFrames < 0 || !GetInteger(lMarkers) || lMarkers < 0 || !GetString(lUnits))
        return false;
    // The factor leads to centimetres: a coordinate of 250 in a file in mm becomes 25. Any other
    // unit refuses the file.
    double lScale = 0.0;
    if (lUnits.CompareNoCase("m") == 0)
        lScale = 100.0;
    else if (lUnits.CompareNoCase("cm") == 0)
        lScale = 1.0;
    else if (lUnits.CompareNoCase("mm") == 0)
        lScale = 0.1;
    else
        return false;
    if (lType == 4)
    {
        double lOriginalRate = 0.0;
        int lStartFrame = 0;
        int lOriginalFrames = 0;
        if (!GetDouble(lOriginalRate) || !GetInteger(lStartFrame) || !GetInteger(lOriginalFrames))
            return false;
        // Frame numbers in the file count from 1: a start frame of 31 at 30 frames per second
        // gives 1.0 second. Type 3 files have no such field and leave pStart as the caller set it.
        pStart.SetSecondDouble((static_cast<double>(lStartFrame) - 1.0) / lRate);
    }
    const EkzInt64 lRemaining = GetRemainingBytes();
    // The 64-bit constants widen the products, so large counts cannot overflow. A file claiming
    // 1000 frames needs at least 4000 bytes left.
    if (lMarkers * kBytesPerMarker > lRemaining || lFrames * kBytesPerFrame > lRemaining)
        return false;
    pMarkerCount = lMarkers;
    pFrameCount = lFrames;
    pFrameRate = lRate;
    pScale = lScale;
    return true;
}

bool EkzFileMotionAnalysisTrc::NextField(EkzString& pField)
{
    while (!GetString(pField))
        if (!NextLine())
            return false;
    return true;
}

bool EkzFileMotionAnalysisTrc::ReadAnimationHeader(EkzArray<EkzString*>& pNames, bool)
{
    const char* const kFirst[2] = {"Frame#", "Time"};
    if (!NextLine() || !Keywords(kFirst, 2))
        return false;
    for (int i = 0; i < pNames.GetCount(); ++i)
    {
        EkzString lName;
        if (!NextField(lName))
            return false;
        while (lName.FindAndReplace(" ", "_", 0))
        {
        }
        // The number is the marker's position counted from 1, which keeps several unnamed markers
        // apart.
        if (lName.Find("Unnamed", 0) >= 0)
            lName = EkzString("*Unnamed_") + (i + 1);
        *pNames[i] = lName;
    }
    // The result is not needed: if there is no further line, the first NextField below fails,
    // unless there are no markers and so no labels to read.
    NextLine();
    const char kAxes[3] = {'x', 'y', 'z'};
    // Only the first letter counts, in x, y, z order: label 4 (from 0) must start with y, whatever
    // number follows.
    for (int i = 0; i < 3 * pNames.GetCount(); ++i)
    {
        EkzString lLabel;
        if (!NextField(lLabel) || lLabel.IsEmpty() ||
            std::tolower(static_cast<unsigned char>(lLabel.Buffer()[0])) != kAxes[i % 3])
            return false;
    }
    return true;
}

bool EkzFileMotionAnalysisTrc::ReadAnimationFrame(EkzArray<EkzVector4>& pPoints, int, EkzTime& pTime, int& pFrame,
                                                  EkzTime, bool)
{
    if (!NextLine())
        return false;
    // Without delimiters the tabs are read as characters, which lets empty fields be told apart.
    // The destructor puts the former delimiters back on every return path, as the header steps
    // depend on them.
    struct Restore
    {
        EkzFileMotionAnalysisTrc& mFile;
        const char* mDelimiters;
        ~Restore() { mFile.SetDel(mDelimiters); }
    } lRestore{*this, SetDel("")};

    int lFrame = 0;
    double lTime = 0.0;
    char lCharacter = 0;
    if (!GetInteger(lFrame) || !GetChar(lCharacter) || !IsSpace(lCharacter) || !GetDouble(lTime) ||
        !std::isfinite(lTime) || !GetChar(lCharacter) || !IsSpace(lCharacter))
        return false;
    // Fields may be padded with spaces on either side of their number (right-aligned columns):
    // a coordinate is missing only when its field holds no number, and the separator after a
    // field is a tab (or other white space) or, in files separated by spaces alone, the spaces.
    for (;;)
    {
        EkzVector4 lPoint(0.0, 0.0, 0.0, 0.0);
        bool lKept = true;
        bool lLineEnded = false;
        for (int c = 0; c < 3 && lKept; ++c)
        {
            const bool lPadded = SkipPadding();
            if (!PeakChar(lCharacter) && !lPadded)
            {
                lKept = false;
                lLineEnded = true;
                break;
            }
            // A field of padding alone, the line's last included, holds no number.
            if (!PeakChar(lCharacter) || IsSpace(lCharacter))
                lPoint[3] = 1.0;
            else
            {
                double lValue = 0.0;
                if (!GetDouble(lValue) || !std::isfinite(lValue))
                {
                    lKept = false;
                    break;
                }
                lPoint[c] = lValue;
            }
            if (c < 2)
            {
                char lNext = 0;
                if (!SkipSeparator() || !PeakChar(lNext))
                    lKept = false;
            }
        }
        // A point cut short by the line's end is dropped, so pPoints may gain fewer points than
        // the header's marker count.
        if (lKept)
            pPoints.Add(lPoint);
        if (lLineEnded || !SkipSeparator())
            break;
    }
    pFrame = lFrame;
    pTime.SetSecondDouble(lTime);
    return true;
}

bool EkzFileMotionAnalysisTrc::SkipPadding()
{
    char lCharacter = 0;
    bool lPadded = false;
    while (PeakChar(lCharacter) && lCharacter == ' ')
    {
        GetChar(lCharacter);
        lPadded = true;
    }
    return lPadded;
}

bool EkzFileMotionAnalysisTrc::SkipSeparator()
{
    char lCharacter = 0;
    const bool lPadded = SkipPadding();
    // At most one tab is taken; a second one belongs to the next field, which is then empty.
    if (PeakChar(lCharacter) && lCharacter != ' ' && IsSpace(lCharacter))
        return GetChar(lCharacter);
    return lPadded;
}

bool EkzFileMotionAnalysisTrc::ReadFooter()
{
    return true;
}

bool EkzFileMotionAnalysisTrc::PrintHeader(int pMarkerCount, EkzTime pStart, int pFrameCount, double pFrameRate,
                                           double)
{
    // Inverse of the start time in ReadHeader, rounded to the nearest frame: 1.0 second at 30
    // frames per second gives 31.
    const int lStartFrame = static_cast<int>(std::floor(pStart.GetSecondDouble() * pFrameRate + 1.0 + 0.5));
    Print(0, "PathFileType\t4\t(X/Y/Z)\tMorvela\t\n");
    Print(0, "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\t\n");
    Print(0, "%.2f\t%.2f\t%d\t%d\tmm\t%.2f\t%d\t%d\t\n", pFrameRate, pFrameRate, pFrameCount, pMarkerCount, pFrameRate,
          lStartFrame, pFrameCount);
    return StreamGood();
}

bool EkzFileMotionAnalysisTrc::PrintAnimationHeader(EkzArray<EkzString*>& pNames)
{
    Print(0, "Frame#\tTime\t");
    // Three tabs after each name place it over its own X, Y and Z columns; the two tabs that open
    // the label line skip the frame and time columns.
    for (int i = 0; i < pNames.GetCount(); ++i)
        Print(0, "%s\t\t\t", pNames[i]->Buffer());
    Print(0, "\n\t\t");
    for (int i = 1; i <= pNames.GetCount(); ++i)
        Print(0, "X%d\tY%d\tZ%d\t", i, i, i);
    Print(0, "\n\n");
    return StreamGood();
}

bool EkzFileMotionAnalysisTrc::PrintAnimationFrame(const EkzVector4* pPoints, int pCount, EkzTime pTime, int pFrame)
{
    Print(0, "%d\t%.3f", pFrame, pTime.GetSecondDouble());
    for (int i = 0; i < pCount; ++i)
    {
        const EkzVector4& lPoint = pPoints[i];
        // Three tabs stand for three empty fields. Visible points go from centimetres to the
        // millimetres named in the header, so 12.3 is printed as 123.00000.
        if (lPoint[3] > 0.5)
            Print(0, "\t\t\t");
        else
            Print(0, "\t%.5f\t%.5f\t%.5f", lPoint[0] * 10.0, lPoint[1] * 10.0, lPoint[2] * 10.0);
    }
    // The space leaves a padded third field when the last marker is occluded; ReadAnimationFrame
    // drops a point whose line ends right after a separator.
    Print(0, " \n");
    return StreamGood();
}

bool EkzFileMotionAnalysisTrc::PrintFooter()
{
    return StreamGood();
}
