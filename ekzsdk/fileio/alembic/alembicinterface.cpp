#include "ekzsdk/fileio/alembic/alembicinterface.h"

void AlembicInterface::CloseLibrary() {}
