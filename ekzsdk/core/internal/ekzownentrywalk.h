#ifndef EKZSDK_CORE_INTERNAL_EKZOWNENTRYWALK_H
#define EKZSDK_CORE_INTERNAL_EKZOWNENTRYWALK_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzPropertyPage;

// Copying every property from one instance of a class page to another walks the source's tree
// in order (children after their parent, siblings by id), finds each property in the target
// by name and sets its value unless both read one inherited value cell. Where neither instance
// holds an entry of its own, both read the class page: the property is found under its own id
// and nothing changes, provided the page is plain (see IsPlain). This walk visits, in the same
// order, only the properties that either instance holds itself. Defined beside the page.
class EkzOwnEntryWalk
{
public:
    // Ready when both pages are instances of one plain stand-alone page, every entry of theirs
    // but the root's is one of that page's properties, and the source's hold no description of
    // their own (its tree is then the class page's). Ready too when the source is that plain
    // page itself and the target's entries hold no description of their own: the walk then
    // visits only what the target holds. Elsewhere the full walk would set the value the
    // target inherits from the source to itself, which asks the target's leave and changes
    // nothing; as for a target holding nothing at all, that request is not made.
    EkzOwnEntryWalk(const EkzPropertyPage& pSource, const EkzPropertyPage& pTarget);
    EkzOwnEntryWalk(const EkzOwnEntryWalk&) = delete;
    EkzOwnEntryWalk& operator=(const EkzOwnEntryWalk&) = delete;

    bool IsReady() const { return mClassPage != nullptr; }
    // The next property the full walk would visit, after the last one given, among those that
    // either page holds itself; -1 at the end. The pages are read anew at each step, so that an
    // entry made meanwhile further on is visited, as the full walk would.
    int Next();

    // Every property of the page is named, no two children of one parent share a name, and
    // every value is present and equal to itself (a value that is not a number is set all the
    // same by a copy). The answer is kept for a few pages per thread until any stand-alone page
    // changes; it is false when memory runs out.
    static bool IsPlain(const EkzPropertyPage& pPage);

private:
    // Whether the full walk visits the class page's property: a chain of parents down to the
    // root, each below its child, and no reference on the way (a reference's children are skipped).
    bool IsVisited(int pId) const;
    // Whether the full walk visits pA before pB; both visited.
    bool Precedes(int pA, int pB) const;
    void Consider(const EkzPropertyPage& pInstance, int& pBest) const;

    const EkzPropertyPage* mSource;
    const EkzPropertyPage* mTarget;
    const EkzPropertyPage* mClassPage;
    int mLast;
};

#endif
