#ifndef EKZSDK_UTILS_EKZSCENERENAMER_H
#define EKZSDK_UTILS_EKZSCENERENAMER_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzRenamingStrategyInterface;
class EkzScene;

// Renames a scene's objects for a conversion between the native naming and another application's
// or format's. The scene is not owned and must outlive every RenameFor.
class EkzSceneRenamer
{
public:
    enum ERenamingMode
    {
        eNone = 0,
        eTUVO_TO_EKZ5 = 1,
        eTUVO_TO_EKZ_KS75 = 2,
        eTUVO_TO_EKZ_KS70 = 3,
        eEKZKS75_TO_EKZKS70 = 4,
        eEKZ_TO_EKZ = 5,
        eTUVO_TO_EKZ = 6,
        eEKZ_TO_TUVO = 7,
        eLW_TO_EKZ = 8,
        eEKZ_TO_LW = 9,
        eZRL_TO_EKZ = 10,
        eEKZ_TO_ZRL = 11,
        eGANTRIX_TO_EKZ = 12,
        eEKZ_TO_GANTRIX = 13,
        eKS_TO_EKZ = 14,
        eEKZ_TO_KS = 15,
        eDAE_TO_EKZ = 16,
        eEKZ_TO_DAE = 17
    };

    explicit EkzSceneRenamer(EkzScene* pScene = nullptr) : mNodeRenamingStrategy(nullptr), mScene(pScene) {}
    EkzSceneRenamer(const EkzSceneRenamer&) = default;
    EkzSceneRenamer& operator=(const EkzSceneRenamer&) = default;
    virtual ~EkzSceneRenamer() = default;

    EkzScene* GetScene() const { return mScene; }

    // Nothing for the modes that keep names and for a renamer without a scene.
    void RenameFor(ERenamingMode pMode);

    // Renames the objects of the renamed classes, then runs the namespace passes over the node
    // tree: marks of clashing namespaces added when pRenameUnparentNameSpaces, taken out when
    // pRemoveNameSpaceClashes. pUnused has no effect.
    void ResolveNameClashing(bool pFromEKZ, bool pUnused, bool pCaseSensitive, bool pReplaceNonAlphaNum,
                             bool pFirstNotNum, EkzString pInSymbol, EkzString pOutSymbol,
                             bool pRenameUnparentNameSpaces, bool pRemoveNameSpaceClashes);

private:
    // The strategy of the rename under way; null between renames.
    EkzRenamingStrategyInterface* mNodeRenamingStrategy;
    EkzScene* mScene;
};

#endif
