// Memory refused to the SDK after a given number of blocks, for tests of what runs out of it,
// and a small scene written in each native form such tests read.
#ifndef EKZ_TESTS_FILEIO_EKZ_MEMORYREFUSAL_H
#define EKZ_TESTS_FILEIO_EKZ_MEMORYREFUSAL_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <string>

namespace ekzmemorytest
{
// Every block after the first gBlocksLeft ones is refused; -1 refuses none.
inline long long gBlocksLeft = -1;

inline void* RefuseWhenSpent(std::size_t pSize)
{
    if (gBlocksLeft == 0)
        return nullptr;
    if (gBlocksLeft > 0)
        --gBlocksLeft;
    return std::malloc(pSize ? pSize : 1);
}

// Refuses every block after the first pBlocks ones while it stands.
class Refusal
{
public:
    explicit Refusal(long long pBlocks)
    {
        gBlocksLeft = pBlocks;
        EkzSetMallocHandler(RefuseWhenSpent);
    }
    ~Refusal()
    {
        EkzSetMallocHandler(EkzGetDefaultMallocHandler());
        gBlocksLeft = -1;
    }
    Refusal(const Refusal&) = delete;
    Refusal& operator=(const Refusal&) = delete;
};

// An exporter's entry of the native writer, with the version it writes (null: the latest).
struct ExportForm
{
    const char* mName;
    int mFormat;
    const char* mVersion;
};

// The form's name stands for it in the test's name and in messages.
inline void PrintTo(const ExportForm& pForm, std::ostream* pStream)
{
    *pStream << pForm.mName;
}

inline const ExportForm kExportForms[] = {
    {"Binary7", 0, nullptr}, {"Text7", 1, nullptr}, {"Binary6", 3, "EKZ201000"}, {"Text6", 4, "EKZ201000"}};

// A scene of one node named "marker", written in the form.
inline bool WriteMarker(const ExportForm& pForm, const std::string& pPath)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "marker");
    lNode->SetNodeAttribute(EkzNull::Create(lScene, "marker_null"));
    lScene->GetRootNode()->AddChild(lNode);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
    bool lWritten = lExporter->Initialize(pPath.c_str(), pForm.mFormat);
    if (lWritten && pForm.mVersion)
        lExporter->SetFileExportVersion(pForm.mVersion);
    lWritten = lWritten && lExporter->Export(lScene);
    lExporter->Destroy();
    lManager->Destroy();
    return lWritten;
}
} // namespace ekzmemorytest

#endif
