#include "ekzsdk/core/ekzmanager.h"

// The one place where the object model binds the classes of the subsystems built on it.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziobase.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvebase.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintcustom.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"
#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"
#include "ekzsdk/scene/constraint/ekzconstraintscale.h"
#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzaudiolayer.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzcollectionexclusive.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzenvironment.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzmediaclip.h"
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
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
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
#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzcallback.h"
#include "ekzsdk/utils/ekzcameramanipulator.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "ekzsdk/utils/ekzlogmsg.h"
#include "ekzsdk/utils/ekzprocessor.h"
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"
#include "ekzsdk/utils/ekzusernotification.h"

namespace
{
// The root class is registered with the empty parent handle.
struct EkzNoParent
{
    static const EkzClassId ClassId;
};
const EkzClassId EkzNoParent::ClassId;

// A null prefix in the table means that none is set.
void ApplyObjectTypePrefix(EkzClassId& pClassId, const char* pPrefix)
{
    if (pPrefix)
        pClassId.SetObjectTypePrefix(pPrefix);
}

struct MessagePrefix
{
    const char* mClassName;
    const char* mPrefix;
};

const MessagePrefix gsMessagePrefixes[] = {
    {EkzLogMsg::sClassName, "LOG"},
    {EkzLogMsg::sDebugClassName, "DEBUG"},
    {EkzLogMsg::sInfoClassName, "INFO"},
    {EkzLogMsg::sWarningClassName, "WARNING"},
    {EkzLogMsg::sFatalClassName, "FATAL"},
    {EkzLogMsg::sErrorClassName, "ERROR"},
    {EkzLogMsg::sProgressClassName, "PROGRESS"},
    {EkzLogMsg::sBeginOperationClassName, "BEGIN-OP"},
    {EkzLogMsg::sEndOperationClassName, "END-OP"},
    {EkzLogMsg::sJournalInformationClassName, "JOURNAL"},
};

// Curves are made through the one curve class, backed by keyframe curves: both statics designate the
// EkzAnimCurve record, while the "EkzAnimCurveKFCurve" record stays listed by name.
void AfterRow33()
{
    EkzAnimCurve::ClassId.Override(EkzAnimCurveKFCurve::Allocate);
    EkzAnimCurveKFCurve::ClassId = EkzAnimCurve::ClassId;
    EkzAnimCurve::ClassId.SetObjectTypePrefix("AnimCurve::");
    EkzAnimCurveKFCurve::ClassId.SetObjectTypePrefix("AnimCurve::");
    EkzAnimCurveKey::SetAllocatorFct(EkzAnimCurveKFCurveKey::AllocatorFct);
    EkzAnimCurveKey::SetCopyAllocatorFct(EkzAnimCurveKFCurveKey::CopyAllocatorFct);
    EkzAnimCurveKey::SetDeallocatorFct(EkzAnimCurveKFCurveKey::DeallocatorFct);
}

void AfterRow35()
{
    for (const MessagePrefix& lPrefix : gsMessagePrefixes)
        EkzLogMsg::RegisterMessagePrefix(lPrefix.mClassName, lPrefix.mPrefix);
}

void AfterRow88()
{
    EkzBindingOperator::RegisterFunctions();
}
} // namespace

void EkzManager::ClassInit()
{
#define EKZ_CLASS(Index, Class, Parent, Allocator, FileTypeName, FileSubTypeName, Prefix, InIndex)           \
    Class::ClassId =                                                                                         \
        Internal_RegisterEkzClass(#Class, Parent::ClassId, Class::Allocate, FileTypeName, FileSubTypeName);  \
    ApplyObjectTypePrefix(Class::ClassId, Prefix);
#define EKZ_CLASS_STEP(AfterIndex) AfterRow##AfterIndex();
#include "ekzsdk/core/ekzclasstable.inc"
#undef EKZ_CLASS_STEP
#undef EKZ_CLASS
}

void EkzManager::ClassRelease()
{
    EkzBindingOperator::UnregisterFunctions();
    for (const MessagePrefix& lPrefix : gsMessagePrefixes)
        EkzLogMsg::UnregisterMessagePrefix(lPrefix.mClassName);
    ReleaseClassRecords();
}

// ---------------------------------------------------------------------------------------------
// What the manager needs of the classes above the object model.

namespace EkzClassBinding
{
void AllocateGlobals()
{
    KFCurve::AllocateGlobals();
}

void FreeGlobals()
{
    KFCurve::FreeGlobals();
    EkzLayerElement::ReleaseContentPointers();
}

void CloseLibraries()
{
    AlembicInterface::CloseLibrary();
}

EkzIOPluginRegistry* CreatePluginRegistry()
{
    return EkzNew<EkzIOPluginRegistry>();
}

void DestroyPluginRegistry(EkzIOPluginRegistry* pRegistry)
{
    EkzDelete(pRegistry);
}

void DestroyUserNotification(EkzManager* pManager)
{
    EkzUserNotification::Destroy(pManager);
}

EkzLibrary* CreateLibrary(EkzManager* pManager, const char* pName)
{
    return EkzLibrary::Create(pManager, pName);
}

EkzLibrary* CreateLibrary(EkzLibrary* pContainer, const char* pName)
{
    return EkzLibrary::Create(pContainer, pName);
}

EkzDocument* AsDocument(EkzObject* pObject)
{
    return pObject && pObject->GetClassId().Is(EkzDocument::ClassId) ? static_cast<EkzDocument*>(pObject)
                                                                     : nullptr;
}

EkzSceneReference* AsSceneReference(EkzObject* pObject)
{
    return pObject && pObject->GetClassId().Is(EkzSceneReference::ClassId)
               ? static_cast<EkzSceneReference*>(pObject)
               : nullptr;
}

bool IsCharacterPose(const EkzObject* pObject)
{
    return pObject && pObject->GetClassId().Is(EkzCharacterPose::ClassId);
}

EkzObject* AsObject(EkzDocument* pDocument)
{
    return pDocument;
}

EkzObject* AsObject(EkzLibrary* pLibrary)
{
    return pLibrary;
}

EkzObject* AsObject(EkzSceneReference* pReference)
{
    return pReference;
}

EkzObject* AsObject(EkzAnimEvaluator* pEvaluator)
{
    return pEvaluator;
}

EkzObject* AsObject(EkzIOSettings* pSettings)
{
    return pSettings;
}

void ResetEvaluator(EkzAnimEvaluator* pEvaluator)
{
    pEvaluator->Reset();
}

void ConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision)
{
    EkzIO::ProjectConvertVersionNumber(pVersion, pMajor, pMinor, pRevision);
}
} // namespace EkzClassBinding
