// The scene folder's classes, registered in the class table's order, and what the manager needs
// of the scene classes.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
#include "ekzsdk/scene/animation/kfcurve.h"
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
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

// The body is the text of the included list, read with the folder macro set to the scene's folder.
// The macro has to be defined before the include, and it is undefined after it so that a later
// definition with another value does not clash.
void EkzRegisterSceneClasses(EkzClassRegistration& pRegistration)
{
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Scene
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

namespace EkzClassBinding
{
// The process-wide state of the scene layers.
void AllocateGlobals()
{
    KFCurve::AllocateGlobals();
}

// Also releases the layer elements' content pointers, which have no matching step in
// AllocateGlobals.
void FreeGlobals()
{
    KFCurve::FreeGlobals();
    EkzLayerElement::ReleaseContentPointers();
}

// The static type of the first argument picks between this overload and the one taking a
// container, so a bare nullptr there would be ambiguous.
EkzLibrary* CreateLibrary(EkzManager* pManager, const char* pName)
{
    return EkzLibrary::Create(pManager, pName);
}

EkzLibrary* CreateLibrary(EkzLibrary* pContainer, const char* pName)
{
    return EkzLibrary::Create(pContainer, pName);
}

// The class id test comes before the static_cast, which checks nothing itself. A null object or
// one of another class gives null.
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

// The conversion to the base needs the complete class, which this file includes; a caller with
// only a forward declaration cannot do it. Null stays null.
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
} // namespace EkzClassBinding
