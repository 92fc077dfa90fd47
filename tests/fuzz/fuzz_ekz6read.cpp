// Fuzz target: a whole version-6 native file (binary or ASCII) opened by the version-6 reader
// from a stream and read into a scene. Each input gets its own manager, so that nothing one
// input made reaches the next.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "fuzznativeinput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    ReadNativeInput<EkzReaderEkz6>(pData, pSize);
    return 0;
}
