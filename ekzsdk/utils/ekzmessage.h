#ifndef EKZSDK_UTILS_EKZMESSAGE_H
#define EKZSDK_UTILS_EKZMESSAGE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"

// A report handed to an emitter and forgotten: the emitter passes it to its listeners and then
// destroys it. Always a block from the allocation hooks, made by Create and given back by Destroy.
// It carries named fields, one per name, each stored as Base64 text: a text field holds the text's
// bytes and a zero byte, a data field exactly its bytes. Its class is the text field sClassName.
class EkzMessage
{
public:
    static const char sClassName[];

    static EkzMessage* Create();
    static EkzMessage* Create(const char* pClassName);
    // Runs the destructor and frees the block.
    virtual void Destroy();

    EkzMessage();
    explicit EkzMessage(const char* pClassName);

protected:
    virtual ~EkzMessage();

public:
    // The name of the message's type, not its class field.
    virtual EkzString GetClassName() const;

    // The first value added under a name stays; a null text is the empty text.
    EkzMessage& Add(const char* pFieldName, const char* pValue);
    // A size below 1 or null data stores an empty value.
    EkzMessage& Add(const char* pFieldName, const void* pData, int pSize);
    // Numbers are stored as the text that the typed Get reads back: "%d", the shortest text that
    // reads back to the same double, "true" or "false".
    EkzMessage& Add(const char* pFieldName, int pValue);
    EkzMessage& Add(const char* pFieldName, double pValue);
    EkzMessage& Add(const char* pFieldName, bool pValue);

    // False, and the output unchanged, when the message has no such field. The text is the
    // field's bytes up to the first zero byte.
    bool Get(const char* pFieldName, EkzString& pValue) const;
    // The field's text converted as a base-10 integer, a double, or true exactly for "true";
    // true whenever the field exists.
    bool Get(const char* pFieldName, int& pValue) const;
    bool Get(const char* pFieldName, double& pValue) const;
    bool Get(const char* pFieldName, bool& pValue) const;
    // The field's bytes in a new block from EkzMalloc, which the caller frees with EkzFree.
    bool Get(const char* pFieldName, void*& pData, int& pSize) const;

    // The whole class text, or one of its ':'-separated tokens, equals the name.
    bool IsClass(const char* pClassName) const;
    // The same test on a class text read already; null counts as empty.
    static bool IsClassText(const char* pClassText, const char* pClassName);

    // Base64 of the bytes; of a text, its bytes and a zero byte; of a number, its bytes in the
    // machine's order (a bool as one byte 0 or 1).
    EkzString Serialize(const void* pData, int pSize) const;
    EkzString Serialize(const EkzString& pText) const;
    EkzString Serialize(const char* pText) const;
    EkzString Serialize(int pValue) const;
    EkzString Serialize(double pValue) const;
    EkzString Serialize(bool pValue) const;

    // A new block from EkzMalloc of (length + 1) bytes, owned by the caller; a text that is not
    // Base64 gives no bytes (size 0).
    void Unserialize(const char* pText, void*& pData, int& pSize) const;
    // The decoded bytes up to the first zero byte.
    void Unserialize(const char* pText, EkzString& pValue) const;
    // The first bytes of the decoded ones; missing bytes are zero.
    void Unserialize(const char* pText, int& pValue) const;
    void Unserialize(const char* pText, double& pValue) const;
    void Unserialize(const char* pText, bool& pValue) const;

protected:
    // The text of a field, decoded into the buffer when it fits there, else into pOverflow; null
    // when the message has no such field. Spares readers that only look at a text a string.
    const char* GetText(const char* pFieldName, char* pBuffer, size_t pSize, EkzString& pOverflow) const;

private:
    EkzMessage(const EkzMessage&) = delete;
    EkzMessage& operator=(const EkzMessage&) = delete;

    // Where a field's name and stored value start in the text, and the value's length.
    struct Field
    {
        int mName;
        int mValue;
        int mValueLength;
    };

    // Inserts the stored value unless the name has one.
    EkzMessage& Store(const char* pFieldName, const void* pBytes, int pCount);
    // The first field whose name is not below the name, and whether it is the name's.
    int LowerBound(const char* pFieldName, bool& pFound) const;
    // The stored value of the field, null when there is none.
    const char* FindValue(const char* pFieldName, int& pLength) const;

    // A message holds a few fields and lives briefly: all names and values share one block,
    // each followed by a zero byte, and the fields are kept in byte order of their names.
    EkzArray<Field> mFields;
    EkzArray<char> mText;
};

// Receives the messages of the emitters it is added to. It only borrows a message for the call.
class EkzMessageListener
{
public:
    virtual ~EkzMessageListener();
    // The message may be null.
    virtual void ReceiveLogMessage(EkzMessage* pMessage) = 0;

    // The local time as "%Y-%m-%d %H:%M:%S" (19 characters) into the buffer of that size; safe
    // on any thread.
    static const char* GetTimeStamp(char* pBuffer, int pSize);
};

// Passes messages to its listeners in the order they were added. The listeners stay their owners':
// the emitter never destroys one.
class EkzMessageEmitter
{
public:
    EkzMessageEmitter();
    virtual ~EkzMessageEmitter();

    // Appends the listener, even when it is listed already: it is then called once per entry.
    virtual void AddListener(EkzMessageListener& pListener);
    // Removes the first entry of the listener; nothing when it is not listed.
    virtual void RemoveListener(EkzMessageListener& pListener);
    virtual int GetListenerCount() const;
    // Null outside 0 to count-1.
    virtual EkzMessageListener* GetListener(int pIndex) const;
    // Dispatches the message and then destroys it: the caller never touches it again.
    virtual void LogMessage(EkzMessage* pMessage);
    // Every listener listed when the dispatch starts, and every one added meanwhile, is called
    // once per entry, also when another one removes itself during the dispatch.
    virtual void DispatchLogMessage(EkzMessage* pMessage);

private:
    EkzMessageEmitter(const EkzMessageEmitter&) = delete;
    EkzMessageEmitter& operator=(const EkzMessageEmitter&) = delete;

    // The position of a dispatch under way; nested dispatches chain to the outer one.
    struct Dispatch
    {
        int mIndex;
        Dispatch* mOuter;
    };

    EkzArray<EkzMessageListener*> mListeners;
    // A removal before a dispatch's position moves it back, so that no entry is passed over.
    Dispatch* mDispatch = nullptr;
};

#endif
