// The version-7 reader's Objects section: which class each record makes (the record table's
// rows, after the kinds made their own way).
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgenericnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/ekzruntimeclass.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzaudiolayer.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzobjectmetadata.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <cstring>
#include <optional>

namespace
{
// Reads the Objects section type by type and turns each record into an object. A section pass
// finds the records of a type, a record pass takes the id, name, subtype and tags from the head,
// and ReadObject then chooses between a reader of the type's own, the record table and a class
// made at run time. Objects are registered under their ids, so later records can find earlier ones
// as owner document or reference. Failures travel through the shared status, and an invalid file
// or a cancel sets the abort flag that ends the loops.
bool IsScene(const EkzDocument* pDocument)
{
    return pDocument && pDocument->GetClassId().Is(EkzScene::ClassId);
}

// A null object counts as not being of the class, so the result of an id lookup can be passed in
// untested.
bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Reference clones

namespace
{
// The result tells whether the object was of class T, which lets a chain of these calls stop at
// the first match.
template <class T> bool ResetAs(EkzObject& pObject)
{
    if (!pObject.Is<T>())
        return false;
    static_cast<T&>(pObject).Reset();
    return true;
}
} // namespace

// At most one Reset runs, because || stops at the first class that fits. An object of none of
// these classes is left as it was cloned.
void EkzReaderEkz7_Impl::ResetClonedGeometry(EkzObject& pObject)
{
    // The record's data replaces what the clone copied; derived classes are asked first.
    ResetAs<EkzTrimNurbsSurface>(pObject) || ResetAs<EkzNurbsSurface>(pObject) || ResetAs<EkzNurbsCurve>(pObject) ||
        ResetAs<EkzNurbs>(pObject) || ResetAs<EkzPatch>(pObject) || ResetAs<EkzBoundary>(pObject) ||
        ResetAs<EkzLine>(pObject) || ResetAs<EkzMesh>(pObject) || ResetAs<EkzShape>(pObject);
}

// ---------------------------------------------------------------------------------------------
// String helpers

EkzString EkzReaderEkz7_Impl::ReplaceStringToken(const EkzString& pString, int pIndex,
                                                 const EkzString& pToken)
{
    // The string is rebuilt token by token: "a|b|c" with index 1 and token "x" gives "a|x|c". An
    // index outside the tokens replaces nothing.
    const int lCount = pString.GetTokenCount("|");
    EkzString lResult;
    for (int i = 0; i < lCount; ++i)
    {
        if (i > 0)
            lResult += "|";
        lResult += i == pIndex ? pToken : pString.GetToken(i, "|");
    }
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Object creation

bool EkzReaderEkz7_Impl::ReadObjectBody(EkzObject& pObject, EkzReadRecordFunction pBody)
{
    // A row without a body reader counts as read, so its object is kept with just its properties.
    bool lRead = !pBody || pBody(mContext, pObject);
    // A strict read keeps only surfaces and curves whose data the scene check accepts.
    if (lRead && mContext.mStrict && mContext.mCheck &&
        (pObject.Is<EkzNurbs>() || pObject.Is<EkzNurbsSurface>() || pObject.Is<EkzPatch>() ||
         pObject.Is<EkzNurbsCurve>()))
        lRead = mContext.mCheck->Validate(static_cast<EkzGeometry*>(&pObject), EkzSceneCheckUtility::eCheckOtherData);
    // Links are taken from the geometry's own record, so this has to happen while that record is
    // still the current one. Shapes are geometries too, hence the explicit exclusion.
    if (lRead && mContext.mSwitches.mLink && pObject.Is<EkzGeometry>() && !pObject.Is<EkzShape>())
        EkzClusterRecord::ReadGeometryLinks(mContext, static_cast<EkzGeometry&>(pObject));
    // Only a geometry that stays gets the shapes stored inside its record.
    if (lRead && mContext.mSwitches.mShape &&
        (pObject.Is<EkzMesh>() || pObject.Is<EkzNurbs>() || pObject.Is<EkzNurbsSurface>() ||
         pObject.Is<EkzPatch>()))
        EkzInlineShapeRecord::ReadGeometryShapes(mContext, static_cast<EkzGeometry&>(pObject));
    // On false the caller destroys the object and leaves its id unregistered.
    return lRead;
}


// A type missing from this list gives eOther and is left to the record table. ReadObjectSection
// asks once per type, so these string comparisons are not repeated for each record.
EkzReaderEkz7_Impl::OwnType EkzReaderEkz7_Impl::OwnTypeOf(const EkzString& pType)
{
    static const struct
    {
        const char* mName;
        OwnType mType;
    } kTypes[] = {{"PluginParameters", OwnType::ePluginParameters},
                  {"SceneInfo", OwnType::eSceneInfo},
                  {"Model", OwnType::eModel},
                  {"NodeAttribute", OwnType::eNodeAttribute},
                  {"Material", OwnType::eMaterial},
                  {"Deformer", OwnType::eDeformer},
                  {"Pose", OwnType::ePose},
                  {"GenericNode", OwnType::eGenericNode},
                  {"Constraint", OwnType::eConstraint},
                  {"ControlSetPlug", OwnType::eControlSetPlug},
                  {"GlobalSettings", OwnType::eGlobalSettings},
                  {"SceneReference", OwnType::eSceneReference}};
    for (const auto& lType : kTypes)
        if (pType == lType.mName)
            return lType.mType;
    return OwnType::eOther;
}

// Expects the record's block to be open. With pReferenced set, the kinds that support it are
// cloned from that object instead of being created new.
bool EkzReaderEkz7_Impl::ReadObject(EkzDocument* pDocument, OwnType pOwnType, const EkzString& pType,
                                    const EkzString& pSubType, const EkzString& pName, EkzInt64 pId,
                                    EkzObject* pReferenced)
{
    // The status is shared by the whole read, so an earlier failure is remembered here and put
    // back at the end if reading this record left the status at success.
    const EkzStatus::EStatusCode lEarlier = mContext.mStatus.GetCode();
    // The text is copied only when there is an earlier failure to restore.
    std::optional<EkzString> lEarlierText;
    if (lEarlier != EkzStatus::eSuccess)
        lEarlierText.emplace(mContext.mStatus.GetErrorString());
    // Nodes and attributes are read into any document: their records need not know its kind.
    const bool lScene = pOwnType != OwnType::eModel && pOwnType != OwnType::eNodeAttribute && IsScene(pDocument);
    // Null unless lScene holds, so a branch may dereference it only when a scene is certain: poses
    // come after the branch that drops them outside a scene, and the global settings branch tests
    // lScene itself.
    EkzScene* lTargetScene = lScene ? static_cast<EkzScene*>(pDocument) : nullptr;

    // Stays true where a branch handles the record or drops it on purpose, such as SceneInfo, or a
    // deformer or pose outside a scene. False passes the record on to the table.
    bool lDone = true;
    if (pOwnType == OwnType::ePluginParameters)
    {
        // The plug-ins are told first, then the record still goes through the table like any
        // other.
        mContext.mReader.PluginsRead(pName.Buffer(), pSubType.Buffer());
        lDone = false;
    }
    else if (pOwnType == OwnType::eSceneInfo)
    {
    }
    else if (pOwnType == OwnType::eModel)
    {
        if (EkzObject* lNode = mContext.CreateOrClone(EkzNode::ClassId, pName, pReferenced, nullptr))
        {
            // The node is queued under the name it has at this moment, before its record is read.
            // The name set itself is filled later from this queue.
            mNodeNames.mPending.emplace_back(lNode->GetName(), static_cast<EkzNode*>(lNode));
            // A clone already carries the values of its source, so it is read by a different
            // routine than a node that starts from nothing.
            if (pReferenced)
                EkzNodeRecord::Read(mContext, *static_cast<EkzNode*>(lNode));
            else
                EkzNodeRecord::ReadNew(mContext, *static_cast<EkzNode*>(lNode));
            mContext.Register(pDocument, pId, lNode);
        }
    }
    else if (pOwnType == OwnType::eNodeAttribute)
    {
        mContext.Register(pDocument, pId,
                          EkzNodeAttributeRecord::Read(mContext, pSubType, pName, pId, pReferenced));
    }
    else if (pOwnType == OwnType::eMaterial)
    {
        // A second material record with an id already in use is skipped; the first object keeps
        // the id.
        if (!mContext.mIds.HasId(pId))
            mContext.Register(pDocument, pId,
                              EkzSurfaceMaterialRecord::Read(mContext, pName, pSubType, pReferenced));
    }
    else if ((pOwnType == OwnType::eDeformer || pOwnType == OwnType::ePose) && !lScene)
    {
    }
    else if (pOwnType == OwnType::ePose)
    {
        EkzPoseRecord::Read(mContext, *lTargetScene, pSubType, pName, pId);
    }
    else if (pOwnType == OwnType::eGenericNode)
    {
        // Generic nodes are created directly, so a reference has no effect on them.
        if (EkzGenericNode* lNode = EkzGenericNode::Create(&mContext.mManager, pName.Buffer()))
        {
            EkzGenericNodeRecord::Read(mContext, *lNode);
            mContext.Register(pDocument, pId, lNode);
        }
    }
    else if (pOwnType == OwnType::eConstraint)
    {
        // This reader is handed the document and the id and returns no object to register here;
        // the same goes for poses and control set plugs.
        EkzConstraintRecord::Read(mContext, pDocument, pSubType, pName, pId, pReferenced);
    }
    else if (pOwnType == OwnType::eControlSetPlug && lScene)
    {
        // Without a scene this branch is not taken and the record falls through to the table, as
        // global settings do. Poses and deformers are dropped instead.
        EkzControlSetPlugRecord::Read(mContext, pDocument, pSubType, pName, pId);
    }
    else if (pOwnType == OwnType::eGlobalSettings && lScene)
    {
        EkzGlobalSettingsRecord::Read(mContext, lTargetScene->GetGlobalSettings());
    }
    else if (pOwnType == OwnType::eSceneReference)
    {
        EkzObjectRecord::ReadSceneReference(mContext, pName, pReferenced);
    }
    else
    {
        lDone = false;
    }

    if (!lDone)
    {
        // The table's rows, then the classes made at run time.
        bool lMatched = false;
        int lRowCount = 0;
        const EkzRecordRow* lRows = EkzRecordTable::GetRows(lRowCount);
        // The first fitting row whose condition does not pass it over decides the record. A row
        // for any subtype would therefore hide a more specific row placed after it.
        for (int r = 0; r < lRowCount; ++r)
        {
            const EkzRecordRow& lRow = lRows[r];
            // Rows marked eRecordOwnCreation belong to kinds made above and are never used to
            // create anything here. A null mSubType fits any subtype.
            if (lRow.mCondition == eRecordOwnCreation || pType != lRow.mType ||
                (lRow.mSubType && pSubType != lRow.mSubType))
                continue;
            bool lMake = true;
            switch (lRow.mCondition)
            {
            case eRecordInScene:
                lMake = lScene;
                break;
            case eRecordWithShape:
                lMake = mContext.mSwitches.mShape;
                break;
            case eRecordInSceneWithShape:
                lMake = lScene && mContext.mSwitches.mShape;
                break;
            case eRecordWithAnimation:
                lMake = mContext.mSwitches.mAnimation;
                break;
            case eRecordWithAudio:
                lMake = mContext.mSwitches.mAudio;
                break;
            case eRecordWithAnimationOrAudio:
                lMake = mContext.mSwitches.mAnimation || mContext.mSwitches.mAudio;
                break;
            case eRecordAlways:
            case eRecordOwnCreation:
                break;
            }
            // Two kinds of refusal are kept apart. A row that lacks its scene or its shape switch
            // is passed over, so a later row or the run-time classes may still take the record.
            // For the other conditions the record counts as matched: with animation switched off,
            // a curve row sets lMatched and breaks, and nothing is made, not even a run-time
            // object.
            if (!lMake && (lRow.mCondition == eRecordInScene || lRow.mCondition == eRecordWithShape))
                continue;
            lMatched = true;
            if (!lMake)
                break;
            EkzClassId lClass = *lRow.mClass;
            // A registered class named by the row replaces the row's class, but only if it derives
            // from it, because the body reader casts the object to what the row promises.
            if (lRow.mDefinitionClass)
            {
                const EkzClassId lDefinition = mContext.mManager.FindClass(lRow.mDefinitionClass);
                if (lDefinition.IsValid() && lDefinition.Is(lClass))
                    lClass = lDefinition;
            }
            bool lCloned = false;
            if (EkzObject* lObject = mContext.CreateOrClone(lClass, pName, pReferenced, &lCloned))
            {
                // Copied geometry is emptied before the record's properties and body are read;
                // otherwise old and new data would mix.
                if (lCloned)
                    ResetClonedGeometry(*lObject);
                mContext.MergeAndReadProperties(*lObject);
                // A refused body costs the object only; its id names nothing.
                if (ReadObjectBody(*lObject, lRow.mRead))
                    mContext.Register(pDocument, pId, lObject);
                else
                    lObject->Destroy();
            }
            break;
        }
        // Reached when no row took the record, including when rows were passed over for lack of a
        // scene or of the shape switch.
        if (!lMatched)
            EkzObjectRecord::ReadRuntimeObject(mContext, pDocument, pType, pSubType, pName, pId, pReferenced);
    }

    // Reading one object never clears an earlier failure.
    if (mContext.mStatus.GetCode() == EkzStatus::eSuccess && lEarlier != EkzStatus::eSuccess)
        mContext.mStatus.SetCode(lEarlier, "%s", lEarlierText->Buffer());
    // True also for records that were skipped or refused. Failures are found in the status, not in
    // this result.
    return true;
}

namespace
{
// The texts of an object record's head, terminated, as the field layer hands them out.
struct RecordTexts
{
    // Longer texts are read through the field layer.
    static const size_t kRoom = EkzReaderEkz7_Impl::kRecordTextRoom;
    // Points to a buffer of at least kRoom bytes supplied by the caller, so that the name can
    // outlive this struct.
    char* mName;
    char mSubType[kRoom];
    // The subtype as stored, shorter than kRoom.
    const EkzUInt8* mStoredSubType;
    // The stored subtype is not terminated, so its bytes mean nothing without this size.
    size_t mStoredSubTypeSize;
    // Whether values follow the head.
    bool mTagged;
};

// A stored text as a read of it gives it, into pOut of pRoom bytes. False when it does not fit.
bool CopyStoredText(const EkzUInt8* pBytes, size_t pSize, char* pOut, size_t pRoom)
{
    // One byte has to stay free for the terminating zero: with room for 16, a text of 15 bytes
    // fits and one of 16 does not.
    if (pSize >= pRoom)
        return false;
    EkzIOValueCursor::UnpackText(reinterpret_cast<const char*>(pBytes), pSize, pOut);
    return true;
}

// Whether a stored text reads as pText: a text without a zero byte reads as its bytes.
bool SameStoredText(const EkzString& pText, const EkzUInt8* pBytes, size_t pSize)
{
    const char* lBytes = reinterpret_cast<const char*>(pBytes);
    // The order of the tests matters. A stored text without zero bytes that equals the first pSize
    // characters proves pText is at least that long, so reading position pSize stays inside its
    // buffer. That last test tells "Mesh" from a stored "Me", which agrees on the first two bytes.
    return !std::memchr(lBytes, '\0', pSize) && std::strncmp(pText.Buffer(), lBytes, pSize) == 0 &&
           pText.Buffer()[pSize] == '\0';
}

// The id, name and subtype of a binary record whose head is stored as a 64-bit id and two texts,
// taken from the stored bytes at once. False, taking nothing, for any other head. A head with
// nothing after it is left in place: no value of the record is read after it.
bool ReadStoredHead(EkzIO& pFile, EkzInt64& pId, RecordTexts& pTexts)
{
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    bool lSwap = false;
    int lCount = 0;
    // True when the head's three values are all that remains in the field, in which case no tags
    // follow.
    const bool lWhole = pFile.FieldPeekRemainingBytes(lCount, lBytes, lSize, lSwap) && lCount == 3;
    // The head is 'L' and 8 bytes of id, then twice 'S', a 4-byte length and the text. That makes
    // 19 bytes even with empty texts, and the size is tested before the bytes at 0 and 9 are
    // looked at.
    if ((!lWhole && !pFile.FieldPeekValueBytes(3, lBytes, lSize, lSwap)) || lSize < 9 + 5 + 5 ||
        lBytes[0] != 'L' || lBytes[9] != 'S')
        return false;
    const size_t lNameSize = static_cast<size_t>(EkzIOValueCursor::Load(lBytes + 10, 4, lSwap));
    // The size is at least 19 here, so the subtraction cannot wrap, and a name length larger than
    // the bytes present is refused before it is used as an offset.
    if (lNameSize > lSize - (9 + 5 + 5))
        return false;
    const EkzUInt8* lSubType = lBytes + 14 + lNameSize;
    // The subtype gets what the name leaves over, and its stored length must agree. For "Cube" and
    // "Mesh" the size is 27: the name takes 4 of the 8 text bytes, the subtype starts at offset
    // 18, and 8 - 4 = 4 must equal the length stored there.
    const size_t lSubTypeSize = lSize - (9 + 5 + 5) - lNameSize;
    // The name last: a head read otherwise leaves it as it was.
    if (lSubType[0] != 'S' || EkzIOValueCursor::Load(lSubType + 1, 4, lSwap) != lSubTypeSize ||
        lSubTypeSize >= RecordTexts::kRoom || !CopyStoredText(lBytes + 14, lNameSize, pTexts.mName, RecordTexts::kRoom))
        return false;
    pTexts.mStoredSubType = lSubType + 5;
    pTexts.mStoredSubTypeSize = lSubTypeSize;
    pId = static_cast<EkzInt64>(EkzIOValueCursor::Load(lBytes + 1, 8, lSwap));
    pTexts.mTagged = !lWhole;
    // Nothing has been consumed up to this point, so any refusal above lets the caller read the
    // head again through the field layer.
    if (!lWhole)
    {
        pFile.FieldSkipValues(3);
        pTexts.mTagged = pFile.FieldReadGetRemain() > 0;
    }
    return true;
}
} // namespace

// Expects the record's field to be open. The head is taken from the stored bytes when it has the
// usual form, and otherwise value by value in the order id, name, subtype.
void EkzReaderEkz7_Impl::ReadObjectRecord(EkzDocument* pDocument, OwnType pOwnType, const EkzString& pType)
{
    EkzInt64 lId = 0;
    RecordTexts lTexts;
    // The name goes into a member buffer because the reader holds on to the pointer after this
    // call returns.
    lTexts.mName = mRecordFullName;
    const char* lFullName = nullptr;
    const bool lStored = ReadStoredHead(*mContext.mFile, lId, lTexts);
    if (lStored)
    {
        lFullName = lTexts.mName;
        // The text stays as it is until the next record's head.
        mContext.mReader.SetObjectBeingReadKept(lFullName);
    }
    else
    {
        lId = mContext.mFile->FieldReadLL();
        lFullName = mContext.mFile->FieldReadS();
        mContext.mReader.SetObjectBeingRead(lFullName);
    }
    const char* lPrefixEnd = lFullName ? std::strstr(lFullName, "::") : nullptr;
    // The class prefix is cut at the first "::", so "Model::Cube" becomes "Cube", while a name
    // without a prefix is taken whole. The copy is made before the subtype is read, because that
    // read replaces the text.
    mRecordName = lFullName ? (lPrefixEnd ? lPrefixEnd + 2 : lFullName) : "";
    // Records of one kind mostly repeat their subtype: the text kept stays.
    if (lStored)
    {
        if (!SameStoredText(mRecordSubType, lTexts.mStoredSubType, lTexts.mStoredSubTypeSize))
        {
            // The copy cannot fail for lack of room: ReadStoredHead has already refused a subtype
            // of kRoom bytes or more.
            CopyStoredText(lTexts.mStoredSubType, lTexts.mStoredSubTypeSize, lTexts.mSubType, RecordTexts::kRoom);
            mRecordSubType = lTexts.mSubType;
        }
    }
    else
    {
        const char* lSubTypeText = mContext.mFile->FieldReadS();
        // A null text is caught before the comparison, which needs two real strings.
        if (!lSubTypeText || std::strcmp(mRecordSubType.Buffer(), lSubTypeText) != 0)
            mRecordSubType = lSubTypeText;
    }
    // Both names refer to members that the next record overwrites, so whatever needs them longer
    // has to copy them.
    const EkzString& lName = mRecordName;
    const EkzString& lSubType = mRecordSubType;
    EkzDocument* lTarget = pDocument;
    EkzObject* lReferenced = nullptr;
    // Each tag is looked at before the next text is read, which replaces it. Most records have
    // none.
    const auto lReadTags = [&]
    {
        // The values may read "ReferenceTo", a name, "Doc", an id, where either pair can be
        // absent. After an unknown first tag, the next text is tried as "Doc".
        EkzString lReferenceName;
        const char* lDocTag = mContext.mFile->FieldReadS();
        if (std::strcmp(lDocTag, "ReferenceTo") == 0)
        {
            lReferenceName = mContext.mFile->FieldReadS();
            lDocTag = mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadS() : "";
        }
        else if (std::strcmp(lDocTag, "Doc") != 0 && mContext.mFile->FieldReadGetRemain() > 0)
        {
            lDocTag = mContext.mFile->FieldReadS();
        }
        if (std::strcmp(lDocTag, "Doc") == 0)
        {
            // The owner must have been registered by an earlier record. If the id leads to no
            // document, the object goes to pDocument.
            EkzObject* lOwner = mContext.GetObjectFromId(mContext.mFile->FieldReadLL());
            if (IsOf(lOwner, EkzDocument::ClassId))
                lTarget = static_cast<EkzDocument*>(lOwner);
        }
        // An external reference names the object resolved in a loaded document, an internal one
        // the object read earlier under its id.
        if (!lReferenceName.IsEmpty())
        {
            EkzString lObjectName;
            long long lReferencedId = -1;
            bool lExternal = false;
            EkzObject* lResolved = nullptr;
            // Without a resolution lReferenced stays null and the object is created as a new one
            // instead of a clone.
            if (mReferences.GetReferenceResolution(lReferenceName, lObjectName, lReferencedId, lExternal, lResolved))
                lReferenced = lExternal ? lResolved : mContext.GetObjectFromId(lReferencedId);
        }
    };
    // A stored head with nothing after it was not skipped, so asking the field what remains would
    // count the head itself. That is why mTagged answers for stored heads.
    if (lStored ? lTexts.mTagged : mContext.mFile->FieldReadGetRemain() > 0)
        lReadTags();
    // A value that is no block begins none.
    if (mContext.mFile->FieldReadBlockBegin())
    {
        ReadObject(lTarget, pOwnType, pType, lSubType, lName, lId, lReferenced);
        mContext.mFile->FieldReadBlockEnd();
        // A cancel is noticed between records, after the current one is complete and its block
        // closed.
        if (mContext.mProgress.mHandler)
            mContext.mProgress.mAbort = mContext.mProgress.mHandler->IsCanceled();
    }
}

// False means the read was aborted. A file without an Objects section is no failure and gives
// true.
bool EkzReaderEkz7_Impl::ReadObjectSection(EkzDocument* pDocument, std::vector<EkzString>& pTypeList)
{
    // Skins of an earlier read are no business of this one, nor what it found of new nodes.
    mContext.mLegacyLinkSkins.clear();
    mContext.mSettledNodeClass = EkzClassId();
    mContext.mSettledNodeValues.clear();
    if (!mContext.mFile || !mContext.mFile->FieldReadBegin("Objects"))
        return !mContext.mProgress.mAbort;
    if (mContext.mFile->FieldReadBlockBegin())
    {
        EkzDefinitionsRecord::OrderTypeInfoSection(pTypeList);
        // Records are read in the order of this list, not in file order, so the list decides which
        // ids are already known when a record refers to another object.
        for (size_t t = 0; t < pTypeList.size() && !mContext.mProgress.mAbort; ++t)
        {
            const EkzString lType = pTypeList[t];
            const OwnType lOwnType = OwnTypeOf(lType);
            const int lCount = mContext.mFile->FieldGetInstanceCount(lType.Buffer());
            // Found once: reading the records changes no field of the level.
            const int lField = lCount > 0 ? mContext.mFile->FieldGetIndex(lType.Buffer()) : -1;
            for (int i = 0; i < lCount && !mContext.mProgress.mAbort; ++i)
            {
                if (!mContext.mFile->FieldReadBegin(lField, i))
                    continue;
                ReadObjectRecord(pDocument, lOwnType, lType);
                mContext.mFile->FieldReadEnd();
                // Only an invalid file stops the section. After any other failure the next record
                // is still read.
                if (mContext.mStatus.GetCode() == EkzStatus::eInvalidFile)
                {
                    mContext.SetCorrupted();
                    mContext.mProgress.mAbort = true;
                }
            }
        }
        mContext.mFile->FieldReadBlockEnd();
    }
    else if (mContext.mStatus.GetCode() == EkzStatus::eInvalidFile)
    {
        // A block that cannot be opened is an error only if the status calls the file invalid;
        // otherwise the section simply holds nothing.
        mContext.SetCorrupted();
        mContext.mProgress.mAbort = true;
    }
    mContext.mFile->FieldReadEnd();
    // What follows is no object's record.
    mContext.mReader.SetObjectBeingRead(nullptr);
    return !mContext.mProgress.mAbort;
}
