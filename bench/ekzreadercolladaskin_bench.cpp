// COLLADA skin import against its parser, same run: a 100,000-vertex mesh skinned to 64 joints
// with 4 influences per vertex, read through the importer and set against a tree parse of the
// same file (xmlReadFile). The import includes its own tree parse; it reports "x_tree_parse" (best
// import over best parse).
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <string>

namespace
{
const int kVertices = 100000;
const int kJoints = 64;
// The literal "4" written for each vertex in vcount and the four entries of the weight array
// depend on this value, so changing it means changing both.
const int kInfluences = 4;

// Six significant digits are enough to write the whole-number coordinates used here exactly. The
// space ends the value.
void Number(std::string& pText, double pValue)
{
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), "%.6g ", pValue);
    pText += lNumber;
}

const std::string& DocumentPath()
{
    // The lambda runs on the first call only, so both benchmarks read one and the same file.
    static const std::string sPath = []
    {
        std::string lText;
        lText.reserve(40u << 20);
        lText += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                 "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                 "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"" +
                 std::to_string(kVertices * 3) + "\">";
        // Vertices fill rows of 317, with a third coordinate cycling through 0 to 12: vertex 1000
        // lies at (49, 3, 6).
        for (int v = 0; v < kVertices; ++v)
        {
            Number(lText, v % 317);
            Number(lText, v / 317);
            Number(lText, (v * 7) % 13);
        }
        lText += "</float_array><technique_common><accessor source=\"#pa\" count=\"" + std::to_string(kVertices) +
                 "\" stride=\"3\"/></technique_common></source><vertices id=\"vx\"><input semantic=\"POSITION\" "
                 "source=\"#p\"/></vertices><triangles count=\"" + std::to_string(kVertices - 2) +
                 "\"><input semantic=\"VERTEX\" source=\"#vx\" offset=\"0\"/><p>";
        // A sliding window of three vertices, 0 1 2, then 1 2 3 and so on, which gives the
        // kVertices - 2 = 99,998 triangles declared above and uses each vertex. With one input at
        // offset 0, a corner takes a single index.
        for (int v = 0; v + 2 < kVertices; ++v)
            lText += std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + 2) + " ";
        lText += "</p></triangles></mesh></geometry></library_geometries>\n<library_controllers><controller "
                 "id=\"sk\"><skin source=\"#g\"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
                 "</bind_shape_matrix><source id=\"j\"><Name_array id=\"ja\" count=\"" +
                 std::to_string(kJoints) + "\">";
        // These names are what the skin knows its joints by. They must equal the sids of the joint
        // nodes written further down.
        for (int j = 0; j < kJoints; ++j)
            lText += "b" + std::to_string(j) + " ";
        lText += "</Name_array></source><source id=\"ib\"><float_array id=\"iba\" count=\"" +
                 std::to_string(kJoints * 16) + "\">";
        // One row-major matrix per joint, in the order of the names: no rotation, and a
        // translation of -j along X. For j = 3 the first row reads 1 0 0 -3.
        for (int j = 0; j < kJoints; ++j)
            lText += "1 0 0 " + std::to_string(-j) + " 0 1 0 0 0 0 1 0 0 0 0 1 ";
        // Only four weights are stored, summing to 1, and all vertices refer to them by index.
        lText += "</float_array></source><source id=\"w\"><float_array id=\"wa\" count=\"4\">0.4 0.3 0.2 0.1"
                 "</float_array></source><joints><input semantic=\"JOINT\" source=\"#j\"/><input "
                 "semantic=\"INV_BIND_MATRIX\" source=\"#ib\"/></joints><vertex_weights count=\"" +
                 std::to_string(kVertices) + "\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/><input "
                 "semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>";
        // Tells the reader to take four joint and weight pairs for each vertex from the list that
        // follows.
        for (int v = 0; v < kVertices; ++v)
            lText += "4 ";
        lText += "</vcount><v>";
        // Blocks of 1563 vertices share their joints. Vertex 2000 is in block 1 and uses joints 1,
        // 2, 3 and 4. The last vertex falls in block 63 and wraps around to 63, 0, 1 and 2. 1563 x
        // 64 = 100,032 just covers all vertices, so each joint has some.
        for (int v = 0; v < kVertices; ++v)
            for (int k = 0; k < kInfluences; ++k)
                lText += std::to_string((v / 1563 + k) % kJoints) + " " + std::to_string(k) + " ";
        lText += "</v></vertex_weights></skin></controller></library_controllers>\n<library_visual_scenes>"
                 "<visual_scene id=\"s\">";
        // A chain of joints, then the skinned node.
        for (int j = 0; j < kJoints; ++j)
            lText += "<node id=\"b" + std::to_string(j) + "\" sid=\"b" + std::to_string(j) +
                     "\" type=\"JOINT\"><translate>1 0 0</translate>";
        // Closing the tags only after all have been opened nests each joint in the one before, so
        // the chain adds a single child to the scene's root.
        for (int j = 0; j < kJoints; ++j)
            lText += "</node>";
        lText += "<node id=\"body\" name=\"Body\"><instance_controller url=\"#sk\"/></node></visual_scene>"
                 "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
        return EkzBench::WriteTempDocument("ekz-collada-skin-bench", ".dae", lText);
    }();
    return sPath;
}

void BM_SkinTreeParse(benchmark::State& pState)
{
    EkzBench::RunTreeParse(pState, DocumentPath());
}

void BM_SkinImportThroughImporter(benchmark::State& pState)
{
    EkzBench::RunImportAgainstTreeParse(
        pState, DocumentPath(), "dae",
        [](EkzScene* pScene)
        {
            // Two children are expected, the top of the joint chain and then the body, which makes
            // the body child 1.
            EkzNode* lBody = pScene->GetRootNode()->GetChildCount() == 2 ? pScene->GetRootNode()->GetChild(1) : nullptr;
            EkzGeometry* lGeometry = lBody ? lBody->GetGeometry() : nullptr;
            // The cast is reached only when exactly one deformer of the skin type is present.
            auto* lSkin = lGeometry && lGeometry->GetDeformerCount(EkzDeformer::eSkin) == 1
                              ? static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin))
                              : nullptr;
            // One cluster per joint: a joint name that was not resolved to a cluster would make
            // the count fall short of 64.
            return lSkin && lSkin->GetClusterCount() == kJoints;
        });
}
} // namespace

BENCHMARK(BM_SkinTreeParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SkinImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
