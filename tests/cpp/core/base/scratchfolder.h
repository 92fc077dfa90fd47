/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction, so files written through the object last no longer than it does. The stored path
 * links the two ends: it stays empty when no directory could be made, and the destructor then
 * removes nothing.
 */
#ifndef EKZ_TESTS_CORE_BASE_SCRATCHFOLDER_H
#define EKZ_TESTS_CORE_BASE_SCRATCHFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
#ifdef _WIN32
        // A name nobody has taken, made by the one call that fails when it exists.
        std::random_device lRandom;
        for (int i = 0; i < 100 && mPath.empty(); ++i)
        {
            const std::filesystem::path lName =
                std::filesystem::temp_directory_path() / ("ekztest-" + std::to_string(lRandom() % 100000000u));
            // With an error code a failure does not throw, and the loop simply draws another
            // number.
            std::error_code lError;
            if (std::filesystem::create_directory(lName, lError))
                mPath = lName.generic_string();
        }
#else
        // mkdtemp overwrites the six X in place, so it needs this writable copy.
        std::string lTemplate = (std::filesystem::temp_directory_path() / "ekztest-XXXXXX").string();
        char* lMade = mkdtemp(lTemplate.data());
        if (lMade)
            mPath = lMade;
#endif
    }
    ~ScratchFolder()
    {
        // Keeps a failed removal from throwing out of the destructor.
        std::error_code lError;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, lError);
    }
    // A copy would delete the same folder twice.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& pName) const { return mPath + "/" + pName; }

    std::string Write(const std::string& pName, const std::string& pBytes) const
    {
        const std::string lPath = *this / pName;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(lPath, std::ios::binary) << pBytes;
        return lPath;
    }

    static std::string ReadAll(const std::string& pPath)
    {
        std::ifstream lIn(pPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
    }

private:
    std::string mPath;
};

#endif
