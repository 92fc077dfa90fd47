#ifndef EKZSDK_UTILS_EKZPROCESSORXREFCOPY_H
#define EKZSDK_UTILS_EKZPROCESSORXREFCOPY_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/utils/ekzprocessor.h"

class EkzDocument;

// Copies every file that objects reference through URL properties into "OutputDirectory" and
// rewrites the properties to name the copies relative to it: a relative URL keeps its sub-path,
// an absolute one is flattened to its file name. Former values can be recorded and put back.
// Copies never land outside the output folder, whatever the URLs say.
class EkzProcessorXRefCopy : public EkzProcessor
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzProcessorXRefCopy* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzProcessorXRefCopy* Create(EkzObject* pContainer, const char* pName);

    // Told of every URL that cannot be resolved, with the URL cleaned and its property.
    class MissingUrlHandler
    {
    public:
        virtual ~MissingUrlHandler() {}
        virtual void HandleMissingUrl(const EkzString& pUrl, const EkzProperty& pProperty) = 0;
    };

    // A rewritten property and the value it held before. Records order by the property's name,
    // then by the property itself, so that equally named properties are kept apart.
    struct PropertyUpdate
    {
        PropertyUpdate() {}
        PropertyUpdate(const EkzProperty& pProperty, const EkzString& pPreviousValue);
        bool operator<(const PropertyUpdate& pOther) const;
        bool operator==(const PropertyUpdate& pOther) const;

        EkzProperty mProperty;
        EkzString mPreviousValue;
        // Tells the object from another one made at its address after it was destroyed.
        EkzUInt64 mObjectID = 0;
    };
    typedef EkzSet<PropertyUpdate> UpdateSet;
    typedef EkzMap<EkzObject*, UpdateSet> UpdateMap;

    EkzPropertyT<EkzString> OutputDirectory;
    EkzPropertyT<bool> UpdateProperties;
    EkzPropertyT<bool> TrackUpdatedProperties;
    EkzPropertyT<bool> ForceCopy;
    EkzPropertyT<bool> CopyFileTimes;

    // Not owned.
    MissingUrlHandler* mMissingUrlHandler;

    bool ShouldCopyFile(const EkzString& pDestination, const EkzString& pSource) const;
    // Copies the files of one URL property and rewrites it; true for an invalid property too.
    bool ProcessPathProperty(EkzProperty& pProperty);
    // Records of objects destroyed since are dropped first.
    const UpdateMap& GetUpdatedProperties();
    // Puts every recorded former value back; the record stays.
    void RevertPropertyChanges();

protected:
    EkzProcessorXRefCopy(EkzManager& pManager, const char* pName);
    ~EkzProcessorXRefCopy() override;

    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    bool internal_ProcessCollectionBegin(EkzCollection* pCollection) override;
    bool internal_ProcessCollectionEnd(EkzCollection* pCollection) override;
    bool internal_ProcessObject(EkzObject* pObject) override;

    // Whether the property's files are to be copied: a non-empty URL property.
    virtual bool ValidPropertyForXRefCopy(EkzObject* pObject, EkzProperty& pProperty) const;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void DropDestroyedObjects();
    // An error message with the fields "object", "property", "source" and "dest".
    void EmitCopyError(const char* pText, const EkzProperty& pProperty, const EkzString& pSource,
                       const EkzString& pDestination) const;
    void Track(const EkzProperty& pProperty, const EkzString& pPreviousValue);

    UpdateMap mUpdates;
};

// A document that is a library marked as a system library.
bool IsSystemLibrary(EkzDocument* pDocument);
// Whether a fresh reference manager resolves the URL to an existing file with the document's help.
bool LibraryProvidesAsset(EkzDocument* pDocument, const EkzString& pUrl);

#endif
