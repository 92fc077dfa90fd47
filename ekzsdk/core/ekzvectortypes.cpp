/*
 * Expands the vector template instance macro once, in this translation unit.
 */
#include "ekzsdk/core/ekzvectortypes.h"

EKZSDK_VECTOR_TEMPLATE_ALL_INSTANCES()
