#ifndef EKZSDK_SCENE_ANIMATION_KFCURVE_H
#define EKZSDK_SCENE_ANIMATION_KFCURVE_H

// The keyframe curve; completed with the curve engine. For now the process-wide state that the
// first manager sets up and the last one releases.
class KFCurve
{
public:
    // Makes the engine's pools and options; a second call changes nothing.
    static void AllocateGlobals();
    // Releases them; nothing when they are not made.
    static void FreeGlobals();
    static bool GlobalsAllocated();
};

#endif
