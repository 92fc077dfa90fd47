// Geometry bodies the version-7 writer still writes itself, and the array fields its other records
// share with the geometry records.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

// ---------------------------------------------------------------------------------------------
// Geometry kinds without a body writer in the record table

bool EkzWriterEkz7_Impl::WriteGeometryBody(EkzNodeAttribute& pAttribute)
{
    if (pAttribute.Is<EkzShape>())
        return WriteShape(static_cast<EkzShape&>(pAttribute), false);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Array fields

void EkzWriterEkz7_Impl::WriteDoubles(const char* pFieldName, int pCount, const double* pValues)
{
    EkzGeometryRecord::WriteDoubles(*mContext.mFile, pFieldName, pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteInts(const char* pFieldName, int pCount, const int* pValues)
{
    EkzGeometryRecord::WriteInts(*mContext.mFile, pFieldName, pCount, pValues);
}
