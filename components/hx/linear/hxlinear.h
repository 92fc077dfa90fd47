#ifndef HX_LINEAR_HXLINEAR_H
#define HX_LINEAR_HXLINEAR_H

// The whole linear-algebra library: value types, the affine matrix and the geometric queries.

#include "hx/linear/hxaffinematrix.h"
#include "hx/linear/hxlinearqueries.h"
#include "hx/linear/hxlineartypes.h"

#endif
