#ifndef IFF_FLIB_H
#define IFF_FLIB_H

// The FL library: a procedural IFF engine over plain records. Two forms share one design: the
// 4-byte form (_FLfile, _FLcontext; 32-bit sizes) and the 8-byte form (_FLfile8, _FLcontext8;
// 64-bit sizes, every function name ending in 8). Functions returning int give 0 on success and
// otherwise an error code, kept in the process-wide error number (FLerror); functions returning a
// record or an address give none on failure. Nothing here is thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct _FLnode
{
    _FLnode* next;
    _FLnode* prev;
    uint32_t type;
    char* name;
};

// First node, a word that is always none, last node: the header is both end markers.
struct _FLlist
{
    _FLnode* head;
    _FLnode* tail;
    _FLnode* tailpred;
};

// Error codes and results.
enum
{
    FL_END = 1,
    FL_BADTYPE = 3,
    FL_NOROOMHEADER = 5,
    FL_SHORTSTREAM = 7,
    FL_NODATA = 8,
    FL_SHORTREAD = 9,
    FL_UNSUPPORTED = 10,
    FL_BADKIND = 11,
    FL_NOTTOP = 12,
    FL_NOROOM = 13,
    FL_PROPOUTSIDE = 14,
    FL_NOENDMARKER = 15,
    FL_BADSIZE = 16,
    FL_BADGEND = 19,
    FL_BACKWARD = 20,
    FL_BADNAME = 21,
    FL_BADARGS = 24,
    FL_TOPLEVEL = 25,
    FL_OPENSIZE = 27,
    FL_STREAMEND = 28,
    FL_WINDOWOPEN = 29,
    FL_GROUP = 31,
    FL_NOTGROUP = 32,
    FL_NOMEMORY = 33,
    FL_BADVARIANT = 34,
    FL_NOMARK = 35,
    FL_SYSTEM = 40,
    FL_NOCOMMAND = 43
};

// Bits of a context's flag word.
enum : uint32_t
{
    FL_READ = 0x1,
    FL_WRITE = 0x2,
    FL_UPDATE = 0x4,
    FL_STREAM = 0x10,
    FL_SOCKET = 0x20,
    FL_MEMORY = 0x100,
    FL_LOCALCOPY = 0x200,
    FL_TERMINAL = 0x400,
    FL_TEMPORARY = 0x1000,
    FL_MODEMASK = 0xFFFF,
    FL_PLAIN = 0x10000,
    FL_HEADERONLY = 0x20000,
    FL_TOPLEVELOK = 0x40000,
    FL_HOLDSPROP = 0x80000,
    FL_FAMILYFOR = 0x100000,
    FL_FAMILYCAT = 0x200000,
    FL_FAMILYLIS = 0x400000,
    FL_FAMILYPRO = 0x800000,
    FL_ISGROUP = 0x1000000,
    FL_ENTRYMASK = 0x1FF0000,
    FL_LASTWRITE = 0x4000000,
    FL_LASTREAD = 0x8000000,
    FL_WRITING = 0x20000000,
    FL_HEADERREAD = 0x40000000
};

struct _FLcontext
{
    _FLcontext* next;
    _FLcontext* parent;
    uint32_t flags;
    int32_t id;
    int32_t size;
    uint32_t type;
    int32_t count;
    int32_t pos;
    int32_t align;
    int32_t depth;
    int32_t end;
};

struct _FLcontext8
{
    _FLcontext8* next;
    _FLcontext8* parent;
    uint32_t flags;
    int32_t id;
    int64_t size;
    uint32_t type;
    int64_t count;
    int64_t pos;
    int64_t align;
    int32_t depth;
    int64_t end;
};

struct _FLfile
{
    _FLnode node;
    void* stream;
    int32_t limit;
    int32_t length;
    _FLcontext* ctx;
    _FLcontext root;
    char* dir;
    char* base;
    void* wnd;
    int32_t wndsize;
    _FLlist mkey;
    _FLlist marks;
    FILE* copyto;
    int32_t pid;
    void* unbuf;
    int32_t unlen;
    uint32_t extra;
    char* wbuf;
    int32_t wmax;
    int32_t wpos;
    int32_t wcap;
};

struct _FLfile8
{
    _FLnode node;
    void* stream;
    int64_t limit;
    int64_t length;
    _FLcontext8* ctx;
    _FLcontext8 root;
    char* dir;
    char* base;
    void* wnd;
    int64_t wndsize;
    _FLlist mkey;
    _FLlist marks;
    FILE* copyto;
    int32_t pid;
    void* unbuf;
    int64_t unlen;
    uint32_t extra;
    char* wbuf;
    int32_t wmax;
    int32_t wpos;
    int32_t wcap;
};

typedef _FLnode FLnode;
typedef _FLlist FLlist;
typedef _FLlist FLmkey;
typedef _FLcontext FLcontext;
typedef _FLcontext8 FLcontext8;
typedef _FLfile FLfile;
typedef _FLfile8 FLfile8;
typedef int (*FLscanfunc)(_FLnode* pNode, void* pData);

// Identifiers are four characters read as a big-endian value.
constexpr int32_t FLmakeid(const char (&pText)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(pText[0])) << 24)
                                | (static_cast<uint32_t>(static_cast<unsigned char>(pText[1])) << 16)
                                | (static_cast<uint32_t>(static_cast<unsigned char>(pText[2])) << 8)
                                | static_cast<uint32_t>(static_cast<unsigned char>(pText[3])));
}

// Error number and operating-system error.
int FLerror();
int FLseterror(int pCode);
int FLoserror();
int FLsetoserror(int pNumber);
void FLpushoserror();
void FLpoposerror();

// Opening and closing (regular files, "r" and "w" modes).
_FLfile* FLopen(const char* pName, const char* pMode);
_FLfile* FLsopen(const char* pName, const char* pMode, size_t pRecordSize);
int FLclose(_FLfile* pFile);
int FLqclose(_FLfile* pFile);
_FLfile8* FLopen8(const char* pName, const char* pMode);
// Creator and type are accepted and not used.
_FLfile* FLopenCreatorType(const char* pName, const char* pMode, int pCreator, int pType);
_FLfile8* FLopenCreatorType8(const char* pName, const char* pMode, int pCreator, int pType);
// Closes the file (when given) and opens the name again with the mode; an absent name keeps the
// file's own.
_FLfile* FLreopen(const char* pName, const char* pMode, _FLfile* pFile);
_FLfile8* FLreopen8(const char* pName, const char* pMode, _FLfile8* pFile);
_FLfile8* FLsopen8(const char* pName, const char* pMode, size_t pRecordSize);
int FLclose8(_FLfile8* pFile);
int FLqclose8(_FLfile8* pFile);

// Contexts.
_FLcontext* FLgetcontext();
_FLcontext8* FLgetcontext8();
void FLputcontext(_FLcontext* pContext);
void FLputcontext8(_FLcontext8* pContext);
void FLnewcontext(_FLfile* pFile);
void FLnewcontext8(_FLfile8* pFile);
void FLfreecontext(_FLfile* pFile);
void FLfreecontext8(_FLfile8* pFile);

// Entries and groups.
int FLsetid(_FLfile* pFile, int32_t pId, uint32_t pSize);
int FLbgnget(_FLfile* pFile, int32_t* pId, uint32_t* pSize);
int FLendget(_FLfile* pFile);
int FLbgnput(_FLfile* pFile, int32_t pId, uint32_t pSize);
int FLendput(_FLfile* pFile);
int FLbgnrgroup(_FLfile* pFile, int32_t* pId, uint32_t* pType);
int FLendrgroup(_FLfile* pFile);
int FLbgnwgroup(_FLfile* pFile, int32_t pId, uint32_t pType);
int FLendwgroup(_FLfile* pFile);
int FLskipgroup(_FLfile* pFile);
void* FLbgnwbchunk(_FLfile* pFile, int32_t pId, uint32_t pSize);
int FLendwbchunk(_FLfile* pFile, uint32_t pLength);
void* FLbgnread(_FLfile* pFile, uint32_t pCount);
void* FLbgnwrite(_FLfile* pFile, uint32_t pCount);
int FLendwrite(_FLfile* pFile, uint32_t pCount);
void* FLinsbytes(_FLfile* pFile, int32_t pCount);

int FLsetid8(_FLfile8* pFile, int32_t pId, uint64_t pSize);
int FLbgnget8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize);
int FLendget8(_FLfile8* pFile);
int FLbgnput8(_FLfile8* pFile, int32_t pId, uint64_t pSize);
int FLendput8(_FLfile8* pFile);
int FLbgnrgroup8(_FLfile8* pFile, int32_t* pId, uint32_t* pType);
int FLendrgroup8(_FLfile8* pFile);
int FLbgnwgroup8(_FLfile8* pFile, int32_t pId, uint32_t pType);
int FLendwgroup8(_FLfile8* pFile);
int FLskipgroup8(_FLfile8* pFile);
void* FLbgnwbchunk8(_FLfile8* pFile, int32_t pId, uint64_t pSize);
int FLendwbchunk8(_FLfile8* pFile, uint64_t pLength);
void* FLbgnread8(_FLfile8* pFile, uint64_t pCount);
void* FLbgnwrite8(_FLfile8* pFile, uint64_t pCount);
int FLendwrite8(_FLfile8* pFile, uint64_t pCount);
void* FLinsbytes8(_FLfile8* pFile, int64_t pCount);

// Transfers, seeking and the write buffer.
size_t FLread(_FLfile* pFile, void* pBuffer, size_t pCount);
size_t FLwrite(_FLfile* pFile, const void* pBytes, size_t pCount);
size_t FLget(_FLfile* pFile, void* pBuffer, size_t pCount);
size_t FLput(_FLfile* pFile, const void* pBytes, size_t pCount);
size_t FLunread(_FLfile* pFile, const void* pBytes, size_t pCount);
size_t FLunget(_FLfile* pFile, const void* pBytes, size_t pCount);
void* FLsget(_FLfile* pFile, uint32_t pCount);
void* FLgetchunk(_FLfile* pFile, int32_t* pId, uint32_t* pSize);
void* FLreadchunk(_FLfile* pFile, int32_t* pId, uint32_t* pSize);
int FLputchunk(_FLfile* pFile, int32_t pId, uint32_t pCount, const void* pBytes);
int FLputchunkTyped(_FLfile* pFile, int32_t pId, uint32_t pCount, const void* pBytes, uint32_t pType);
char* FLgets(_FLfile* pFile, char* pBuffer, int pCount);
int FLputs(_FLfile* pFile, const char* pText);
size_t FLbufferedWrite(_FLfile* pFile, const void* pBytes, size_t pCount);
int FLbufferedSeek(_FLfile* pFile, int32_t pOffset, int pWhence);
void FLflushBuffer(_FLfile* pFile);
int FLseek(_FLfile* pFile, int32_t pOffset, int pWhence);
int32_t FLtell(_FLfile* pFile);
void FLsettmp(_FLfile* pFile, int pOn);
int FListtyfile(_FLfile* pFile);

size_t FLread8(_FLfile8* pFile, void* pBuffer, size_t pCount);
size_t FLwrite8(_FLfile8* pFile, const void* pBytes, size_t pCount);
size_t FLget8(_FLfile8* pFile, void* pBuffer, size_t pCount);
size_t FLput8(_FLfile8* pFile, const void* pBytes, size_t pCount);
size_t FLunread8(_FLfile8* pFile, const void* pBytes, size_t pCount);
size_t FLunget8(_FLfile8* pFile, const void* pBytes, size_t pCount);
void* FLsget8(_FLfile8* pFile, uint64_t pCount);
void* FLgetchunk8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize);
void* FLreadchunk8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize);
int FLputchunk8(_FLfile8* pFile, int32_t pId, uint64_t pCount, const void* pBytes);
int FLputchunkTyped8(_FLfile8* pFile, int32_t pId, uint64_t pCount, const void* pBytes, uint32_t pType);
char* FLgets8(_FLfile8* pFile, char* pBuffer, int pCount);
int FLputs8(_FLfile8* pFile, const char* pText);
size_t FLbufferedWrite8(_FLfile8* pFile, const void* pBytes, size_t pCount);
int FLbufferedSeek8(_FLfile8* pFile, int64_t pOffset, int pWhence);
void FLflushBuffer8(_FLfile8* pFile);
int FLseek8(_FLfile8* pFile, int64_t pOffset, int pWhence);
int64_t FLtell8(_FLfile8* pFile);
void FLsettmp8(_FLfile8* pFile, int pOn);
int FListtyfile8(_FLfile8* pFile);

void FLsetdelay(int pCount);
long FLwait(long pMicroseconds);
int FListty(const char* pName);

// Memory blocks and keys (a key may be none).
void* FLmalloc(size_t pCount, _FLlist* pKey);
void* FLcalloc(size_t pCount, _FLlist* pKey);
void* FLnodealloc(const char* pName, uint32_t pType, size_t pCount, _FLlist* pKey);
void* FLrealloc(void* pAddress, size_t pCount, _FLlist* pKey);
void* FLgrow(void* pAddress, size_t pCount, _FLlist* pKey);
void* FLrgrow(void* pAddress, size_t pCount, _FLlist* pKey);
int FLfree(void* pAddress);
_FLlist* FLnewmkey();
void FLinitmkey(_FLlist* pKey);
void FLfreemkey(_FLlist* pKey);
void FLclean(_FLlist* pKey);
void FLmrelink(void* pAddress, _FLlist* pKey);
void FLmergemkey(_FLlist* pKey, _FLlist* pOther);
size_t FLminfo(_FLlist* pKey, size_t* pOverhead);
size_t FLfminfo(_FLfile* pFile, size_t* pOverhead);
size_t FLfminfo8(_FLfile8* pFile, size_t* pOverhead);

// Lists and nodes.
void FLinitlist(_FLlist* pList);
_FLlist* FLnewlist();
void FLclearlist(_FLlist* pList);
void FLfreelist(_FLlist* pList);
_FLnode* FLgethead(_FLlist* pList);
_FLnode* FLgettail(_FLlist* pList);
void FLmergelist(_FLlist* pList, _FLlist* pOther);
_FLnode* FLscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData);
_FLnode* FLrscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData);
_FLnode* FLfscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData);
_FLnode* FLfrscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData);
_FLnode* FLgetnodebytype(_FLlist* pList, uint32_t pType);
_FLnode* FLrgetnodebytype(_FLlist* pList, uint32_t pType);
void FLinitnode(_FLnode* pNode, const char* pName, uint32_t pType);
_FLnode* FLnewnode(const char* pName, uint32_t pType, size_t pRecordSize);
_FLnode* FLnewcnode(const char* pName, uint32_t pType, size_t pRecordSize);
_FLnode* FLdelnode(_FLnode* pNode);
void FLinsnode(_FLnode* pAfter, _FLnode* pNode);
void FLheadnode(_FLlist* pList, _FLnode* pNode);
_FLnode* FLtailnode(_FLlist* pList, _FLnode* pNode);
void FLclearnode(_FLnode* pNode);
void FLfreenode(_FLnode* pNode);
void FLrenamenode(_FLnode* pNode, const char* pName);

// Marks (not supported: setting one always fails).
int FLsetmark(_FLfile* pFile, int32_t pId);
int FLdelmark(_FLfile* pFile, int32_t pId);
int FLjmpmark(_FLfile* pFile, int32_t pId);
void FLclearmarks(_FLfile* pFile);
int FLsetmark8(_FLfile8* pFile, int32_t pId);
int FLdelmark8(_FLfile8* pFile, int32_t pId);
int FLjmpmark8(_FLfile8* pFile, int32_t pId);
void FLclearmarks8(_FLfile8* pFile);

// Names. The buffers hold up to FL_MAXNAME bytes and its terminator.
enum
{
    FL_MAXNAME = 4096
};
char* FLgetext(const char* pName, char* pBase, char* pExtension, char* pFrame);
int FLcheckext(const char* pName, const char* pExtension);
void FLtmpname(char* pBuffer, const char* pPrefix);

// Opening configuration, flushing, the write buffer and empty files.
void FLconfig(int pKind, int pValue);
int FLflush(_FLfile* pFile);
int FLflush8(_FLfile8* pFile);
void FLinitializeBuffer(_FLfile* pFile, int32_t pCapacity);
void FLinitializeBuffer8(_FLfile8* pFile, int32_t pCapacity);
int FLcreateIFFFile(const char* pName);

// Search paths: folders for data files, the command path, driver folders, the work folder.
struct FLpath
{
    _FLlist folders;
    int32_t flags;
};
FLpath* FLbuildpath(const char* pText);
void FLaddpath(const char* pText);
void FLsetpath(const char* pText);
void FLswitchpath(FLpath* pPath);
FLpath* FLswappath(FLpath* pPath);
void FLfreepath(FLpath* pPath);
void FLsetreorder(int pOn);
const char* FLfindfile(const char* pName, const char* pMode);
const char* FLfindcmd(const char* pCommand);
const char* FLfinddriver(const char* pName);
void FLmakepath(char* pBuffer, const char* pName);
int ACCESS(const char* pPath, int pMode);
void FLsetwork(const char* pWork, const char* pProject);
const char* FLgetwork(const char** pProject);

// Commands run by argument list only, never through a shell; one holding a shell character is
// refused (error 24). A child whose program cannot start exits with status 127.
int FLexec(const char* pCommand);
int FLspawn(const char* pCommand, int pIgnored);
int FLsystem(const char* pCommand);
int FLfdwrite(int pDescriptor, const void* pBytes, int pCount);
void FLcatchsigcld(int pOn);
// A new record on a pipe to ('w') or from ('r') a command run by argument list; the command is
// waited for at close. A command not found along PATH is error 43 and starts no process.
_FLfile* FLpopen(const char* pCommand, const char* pMode);
_FLfile8* FLpopen8(const char* pCommand, const char* pMode);
// The same on a given record, which is reused for the pipe (its content is not connected).
_FLfile* FLpfilter(const char* pCommand, const char* pMode, _FLfile* pFile);
_FLfile8* FLpfilter8(const char* pCommand, const char* pMode, _FLfile8* pFile);
// Connects a file to a command: in 'r' modes the result reads the command's output computed from
// the file's content; in 'w' modes what is written goes through the command into the file. The
// record is reused; a failure closes it (error 24, 43 or 40). Without a file, as FLpopen.
_FLfile* FLfilter(const char* pCommand, const char* pMode, _FLfile* pFile);
_FLfile8* FLfilter8(const char* pCommand, const char* pMode, _FLfile8* pFile);

// A record on an open descriptor ("r" or "w"), named as given; the descriptor is the record's
// from the call on, also when it fails. The reopen form reuses a given record (an absent name
// keeps its own), and a failure closes it.
_FLfile* FLfdopen(int pDescriptor, const char* pName, const char* pMode);
_FLfile8* FLfdopen8(int pDescriptor, const char* pName, const char* pMode);
_FLfile* FLfdreopen(int pDescriptor, const char* pName, const char* pMode, _FLfile* pFile);
_FLfile8* FLfdreopen8(int pDescriptor, const char* pName, const char* pMode, _FLfile8* pFile);

#endif
