#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDEMBEDDING_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDEMBEDDING_H

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzDocument;
class EkzProperty;
class EkzReadContext;
class EkzWriteContext;

// The "Embedding" block: the files the document's properties name, each with its bytes and the
// objects and properties that use it.
namespace EkzEmbeddingRecord
{
typedef EkzSet<EkzString> NameSet;

// Extracts the block's files into the media folder and points the properties that use them at
// the copies. False, with the status set, only for a failure of the extraction itself.
bool Read(EkzReadContext& pContext, EkzDocument& pDocument);
// Writes the block when the export options ask for embedding; false for no document, or when a
// file changed while it was written.
bool Write(EkzWriteContext& pContext, EkzDocument* pDocument);

// The file's name under the media folder: the URL when relative (without what precedes its
// last parent step), else the path relative to the folder, else the bare file name.
EkzString GetEmbeddedRelativeFilePath(const char* pUrl, const char* pMediaFolder, const char* pPath);
// The name, or "NNNN/name" for the first NNNN not used yet (letter case ignored).
EkzString MakeRelativePathUnique(const EkzString& pName, const NameSet& pUsed);
// The string values of the property and its descendants, the empty ones left out.
void GetEmbeddedPropertyFilter(const EkzProperty& pProperty, NameSet& pNames);
} // namespace EkzEmbeddingRecord

#endif
