// The native record of the extension plug-ins' parameters, which every native writer writes
// through the writer's plug-in hooks: it names the native file object, so it lives with the
// native format rather than with the writer base class.
#include "ekzsdk/fileio/ekzwriter.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

void EkzWriter::PluginsWrite(EkzIO& pIO, bool pWriteObjectId)
{
    const EkzArray<const EkzPlugin*> lPlugins = mManager.GetPlugins();
    for (int i = 0; i < lPlugins.GetCount(); ++i)
    {
        EkzPlugin* lPlugin = const_cast<EkzPlugin*>(lPlugins[i]);
        const EkzPluginDef& lDefinition = lPlugin->GetDefinition();
        EkzObject* lParams = EkzObject::Create(&mManager, lDefinition.mName + " Parameters");
        if (!lParams)
            continue;
        try
        {
            lPlugin->WriteParameters(*lParams);
            pIO.FieldWriteBegin("PluginParameters");
            if (pWriteObjectId)
                pIO.FieldWriteLL(static_cast<long long>(lParams->GetUniqueID()));
            pIO.FieldWriteC(lDefinition.mName);
            pIO.FieldWriteC(lDefinition.mVersion);
            pIO.FieldWriteBlockBegin();
            PluginWriteParameters(*lParams);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        }
        catch (...)
        {
            lParams->Destroy();
            throw;
        }
        lParams->Destroy();
    }
}
