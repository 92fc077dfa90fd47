#ifndef EKZSDK_CORE_EKZNAMEHANDLER_H
#define EKZSDK_CORE_EKZNAMEHANDLER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

// The name record of an object: the name it was given, the name it has now, a parent name and
// a namespace. Renaming changes the current name only; nothing is derived from anything else,
// except that setting the initial name sets the current name too. The initial name is held in
// the record; the others, which most records never have, in a block made when one is first set.
class EkzNameHandler
{
public:
    // A null name counts as the empty one.
    EkzNameHandler(const char* pInitialName = "");
    EkzNameHandler(const EkzNameHandler& pName);
    ~EkzNameHandler();

    // Copies all four names.
    EkzNameHandler& operator=(const EkzNameHandler& pName);

    // Never null: an empty name gives an empty text.
    const char* GetInitialName() const;
    const char* GetCurrentName() const;
    const char* GetParentName() const;
    const char* GetNameSpace() const;

    // Sets the initial and the current name.
    void SetInitialName(const char* pName);
    void SetCurrentName(const char* pName);
    void SetParentName(const char* pName);
    void SetNameSpace(const char* pNameSpace);

    // The current name differs from the initial one, byte by byte.
    bool IsRenamed() const;
    // A hash of the initial or the current name, kept with it: names that differ mostly differ
    // there, so a search by name looks at the text of a match only.
    EkzUInt32 GetInitialNameHash() const { return mCurrentInPlace ? kEmptyNameHash : mInitialHash; }
    EkzUInt32 GetCurrentNameHash() const
    {
        return mRenamed && !mCurrentInPlace ? mExtra->mCurrentHash : mInitialHash;
    }
    static EkzUInt32 HashName(const char* pName);

    // The namespace cut at every separator, innermost component first ("a:b:c" gives c, b, a);
    // empty components are kept and an empty namespace gives no element. The strings come from
    // EkzNew and belong to the caller.
    EkzArray<EkzString*> GetNameSpaceArray(char pSeparator) const;

private:
    // HashName of the empty name.
    static const EkzUInt32 kEmptyNameHash = 2166136261u;

    // What most records never have: a rename, a parent name, a namespace.
    struct Extra
    {
        EkzString mCurrentName;
        EkzString mParentName;
        EkzString mNameSpace;
        EkzUInt32 mCurrentHash = 0;
    };
    Extra& MakeExtra();

    EkzString mInitialName;
    // Null until one of them is set; kept once made.
    Extra* mExtra;
    // Last: a search by name reads them with what follows the record in its object; only a
    // renamed record's current hash is further away.
    EkzUInt32 mInitialHash;
    bool mRenamed;
    // A record given no name and then one (as a reader's objects are) keeps the current name
    // and its hash in the initial name's place, and no block: the initial name reads empty.
    bool mCurrentInPlace;
};

#endif
