#ifndef EKZSDK_CORE_EKZSTREAM_H
#define EKZSDK_CORE_EKZSTREAM_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzfile.h"

// A byte stream the host implements to feed a reader or take a writer's output in place
// of a file on disk. The SDK never calls GetState, Flush or SetPosition.
class EkzStream
{
public:
    virtual int GetState() = 0;
    virtual bool Open(void* pStreamData) = 0;
    virtual bool Close() = 0;
    virtual bool Flush() = 0;
    virtual EkzUInt64 Write(const void* pData, EkzUInt64 pSize) = 0;
    virtual EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const = 0;
    // One line, or with pStopAtWhiteSpace one word, read a byte at a time through Read.
    virtual char* ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace = false);
    virtual int GetReaderID() const = 0;
    virtual int GetWriterID() const = 0;
    virtual void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) = 0;
    virtual EkzInt64 GetPosition() const = 0;
    virtual void SetPosition(EkzInt64 pPosition) = 0;
    // Nonzero after an error.
    virtual int GetError() const = 0;
    virtual void ClearError() = 0;
    virtual ~EkzStream();
};

#endif
