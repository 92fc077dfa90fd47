// Nodes with null and skeleton attributes through the version-7 exporter and importer, against
// the same records written and read through the field layer in a plain loop, in the same run.
// 100,000 nodes in a tree of fan-out 10, every other one a null and the rest limb-node skeletons,
// each node with a translation, texture shading and clockwise culling. Counters: the seconds of
// each pass and the ratios export / loop write and import / loop read.
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Provides the scene maker, the loop writer and the loop reader that RunAgainstFieldLoop compares
// with the exporter and importer. BuildScene and LoopWrite describe the same tree twice, once as
// objects and once as records, so names, attribute kinds, translations and parents have to be
// changed in both together. LoopRead then walks the file by record type and adds what it reads to
// gsSink. Begin and End keep the nesting of blocks and fields in balance for the writer.
const int kNodes = 100000;
const int kFanOut = 10;


// Leaves the record's block open for the caller to fill; each call needs a matching End.
void Begin(EkzIO& pIO, const char* pType, long long pId, const std::string& pName, const char* pSubType)
{
    pIO.FieldWriteBegin(pType);
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName.c_str());
    pIO.FieldWriteS(pSubType);
    pIO.FieldWriteBlockBegin();
}

// Closes the block first and then the field that holds it. It also closes blocks that were opened
// by hand, such as "Objects" and "Connections".
void End(EkzIO& pIO)
{
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Writes a whole property block with a single record, whose values match the (i, 1, 2) set in
// BuildScene.
void Translation(EkzIO& pIO, double pX)
{
    pIO.FieldWriteBegin("Properties70");
    pIO.FieldWriteBlockBegin();
    EkzBench::WriteDouble3Record(pIO, "Lcl Translation", pX, 1.0, 2.0);
    End(pIO);
}

// The records the exporter writes for the scene, written through the field layer in a loop.
bool LoopWrite(const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    if (!EkzBench::CreateEkz7File(lIO, pPath))
        return false;
    lIO.FieldWriteBegin("Objects");
    lIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        const bool lNull = i % 2 == 0;
        // Ids must not collide: nodes use 1 to 100,000, attributes 100,001 to 200,000, and 0
        // stands for the root. Node 5 has id 6 and its attribute id 100,006.
        Begin(lIO, "NodeAttribute", kNodes + i + 1, "NodeAttribute::node" + std::to_string(i),
              lNull ? "Null" : "LimbNode");
        lIO.FieldWriteBegin("Properties70");
        lIO.FieldWriteBlockBegin();
        // This property block is closed empty, so the reader finds no "P" records in an attribute.
        End(lIO);
        lIO.FieldWriteBegin("TypeFlags");
        lIO.FieldWriteC(lNull ? "Null" : "Skeleton");
        lIO.FieldWriteEnd();
        End(lIO);
    }
    for (int i = 0; i < kNodes; ++i)
    {
        Begin(lIO, "Model", i + 1, "Model::node" + std::to_string(i), "Null");
        lIO.FieldWriteI("Version", 232);
        Translation(lIO, i);
        lIO.FieldWriteCH("Shading", 'T');
        lIO.FieldWriteC("Culling", "CullingOnCW");
        End(lIO);
    }
    End(lIO);
    lIO.FieldWriteBegin("Connections");
    lIO.FieldWriteBlockBegin();
    for (int i = 0; i < kNodes; ++i)
    {
        // Two connections a node, 200,000 in all: the first ties the attribute to its node, the
        // second the node to its parent.
        for (int lPair = 0; lPair < 2; ++lPair)
        {
            lIO.FieldWriteBegin("C");
            lIO.FieldWriteS("OO");
            lIO.FieldWriteLL(lPair == 0 ? kNodes + i + 1 : i + 1);
            // Since ids are one above indices, i / 10 is already the parent's id: node 25 goes to
            // id 2, which is node 1. The first ten nodes go to the root.
            lIO.FieldWriteLL(lPair == 0 ? i + 1 : (i < kFanOut ? 0 : i / kFanOut));
            lIO.FieldWriteEnd();
        }
    }
    End(lIO);
    lIO.ProjectClose();
    // Success is taken from the status that lIO was built with, read after the close, and not from
    // the single writes.
    return static_cast<bool>(lStatus);
}

// Being volatile, it forces the compiler to keep the sums, so the reads feeding them cannot be
// dropped as unused.
volatile long long gsSink;

// Reads back what LoopWrite wrote, record by record and field by field.
bool LoopRead(const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    // Switched on before the open, so it is in effect when the file is first read.
    lIO.Ekz7Support(true);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true))
        return false;
    if (lIO.FieldReadBegin("Objects") && lIO.FieldReadBlockBegin())
    {
        for (const char* lType : {"NodeAttribute", "Model"})
        {
            const int lCount = lIO.FieldGetInstanceCount(lType);
            for (int i = 0; i < lCount; ++i)
            {
                // A record that cannot be entered is passed over and does not fail the pass.
                if (!lIO.FieldReadBegin(lType, i))
                    continue;
                gsSink = gsSink + lIO.FieldReadLL() + lIO.FieldReadS()[0] + lIO.FieldReadS()[0];
                if (lIO.FieldReadBlockBegin())
                {
                    // Looked up by name, so one statement serves both types: "TypeFlags" is
                    // written for attributes, the other three for nodes. A field the record lacks
                    // yields the default passed in.
                    gsSink = gsSink + lIO.FieldReadI("Version", 0) + lIO.FieldReadCH("Shading", 0) +
                             lIO.FieldReadC("Culling", "")[0] + lIO.FieldReadC("TypeFlags", "")[0];
                    if (lIO.FieldReadBegin("Properties70") && lIO.FieldReadBlockBegin())
                    {
                        for (int p = 0; p < lIO.FieldGetInstanceCount("P"); ++p)
                        {
                            if (!lIO.FieldReadBegin("P", p))
                                continue;
                            // Four strings come before the numbers in a "P" record and have to be
                            // consumed to reach the three doubles.
                            for (int s = 0; s < 4; ++s)
                                gsSink = gsSink + lIO.FieldReadS()[0];
                            double lValue[3];
                            lIO.FieldRead3D(lValue);
                            gsSink = gsSink + static_cast<long long>(lValue[0]);
                            lIO.FieldReadEnd();
                        }
                        // Each level that was entered is left in reverse order, block before
                        // field, so the next lookup starts from the enclosing block.
                        lIO.FieldReadBlockEnd();
                        lIO.FieldReadEnd();
                    }
                    lIO.FieldReadBlockEnd();
                }
                lIO.FieldReadEnd();
            }
        }
        lIO.FieldReadBlockEnd();
        lIO.FieldReadEnd();
    }
    if (lIO.FieldReadBegin("Connections") && lIO.FieldReadBlockBegin())
    {
        for (int i = 0; i < lIO.FieldGetInstanceCount("C"); ++i)
        {
            if (!lIO.FieldReadBegin("C", i))
                continue;
            gsSink = gsSink + lIO.FieldReadS()[0] + lIO.FieldReadLL() + lIO.FieldReadLL();
            lIO.FieldReadEnd();
        }
        lIO.FieldReadBlockEnd();
        lIO.FieldReadEnd();
    }
    lIO.ProjectClose();
    return true;
}

EkzScene* BuildScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    // Keeps the nodes by index so that later ones can find their parent.
    std::vector<EkzNode*> lNodes(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        const std::string lName = "node" + std::to_string(i);
        lNodes[i] = EkzNode::Create(lScene, lName.c_str());
        if (i % 2 == 0)
        {
            lNodes[i]->SetNodeAttribute(EkzNull::Create(lScene, lName.c_str()));
        }
        else
        {
            EkzSkeleton* lSkeleton = EkzSkeleton::Create(lScene, lName.c_str());
            lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
            lNodes[i]->SetNodeAttribute(lSkeleton);
        }
        lNodes[i]->LclTranslation.Set(EkzDouble3(i, 1.0, 2.0));
        lNodes[i]->SetShadingMode(EkzNode::eTextureShading);
        lNodes[i]->mCullingType = EkzNode::eCullingOnCW;
        (i < kFanOut ? lScene->GetRootNode() : lNodes[i / kFanOut - 1])->AddChild(lNodes[i]);
    }
    return lScene;
}

void BM_NodeRecordsAgainstFieldLoop(benchmark::State& pState)
{
    EkzBench::RunAgainstFieldLoop(pState, "ekznodesbench", BuildScene, LoopWrite, LoopRead);
}
BENCHMARK(BM_NodeRecordsAgainstFieldLoop)->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
