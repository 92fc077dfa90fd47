#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONNECTIONS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONNECTIONS_H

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
} // namespace EkzConnectionRecord

#endif
