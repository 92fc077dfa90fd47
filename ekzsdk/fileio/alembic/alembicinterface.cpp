#include "ekzsdk/fileio/alembic/alembicinterface.h"

#include "ekzsdk/core/internal/ekzclassbinding.h"

void AlembicInterface::CloseLibrary() {}

// The only format that opens a library of its own.
void EkzClassBinding::CloseLibraries()
{
    AlembicInterface::CloseLibrary();
}
