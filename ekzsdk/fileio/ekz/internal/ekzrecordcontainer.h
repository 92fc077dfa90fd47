#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONTAINER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCONTAINER_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzContainer;
class EkzIO;
class EkzObject;
class EkzReadContext;

// The body of a "Container" record past its property block: the embedded template files, each
// extracted into the template folder of its name.
namespace EkzContainerRecord
{
// With the extract switch on, the first "Content" is extracted as the file of the container's
// "templateName"; nothing for a name the template folder refuses.
bool Read(EkzReadContext& pContext, EkzObject& pContainer);
// Where the template of that name is extracted: its folder and its file name, the last
// '.'-separated part followed by ".template"; an empty path when the name is refused.
EkzString TemplatePath(EkzIO& pFile, const EkzString& pTemplateName, bool pCreate, EkzString& pFileName);
// The version-6 form: the extracted template's path becomes the container's "templatePath", and
// each template it extends takes the next "Content". The result of the last extraction, true
// when nothing was extracted.
bool ReadVersion6(EkzReadContext& pContext, EkzContainer& pContainer);
} // namespace EkzContainerRecord

#endif
