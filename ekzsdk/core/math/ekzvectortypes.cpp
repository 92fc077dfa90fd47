/*
 * Emits the explicit instantiation definitions that the header declares extern.
 */
#include "ekzsdk/core/math/ekzvectortypes.h"

EKZSDK_VECTOR_TEMPLATE_ALL_INSTANCES()
