#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADREPAIRS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADREPAIRS_H

#include <functional>
#include <utility>
#include <vector>

class EkzNode;
class EkzReadContext;
class EkzScene;

// What both native readers do to a scene once it is read and checked.
namespace EkzReadRepairs
{
// Called for a node the read no longer knows: one whose camera became a producer camera
// (pDestroyed: it is destroyed right after the call), or the node of a camera switcher another one
// replaced.
typedef std::function<void(EkzNode& pNode, bool pDestroyed)> ForgetNode;

// The cameras of the nodes given (name and node, in that order) that are producer cameras go to
// the global camera settings, and their nodes away; a node's camera switcher becomes the
// settings' switcher.
void MoveProducerCameras(EkzReadContext& pContext, EkzScene& pScene,
                         const std::vector<std::pair<const char*, EkzNode*>>& pNodes, const ForgetNode& pForget);
void RebuildTrimRegions(EkzScene& pScene);
// Older files store the constrained objects as destinations of the constraints' properties.
void ReverseConstraintConnections(EkzScene& pScene);
// Older lights keep their cone angles under other names; older characters their values in an
// older form.
void ConvertLegacyLightsAndCharacters(EkzScene& pScene);
// A producer camera's node takes the camera's position unless its translation is animated.
void LinkProducerCameraPositions(EkzScene& pScene);
} // namespace EkzReadRepairs

#endif
