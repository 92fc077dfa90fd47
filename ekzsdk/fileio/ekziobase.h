#ifndef EKZSDK_FILEIO_EKZIOBASE_H
#define EKZSDK_FILEIO_EKZIOBASE_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"

class EkzIOSettings;

// What the importer and the exporter share: a file name and the status of the last operation.
// Never stored in files.
class EkzIOBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzIOBase* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzIOBase* Create(EkzObject* pContainer, const char* pName);

    // Stores the name and clears the status; the format and the settings are for the subclasses.
    virtual bool Initialize(const char* pFileName, int pFileFormat = -1,
                            EkzIOSettings* pIOSettings = nullptr);
    virtual EkzString GetFileName();
    EkzStatus& GetStatus() { return mStatus; }

    // The registry's format for the name's extension; without one, the native format.
    int DetectReaderFileFormat(const char* pFileName);
    int DetectWriterFileFormat(const char* pFileName);

protected:
    EkzIOBase(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;

    EkzStatus mStatus;
    EkzString mFilename;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
