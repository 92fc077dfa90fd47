// Fuzz target: a whole native file (binary in either record form, or ASCII) opened by the
// version-7 reader from a stream and read into a scene: header, read options and takes,
// documents, definitions and templates, every object record and every connection. Each input
// gets a new scene of the run's manager, which is given back as it was before the next one.
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"

#include "fuzznativeinput.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    ReadNativeInput<EkzReaderEkz7>(pData, pSize);
    return 0;
}
