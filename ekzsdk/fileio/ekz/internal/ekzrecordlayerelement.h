#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDLAYERELEMENT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDLAYERELEMENT_H

#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <unordered_map>
#include <vector>

class EkzGeometryBase;
class EkzLayerContainer;
class EkzReadContext;
class EkzWriteContext;

// The layer-element records of a geometry or shape body and its "Layer" blocks, both directions.
// One element record (ekzrecordlayerelement.cpp): its head, then the arrays of its kind. The
// records of a container (ekzrecordlayer.cpp): each kind's records in a fixed order, typed indices
// counting the records of a kind, and the "Layer" blocks that name elements by kind and typed
// index.
namespace EkzLayerElementRecord
{
// What the element records of one container wrote, for its "Layer" blocks.
struct Written
{
    // Of each written element, the typed index it was written under.
    std::unordered_map<const EkzLayerElement*, int> mTypedIndex;
    // The records written of each kind.
    int mOfKind[EkzLayerElement::eTypeCount] = {};
};

// --- A container's records (ekzrecordlayer.cpp)

// Every element record of the body, kinds switched off by the import skipped, then the "Layer"
// blocks onto the geometry's layers; true.
bool Read(EkzReadContext& pContext, EkzGeometryBase& pGeometry);
// The same for a version-6 body: each texture channel's records (those naming no texture left
// out) before its UVs, and each "Layer" block's layers made up to its number first.
bool ReadVersion6(EkzReadContext& pContext, EkzGeometryBase& pGeometry);
// The records of one kind ("LayerElementNormal", ...) into pList, one entry per record, null for
// a record that made no element.
void ReadRecords(EkzReadContext& pContext, EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind,
                 const char* pRecord, std::vector<EkzLayerElement*>& pList);

// The element records of a geometry body (all kinds for a mesh, materials only for the others)
// and its "Layer" blocks; true.
bool Write(EkzWriteContext& pContext, EkzGeometryBase& pGeometry);
// The records of one kind, each element once, in layer order.
void WriteElements(EkzWriteContext& pContext, EkzLayerContainer& pContainer, EkzLayerElement::EType pKind,
                   Written& pWritten);
// The UV records of one texture channel (pChannel the channel's texture kind).
void WriteUVsChannel(EkzWriteContext& pContext, EkzLayerContainer& pContainer,
                     EkzLayerElement::EType pChannel, Written& pWritten);
// The UV records of every texture channel.
void WriteUVs(EkzWriteContext& pContext, EkzLayerContainer& pContainer, Written& pWritten);
// A "Layer" block for each layer that holds any element, naming what was written.
void WriteLayers(EkzWriteContext& pContext, EkzLayerContainer& pContainer, const Written& pWritten);

// --- One element record (ekzrecordlayerelement.cpp)

// The element of the kind, made on the geometry; null for a kind without a record of its own.
EkzLayerElement* CreateElement(EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind);
// The block of a record of the kind onto the element, at the block's level. Arrays that do not
// fit the geometry are reported and leave the element empty.
void ReadElementBody(EkzReadContext& pContext, EkzGeometryBase& pGeometry, EkzLayerElement& pElement,
                     EkzLayerElement::EType pKind);
// A user-data record, begun: its columns make the element; null when a column's type is not
// one the element holds.
EkzLayerElement* ReadUserDataRecord(EkzReadContext& pContext, EkzGeometryBase& pGeometry);
// The count an element of the geometry must have: the direct count given for index-to-direct
// elements, else the count of its mapping; -1 without geometry or element.
int ExpectedCount(const EkzGeometryBase* pGeometry, const EkzLayerElement* pElement, int pDirectCount);

// Whether the element's modes let it be written as the kind.
bool IsElementWritten(const EkzLayerElement& pElement, EkzLayerElement::EType pKind);
// The whole record of the element, under the record name and typed index given.
void WriteElement(EkzWriteContext& pContext, EkzLayerElement& pElement, EkzLayerElement::EType pKind,
                  const char* pRecord, int pTypedIndex);

// --- Version-6 bodies (ekzrecordlayerversion6.cpp)

// The element records of a version-6 geometry body and its "Layer" blocks: as Write, with the
// texture records of every channel after the materials, smoothing as bools for the targets
// older than "EKZ200900", and materials and textures only for a geometry some node uses; true.
bool WriteVersion6(EkzWriteContext& pContext, EkzGeometryBase& pGeometry);
// Whether the target stores smoothing as one bool per item, by edge rather than by polygon.
bool WritesOldSmoothing(const EkzWriteContext& pContext);
} // namespace EkzLayerElementRecord

#endif
