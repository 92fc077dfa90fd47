#ifndef EKZSDK_SCENE_EKZCONTAINER_H
#define EKZSDK_SCENE_EKZCONTAINER_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"

class EkzContainerTemplate;

// A packaged piece of content built from a template: the template's name, path and version, the
// name of its view, and whatever properties it is given at run time. Each container brings a
// template object of its own name into its manager; the container does not own it.
class EkzContainer : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzContainer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzContainer* Create(EkzObject* pContainer, const char* pName);

    // Finds or creates a property of the container; an existing one is returned unchanged.
    EkzProperty CreateProperty(const char* pName, const EkzDataType& pDataType, const char* pLabel = "");

    // The companion template object, or null once it was destroyed.
    EkzContainerTemplate* GetContainerTemplate() const;

    EkzPropertyT<EkzString> TemplateName;
    EkzPropertyT<EkzString> TemplatePath;
    EkzPropertyT<EkzString> TemplateVersion;
    EkzPropertyT<EkzString> ViewName;

protected:
    EkzContainer(EkzManager& pManager, const char* pName);
    ~EkzContainer() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
    friend class EkzContainerTemplate;

    // Cleared by the template when it goes first.
    EkzContainerTemplate* mContainerTemplate;
};

#endif
