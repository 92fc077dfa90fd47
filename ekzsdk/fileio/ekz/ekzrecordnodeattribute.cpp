// The node-attribute record of version-7 files: what every attribute kind's record shares.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekznode.h"

void EkzNodeAttributeRecord::WriteTypeFlags(EkzWriteContext& pContext, const EkzStringList& pFlags)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kTypeFlags);
    for (int i = 0; i < pFlags.GetCount(); ++i)
        lFile.FieldWriteC(pFlags.GetStringAt(i));
    lFile.FieldWriteEnd();
}

bool EkzNodeAttributeRecord::WriteNodeTypeFlags(EkzWriteContext& pContext, EkzNode& pNode)
{
    WriteTypeFlags(pContext, pNode.GetTypeFlags());
    return true;
}
