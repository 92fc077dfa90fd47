#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONNECTIONS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONNECTIONS_H

#include <utility>
#include <vector>

class EkzDocument;
class EkzObject;
class EkzReadContext;
class EkzWriteContext;

// The "Connections" section: one "C" record per connection, its kind first, then the ids of the
// objects and the names of the properties it links, source before destination.
namespace EkzConnectionRecord
{
// Connects what the records name among the objects read; a record naming something unknown, or
// one that would put a document inside itself, is passed by.
bool ReadSection(EkzReadContext& pContext, EkzDocument* pDocument);
// Whether connecting the document pSource to pDestination would put the document inside
// itself: it is pDestination or one of the documents that hold it. Other sources never do.
bool WouldHoldItself(const EkzObject* pSource, const EkzObject* pDestination, int pDocumentCount);
// The connections of every savable object of the document and its sub-documents, control-set
// plugs and characters first.
void WriteSection(EkzWriteContext& pContext, EkzDocument* pDocument);
// The version-6 section: records naming objects by their full names (the scene's root as
// "Model::Scene"), no link from an attribute to the node whose record carries it, characters
// and constraints last as their options say, then an "OD" record for each object moved in from
// a sub-document.
void WriteSection6(EkzWriteContext& pContext, EkzDocument& pDocument,
                   const std::vector<std::pair<EkzObject*, EkzDocument*>>& pMoved);
} // namespace EkzConnectionRecord

#endif
