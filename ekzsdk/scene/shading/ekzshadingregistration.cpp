// The shading folder's classes, registered in the class table's order.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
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

namespace
{
void AfterRow88()
{
    // The operator functions are registered apart from the classes, and EkzReleaseShadingClasses
    // takes them back.
    EkzBindingOperator::RegisterFunctions();
}
} // namespace

void EkzRegisterShadingClasses(EkzClassRegistration& pRegistration)
{
// The macro is defined for this one include and undefined right after, so the selection does not
// leak into later code.
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Shading
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

void EkzReleaseShadingClasses()
{
    // Undoes only what AfterRow88 did; the classes registered above are not touched here.
    EkzBindingOperator::UnregisterFunctions();
}
