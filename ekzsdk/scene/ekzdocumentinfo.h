#ifndef EKZSDK_SCENE_EKZDOCUMENTINFO_H
#define EKZSDK_SCENE_EKZDOCUMENTINFO_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

class EkzDocument;
class EkzThumbnail;

// The descriptive metadata of a document: title and the other plain texts, the URLs of the
// document, the application that created the file and the one that saved it last, and a scene
// thumbnail. The thumbnail is a connected source, not owned: two infos may share one.
class EkzDocumentInfo : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzDocumentInfo* Create(EkzManager* pManager, const char* pName);
    // Null for a null container or one without a manager.
    static EkzDocumentInfo* Create(EkzObject* pContainer, const char* pName);

    // Property values and the six plain texts of another info; the thumbnail link stays as it is.
    EkzObject& Copy(const EkzObject& pObject) override;

    // The first source of "SceneThumbnail" when it is a thumbnail, else null.
    EkzThumbnail* GetSceneThumbnail() const;
    // Makes the thumbnail the only source of "SceneThumbnail"; null leaves none. Nothing when the
    // owner refuses the change.
    void SetSceneThumbnail(EkzThumbnail* pSceneThumbnail);

    // Empties the texts and the application records and drops the thumbnail link (the thumbnail
    // itself lives on). "DocumentUrl" and "SrcDocumentUrl" keep their values.
    void Clear();

    // Where the document was last saved ("DocumentUrl") and where it was read from
    // ("SrcDocumentUrl").
    EkzPropertyT<EkzString> LastSavedUrl;
    EkzPropertyT<EkzString> Url;
    // The application that created the file.
    EkzProperty Original;
    EkzPropertyT<EkzString> Original_ApplicationVendor;
    EkzPropertyT<EkzString> Original_ApplicationName;
    EkzPropertyT<EkzString> Original_ApplicationVersion;
    EkzPropertyT<EkzString> Original_FileName;
    // An EkzDateTime value.
    EkzProperty Original_DateTime_GMT;
    // The application that saved the file last.
    EkzProperty LastSaved;
    EkzPropertyT<EkzString> LastSaved_ApplicationVendor;
    EkzPropertyT<EkzString> LastSaved_ApplicationName;
    EkzPropertyT<EkzString> LastSaved_ApplicationVersion;
    // An EkzDateTime value.
    EkzProperty LastSaved_DateTime_GMT;
    // The folder of the document's extracted media ("DocumentEmbeddedUrl"), found again whenever
    // the document is read.
    EkzPropertyT<EkzString> EmbeddedUrl;

    EkzString mTitle;
    EkzString mSubject;
    EkzString mAuthor;
    EkzString mKeywords;
    EkzString mRevision;
    EkzString mComment;

    EkzPropertyT<EkzObject*> SceneThumbnail;

protected:
    EkzDocumentInfo(EkzManager& pManager, const char* pName);
    ~EkzDocumentInfo() override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
    // The document keeps the back link in step with its own.
    friend class EkzDocument;

    // The document whose info this is, or null: told when the info goes, so that it never
    // keeps a freed info.
    EkzDocument* mOwnerDocument;

    // Drops every source of "SceneThumbnail" and marks the link as this info's own.
    void ClearSceneThumbnail();
};

#endif
