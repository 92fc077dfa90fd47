#ifndef EKZ_TESTS_FUZZ_FUZZINPUTFILE_H
#define EKZ_TESTS_FUZZ_FUZZINPUTFILE_H

// For targets whose readers open files by name: the input bytes as a file of this process in the
// temporary folder. The file is made once and kept open for the run; each input is written over
// the last one and the file cut to its length. A file cut to nothing and written anew costs far
// more: some file systems write it out to the disk when it is next closed.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

class FuzzInputFile
{
public:
    // pName is the end of the file's name, its extension included (readers may go by it).
    explicit FuzzInputFile(const std::string& pName)
    {
        std::error_code lError;
        mPath = (std::filesystem::temp_directory_path(lError) /
                 ("ekz-fuzz-" + std::to_string(getpid()) + "-" + pName))
                    .string();
        mDescriptor = open(mPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~FuzzInputFile()
    {
        if (mDescriptor >= 0)
            close(mDescriptor);
        std::remove(mPath.c_str());
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::string& Path() const { return mPath; }

    // False when the bytes could not all be written.
    bool Write(const uint8_t* pData, size_t pSize)
    {
        if (mDescriptor < 0)
            return false;
        size_t lDone = 0;
        while (lDone < pSize)
        {
            const ssize_t lWritten = pwrite(mDescriptor, pData + lDone, pSize - lDone, static_cast<off_t>(lDone));
            if (lWritten <= 0)
                return false;
            lDone += static_cast<size_t>(lWritten);
        }
        return ftruncate(mDescriptor, static_cast<off_t>(pSize)) == 0;
    }

private:
    std::string mPath;
    int mDescriptor = -1;
};

#endif
