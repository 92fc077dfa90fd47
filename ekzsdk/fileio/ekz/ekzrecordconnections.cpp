// The Connections section of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordconnections.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
// A null object counts as no class at all, so callers can test a lookup's result without checking
// it first.
bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}

bool IsSavable(const EkzObject* pObject)
{
    return pObject && pObject->GetObjectFlags(EkzObject::eSavable);
}

// Unlike the object overload, which asks for a flag that must be set, this one asks for a flag
// that must be clear: a property is savable unless marked otherwise.
bool IsSavable(const EkzProperty& pProperty)
{
    return !pProperty.GetFlag(EkzPropertyFlags::eNotSavable);
}

EkzString PrefixedName(const EkzObject* pObject)
{
    return pObject ? pObject->GetNameWithNameSpacePrefix() : EkzString();
}

// The kind of a link record. The stored bytes of the kind most links have are recognised as
// they are, without reading the text.
void ReadKind(EkzIO& pFile, char (&pKind)[32])
{
    // A stored text value is the type byte 'S', four length bytes and then the characters, hence 5
    // + lLength; a two-letter kind would take 7 bytes. The size is compared before any byte is
    // looked at, so a short value never gets indexed.
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    bool lSwap = false;
    const size_t lLength = sizeof(EkzFields::kObjectToObject) - 1;
    if (pFile.FieldPeekValueBytes(1, lBytes, lSize, lSwap) && lSize == 5 + lLength && lBytes[0] == 'S' &&
        EkzIOValueCursor::Load(lBytes + 1, 4, lSwap) == lLength &&
        std::memcmp(lBytes + 5, EkzFields::kObjectToObject, lLength) == 0)
    {
        // The peek does not move past the value. Without this skip the caller's next read would
        // meet the kind again where it expects the first id.
        pFile.FieldSkipValues(1);
        // The extra byte copies the terminator, so the strcmp calls in ReadSection work on the
        // result.
        std::memcpy(pKind, EkzFields::kObjectToObject, lLength + 1);
        return;
    }
    // At most 31 characters are copied and no terminator is added when the text is longer. The
    // caller must therefore pass a zeroed buffer. A kind cut short this way simply matches none of
    // the known kinds.
    std::strncpy(pKind, pFile.FieldReadS(), sizeof(pKind) - 1);
}

// The two ids of a link record between objects, the occurrence pInstance of the field at
// pField, taken from the stored bytes when the record starts with the usual kind and two 64-bit
// ids: such a record is never opened. False leaves it for the general path.
bool ReadObjectToObjectIds(const EkzIO& pFile, int pField, int pInstance, EkzInt64 (&pIds)[2])
{
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    bool lSwap = false;
    // Expected layout: the kind as 'S', four length bytes and its text, then two ids of nine bytes
    // each, an 'L' followed by eight value bytes. Ids stored with any other type byte fail the
    // test and are left to the general path.
    const size_t lLength = sizeof(EkzFields::kObjectToObject) - 1;
    const size_t lKindSize = 5 + lLength;
    // The order of the tests matters: the total size is settled before the fixed offsets are read,
    // so every index below lies inside the peeked bytes.
    if (!pFile.FieldPeekInstanceBytes(pField, pInstance, 3, lBytes, lSize, lSwap) ||
        lSize != lKindSize + 2 * 9 || lBytes[0] != 'S' ||
        EkzIOValueCursor::Load(lBytes + 1, 4, lSwap) != lLength ||
        std::memcmp(lBytes + 5, EkzFields::kObjectToObject, lLength) != 0 || lBytes[lKindSize] != 'L' ||
        lBytes[lKindSize + 9] != 'L')
        return false;
    for (int i = 0; i < 2; ++i)
        pIds[i] = static_cast<EkzInt64>(EkzIOValueCursor::Load(lBytes + lKindSize + 9 * i + 1, 8, lSwap));
    return true;
}

// The object's own end point of its root property's links, null before its first link; in line, as
// every link record asks it of both ends.
inline __attribute__((always_inline)) EkzConnectionPoint* RootEnd(const EkzObject& pObject)
{
    // Both steps may come back empty, the page and then its connect entry, and each is taken as
    // "no links yet". Nothing is created by asking.
    const EkzPropertyHandle& lRoot = pObject.RootProperty.GetPropertyHandle();
    const EkzPropertyPage* lPage = lRoot.GetPage();
    EkzPropertyConnect* lConnect = lPage ? lPage->GetLocalConnect(lRoot.GetId()) : nullptr;
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

// Whether pSrc is among the sources of pDst's root, as IsConnectedSrcObject answers, read from
// the two end points: every link record asks it.
bool IsLinked(const EkzObject& pSrc, const EkzObject& pDst)
{
    // An object without an end point has never been linked, so either null settles the answer as
    // false. The source's end is looked up only when the destination has one.
    const EkzConnectionPoint* lDst = RootEnd(pDst);
    EkzConnectionPoint* lSrc = lDst ? RootEnd(pSrc) : nullptr;
    return lSrc && lDst->IsConnectedSrc(lSrc);
}

// Repeats count only where they mean something: a texture used twice by a layered texture, a
// material in two slots of a node.
bool IsRepeatable(const EkzObject* pSource, const EkzObject* pDestination)
{
    // ReadSection asks this only after IsLinked found the pair already connected, to decide
    // whether a second identical record adds another link or is dropped.
    return (IsOf(pDestination, EkzLayeredTexture::ClassId) && IsOf(pSource, EkzTexture::ClassId)) ||
           (IsOf(pDestination, EkzNode::ClassId) && IsOf(pSource, EkzSurfaceMaterial::ClassId));
}

// The lists each object's connections are found with, kept for the whole section: every object
// refills them rather than allocating its own.
struct RootSourceLists
{
    // Everything linked to the object's root: whole objects appear as root handles, single
    // properties as the others.
    EkzArray<EkzPropertyHandle> mSources;
    // Rebuilt from mSources by RootSources; it holds just the objects behind the root handles.
    std::vector<EkzObject*> mObjects;
};

// The field name follows the version being written, and the object references in the record follow
// the same switch through WriteObjectField; the two must agree for a record to be readable.
const char* ConnectionField(const EkzWriteContext& pContext)
{
    return pContext.mVersion6.mOn ? "Connect" : EkzFields::kConnection;
}

// Version-6 records name objects by their full names, version-7 ones by their ids.
void WriteObjectField(EkzWriteContext& pContext, const EkzObject* pObject)
{
    if (pContext.mVersion6.mOn)
        pContext.File().FieldWriteS(PrefixedName(pObject));
    else
        pContext.File().FieldWriteLL(pContext.GetObjectId(pObject));
}

// The node a version-6 file writes in place of an attribute its node's record carries.
EkzObject* Version6Holder(EkzWriteContext& pContext, EkzObject* pObject)
{
    // Objects with a record of their own are returned as they are, and so is every object when
    // version 6 is off. An attribute that belongs to no node has nothing to stand in for it and
    // also stays itself.
    if (!pContext.mVersion6.mOn || !pObject || !pObject->Is<EkzNodeAttribute>() ||
        EkzWriteContext::IsStorableNodeAttribute(pObject))
        return pObject;
    EkzNode* lNode = static_cast<EkzNodeAttribute*>(pObject)->GetNode(0);
    return lNode ? lNode : pObject;
}

void WriteCommentsForConnections(EkzWriteContext& pContext, const char* pFirst, const char* pSecond)
{
    pContext.File().WriteComments("");
    pContext.File().WriteComments((EkzString(pFirst) + ", " + pSecond).Buffer());
}

// Writes one record of kind, source, destination. False means there was no link to write, because
// an end is missing or both are the same object; true also covers links left out on purpose, so it
// does not prove that a record exists.
bool WriteObjectToObject(EkzWriteContext& pContext, EkzObject* pSource, EkzObject* pDestination)
{
    if (!pSource || !pDestination || pSource == pDestination)
        return false;
    if (pSource->Is<EkzNodeAttribute>() && pDestination->Is<EkzNode>())
    {
        // With models not being written, a version-7 file has no node record for the link to point
        // at, so the link is passed over.
        if (!pContext.mVersion6.mOn && !pContext.WritesModels())
            return true;
        // Version 6: an attribute inside its node's record needs no link to it.
        EkzNode* lNode = static_cast<EkzNodeAttribute*>(pSource)->GetNode(0);
        if (pContext.mVersion6.mOn && lNode && !lNode->GetSubdiv() &&
            (!pContext.WritesModels() || !EkzWriteContext::IsStorableNodeAttribute(pSource)))
            return true;
    }
    // Only the destination is exchanged for its node. This comes after the attribute test above,
    // which has to see the ends as they really are.
    pDestination = Version6Holder(pContext, pDestination);
    EkzIO& lFile = pContext.File();
    // The comment lines name both ends for a person reading a text file. Binary files get none,
    // which also spares building the names.
    if (!lFile.IsBinary())
        WriteCommentsForConnections(pContext, PrefixedName(pSource).Buffer(),
                                    PrefixedName(pDestination).Buffer());
    lFile.FieldWriteBegin(ConnectionField(pContext));
    lFile.FieldWriteS(EkzFields::kObjectToObject);
    WriteObjectField(pContext, pSource);
    WriteObjectField(pContext, pDestination);
    lFile.FieldWriteEnd();
    return true;
}

// The sub-document goes in as the source and its holder as the destination, the same direction in
// which ReadSection connects them.
bool WriteDocumentToDocument(EkzWriteContext& pContext, EkzDocument* pDocument, EkzDocument* pSubDocument)
{
    if (!pDocument || !pSubDocument)
        return false;
    return WriteObjectToObject(pContext, pSubDocument, pDocument);
}

// Writes kind, source, owner and property name, in the order ReadSection takes them. An invalid
// destination property is nothing to write and gives true; a missing source gives false.
bool WriteObjectToProperty(EkzWriteContext& pContext, EkzDocument& pDocument, EkzObject* pSource,
                           const EkzProperty& pDestination)
{
    if (!pDestination.IsValid())
        return true;
    if (!pSource)
        return false;
    EkzIO& lFile = pContext.File();
    EkzObject* lOwner = pDestination.GetEkzObject();
    // A link from the document being written has a kind of its own. In version 7 that record
    // carries no source id, since the reader supplies the document it was called with; any other
    // document is named by id like an ordinary object.
    const bool lFromDocument = pSource == &pDocument;
    if (!lFile.IsBinary())
        WriteCommentsForConnections(pContext, lFromDocument ? "" : PrefixedName(pSource).Buffer(),
                                    PrefixedName(lOwner).Buffer());
    lFile.FieldWriteBegin(ConnectionField(pContext));
    lFile.FieldWriteS(lFromDocument ? EkzFields::kDocumentToProperty : EkzFields::kObjectToProperty);
    // Version-6 records name the document too.
    if (!lFromDocument || pContext.mVersion6.mOn)
        WriteObjectField(pContext, pSource);
    WriteObjectField(pContext, lOwner);
    lFile.FieldWriteS(pDestination.GetHierarchicalName());
    lFile.FieldWriteEnd();
    return true;
}

// The owner and the property name come before the destination here, because the reader must
// resolve the property before it goes on to the destination id.
bool WritePropertyToObject(EkzWriteContext& pContext, const EkzProperty& pSource, EkzObject* pDestination)
{
    if (!pSource.IsValid())
        return true;
    if (!pDestination)
        return false;
    // Here every attribute gives way to its first node, including those with a record of their
    // own, which Version6Holder would leave in place. An attribute without a node is still named
    // itself.
    if (pContext.mVersion6.mOn && pDestination->Is<EkzNodeAttribute>())
        if (EkzNode* lNode = static_cast<EkzNodeAttribute*>(pDestination)->GetNode(0))
            pDestination = lNode;
    EkzIO& lFile = pContext.File();
    EkzObject* lOwner = pSource.GetEkzObject();
    if (!lFile.IsBinary())
        WriteCommentsForConnections(pContext, PrefixedName(lOwner).Buffer(),
                                    PrefixedName(pDestination).Buffer());
    lFile.FieldWriteBegin(ConnectionField(pContext));
    lFile.FieldWriteS(EkzFields::kPropertyToObject);
    WriteObjectField(pContext, lOwner);
    lFile.FieldWriteS(pSource.GetHierarchicalName());
    WriteObjectField(pContext, pDestination);
    lFile.FieldWriteEnd();
    return true;
}

// Four values follow the kind: source owner, source name, destination owner, destination name.
// Either property being invalid counts as nothing to write, while a valid property without an
// owning object gives false.
bool WritePropertyToProperty(EkzWriteContext& pContext, const EkzProperty& pSource,
                             const EkzProperty& pDestination)
{
    if (!pSource.IsValid() || !pDestination.IsValid())
        return true;
    EkzObject* lSourceOwner = pSource.GetEkzObject();
    EkzObject* lDestinationOwner = pDestination.GetEkzObject();
    if (!lSourceOwner || !lDestinationOwner)
        return false;
    EkzIO& lFile = pContext.File();
    if (!lFile.IsBinary())
        WriteCommentsForConnections(pContext, PrefixedName(lSourceOwner).Buffer(),
                                    PrefixedName(lDestinationOwner).Buffer());
    lFile.FieldWriteBegin(ConnectionField(pContext));
    lFile.FieldWriteS(EkzFields::kPropertyToProperty);
    WriteObjectField(pContext, lSourceOwner);
    lFile.FieldWriteS(pSource.GetHierarchicalName());
    WriteObjectField(pContext, lDestinationOwner);
    lFile.FieldWriteS(pDestination.GetHierarchicalName());
    lFile.FieldWriteEnd();
    return true;
}

// The source objects of the object's root, fetched into the lists when asked; the list lasts
// until the next call.
const std::vector<EkzObject*>& RootSources(RootSourceLists& pLists, EkzObject& pObject, bool pFetch)
{
    // One unfiltered look at the root's sources serves both the objects and the properties.
    if (pFetch)
    {
        pLists.mSources.Clear();
        pObject.RootProperty.GetPropertyHandle().AppendSrcs(nullptr, pLists.mSources);
    }
    pLists.mObjects.clear();
    // Handles that are not roots stay in mSources for the property-to-object records; they are
    // skipped here, as are roots whose object cannot be found.
    for (int i = 0; i < pLists.mSources.GetCount(); ++i)
        if (pLists.mSources[i].IsRoot())
            if (EkzObject* lObject = EkzProperty(pLists.mSources[i]).GetEkzObject())
                pLists.mObjects.push_back(lObject);
    return pLists.mObjects;
}

// Writes every link that ends at this object, in three groups: objects linked to its root, then
// sources of its properties, then properties linked to its root. Links are recorded at their
// destination, so each is met once even though both ends know of it. An object that is not savable
// contributes nothing, not even the links of its properties.
void WriteObjectConnections(EkzWriteContext& pContext, RootSourceLists& pLists, EkzDocument& pDocument,
                            EkzObject& pObject)
{
    if (!IsSavable(&pObject))
        return;
    const std::vector<EkzObject*>& lSourceObjects = RootSources(pLists, pObject, true);
    // A version-6 file holds one document: sub-documents are named by "OD" records instead.
    if (pObject.Is<EkzDocument>() && !pContext.mVersion6.mOn)
        WriteDocumentToDocument(pContext, &pDocument, static_cast<EkzDocument*>(&pObject));
    else
    {
        for (EkzObject* lSource : lSourceObjects)
            if (IsSavable(lSource) && pContext.DocumentOf(*lSource) == &pDocument)
                WriteObjectToObject(pContext, lSource, &pObject);
    }

    const EkzProperty& lRoot = pObject.RootProperty;
    std::vector<EkzProperty> lConnected;
    // The known list holds bare property ids. They mean something only together with the page of
    // this object's root, from which the handles are rebuilt.
    if (const std::vector<int>* lKnown = pContext.mIds.BlockConnections(pObject))
    {
        // The property block's walk found them already.
        for (int lId : *lKnown)
            lConnected.push_back(EkzProperty(EkzPropertyHandle(lRoot.GetPropertyHandle().GetPage(), lId)));
    }
    else
    {
        // Without a known list the whole property tree is walked. Collecting first and writing
        // afterwards lets both paths share the loop below.
        for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lRoot.GetNextDescendent(lProperty))
            if (lProperty.GetPropertyHandle().GetSrcCount(nullptr) > 0)
                lConnected.push_back(lProperty);
    }
    for (const EkzProperty& lProperty : lConnected)
    {
        if (!IsSavable(lProperty))
            continue;
        const int lProperties = lProperty.GetSrcPropertyCount();
        for (int i = 0; i < lProperties; ++i)
        {
            const EkzProperty lSource = lProperty.GetSrcProperty(i);
            // The property and the object owning it must both be savable. A property without an
            // owner fails the second test, so WritePropertyToProperty is not handed one.
            if (IsSavable(lSource) && IsSavable(lSource.GetEkzObject()))
                WritePropertyToProperty(pContext, lSource, lProperty);
        }
        // Property sources are written before object sources, so a property that has both finds
        // them in that order when the records are read back in sequence.
        const int lObjects = lProperty.GetSrcObjectCount();
        for (int i = 0; i < lObjects; ++i)
        {
            EkzObject* lSource = lProperty.GetSrcObject(i);
            if (IsSavable(lSource))
                WriteObjectToProperty(pContext, pDocument, lSource, lProperty);
        }
    }
    // Most of the work ends here when the root has whole objects as sources and no properties: the
    // early return saves copying the list.
    bool lPropertySources = false;
    for (int i = 0; i < pLists.mSources.GetCount() && !lPropertySources; ++i)
        lPropertySources = !pLists.mSources[i].IsRoot();
    if (!lPropertySources)
        return;
    // Copied: the writes below look at other objects' sources.
    const EkzArray<EkzPropertyHandle> lRootSources = pLists.mSources;
    for (int i = 0; i < lRootSources.GetCount(); ++i)
        if (!lRootSources[i].IsRoot() && IsSavable(EkzProperty(lRootSources[i])))
            WritePropertyToObject(pContext, EkzProperty(lRootSources[i]), &pObject);
}
} // namespace

// Tells whether linking pSource under pDestination would close a ring of documents, by climbing
// from the destination through its holders. If A holds B and B holds C, putting A under C climbs
// C, B, A and finds the source, so the answer is true. A source that is no document cannot hold
// anything and gives false at once.
bool EkzConnectionRecord::WouldHoldItself(const EkzObject* pSource, const EkzObject* pDestination,
                                          int pDocumentCount)
{
    if (!IsOf(pSource, EkzDocument::ClassId))
        return false;
    const EkzObject* lHolder = pDestination;
    // Bounded by the documents that exist, should the holders already go round.
    for (int i = 0; lHolder && i <= pDocumentCount + 1; ++i)
    {
        if (lHolder == pSource)
            return true;
        lHolder = lHolder->GetDocument();
    }
    return false;
}

// Goes through the section's records in file order and rebuilds each link with the destination
// connecting its source. The objects must have been registered under their ids before, since an id
// that finds nothing drops the link without an error. A missing section is not a failure, and
// every path returns true.
bool EkzConnectionRecord::ReadSection(EkzReadContext& pContext, EkzDocument* pDocument)
{
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(EkzFields::kConnections))
        return true;
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadBlockBegin())
    {
        // The level stays as parsed while its records are read: the field is looked up once.
        const int lField = lFile.FieldGetIndex(EkzFields::kConnection);
        const int lCount = lFile.FieldGetInstanceCount(EkzFields::kConnection);
        // Whether the last source's class is a document's: links come mostly from objects of a
        // few classes, whose chains are walked once each.
        const EkzClassIdInfo* lSourceClass = nullptr;
        bool lSourceIsDocument = false;
        for (int i = 0; i < lCount; ++i)
        {
            EkzInt64 lIds[2] = {0, 0};
            // A plain record has its two ids in hand and stays unopened. Anything else is opened
            // here, and a record that does not open is passed over.
            const bool lPlain = ReadObjectToObjectIds(lFile, lField, i, lIds);
            if (!lPlain && !lFile.FieldReadBegin(lField, i))
                continue;
            if (pContext.mProgress.mHandler && !pContext.mProgress.mPaused)
                pContext.mProgress.mHandler->Update(1.0f, "");
            // The zeros are needed: ReadKind may fill 31 characters and leaves the last byte
            // alone.
            char lKind[32] = {0};
            if (!lPlain)
                ReadKind(lFile, lKind);

            // A name is read only once its object was found.
            auto lReadProperty = [&](EkzObject* pObject) {
                return pObject ? pObject->RootProperty.FindHierarchical(lFile.FieldReadS(), true)
                               : EkzProperty();
            };
            if (lPlain || std::strcmp(lKind, EkzFields::kObjectToObject) == 0 ||
                std::strcmp(lKind, EkzFields::kObjectToDocument) == 0)
            {
                // The second id is looked up only after the first was found. In an opened record
                // the reads must come in this order, source before destination.
                EkzObject* lSrc = pContext.GetObjectFromId(lPlain ? lIds[0] : lFile.FieldReadLL());
                EkzObject* lDst =
                    lSrc ? pContext.GetObjectFromId(lPlain ? lIds[1] : lFile.FieldReadLL()) : nullptr;
                const EkzClassIdInfo* lClass = lSrc ? lSrc->GetClassId().GetClassIdInfo() : nullptr;
                // The document test is repeated only when the class changes. A file with a
                // thousand links from nodes in a row asks it once.
                if (lClass != lSourceClass)
                {
                    lSourceClass = lClass;
                    lSourceIsDocument = IsOf(lSrc, EkzDocument::ClassId);
                }
                // A file may name documents in a circle; walks over the document tree must end.
                if (lSrc && lDst &&
                    !(lSourceIsDocument &&
                      WouldHoldItself(lSrc, lDst, pContext.mManager.GetDocumentCount())) &&
                    (!IsLinked(*lSrc, *lDst) || IsRepeatable(lSrc, lDst)))
                    lDst->RootProperty.ConnectSrcObject(lSrc);
            }
            else if (std::strcmp(lKind, EkzFields::kPropertyToObject) == 0)
            {
                EkzObject* lSrc = pContext.GetObjectFromId(lFile.FieldReadLL());
                EkzProperty lSrcProperty = lReadProperty(lSrc);
                EkzObject* lDst =
                    lSrcProperty.IsValid() ? pContext.GetObjectFromId(lFile.FieldReadLL()) : nullptr;
                // Already connected pairs are left alone, here and in the branches below, so a
                // record given twice makes one link.
                if (lDst && !lDst->RootProperty.IsConnectedSrcProperty(lSrcProperty))
                    lDst->RootProperty.ConnectSrcProperty(lSrcProperty);
            }
            else if (std::strcmp(lKind, EkzFields::kObjectToProperty) == 0)
            {
                // Both ids come before the property name, unlike in the property-to-object branch,
                // as the writer stores source, owner and then name.
                EkzObject* lSrc = pContext.GetObjectFromId(lFile.FieldReadLL());
                EkzObject* lDst = lSrc ? pContext.GetObjectFromId(lFile.FieldReadLL()) : nullptr;
                EkzProperty lDstProperty = lReadProperty(lDst);
                if (lDstProperty.IsValid() && !lDstProperty.IsConnectedSrcObject(lSrc))
                    lDstProperty.ConnectSrcObject(lSrc);
            }
            else if (std::strcmp(lKind, EkzFields::kPropertyToProperty) == 0)
            {
                EkzObject* lSrc = pContext.GetObjectFromId(lFile.FieldReadLL());
                EkzProperty lSrcProperty = lReadProperty(lSrc);
                EkzObject* lDst =
                    lSrcProperty.IsValid() ? pContext.GetObjectFromId(lFile.FieldReadLL()) : nullptr;
                EkzProperty lDstProperty = lReadProperty(lDst);
                if (lDstProperty.IsValid() && !lDstProperty.IsConnectedSrcProperty(lSrcProperty))
                    lDstProperty.ConnectSrcProperty(lSrcProperty);
            }
            else if (std::strcmp(lKind, EkzFields::kDocumentToProperty) == 0)
            {
                // The record holds the owner and the name alone; the source is the document given
                // by the caller. Without one the link is dropped.
                EkzObject* lDst = pContext.GetObjectFromId(lFile.FieldReadLL());
                EkzProperty lDstProperty = lReadProperty(lDst);
                if (pDocument && lDstProperty.IsValid() && !lDstProperty.IsConnectedSrcObject(pDocument))
                    lDstProperty.ConnectSrcObject(pDocument);
            }
            // Plain records were never opened, and closing one would end the enclosing field
            // instead. A kind that none of the branches knows also arrives here and is closed
            // without a link.
            if (!lPlain)
                lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

// Writes one section for the whole document tree: the documents are collected first, then each
// contributes the links of its own sources through WriteObjectConnections. Without a document no
// section is written at all.
void EkzConnectionRecord::WriteSection(EkzWriteContext& pContext, EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    EkzIO& lFile = pContext.File();
    EkzDocumentRecord::WriteSectionComments(pContext, " Object connections");
    lFile.FieldWriteBegin(EkzFields::kConnections);
    lFile.FieldWriteBlockBegin();
    EkzArray<EkzDocument*> lDocuments;
    EkzWriteIds::CollectDocumentHiearchy(lDocuments, *pDocument);
    const bool lCharacters = pContext.GetOption("Character", true);
    RootSourceLists lLists;
    for (int d = 0; d < lDocuments.GetCount(); ++d)
    {
        EkzDocument& lDocument = *lDocuments[d];
        // Entries of the source lists stay in place while other documents' lists are fetched.
        const std::vector<EkzObject*>& lSources = pContext.mIds.SourcesOf(lDocument);
        // Control-set plugs and characters first, as readers rebuild characters from them.
        std::unordered_set<const EkzObject*> lDone;
        if (lDocument.Is<EkzScene>() && lCharacters)
        {
            EkzScene& lScene = static_cast<EkzScene&>(lDocument);
            for (int i = 0; i < lScene.GetControlSetPlugCount(); ++i)
                if (EkzControlSetPlug* lPlug = lScene.GetControlSetPlug(i))
                {
                    WriteObjectConnections(pContext, lLists, lDocument, *lPlug);
                    lDone.insert(lPlug);
                }
            // Plugs come from the scene's own list, characters are picked out of the document's
            // sources by their constraint type.
            for (EkzObject* lObject : lSources)
                if (lObject->Is<EkzConstraint>() && lDone.count(lObject) == 0 &&
                    static_cast<EkzConstraint*>(lObject)->GetConstraintType() == EkzConstraint::eCharacter)
                {
                    WriteObjectConnections(pContext, lLists, lDocument, *lObject);
                    lDone.insert(lObject);
                }
        }
        // The remaining objects in their source order, less those written above. An empty set
        // skips the lookup for each object.
        for (EkzObject* lObject : lSources)
            if (lDone.empty() || lDone.count(lObject) == 0)
                WriteObjectConnections(pContext, lLists, lDocument, *lObject);
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

// Writes the section for a single document in the version-6 form. Ordinary objects come first,
// then plugs, then constraints, and last the records telling which document a moved object belongs
// to. These records use names, so the root's name is changed while the section is being written.
void EkzConnectionRecord::WriteSection6(EkzWriteContext& pContext, EkzDocument& pDocument,
                                        const std::vector<std::pair<EkzObject*, EkzDocument*>>& pMoved)
{
    EkzIO& lFile = pContext.File();
    EkzDocumentRecord::WriteSectionComments(pContext, " Object connections");
    lFile.FieldWriteBegin(EkzFields::kConnections);
    lFile.FieldWriteBlockBegin();
    EkzScene* lScene = pDocument.Is<EkzScene>() ? static_cast<EkzScene*>(&pDocument) : nullptr;
    EkzNode* lRoot = lScene ? lScene->GetRootNode() : nullptr;
    // Records name the root "Model::Scene", which readers take for the root node; its own name
    // comes back however the section ends.
    struct RootName
    {
        EkzNode* mRoot;
        EkzString mName;
        ~RootName()
        {
            if (mRoot)
                mRoot->SetName(mName.Buffer());
        }
    } lRootName{lRoot, lRoot ? EkzString(lRoot->GetName()) : EkzString()};
    if (lRoot)
        lRoot->SetName("Scene");
    RootSourceLists lLists;
    const std::vector<EkzObject*> lSources = pContext.mIds.SourcesOf(pDocument);
    // Plugs and constraints are held back, as they depend on options and have a place of their own
    // further down.
    for (EkzObject* lObject : lSources)
        if (!lObject->Is<EkzControlSetPlug>() && !lObject->Is<EkzConstraint>())
            WriteObjectConnections(pContext, lLists, pDocument, *lObject);
    if (lScene)
    {
        const bool lCharacters = pContext.GetOption("Character", true);
        const bool lConstraints = pContext.GetOption("Constraint", true);
        if (lCharacters)
            for (int i = 0; i < lScene->GetControlSetPlugCount(); ++i)
                if (EkzControlSetPlug* lPlug = lScene->GetControlSetPlug(i))
                    WriteObjectConnections(pContext, lLists, pDocument, *lPlug);
        for (EkzObject* lObject : lSources)
        {
            if (!lObject->Is<EkzConstraint>())
                continue;
            const bool lCharacter =
                static_cast<EkzConstraint*>(lObject)->GetConstraintType() == EkzConstraint::eCharacter;
            // A character follows the "Character" option and every other constraint follows
            // "Constraint", so either group can be left out without the other.
            if (lCharacter ? lCharacters : lConstraints)
                WriteObjectConnections(pContext, lLists, pDocument, *lObject);
        }
    }
    for (const std::pair<EkzObject*, EkzDocument*>& lMoved : pMoved)
    {
        // An object whose document is the one being written needs no such record; a pair with a
        // missing half is passed over.
        if (!lMoved.first || !lMoved.second || lMoved.second == &pDocument)
            continue;
        lFile.FieldWriteBegin(ConnectionField(pContext));
        lFile.FieldWriteS(EkzFields::kObjectToDocument);
        lFile.FieldWriteS(PrefixedName(lMoved.first));
        lFile.FieldWriteS(PrefixedName(lMoved.second));
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
