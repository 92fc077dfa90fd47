// Fuzz target: a whole native file (binary or ASCII) opened by the version-5 reader from a
// stream and read into a scene, then read again as a nested scene from the first block of its
// main section, as character poses are. Each read gets a new scene of the run's manager, which
// is given back as it was before the next one.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "fuzznativeinput.h"

#include <cstdint>

namespace
{
void ReadNested(const uint8_t* pData, size_t pSize)
{
    FuzzSession& lSession = FuzzSession::Get();
    EkzManager* lManager = &lSession.Manager();
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    EkzScene* lScene = EkzScene::Create(lManager, "pose");
    {
        InputStream lStream(pData, pSize);
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        if (lIO.ProjectOpen(&lStream, nullptr, nullptr, false, true))
        {
            if (lIO.FieldGetCount() > 0 && lIO.FieldReadBegin(0, 0))
            {
                if (lIO.FieldReadBlockBegin())
                {
                    lIO.SetIsBeforeVersion6(true);
                    lImporter->Import(lScene, &lIO);
                    lIO.FieldReadBlockEnd();
                }
                lIO.FieldReadEnd();
            }
            lIO.ProjectClose();
        }
    }
    lSession.EndInput();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    ReadNativeInput<EkzReaderEkz5>(pData, pSize);
    ReadNested(pData, pSize);
    return 0;
}
