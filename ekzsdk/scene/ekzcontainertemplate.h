#ifndef EKZSDK_SCENE_EKZCONTAINERTEMPLATE_H
#define EKZSDK_SCENE_EKZCONTAINERTEMPLATE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"

// What a container's template file is: its name, path, package and version, and the templates
// it extends. The file is a small XML document of "template" elements under a "templates" root,
// each naming the templates it extends in "extends" elements.
class EkzContainer;

class EkzContainerTemplate : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzContainerTemplate* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzContainerTemplate* Create(EkzObject* pContainer, const char* pName);

    // Appends to the list, in document order, a new string (from the allocation hooks, owned by
    // the caller) for each template that the file's templates extend. The parsed document is
    // kept until the next parse. Only a regular file is read; a file that cannot be parsed, or
    // that declares entities, appends nothing.
    void ParseTemplateFile(const char* pTemplateFilePath, EkzArray<EkzString*>& pExtendTemplateNames);

    // The template's own list of extended templates.
    void AddExtendTemplatePath(const char* pExtendTemplatePath);
    int GetExtendTemplateCount() const;
    // Null outside 0 to count - 1.
    const char* GetExtendTemplatePathAt(int pIndex) const;
    void ClearExtendTemplatePath();

    EkzPropertyT<EkzString> ContainerTemplateName;
    EkzPropertyT<EkzString> ContainerTemplatePath;
    EkzPropertyT<EkzString> ContainerTemplatePackageName;
    EkzPropertyT<EkzString> ContainerTemplateVersion;

protected:
    EkzContainerTemplate(EkzManager& pManager, const char* pName);
    ~EkzContainerTemplate() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
    friend class EkzContainer;

    struct TemplateDocument;

    void FreeDocument();

    TemplateDocument* mTemplateDocument;
    EkzArray<EkzString*> mExtendTemplatePaths;
    // The containers that point at this template, told when it goes.
    EkzArray<EkzContainer*> mContainers;
};

#endif
