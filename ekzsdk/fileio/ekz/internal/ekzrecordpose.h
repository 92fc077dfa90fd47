#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDPOSE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDPOSE_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzCharacterPose;
class EkzPose;
class EkzReadContext;
class EkzScene;
class EkzString;
class EkzWriteContext;

// The "Pose" records: bind and rest poses with one "PoseNode" per entry, and character poses,
// whose "PoseScene" is a nested version-5 scene up to file version 7299 and inline from 7300.
namespace EkzPoseRecord
{
// Makes and reads a pose of the scene by subtype; other subtypes make nothing.
bool Read(EkzReadContext& pContext, EkzScene& pScene, const EkzString& pSubType, const EkzString& pName,
          EkzInt64 pId);
// The whole record; false when the header is refused.
bool Write(EkzWriteContext& pContext, EkzPose& pPose);
// The "NbPoseNodes" and "PoseNode" entries of the current block; entries whose node is not an
// object of the read are left out.
bool ReadEntries(EkzReadContext& pContext, EkzPose& pPose);
} // namespace EkzPoseRecord

namespace EkzCharacterPoseRecord
{
bool Write(EkzWriteContext& pContext, EkzCharacterPose& pPose);
// Whether the record can be written whole. A nested scene is first written into a temporary file
// and thrown away; false, with the user warned, when that fails: the caller then leaves the pose
// out of the whole file, its definitions included. Always true for the inline form.
bool CanWrite(EkzWriteContext& pContext, EkzCharacterPose& pPose);
// The nested version-5 scene at the current position into the pose's scene, read with the
// nested import options off and given back after; false when the import failed.
bool ReadNestedScene(EkzReadContext& pContext, EkzCharacterPose& pPose);
} // namespace EkzCharacterPoseRecord

#endif
