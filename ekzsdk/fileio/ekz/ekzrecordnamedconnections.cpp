// The Connections section of version-5 and version-6 files, read.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnamedconnections.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconnections.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cstring>

namespace
{
const char* const kConnections = "Connections";
const char* const kConnect = "Connect";

// A null object is of no class, so callers may ask without a check of their own.
bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}

// What one record links; a property is used where it is valid, else the object's root.
struct Link
{
    // Both objects must be set for Connect to do anything. Leaving one null is how the readers
    // below drop a record they cannot resolve.
    EkzObject* mSource = nullptr;
    EkzObject* mDestination = nullptr;
    EkzProperty mSourceProperty;
    EkzProperty mDestinationProperty;
};

// Each connection once, however often the file repeats it.
void Connect(const Link& pLink)
{
    // Records of an unknown kind end here too, as no branch fills their link.
    if (!pLink.mSource || !pLink.mDestination)
        return;
    EkzProperty lDestination =
        pLink.mDestinationProperty.IsValid() ? pLink.mDestinationProperty : EkzProperty(pLink.mDestination->RootProperty);
    // With a source property given, the source object serves only the null check above.
    if (pLink.mSourceProperty.IsValid())
    {
        if (!lDestination.IsConnectedSrcProperty(pLink.mSourceProperty))
            lDestination.ConnectSrcProperty(pLink.mSourceProperty);
    }
    else if (!lDestination.IsConnectedSrcObject(pLink.mSource))
    {
        lDestination.ConnectSrcObject(pLink.mSource);
    }
}

// The object of the next name and, only when it is found, the property of the name after it;
// the object is kept only when both are found.
template <class FindObject, class FindProperty>
void ResolveEnd(const FindObject& pFindObject, const FindProperty& pFindProperty, EkzObject*& pObject,
             EkzProperty& pProperty)
{
    // When the object is not found, the property's name stays unread and pObject stays null, so
    // Connect drops the record whatever the later reads return.
    if (EkzObject* lObject = pFindObject())
    {
        pProperty = pFindProperty(lObject);
        // An object whose property is missing is not kept either. If it were, Connect would fall
        // back to its root and make a link the file never described.
        if (pProperty.IsValid())
            pObject = lObject;
    }
}

// Reads the records of the section, if any, handing each begun record to pRecord.
template <class Record> void ReadRecords(EkzReadContext& pContext, const Record& pRecord)
{
    // A file without this section simply has no records; it is not an error.
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(kConnections))
        return;
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadBlockBegin())
    {
        const int lCount = lFile.FieldGetInstanceCount(kConnect);
        for (int i = 0; i < lCount; ++i)
        {
            // A record that cannot be opened is passed over and needs no closing call.
            if (!lFile.FieldReadBegin(kConnect, i))
                continue;
            const EkzString lKind = lFile.FieldReadC();
            // The kind is the record's first value, and pRecord reads the following ones in order
            // from the same open field. A return inside pRecord ends only that record, since the
            // field is closed here.
            pRecord(lKind);
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}
} // namespace

// Moves the destination from a node to its first attribute when the source is a deformer, a
// weighted map, or a texture and the node carries a light or camera. A texture linked to any other
// node stays on the node, and a destination that is not a node is left alone.
void EkzNamedConnectionRecord::ConvertConnectionSrcDst(EkzObject*& pSource, EkzObject*& pDestination)
{
    if (!pSource || !IsOf(pDestination, EkzNode::ClassId))
        return;
    EkzNode* lNode = static_cast<EkzNode*>(pDestination);
    const bool lToAttribute = IsOf(pSource, EkzDeformer::ClassId) || IsOf(pSource, EkzGeometryWeightedMap::ClassId) ||
                              (IsOf(pSource, EkzTexture::ClassId) && (lNode->GetLight() || lNode->GetCamera()));
    // This may leave the destination null. The texture case in ReadSection6 tests for that, and
    // Connect skips such a link.
    if (lToAttribute)
        pDestination = lNode->GetNodeAttributeByIndex(0);
}

// Links objects by the names in each record. The kind gives the two ends, source first: O stands
// for an object and P for a property of one, so "PO" holds an object, its property and then the
// destination object. The names must be read in that order, as each read takes the next value.
bool EkzNamedConnectionRecord::ReadSection6(EkzReadContext& pContext, EkzDocument* pDocument)
{
    const EkzReadNames& lNames = pContext.mNames;
    const int lDocuments = pContext.mManager.GetDocumentCount();
    ReadRecords(pContext, [&](const EkzString& pKind) {
        EkzIO& lFile = pContext.File();
        // Reported before any name is resolved, so records that end up linking nothing count as
        // well.
        if (pContext.mProgress.mHandler && !pContext.mProgress.mPaused)
            pContext.mProgress.mHandler->Update(1.0f, "");
        // Each name is read only while the record still names known things, and used before the
        // next value is read.
        auto lObject = [&]() { return lNames.Find(lFile.FieldReadC()); };
        // Needs a found object, which ResolveEnd guarantees by calling it only then.
        auto lProperty = [&](EkzObject* pObject) {
            return pObject->RootProperty.FindHierarchical(lFile.FieldReadC(), true);
        };
        Link lLink;
        const char* lKind = pKind.Buffer();
        if (std::strcmp(lKind, "OO") == 0 || std::strcmp(lKind, "OD") == 0)
        {
            lLink.mSource = lObject();
            lLink.mDestination = lObject();
            // Runs before the check below, so that the check sees the ends that will really be
            // linked.
            ConvertConnectionSrcDst(lLink.mSource, lLink.mDestination);
            // Walks over the document tree must end.
            if (EkzConnectionRecord::WouldHoldItself(lLink.mSource, lLink.mDestination, lDocuments))
                return;
        }
        else if (std::strcmp(lKind, "PO") == 0)
        {
            ResolveEnd(lObject, lProperty, lLink.mSource, lLink.mSourceProperty);
            lLink.mDestination = lObject();
        }
        else if (std::strcmp(lKind, "OP") == 0)
        {
            lLink.mSource = lObject();
            EkzObject* lDestination = lObject();
            if (!lDestination)
                return;
            const EkzString lName = lFile.FieldReadC();
            if (lName == "Background Texture" || lName == "Foreground Texture")
            {
                // A camera's textures were written on its node.
                lLink.mDestination = lDestination;
                ConvertConnectionSrcDst(lLink.mSource, lLink.mDestination);
                if (!lLink.mDestination)
                    return;
                // The destination is already set here, so if the property is not found Connect
                // links to the object's root. The branch below differs: there a missing property
                // drops the record.
                lLink.mDestinationProperty = lLink.mDestination->RootProperty.FindHierarchical(lName.Buffer(), true);
            }
            else
            {
                lLink.mDestinationProperty = lDestination->RootProperty.FindHierarchical(lName.Buffer(), true);
                if (lLink.mDestinationProperty.IsValid())
                    lLink.mDestination = lDestination;
            }
        }
        else if (std::strcmp(lKind, "PP") == 0)
        {
            ResolveEnd(lObject, lProperty, lLink.mSource, lLink.mSourceProperty);
            ResolveEnd(lObject, lProperty, lLink.mDestination, lLink.mDestinationProperty);
        }
        else if (std::strcmp(lKind, "EP") == 0)
        {
            // The first name is not used but has to be read, or the next read would take it for
            // the destination object. The document itself is the source.
            lFile.FieldReadC();
            lLink.mSource = pDocument;
            ResolveEnd(lObject, lProperty, lLink.mDestination, lLink.mDestinationProperty);
        }
        Connect(lLink);
    });
    // Names that cannot be resolved are passed over without a message, so the result is true in
    // every case.
    return true;
}

// Works like ReadSection6 but knows only the kinds "OO", "PO" and "OP"; any other leaves the link
// empty and Connect ignores it. Destinations are taken as named, without the move from a node to
// its attribute.
bool EkzNamedConnectionRecord::ReadSection5(EkzReadContext& pContext)
{
    const EkzReadNames& lNames = pContext.mNames;
    const int lDocuments = pContext.mManager.GetDocumentCount();
    ReadRecords(pContext, [&](const EkzString& pKind) {
        EkzIO& lFile = pContext.File();
        auto lObject = [&]() { return lNames.Find(lFile.FieldReadC()); };
        // Among the object's own properties, by their whole name.
        auto lProperty = [&](EkzObject* pObject) {
            return EkzProperty(pObject->RootProperty.GetPropertyHandle().Find(lFile.FieldReadC(), true));
        };
        Link lLink;
        const char* lKind = pKind.Buffer();
        if (std::strcmp(lKind, "OO") == 0)
        {
            lLink.mSource = lObject();
            lLink.mDestination = lObject();
            if (EkzConnectionRecord::WouldHoldItself(lLink.mSource, lLink.mDestination, lDocuments))
                return;
        }
        else if (std::strcmp(lKind, "PO") == 0)
        {
            ResolveEnd(lObject, lProperty, lLink.mSource, lLink.mSourceProperty);
            lLink.mDestination = lObject();
        }
        else if (std::strcmp(lKind, "OP") == 0)
        {
            lLink.mSource = lObject();
            // There is no special case for camera textures here: a property not found on the named
            // object drops the record.
            ResolveEnd(lObject, lProperty, lLink.mDestination, lLink.mDestinationProperty);
        }
        Connect(lLink);
    });
    return true;
}
