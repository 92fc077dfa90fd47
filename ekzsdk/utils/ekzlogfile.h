#ifndef EKZSDK_UTILS_EKZLOGFILE_H
#define EKZSDK_UTILS_EKZLOGFILE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/utils/ekzlogbase.h"

#include <cstdio>

// Writes every log message it receives as one log line of a file, untranslated, flushed at once;
// a backslash followed by n in the line is a line break. Other messages are ignored, and so is
// everything while no file is open.
class EkzLogFile : public EkzLogBase
{
public:
    // The name is not used.
    explicit EkzLogFile(const char* pName);
    ~EkzLogFile() override;

    // Closes the open file and opens the path, emptied when truncated, else written at its end; a
    // new file is readable by its owner only. A symbolic link or a non-regular file under the path
    // is refused: no file is open afterwards, and nothing is reported.
    void SetFile(const char* pPath, bool pTruncate);
    void CloseFile();
    bool IsFileOpen() const { return mFile != nullptr; }
    const char* GetFileName() const { return mFileName.Buffer(); }

    void ReceiveLogMessage(EkzMessage* pMessage) override;

private:
    EkzLogFile(const EkzLogFile&) = delete;
    EkzLogFile& operator=(const EkzLogFile&) = delete;

    EkzString mFileName;
    FILE* mFile;
};

#endif
