// Instance objects: an object whose metadata says "isInstance=1" names, in its scalar text
// ".instanceSource", the full path of another object; it stands for that object (its schema,
// properties and children) under its own name, as the library's object walk presents it.
#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"

#include <utility>

bool EkzAbcArchive::InstanceSource(int pObject, const std::unordered_map<std::string, int>& pByName,
                                   int& pSource) const
{
    pSource = -1;
    const EkzAbcObject& lObject = mObjects[static_cast<size_t>(pObject)];
    // An instance as the library writes it: marked, with a source and no children of its own.
    if (EkzAbcMetaDataGet(lObject.mMetaData, "isInstance") != "1" || !lObject.mChildren.empty())
        return false;
    const int lProperty = FindProperty(lObject.mProperties, ".instanceSource");
    std::vector<std::string> lTexts;
    if (lProperty < 0 || GetProperty(lProperty).mType != EkzAbcProperty::eScalar ||
        !ReadStrings(lProperty, 0, lTexts) || lTexts.size() != 1)
        return false;
    const auto lFound = pByName.find(lTexts[0]);
    if (lFound == pByName.end())
        return false;
    pSource = lFound->second;
    return true;
}

bool EkzAbcArchive::ResolveInstances()
{
    bool lAny = false;
    for (size_t i = 1; i < mObjects.size() && !lAny; ++i)
        lAny = mObjects[i].mMetaData.find("isInstance") != std::string::npos;
    if (!lAny)
        return true;
    std::unordered_map<std::string, int> lByName;
    std::vector<int> lDepth(mObjects.size(), 0);
    for (size_t i = 1; i < mObjects.size(); ++i)
    {
        lByName.emplace(mObjects[i].mFullName, static_cast<int>(i));
        lDepth[i] = lDepth[static_cast<size_t>(mObjects[i].mParent)] + 1;
    }
    const uint64_t lNameLimit = NameLimit();
    // Copies are appended and visited in turn, so instances inside a copied tree resolve too.
    for (size_t i = 1; i < mObjects.size(); ++i)
    {
        const int lInstance = static_cast<int>(i);
        int lSource = -1;
        if (!InstanceSource(lInstance, lByName, lSource))
            continue;
        // An instance of an instance stands for the final source; a circle of them is damage.
        for (size_t lSteps = 0; lSource >= 0 && mObjects[static_cast<size_t>(lSource)].mInstanceSource < 0; ++lSteps)
        {
            int lNext = -1;
            if (!InstanceSource(lSource, lByName, lNext))
                break;
            if (lSteps > mObjects.size())
                return false;
            lSource = lNext;
        }
        if (mObjects[static_cast<size_t>(lSource)].mInstanceSource >= 0)
            lSource = mObjects[static_cast<size_t>(lSource)].mInstanceSource;
        // An instance of itself or of an ancestor would contain itself without end.
        for (int lAncestor = lInstance; lAncestor > 0; lAncestor = mObjects[static_cast<size_t>(lAncestor)].mParent)
            if (lAncestor == lSource)
                return false;
        const EkzAbcObject& lFrom = mObjects[static_cast<size_t>(lSource)];
        EkzAbcObject& lTo = mObjects[i];
        lTo.mMetaData = lFrom.mMetaData;
        lTo.mProperties = lFrom.mProperties;
        lTo.mInstanceSource = lSource;
        // The source's tree, copied below the instance: names, metadata and the same properties.
        std::vector<std::pair<int, int>> lStack;
        for (auto lChild = lFrom.mChildren.rbegin(); lChild != lFrom.mChildren.rend(); ++lChild)
            lStack.emplace_back(*lChild, lInstance);
        while (!lStack.empty())
        {
            const std::pair<int, int> lEntry = lStack.back();
            lStack.pop_back();
            EkzAbcObject lCopy = mObjects[static_cast<size_t>(lEntry.first)];
            const size_t lParent = static_cast<size_t>(lEntry.second);
            lCopy.mParent = lEntry.second;
            lCopy.mFullName = mObjects[lParent].mFullName + "/" + lCopy.mName;
            const std::vector<int> lChildren = std::move(lCopy.mChildren);
            lCopy.mChildren.clear();
            mNameBytes += lCopy.mFullName.size();
            if (mNameBytes > lNameLimit || lDepth[lParent] + 1 > kMaxDepth)
                return false;
            mObjects.push_back(std::move(lCopy));
            const int lIndex = static_cast<int>(mObjects.size() - 1);
            lDepth.push_back(lDepth[lParent] + 1);
            mObjects[lParent].mChildren.push_back(lIndex);
            lByName.emplace(mObjects.back().mFullName, lIndex);
            for (auto lChild = lChildren.rbegin(); lChild != lChildren.rend(); ++lChild)
                lStack.emplace_back(*lChild, lIndex);
        }
    }
    return true;
}
