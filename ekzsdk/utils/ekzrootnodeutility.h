#ifndef EKZSDK_UTILS_EKZROOTNODEUTILITY_H
#define EKZSDK_UTILS_EKZROOTNODEUTILITY_H

#include "ekzsdk/core/ekzsystemunit.h"

class EkzAxisSystem;
class EkzNode;
class EkzScene;

// Conversion roots: nodes put between the scene's root node and its children to carry an axis or
// unit conversion for everything below them.
class EkzRootNodeUtility
{
public:
    // "Ekz_Root".
    static const char* sEkzRootNodePrefix;

    // False for null; else whether the node's name contains the prefix anywhere, case counting.
    static bool IsEkzRootNode(EkzNode* pNode);

    // Pushes the conversion of every conversion root below the scene's root node down into its
    // children, moves them to the root node and destroys the conversion roots. A node so named
    // that carries an attribute or materials is not a conversion root and stays. False only when
    // the scene or its root node is missing.
    static bool RemoveAllEkzRoots(EkzScene* pScene);
    // Replaces any conversion roots by one that brings the scene to the axis system and unit;
    // none when the scene is in both already. False when the scene or its root node is missing.
    static bool InsertEkzRoot(EkzScene* pScene, const EkzAxisSystem& pAxisSystem, const EkzSystemUnit& pUnit,
                              const EkzSystemUnit::ConversionOptions& pOptions =
                                  EkzSystemUnit::DefaultConversionOptions);
};

#endif
