// COLLADA skin import against its parser, same run: a 100,000-vertex mesh skinned to 64 joints
// with 4 influences per vertex, read through the importer and set against a tree parse of the
// same file (xmlReadFile). The import includes its own tree parse; it reports "x_tree_parse" (best
// import over best parse).
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "colladaskindocument.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

namespace
{
void BM_SkinTreeParse(benchmark::State& pState)
{
    EkzBench::RunTreeParse(pState, EkzBench::SkinDocumentPath());
}

void BM_SkinImportThroughImporter(benchmark::State& pState)
{
    EkzBench::RunImportAgainstTreeParse(
        pState, EkzBench::SkinDocumentPath(), "dae",
        [](EkzScene* pScene)
        {
            EkzNode* lBody = pScene->GetRootNode()->GetChildCount() == 2 ? pScene->GetRootNode()->GetChild(1) : nullptr;
            EkzGeometry* lGeometry = lBody ? lBody->GetGeometry() : nullptr;
            auto* lSkin = lGeometry && lGeometry->GetDeformerCount(EkzDeformer::eSkin) == 1
                              ? static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin))
                              : nullptr;
            return lSkin && lSkin->GetClusterCount() == EkzBench::kSkinJoints;
        });
}
} // namespace

BENCHMARK(BM_SkinTreeParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkinImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
