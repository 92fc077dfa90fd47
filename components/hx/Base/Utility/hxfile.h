#ifndef HX_BASE_UTILITY_HXFILE_H
#define HX_BASE_UTILITY_HXFILE_H

#include "hx/Base/Utility/hxerror.h"
#include "hx/Base/Utility/hxfilename.h"
#include "hx/Base/Utility/hxstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace hxOS
{
class FileTransport;

// What a query reports.
class FileStatus
{
public:
    FileStatus() { reset(); }
    void reset();

    bool exists = false;
    bool isReadable = false;
    bool isWritable = false;
    bool isDirectory = false;
    bool isFile = false;
    bool isRemote = false;
    bool isCheckedout = false;
    std::int64_t size = 0;
    std::int64_t creationDate = 0;
    std::int64_t lastModification = 0;
    hxString::CString owner;
    hxString::CString group;

    void setExists(bool v) { exists = v; }
    void setIsReadable(bool v) { isReadable = v; }
    void setIsWritable(bool v) { isWritable = v; }
    void setIsDirectory(bool v) { isDirectory = v; }
    void setIsFile(bool v) { isFile = v; }
    void setIsRemote(bool v) { isRemote = v; }
    void setIsCheckedout(bool v) { isCheckedout = v; }
    void setSize(std::int64_t v) { size = v; }
    void setCreationDate(std::int64_t v) { creationDate = v; }
    void setLastModification(std::int64_t v) { lastModification = v; }
    void setOwner(const hxString::CString& v) { owner = v; }
    void setGroup(const hxString::CString& v) { group = v; }
};

// Open flags.
enum OpenFlags
{
    kOpenText = 1,
    kOpenBinary = 2,
    kOpenRead = 4,
    kOpenWrite = 8,
    kOpenAppend = 0x10,
    kOpenIgnored = 0x20
};
// Delete flags: kDeleteNoRecurse removes a folder only when it is empty.
enum DeleteFlags
{
    kDeleteNoRecurse = 0x40,
    kDeleteRecursing = 0x80
};

class IOStream
{
public:
    virtual ~IOStream();
    virtual hxUtil::Error read(void* pBuffer, std::size_t pLength, std::size_t& pCount) = 0;
    virtual hxUtil::Error write(const void* pData, std::size_t pLength, std::size_t& pCount) = 0;
};

// The object that really opens, reads, writes, lists and deletes a resource.
class FileTransport : public IOStream
{
public:
    ~FileTransport() override;
    virtual hxUtil::Error open(int pFlags) = 0;
    virtual hxUtil::Error openTemp(int pFlags);
    virtual hxUtil::Error close() = 0;
    virtual hxUtil::Error makeDirectory() = 0;
    virtual hxUtil::Error makeTempDirectory();
    virtual hxUtil::Error makeDirectoryAll();
    virtual hxUtil::Error readDir(std::vector<hxString::IString>& pEntries, bool pFullPaths) = 0;
    virtual hxUtil::Error copyTo(FileTransport& pTarget);
    virtual hxUtil::Error moveTo(FileTransport& pTarget);
    virtual hxUtil::Error deleteSelf() = 0;
    virtual bool isDirectory() = 0;
    virtual bool isOpen() const = 0;
    virtual hxString::IString getFullName() const = 0;
    virtual hxString::IString getNameTitle() const = 0;
    virtual hxString::IString getNameBase() const = 0;
    virtual wchar_t getSeparator() const = 0;
    virtual hxString::CString transportId() const = 0;
    virtual hxUtil::Error query(FileStatus& pStatus) = 0;
    virtual hxUtil::Error queryOwnerGroup(FileStatus& pStatus);
    // A symbolic link: deleted and copied as itself, never entered.
    virtual bool isSymbolicLink() const;

    hxUtil::Error recursiveDeleteSelf();
    hxUtil::Error recreateDirStructure(FileTransport& pTarget, bool pMove);
};

// Local paths through the C library's streams and POSIX calls.
class LocalFileTransport : public FileTransport
{
public:
    explicit LocalFileTransport(const hxString::IString& pPath);
    ~LocalFileTransport() override;

    hxUtil::Error read(void* pBuffer, std::size_t pLength, std::size_t& pCount) override;
    hxUtil::Error write(const void* pData, std::size_t pLength, std::size_t& pCount) override;
    hxUtil::Error open(int pFlags) override;
    hxUtil::Error openTemp(int pFlags) override;
    hxUtil::Error close() override;
    hxUtil::Error makeDirectory() override;
    hxUtil::Error makeTempDirectory() override;
    hxUtil::Error makeDirectoryAll() override;
    hxUtil::Error readDir(std::vector<hxString::IString>& pEntries, bool pFullPaths) override;
    hxUtil::Error copyTo(FileTransport& pTarget) override;
    hxUtil::Error moveTo(FileTransport& pTarget) override;
    hxUtil::Error deleteSelf() override;
    bool isDirectory() override;
    bool isOpen() const override { return mStream != nullptr; }
    hxString::IString getFullName() const override { return mPath; }
    hxString::IString getNameTitle() const override;
    hxString::IString getNameBase() const override;
    wchar_t getSeparator() const override { return L'/'; }
    hxString::CString transportId() const override { return hxString::CString("LocalFileTransport"); }
    hxUtil::Error query(FileStatus& pStatus) override;
    hxUtil::Error queryOwnerGroup(FileStatus& pStatus) override;
    bool isSymbolicLink() const override;

private:
    void setPath(const hxString::IString& pPath);

    hxString::IString mPath;
    std::FILE* mStream = nullptr;
    bool mDirectoryKnown = false;
    bool mIsDirectory = false;
};

class FileTransportFactory
{
public:
    virtual ~FileTransportFactory();
    virtual FileTransport* create(const hxString::IString& pName) = 0;
};

class LocalFileTransportFactory : public FileTransportFactory
{
public:
    FileTransport* create(const hxString::IString& pName) override;
    static bool s_forceTransportLoad();
};

class File;

class FileFactory
{
public:
    virtual ~FileFactory();
    virtual File* getFile(const hxString::IString& pName) = 0;
    virtual FileTransport* getFileTransport(const hxString::IString& pName) = 0;
    // The factory is not owned.
    virtual void registerTransport(FileTransportFactory* pFactory) = 0;
    static FileFactory& getFileFactory();
};

// A handle on a transport; every operation returns an hxUtil::Error.
class File : public IOStream
{
public:
    explicit File(const hxString::IString& pName);
    explicit File(FileTransport* pTransport);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static const char* const ErrMsgs[20];
    static hxUtil::Error getError(int pCode);

    bool isValid() const { return mTransport != nullptr; }
    hxUtil::Error open(int pFlags);
    hxUtil::Error openTemp(int pFlags);
    hxUtil::Error close();
    hxUtil::Error copyTo(File& pTarget);
    hxUtil::Error moveTo(File& pTarget);
    hxUtil::Error makeDirectory();
    hxUtil::Error makeTempDirectory();
    hxUtil::Error makeDirectoryAll();
    hxUtil::Error readDir(std::vector<hxString::IString>& pEntries, bool pFullPaths);
    hxUtil::Error deleteSelf(int pFlags = 0);
    hxUtil::Error read(void* pBuffer, std::size_t pLength, std::size_t& pCount) override;
    hxUtil::Error write(const void* pData, std::size_t pLength, std::size_t& pCount) override;
    bool isDirectory();
    bool isOpen() const;
    hxString::IString getFullName() const;
    hxString::IString getNameTitle() const;
    hxString::IString getNameBase() const;
    wchar_t getSeparator() const;
    hxString::CString transportId() const;
    FileTransport* getTransport() const { return mTransport; }
    hxUtil::Error query(FileStatus& pStatus, bool pOwnerGroup = false);
    static hxUtil::Error query(const hxString::IString& pName, FileStatus& pStatus);
    static hxUtil::Error query(const Filename& pName, FileStatus& pStatus);

private:
    hxUtil::Error noTransport() const;
    FileTransport* mTransport = nullptr;
};

hxUtil::Error fileDelete(const Filename& pName);
hxUtil::Error fileDelete(const char* pName);
hxUtil::Error fileDelete(const wchar_t* pName);
hxUtil::Error fileCopy(const Filename& pSource, const Filename& pDestination, bool pOverwrite);
hxUtil::Error fileCopy(const char* pSource, const char* pDestination, bool pOverwrite);
hxUtil::Error fileCopy(const wchar_t* pSource, const wchar_t* pDestination, bool pOverwrite);
hxUtil::Error fileMove(const Filename& pSource, const Filename& pDestination, bool pOverwrite);
hxUtil::Error fileMove(const char* pSource, const char* pDestination, bool pOverwrite);
hxUtil::Error fileMove(const wchar_t* pSource, const wchar_t* pDestination, bool pOverwrite);
hxUtil::Error fileRename(const Filename& pSource, const Filename& pDestination);
hxUtil::Error fileRename(const char* pSource, const char* pDestination);
hxUtil::Error fileRename(const wchar_t* pSource, const wchar_t* pDestination);
bool doesFileExist(const Filename& pName);
bool isFileWritable(const Filename& pName);
} // namespace hxOS

extern "C"
{
    bool hxOS_DoesFileExist(const char* pName);
    bool hxOS_DoesFileExistW(const wchar_t* pName);
    bool hxOS_IsFileWriteable(const char* pName);
    bool hxOS_IsFileWriteableW(const wchar_t* pName);
    bool hxOS_DoesDirectoryExist(const char* pName);
    bool hxOS_CopyFileTo(const char* pSource, const char* pDestination);
    bool hxOS_CopyFileToW(const wchar_t* pSource, const wchar_t* pDestination);
    int hxOS_ReadHeaderFromFile(const char* pName, void* pBuffer, int pSize);
    int hxOS_ReadHeaderFromFileW(const wchar_t* pName, void* pBuffer, int pSize);
}

#endif
