// The object operations that act on documents, scenes and libraries: the object model declares
// them, the document layer defines them.
#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/internal/ekzlinkends.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include <new>

namespace
{
// Past this many nested joins the sources still to join are left to the outermost join, so
// that a deep hierarchy joining a document never exhausts the stack.
const int kDeepestJoin = 128;
int sJoinDepth = 0;
bool sJoiningLeftOvers = false;

struct PendingJoin
{
    EkzObject* mObject;
    EkzDocument* mDocument;
};
EkzArray<PendingJoin>& PendingJoins()
{
    static EkzLasting<EkzArray<PendingJoin>> sPendingJoins;
    return sPendingJoins.Get();
}

class JoinScope
{
public:
    JoinScope() { ++sJoinDepth; }
    ~JoinScope() { --sJoinDepth; }
    JoinScope(const JoinScope&) = delete;
    JoinScope& operator=(const JoinScope&) = delete;
};

// Every link asks the three below of its ends a few times: they are worth their copies in line.
// The object's own end point of its root property's links, null before its first link.
inline __attribute__((always_inline)) const EkzConnectionPoint* RootEnd(const EkzObject& pObject)
{
    const EkzPropertyHandle& lRoot = pObject.RootProperty.GetPropertyHandle();
    const EkzPropertyPage* lPage = lRoot.GetPage();
    EkzPropertyConnect* lConnect = lPage ? lPage->GetLocalConnect(lRoot.GetId()) : nullptr;
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

// Every link joins or asks the document of both its ends: a short list of links is read straight
// from the links; a long one is left to its filtered view.
const int kDirectLimit = 16;

// The pIndex-th object among the sources of the object's root, as GetSrcObjectOfClass reads it.
EkzObject* SourceObject(const EkzObject& pObject, int pIndex)
{
    const EkzConnectionPoint* lEnd = RootEnd(pObject);
    const int lCount = lEnd ? lEnd->GetSrcCount() : 0;
    if (lCount > kDirectLimit)
        return pObject.RootProperty.GetSrcObjectOfClass(EkzObject::ClassId, pIndex);
    const EkzClassIdInfo* lClass = EkzObject::ClassId.GetClassIdInfo();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lSource = EkzObjectOfClass(EkzObjectAtEnd(lEnd->GetSrc(i)), lClass);
        if (lSource && pIndex-- == 0)
            return lSource;
    }
    return nullptr;
}

// The number of objects among the sources of the object's root.
int SourceObjectCount(const EkzObject& pObject)
{
    const EkzConnectionPoint* lEnd = RootEnd(pObject);
    const int lCount = lEnd ? lEnd->GetSrcCount() : 0;
    if (lCount > kDirectLimit)
        return pObject.RootProperty.GetSrcObjectCountOfClass(EkzObject::ClassId);
    const EkzClassIdInfo* lClass = EkzObject::ClassId.GetClassIdInfo();
    int lObjects = 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (EkzObjectOfClass(EkzObjectAtEnd(lEnd->GetSrc(i)), lClass))
            ++lObjects;
    }
    return lObjects;
}

void JoinSource(EkzObject* pSource, EkzDocument* pDocument)
{
    if (sJoinDepth >= kDeepestJoin)
    {
        try
        {
            const PendingJoin lJoin = {pSource, pDocument};
            PendingJoins().Add(lJoin);
            return;
        }
        catch (const std::bad_alloc&)
        {
            // Joined at once, then: deeper, but not lost.
        }
    }
    pSource->SetDocument(pDocument);
}

// Whether the object's first destination is pDocument.
bool FirstLinkedTo(const EkzObject& pObject, const EkzDocument* pDocument)
{
    const EkzConnectionPoint* lEnd = RootEnd(pObject);
    return lEnd && lEnd->GetDstCount() > 0 && EkzObjectAtEnd(lEnd->GetDst(0)) == pDocument;
}

// Whether the object is in a document, as GetDocument answers. pDocument is a document by its
// class, or null: an object whose first destination is that document's root is known to be in
// one without a walk over the object's links.
bool HasDocument(const EkzObject& pObject, const EkzDocument* pDocument)
{
    if (pDocument && FirstLinkedTo(pObject, pDocument))
        return true;
    return pObject.GetDocument() != nullptr;
}

// The document when it counts as one by its class, as GetDocument judges the ends it meets;
// null otherwise.
EkzDocument* AsDocument(EkzDocument* pDocument)
{
    return EkzObjectOfClass(pDocument, EkzDocument::ClassId.GetClassIdInfo()) ? pDocument : nullptr;
}

// The object-index of the first source that has no document yet in a short list, or the count
// of objects when every source has one. Only reads: nothing is joined on the way.
int FirstSourceToJoin(const EkzObject& pObject, const EkzDocument* pDocument, int& pObjects)
{
    const EkzConnectionPoint* lEnd = RootEnd(pObject);
    const int lCount = lEnd ? lEnd->GetSrcCount() : 0;
    const EkzClassIdInfo* lClass = EkzObject::ClassId.GetClassIdInfo();
    int lObjects = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lSource = EkzObjectOfClass(EkzObjectAtEnd(lEnd->GetSrc(i)), lClass);
        if (!lSource)
            continue;
        if (!HasDocument(*lSource, pDocument))
        {
            pObjects = -1;
            return lObjects;
        }
        ++lObjects;
    }
    pObjects = lObjects;
    return lObjects;
}

// Passes the document on to the sources that belong to none yet. pKnown is the document as
// AsDocument gives it now; once a source has joined, hooks may have changed anything, and each
// source is asked the whole way.
void JoinSources(const EkzObject& pObject, EkzDocument* pDocument, const EkzDocument* pKnown)
{
    const EkzProperty& lRootProperty = pObject.RootProperty;
    const EkzDocument* lKnown = pKnown;
    // A short list is read straight from the links: joining costs no filtered view. Until a
    // source is found without a document nothing changes, so the list is read in one pass up
    // to it; from it on, each source is found again after the joins before it.
    int lFirst = 0;
    int lCount = -1;
    const EkzConnectionPoint* lEnd = RootEnd(pObject);
    if (!lEnd || lEnd->GetSrcCount() <= kDirectLimit)
        lFirst = FirstSourceToJoin(pObject, lKnown, lCount);
    if (lCount < 0)
        lCount = SourceObjectCount(pObject);
    for (int i = lFirst; i < lCount; ++i)
    {
        EkzObject* lSource = SourceObject(pObject, i);
        if (lSource && !HasDocument(*lSource, lKnown))
        {
            lKnown = nullptr;
            JoinSource(lSource, pDocument);
        }
    }

    // Only the properties that list sources of their own can pass the document on.
    const EkzPropertyHandle& lRoot = lRootProperty.GetPropertyHandle();
    for (EkzPropertyHandle lHandle = lRoot.GetNextDescendentWithSrc(lRoot); lHandle.Valid();
         lHandle = lRoot.GetNextDescendentWithSrc(lHandle))
    {
        const EkzProperty lProperty(lHandle);
        const int lSourceCount = lProperty.GetSrcObjectCountOfClass(EkzObject::ClassId);
        for (int i = 0; i < lSourceCount; ++i)
        {
            EkzObject* lSource = lProperty.GetSrcObjectOfClass(EkzObject::ClassId, i);
            if (lSource && !HasDocument(*lSource, lKnown))
            {
                lKnown = nullptr;
                JoinSource(lSource, pDocument);
            }
        }
    }
}

// The outermost join takes the left-over sources in the order they were left; each may leave
// more.
void JoinLeftOvers()
{
    if (sJoinDepth != 0 || sJoiningLeftOvers || PendingJoins().GetCount() == 0)
        return;
    sJoiningLeftOvers = true;
    try
    {
        for (int i = 0; i < PendingJoins().GetCount(); ++i)
        {
            const PendingJoin lJoin = PendingJoins()[i];
            if (!lJoin.mObject->GetDocument())
                lJoin.mObject->SetDocument(lJoin.mDocument);
        }
    }
    catch (...)
    {
        PendingJoins().Clear();
        sJoiningLeftOvers = false;
        throw;
    }
    PendingJoins().Clear();
    sJoiningLeftOvers = false;
}
} // namespace

EkzDocument* EkzObject::GetDocument() const
{
    const EkzConnectionPoint* lEnd = RootEnd(*this);
    const int lCount = lEnd ? lEnd->GetDstCount() : 0;
    if (lCount > kDirectLimit)
        return static_cast<EkzDocument*>(RootProperty.GetDstObjectOfClass(EkzDocument::ClassId, 0));
    const EkzClassIdInfo* lClass = EkzDocument::ClassId.GetClassIdInfo();
    for (int i = 0; i < lCount; ++i)
    {
        if (EkzObject* lDocument = EkzObjectOfClass(EkzObjectAtEnd(lEnd->GetDst(i)), lClass))
            return static_cast<EkzDocument*>(lDocument);
    }
    return nullptr;
}

EkzScene* EkzObject::GetScene() const
{
    return static_cast<EkzScene*>(RootProperty.GetDstObjectOfClass(EkzScene::ClassId, 0));
}

EkzLibrary* EkzObject::GetParentLibrary() const
{
    return static_cast<EkzLibrary*>(RootProperty.GetDstObjectOfClass(EkzLibrary::ClassId, 0));
}

EkzDocument* EkzObject::GetRootDocument() const
{
    EkzDocument* lDocument = GetDocument();
    if (!lDocument)
        return Is<EkzDocument>() ? static_cast<EkzDocument*>(const_cast<EkzObject*>(this)) : nullptr;

    // Documents that contain each other have no outermost one: the walk must not go round for
    // ever. The slow walker meets the fast one only on such a cycle.
    EkzDocument* lSlow = lDocument;
    EkzDocument* lFast = lDocument;
    for (;;)
    {
        for (int lStep = 0; lStep < 2; ++lStep)
        {
            EkzDocument* lNext = lFast->GetDocument();
            if (!lNext)
                return lFast;
            lFast = lNext;
        }
        lSlow = lSlow->GetDocument();
        if (lSlow == lFast)
            return nullptr;
    }
}

void EkzObject::SetDocument(EkzDocument* pDocument)
{
    // An object linked first to the document it joins has it as its document: its first
    // destination that is one.
    const EkzDocument* lKnown = pDocument && FirstLinkedTo(*this, pDocument) ? AsDocument(pDocument) : nullptr;
    EkzDocument* lCurrent = lKnown ? pDocument : GetDocument();
    if (!pDocument)
    {
        if (lCurrent)
            RootProperty.DisconnectDstObject(lCurrent);
        return;
    }
    // An object never moves from one document to another this way, nor contains itself.
    if ((lCurrent && lCurrent != pDocument) || pDocument == this)
        return;
    // An object that could not join does not pass the document on: objects refusing it while
    // linked in a cycle would hand it to each other for ever.
    // The document found is one linked already: only another one needs the link looked up.
    if (lCurrent != pDocument)
    {
        if (!RootProperty.IsConnectedDstObject(pDocument) && !RootProperty.ConnectDstObject(pDocument))
            return;
        lKnown = AsDocument(pDocument);
    }
    else if (!lKnown)
        lKnown = pDocument;
    {
        const JoinScope lScope;
        JoinSources(*this, pDocument, lKnown);
    }
    JoinLeftOvers();
}

EkzPeripheral* EkzObject::GetPeripheral()
{
    EkzDocument* lDocument = GetDocument();
    return lDocument ? lDocument->GetPeripheral() : nullptr;
}

bool EkzObject::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eAfterConnect = 2,
        eAfterDisconnect = 5
    };
    // Requests and the notices before a change are granted as they come: only what follows a
    // change is acted on, and a link is told of six times. The notices passed over cost no
    // more than the look at their type.
    if (pEvent.GetType() != eAfterConnect && pEvent.GetType() != eAfterDisconnect)
        return true;
    const auto lActOnChange = [this](const EkzConnectEvent& pChange) __attribute__((noinline))
    {
        const EkzProperty* lSrc = pChange.GetSrc();
        const EkzProperty* lDst = pChange.GetDst();
        if (!lSrc || !lDst || *lSrc != RootProperty)
            return true;
        const EkzPropertyHandle& lDstHandle = lDst->GetPropertyHandle();
        if (!lDstHandle.GetPage() || lDstHandle.GetId() != 0)
            return true;
        EkzObject* lDstObject = lDst->GetEkzObject();

        // The default implementation is kept only while it is linked: it may be on its way out.
        if (pChange.GetType() == eAfterDisconnect && lDstObject)
        {
            Extra* lExtra = FindExtra();
            if (lExtra && lDstObject == lExtra->mDefaultImplementation &&
                !RootProperty.mPropertyHandle.IsConnectedDst(lDstHandle))
                lExtra->mDefaultImplementation = nullptr;
        }

        // Joining a container's document applies to links asked for by the container's end.
        if (pChange.GetDirection() != 0 || pChange.GetType() != eAfterConnect || !lDstObject)
            return true;
        if (lDstObject->Is<EkzDocument>())
        {
            SetDocument(static_cast<EkzDocument*>(lDstObject));
            return true;
        }
        EkzDocument* lDocument = lDstObject->GetDocument();
        if (lDocument)
            SetDocument(lDocument);
        return true;
    };
    return lActOnChange(pEvent);
}
