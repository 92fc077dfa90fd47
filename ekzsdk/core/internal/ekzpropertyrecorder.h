#ifndef EKZSDK_CORE_INTERNAL_EKZPROPERTYRECORDER_H
#define EKZSDK_CORE_INTERNAL_EKZPROPERTYRECORDER_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"

#include <cstddef>

class EkzProperty;
class EkzFixedProperty;

// Notes which properties inside an object's record are assigned while its class constructs its
// properties, so that the object model can give later objects of the class the same handles
// without running the construction again. One recorder is active at a time; a recorder made
// while another is active stands for it until it goes. Defined beside the object.
class EkzPropertyRecorder
{
public:
    // Null for pBlock makes a recorder that notes nothing, and hides any outer one.
    EkzPropertyRecorder(const void* pBlock, size_t pSize);
    ~EkzPropertyRecorder();
    EkzPropertyRecorder(const EkzPropertyRecorder&) = delete;
    EkzPropertyRecorder& operator=(const EkzPropertyRecorder&) = delete;

    // Called by every assignment of a property.
    static void NoteAssigned(const EkzProperty* pProperty)
    {
        if (sCurrent)
            sCurrent->Note(pProperty, sizeof(EkzUInt64), 0);
    }
    static void NoteAssigned(const EkzFixedProperty* pMember)
    {
        if (sCurrent)
            sCurrent->Note(pMember, sizeof(EkzUInt16), kFixedMember);
    }

    // Marks the offsets of fixed property members among those noted.
    static const EkzUInt32 kFixedMember = 0x80000000u;

    // The offsets of the assigned properties in the record, each once, in the order first met,
    // those of fixed property members marked.
    const EkzArray<EkzUInt32>& GetOffsets() const { return mOffsets; }
    // Ran out of memory while noting: the offsets are incomplete.
    bool HasFailed() const { return mFailed; }

    // For tests: every object of a class that binds its properties once runs its construction,
    // which is then compared with the bindings that later objects would have been given.
    static bool sCheckEveryObject;
    // The objects whose construction gave other handles than the bindings held.
    static int sMismatches;

private:
    void Note(const void* pProperty, size_t pSize, EkzUInt32 pMark);

    static EkzPropertyRecorder* sCurrent;

    EkzPropertyRecorder* mOuter;
    const char* mBlock;
    size_t mSize;
    EkzArray<EkzUInt32> mOffsets;
    bool mFailed;
};

#endif
