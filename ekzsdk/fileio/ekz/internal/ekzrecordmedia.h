#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMEDIA_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDMEDIA_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzAudio;
class EkzCache;
class EkzClassId;
class EkzDocument;
class EkzIO;
class EkzMediaClip;
class EkzReadContext;
class EkzThumbnail;
class EkzVideo;
class EkzWriteContext;

// The media records: video and audio clips, which may carry their file as "Content", thumbnails
// with their image bytes, and caches, whose file names are properties. A clip or cache whose
// file is gone is pointed at its relative name when that names a regular file inside the folder
// of the file being read; a read from memory or a stream resolves nothing.
namespace EkzVideoRecord
{
bool Read(EkzReadContext& pContext, EkzVideo& pVideo);
// The whole record; the clip keeps its names. A file to embed that is not there is reported to
// the user notification and leaves the record without "Content".
bool Write(EkzWriteContext& pContext, EkzVideo& pVideo);
} // namespace EkzVideoRecord

namespace EkzAudioRecord
{
bool Read(EkzReadContext& pContext, EkzAudio& pAudio);
bool Write(EkzWriteContext& pContext, EkzAudio& pAudio);
} // namespace EkzAudioRecord

namespace EkzThumbnailRecord
{
// "ImageData" fills the image only when it holds exactly the bytes of the size read.
bool Read(EkzReadContext& pContext, EkzThumbnail& pThumbnail);
// No record for a thumbnail without a size.
bool Write(EkzWriteContext& pContext, EkzThumbnail& pThumbnail);
} // namespace EkzThumbnailRecord

namespace EkzCacheRecord
{
bool Read(EkzReadContext& pContext, EkzCache& pCache);
} // namespace EkzCacheRecord

namespace EkzMediaRecord
{
// The relative name beside the file being read, when it names a regular file inside that
// file's folder; empty otherwise, and always for a read from memory or a stream.
EkzString BesideReadFile(EkzIO& pFile, const EkzString& pRelative);
// The open block's "Content" extracted by the field layer into the media folder, or handed to
// the callback; the names become the extracted file's. False when there is none or it failed.
bool ExtractContent(EkzReadContext& pContext, EkzString& pFileName, EkzString& pRelative,
                    const EkzClassId& pClassId);
// A clip's file names past its property block: the content extracted when embedded data is,
// and a missing file looked for beside the file being read when no callback takes the files.
// True when the name taken, after extraction, is not empty.
bool ReadClipFiles(EkzReadContext& pContext, EkzMediaClip& pClip, EkzString pFileName, EkzString pRelative,
                   const EkzClassId& pClassId);

// After the objects: media names of textures, cameras and light gobos would be looked up in a
// table of renamed media, which this reader never fills; nothing changes.
bool ReadMedia(EkzReadContext& pContext, EkzDocument* pDocument);

// The "Content" field of a clip's file, a regular file under its name or else its relative
// name; false, with the file listed for the user, when neither is there.
bool WriteClipContent(EkzWriteContext& pContext, const EkzString& pFileName, const EkzString& pRelative,
                      const EkzClassId& pClassId);
} // namespace EkzMediaRecord

#endif
