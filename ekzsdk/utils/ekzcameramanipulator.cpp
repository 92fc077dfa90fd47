#include "ekzsdk/utils/ekzcameramanipulator.h"

EkzClassId EkzCameraManipulator::ClassId;

EkzCameraManipulator::EkzCameraManipulator(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName)
{
}

EkzClassId EkzCameraManipulator::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraManipulator::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraManipulator>(pManager, pName, pFrom);
}
