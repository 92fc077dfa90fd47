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

    static constexpr const char* sTargetName = "TargetName";
    static constexpr const char* sTargetType = "TargetType";
    static constexpr const char* sCodeAbsoluteURL = "CodeAbsoluteURL";
    static constexpr const char* sCodeRelativeURL = "CodeRelativeURL";
    static constexpr const char* sCodeTAG = "CodeTAG";
    static constexpr const char* sDescAbsoluteURL = "DescAbsoluteURL";
    static constexpr const char* sDescRelativeURL = "DescRelativeURL";
    static constexpr const char* sDescTAG = "DescTAG";

    static constexpr const char* sDefaultTargetName = "";
    static constexpr const char* sDefaultTargetType = "";
    static constexpr const char* sDefaultCodeAbsoluteURL = "";
    static constexpr const char* sDefaultCodeRelativeURL = "";
    static constexpr const char* sDefaultCodeTAG = "shader";
    static constexpr const char* sDefaultDescAbsoluteURL = "";
    static constexpr const char* sDefaultDescRelativeURL = "";
    static constexpr const char* sDefaultDescTAG = "shader";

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
