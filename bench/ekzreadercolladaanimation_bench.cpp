// COLLADA animation import against its parser, same run: 1,000 nodes, each animated by 1,000-key
// channels (even nodes a translate.X and a rotateZ.ANGLE channel, odd nodes a matrix channel),
// read through the importer and set against a tree parse of the same file (xmlReadFile). The
// import includes its own tree parse; it reports "x_tree_parse" (best import over best parse).
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// 500 even nodes with two channels and 500 odd nodes with one make 1,500 channels. Their outputs
// hold 500 x 2 x 1000 + 500 x 16 x 1000 = 9,000,000 values.
const int kNodes = 1000;
const int kKeys = 1000;

// The trailing space separates the values of a list, so callers can append numbers one after
// another.
void Number(std::string& pText, double pValue)
{
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), "%.6g ", pValue);
    pText += lNumber;
}

// A channel of kKeys keys of pStride values each, LINEAR.
void Channel(std::string& pText, const std::string& pID, const std::string& pTarget, int pStride, double pPhase)
{
    // Every id in the animation is derived from pID, so pID must be unique in the document: "-in",
    // "-out" and "-int" for the sources, "-s" for the sampler, and a further "-a" for each array.
    pText += "<animation id=\"" + pID + "\"><source id=\"" + pID + "-in\"><float_array id=\"" + pID +
             "-in-a\" count=\"" + std::to_string(kKeys) + "\">";
    // Key times are in seconds at 24 keys a second, from 0 to 999 / 24 = 41.625.
    for (int k = 0; k < kKeys; ++k)
        Number(pText, k / 24.0);
    pText += "</float_array><technique_common><accessor source=\"#" + pID + "-in-a\" count=\"" +
             std::to_string(kKeys) + "\" stride=\"1\"/></technique_common></source>";
    // The array count is in single values, 16,000 for a matrix channel and 1,000 for a scalar one,
    // while the accessor's count below is in keys.
    pText += "<source id=\"" + pID + "-out\"><float_array id=\"" + pID + "-out-a\" count=\"" +
             std::to_string(kKeys * pStride) + "\">";
    // A stride of 16 writes a whole matrix per key and any other stride writes one value, so
    // pStride has to be 1 or 16 for the declared count to match the content.
    for (int k = 0; k < kKeys; ++k)
        if (pStride == 16)
        {
            // The angle grows by 0.01 radians a key, starting from the channel's phase.
            const double a = 0.01 * k + pPhase, c = std::cos(a), s = std::sin(a);
            // Row by row, as COLLADA stores matrices: a rotation about Z, with the translation (k
            // * 0.1, 1, 2) in the fourth column. X moves with the key while Y and Z stay constant.
            const double m[16] = {c, -s, 0, k * 0.1, s, c, 0, 1, 0, 0, 1, 2, 0, 0, 0, 1};
            for (double v : m)
                Number(pText, v);
        }
        else
            Number(pText, std::sin(0.01 * k + pPhase) * 10.0);
    pText += "</float_array><technique_common><accessor source=\"#" + pID + "-out-a\" count=\"" +
             std::to_string(kKeys) + "\" stride=\"" + std::to_string(pStride) + "\"/></technique_common></source>";
    pText += "<source id=\"" + pID + "-int\"><Name_array id=\"" + pID + "-int-a\" count=\"" + std::to_string(kKeys) +
             "\">";
    // Interpolation is given per key, so the name is repeated kKeys times.
    for (int k = 0; k < kKeys; ++k)
        pText += "LINEAR ";
    pText += "</Name_array><technique_common><accessor source=\"#" + pID + "-int-a\" count=\"" +
             std::to_string(kKeys) + "\" stride=\"1\"/></technique_common></source>";
    // The sampler ties the three sources together by their input semantics, and the channel
    // connects the sampler to the animated element named by pTarget.
    pText += "<sampler id=\"" + pID + "-s\"><input semantic=\"INPUT\" source=\"#" + pID +
             "-in\"/><input semantic=\"OUTPUT\" source=\"#" + pID + "-out\"/><input semantic=\"INTERPOLATION\" "
             "source=\"#" + pID + "-int\"/></sampler><channel source=\"#" + pID + "-s\" target=\"" + pTarget +
             "\"/></animation>\n";
}

const std::string& DocumentPath()
{
    // Generated once per process. Both benchmarks share the file, so the parse and the import work
    // on identical bytes.
    static const std::string sPath = []
    {
        std::string lText;
        // 200 MiB reserved up front avoids copying a large string each time it would outgrow its
        // buffer.
        lText.reserve(200u << 20);
        lText += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                 "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                 "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n<library_animations>\n";
        for (int n = 0; n < kNodes; ++n)
        {
            const std::string lNode = "n" + std::to_string(n);
            if (n % 2 == 0)
            {
                // A target is the node's id, the sid of a transform in it and, for a single
                // component, its member: "n0/translate.X" drives one number. The node index shifts
                // the phase so that curves differ between nodes, and the 0.5 sets a node's two
                // channels apart.
                Channel(lText, lNode + "-tx", lNode + "/translate.X", 1, n);
                Channel(lText, lNode + "-rz", lNode + "/rotateZ.ANGLE", 1, n + 0.5);
            }
            else
                Channel(lText, lNode + "-m", lNode + "/matrix", 16, n);
        }
        lText += "</library_animations>\n<library_visual_scenes><visual_scene id=\"s\">";
        // Nodes are written in the order of their index, which the scene check relies on. The sids
        // "translate", "rotateZ" and "matrix" must equal those in the channel targets above, or
        // the channels would address nothing.
        for (int n = 0; n < kNodes; ++n)
        {
            const std::string lNode = "n" + std::to_string(n);
            lText += "<node id=\"" + lNode + "\">";
            if (n % 2 == 0)
                lText += "<translate sid=\"translate\">0 0 0</translate><rotate sid=\"rotateZ\">0 0 1 0</rotate>";
            else
                lText += "<matrix sid=\"matrix\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix>";
            lText += "</node>";
        }
        lText += "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n"
                 "</COLLADA>\n";
        return EkzBench::WriteTempDocument("ekz-collada-anim-bench", ".dae", lText);
    }();
    return sPath;
}

void BM_AnimationTreeParse(benchmark::State& pState)
{
    const std::string& lPath = DocumentPath();
    EkzBench::RunTreeParse(pState, lPath);
}

void BM_AnimationImportThroughImporter(benchmark::State& pState)
{
    // The lambda tells whether the imported scene really holds the animation, so that a read which
    // dropped it is not taken for a fast one.
    EkzBench::RunImportAgainstTreeParse(
        pState, DocumentPath(), "dae",
        [](EkzScene* pScene)
        {
            // Child 1 is n1, an odd node and thus one with a matrix channel. Finding a translation
            // curve on it shows that the matrix keys were turned into transform curves. The child
            // count is tested first.
            EkzNode* lNode =
                pScene->GetRootNode()->GetChildCount() == kNodes ? pScene->GetRootNode()->GetChild(1) : nullptr;
            // The curve is looked up through the first animation stack and that stack's first
            // layer. A missing one leaves the later pointers null and the check returns false.
            EkzObject* lStack = pScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), 0);
            EkzAnimLayer* lLayer = lStack ? static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(
                                                EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0))
                                          : nullptr;
            EkzAnimCurve* lCurve = lNode && lLayer ? lNode->LclTranslation.GetCurve(lLayer, "X") : nullptr;
            // A curve with fewer or more keys than the 1,000 written fails the check, so keys may
            // not be dropped or added during the import.
            return lCurve && lCurve->KeyGetCount() == kKeys;
        });
}
} // namespace

BENCHMARK(BM_AnimationTreeParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AnimationImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
