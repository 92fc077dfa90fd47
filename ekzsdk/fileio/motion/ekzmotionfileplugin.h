#ifndef EKZSDK_FILEIO_MOTION_EKZMOTIONFILEPLUGIN_H
#define EKZSDK_FILEIO_MOTION_EKZMOTIONFILEPLUGIN_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

#include <cstdio>

// The file handling every skeleton-format plug-in shares: one owned file object of the format's
// text-file class, made with messages off and the plug-in's IO settings. The members are made
// where the file class is complete (explicit instantiation), so that users of the plug-in
// classes need no file headers.

template <class TFile> class EkzMotionFileReader : public EkzReader
{
public:
    EkzMotionFileReader(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzMotionFileReader() override;

    using EkzReader::FileOpen;
    // Closes a file still open; "File not opened" when the new one does not open.
    bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;

protected:
    bool NotOpened();

    TFile* mFileObject;
    // The path of the open file; empty after FileClose.
    EkzString mFileName;
};

template <class TFile> class EkzMotionFileWriter : public EkzWriter
{
public:
    EkzMotionFileWriter(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzMotionFileWriter() override;

    using EkzWriter::FileCreate;
    bool FileCreate(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;

protected:
    TFile* mFileObject;
    EkzString mFileName;
};

template <class TFile>
EkzMotionFileReader<TFile>::EkzMotionFileReader(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mFileObject(nullptr)
{
}

template <class TFile> EkzMotionFileReader<TFile>::~EkzMotionFileReader()
{
    if (mFileObject)
        FileClose();
}

template <class TFile> bool EkzMotionFileReader<TFile>::FileOpen(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = EkzNew<TFile>(false);
    mFileObject->mIOSettings = GetIOSettings();
    if (!pFileName || !mFileObject->Open(pFileName, "r"))
    {
        FileClose();
        return NotOpened();
    }
    mFileName = pFileName;
    return true;
}

template <class TFile> bool EkzMotionFileReader<TFile>::FileClose()
{
    if (!mFileObject)
        return NotOpened();
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    mFileName = "";
    return true;
}

template <class TFile> bool EkzMotionFileReader<TFile>::IsFileOpen()
{
    return mFileObject != nullptr;
}

template <class TFile> bool EkzMotionFileReader<TFile>::NotOpened()
{
    mStatus.SetCode(EkzStatus::eFailure, "%s", "File not opened");
    return false;
}

template <class TFile>
EkzMotionFileWriter<TFile>::EkzMotionFileWriter(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mFileObject(nullptr)
{
}

template <class TFile> EkzMotionFileWriter<TFile>::~EkzMotionFileWriter()
{
    // Quietly: a writer already closed must not turn a finished export into a failure.
    if (mFileObject)
        FileClose();
}

template <class TFile> bool EkzMotionFileWriter<TFile>::FileCreate(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = EkzNew<TFile>(false);
    mFileObject->mIOSettings = GetIOSettings();
    if (!pFileName || !mFileObject->Open(pFileName, "w"))
    {
        EkzDelete(mFileObject);
        mFileObject = nullptr;
        mStatus.SetCode(EkzStatus::eFailure, "Cannot open file \"%s\" for writing", pFileName ? pFileName : "");
        return false;
    }
    // Opening tries a first line, which flags an error on a stream made for writing.
    std::clearerr(mFileObject->mFile);
    mFileName = pFileName;
    return true;
}

template <class TFile> bool EkzMotionFileWriter<TFile>::FileClose()
{
    if (!mFileObject)
    {
        mStatus.SetCode(EkzStatus::eFailure, "%s", "File not opened");
        return false;
    }
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    return true;
}

template <class TFile> bool EkzMotionFileWriter<TFile>::IsFileOpen()
{
    return mFileObject != nullptr;
}

#endif
