#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5TAKES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5TAKES_H

#include "ekzsdk/fileio/ekz/internal/ekznamelistholder.h"
#include "ekzsdk/fileio/ekz/internal/ekztakespans.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"

#include <vector>

// The takes a version-5 file tells, shared by its "Takes" section and the summary of binary
// files: the reader takes its take list from the summary, so both must list the same takes.
namespace EkzWriterEkz5Takes
{
struct Take
{
    // The stored information of the stack's name, or one made for the file, spans resolved.
    EkzTakeInfo mInfo;
    EkzAnimStack* mStack = nullptr;
    EkzAnimLayer* mLayer = nullptr;
};

// The camera switcher's node, when some node uses the switcher.
inline EkzNode* SwitcherNode(EkzScene& pScene)
{
    EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    return lSwitcher ? lSwitcher->GetNode(0) : nullptr;
}

// Every stack but "Default" with a layer, in the document's order, less those whose stored
// information is not selected. The document is read, never changed.
inline std::vector<Take> Told(EkzScene& pScene)
{
    std::vector<Take> lTakes;
    EkzArray<EkzString*> lNames;
    const EkzNameListHolder lNamesHeld(lNames);
    pScene.FillAnimStackNameArray(lNames);
    EkzNode* lRoot = pScene.GetRootNode();
    EkzNode* lSwitcherNode = SwitcherNode(pScene);
    for (int s = 0; s < lNames.GetCount(); ++s)
    {
        const EkzString& lName = *lNames[s];
        EkzTakeInfo lInfo;
        EkzAnimStack* lStack = nullptr;
        EkzAnimLayer* lLayer = nullptr;
        if (!EkzTakeSpans::Chosen(pScene, lName, lInfo) || !(lLayer = EkzTakeSpans::FirstLayer(pScene, lName, lStack)))
            continue;
        Take lTake;
        lTake.mInfo = EkzTakeSpans::Resolve(lInfo, lStack, lRoot, lSwitcherNode);
        // Both sections name the take after its stack.
        lTake.mInfo.mName = lName;
        lTake.mStack = lStack;
        lTake.mLayer = lLayer;
        lTakes.push_back(lTake);
    }
    return lTakes;
}
} // namespace EkzWriterEkz5Takes

#endif
