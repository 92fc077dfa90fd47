// Fuzz target: the input written as a file and walked as an IFF file of each form: every group
// entered and left, every plain entry read whole (alternately shared and owned), then the file
// closed; then parsed by the object classes with a reading callback. The walk is a loop over the nesting, as a reader of deep files has to be.
#include "iff/flib.h"
#include "iff/hxIffFile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
struct Scratch
{
    Scratch()
    {
        const char* lFolder = std::getenv("TMPDIR");
        mPath = std::string(lFolder && *lFolder ? lFolder : "/tmp") + "/ekz-fuzz-iff-" + std::to_string(getpid())
                + ".iff";
    }
    ~Scratch() { std::remove(mPath.c_str()); }
    std::string mPath;
};

template <class F, class U, class Api>
void Walk(const char* pPath, const Api& pApi)
{
    F* lFile = pApi.mOpen(pPath, "r");
    if (!lFile)
        return;
    int lDepth = 0;
    bool lOwned = false;
    // Every step consumes a header at least, so the walk ends; the cap keeps replays quick.
    for (int lStep = 0; lStep < 100000; ++lStep)
    {
        int32_t lId = 0;
        U lSize = 0;
        if (lDepth > 0)
        {
            lOwned = !lOwned;
            void* lData = lOwned ? pApi.mReadChunk(lFile, &lId, &lSize) : pApi.mGetChunk(lFile, &lId, &lSize);
            if (lData)
            {
                if (lOwned)
                    std::free(lData);
                continue;
            }
        }
        // Not a plain entry, or a bad one: a group header stays read for entering it.
        const int lResult = pApi.mBgnGet(lFile, &lId, &lSize);
        if (lResult == FL_GROUP)
        {
            uint32_t lType = 0;
            if (pApi.mBgnRGroup(lFile, &lId, &lType) == 0)
                ++lDepth;
            else if (lDepth == 0)
                break;
        }
        else if (lResult == 0)
        {
            pApi.mEndGet(lFile);
        }
        else if (lDepth > 0)
        {
            // A bad entry costs the rest of its group only.
            pApi.mEndRGroup(lFile);
            --lDepth;
        }
        else
        {
            break;
        }
    }
    pApi.mClose(lFile);
}

template <class F, class U>
struct Api
{
    F* (*mOpen)(const char*, const char*);
    int (*mBgnGet)(F*, int32_t*, U*);
    int (*mEndGet)(F*);
    int (*mBgnRGroup)(F*, int32_t*, uint32_t*);
    int (*mEndRGroup)(F*);
    void* (*mGetChunk)(F*, int32_t*, U*);
    void* (*mReadChunk)(F*, int32_t*, U*);
    int (*mClose)(F*);
};
// Reads every leaf it is handed, so a handler's reads meet the damaged parts too.
class ReadingCallback : public hxIffParserCallback
{
public:
    int iffVLeafMethod1(hxIffFile* pFile, const hxIffTag&, uint64_t pSize) override
    {
        if (pSize > 0 && pSize <= 4096)
            pFile->sharedGet(static_cast<uint32_t>(pSize));
        return 0;
    }
};

template <class File>
void Parse(const char* pPath)
{
    File lFile;
    if (!lFile.open(pPath, "r"))
        return;
    ReadingCallback lCallback;
    lCallback.setMethodsToUse(1);
    lFile.fCallback = &lCallback;
    lFile.parseKernel();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static Scratch sScratch;
    std::FILE* lFile = std::fopen(sScratch.mPath.c_str(), "wb");
    if (!lFile)
        return 0;
    const bool lWritten = std::fwrite(pData, 1, pSize, lFile) == pSize;
    if (std::fclose(lFile) != 0 || !lWritten)
        return 0;
    static const Api<_FLfile, uint32_t> kFour = {FLopen, FLbgnget, FLendget, FLbgnrgroup,
                                                 FLendrgroup, FLgetchunk, FLreadchunk, FLclose};
    static const Api<_FLfile8, uint64_t> kEight = {FLopen8, FLbgnget8, FLendget8, FLbgnrgroup8,
                                                   FLendrgroup8, FLgetchunk8, FLreadchunk8, FLclose8};
    Walk<_FLfile, uint32_t>(sScratch.mPath.c_str(), kFour);
    Walk<_FLfile8, uint64_t>(sScratch.mPath.c_str(), kEight);
    Parse<hxIffFile4>(sScratch.mPath.c_str());
    Parse<hxIffFile8>(sScratch.mPath.c_str());
    return 0;
}
