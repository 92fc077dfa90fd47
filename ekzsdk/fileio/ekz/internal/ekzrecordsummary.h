#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSUMMARY_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSUMMARY_H

#include "ekzsdk/core/base/ekzarray.h"

class EkzDocumentInfo;
class EkzReadContext;
class EkzTakeInfo;

// The "Summary" block that version-5 and version-6 files may keep in an extension section: the
// template and password marks, the content counts, the scene information and the takes.
namespace EkzSummaryRecord
{
// The last extension section holding a summary, read into the import options, the takes and,
// from a summary past version 100, the scene information (replacing pSceneInfo, which the
// caller owns). False, nothing changed, without one. No section is left open.
bool Read(EkzReadContext& pContext, EkzArray<EkzTakeInfo*>& pTakes, EkzDocumentInfo*& pSceneInfo);
} // namespace EkzSummaryRecord

#endif
