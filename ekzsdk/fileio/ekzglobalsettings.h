#ifndef EKZSDK_FILEIO_EKZGLOBALSETTINGS_H
#define EKZSDK_FILEIO_EKZGLOBALSETTINGS_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzsystemunit.h"

// Completed with the documents and scenes subsystem; for now its class handle, allocator and the
// scene's system unit with the unit of the application that produced the scene.
class EkzGlobalSettings : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Only the scale factor is stored: the unit read back has the multiplier 1.
    void SetSystemUnit(const EkzSystemUnit& pOther);
    EkzSystemUnit GetSystemUnit() const;
    void SetOriginalSystemUnit(const EkzSystemUnit& pOther);

    // Centimetres per unit of the scene ("UnitScaleFactor") and of the producing application
    // ("OriginalUnitScaleFactor").
    EkzPropertyT<double> UnitScaleFactor;
    EkzPropertyT<double> OriginalUnitScaleFactor;

protected:
    EkzGlobalSettings(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
