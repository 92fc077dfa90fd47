#ifndef EKZSDK_UTILS_EKZPROCESSORSHADERDEPENDENCY_H
#define EKZSDK_UTILS_EKZPROCESSORSHADERDEPENDENCY_H

#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/base/ekzhashmap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/utils/ekzprocessor.h"

#include <string>
#include <vector>

class EkzBindingTable;

// Makes a binding table's shader description self-contained: every file its "DescAbsoluteURL"
// names, and every file those include, is copied into one private working folder, the include
// directives of the copies are rewritten to name the other copies, and the table's URLs are
// replaced by the copies. Includes are followed only inside the folders of the include chain.
class EkzProcessorShaderDependency : public EkzProcessor
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzProcessorShaderDependency* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzProcessorShaderDependency* Create(EkzObject* pContainer, const char* pName);

    // The largest number of bytes read from one shader file.
    static const int sMaxFileSize = 5242880;

    struct Dependency
    {
        EkzString mProcessedPath;
        EkzString mUnused;
    };
    struct FilePathData
    {
        // From the number sign through the closing delimiter, as written.
        EkzString mDirective;
        EkzString mResolvedPath;
        EkzString mUnused;
    };
    struct StringHash
    {
        unsigned int operator()(const EkzString& pKey) const;
    };
    typedef EkzDynamicArray<FilePathData> IncludeArray;

    // The working folder with a trailing separator; a private folder is made when empty.
    EkzPropertyT<EkzString> RootProcessPath;
    EkzPropertyT<bool> CleanupOnDestroy;
    EkzPropertyT<EkzString> AdditionalIncludePaths;

    bool ParseDependencies(EkzBindingTable* pTable);
    bool AddDependency(const EkzString& pPath);
    // Removes the copies and the folders this processor made, and empties "RootProcessPath".
    void ClearProcessedFiles();
    bool AddSystemPaths() { return true; }

    virtual bool GetIncludePaths(const EkzString& pPath, IncludeArray& pIncludes,
                                 EkzXRefManager& pXRefs) const;
    virtual bool ReplaceUrls(const EkzString& pPath, const EkzString& pCopyPath,
                             const IncludeArray& pIncludes) const;

protected:
    EkzProcessorShaderDependency(EkzManager& pManager, const char* pName);
    ~EkzProcessorShaderDependency() override;

    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;
    bool internal_ProcessObject(EkzObject* pObject) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool PrepareWorkingFolder();
    // A new file at the first free name for the source's file name; empty when none is free.
    EkzString CopyExclusively(const EkzString& pSource);

    EkzHashMap<EkzString, Dependency, StringHash> mDependencies;
    EkzXRefManager mXRefs;
    // What this processor created, files and folders, removed again by ClearProcessedFiles.
    std::vector<std::string> mMadeFiles;
    std::vector<std::string> mMadeFolders;
};

#endif
