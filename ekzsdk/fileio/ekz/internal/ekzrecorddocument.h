#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDOCUMENT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDOCUMENT_H

#include "ekzsdk/fileio/ekziofileheaderinfo.h"

class EkzDocument;
class EkzDocumentInfo;
class EkzIO;
class EkzReadContext;
class EkzString;
class EkzThumbnail;
class EkzWriteContext;

// What a version-7 header tells beyond the field layer's part: the scene information that the
// header extension carries.
class Ekz7FileHeaderInfo : public EkzIOFileHeaderInfo
{
public:
    explicit Ekz7FileHeaderInfo(EkzReadContext& pContext);
    ~Ekz7FileHeaderInfo() override;
    void Reset() override;
    bool ReadExtendedHeaderInformation(EkzIO* pIO) override;

    // Hands the document info over; the caller owns it.
    EkzDocumentInfo* TakeDocumentInfo();

private:
    EkzReadContext& mContext;
    EkzDocumentInfo* mDocumentInfo;
};

// The file header, the "Documents" section with a "Document" record per document of the
// hierarchy, the "References" section and the password.
namespace EkzDocumentRecord
{
// The first record names the document read; every other one becomes a plain document below it.
// False (status set) for a section without documents or a document that could not be made.
bool ReadSection(EkzReadContext& pContext, EkzDocument* pDocument);
// The written document first, then its sub-documents, each with its scene information.
bool WriteSection(EkzWriteContext& pContext, EkzDocument& pDocument);
// The file header with the document's scene information in its extension, then the global
// settings of files past 7.0.
bool WriteHeader(EkzWriteContext& pContext, EkzDocument& pDocument);
// The open file's media folder into the document's "DocumentEmbeddedUrl", giving the document a
// scene information when it has none; nothing without a folder.
void StoreMediaDirectory(EkzReadContext& pContext, EkzDocument& pDocument);
// False, with the status set, for a protected file whose password the options do not give.
bool CheckPassword(EkzReadContext& pContext);
void WritePassword(EkzWriteContext& pContext);
// Whether the export options ask for a password record.
bool WantsPassword(EkzWriteContext& pContext);
// An empty line, the title, a rule and an empty line, in ASCII files only.
void WriteSectionComments(EkzWriteContext& pContext, const char* pTitle);
// Takes from the names of a child document's objects the prefix of the document's name and
// "::" that the write gave them, below the document first.
void FixNames(EkzDocument* pDocument);
} // namespace EkzDocumentRecord

// The "SceneInfo" record: meta data, thumbnail and properties of a document.
namespace EkzDocumentInfoRecord
{
// The record at the current level; null without one, or for a type other than user data.
EkzDocumentInfo* Read(EkzReadContext& pContext);
// The fields of the record's block, entered already, for a record of type pType; null for a
// type other than user data.
EkzDocumentInfo* ReadBlock(EkzReadContext& pContext, const EkzString& pType);
void Write(EkzWriteContext& pContext, EkzDocumentInfo& pInfo);
} // namespace EkzDocumentInfoRecord

// The "Thumbnail" record of the scene information and of takes.
namespace EkzThumbnailRecord
{
// The record at the current level; null without one, or without an image size.
EkzThumbnail* Read(EkzReadContext& pContext);
// The "ImageData" field being read in the version-6 form, one int per byte, into the image;
// false, leaving the image, unless it holds exactly the thumbnail's byte count.
bool ReadVersion6ImageBytes(EkzIO& pFile, EkzThumbnail& pThumbnail);
// Nothing for a null thumbnail or one without a size; false when the write failed.
bool Write(EkzWriteContext& pContext, EkzThumbnail* pThumbnail);
} // namespace EkzThumbnailRecord

#endif
