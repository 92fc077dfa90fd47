#ifndef HX_BASE_UTILITY_INTERNAL_HXHASHTABLES_H
#define HX_BASE_UTILITY_INTERNAL_HXHASHTABLES_H

#include <cstdint>

namespace hx
{
namespace internal
{
// T0..T3 of the hash rules.
extern const std::uint32_t kHashTables[4][256];
} // namespace internal
} // namespace hx

#endif
