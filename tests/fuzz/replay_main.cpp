// Replays fuzz inputs without a fuzzing engine: every file named, and every file in every folder
// named, goes once through the target. Used by the test run (under the sanitizers too) for the
// seed corpus and the saved inputs that once crashed or hung.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize);

namespace
{
bool Replay(const std::filesystem::path& pPath)
{
    std::ifstream lStream(pPath, std::ios::binary);
    if (!lStream)
    {
        std::fprintf(stderr, "cannot read %s\n", pPath.string().c_str());
        return false;
    }
    const std::vector<char> lBytes((std::istreambuf_iterator<char>(lStream)),
                                   std::istreambuf_iterator<char>());
    // An empty input still comes at a valid address, as the fuzzing engine gives it.
    static const uint8_t kNothing = 0;
    const uint8_t* lData = lBytes.empty() ? &kNothing : reinterpret_cast<const uint8_t*>(lBytes.data());
    LLVMFuzzerTestOneInput(lData, lBytes.size());
    return true;
}
} // namespace

int main(int pArgc, char** pArgv)
{
    int lCount = 0;
    bool lOk = true;
    for (int i = 1; i < pArgc; ++i)
    {
        const std::filesystem::path lPath(pArgv[i]);
        std::error_code lError;
        if (std::filesystem::is_directory(lPath, lError))
        {
            for (const auto& lEntry : std::filesystem::directory_iterator(lPath))
                if (lEntry.is_regular_file() && lEntry.path().filename().string()[0] != '.')
                {
                    lOk = Replay(lEntry.path()) && lOk;
                    ++lCount;
                }
        }
        else if (std::filesystem::exists(lPath, lError))
        {
            lOk = Replay(lPath) && lOk;
            ++lCount;
        }
    }
    std::printf("%d inputs replayed\n", lCount);
    return lOk && lCount > 0 ? 0 : 1;
}
