#ifndef EKZSDK_SCENE_ANIMATION_KFCURVE_H
#define EKZSDK_SCENE_ANIMATION_KFCURVE_H

// How a rotation is interpolated between keys: each Euler channel alone, or on quaternions.
enum EEkzQuatInterpMode
{
    eQuatInterpOff = 0,
    eQuatInterpClassic = 1,
    eQuatInterpSlerp = 2,
    eQuatInterpCubic = 3,
    eQuatInterpTangentDependent = 4
};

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
