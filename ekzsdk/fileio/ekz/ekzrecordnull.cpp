// The null's attribute body of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekznull.h"

// Carries the null's own body: reading takes only the optional size, and writing puts out only
// type flags, so the size is not written here. A record without properties is accepted as it
// stands.
bool EkzNullRecord::Read(EkzReadContext& pContext, EkzNull& pNull)
{
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadBegin(EkzFields::kProperties))
    {
        if (lFile.FieldReadBlockBegin())
        {
            // The count is tested first, so an absent or empty size leaves the null's present one.
            if (lFile.FieldGetInstanceCount(EkzFields::kSize) > 0)
                pNull.Size.Set(lFile.FieldReadD(EkzFields::kSize, pNull.Size.Get()));
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return true;
}

bool EkzNullRecord::Write(EkzWriteContext& pContext, EkzNull& pNull)
{
    EkzNodeAttributeRecord::WriteTypeFlags(pContext, pNull.GetTypeFlags());
    return true;
}

// Needs no null object: the flags are a list of the single null token.
bool EkzNullRecord::WritePlain(EkzWriteContext& pContext)
{
    EkzStringList lFlags;
    lFlags.Add(EkzFields::kNull, 0);
    EkzNodeAttributeRecord::WriteTypeFlags(pContext, lFlags);
    return true;
}
