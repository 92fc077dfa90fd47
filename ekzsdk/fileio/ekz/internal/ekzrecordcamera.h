#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCAMERA_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCAMERA_H

class EkzCamera;
class EkzCameraStereo;
class EkzCameraSwitcher;
class EkzReadContext;
class EkzScene;
class EkzWriteContext;

// The body of a camera's attribute record: its node's type flags and the view fields beside its
// properties.
namespace EkzCameraRecord
{
bool Read(EkzReadContext& pContext, EkzCamera& pCamera);
// False for a camera held by no node.
bool Write(EkzWriteContext& pContext, EkzCamera& pCamera);
} // namespace EkzCameraRecord

// The body of a stereo camera's record: its version, the embedded precomputation file, and the
// bodies of its two cameras.
namespace EkzCameraStereoRecord
{
// The fields before the property block.
bool Read(EkzReadContext& pContext, EkzCameraStereo& pStereo);
// Once the properties name it: the embedded precomputation file, extracted when the import
// extracts embedded data.
bool ReadContent(EkzReadContext& pContext, EkzCameraStereo& pStereo);
bool Write(EkzWriteContext& pContext, EkzCameraStereo& pStereo);
} // namespace EkzCameraStereoRecord

// The body of a camera switcher's record: the default camera and the names of the cameras.
namespace EkzCameraSwitcherRecord
{
bool Read(EkzReadContext& pContext, EkzCameraSwitcher& pSwitcher);
bool Write(EkzWriteContext& pContext, EkzCameraSwitcher& pSwitcher);
// The older scene-level "Switcher" block at the current level, onto the scene's switcher.
bool ReadSceneSwitcher(EkzReadContext& pContext, EkzScene& pScene);
// Once the scene is read: animated switcher indices from positions in the switcher's names to
// positions among the scene's cameras.
void ReorderIndices(EkzScene& pScene);
} // namespace EkzCameraSwitcherRecord

#endif
