// COLLADA import against its parser, same run: a document holding one mesh of 1,000,000 triangles
// (positions, normals and UVs, each triangle corner indexing all three) read through the importer,
// set against a tree parse of the same file (xmlReadFile) and a SAX pass over it that only sees
// its text. The import includes its own tree parse, so the ratio to the tree parse is what the
// conversion into the scene adds; the import reports it as "x_tree_parse" (best against best).
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// A grid of 1001 x 501 points: 1000 x 500 quads, two triangles each.
const int kColumns = 1001;
const int kRows = 501;
// 1000 x 500 x 2 = 1,000,000, written as the triangles element's count and compared with the
// imported mesh's polygon count, so the generator and the check stay in step when the grid
// changes.
const int kTriangles = (kColumns - 1) * (kRows - 1) * 2;

// pFormat must take exactly one double. snprintf cuts the text at 31 characters, which "%.6g" does
// not reach.
void Append(std::string& pText, const char* pFormat, double pValue)
{
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), pFormat, pValue);
    pText += lNumber;
}

// The document is built on the first call and kept in a static, so the benchmarks here all read
// the same file. Google Benchmark may call a function several times to reach its minimum time, and
// later calls get the path without generating again. Callers fetch it before their timed loop.
const std::string& DocumentPath()
{
    static const std::string sPath = []
    {
        const int lPoints = kColumns * kRows;
        std::string lText;
        // 120 MiB set aside at once spares the string repeated regrowth and copying. A longer text
        // would still work, since the string grows as needed.
        lText.reserve(120u << 20);
        lText += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                 "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                 "<asset><unit meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n<library_geometries>"
                 "<geometry id=\"grid\" name=\"Grid\"><mesh>\n";
        // Writes one source element: a float array of lPoints * pStride values and an accessor
        // that groups them by pStride. The array's id is pID plus "-a", which the accessor's
        // reference must repeat.
        auto Source = [&](const char* pID, int pStride, auto pValue)
        {
            const int lCount = lPoints * pStride;
            lText += std::string("<source id=\"") + pID + "\"><float_array id=\"" + pID + "-a\" count=\"" +
                     std::to_string(lCount) + "\">";
            // Points go out row by row: i = 1002 gives column 1, row 1. The index loop below
            // relies on this order when it computes y * kColumns + x.
            for (int i = 0; i < lPoints; ++i)
                for (int c = 0; c < pStride; ++c)
                {
                    Append(lText, "%.6g", pValue(i % kColumns, i / kColumns, c));
                    lText += ' ';
                }
            lText += std::string("</float_array><technique_common><accessor source=\"#") + pID + "-a\" count=\"" +
                     std::to_string(lPoints) + "\" stride=\"" + std::to_string(pStride) +
                     "\"/></technique_common></source>\n";
        };
        // The grid lies in X and Z, 10 by 5 units, with Y as a height wave, matching the Y_UP axis
        // declared above.
        Source("pos", 3, [](int x, int y, int c) { return c == 0 ? x * 0.01 : c == 2 ? y * 0.01 : std::sin(x * 0.05) * std::cos(y * 0.05); });
        // Y is fixed at 0.9 and the other two stay within 0.3, so a normal's length lies between
        // 0.9 and about 0.995.
        Source("nrm", 3, [](int x, int y, int c) { return c == 1 ? 0.9 : (c == 0 ? std::sin(x * 0.05) : std::cos(y * 0.05)) * 0.3; });
        // Dividing by the last column and row index makes the UVs reach exactly 0 and 1 at the
        // borders.
        Source("uv", 2, [](int x, int y, int c) { return c == 0 ? x / double(kColumns - 1) : y / double(kRows - 1); });
        // The three inputs sit at offsets 0, 1 and 2, so a reader must take three indices per
        // corner. Positions are reached indirectly, through the vertices element.
        lText += "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>\n"
                 "<triangles count=\"" + std::to_string(kTriangles) + "\">"
                 "<input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                 "<input semantic=\"NORMAL\" source=\"#nrm\" offset=\"1\"/>"
                 "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"2\" set=\"0\"/><p>";
        char lIndex[64];
        for (int y = 0; y + 1 < kRows; ++y)
            for (int x = 0; x + 1 < kColumns; ++x)
            {
                // The four corners of one quad. For x = 0, y = 0 they are a = 0, b = 1, c = 1001,
                // d = 1002, giving triangles 0 1001 1 and 1 1001 1002. Both wind the same way
                // around their shared edge, facing +Y as the normals do.
                const int a = y * kColumns + x;
                const int b = a + 1;
                const int c = a + kColumns;
                const int d = c + 1;
                for (int v : {a, c, b, b, c, d})
                {
                    // The sources hold one entry per point, so the position, normal and UV indices
                    // of a corner are equal.
                    std::snprintf(lIndex, sizeof(lIndex), "%d %d %d ", v, v, v);
                    lText += lIndex;
                }
            }
        lText += "</p></triangles>\n</mesh></geometry></library_geometries>\n"
                 "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" name=\"Grid\">"
                 "<instance_geometry url=\"#grid\"/></node></visual_scene></library_visual_scenes>\n"
                 "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
        return EkzBench::WriteTempDocument("ekz-collada-bench", ".dae", lText);
    }();
    return sPath;
}

// Takes the size from the end position without reading the content. It is called after the timed
// loops, so opening the file does not count towards them.
long FileBytes()
{
    std::FILE* lFile = std::fopen(DocumentPath().c_str(), "rb");
    std::fseek(lFile, 0, SEEK_END);
    const long lSize = std::ftell(lFile);
    std::fclose(lFile);
    return lSize;
}

void BM_TreeParse(benchmark::State& pState)
{
    const std::string& lPath = DocumentPath();
    EkzBench::RunTreeParse(pState, lPath);
    pState.SetBytesProcessed(pState.iterations() * FileBytes());
}

// libxml2 may deliver one text in several pieces, hence the adding up. pCount is the userData set
// on the parser context.
void Characters(void* pCount, const xmlChar*, int pLength)
{
    *static_cast<long*>(pCount) += pLength;
}

void BM_SaxPass(benchmark::State& pState)
{
    const std::string& lPath = DocumentPath();
    // Callbacks left null are skipped by the parser, so no tree gets built and only character data
    // is reported.
    xmlSAXHandler lHandler = {};
    lHandler.characters = Characters;
    // Marks the handler as the SAX2 form of the structure.
    lHandler.initialized = XML_SAX2_MAGIC;
    for (auto _ : pState)
    {
        long lCount = 0;
        xmlParserCtxt* lContext = xmlCreateFileParserCtxt(lPath.c_str());
        // The context's own handler is kept aside and put back before the context is freed.
        // xmlFreeParserCtxt frees whatever sax points to, which must not be lHandler on the stack,
        // and lOld would leak otherwise.
        xmlSAXHandler* lOld = lContext->sax;
        lContext->sax = &lHandler;
        lContext->userData = &lCount;
        // XML_PARSE_HUGE lifts libxml2's built-in size limits, as the index list alone holds
        // 9,000,000 numbers in one element. XML_PARSE_NONET keeps the parser off the network.
        xmlCtxtUseOptions(lContext, XML_PARSE_HUGE | XML_PARSE_NONET);
        xmlParseDocument(lContext);
        lContext->sax = lOld;
        xmlFreeParserCtxt(lContext);
        // Uses the count, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(lCount);
    }
    pState.SetBytesProcessed(pState.iterations() * FileBytes());
}

void BM_ImportThroughImporter(benchmark::State& pState)
{
    EkzBench::RunImportAgainstTreeParse(pState, DocumentPath(), "dae",
                                        [](EkzScene* pScene)
                                        {
                                            // The document's only node should be the root's first
                                            // child. The tests run from node to mesh to polygon
                                            // count, so a missing link yields false instead of a
                                            // null dereference.
                                            EkzNode* lNode = pScene->GetRootNode()->GetChild(0);
                                            return lNode && lNode->GetMesh() &&
                                                   lNode->GetMesh()->GetPolygonCount() == kTriangles;
                                        });
    pState.SetBytesProcessed(pState.iterations() * FileBytes());
}
} // namespace

BENCHMARK(BM_TreeParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaxPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImportThroughImporter)->Unit(benchmark::kMillisecond)->MinTime(2.0);
