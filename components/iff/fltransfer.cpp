// Byte transfers inside and outside entries, the write buffer, seeking, whole entries and lines.
#include "iff/flib.h"
#include "iff/internal/flform.h"

#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
// The Windows C library has no unlocked stream read; the locked one serves.
#define fread_unlocked std::fread
#endif

namespace
{
// How many waits in a row, with no new byte between them, Read allows before it accepts a short
// result. One value serves every open file; zero means no waiting.
int sDelay = 0;

// The library is used by one thread at a time (its own state is unguarded), so the stream's
// lock is not taken for every small transfer.
FILE* Stream(void* pStream)
{
    return static_cast<FILE*>(pStream);
}

// Moves only the underlying stream. ctx->pos is left to the caller, which should change it only
// once this has returned true.
template <class F>
bool Reposition(F* pFile, int64_t pTarget)
{
    if (fseeko(Stream(pFile->stream), static_cast<off_t>(pTarget), SEEK_SET) != 0)
    {
        FLsetoserror(errno ? errno : EIO);
        return false;
    }
    return true;
}

// The target of a move; false when it would leave the form's positions (or, relative to the
// end, when a stream's length is not known).
template <class F>
int Target(F* pFile, int64_t pOffset, int pWhence, int64_t& pTarget)
{
    const int64_t lPos = pFile->ctx->pos;
    bool lInside = true;
    if (pWhence == 1)
        lInside = flimpl::AddPosition<F>(lPos, pOffset, pTarget);
    else if (pWhence == 2)
    {
        // A length of -16 stands for unknown, so there is no end to count back from.
        if (pFile->length == -16)
            return flimpl::SetError(FL_STREAMEND);
        // Offsets from the end count backwards: with a length of 100, an offset of 10 leads to 90.
        // INT64_MIN is ruled out first because negating it would overflow.
        lInside = pOffset != INT64_MIN && flimpl::AddPosition<F>(pFile->length, -pOffset, pTarget);
    }
    else
    {
        // Any pWhence other than 1 or 2 is taken as an absolute position, which must lie between 0
        // and kMax.
        pTarget = pOffset;
        lInside = pOffset >= 0 && pOffset <= flimpl::Form<F>::kMax;
    }
    return lInside ? 0 : flimpl::SetError(FL_BADSIZE);
}

// Keeps length at the highest position reached. It never shrinks here, and an unknown length (-16)
// stays unknown.
template <class F>
void RaiseLength(F* pFile)
{
    if (pFile->length != -16 && pFile->ctx->pos > pFile->length)
        pFile->length = pFile->ctx->pos;
}

// Hands out pushed-back bytes from the front of unbuf and closes the gap. With 5 bytes held and 3
// asked for, the first 3 are copied out, the other 2 slide to the front and unlen becomes 2. The
// caller advances ctx->pos.
template <class F>
size_t TakePushedBack(F* pFile, unsigned char* pBuffer, size_t pCount)
{
    const size_t lTaken = pCount < static_cast<size_t>(pFile->unlen) ? pCount : static_cast<size_t>(pFile->unlen);
    if (lTaken == 0)
        return 0;
    unsigned char* lBlock = static_cast<unsigned char*>(pFile->unbuf);
    std::memcpy(pBuffer, lBlock, lTaken);
    std::memmove(lBlock, lBlock + lTaken, static_cast<size_t>(pFile->unlen) - lTaken);
    pFile->unlen -= static_cast<typename flimpl::Form<F>::Signed>(lTaken);
    return lTaken;
}
} // namespace

namespace flimpl
{
// Sends all wmax bytes to the stream, not just the wpos bytes before the current place, so data
// after a buffered seek back is kept. With wmax 100 and wpos 40, the stream ends 60 bytes beyond
// ctx->pos and has to be moved back. There is no return value: a failure shows only through
// FLsetoserror, and the buffer counts as empty afterwards.
template <class F>
void FlushBuffer(F* pFile)
{
    if (!pFile->stream || !pFile->wbuf || pFile->wmax <= 0)
        return;
    FILE* lStream = Stream(pFile->stream);
    size_t lDone = 0;
    const size_t lCount = static_cast<size_t>(pFile->wmax);
    while (lDone < lCount)
    {
        const size_t lWritten = fwrite(pFile->wbuf + lDone, 1, lCount - lDone, lStream);
        lDone += lWritten;
        if (lDone < lCount)
        {
            // A signal interrupted the write. The stream's error flag must be cleared before going
            // on, and lDone makes the next attempt start after the bytes already taken.
            if (ferror(lStream) && errno == EINTR)
            {
                clearerr(lStream);
                continue;
            }
            FLsetoserror(errno ? errno : EIO);
            break;
        }
    }
    // A buffered seek back inside the buffer left the position before its end.
    if (pFile->wpos != pFile->wmax)
        Reposition(pFile, pFile->ctx->pos);
    pFile->wmax = 0;
    pFile->wpos = 0;
}

// Collects small writes in wbuf and sends larger ones straight to the stream. The comparison is
// strict, so the buffer is never filled to the brim: with wcap 4096 and wpos 4000, 95 bytes are
// buffered, while 96 cause a flush and a direct write. Callers check the range of the position
// beforehand.
template <class F>
size_t BufferedWrite(F* pFile, const void* pBytes, size_t pCount)
{
    if (pFile->wbuf && static_cast<int64_t>(pFile->wpos) + static_cast<int64_t>(pCount) < pFile->wcap)
    {
        std::memmove(pFile->wbuf + pFile->wpos, pBytes, pCount);
        pFile->wpos += static_cast<int32_t>(pCount);
        // After a seek back, overwriting bytes in the middle must not shorten the buffer, so wmax
        // only moves up.
        if (pFile->wpos > pFile->wmax)
            pFile->wmax = pFile->wpos;
        pFile->ctx->pos += static_cast<typename Form<F>::Signed>(pCount);
        return pCount;
    }
    // Older bytes have to leave first, or the direct write would overtake them. The flush also
    // brings the stream to ctx->pos if the place was inside the buffer.
    FlushBuffer(pFile);
    FILE* lStream = Stream(pFile->stream);
    const unsigned char* lBytes = static_cast<const unsigned char*>(pBytes);
    size_t lDone = 0;
    bool lFailed = false;
    while (lDone < pCount)
    {
        const size_t lWritten = fwrite(lBytes + lDone, 1, pCount - lDone, lStream);
        lDone += lWritten;
        if (lDone < pCount)
        {
            if (ferror(lStream) && errno == EINTR)
            {
                clearerr(lStream);
                continue;
            }
            FLsetoserror(errno ? errno : EIO);
            lFailed = true;
            break;
        }
    }
    // The position follows the bytes the stream accepted, even when the call reports 0 because the
    // rest failed.
    pFile->ctx->pos += static_cast<typename Form<F>::Signed>(lDone);
    return lFailed ? 0 : lDone;
}

// Moves without touching the stream when the target lies within the buffered bytes; otherwise it
// flushes and seeks. Unlike Seek, it leaves ctx->count alone.
template <class F>
int BufferedSeek(F* pFile, int64_t pOffset, int pWhence)
{
    int64_t lTarget = 0;
    if (const int lError = Target(pFile, pOffset, pWhence, lTarget))
        return lError;
    const int64_t lPos = pFile->ctx->pos;
    if (lTarget == lPos)
        return 0;
    // Translates the file position into a place in wbuf. With pos 1000, wpos 40 and wmax 100, the
    // buffer covers 960 to 1060, so a target of 970 becomes place 10. The end itself, place 100,
    // is allowed, since writing may continue there.
    const int64_t lPlace = static_cast<int64_t>(pFile->wpos) + (lTarget - lPos);
    if (pFile->wbuf && lPlace >= 0 && lPlace <= pFile->wmax)
    {
        pFile->wpos = static_cast<int32_t>(lPlace);
        pFile->ctx->pos = static_cast<typename Form<F>::Signed>(lTarget);
        return 0;
    }
    // Pending bytes belong to the old position and must go out before the stream moves. ctx->pos
    // changes only after the move has succeeded.
    FlushBuffer(pFile);
    if (!Reposition(pFile, lTarget))
        return FL_SYSTEM;
    pFile->ctx->pos = static_cast<typename Form<F>::Signed>(lTarget);
    return 0;
}

// Tries the cheapest source first: the memory image, pushed-back bytes, the stream's own buffer,
// one plain read, and last a loop with retries. It knows nothing of entries; Get adds the size
// check and the counting. The result may be shorter than asked.
template <class F>
size_t Read(F* pFile, void* pBuffer, size_t pCount)
{
    // Buffered writes must reach the stream first, or the read would miss them and start at the
    // wrong place.
    FlushBuffer(pFile);
    auto* lContext = pFile->ctx;
    const int64_t lRoom = Form<F>::kMax - static_cast<int64_t>(lContext->pos);
    // A request that would carry the position past kMax is cut down to fit and still carried out,
    // with FL_BADSIZE recorded. Write refuses such a request outright.
    if (static_cast<uint64_t>(pCount) > static_cast<uint64_t>(lRoom))
    {
        SetError(FL_BADSIZE);
        pCount = static_cast<size_t>(lRoom);
    }
    unsigned char* lBuffer = static_cast<unsigned char*>(pBuffer);
    if (lContext->flags & FL_MEMORY)
    {
        // A seek may have put the position at or beyond limit; that yields zero bytes instead of a
        // negative count.
        const int64_t lLeft = static_cast<int64_t>(pFile->limit) - lContext->pos;
        const size_t lCount = lLeft <= 0 ? 0 : (static_cast<uint64_t>(lLeft) < pCount ? static_cast<size_t>(lLeft) : pCount);
        std::memcpy(lBuffer, static_cast<const char*>(pFile->stream) + lContext->pos, lCount);
        lContext->pos += static_cast<typename Form<F>::Signed>(lCount);
        RaiseLength(pFile);
        return lCount;
    }
    size_t lDone = 0;
    // Pushed-back bytes come before whatever the stream delivers next. For seekable files, the C
    // library requires a repositioning between a write and a following read, hence the seek after
    // FL_LASTWRITE.
    if (lContext->flags & FL_STREAM)
        lDone = TakePushedBack(pFile, lBuffer, pCount);
    else if ((lContext->flags & FL_LASTWRITE) && !Reposition(pFile, lContext->pos))
        return 0;
    lContext->flags = (lContext->flags & ~FL_LASTWRITE) | FL_LASTREAD;
    FILE* lStream = Stream(pFile->stream);
    // Most reads are satisfied at once; only a short one goes through the retries.
    if (lDone == 0)
    {
#ifdef __GLIBC__
        // Small reads are copied straight out of the stream's buffer when it holds them.
        if (lStream->_IO_read_end - lStream->_IO_read_ptr >= static_cast<ptrdiff_t>(pCount))
        {
            // Everything between _IO_read_ptr and _IO_read_end has been fetched but not consumed.
            // Advancing the pointer consumes it just as fread would, so later stream calls
            // continue at the right byte.
            std::memcpy(lBuffer, lStream->_IO_read_ptr, pCount);
            lStream->_IO_read_ptr += pCount;
            lContext->pos += static_cast<typename Form<F>::Signed>(pCount);
            RaiseLength(pFile);
            return pCount;
        }
#endif
        lDone = fread_unlocked(lBuffer, 1, pCount, lStream);
        if (lDone == pCount)
        {
            lContext->pos += static_cast<typename Form<F>::Signed>(lDone);
            RaiseLength(pFile);
            return lDone;
        }
    }
    // Has to be matched by FLpoposerror below. The loop is left only through its condition or a
    // break, so that call is always reached.
    FLpushoserror();
    // Counts idle waits, and starts afresh whenever bytes arrive. With sDelay at 3, the loop gives
    // up at the fourth empty read in a row, after three waits.
    int lTries = sDelay;
    while (lDone < pCount)
    {
        const size_t lRead = fread_unlocked(lBuffer + lDone, 1, pCount - lDone, lStream);
        lDone += lRead;
        if (lRead > 0)
            lTries = sDelay;
        if (lDone == pCount)
            break;
        if (ferror(lStream))
        {
            if (errno == EINTR)
            {
                clearerr(lStream);
                continue;
            }
            FLsetoserror(errno ? errno : EIO);
            break;
        }
        // No error but too few bytes means the stream reported its end. More may still arrive, for
        // instance from a pipe or a growing file, so the end is believed only when the waits are
        // used up.
        if (lTries-- <= 0)
            break;
        // The end-of-file flag is sticky; without clearing it, the next read could return at once
        // without asking the system again.
        clearerr(lStream);
        FLwait(1);
    }
    FLpoposerror();
    lContext->pos += static_cast<typename Form<F>::Signed>(lDone);
    RaiseLength(pFile);
    return lDone;
}

// Writes at the current position, into the image or through the buffer. A request that would pass
// kMax writes nothing. Entry sizes are not checked here; Put does that before calling.
template <class F>
size_t Write(F* pFile, const void* pBytes, size_t pCount)
{
    auto* lContext = pFile->ctx;
    const int64_t lRoom = Form<F>::kMax - static_cast<int64_t>(lContext->pos);
    if (static_cast<uint64_t>(pCount) > static_cast<uint64_t>(lRoom))
    {
        SetError(FL_BADSIZE);
        return 0;
    }
    size_t lDone = 0;
    if (lContext->flags & FL_MEMORY)
    {
        // An image grows its file up to its window, never past it.
        if (GrowImage(pFile, static_cast<int64_t>(lContext->pos) + static_cast<int64_t>(pCount)) != 0)
            return 0;
        std::memcpy(static_cast<char*>(pFile->stream) + lContext->pos, pBytes, pCount);
        lContext->pos += static_cast<typename Form<F>::Signed>(pCount);
        lDone = pCount;
    }
    else
    {
        // The mirror of the step in Read: going from reading to writing on the same C stream needs
        // a flush or a reposition in between. Streams that cannot seek skip it.
        if (!(lContext->flags & FL_STREAM) && (lContext->flags & FL_LASTREAD))
        {
            FlushBuffer(pFile);
            if (fflush(Stream(pFile->stream)) != 0 || !Reposition(pFile, lContext->pos))
                FLsetoserror(errno ? errno : EIO);
        }
        lContext->flags = (lContext->flags & ~FL_LASTREAD) | FL_LASTWRITE;
        lDone = BufferedWrite(pFile, pBytes, pCount);
    }
    RaiseLength(pFile);
    // limit is the end of the bytes Read and Present may count on, so it follows the furthest
    // write. The value -16 means there is none, and it is left as it is.
    if (pFile->limit != -16 && lContext->pos > pFile->limit)
        pFile->limit = lContext->pos;
    return lDone;
}

// Moves in the way the file allows: a stream is read forward, an image just gets a new position,
// and a seekable file goes through the buffer or a short read. Inside an entry, ctx->count moves
// along with the position.
template <class F>
int Seek(F* pFile, int64_t pOffset, int pWhence)
{
    int64_t lTarget = 0;
    if (const int lError = Target(pFile, pOffset, pWhence, lTarget))
        return lError;
    auto* lContext = pFile->ctx;
    const int64_t lPos = lContext->pos;
    if (lTarget == lPos)
        return 0;
    int lResult = 0;
    if (lContext->flags & FL_STREAM)
    {
        // Bytes already consumed from a stream cannot be fetched again by seeking; Unread is the
        // way to give some back.
        if (lTarget < lPos)
            return SetError(FL_BACKWARD);
        unsigned char lBlock[4096];
        int64_t lLeft = lTarget - lPos;
        // Skips by reading and discarding in blocks. A move of 10000 bytes takes reads of 4096,
        // 4096 and 1808. Going through Read also uses up pushed-back bytes in their proper order.
        while (lLeft > 0)
        {
            const size_t lAsk = lLeft < 4096 ? static_cast<size_t>(lLeft) : sizeof(lBlock);
            const size_t lGot = Read(pFile, lBlock, lAsk);
            lLeft -= static_cast<int64_t>(lGot);
            if (lGot < lAsk)
            {
                lResult = SetError(FL_NOROOM);
                break;
            }
        }
    }
    else if (lContext->flags & FL_MEMORY)
    {
        // The target may lie beyond the image's present end. Read then gives nothing, while Write
        // calls GrowImage before it copies.
        lContext->pos = static_cast<typename Form<F>::Signed>(lTarget);
    }
    else
    {
        lContext->flags &= ~(FL_LASTREAD | FL_LASTWRITE);
        // Short forward moves over bytes that are there are cheaper read than sought.
        const bool lReadOver = lTarget > lPos && lTarget - lPos <= 256 && (lContext->flags & FL_READ)
                               && lTarget <= static_cast<int64_t>(pFile->limit);
        if (!lReadOver)
            lResult = BufferedSeek(pFile, lTarget, 0);
        else
        {
            unsigned char lBlock[256];
            const size_t lAsk = static_cast<size_t>(lTarget - lPos);
            if (Read(pFile, lBlock, lAsk) != lAsk)
                lResult = gError ? gError : SetError(FL_SYSTEM);
        }
    }
    // Uses the distance really covered, not the one asked for, so a move that stopped halfway
    // still leaves count and position in step. Going from 200 back to 150 turns a count of 80 into
    // 30.
    if (HoldsEntry(lContext->flags))
        lContext->count += static_cast<typename Form<F>::Signed>(static_cast<int64_t>(lContext->pos) - lPos);
    return lResult;
}

// Reads inside the current entry and adds the bytes to ctx->count. Asking for more than the entry
// still holds gives what is left and records FL_NOROOM, so callers must compare the returned count
// with their request.
template <class F>
size_t Get(F* pFile, void* pBuffer, size_t pCount)
{
    auto* lContext = pFile->ctx;
    bool lRecorded = false;
    if (!IsOpenSize<F>(lContext))
    {
        const int64_t lLeft = static_cast<int64_t>(lContext->size) - lContext->count;
        // With size 100 and count 90, a request for 20 is cut to 10. The second test catches huge
        // counts that turn negative when cast and would pass the first.
        if (static_cast<int64_t>(pCount) > lLeft || static_cast<int64_t>(pCount) < 0)
        {
            SetError(FL_NOROOM);
            lRecorded = true;
            pCount = lLeft > 0 ? static_cast<size_t>(lLeft) : 0;
        }
    }
    // gError is cleared for the call so that an error raised by Read can be told from an older
    // one. If Read raised none, the older value is put back.
    const int lBefore = gError;
    SetError(0);
    const size_t lGot = Read(pFile, pBuffer, pCount);
    if (gError != 0)
        lRecorded = true;
    else
        SetError(lBefore);
    lContext->count += static_cast<typename Form<F>::Signed>(lGot);
    // Reached with a short read nobody has explained yet: FL_NODATA when nothing came, otherwise a
    // code that depends on the kind of file. An error recorded earlier in this call is kept.
    if (lGot < pCount && !lRecorded)
        SetError(lGot == 0 ? FL_NODATA : ((lContext->flags & FL_STREAM) ? FL_SHORTSTREAM : FL_SHORTREAD));
    return lGot;
}

// Writes inside the current entry. Data that does not fit is refused whole, where Get would
// shorten the request.
template <class F>
size_t Put(F* pFile, const void* pBytes, size_t pCount)
{
    auto* lContext = pFile->ctx;
    // The room is worked out in unsigned arithmetic of the form's width, so a negative size leaves
    // a very large room. In 32 bits, a size of -1 with a count of 8 leaves 4294967287.
    const uint64_t lLeft = static_cast<typename Form<F>::Unsigned>(static_cast<uint64_t>(lContext->size)
                                                                   - static_cast<uint64_t>(lContext->count));
    if (static_cast<uint64_t>(pCount) > lLeft)
    {
        SetError(FL_NOROOM);
        return 0;
    }
    const size_t lDone = Write(pFile, pBytes, pCount);
    lContext->count += static_cast<typename Form<F>::Signed>(lDone);
    return lDone;
}

// Gives bytes back so that the next Read returns them. Only streams store the bytes passed in;
// other files just step back and will deliver their own content again.
template <class F>
size_t Unread(F* pFile, const void* pBytes, size_t pCount)
{
    auto* lContext = pFile->ctx;
    if (pCount == 0)
        return 0;
    if (!(lContext->flags & FL_STREAM))
    {
        // Seek would lower the count inside an entry. It is restored because Unget does that
        // subtraction itself and it would otherwise happen twice.
        const auto lCount = lContext->count;
        const int lResult = Seek(pFile, -static_cast<int64_t>(pCount), 1);
        lContext->count = lCount;
        return lResult == 0 ? pCount : 0;
    }
    const size_t lHeld = static_cast<size_t>(pFile->unlen);
    if (static_cast<int64_t>(pCount) > lContext->pos)
        return 0;
    void* lBlock = FLrgrow(pFile->unbuf, lHeld + pCount, &pFile->mkey);
    if (!lBlock)
        return 0;
    pFile->unbuf = lBlock;
    unsigned char* lBytes = static_cast<unsigned char*>(lBlock);
    // The latest bytes must be read first, so those already held move up. Holding "DE" and giving
    // back "BC" leaves "BCDE". The ranges may overlap, which is why this is memmove.
    std::memmove(lBytes + pCount, lBytes, lHeld);
    std::memcpy(lBytes, pBytes, pCount);
    pFile->unlen += static_cast<typename Form<F>::Signed>(pCount);
    lContext->pos -= static_cast<typename Form<F>::Signed>(pCount);
    return pCount;
}

// The templates' bodies live in this source file, so both file forms are instantiated explicitly
// for other sources to link against.
#define FL_INSTANTIATE(F)                                          \
    template void FlushBuffer<F>(F*);                              \
    template size_t BufferedWrite<F>(F*, const void*, size_t);     \
    template int BufferedSeek<F>(F*, int64_t, int);                \
    template size_t Read<F>(F*, void*, size_t);                    \
    template size_t Write<F>(F*, const void*, size_t);             \
    template int Seek<F>(F*, int64_t, int);                        \
    template size_t Get<F>(F*, void*, size_t);                     \
    template size_t Put<F>(F*, const void*, size_t);               \
    template size_t Unread<F>(F*, const void*, size_t);
FL_INSTANTIATE(_FLfile)
FL_INSTANTIATE(_FLfile8)
#undef FL_INSTANTIATE
} // namespace flimpl

using namespace flimpl;

namespace
{
// Gives back bytes within an entry, never more than have been taken from it, so count cannot fall
// below zero.
template <class F>
size_t Unget(F* pFile, const void* pBytes, size_t pCount)
{
    if (static_cast<int64_t>(pCount) > static_cast<int64_t>(pFile->ctx->count))
    {
        SetError(FL_NOROOM);
        return 0;
    }
    const size_t lDone = Unread(pFile, pBytes, pCount);
    pFile->ctx->count -= static_cast<typename Form<F>::Signed>(lDone);
    return lDone;
}

// Sizes read from a file size memory only when the file holds that many bytes after the position.
template <class F>
bool Present(F* pFile, uint64_t pCount)
{
    // A stream has no limit to compare with, so the rest of the entry's declared size is used.
    // With an open size the rest is taken as zero, and only an empty request passes.
    if (pFile->ctx->flags & FL_STREAM)
    {
        const int64_t lLeft = IsOpenSize<F>(pFile->ctx) ? 0 : static_cast<int64_t>(pFile->ctx->size) - pFile->ctx->count;
        return static_cast<int64_t>(pCount) <= lLeft;
    }
    return static_cast<int64_t>(pCount) <= static_cast<int64_t>(pFile->limit) - pFile->ctx->pos;
}

// Returns the address of the next pCount bytes without handing over ownership. Outside memory
// files the bytes sit in wnd, which the next call for the same file reuses, so callers must copy
// what they want to keep.
template <class F>
void* Sget(F* pFile, uint64_t pCount)
{
    if (pCount & Form<F>::kTopBit)
    {
        SetError(FL_BADSIZE);
        return nullptr;
    }
    if (!Present(pFile, pCount))
    {
        SetError(FL_NOROOM);
        return nullptr;
    }
    // The address points into the image itself. Nothing is copied, and neither the position nor
    // the count moves.
    if (pFile->ctx->flags & FL_MEMORY)
        return static_cast<char*>(pFile->stream) + pFile->ctx->pos;
    // A block of at least one byte, so that an empty entry still gives an address.
    pFile->wnd = FLgrow(pFile->wnd, pCount ? pCount : 1, &pFile->mkey);
    if (!pFile->wnd)
        return nullptr;
    if (Get(pFile, pFile->wnd, pCount) != pCount)
        return nullptr;
    return pFile->wnd;
}

// Opens the next entry, fetches its whole content and closes it again. With pOwned the data is a
// malloc block that the caller frees; without it, the block comes from Sget and stays with the
// file. Once BgnGet has succeeded, every failure still runs on to EndGet, so the entry does not
// stay open.
template <class F, class U>
void* GetChunk(F* pFile, int32_t* pId, U* pSize, bool pOwned)
{
    if (!pFile->ctx->parent)
    {
        SetError(FL_TOPLEVEL);
        return nullptr;
    }
    int32_t lId = 0;
    uint64_t lSize = 0;
    if (BgnGet(pFile, &lId, &lSize) != 0)
        return nullptr;
    void* lData = nullptr;
    if (!pOwned)
    {
        lData = Sget(pFile, lSize);
    }
    else if (lSize & Form<F>::kTopBit)
    {
        SetError(FL_BADSIZE);
    }
    else if (!Present(pFile, lSize))
    {
        SetError(FL_NOROOM);
    }
    else if (!(lData = std::malloc(lSize ? lSize : 1)))
    {
        SetError(FL_NOMEMORY);
    }
    else if (Get(pFile, lData, lSize) != lSize)
    {
        std::free(lData);
        lData = nullptr;
    }
    // Id and size are passed on even when the data could not be had, so a caller can tell which
    // entry failed.
    if (pId)
        *pId = lId;
    if (pSize)
        *pSize = static_cast<U>(lSize);
    // EndGet may record an error of its own; the reason the data is missing is saved here and put
    // back afterwards.
    const int lError = gError;
    EndGet(pFile);
    if (!lData)
        SetError(lError);
    return lData;
}

// Writes a complete entry. After a successful BgnPut, EndPut runs even if Put failed, and the
// first error is the one returned.
template <class F>
int PutChunk(F* pFile, int32_t pId, uint64_t pCount, const void* pBytes)
{
    if (pCount & Form<F>::kTopBit)
        return SetError(FL_BADSIZE);
    int lResult = BgnPut(pFile, pId, pCount);
    if (lResult != 0)
        return lResult;
    if (Put(pFile, pBytes, pCount) != pCount)
        lResult = gError ? gError : SetError(FL_SYSTEM);
    const int lEnded = EndPut(pFile);
    return lResult != 0 ? SetError(lResult) : lEnded;
}

// pCount includes the four bytes of pType: with 20, the type is followed by 16 bytes from pBytes.
// Counts below 4 are refused because pCount - 4 would wrap around. The type is written as it lies
// in memory, without swapping bytes here.
template <class F>
int PutChunkTyped(F* pFile, int32_t pId, uint64_t pCount, const void* pBytes, uint32_t pType)
{
    if ((pCount & Form<F>::kTopBit) || pCount < 4)
        return SetError(FL_BADSIZE);
    int lResult = BgnPut(pFile, pId, pCount);
    if (lResult != 0)
        return lResult;
    if (Put(pFile, &pType, 4) != 4 || Put(pFile, pBytes, pCount - 4) != pCount - 4)
        lResult = gError ? gError : SetError(FL_SYSTEM);
    const int lEnded = EndPut(pFile);
    return lResult != 0 ? SetError(lResult) : lEnded;
}

// Reads one byte at a time so that nothing beyond the line is consumed. The line ends after '\n'
// or '\r', which is kept, at a zero byte, which is consumed but not stored, or when pCount - 1
// characters are in. The result is always terminated.
template <class F>
char* Gets(F* pFile, char* pBuffer, int pCount)
{
    if (!pFile || !pBuffer || pCount < 2)
        return nullptr;
    const bool lInside = HoldsEntry(pFile->ctx->flags);
    int lUsed = 0;
    while (lUsed < pCount - 1)
    {
        char lByte = 0;
        const size_t lGot = lInside ? Get(pFile, &lByte, 1) : Read(pFile, &lByte, 1);
        if (lGot != 1 || lByte == '\0')
        {
            // Running out of data gives null only if no character was collected; otherwise the
            // partial line is returned. A zero byte right at the start gives an empty string
            // instead.
            if (lGot != 1 && lUsed == 0)
                return nullptr;
            break;
        }
        pBuffer[lUsed++] = lByte;
        if (lByte == '\n' || lByte == '\r')
            break;
    }
    pBuffer[lUsed] = '\0';
    return pBuffer;
}

template <class F>
int Puts(F* pFile, const char* pText)
{
    if (!pFile || !pText)
        return 0;
    const size_t lLength = std::strlen(pText);
    // Inside an entry the terminating zero is written too, which is where Gets stops. Outside
    // entries only the characters are written.
    if (HoldsEntry(pFile->ctx->flags))
    {
        if (Put(pFile, pText, lLength + 1) != lLength + 1)
            return gError ? gError : SetError(FL_SYSTEM);
    }
    else if (Write(pFile, pText, lLength) != lLength)
    {
        return gError ? gError : SetError(FL_SYSTEM);
    }
    return 0;
}

// Sets or clears FL_TEMPORARY in every context from the root down the next chain, so nested ones
// agree with it. Null files, streams, sockets and terminals are left unchanged.
template <class F>
void SetTemporary(F* pFile, int pOn)
{
    if (!pFile || (pFile->root.flags & (FL_STREAM | FL_SOCKET | FL_TERMINAL)))
        return;
    for (auto* lContext = &pFile->root; lContext; lContext = lContext->next)
        lContext->flags = pOn ? (lContext->flags | FL_TEMPORARY) : (lContext->flags & ~FL_TEMPORARY);
}
} // namespace

size_t FLread(_FLfile* pFile, void* pBuffer, size_t pCount) { return Read(pFile, pBuffer, pCount); }
size_t FLread8(_FLfile8* pFile, void* pBuffer, size_t pCount) { return Read(pFile, pBuffer, pCount); }
size_t FLwrite(_FLfile* pFile, const void* pBytes, size_t pCount) { return Write(pFile, pBytes, pCount); }
size_t FLwrite8(_FLfile8* pFile, const void* pBytes, size_t pCount) { return Write(pFile, pBytes, pCount); }
size_t FLget(_FLfile* pFile, void* pBuffer, size_t pCount) { return Get(pFile, pBuffer, pCount); }
size_t FLget8(_FLfile8* pFile, void* pBuffer, size_t pCount) { return Get(pFile, pBuffer, pCount); }
size_t FLput(_FLfile* pFile, const void* pBytes, size_t pCount) { return Put(pFile, pBytes, pCount); }
size_t FLput8(_FLfile8* pFile, const void* pBytes, size_t pCount) { return Put(pFile, pBytes, pCount); }
size_t FLunread(_FLfile* pFile, const void* pBytes, size_t pCount) { return Unread(pFile, pBytes, pCount); }
size_t FLunread8(_FLfile8* pFile, const void* pBytes, size_t pCount) { return Unread(pFile, pBytes, pCount); }
size_t FLunget(_FLfile* pFile, const void* pBytes, size_t pCount) { return Unget(pFile, pBytes, pCount); }
size_t FLunget8(_FLfile8* pFile, const void* pBytes, size_t pCount) { return Unget(pFile, pBytes, pCount); }
void* FLsget(_FLfile* pFile, uint32_t pCount) { return Sget(pFile, pCount); }
void* FLsget8(_FLfile8* pFile, uint64_t pCount) { return Sget(pFile, pCount); }
void* FLgetchunk(_FLfile* pFile, int32_t* pId, uint32_t* pSize) { return GetChunk(pFile, pId, pSize, false); }
void* FLgetchunk8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize) { return GetChunk(pFile, pId, pSize, false); }
// Unlike the block from FLgetchunk, this one belongs to the caller and is released with free.
void* FLreadchunk(_FLfile* pFile, int32_t* pId, uint32_t* pSize) { return GetChunk(pFile, pId, pSize, true); }
void* FLreadchunk8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize) { return GetChunk(pFile, pId, pSize, true); }
int FLputchunk(_FLfile* pFile, int32_t pId, uint32_t pCount, const void* pBytes) { return PutChunk(pFile, pId, pCount, pBytes); }
int FLputchunk8(_FLfile8* pFile, int32_t pId, uint64_t pCount, const void* pBytes) { return PutChunk(pFile, pId, pCount, pBytes); }
int FLputchunkTyped(_FLfile* pFile, int32_t pId, uint32_t pCount, const void* pBytes, uint32_t pType)
{
    return PutChunkTyped(pFile, pId, pCount, pBytes, pType);
}
int FLputchunkTyped8(_FLfile8* pFile, int32_t pId, uint64_t pCount, const void* pBytes, uint32_t pType)
{
    return PutChunkTyped(pFile, pId, pCount, pBytes, pType);
}
char* FLgets(_FLfile* pFile, char* pBuffer, int pCount) { return Gets(pFile, pBuffer, pCount); }
char* FLgets8(_FLfile8* pFile, char* pBuffer, int pCount) { return Gets(pFile, pBuffer, pCount); }
int FLputs(_FLfile* pFile, const char* pText) { return Puts(pFile, pText); }
int FLputs8(_FLfile8* pFile, const char* pText) { return Puts(pFile, pText); }
size_t FLbufferedWrite(_FLfile* pFile, const void* pBytes, size_t pCount) { return BufferedWrite(pFile, pBytes, pCount); }
size_t FLbufferedWrite8(_FLfile8* pFile, const void* pBytes, size_t pCount) { return BufferedWrite(pFile, pBytes, pCount); }
int FLbufferedSeek(_FLfile* pFile, int32_t pOffset, int pWhence) { return BufferedSeek(pFile, pOffset, pWhence); }
int FLbufferedSeek8(_FLfile8* pFile, int64_t pOffset, int pWhence) { return BufferedSeek(pFile, pOffset, pWhence); }
void FLflushBuffer(_FLfile* pFile) { FlushBuffer(pFile); }
void FLflushBuffer8(_FLfile8* pFile) { FlushBuffer(pFile); }
int FLseek(_FLfile* pFile, int32_t pOffset, int pWhence) { return Seek(pFile, pOffset, pWhence); }
int FLseek8(_FLfile8* pFile, int64_t pOffset, int pWhence) { return Seek(pFile, pOffset, pWhence); }
// Counts bytes still waiting in the write buffer, and goes down when bytes are pushed back, so it
// can differ from the position of the C stream.
int32_t FLtell(_FLfile* pFile) { return pFile->ctx->pos; }
int64_t FLtell8(_FLfile8* pFile) { return pFile->ctx->pos; }
void FLsettmp(_FLfile* pFile, int pOn) { SetTemporary(pFile, pOn); }
void FLsettmp8(_FLfile8* pFile, int pOn) { SetTemporary(pFile, pOn); }
int FListtyfile(_FLfile* pFile) { return pFile && (pFile->root.flags & FL_TERMINAL) ? 1 : 0; }
int FListtyfile8(_FLfile8* pFile) { return pFile && (pFile->root.flags & FL_TERMINAL) ? 1 : 0; }

void FLsetdelay(int pCount)
{
    sDelay = pCount < 0 ? 0 : pCount;
}

// Sleeps for the given time; 2500000 becomes 2 seconds and 500000000 nanoseconds. If a signal cuts
// the sleep short, the remaining microseconds are returned, rounded down, so the caller may wait
// again.
long FLwait(long pMicroseconds)
{
    timespec lAsk{pMicroseconds / 1000000, (pMicroseconds % 1000000) * 1000};
    timespec lLeft{0, 0};
    if (nanosleep(&lAsk, &lLeft) == 0)
        return 0;
    return static_cast<long>(lLeft.tv_sec * 1000000 + lLeft.tv_nsec / 1000);
}

// Answers 0 both for a name that is not a terminal and for one that is null or cannot be opened.
int FListty(const char* pName)
{
    if (!pName)
        return 0;
#ifdef _WIN32
    const int lDescriptor = _open(pName, _O_RDONLY | _O_NOINHERIT);
    if (lDescriptor < 0)
        return 0;
    const int lResult = _isatty(lDescriptor) ? 1 : 0;
    _close(lDescriptor);
#else
    // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal, and
    // O_NONBLOCK keeps open from hanging, for example on a FIFO without a writer.
    const int lDescriptor = open(pName, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (lDescriptor < 0)
        return 0;
    const int lResult = isatty(lDescriptor) ? 1 : 0;
    close(lDescriptor);
#endif
    return lResult;
}
