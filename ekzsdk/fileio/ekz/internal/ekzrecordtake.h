#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTAKE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDTAKE_H

#include "ekzsdk/core/base/ekzarray.h"


class EkzDocument;
class EkzIO;
class EkzReadContext;
class EkzString;
class EkzTakeInfo;
class EkzWriteContext;

// The "Takes" section: the current take's name, and a "Take" record per animation stack with
// its spans and comments, kept in the file itself or in a side file beside it.
namespace EkzTakeRecord
{
// The import option that names the current take.
constexpr char kCurrentTakeOption[] = "Import|AdvOptGrp|FileFormat|Ekz|Current_Take_Name";

// The section at the current level onto pTakes, emptied first, and the current take (the
// first one when the file names none it lists) into the option.
void Read(EkzReadContext& pContext, EkzArray<EkzTakeInfo*>& pTakes);
// The take infos selected among pTakes, first of each name, given to the scene read.
bool ReadDocumentAnimation(EkzReadContext& pContext, EkzDocument* pDocument,
                           const EkzArray<EkzTakeInfo*>& pTakes);
void Destroy(EkzArray<EkzTakeInfo*>& pTakes);
// Whether a take's side file named in the file may be opened: a relative name of a regular file
// inside the native file's folder, never a way out of it; pFullPath is its path.
bool IsSafeTakeFile(const EkzIO* pFile, const char* pRelativeName, EkzString& pFullPath);

// The section of a scene: a take per animation stack but the default one, each with the
// scene's thumbnail.
void Write(EkzWriteContext& pContext, EkzDocument* pDocument);
} // namespace EkzTakeRecord

#endif
