/*
 * Rewrites the names and namespaces of a scene's objects through one EkzRenamingStrategy, created
 * afresh for each run. RenameFor looks a mode up in a constant table and hands its settings to
 * ResolveNameClashing, which can also be called directly with other settings. That method goes
 * through the scene one class at a time, using RenameClass and RenameObject, then runs the
 * optional namespace passes from the root node. One strategy serves the whole run, so the order of
 * classes and passes matters to what it has already met.
 */
#include "ekzsdk/utils/ekzscenerenamer.h"

#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzrenamingstrategy.h"

namespace
{
// The fields after mMode follow the parameters of ResolveNameClashing in order, leaving out its
// unnamed second one.
struct ModeSettings
{
    EkzSceneRenamer::ERenamingMode mMode;
    bool mFromEKZ;
    bool mCaseSensitive;
    bool mReplaceNonAlphaNum;
    bool mFirstNotNum;
    const char* mInSymbol;
    const char* mOutSymbol;
    bool mRenameUnparentNameSpaces;
    bool mRemoveNameSpaceClashes;
};

// Keep at most one row per mode, since RenameFor runs every row that matches. A mode without a
// row, such as eNone or eLW_TO_EKZ, renames nothing. No row turns on both namespace passes.
const ModeSettings gsModes[] = {
    {EkzSceneRenamer::eTUVO_TO_EKZ5, false, false, true, false, ":", ":", true, false},
    {EkzSceneRenamer::eTUVO_TO_EKZ_KS75, false, false, true, false, ":", ":", false, false},
    {EkzSceneRenamer::eTUVO_TO_EKZ_KS70, false, false, true, false, ":", ":", true, false},
    {EkzSceneRenamer::eEKZKS75_TO_EKZKS70, false, true, false, false, ":", ":", true, false},
    {EkzSceneRenamer::eTUVO_TO_EKZ, false, false, true, false, ":", ":", false, false},
    {EkzSceneRenamer::eEKZ_TO_TUVO, true, false, true, false, ":", ":", false, true},
    {EkzSceneRenamer::eZRL_TO_EKZ, false, true, true, false, ".", ":", false, true},
    {EkzSceneRenamer::eEKZ_TO_ZRL, true, false, true, false, ":", ".", true, false},
    {EkzSceneRenamer::eGANTRIX_TO_EKZ, false, true, false, false, ":", ":", false, false},
    {EkzSceneRenamer::eEKZ_TO_GANTRIX, true, true, false, false, ":", ":", false, true},
    {EkzSceneRenamer::eDAE_TO_EKZ, false, true, false, false, ":", ":", false, false},
    {EkzSceneRenamer::eEKZ_TO_DAE, false, true, false, true, ":", "_", false, true},
};

// The classes whose objects are renamed, in order.
const EkzClassId* const gsRenamedClasses[] = {
    &EkzAudio::ClassId,       &EkzNode::ClassId,           &EkzNodeAttribute::ClassId,
    &EkzPose::ClassId,        &EkzGlobalSettings::ClassId, &EkzSurfaceMaterial::ClassId,
    &EkzTexture::ClassId,     &EkzVideo::ClassId,          &EkzDeformer::ClassId,
    &EkzSubDeformer::ClassId, &EkzConstraint::ClassId,
};

// Loads name and namespace into one handler, lets the strategy rewrite it, and writes both parts
// back whether or not they changed.
void RenameObject(EkzRenamingStrategy& pStrategy, EkzObject* pObject)
{
    EkzNameHandler lName(pObject->GetName());
    lName.SetNameSpace(pObject->GetNameSpaceOnly().Buffer());
    pStrategy.Rename(lName);
    pObject->SetNameSpace(lName.GetNameSpace());
    pObject->SetName(lName.GetCurrentName());
}

// Reaches objects by index among the sources of the scene's root property, so an object that is
// not connected there keeps its name.
void RenameClass(EkzScene& pScene, EkzRenamingStrategy& pStrategy, const EkzClassId& pClassId)
{
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(pClassId);
    // The count is taken again before each object.
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lCriteria); ++i)
        if (EkzObject* lObject = pScene.RootProperty.GetSrcObject(lCriteria, i))
            RenameObject(pStrategy, lObject);
}
} // namespace

// Scans the whole table and does nothing when no row matches.
void EkzSceneRenamer::RenameFor(ERenamingMode pMode)
{
    for (const ModeSettings& lMode : gsModes)
        if (lMode.mMode == pMode)
            ResolveNameClashing(lMode.mFromEKZ, pMode == eDAE_TO_EKZ, lMode.mCaseSensitive, lMode.mReplaceNonAlphaNum,
                                lMode.mFirstNotNum, lMode.mInSymbol, lMode.mOutSymbol,
                                lMode.mRenameUnparentNameSpaces, lMode.mRemoveNameSpaceClashes);
}

void EkzSceneRenamer::ResolveNameClashing(bool pFromEKZ, bool, bool pCaseSensitive, bool pReplaceNonAlphaNum,
                                          bool pFirstNotNum, EkzString pInSymbol, EkzString pOutSymbol,
                                          bool pRenameUnparentNameSpaces, bool pRemoveNameSpaceClashes)
{
    if (!mScene)
        return;
    EkzRenamingStrategy* lStrategy =
        EkzNew<EkzRenamingStrategy>(pFromEKZ ? EkzRenamingStrategy::eFromEKZ : EkzRenamingStrategy::eToEKZ, false);
    // The member and the local point at the same object; the local keeps the concrete type,
    // through which the settings below are made.
    mNodeRenamingStrategy = lStrategy;
    // The strategy goes and the member is null again however the rename ends.
    struct StrategyGuard
    {
        // A reference, so that the guard clears the renamer's own member and not a copy of the
        // pointer.
        EkzRenamingStrategyInterface*& mStrategy;
        ~StrategyGuard()
        {
            EkzDelete(mStrategy);
            mStrategy = nullptr;
        }
    } lGuard{mNodeRenamingStrategy};
    lStrategy->SetCaseSensibility(pCaseSensitive);
    lStrategy->SetInNameSpaceSymbol(pInSymbol);
    lStrategy->SetOutNameSpaceSymbol(pOutSymbol);
    lStrategy->SetReplaceNonAlphaNum(pReplaceNonAlphaNum);
    lStrategy->SetFirstNotNum(pFirstNotNum);
    for (const EkzClassId* lClassId : gsRenamedClasses)
    {
        // This direction takes a single pass per class and leaves the solver type as the strategy
        // was constructed.
        if (pFromEKZ)
        {
            RenameClass(*mScene, *lStrategy, *lClassId);
            continue;
        }
        // Case clashes first, then exact duplicates; each change of type starts a fresh memory.
        lStrategy->SetClashSolverType(EkzRenamingStrategy::eSolveCaseClashesOnly);
        RenameClass(*mScene, *lStrategy, *lClassId);
        lStrategy->SetClashSolverType(EkzRenamingStrategy::eSolveDuplicatesOnly);
        RenameClass(*mScene, *lStrategy, *lClassId);
    }
    // The namespace passes come last, so they work on names already rewritten above. The strategy
    // is still alive here because lGuard is destroyed only when the function ends.
    EkzNode* lRoot = mScene->GetRootNode();
    if (pRenameUnparentNameSpaces)
        lStrategy->RenameUnparentNameSpace(lRoot, true);
    if (pRemoveNameSpaceClashes)
        lStrategy->RemoveImportNameSpaceClash(lRoot);
}
