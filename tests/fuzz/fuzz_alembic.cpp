// Fuzz target: the input written as an ".abc" file, imported into a scene by the Alembic reader;
// then the cache object's interface opens it too and reads every channel of each mesh at two
// times. One manager serves every input; each import gets a scene of its own, and the session
// takes back everything else it made before the next.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fuzzinputfile.h"
#include "fuzzsession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Channel reads are sized by the archive; larger ones are skipped rather than allocated.
const unsigned int kMaxElements = 1u << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    FuzzSession& lSession = FuzzSession::Get();
    static FuzzInputFile sFile("alembic.abc");
    if (!sFile.Write(pData, pSize))
        return 0;

    EkzManager& lManager = lSession.Manager();
    EkzScene* lScene = EkzScene::Create(&lManager, "scene");
    {
        EkzAlembicReader lReader(lManager, 5);
        if (lReader.FileOpen(sFile.Path().c_str()))
            lReader.Read(lScene);
    }
    lScene->Destroy(true);
    lSession.EndInput();

    AlembicInterface lInterface(true);
    if (!lInterface.Open(sFile.Path().c_str(), 1))
        return 0;
    std::vector<float> lBuffer;
    for (int i = 0; i < lInterface.GetObjectCount() && i < 64; ++i)
    {
        const AlembicInterface::Channels* lChannels = lInterface.GetChannels(i);
        if (!lChannels)
            continue;
        for (const AlembicInterface::Channels::PropertyInfo& lInfo : lChannels->mProperties)
        {
            EkzAlembicObject* lWrapper = lInterface.GetWrapper(i);
            unsigned int lId = 0;
            int lArchiveObject = -1;
            if (!lWrapper || !lInterface.GetObjByIndex(i, lArchiveObject))
                continue;
            const std::string lName = lInterface.GetArchive().GetObject(lArchiveObject).mFullName + "[" +
                                      lInfo.mName.Buffer() + "]";
            if (!lInterface.GetChannelIdFromName(lName.c_str(), lId))
                continue;
            const unsigned int lLength = lInterface.GetChannelBufferLength(lId);
            const unsigned int lComponents = lInterface.GetChannelDataLength(lId);
            EkzTime lStart, lEnd;
            lInterface.GetChannelStartEnd(lId, lStart, lEnd);
            lInterface.GetChannelNumSamples(lId);
            if (lLength == 0 || lLength > kMaxElements || lComponents == 0 || lComponents > 3)
                continue;
            lBuffer.assign(static_cast<size_t>(lLength) * lComponents, 0.0f);
            lInterface.GetChannelBuffer(lId, lBuffer.data(), lLength, lStart);
            lInterface.GetChannelBuffer(lId, lBuffer.data(), lLength, lEnd);
        }
    }
    return 0;
}
