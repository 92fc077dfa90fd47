// Fuzz target: property blocks in a hostile native file. Every top-level block is read as the
// content of an object record: its "Properties70" block goes onto a new plain object and onto a
// new node (whose own properties the records may name, with children below them), and each
// object's block is then written again. The first 27 bytes stand for the file header, as for the
// file-object target: byte 0 picks the record form (bit 0: 64-bit) and the byte order (bit 1).
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fuzzheader.h"

#include <cstdint>
#include <vector>

namespace
{
const int kHeaderSize = 27;
const int kMaxRecords = 32;

struct ManagerHolder
{
    EkzManager* mManager = EkzManager::Create();
    EkzScene* mScene = EkzScene::Create(mManager, "scene");
    ~ManagerHolder() { mManager->Destroy(); }
};

void WriteAgain(EkzObject& pObject, bool pOmitDefaults)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
        return;
    lIO.FieldWriteBegin("Obj");
    lIO.FieldWriteBlockBegin();
    EkzWritePropertyBlock(lIO, pObject, pOmitDefaults);
    lIO.FieldWriteBlockEnd();
    lIO.FieldWriteEnd();
    void* lBytes = nullptr;
    size_t lSize = 0;
    lIO.ProjectClose(&lBytes, &lSize);
    EkzFree(lBytes);
}

// Reads record (pField, pInstance) onto a new plain object and a new node, and writes each again.
void ReadPropertyRecord(EkzIO& pIO, int pField, int pInstance, EkzManager& pManager, EkzScene& pScene)
{
    EkzObject* lObject = EkzObject::Create(&pManager, "fuzz");
    EkzNode* lNode = EkzNode::Create(&pScene, "fuzz");
    for (EkzObject* lTarget : {lObject, static_cast<EkzObject*>(lNode)})
    {
        if (!pIO.FieldReadBegin(pField, pInstance) || !pIO.FieldReadIsBlock() || !pIO.FieldReadBlockBegin())
            continue;
        EkzStatus lReadStatus;
        EkzPropertyRecordReader(pIO, pManager, lReadStatus).ReadPropertiesAndFlags(*lTarget);
        pIO.FieldReadBlockEnd();
        WriteAgain(*lTarget, lTarget == lNode);
    }
    lNode->Destroy();
    lObject->Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < static_cast<size_t>(kHeaderSize))
        return 0;
    static ManagerHolder sHolder;
    ReadNativeInput(pData, pSize,
                    [](EkzIO& pIO)
                    {
                        ForEachTopRecord(
                            pIO, kMaxRecords,
                            [&](int f, int i)
                            { ReadPropertyRecord(pIO, f, i, *sHolder.mManager, *sHolder.mScene); });
                    });
    return 0;
}
