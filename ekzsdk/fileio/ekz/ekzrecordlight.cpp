// The light's attribute body of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"

// Writes a light's type flags followed by the geometry version, while reading takes nothing from
// the file, leaves the light as it is and reports success.
bool EkzLightRecord::Read(EkzReadContext&, EkzLight&)
{
    return true;
}

bool EkzLightRecord::Write(EkzWriteContext& pContext, EkzLight&)
{
    // The light's own flag is in the list before WriteTypeFlags receives it.
    EkzStringList lFlags;
    lFlags.Add(EkzFields::kLight, 0);
    EkzNodeAttributeRecord::WriteTypeFlags(pContext, lFlags);
    pContext.File().FieldWriteI(EkzFields::kGeometryVersion, EkzNodeAttributeRecord::kGeometryVersion);
    return true;
}
