// The version-6 reader's description, references, definitions and objects: which object each
// field of the object section makes, by type and subtype, merged with its class's template and
// mapped under its full name for the sections read after it.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzobjectmetadata.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cstring>
#include <set>

namespace
{
// Reads the sections of a version-6 file that lead from its document name to its finished objects.
// The references read first are resolved against the manager's open documents, and the definitions
// yield the list of types that drives the object section. For each object field, ReadObject first
// offers the type to ReadOwnKind, then to the table of standard rows, and last to the
// runtime-class reader. The object map in mContext ties these steps together: an object is entered
// under its full name once made, and a later internal reference is looked up there, so types have
// to be listed and references resolved before objects are read.
const char* const kReferenceTo = "ReferenceTo";
const char* const kFilePathUrl = "FilePathUrl";
const char* const kReference = "Reference";
const char* const kExternal = "External";

// Gives each class's Reset the one signature that the mReset column of the table can hold. The
// cast is unchecked, so T has to match the class named in the same row.
template <class T> void ResetAs(EkzObject& pObject)
{
    static_cast<T&>(pObject).Reset();
}

// The names of the nested "Document" fields at the current level, from the root down.
std::vector<EkzString> ReadDocumentNames(EkzIO& pFile)
{
    std::vector<EkzString> lNames;
    // One level at a time, without recursion: the nesting comes from the file.
    int lDepth = 0;
    // Each pass goes one level deeper, since the block opened below stays open while the next
    // "Document" is looked for. "A" holding "B" gives the names {"A", "B"}.
    while (pFile.FieldReadBegin(EkzFields::kDocument))
    {
        lNames.push_back(pFile.FieldReadS());
        // A document without a block is the innermost one. Its name is kept, but its field is
        // closed here because lDepth counts just the levels whose block was opened.
        if (!pFile.FieldReadBlockBegin())
        {
            pFile.FieldReadEnd();
            break;
        }
        ++lDepth;
    }
    // Closes the open levels from the inside out, block before field, so the file stands where it
    // did before the call.
    for (int i = 0; i < lDepth; ++i)
    {
        pFile.FieldReadBlockEnd();
        pFile.FieldReadEnd();
    }
    return lNames;
}

// Joins the first pCount names with "::". From {"A", "B", "C"} a count of 2 gives "A::B", a count
// of 0 gives an empty string, and a count beyond the size stops at the last name.
EkzString JoinNames(const std::vector<EkzString>& pNames, size_t pCount)
{
    EkzString lText;
    for (size_t i = 0; i < pCount && i < pNames.size(); ++i)
    {
        if (i > 0)
            lText += "::";
        lText += pNames[i];
    }
    return lText;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Properties and the object map

bool EkzReaderEkz6::ReadProperties(EkzObject& pObject, EkzIO& pIO, bool pAttributeRecords)
{
    return Ekz6PropertyRecordReader(pIO, mManager, GetStatus()).ReadProperties(pObject, pAttributeRecords);
}

// The property reader is built anew for each call, so the progress handler and its paused state
// are taken from the context as they are at that moment.
bool EkzReaderEkz6::ReadPropertiesAndFlags(EkzObject& pObject, EkzIO& pIO, bool pAttributeRecords)
{
    Ekz6PropertyRecordReader lReader(pIO, mManager, GetStatus());
    lReader.SetProgress(mContext->mProgress.mHandler);
    lReader.SetProgressPaused(mContext->mProgress.mPaused);
    return lReader.ReadPropertiesAndFlags(pObject, pAttributeRecords);
}

// Callers have to expect null, both for a name that was not mapped and for one that UnmapObject
// has cleared.
EkzObject* EkzReaderEkz6::FindObject(const char* pFullName) const
{
    return mContext->mNames.Find(pFullName);
}

void EkzReaderEkz6::MapObject(const EkzString& pFullName, EkzObject* pObject)
{
    // The first object of a name keeps it, as the records that follow name the first.
    mContext->mNames.Add(pFullName.Buffer(), pObject);
}

void EkzReaderEkz6::UnmapObject(const EkzString& pFullName)
{
    // The object is looked up before the name is cleared, because its id entry is removed by
    // pointer and the map is the one place here that leads to it.
    EkzObject* lObject = mContext->mNames.Find(pFullName.Buffer());
    if (!lObject)
        return;
    // The records both readers share may have entered it under an id too.
    mContext->RemoveObjectId(lObject);
    mContext->mNames.Set(pFullName.Buffer(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Description, references, definitions

void EkzReaderEkz6::ReadDescriptionSection(EkzDocument& pDocument)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin(EkzFields::kDocument))
        return;
    // A description without a block leaves the document's names as they were, while a block
    // without a name field sets both of them to the empty default.
    if (lFile.FieldReadBlockBegin())
    {
        const EkzString lName = lFile.FieldReadS(EkzFields::kName, "");
        pDocument.SetInitialName(lName.Buffer());
        pDocument.SetName(lName.Buffer());
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// Handles two lists in turn. The file paths are announced to listeners of the document as events,
// and the references are stored in pReferences for ResolveReferences and ReadObjectSection to use.
void EkzReaderEkz6::ReadReferenceSection(EkzDocument& pDocument, Ekz6TypeReadReferences& pReferences)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin(EkzFields::kReferences))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        const int lFiles = lFile.FieldGetInstanceCount(kFilePathUrl);
        for (int i = 0; i < lFiles; ++i)
        {
            if (!lFile.FieldReadBegin(kFilePathUrl, i))
                continue;
            // One event is sent for each path that can be opened. Without a block it carries the
            // path alone, with class and document names left at their defaults.
            EkzEventReferencedDocument lEvent;
            lEvent.mFilePathUrl = lFile.FieldReadS();
            if (lFile.FieldReadBlockBegin())
            {
                lEvent.mClassName = lFile.FieldReadS("ObjectType", "");
                const std::vector<EkzString> lNames = ReadDocumentNames(lFile);
                if (!lNames.empty())
                {
                    // The innermost name is the document itself and the ones above it are its
                    // parents. {"Root", "Lib", "Doc"} gives the name "Doc" and the parent
                    // "Root::Lib"; the check for an empty list keeps size() - 1 from wrapping
                    // around.
                    lEvent.mDocumentName = lNames.back();
                    lEvent.mParentFullName = JoinNames(lNames, lNames.size() - 1);
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            pDocument.Emit(lEvent);
        }
        const int lReferences = lFile.FieldGetInstanceCount(kReference);
        for (int i = 0; i < lReferences; ++i)
        {
            if (!lFile.FieldReadBegin(kReference, i))
                continue;
            // The values of a field are read in sequence: first the reference's name, then the
            // word that marks it as external. Swapping these two lines would swap their meanings.
            const EkzString lName(lFile.FieldReadS());
            const bool lExternal = std::strcmp(lFile.FieldReadS(), kExternal) == 0;
            EkzString lObject;
            std::vector<EkzString> lNames;
            if (lFile.FieldReadBlockBegin())
            {
                lObject = lFile.FieldReadS("Object", "");
                lNames = ReadDocumentNames(lFile);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            // Both the outermost document name and the whole joined path are handed over. A
            // reference without a block passes empty strings for the object and the documents.
            pReferences.AddReference(lExternal, lName.Buffer(), lObject.Buffer(),
                                     lNames.empty() ? "" : lNames.front().Buffer(),
                                     JoinNames(lNames, lNames.size()).Buffer());
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// Offers every other document of the manager to the references, in one of two ways depending on
// whether it shares this document's root.
void EkzReaderEkz6::ResolveReferences(EkzDocument& pDocument, Ekz6TypeReadReferences& pReferences)
{
    if (pReferences.GetCount() == 0)
        return;
    EkzDocument* lRoot = pDocument.GetRootDocument();
    const bool lLibrary = pDocument.Is<EkzLibrary>();
    // The manager's own three library containers are kept out of the search within a shared root,
    // though one under a different root is still offered by the first branch below.
    std::set<EkzDocument*> lExcluded;
    lExcluded.insert(mManager.GetRootLibrary());
    lExcluded.insert(mManager.GetUserLibraries());
    lExcluded.insert(mManager.GetSystemLibraries());
    for (int i = 0; i < mManager.GetDocumentCount(); ++i)
    {
        EkzDocument* lCandidate = mManager.GetDocument(i);
        if (!lCandidate || lCandidate == &pDocument)
            continue;
        // A document under another root is offered with the flag false. One under the same root is
        // offered, with the flag true, just when both it and the document being read are
        // libraries.
        if (lCandidate->GetRootDocument() != lRoot)
            pReferences.ResolveForDocument(&pDocument, lCandidate, false);
        else if (lLibrary && lCandidate->Is<EkzLibrary>() && !lExcluded.count(lCandidate))
            pReferences.ResolveForDocument(&pDocument, lCandidate, true);
    }
    // An unresolved external reference marks the read as failed without stopping it here.
    // ReadObject takes care that a later success does not wipe this status out.
    if (!pReferences.AreAllExternalReferencesResolved())
        GetStatus().SetCode(EkzStatus::eFailure, "Unresolved external references");
}

// The order of pTypes becomes the order in which ReadObjectSection makes objects, and a type
// absent from the list is not read there at all.
void EkzReaderEkz6::ReadDefinitionSection(std::vector<EkzString>& pTypes)
{
    // Types are listed once, characters as constraints, with the templates of their classes.
    EkzDefinitionsRecord::Read(*mContext, pTypes);
}

// ---------------------------------------------------------------------------------------------
// Objects

// The kinds made the standard way: the class (or the referenced object's clone), its template,
// its kind's reader, the object map and the document. Kinds of a scene only are made in other
// documents as objects of runtime classes, deformers not at all.
struct EkzReaderEkz6::StandardRow
{
    const char* mType;
    // Null for any subtype.
    const char* mSubType;
    // Held by address, which lets ReadObject recognize the file texture row by comparing pointers.
    const EkzClassId* mClass;
    bool mSceneOnly;
    // Geometry goes to the scene's geometry and is destroyed when its reader refuses it; a clone
    // of a referenced geometry is emptied first, since the file holds it whole again.
    bool mGeometry;
    // Null where a clone is left as it is. ReadObject calls it for clones alone, since a newly
    // created object has nothing to empty.
    void (*mReset)(EkzObject&);
    // The result decides the object's fate for geometry rows. For the other rows it is ignored and
    // the object is kept.
    bool (EkzReaderEkz6::*mReader)(EkzObject&);
};

const EkzReaderEkz6::StandardRow* EkzReaderEkz6::FindStandardRow(const EkzString& pType,
                                                                 const EkzString& pSubType)
{
    // The first matching row wins, so a row with a subtype has to stand before the row of the same
    // type that takes any. If the two "Collection" rows changed places, a "SelectionSet" would be
    // made as a plain collection.
    static const StandardRow kRows[] = {
        {"Geometry", "Mesh", &EkzMesh::ClassId, false, true, &ResetAs<EkzMesh>, &EkzReaderEkz6::ReadMesh},
        {"Geometry", "Subdiv", &EkzSubDiv::ClassId, false, true, nullptr, &EkzReaderEkz6::ReadSubdiv},
        {"Geometry", "Nurb", &EkzNurbs::ClassId, false, true, &ResetAs<EkzNurbs>, &EkzReaderEkz6::ReadNurb},
        {"Geometry", "NurbsSurface", &EkzNurbsSurface::ClassId, false, true, &ResetAs<EkzNurbsSurface>,
         &EkzReaderEkz6::ReadNurbsSurface},
        {"Geometry", "Patch", &EkzPatch::ClassId, false, true, &ResetAs<EkzPatch>, &EkzReaderEkz6::ReadPatch},
        {"Geometry", "NurbsCurve", &EkzNurbsCurve::ClassId, false, true, &ResetAs<EkzNurbsCurve>,
         &EkzReaderEkz6::ReadNurbsCurve},
        {"Geometry", "TrimNurbsSurface", &EkzTrimNurbsSurface::ClassId, false, true,
         &ResetAs<EkzTrimNurbsSurface>, &EkzReaderEkz6::ReadTrimNurbsSurface},
        {"Geometry", "Boundary", &EkzBoundary::ClassId, false, true, &ResetAs<EkzBoundary>,
         &EkzReaderEkz6::ReadBoundary},
        {"Texture", nullptr, &EkzFileTexture::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadFileTexture},
        {"Thumbnail", nullptr, &EkzThumbnail::ClassId, false, false, nullptr, &EkzReaderEkz6::ReadThumbnail},
        {"Video", nullptr, &EkzVideo::ClassId, false, false, nullptr, &EkzReaderEkz6::ReadVideo},
        {"Deformer", "Skin", &EkzSkin::ClassId, true, false, nullptr, &EkzReaderEkz6::ReadSkin},
        {"Deformer", "Cluster", &EkzCluster::ClassId, true, false, nullptr, &EkzReaderEkz6::ReadCluster},
        {"Deformer", "VertexCacheDeformer", &EkzVertexCacheDeformer::ClassId, true, false, nullptr,
         &EkzReaderEkz6::ReadVertexCacheDeformer},
        {"Container", nullptr, &EkzContainer::ClassId, true, false, nullptr, &EkzReaderEkz6::ReadContainer},
        {"Cache", nullptr, &EkzCache::ClassId, true, false, nullptr, &EkzReaderEkz6::ReadCache},
        {"Implementation", nullptr, &EkzImplementation::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadImplementation},
        {"BindingTable", nullptr, &EkzBindingTable::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadBindingTable},
        {"BindingOperator", nullptr, &EkzBindingOperator::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadBindingOperator},
        {"SelectionNode", nullptr, &EkzSelectionNode::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadSelectionNode},
        {"Collection", "SelectionSet", &EkzSelectionSet::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadSelectionSet},
        {"Collection", nullptr, &EkzCollection::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadCollection},
        {"Document", nullptr, &EkzDocument::ClassId, false, false, nullptr, &EkzReaderEkz6::ReadDocument},
        {"LayeredTexture", nullptr, &EkzLayeredTexture::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadLayeredTexture},
        {"ObjectMetaData", nullptr, &EkzObjectMetaData::ClassId, false, false, nullptr,
         &EkzReaderEkz6::ReadKind},
    };
    for (const StandardRow& lRow : kRows)
    {
        // A type without a catch-all row can end up unmatched: "Geometry" with a subtype not
        // listed gives null, and ReadObject then makes a runtime object of it. The pointer
        // returned stays valid because the table is static.
        if (pType == lRow.mType && (!lRow.mSubType || pSubType == lRow.mSubType))
            return &lRow;
    }
    return nullptr;
}

void EkzReaderEkz6::ReadObjectSection(EkzDocument& pDocument, const std::vector<EkzString>& pTypes,
                                      Ekz6TypeReadReferences& pReferences)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("Objects"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        // Objects are made type by type in the order of pTypes, not in the order they stand in the
        // file. An internal reference therefore finds its target only if that was mapped earlier
        // in this walk.
        for (const EkzString& lType : pTypes)
        {
            const int lCount = lFile.FieldGetInstanceCount(lType.Buffer());
            for (int i = 0; i < lCount; ++i)
            {
                if (!lFile.FieldReadBegin(lType.Buffer(), i))
                    continue;
                // The values come in a fixed sequence: full name, subtype, then optionally the
                // "ReferenceTo" marker and the name of the reference. Each read moves on to the
                // next value.
                const EkzString lFullName(lFile.FieldReadS());
                SetObjectBeingRead(lFullName.Buffer());
                // The stripped name is what the object is created with, while the full name with
                // its prefix stays the key of the object map.
                const EkzString lName = EkzObject::StripPrefix(lFullName.Buffer());
                const EkzString lSubType(lFile.FieldReadS());
                EkzObject* lReferenced = nullptr;
                // The remaining count is tested first, so the marker is read only when a third
                // value exists.
                if (lFile.FieldReadGetRemain() > 0 && std::strcmp(lFile.FieldReadS(), kReferenceTo) == 0)
                {
                    EkzString lObjectName;
                    bool lExternal = false;
                    EkzObject* lResolved = nullptr;
                    // An external reference brings its resolved object along, and an internal one
                    // gives a name to look up among the objects mapped so far. If neither yields
                    // an object, lReferenced stays null and the object is read as one without a
                    // reference.
                    if (pReferences.GetReferenceResolution(lFile.FieldReadS(), lObjectName, lExternal, lResolved))
                        lReferenced = lExternal ? lResolved : FindObject(lObjectName.Buffer());
                }
                // An object whose field has no block is passed over: nothing is created or mapped
                // for it.
                if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
                {
                    ReadObject(pDocument, lType, lSubType, lName, lFullName, lReferenced, pReferences);
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    // Cleared at the end so that the last object's name does not linger after the section is done.
    SetObjectBeingRead(nullptr);
}

void EkzReaderEkz6::ReadObject(EkzDocument& pDocument, const EkzString& pType, const EkzString& pSubType,
                               const EkzString& pName, const EkzString& pFullName, EkzObject* pReferenced,
                               Ekz6TypeReadReferences& pReferences)
{
    EkzStatus& lStatus = GetStatus();
    // This has to be a copy, since lStatus refers to the live status that the readers below may
    // overwrite.
    const EkzStatus lEarlier = lStatus;
    // True means the type has been dealt with, even if no object came of it, so neither the table
    // nor the runtime classes are tried after that.
    if (!ReadOwnKind(pDocument, pType, pSubType, pName, pFullName, pReferenced, pReferences))
    {
        const StandardRow* lRow = FindStandardRow(pType, pSubType);
        const bool lScene = mContext->mScene != nullptr;
        if (lRow && (!lRow->mSceneOnly || lScene))
        {
            // Copied from the row because the texture case below may put another class in its
            // place, and the shared table must stay unchanged.
            EkzClassId lClass = *lRow->mClass;
            bool lKind = true;
            if (lRow->mClass == &EkzFileTexture::ClassId)
            {
                // A texture definition class of the manager stands in for the file texture.
                const EkzClassId lDefinition = mManager.FindClass("HLVRTextureDefinition");
                if (lDefinition.IsValid())
                {
                    lClass = lDefinition;
                    // A definition class that does not derive from the file texture leads to no
                    // object at all, because ReadFileTexture is meant for a file texture.
                    lKind = lDefinition.Is(EkzFileTexture::ClassId);
                }
            }
            bool lCloned = false;
            EkzObject* lObject = lKind ? mContext->CreateOrClone(lClass, pName, pReferenced, &lCloned) : nullptr;
            if (lObject)
            {
                // A reset has to come before the template and the reader; later it would throw
                // away what they had put into the clone.
                if (lCloned && lRow->mReset)
                    lRow->mReset(*lObject);
                // The template is merged before the reader runs, so the values of the file are
                // applied last.
                mContext->mTemplates.MergeWithTemplate(lObject);
                const bool lRead = (this->*lRow->mReader)(*lObject);
                if (lRow->mGeometry && !lRead)
                {
                    // Refused geometry is destroyed before it reaches the map, so no later
                    // reference can find a dead pointer.
                    lObject->Destroy();
                }
                else
                {
                    MapObject(pFullName, lObject);
                    // Geometry read without a scene joins the document's root property like the
                    // other kinds. The cast relies on mGeometry being set just for classes derived
                    // from EkzGeometry.
                    if (lRow->mGeometry && mContext->mScene)
                        mContext->mScene->AddGeometry(static_cast<EkzGeometry*>(lObject));
                    else
                        pDocument.RootProperty.ConnectSrcObject(lObject);
                }
            }
        }
        else if (!lRow || pType != "Deformer")
        {
            // Kinds no row makes keep their properties in objects of runtime classes.
            const EkzInt64 lId = mNextId++;
            // ReadOwnKind has already used up one id for this object, so a second one is taken
            // here. With mNextId at 7 on entry, 7 goes unused and the runtime object is read under
            // 8.
            EkzObjectRecord::ReadRuntimeObject(*mContext, &pDocument, pType, pSubType, pName, lId, pReferenced);
            // The object comes back through its id. If none was registered, nothing is mapped.
            if (EkzObject* lObject = mContext->mIds.GetObjectFromId(lId))
                MapObject(pFullName, lObject);
        }
    }
    // Reading one object never clears an earlier failure.
    if (lStatus.GetCode() == EkzStatus::eSuccess && lEarlier.GetCode() != EkzStatus::eSuccess)
        lStatus = lEarlier;
}

// Returns false just for types that no branch takes, which sends ReadObject on to the table. A
// branch that fails to make its object still returns true, so no runtime object replaces it.
bool EkzReaderEkz6::ReadOwnKind(EkzDocument& pDocument, const EkzString& pType, const EkzString& pSubType,
                                const EkzString& pName, const EkzString& pFullName, EkzObject* pReferenced,
                                Ekz6TypeReadReferences& pReferences)
{
    EkzScene* lScene = mContext->mScene;
    EkzIO& lFile = mContext->File();
    // Objects the records both readers share make are found under the id they were given.
    const EkzInt64 lId = mNextId++;
    auto lMapShared = [&]()
    {
        if (EkzObject* lObject = mContext->mIds.GetObjectFromId(lId))
            MapObject(pFullName, lObject);
    };
    if (pType == "PluginParameters")
    {
        PluginsRead(pName.Buffer(), pSubType.Buffer());
    }
    else if (pType == EkzFields::kSceneInfo)
    {
        // The document keeps its present information when the block yields none.
        if (EkzDocumentInfo* lInfo = EkzDocumentInfoRecord::ReadBlock(*mContext, pSubType))
            pDocument.SetDocumentInfo(lInfo);
    }
    else if (pType == EkzFields::kModel)
    {
        EkzObject* lNode = mContext->CreateOrClone(EkzNode::ClassId, pName, pReferenced, nullptr);
        if (!lNode)
            return true;
        mContext->mTemplates.MergeWithTemplate(lNode);
        ReadNode(static_cast<EkzNode&>(*lNode), ModelSubType(pName, pSubType), pReferences);
        // The node is listed here under its bare name, which may occur more than once, in addition
        // to its entry in the map under the full name.
        mNodes.emplace_back(pName, static_cast<EkzNode*>(lNode));
        MapObject(pFullName, lNode);
        pDocument.RootProperty.ConnectSrcObject(lNode);
    }
    else if (pType == "NodeAttribute")
    {
        if (EkzObject* lAttribute = ReadNodeAttribute(pSubType, pName, pFullName, pReferenced))
        {
            // ReadNodeAttribute supplies the object for the subtype; its properties and flags are
            // read here, before it is mapped and connected.
            ReadPropertiesAndFlags(*lAttribute, lFile, true);
            MapObject(pFullName, lAttribute);
            pDocument.RootProperty.ConnectSrcObject(lAttribute);
        }
    }
    else if (pType == "Material")
    {
        // A material whose full name is already mapped is skipped altogether. A second node of the
        // same name, by contrast, is still made and connected.
        if (FindObject(pFullName.Buffer()))
            return true;
        // A referenced object of another class is dropped, and the material is then read as if it
        // had no reference.
        EkzObject* lReferenced = pReferenced && pReferenced->Is<EkzSurfaceMaterial>() ? pReferenced : nullptr;
        if (EkzObject* lMaterial = EkzSurfaceMaterialRecord::Read(*mContext, pName, pSubType, lReferenced))
        {
            MapObject(pFullName, lMaterial);
            pDocument.RootProperty.ConnectSrcObject(lMaterial);
        }
    }
    else if ((pType == "Pose" || pType == "Deformer") && !lScene)
    {
        // Nothing of a scene's own is made in another document.
    }
    else if (pType == "Pose")
    {
        // The branch before this one has taken poses without a scene, so lScene can be
        // dereferenced here.
        EkzPoseRecord::Read(*mContext, *lScene, pSubType, pName, lId);
        lMapShared();
    }
    else if (pType == "GenericNode" && lScene)
    {
        // Without a scene this branch is passed by, no row matches either, and the node becomes a
        // runtime object.
        if (EkzGenericNode* lNode = EkzGenericNode::Create(&mManager, pName.Buffer()))
        {
            ReadGenericNode(*lNode);
            lScene->AddGenericNode(lNode);
            MapObject(pFullName, lNode);
        }
    }
    else if (pType == EkzFields::kConstraint && lScene)
    {
        EkzConstraintRecord::Read(*mContext, &pDocument, pSubType, pName, lId, pReferenced);
        lMapShared();
    }
    else if (pType == "ControlSetPlug" && lScene)
    {
        EkzControlSetPlugRecord::Read(*mContext, &pDocument, pSubType, pName, lId);
        lMapShared();
    }
    else if (pType == EkzFields::kGlobalSettings && lScene)
    {
        // The scene's existing settings are filled in place, so there is no new object to map or
        // connect.
        ReadGlobalSettings(lScene->GetGlobalSettings());
    }
    else if (pType == "AnimationStack" || pType == "AnimationLayer")
    {
        // Both arms are cast to EkzObject* because the conditional needs one common type. Stacks
        // and layers are created directly in the document, and a referenced object is not used for
        // them.
        EkzObject* lObject = pType == "AnimationStack"
                                 ? static_cast<EkzObject*>(EkzAnimStack::Create(&pDocument, pName.Buffer()))
                                 : static_cast<EkzObject*>(EkzAnimLayer::Create(&pDocument, pName.Buffer()));
        if (lObject)
        {
            ReadPropertiesAndFlags(*lObject, lFile, true);
            MapObject(pFullName, lObject);
        }
    }
    else
    {
        return false;
    }
    return true;
}
