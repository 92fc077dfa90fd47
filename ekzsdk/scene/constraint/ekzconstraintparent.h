#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTPARENT_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONSTRAINTPARENT_H

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"

// Makes the constrained object follow weighted sources as a child follows its parents, with a
// translation and a rotation offset per source, named after the source (".Offset T",
// ".Offset R") like its weight. Stored for file exchange; nothing evaluates it.
class EkzConstraintParent : public EkzConstraint
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzConstraintParent* Create(EkzManager* pManager, const char* pName);
    static EkzConstraintParent* Create(EkzObject* pContainer, const char* pName);

    EType GetConstraintType() const override;
    // The first source of "Constrained object (Child)"; the read is announced.
    EkzObject* GetConstrainedObject() const override;
    int GetConstraintSourceCount() const override;
    // Null outside 0 to count-1.
    EkzObject* GetConstraintSource(int pIndex) const override;

    // Connects the source, sets its weight property and makes both of its offsets zero again;
    // nothing for null.
    void AddConstraintSource(EkzObject* pObject, double pWeight = 100.0);
    // Replaces the constrained object; null leaves none.
    void SetConstrainedObject(EkzObject* pObject);

    // Found by the source's current name; invalid when absent.
    EkzProperty GetTranslationOffsetProperty(const EkzObject* pObject) const;
    EkzProperty GetRotationOffsetProperty(const EkzObject* pObject) const;
    // The first three components; nothing for null or an absent property.
    void SetTranslationOffset(const EkzObject* pObject, const EkzVector4& pOffset);
    virtual void SetRotationOffset(const EkzObject* pObject, const EkzVector4& pOffset);
    // (x, y, z, 1); (0, 0, 0, 1) for null or an absent property.
    EkzVector4 GetTranslationOffset(const EkzObject* pObject) const;
    EkzVector4 GetRotationOffset(const EkzObject* pObject) const;

    EkzPropertyT<bool> AffectTranslationX;
    EkzPropertyT<bool> AffectTranslationY;
    EkzPropertyT<bool> AffectTranslationZ;
    EkzPropertyT<bool> AffectRotationX;
    EkzPropertyT<bool> AffectRotationY;
    EkzPropertyT<bool> AffectRotationZ;
    EkzPropertyT<bool> AffectScalingX;
    EkzPropertyT<bool> AffectScalingY;
    EkzPropertyT<bool> AffectScalingZ;
    EkzPropertyT<EkzObject*> ConstraintSources;
    EkzPropertyT<EkzObject*> ConstrainedObject;

protected:
    EkzConstraintParent(EkzManager& pManager, const char* pName);
    ~EkzConstraintParent() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
