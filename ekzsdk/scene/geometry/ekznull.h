#ifndef EKZSDK_SCENE_GEOMETRY_EKZNULL_H
#define EKZSDK_SCENE_GEOMETRY_EKZNULL_H

#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute of a node that is only a place in the hierarchy: a display size and look.
class EkzNull : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzNull* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNull* Create(EkzObject* pContainer, const char* pName);

    enum ELook
    {
        eNone = 0,
        eCross = 1
    };

    // Size and look back to their defaults; values equal to the class's inherit again.
    void Reset();
    double GetSizeDefaultValue() const;

    // Reset, then the name and the property values; nothing unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;
    // "Null".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;

    EkzFixedPropertyT<double> Size{this};
    EkzFixedPropertyT<ELook> Look{this};

    // The names the next nulls give their properties; a program may rename them.
    static const char* sSize;
    static const char* sLook;
    static const double sDefaultSize;
    static const ELook sDefaultLook;

protected:
    EkzNull(EkzManager& pManager, const char* pName);
    ~EkzNull() override;
    // A clone keeps what the cloning copies; a new null starts from the defaults.
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
