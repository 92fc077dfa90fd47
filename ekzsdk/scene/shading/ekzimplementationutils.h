#ifndef EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONUTILS_H
#define EKZSDK_SCENE_SHADING_EKZIMPLEMENTATIONUTILS_H

class EkzBindingOperator;
class EkzBindingTable;
class EkzBindingTableEntry;
class EkzImplementation;
class EkzImplementationFilter;
class EkzObject;
struct _xmlNode;

// The object's implementation for one renderer family, chosen by its selector name
// ("ImplementationHLSL", "ImplementationCGFX", "ImplementationQZS", "ImplementationMentalRay",
// "ImplementationTRVL", "ImplementationPreview"), following object references. Without a
// matching implementation the selector property of that name may give the path of a
// description file, read when it lies beside the object's document or in a reference project.
EkzImplementation* GetImplementation(const EkzObject* pObject, const char* pSelectorName);

// Reads a description file into a new implementation; when the filter matches it, the
// implementation is connected to the object and returned. Otherwise, or when the file cannot
// be read, nothing is left behind and the result is null.
EkzImplementation* ParseXMLImplementationFile(const char* pPath, const EkzImplementationFilter* pFilter,
                                              const EkzObject* pObject);

// The pieces of the reader.
void readConstants(_xmlNode* pElement, EkzImplementation* pImplementation);
void readBinding(_xmlNode* pElement, EkzBindingTable* pTable);
void readOperator(_xmlNode* pElement, EkzBindingOperator* pOperator);
void readMapInterface(_xmlNode* pElement, EkzBindingTableEntry& pEntry);
void readMapBindings(_xmlNode* pElement, EkzBindingTableEntry& pEntry);
void readMapOperator(_xmlNode* pElement, EkzBindingTableEntry& pEntry);
void readMapConstant(_xmlNode* pElement, EkzBindingTableEntry& pEntry);

#endif
