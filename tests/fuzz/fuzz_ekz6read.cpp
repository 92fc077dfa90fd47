// Fuzz target: a whole version-6 native file (binary or ASCII) opened by the version-6 reader
// from a stream and read into a scene. Each input gets a new scene of the run's manager, which
// is given back as it was before the next one.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "fuzznativeinput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    ReadNativeInput<EkzReaderEkz6>(pData, pSize);
    return 0;
}
