// The constraint folder's classes, registered in the class table's order, and what the manager
// needs of them.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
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

// A class listed for this folder needs its header included above, since the list expands to code
// that uses the class.
void EkzRegisterConstraintClasses(EkzClassRegistration& pRegistration)
{
// Has to be defined before the include, which takes its folder from it, and is undefined
// afterwards so that the name is free again.
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Constraint
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

namespace EkzClassBinding
{
// Takes a plain EkzObject, so a caller can ask without including the pose's header.
bool IsCharacterPose(const EkzObject* pObject)
{
    // The null test comes first because GetClassId is a virtual call on the object.
    return pObject && pObject->GetClassId().Is(EkzCharacterPose::ClassId);
}
} // namespace EkzClassBinding
