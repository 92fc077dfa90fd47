#ifndef EKZSDK_FILEIO_MOTION_EKZFILEACCLAIMASF_H
#define EKZSDK_FILEIO_MOTION_EKZFILEACCLAIMASF_H

#include "ekzsdk/fileio/motion/ekztextfile.h"

#include <string>
#include <unordered_map>

class EkzAsfNode;
class EkzAsfScene;

// The ASF skeleton file: units, the root, one block per bone and the hierarchy. Reading fills an
// EkzAsfScene; writing prints one. Each section reader is true when it stopped at the next
// section line, false when the file ended first or an error stopped it.
class EkzFileAcclaimAsf : public EkzTextFile
{
public:
    explicit EkzFileAcclaimAsf(bool pVerbose);
    ~EkzFileAcclaimAsf() override;

    // True when the file was read and holds a root. A failed read may leave bones in pScene;
    // its owner destroys it.
    bool Read(EkzAsfScene* pScene, bool pRemoveDummies, bool pTInOffset, bool pRInPreRotation);
    void Write(EkzAsfScene* pScene);

    bool ReadVersion();
    bool ReadName();
    bool ReadUnits();
    bool ReadDocumentation();
    bool ReadRoot();
    bool ReadBoneData();
    bool ReadBone();
    bool ReadHierarchy();
    bool ReadSkin();

    void WriteRoot();
    void WriteBoneData();
    void WriteBone(EkzAsfNode* pBone, int& pNumber);
    void WriteHierarchy();
    void WriteHierarchyRecursive(EkzAsfNode* pBone);
    void WriteFamily(EkzAsfNode* pBone);

    static const char* smType;
    static const char* smDel;
    static const char* smCom;
    static KToken smMain[];
    static KToken smUnits[];
    static KToken smAngle[];
    static KToken smRoot[];
    static KToken smGroup[];
    static KToken smBoneData[];
    static KToken smAxis[];
    static KToken smOrder[];
    static KToken smDof[];

    EkzAsfScene* mScene;

private:
    bool AtSection() const;
    // Skips lines until one that starts with a colon.
    void SkipToColonLine();
    bool ReadFamilyLine();
    // Indexes of the tree for the hierarchy lines, so that long chains read in linear time.
    void IndexBones();
    EkzAsfNode* FindBone(const char* pName);
    // The bone under the root that pNode hangs below (itself when it hangs there).
    EkzAsfNode* TopOf(EkzAsfNode* pNode);

    // Bones by name; null for a name that several bones carry.
    std::unordered_map<std::string, EkzAsfNode*> mBonesByName;
    std::unordered_map<EkzAsfNode*, EkzAsfNode*> mTops;
};

#endif
