#ifndef EKZSDK_UTILS_EKZNODEFINDER_H
#define EKZSDK_UTILS_EKZNODEFINDER_H

#include "ekzsdk/core/base/ekzarray.h"

#include <string>
#include <unordered_map>

class EkzGenericNode;
class EkzGeometry;
class EkzLayerElementTexture;
class EkzNode;
class EkzObject;
class EkzScene;
class EkzSurfaceMaterial;
class EkzTexture;
class EkzVideo;

// Walks a node hierarchy depth first, pre-order, children in index order, and collects the nodes
// that CheckNode accepts.
class EkzNodeFinder
{
public:
    EkzNodeFinder();
    virtual ~EkzNodeFinder();

    // Not emptied first: a second Apply without Reset adds to what the first found.
    EkzArray<EkzNode*>& Apply(EkzNode& pSearchRoot);
    virtual void Reset() = 0;

protected:
    virtual void ApplyRecursive(EkzNode& pNode);
    virtual bool CheckNode(EkzNode& pNode) = 0;

    EkzNode* mSearchRoot;
    EkzArray<EkzNode*> mNodes;

private:
    EkzNodeFinder(const EkzNodeFinder&) = delete;
    EkzNodeFinder& operator=(const EkzNodeFinder&) = delete;
};

// Finds the nodes, materials, textures, videos and generic nodes whose names equal that of
// another element met earlier (names compare exactly), or that of an element of the reference
// scene. Names are indexed, so that a walk over a large hierarchy, as a file may build it, costs
// n log n and not n squared; an element met again (a shared material, a node walked twice) is
// compared with the other elements only, never with itself.
class EkzNodeFinderDuplicateName : public EkzNodeFinder
{
public:
    enum
    {
        eCheckNodeName = 0,
        eCheckMaterialName = 1,
        eCheckTextureName = 2,
        eCheckVideoName = 3,
        eCheckGenericNodeName = 4,
        eStateCount = 5
    };

    // The scene may be null.
    explicit EkzNodeFinderDuplicateName(EkzScene* pReferenceScene);
    ~EkzNodeFinderDuplicateName() override;

    // Indices outside 0 to 4 read false and set nothing.
    bool GetState(int pStateIndex) const;
    void SetState(int pStateIndex, bool pValue);

    // The elements met, and those met with a name already seen, in the order found.
    EkzArray<EkzNode*>& GetNodeArray() { return mNodeArray; }
    EkzArray<EkzNode*>& GetDuplicateNodeArray() { return mDuplicateNodeArray; }
    EkzArray<EkzSurfaceMaterial*>& GetMaterialArray() { return mMaterialArray; }
    EkzArray<EkzSurfaceMaterial*>& GetDuplicateMaterialArray() { return mDuplicateMaterialArray; }
    EkzArray<EkzTexture*>& GetTextureArray() { return mTextureArray; }
    EkzArray<EkzTexture*>& GetDuplicateTextureArray() { return mDuplicateTextureArray; }
    EkzArray<EkzVideo*>& GetVideoArray() { return mVideoArray; }
    EkzArray<EkzVideo*>& GetDuplicateVideoArray() { return mDuplicateVideoArray; }
    // Nothing here fills the generic-node array; the caller may, and entries it appends are
    // indexed at the next check (entries replaced in place are not seen).
    EkzArray<EkzGenericNode*>& GetGenericNodeArray() { return mGenericNodeArray; }
    EkzArray<EkzGenericNode*>& GetDuplicateGenericNodeArray() { return mDuplicateGenericNodeArray; }

    // Empties every array; the states and the reference scene stay.
    void Reset() override;

    // Each true when it reported at least one duplicate.
    bool CheckNodeName(EkzNode& pNode);
    bool CheckMaterialName(EkzGeometry* pGeometry, EkzNode* pNode);
    bool CheckTextureName(EkzGeometry* pGeometry);
    bool CheckLayerElementTextureName(EkzLayerElementTexture* pElement);
    bool CheckVideoName(EkzGeometry* pGeometry);
    bool CheckLayerElementVideoName(EkzLayerElementTexture* pElement);
    bool CheckGenericNodeName(char* pName);

protected:
    // Reads the reference scene's names afresh, then walks.
    void ApplyRecursive(EkzNode& pNode) override;
    // A duplicate video does not make the node accepted.
    bool CheckNode(EkzNode& pNode) override;

private:
    // Distinct elements by name, each with the name it had when gathered.
    class NameIndex
    {
    public:
        // Whether an element other than pElement is held under the name.
        bool HasOther(const void* pElement, const std::string& pName) const;
        // False when the element is held already.
        bool Add(const void* pElement, const std::string& pName);
        void Clear();

    private:
        std::unordered_map<std::string, int> mCounts;
        std::unordered_map<const void*, std::string> mNames;
    };
    enum
    {
        eKindNode,
        eKindMaterial,
        eKindTexture,
        eKindVideo,
        eKindCount
    };

    template <typename T>
    bool CheckElement(T* pElement, int pKind, EkzArray<T*>& pGathered, EkzArray<T*>& pDuplicates);
    // Runs the check on every texture element of every layer, channels in order.
    bool CheckTextureElements(EkzGeometry* pGeometry,
                              bool (EkzNodeFinderDuplicateName::*pCheck)(EkzLayerElementTexture*));
    void IndexReferenceScene();
    void IndexGenericNodes();

    bool mStates[eStateCount];
    EkzArray<EkzNode*> mNodeArray;
    EkzArray<EkzNode*> mDuplicateNodeArray;
    EkzArray<EkzSurfaceMaterial*> mMaterialArray;
    EkzArray<EkzSurfaceMaterial*> mDuplicateMaterialArray;
    EkzArray<EkzTexture*> mTextureArray;
    EkzArray<EkzTexture*> mDuplicateTextureArray;
    EkzArray<EkzVideo*> mVideoArray;
    EkzArray<EkzVideo*> mDuplicateVideoArray;
    EkzArray<EkzGenericNode*> mGenericNodeArray;
    EkzArray<EkzGenericNode*> mDuplicateGenericNodeArray;
    EkzScene* mReferenceScene;

    NameIndex mGathered[eKindCount];
    NameIndex mReference[eKindCount];
    bool mReferenceIndexed;
    // The first generic node of each name, of the reference scene and of the gathered array.
    std::unordered_map<std::string, EkzGenericNode*> mReferenceGenericNodes;
    std::unordered_map<std::string, EkzGenericNode*> mGatheredGenericNodes;
    int mIndexedGenericNodeCount;
};

#endif
