#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDEFINITIONS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDEFINITIONS_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <vector>

class EkzDocument;
class EkzReadContext;
class EkzStatisticsEkz;
class EkzWriteContext;

// The "Definitions" section: an "ObjectType" record per type written, with its count and the
// "PropertyTemplate" of its class, which the reader keeps in the context's class templates.
namespace EkzDefinitionsRecord
{
// The types not listed yet are added to pTypeList in the file's order, characters as constraints,
// and the templates of each type read.
bool Read(EkzReadContext& pContext, std::vector<EkzString>& pTypeList);
// The count of each type, from the main section, which is closed again, its top level back at
// the start.
void ReadStatistics(EkzReadContext& pContext, EkzStatisticsEkz& pStatistics);
// The types in the order their records are read: what others refer to first, what refers to
// others last.
void OrderTypeInfoSection(std::vector<EkzString>& pTypeList);
// The index of the first entry equal to pString; -1 for none.
int FindString(const EkzString& pString, std::vector<EkzString>& pList);

// Counts the savable objects of the document and its sub-documents by type into the context's
// type definitions, finds how each type is written, and writes the section.
void Write(EkzWriteContext& pContext, EkzDocument* pDocument);
// The version-6 section of the flattened document: the scene information first, no entry for
// the scene's root node or for an attribute its node's record carries, characters under
// "Character" while that option is on, "Model", "Material", "Texture", "Video" at the first
// indexes and "Constraint" and the timeline kinds last; with the context's templates, each
// kind's template, node templates followed by those of the attributes nodes carry.
void Write6(EkzWriteContext& pContext, EkzDocument& pDocument);
} // namespace EkzDefinitionsRecord

#endif
