// The generic-node record of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordgenericnode.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"

namespace
{
const int kGenericNodeVersion = 100;
} // namespace

bool EkzGenericNodeRecord::Read(EkzReadContext& pContext, EkzGenericNode& pNode)
{
    // The number is read and dropped: a record of another version, or one without the field (0),
    // goes on to the same property reading.
    pContext.File().FieldReadI(EkzFields::kVersion, 0);
    // Generic nodes are made without their class's template.
    pContext.ReadPropertiesAndFlags(pNode);
    return true;
}

bool EkzGenericNodeRecord::Write(EkzWriteContext& pContext, EkzGenericNode& pNode)
{
    EkzIO& lFile = pContext.File();
    // The header call leaves the record's field open and the block goes inside it, so the block
    // has to close before the field does.
    pContext.WriteObjectHeaderAndReferenceIfAny(pNode, EkzFields::kGenericNode, pNode.GetTypeName());
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kGenericNodeVersion);
    pContext.WriteObjectPropertiesAndFlags(pNode);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
