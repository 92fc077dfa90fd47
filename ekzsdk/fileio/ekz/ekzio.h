#ifndef EKZSDK_FILEIO_EKZ_EKZIO_H
#define EKZSDK_FILEIO_EKZ_EKZIO_H

// The native field-file object; completed with the native file layer, for now its version split only.
class EkzIO
{
public:
    // A version is major * 1000 + minor * 100 + revision: 7700 is 7.7.0, 2001 is 2.0.1.
    static void ProjectConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision);
};

#endif
