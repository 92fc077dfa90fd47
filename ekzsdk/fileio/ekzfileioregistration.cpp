// The input and output classes, registered in the class table's order, and what the manager needs
// of them.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziobase.h"
#include "ekzsdk/fileio/ekzioworker.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"

void EkzRegisterFileioClasses(EkzClassRegistration& pRegistration)
{
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Fileio
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

namespace EkzClassBinding
{
void AwaitBackgroundRuns(EkzManager* pManager)
{
    EkzIOWorker::WaitForManager(pManager);
}

// Placed in blocks from the allocation hooks.
EkzIOPluginRegistry* CreatePluginRegistry()
{
    return EkzNew<EkzIOPluginRegistry>();
}

void DestroyPluginRegistry(EkzIOPluginRegistry* pRegistry)
{
    EkzDelete(pRegistry);
}

EkzObject* AsObject(EkzIOSettings* pSettings)
{
    return pSettings;
}
} // namespace EkzClassBinding
