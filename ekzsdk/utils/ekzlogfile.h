#ifndef EKZSDK_UTILS_EKZLOGFILE_H
#define EKZSDK_UTILS_EKZLOGFILE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/utils/ekzmessage.h"

#include <cstdio>

// Writes every log message it receives as one line of a file: the time stamp, ": ", the class's
// prefix, ": ", the text and a line break, flushed at once. Other messages are ignored, and so is
// everything while no file is open.
class EkzLogFile : public EkzMessageListener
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
