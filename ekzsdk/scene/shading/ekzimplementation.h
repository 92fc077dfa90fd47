#ifndef EKZSDK_SCENE_SHADING_EKZIMPLEMENTATION_H
#define EKZSDK_SCENE_SHADING_EKZIMPLEMENTATION_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

#include <vector>

class EkzBindingOperator;
class EkzBindingTable;

// A renderer-specific implementation of a shading object: a shading language and a rendering
// API, named constants, and the binding tables and operators (sources of its root property)
// that feed the renderer's parameters from the scene.
class EkzImplementation : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzImplementation* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzImplementation* Create(EkzObject* pContainer, const char* pName);

    // Property names and defaults read whenever an object's properties are made; a caller
    // may point them at other zero-terminated texts that outlive the objects made after.
    static const char* sLanguage;
    static const char* sLanguageVersion;
    static const char* sRenderAPI;
    static const char* sRenderAPIVersion;
    static const char* sRootBindingName;
    static const char* sConstants;

    static const char* sDefaultLanguage;
    static const char* sDefaultLanguageVersion;
    static const char* sDefaultRenderAPI;
    static const char* sDefaultRenderAPIVersion;
    static const char* sDefaultRootBindingName;

    // The render name the description file gave.
    EkzString RenderName;
    EkzPropertyT<EkzString> Language;
    EkzPropertyT<EkzString> LanguageVersion;
    EkzPropertyT<EkzString> RenderAPI;
    EkzPropertyT<EkzString> RenderAPIVersion;
    EkzPropertyT<EkzString> RootBindingName;

    // A new table named after its target and a process-wide number ("main 1"), made in the
    // implementation's document when it has one.
    EkzBindingTable* AddNewTable(const char* pTargetName, const char* pTargetType);
    int GetTableCount() const;
    // Null for an index out of range.
    EkzBindingTable* GetTable(int pIndex);
    const EkzBindingTable* GetTable(int pIndex) const;
    // The first table whose property is exactly the text, or null.
    EkzBindingTable* GetTableByTargetName(const char* pName);
    const EkzBindingTable* GetTableByTargetName(const char* pName) const;
    EkzBindingTable* GetTableByTargetType(const char* pType);
    const EkzBindingTable* GetTableByTargetType(const char* pType) const;
    // The table named by "RootBindingName".
    EkzBindingTable* GetRootTable();
    const EkzBindingTable* GetRootTable() const;

    // Numbered like the tables, on a counter of its own; always made in the manager.
    EkzBindingOperator* AddNewBindingOperator(const char* pTargetName, const char* pFunctionName);
    int GetBindingOperatorCount() const;
    const EkzBindingOperator* GetOperatorByTargetName(const char* pName) const;

    // The compound of named constants; invalid when absent.
    EkzProperty GetConstants() const;

protected:
    EkzImplementation(EkzManager& pManager, const char* pName);
    ~EkzImplementation() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // The operators among the sources in link order, good while the sources keep the stamp
    // they had when it was taken (any link or unlink gives them a new one).
    mutable EkzUInt64 mOperatorStamp;
    mutable bool mOperatorsListed;
    mutable std::vector<EkzBindingOperator*> mOperators;
};

#endif
