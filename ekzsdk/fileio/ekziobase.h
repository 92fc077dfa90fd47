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

    // The settings rules of the importer and the exporter: a given tree becomes the caller's;
    // null drops the current one (an owned one only when null is allowed) and, when null is
    // not allowed, leaves an owned new tree "IOSRoot". Answers the owned tree that is to be
    // destroyed once the plug-in has been handed the new one, or null.
    EkzIOSettings* ReplaceIOSettings(EkzIOSettings*& pCurrent, bool& pCallerOwned, EkzIOSettings* pIOSettings,
                                     bool pAllowNull);

    // Notes the tree now held, so that its destruction by the caller can be told later.
    void NoteIOSettings(const EkzIOSettings* pIOSettings);
    // Whether the held tree was destroyed since it was noted (an object made at its address
    // since is not it). A tree of another manager cannot be told: it counts as there.
    bool IsIOSettingsGone(const EkzIOSettings* pIOSettings) const;
    // True, with a failure status, when the held tree is gone: nothing may read it.
    bool RefuseGoneIOSettings(const EkzIOSettings* pIOSettings);

    // After a plug-in failed: the status it reported into becomes this one, and a failure it
    // did not explain is told as canceled or as unknown, never as a success.
    void TakePluginFailure(const EkzStatus& pPluginStatus, bool pCanceled);
    // Sets the failure text unless an error is told already; always false.
    bool FailUnlessTold(const char* pText);

    EkzStatus mStatus;
    EkzString mFilename;

private:
    EkzUInt64 mIOSettingsId;
    bool mIOSettingsCheckable;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
