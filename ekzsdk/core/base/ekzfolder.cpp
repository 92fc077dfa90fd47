/*
 * Walks a folder through the EkzOs calls: Open fetches the first entry, Next advances, and the
 * getters describe the entry that mEntry points to. Open closes any earlier listing first and
 * leaves no handle behind when it fails, so one object can list several folders in turn.
 */
#include "ekzsdk/core/base/ekzfolder.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/internal/ekzfilesystem.h"

#include <cctype>
#include <cstring>

struct EkzFolderState
{
    EkzString mPath;
    void* mHandle = nullptr;
    // The current entry's name; null before the first entry and after the last.
    const char* mEntry = nullptr;
    // Set when Open finds a first entry and kept until Close, so it stays true after Next has run
    // past the last one.
    bool mOpen = false;
};

EkzFolder::EkzFolder() : mState(EkzNew<EkzFolderState>()) {}

EkzFolder::~EkzFolder()
{
    Close();
    EkzDelete(mState);
}

bool EkzFolder::Open(const char* pPath)
{
    Close();
    const char* lPath = pPath ? pPath : "";
#if defined(_WIN32)
    // A drive letter is dropped; the rest is listed on the current drive.
    if (std::isalpha(static_cast<unsigned char>(lPath[0])) && lPath[1] == ':')
        lPath = lPath[2] ? lPath + 2 : "/";
#endif
    mState->mPath = lPath;
    mState->mHandle = EkzOsFolderOpen(mState->mPath);
    if (!mState->mHandle)
        return false;
    mState->mOpen = EkzOsFolderNext(mState->mHandle, &mState->mEntry);
    if (!mState->mOpen)
    {
        mState->mEntry = nullptr;
        EkzOsFolderClose(mState->mHandle);
        mState->mHandle = nullptr;
    }
    return mState->mOpen;
}

bool EkzFolder::Next()
{
    if (!mState->mHandle || !mState->mEntry)
        return false;
    if (!EkzOsFolderNext(mState->mHandle, &mState->mEntry))
    {
        mState->mEntry = nullptr;
        return false;
    }
    return true;
}

EkzString EkzFolder::GetEntryName() const
{
    return EkzString(mState->mEntry ? mState->mEntry : "");
}

EkzFolder::EEntryType EkzFolder::GetEntryType() const
{
    if (!mState->mEntry)
        return eRegularEntry;
    // Entry names are relative to the listed folder, so the stat needs the path kept from Open.
    const EkzString lPath = mState->mPath + "/" + mState->mEntry;
    EkzStatBuf lStat;
    return EkzOsStat(lPath, &lStat) && EkzOsIsFolder(lStat) ? eFolderEntry : eRegularEntry;
}

EkzString EkzFolder::GetEntryExtension() const
{
    // The last dot counts: "a.tar.gz" gives "gz", while ".." and a name without a dot give an
    // empty string.
    const char* lDot = mState->mEntry ? std::strrchr(mState->mEntry, '.') : nullptr;
    return EkzString(lDot ? lDot + 1 : "");
}

void EkzFolder::Close()
{
    if (mState->mHandle)
        EkzOsFolderClose(mState->mHandle);
    mState->mHandle = nullptr;
    mState->mEntry = nullptr;
    mState->mOpen = false;
}

bool EkzFolder::IsOpen() const
{
    return mState->mOpen;
}
