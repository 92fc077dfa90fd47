/* A format plug-in library for the Python tests: it needs nothing of the SDK, so that the module,
 * which exports no SDK symbols, can load it. Two reader formats (the first marked native, the
 * second claiming the extension of a built-in format) and one writer format; its creators make
 * nothing. */
#include <stddef.h>

#define EXPORT __attribute__((visibility("default")))

static const char* gsReaderExtensions[] = {"pya", "OBJ", NULL};
static const char* gsReaderDescriptions[] = {"Python test format A (*.pya)", "Python test OBJ (*.obj)", NULL};
static const char* gsWriterExtensions[] = {"pya", NULL};
static const char* gsWriterDescriptions[] = {"Python test format A (*.pya)", NULL};
static const char* gsWriterVersions[] = {"PYA100", NULL};
static unsigned char gsNative[] = {1, 0};

/* The requests: 0 extensions, 1 descriptions, 2 writable versions (writers), 0xFBFB the entry's
 * record, whose first byte is its native flag. */
static void* Answer(int pRequest, int pIndex, const char** pExtensions, const char** pDescriptions)
{
    switch (pRequest)
    {
    case 0:
        return pExtensions;
    case 1:
        return pDescriptions;
    case 0xFBFB:
        return pIndex >= 0 && pIndex < 2 ? (void*)&gsNative[pIndex] : NULL;
    default:
        return NULL;
    }
}

EXPORT void* CreateReader(void* pManager, void* pImporter, int pSubID, int pPluginID)
{
    (void)pManager, (void)pImporter, (void)pSubID, (void)pPluginID;
    return NULL;
}

EXPORT void* GetInfoReader(int pRequest, int pIndex)
{
    return Answer(pRequest, pIndex, gsReaderExtensions, gsReaderDescriptions);
}

EXPORT void* CreateWriter(void* pManager, void* pExporter, int pSubID, int pPluginID)
{
    (void)pManager, (void)pExporter, (void)pSubID, (void)pPluginID;
    return NULL;
}

EXPORT void* GetInfoWriter(int pRequest, int pIndex)
{
    if (pRequest == 2)
        return gsWriterVersions;
    return Answer(pRequest, pIndex, gsWriterExtensions, gsWriterDescriptions);
}
