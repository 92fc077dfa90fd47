#ifndef EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H
#define EKZSDK_FILEIO_ALEMBIC_ALEMBICINTERFACE_H

// One open archive of the Alembic import; completed with that import.
class AlembicInterface
{
public:
    // Called once by the last manager: the library keeps no state to release.
    static void CloseLibrary();
};

#endif
