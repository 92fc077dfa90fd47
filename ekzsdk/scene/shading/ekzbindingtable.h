#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

// How the parameters of one render target are fed from the scene.
class EkzBindingTable : public EkzBindingTableBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzBindingTable* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzBindingTable* Create(EkzObject* pContainer, const char* pName);

    // Property names and defaults read whenever an object's properties are made; a caller
    // may point them at other zero-terminated texts that outlive the objects made after.
    static const char* sTargetName;
    static const char* sTargetType;
    static const char* sCodeAbsoluteURL;
    static const char* sCodeRelativeURL;
    static const char* sCodeTAG;
    static const char* sDescAbsoluteURL;
    static const char* sDescRelativeURL;
    static const char* sDescTAG;

    static const char* sDefaultTargetName;
    static const char* sDefaultTargetType;
    static const char* sDefaultCodeAbsoluteURL;
    static const char* sDefaultCodeRelativeURL;
    static const char* sDefaultCodeTAG;
    static const char* sDefaultDescAbsoluteURL;
    static const char* sDefaultDescRelativeURL;
    static const char* sDefaultDescTAG;

    // The target fed by the entries and its kind; the implementation finds tables by them.
    EkzPropertyT<EkzString> TargetName;
    EkzPropertyT<EkzString> TargetType;
    // Where the target's description and code are, with a tag classifying each.
    EkzPropertyT<EkzString> DescRelativeURL;
    EkzPropertyT<EkzString> DescAbsoluteURL;
    EkzPropertyT<EkzString> DescTAG;
    EkzPropertyT<EkzString> CodeRelativeURL;
    EkzPropertyT<EkzString> CodeAbsoluteURL;
    EkzPropertyT<EkzString> CodeTAG;

protected:
    EkzBindingTable(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
