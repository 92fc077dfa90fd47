#ifndef EKZSDK_FILEIO_MOTION_EKZTEXTFILE_H
#define EKZSDK_FILEIO_MOTION_EKZTEXTFILE_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstdarg>
#include <cstdio>

class EkzIOSettings;
class EkzString;

// One keyword of a table; a table ends with an entry whose text is "" (not null).
struct KToken
{
    const char* mToken;
    int mCount;
};

// The line reader and writer under the text motion formats. A format derives from it with its
// name, delimiters and comment characters, then parses in place in one line buffer: advance to
// the next line holding content, match keywords at the cursor, and read values, each followed by
// the delimiters after it. A value that does not parse leaves the cursor where it was.
// Sets of characters are NUL-terminated texts written in lower case.
class EkzTextFile
{
public:
    typedef void (*MessageCallback)(const char* pMessage);

    EkzTextFile(const char* pTypeName, const char* pDelimiters, const char* pComments, bool pExactInfinity,
                bool pVerbose);
    virtual ~EkzTextFile();
    EkzTextFile(const EkzTextFile&) = delete;
    EkzTextFile& operator=(const EkzTextFile&) = delete;

    // True once the file is open, even when it holds no content line.
    bool Open(const char* pPath, const char* pMode);
    // True only when a file was open and closed cleanly; the object is reset in every case.
    bool Close();
    const char* SetDel(const char* pDelimiters);
    const char* SetStringDel(const char* pDelimiters);

    // One physical line from pOffset on, grown until it is whole; false when nothing is left.
    bool LoadLineInBuffer(int pOffset);
    // The next line that holds something besides delimiters and is no comment line.
    bool NextLine();
    bool FirstLine();

    bool Find(const char* pSet, char pCharacter) const;
    char* Strip(char* pText) const;
    char* CmpTok(char* pText, const KToken* pToken) const;
    void InitTokens(KToken* pTable) const;
    // The matched keyword's index, the cursor past it and its delimiters; -1 and the cursor
    // unchanged when none matches.
    int Handle(KToken* pTable);
    int Check(const KToken* pTable) const;
    bool PeakChar(char& pCharacter) const;
    bool GetChar(char& pCharacter);

    // pBuffer holds pMaximum + 1 bytes.
    bool GetString(char* pBuffer, int pMaximum);
    bool GetString(EkzString& pString);
    // A decimal integer; one that does not fit 32 bits is no value.
    bool GetInteger(int& pValue);
    bool GetDouble(double& pValue, double pScale = 1.0);
    bool GetPair(double* pValues, double pScale = 1.0);
    bool GetVector(double* pValues, double pScale = 1.0);

    // Delivered only with messages on and a receiver set; Error alone answers true.
    bool Debug(const char* pFormat, ...);
    bool Warning(const char* pFormat, ...);
    bool Error(const char* pFormat, ...);
    // Two spaces per level, then the text; the library's count for the text alone.
    int Print(int pIndent, const char* pFormat, ...);
    void SetDebugCallback(MessageCallback pCallback) { mDebugCallback = pCallback; }
    void SetWarningCallback(MessageCallback pCallback) { mWarningCallback = pCallback; }
    void SetErrorCallback(MessageCallback pCallback) { mErrorCallback = pCallback; }

    bool IsEndOfFile() const { return mEndOfFile; }
    EkzUInt32 GetLineNumber() const { return mLineNumber; }
    const char* GetCursor() const { return mCursor; }
    int GetLineBufferSize() const { return mLineBufferSize; }
    // Bytes of the file after the current line; 0 when it cannot be told.
    EkzInt64 GetRemainingBytes() const;

    std::FILE* mFile;
    EkzUInt32 mLineNumber;
    int mLineBufferSize;
    char* mLineBuffer;
    char* mCursor;
    bool mVerbose;
    bool mExactInfinity;
    const char* mDelimiters;
    const char* mStringDelimiters;
    const char* mComments;
    const char* mTypeName;
    bool mEndOfFile;
    MessageCallback mDebugCallback;
    MessageCallback mWarningCallback;
    MessageCallback mErrorCallback;
    // Set by the owning plug-in before the file is opened; not owned.
    EkzIOSettings* mIOSettings;

private:
    bool Deliver(MessageCallback pCallback, const char* pPrefix, const char* pFormat, va_list pArguments);
    void ResetBuffer();
    // One value of a pair: the infinity words in any case, else a number times the scale.
    bool GetPairValue(char*& pText, double& pValue, double pScale) const;

    // Characters in the buffer of the current line.
    int mLineLength;
};

// Copies pSource without its leading and trailing spaces into pDestination ("Default" when
// nothing is left), gives the index where the name's trailing number begins, and returns the
// copy's length. pDestination holds strlen(pSource) + 1 bytes, and at least 8.
int UnSpaceBeginEndStringAndFindDigit(const char* pSource, char* pDestination, int& pDigitPosition);

#endif
