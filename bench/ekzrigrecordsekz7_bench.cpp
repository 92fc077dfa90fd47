// Rig and selection records through the version-7 exporter and importer, against the same fields
// written and walked through the field layer in a plain loop, in the same run: 1,000 rest poses
// of the same 1,000 nodes, a character with all 241 slots linked to nodes, and a selection node of
// 1,000,000 vertex indices. Counters: the seconds of each pass and the ratios export / loop write
// and import / loop read.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kPoses = 1000;
const int kPoseNodes = 1000;
const int kIndices = 1000000;

void Begin(EkzIO& pIO, const char* pType, long long pId, const std::string& pName, const char* pSubType)
{
    pIO.FieldWriteBegin(pType);
    pIO.FieldWriteLL(pId);
    pIO.FieldWriteS(pName.c_str());
    pIO.FieldWriteS(pSubType);
    pIO.FieldWriteBlockBegin();
}

void End(EkzIO& pIO)
{
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

EkzMatrix MatrixOf(int pNode)
{
    EkzMatrix lMatrix;
    lMatrix[3][0] = pNode;
    return lMatrix;
}

const char* const kOffsetFields[12] = {"TOFFSETX", "TOFFSETY",       "TOFFSETZ",       "ROFFSETX",
                                       "ROFFSETY", "ROFFSETZ",       "SOFFSETX",       "SOFFSETY",
                                       "SOFFSETZ", "PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"};

// The records the exporter writes for the scene's poses, character and selection node, written
// through the field layer in a loop.
bool LoopWrite(const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    if (!EkzBench::CreateEkz7File(lIO, pPath))
        return false;
    lIO.FieldWriteBegin("Objects");
    lIO.FieldWriteBlockBegin();
    for (int p = 0; p < kPoses; ++p)
    {
        Begin(lIO, "Pose", kPoseNodes + p + 1, "Pose::pose" + std::to_string(p), "RestPose");
        lIO.FieldWriteC("Type", "RestPose");
        lIO.FieldWriteI("Version", 100);
        lIO.FieldWriteI("NbPoseNodes", kPoseNodes);
        for (int n = 0; n < kPoseNodes; ++n)
        {
            lIO.FieldWriteBegin("PoseNode");
            lIO.FieldWriteBlockBegin();
            lIO.FieldWriteLL("Node", n + 1);
            lIO.FieldWriteBegin("Matrix");
            const EkzMatrix lMatrix = MatrixOf(n);
            lIO.FieldWriteArrayD(16, static_cast<const double*>(lMatrix));
            lIO.FieldWriteEnd();
            lIO.FieldWriteB("Local", false);
            End(lIO);
        }
        End(lIO);
    }
    Begin(lIO, "Constraint", 1 << 30, "Constraint::hero", "Character");
    lIO.FieldWriteC("Type", "Character");
    lIO.FieldWriteI("MultiLayer", 0);
    lIO.FieldWriteI("Version", 201650);
    for (int s = 0; s < EkzCharacter::eNodeIdCount; ++s)
    {
        lIO.FieldWriteBegin("LINK");
        lIO.FieldWriteC("slot");
        lIO.FieldWriteBlockBegin();
        for (int f = 0; f < 12; ++f)
            lIO.FieldWriteD(kOffsetFields[f], f >= 6 && f < 9 ? 1.0 : 0.0);
        End(lIO);
    }
    End(lIO);
    Begin(lIO, "SelectionNode", (1 << 30) + 1, "SelectionNode::picked", "");
    lIO.FieldWriteI("SelectionNode", 100);
    lIO.FieldWriteC("Node", "Model::node0");
    lIO.FieldWriteB("IsTheNodeInSet", false);
    lIO.FieldWriteBegin("VertexIndexArray");
    for (int i = 0; i < kIndices; ++i)
        lIO.FieldWriteI(i);
    lIO.FieldWriteEnd();
    End(lIO);
    End(lIO);
    lIO.ProjectClose();
    return static_cast<bool>(lStatus);
}

volatile long long gsSink;

void WalkBlock(EkzIO& pIO, const char* pField, int pInstance, const std::function<void()>& pBody)
{
    if (!pIO.FieldReadBegin(pField, pInstance))
        return;
    if (pIO.FieldReadBlockBegin())
    {
        pBody();
        pIO.FieldReadBlockEnd();
    }
    pIO.FieldReadEnd();
}

// Walks what LoopWrite wrote, field by field.
bool LoopRead(const std::string& pPath)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true))
        return false;
    WalkBlock(
        lIO, "Objects", 0,
        [&]
        {
            for (int p = 0; p < lIO.FieldGetInstanceCount("Pose"); ++p)
                WalkBlock(lIO, "Pose", p,
                          [&]
                          {
                              gsSink = gsSink + lIO.FieldReadC("Type", "")[0] + lIO.FieldReadI("Version", 0);
                              const int lCount = lIO.FieldReadI("NbPoseNodes", 0);
                              for (int n = 0; n < lCount; ++n)
                                  WalkBlock(lIO, "PoseNode", n,
                                            [&]
                                            {
                                                gsSink = gsSink + lIO.FieldReadLL("Node", 0);
                                                if (lIO.FieldReadBegin("Matrix"))
                                                {
                                                    int lValues = 0;
                                                    const double* lMatrix = lIO.FieldReadArrayD(lValues);
                                                    gsSink = gsSink +
                                                             static_cast<long long>(
                                                                 lMatrix && lValues == 16 ? lMatrix[12] : 0);
                                                    lIO.FieldReadEnd();
                                                }
                                                gsSink = gsSink + lIO.FieldReadI("Local", 0);
                                            });
                          });
            WalkBlock(lIO, "Constraint", 0,
                      [&]
                      {
                          for (int s = 0; s < lIO.FieldGetInstanceCount("LINK"); ++s)
                              WalkBlock(lIO, "LINK", s,
                                        [&]
                                        {
                                            for (const char* lField : kOffsetFields)
                                                gsSink = gsSink +
                                                         static_cast<long long>(lIO.FieldReadD(lField, 0.0));
                                        });
                      });
            WalkBlock(lIO, "SelectionNode", 0,
                      [&]
                      {
                          gsSink = gsSink + lIO.FieldReadI("IsTheNodeInSet", 0);
                          if (lIO.FieldReadBegin("VertexIndexArray"))
                          {
                              const int lCount = lIO.FieldReadGetRemain();
                              for (int i = 0; i < lCount; ++i)
                                  gsSink = gsSink + lIO.FieldReadI();
                              lIO.FieldReadEnd();
                          }
                      });
        });
    lIO.ProjectClose();
    return true;
}

EkzScene* BuildScene(EkzManager* pManager)
{
    EkzScene* lScene = EkzScene::Create(pManager, "scene");
    std::vector<EkzNode*> lNodes(kPoseNodes);
    for (int n = 0; n < kPoseNodes; ++n)
    {
        lNodes[n] = EkzNode::Create(lScene, ("node" + std::to_string(n)).c_str());
        lScene->GetRootNode()->AddChild(lNodes[n]);
    }
    for (int p = 0; p < kPoses; ++p)
    {
        EkzPose* lPose = EkzPose::Create(lScene, ("pose" + std::to_string(p)).c_str());
        for (int n = 0; n < kPoseNodes; ++n)
            lPose->Add(lNodes[n], MatrixOf(n));
    }
    EkzCharacter* lCharacter = EkzCharacter::Create(lScene, "hero");
    for (int s = 0; s < EkzCharacter::eNodeIdCount; ++s)
    {
        EkzCharacterLink lLink;
        lLink.mNode = lNodes[s];
        lCharacter->SetCharacterLink(static_cast<EkzCharacter::ENodeId>(s), lLink);
    }
    EkzSelectionNode* lSelection = EkzSelectionNode::Create(lScene, "picked");
    lSelection->SetSelectionObject(lNodes[0]);
    lSelection->mVertexIndexArray.Reserve(kIndices);
    for (int i = 0; i < kIndices; ++i)
        lSelection->mVertexIndexArray.Add(i);
    return lScene;
}

void BM_RigRecordsAgainstFieldLoop(benchmark::State& pState)
{
    EkzBench::RunAgainstFieldLoop(pState, "ekzrigbench", BuildScene, LoopWrite, LoopRead);
}
BENCHMARK(BM_RigRecordsAgainstFieldLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
