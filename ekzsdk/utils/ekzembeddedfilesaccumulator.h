#ifndef EKZSDK_UTILS_EKZEMBEDDEDFILESACCUMULATOR_H
#define EKZSDK_UTILS_EKZEMBEDDEDFILESACCUMULATOR_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/utils/ekzprocessor.h"

class EkzDocument;

// Gathers, without changing anything, which existing files the URL properties of a document's
// members (and of the members of member collections) name, and who names each of them: the
// table a native writer embeds from. Constructed and destroyed directly by its user, outside
// the manager's registry.
class EkzEmbeddedFilesAccumulator : public EkzProcessor
{
public:
    // One use of a file: the consuming property's hierarchical name and the index of the URL
    // within its "|"-separated value.
    struct PropertyUrlIndex
    {
        PropertyUrlIndex() : mUrlIndex(0) {}
        PropertyUrlIndex(const EkzString& pPropertyName, int pUrlIndex)
            : mPropertyName(pPropertyName), mUrlIndex(pUrlIndex)
        {
        }
        bool operator==(const PropertyUrlIndex& pOther) const
        {
            return mUrlIndex == pOther.mUrlIndex && mPropertyName == pOther.mPropertyName;
        }

        EkzString mPropertyName;
        int mUrlIndex;
    };

    // By name in byte order, then by index.
    struct EkzPropertyUrlIndexCompare
    {
        int operator()(const PropertyUrlIndex& pLeft, const PropertyUrlIndex& pRight) const
        {
            const int lNames = pLeft.mPropertyName.Compare(pRight.mPropertyName);
            if (lNames != 0)
                return lNames < 0 ? -1 : 1;
            if (pLeft.mUrlIndex != pRight.mUrlIndex)
                return pLeft.mUrlIndex < pRight.mUrlIndex ? -1 : 1;
            return 0;
        }
    };

    typedef EkzSet<PropertyUrlIndex, EkzPropertyUrlIndexCompare> PropertyUrlIndexSet;

    struct EmbeddedFileInfo
    {
        // The URL, cleaned, of the consumer recorded last.
        EkzString mPropertyUrl;
        EkzMap<EkzObject*, PropertyUrlIndexSet> mConsumers;
    };

    typedef EkzMap<EkzString, EmbeddedFileInfo> EmbeddedFilesMap;
    typedef EkzSet<EkzString> PropertyNameSet;

    // URLs of properties whose hierarchical names are in the set are not gathered.
    EkzEmbeddedFilesAccumulator(EkzManager& pManager, const char* pName,
                                const PropertyNameSet& pPropertiesToSkip);
    ~EkzEmbeddedFilesAccumulator() override;

    // Keyed by the file's absolute, clean path.
    EmbeddedFilesMap mFiles;
    PropertyNameSet mSkippedProperties;

protected:
    bool internal_ProcessCollectionBegin(EkzCollection* pCollection) override;
    bool internal_ProcessCollectionEnd(EkzCollection* pCollection) override;
    // The object's URLs; a collection's members follow, unless the walk is inside it already.
    bool internal_ProcessObject(EkzObject* pObject) override;

private:
    EkzEmbeddedFilesAccumulator(const EkzEmbeddedFilesAccumulator&) = delete;
    EkzEmbeddedFilesAccumulator& operator=(const EkzEmbeddedFilesAccumulator&) = delete;

    void AddUrls(const EkzProperty& pProperty);
    // The absolute path of the regular file that the URL names for its document; empty when
    // there is none.
    const EkzString& ResolveFile(const EkzProperty& pProperty, int pIndex, const EkzString& pUrl);

    // Within one pass the same URL of the same document resolves the same way: many objects
    // share few files, and each resolution costs file-system calls.
    struct ResolvedKey
    {
        const EkzDocument* mDocument;
        EkzString mUrl;
    };
    struct ResolvedKeyCompare
    {
        int operator()(const ResolvedKey& pLeft, const ResolvedKey& pRight) const
        {
            if (pLeft.mDocument != pRight.mDocument)
                return pLeft.mDocument < pRight.mDocument ? -1 : 1;
            const int lUrls = pLeft.mUrl.Compare(pRight.mUrl);
            return lUrls < 0 ? -1 : (lUrls > 0 ? 1 : 0);
        }
    };
    EkzMap<ResolvedKey, EkzString, ResolvedKeyCompare> mResolved;

    // Collections entered during the current outermost pass: membership may be cyclic.
    EkzSet<const EkzObject*> mEntered;
    int mWalkDepth;
};

#endif
