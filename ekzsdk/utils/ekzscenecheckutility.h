#ifndef EKZSDK_UTILS_EKZSCENECHECKUTILITY_H
#define EKZSDK_UTILS_EKZSCENECHECKUTILITY_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

class EkzGeometryBase;
class EkzScene;
class EkzStatus;

// Checks a scene after it was read. Only the node hierarchy is checked for cycles so far; the
// data checks of the higher mode bits accept every scene.
class EkzSceneCheckUtility
{
public:
    enum ECheckMode
    {
        eCheckCycles = 1,
        // Bits 16 to 19: the data checks.
        eCheckData = 0xF0000
    };

    // Messages go to the status, and each one is also appended to the details when given.
    EkzSceneCheckUtility(EkzScene* pScene, EkzStatus* pStatus, EkzArray<EkzString*>* pDetails = nullptr);

    // True when the scene passes the checks the mode selects; repairs are never made yet. A cycle
    // sets eSceneCheckFail with "Cycle(s) detected in the scene graph".
    bool Validate(ECheckMode pMode, bool pRepair);
    bool HasCycles() const;

    // How many elements a layer element of that mapping holds on the geometry: 0 without a
    // geometry or for an unknown mode.
    static int ExpectedNbItems(const EkzGeometryBase* pGeometry, EkzLayerElement::EMappingMode pMode);

private:
    EkzScene* mScene;
    EkzStatus* mStatus;
    EkzArray<EkzString*>* mDetails;
};

#endif
