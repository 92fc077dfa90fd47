#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5BLOCKS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZWRITEREKZ5BLOCKS_H

#include "ekzsdk/fileio/ekz/ekzio.h"

// Blocks of the version-5 writer's sections: a field without value that opens a block, and its
// end.
namespace EkzWriterEkz5Blocks
{
inline void BeginBlock(EkzIO& pFile, const char* pName)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteBlockBegin();
}

inline void EndBlock(EkzIO& pFile)
{
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}
} // namespace EkzWriterEkz5Blocks

#endif
