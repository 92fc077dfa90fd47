// The animation-stack and animation-layer records of version-7 files, and what the reader
// completes of them once a scene is read.
#include "ekzsdk/fileio/ekz/internal/ekzrecordanimstack.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"

namespace
{
// Writes animation stacks and layers through one shared block writer, and completes a scene after
// reading. The two completing passes search the scene's connections, so the objects and their
// links have to be in place before they run. One gives a layer to each stack that has none; the
// other derives a curve node's layer type from the property it drives.
const int kStackVersion = 100;
const int kLayerVersion = 100;
const int kLastStackThumbnailTarget = 201400;

// Under the name of the object's class, as every record of a class that the manager may derive
// at run time; pTag when the class has none.
void WriteRecord(EkzWriteContext& pContext, EkzObject& pObject, const char* pTag, int pVersion,
                 EkzThumbnail* pThumbnail = nullptr)
{
    const char* lTag = pObject.GetRuntimeClassId().GetEkzFileTypeName(true);
    const char* lSubType = pObject.GetTypeName();
    pContext.WriteObjectHeaderAndReferenceIfAny(pObject, lTag && *lTag ? lTag : pTag,
                                                lSubType ? lSubType : "");
    EkzIO& lFile = pContext.File();
    // The header has begun the field; the block opened here and then the field are closed at the
    // end, in reverse order.
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, pVersion);
    pContext.WriteObjectPropertiesAndFlags(pObject);
    if (pThumbnail)
    {
        // The thumbnail's properties and record go into the stack's block while it is still open,
        // after the stack's own properties and flags.
        pContext.WriteObjectProperties(*pThumbnail);
        EkzThumbnailRecord::Write(pContext, pThumbnail);
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Stack

bool EkzAnimStackRecord::Write(EkzWriteContext& pContext, EkzAnimStack& pStack)
{
    // Targets up to 201400 keep the scene's thumbnail in the stack's block too.
    EkzDocumentInfo* lInfo = pContext.mScene ? pContext.mScene->GetDocumentInfo() : nullptr;
    // The target -1 needs its own test because it would pass the upper limit. So 201400 takes the
    // thumbnail, while 201500 and -1 do not. Without a scene or document info there is none
    // either.
    EkzThumbnail* lThumbnail = lInfo && pContext.ExportTarget() <= kLastStackThumbnailTarget &&
                                       pContext.ExportTarget() != -1
                                   ? lInfo->GetSceneThumbnail()
                                   : nullptr;
    WriteRecord(pContext, pStack, EkzFields::kAnimationStack, kStackVersion, lThumbnail);
    return true;
}

void EkzAnimStackRecord::AddMissingBaseLayers(EkzScene& pScene)
{
    // A cheap way out; a true answer only says that stacks are possible, so the search below may
    // still find none.
    if (!MayHoldSourcesOfClass(pScene, EkzAnimStack::ClassId))
        return;
    // The stacks are collected before any layer is created, so new objects in the scene do not
    // disturb the loop.
    EkzArray<EkzObject*> lStacks;
    pScene.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzAnimStack::ClassId), lStacks);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int i = 0; i < lStacks.GetCount(); ++i)
    {
        EkzAnimStack* lStack = static_cast<EkzAnimStack*>(lStacks[i]);
        // One layer of any name is enough, which also means that a second run adds nothing.
        if (lStack->RootProperty.GetSrcObjectCount(lLayers) > 0)
            continue;
        if (EkzAnimLayer* lLayer = EkzAnimLayer::Create(&pScene, "Base Layer"))
            lStack->AddMember(lLayer);
    }
}

// ---------------------------------------------------------------------------------------------
// Layer

bool EkzAnimLayerRecord::Write(EkzWriteContext& pContext, EkzAnimLayer& pLayer)
{
    WriteRecord(pContext, pLayer, EkzFields::kAnimationLayer, kLayerVersion);
    return true;
}

void EkzAnimLayerRecord::SetCurveNodeLayerTypes(EkzScene& pScene)
{
    EkzArray<EkzObject*> lCurveNodes;
    pScene.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId), lCurveNodes);
    for (int i = 0; i < lCurveNodes.GetCount(); ++i)
    {
        EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(lCurveNodes[i]);
        // The type comes from a single driven property. With none there is nothing to derive it
        // from, and with two or more there is no one answer, so such nodes keep what they have.
        if (lCurveNode->RootProperty.GetDstPropertyCount() != 1)
            continue;
        EkzProperty lProperty = lCurveNode->RootProperty.GetDstProperty(0);
        lCurveNode->SetKFCurveNodeLayerType(lProperty);
    }
}
