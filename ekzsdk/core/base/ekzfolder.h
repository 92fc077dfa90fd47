#ifndef EKZSDK_CORE_BASE_EKZFOLDER_H
#define EKZSDK_CORE_BASE_EKZFOLDER_H

#include "ekzsdk/core/base/ekzstring.h"

struct EkzFolderState;

// Lists a folder's entries one at a time, in the system's order, "." and ".." included.
class EkzFolder
{
public:
    enum EEntryType
    {
        eRegularEntry = 0,
        eFolderEntry = 1
    };

    EkzFolder();
    ~EkzFolder();
    EkzFolder(const EkzFolder&) = delete;
    EkzFolder& operator=(const EkzFolder&) = delete;

    // True when the folder has a first entry, which becomes the current one.
    bool Open(const char* pPath);
    bool Next();
    EkzString GetEntryName() const;
    EEntryType GetEntryType() const;
    EkzString GetEntryExtension() const;
    void Close();
    bool IsOpen() const;

private:
    EkzFolderState* mState;
};

#endif
