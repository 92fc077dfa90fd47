#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGY_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGY_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

#include <string>
#include <unordered_map>
#include <vector>

class EkzNameHandler;
class EkzNode;

// Turns one name record into another under fixed rules, remembering what it produced so that
// names come out unique.
class EkzRenamingStrategyInterface
{
public:
    // Clones are made with new and destroyed by whoever holds them, the renamer included.
    EKZ_HOOK_ALLOCATED_CLASS

    EkzRenamingStrategyInterface() = default;
    EkzRenamingStrategyInterface(const EkzRenamingStrategyInterface&) = default;
    EkzRenamingStrategyInterface& operator=(const EkzRenamingStrategyInterface&) = default;
    virtual ~EkzRenamingStrategyInterface() = default;

    virtual void Clear() = 0;
    // True when the name was changed to resolve a clash.
    virtual bool Rename(EkzNameHandler& pName) = 0;
    // A new strategy that the caller owns (delete through the interface), or null.
    virtual EkzRenamingStrategyInterface* Clone() = 0;
};

// Conversion of names to the native naming (refused characters replaced, duplicates marked with
// "_ncl1_" and a counter, names differing only in case with "_ncl2_" and a case code) and back.
class EkzRenamingStrategy : public EkzRenamingStrategyInterface
{
public:
    enum EDirection
    {
        eToEKZ = 0,
        eFromEKZ = 1
    };
    enum EClashType
    {
        eSolveAllClashes = 0,
        eSolveDuplicatesOnly = 1,
        eSolveCaseClashesOnly = 2
    };

    explicit EkzRenamingStrategy(EDirection pDirection, bool pRemoveDuplicateSuffix = false);

    // A change of type forgets the recorded names.
    void SetClashSolverType(EClashType pType);

    void Clear() override;
    bool Rename(EkzNameHandler& pName) override;
    // Gives no copy.
    EkzRenamingStrategyInterface* Clone() override;

    virtual const char* GetNameSpace() const;
    virtual void SetInNameSpaceSymbol(EkzString pSymbol);
    virtual void SetOutNameSpaceSymbol(EkzString pSymbol);
    virtual void SetCaseSensibility(bool pState);
    virtual void SetReplaceNonAlphaNum(bool pState);
    virtual void SetFirstNotNum(bool pState);

    // Namespace passes over a node tree, run after the names themselves; each walks the tree
    // below the node with a list of its own, so deep hierarchies cost no stack. A namespace
    // component that a node adds to its ancestors' and that an earlier node added already is
    // marked "_NSclash" and a number, in the node and below it. pIsRoot starts a fresh memory.
    virtual bool RenameUnparentNameSpace(EkzNode* pNode, bool pIsRoot);
    // Takes the "_NSclash" marks and their numbers out of the names below the node.
    virtual bool RemoveImportNameSpaceClash(EkzNode* pNode);
    // Appends, as new strings the caller owns, every distinct namespace component of the node's
    // ancestors, nearest ancestor first.
    virtual void GetParentsNameSpaceList(EkzNode* pNode, EkzArray<EkzString*>& pNameSpaceList);
    // Replaces the namespace component pOld by pNew in the names of the node and below it;
    // only whole components are replaced.
    virtual bool PropagateNameSpaceChange(EkzNode* pNode, EkzString pOld, EkzString pNew);

    virtual bool RenameToEKZ(EkzNameHandler& pName);
    virtual bool RenameFromEKZ(EkzNameHandler& pName);
    // Bytes other than letters, digits and the separator become the replacement's first byte.
    // Unless pKeepWhole, the namespace before the last separator is split off into GetNameSpace().
    virtual EkzString& ReplaceNonAlphaNum(EkzString& pName, const char* pReplacement, bool pKeepWhole);

private:
    struct NameCell
    {
        std::string mName;
        int mInstanceCount = 0;
    };

    // The first recorded name equal to the text (ignoring ASCII case when asked), or null.
    NameCell* FindRecorded(const std::string& pName, bool pIgnoreCase);
    void Record(const std::string& pName);
    char Separator() const;
    // Steps of RenameUnparentNameSpace on one node, given its ancestors' namespace components;
    // its children are left to the caller.
    bool RenameNodeNameSpace(EkzNode* pNode, const std::vector<std::string>& pInherited);

    EDirection mDirection;
    EClashType mClashSolverType;
    // Recorded names in order, and their indexes by exact and by lower-case text.
    std::vector<NameCell> mNames;
    std::unordered_map<std::string, size_t> mByName;
    std::unordered_map<std::string, size_t> mByLowerName;
    // The namespace components met by the current namespace pass, and the first of each text.
    std::vector<NameCell> mNameSpaceCells;
    std::unordered_map<std::string, size_t> mNameSpaceByName;
    bool mCaseSensitive;
    bool mReplaceNonAlphaNum;
    bool mFirstNotNum;
    EkzString mNameSpace;
    EkzString mInNameSpaceSymbol;
    EkzString mOutNameSpaceSymbol;
};

// Numbers repeated names: the second "a" becomes "a1", the third "a2". The names it gives are
// recorded too, so that every name it hands out is new to it.
class EkzRenamingStrategyNumber : public EkzRenamingStrategyInterface
{
public:
    EkzRenamingStrategyNumber() = default;

    void Clear() override;
    bool Rename(EkzNameHandler& pName) override;
    // A new, empty numbering strategy.
    EkzRenamingStrategyInterface* Clone() override;

private:
    struct NameCell
    {
        std::string mName;
        int mInstanceCount = 0;
    };
    std::vector<NameCell> mNames;
    std::unordered_map<std::string, size_t> mByName;
};

#endif
