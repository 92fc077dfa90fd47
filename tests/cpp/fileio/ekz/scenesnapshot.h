#ifndef EKZ_TESTS_FILEIO_EKZ_SCENESNAPSHOT_H
#define EKZ_TESTS_FILEIO_EKZ_SCENESNAPSHOT_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/ekzdocument.h"

#include <sstream>
#include <string>
#include <vector>

namespace scenesnapshot
{
// Every object of the scene with its document, place and names, and every property with its
// flags, value and limits, as text: a write must leave all of it as it was.
inline std::string Snapshot(EkzDocument& pDocument)
{
    std::ostringstream lText;
    std::vector<EkzDocument*> lDocuments = {&pDocument};
    for (size_t d = 0; d < lDocuments.size(); ++d)
    {
        EkzDocument* lDocument = lDocuments[d];
        for (int i = 0; i < lDocument->GetMemberCount(); ++i)
        {
            EkzObject* lObject = lDocument->GetMember(i);
            lText << lDocument->GetName() << "[" << i << "] " << lObject->GetName() << " "
                  << lObject->GetInitialName() << "\n";
            if (lObject->Is<EkzDocument>() && lObject != lDocument)
                lDocuments.push_back(static_cast<EkzDocument*>(lObject));
            for (EkzProperty lProperty = lObject->RootProperty.GetFirstDescendent(); lProperty.IsValid();
                 lProperty = lObject->RootProperty.GetNextDescendent(lProperty))
            {
                EkzString lValue;
                lProperty.Get(&lValue, eEkzString);
                lText << "  " << lProperty.GetHierarchicalName().Buffer() << " " << lProperty.GetFlags() << " "
                      << lValue.Buffer() << " " << lProperty.HasMinLimit() << lProperty.HasMaxLimit() << "\n";
            }
        }
    }
    return lText.str();
}
} // namespace scenesnapshot

#endif
