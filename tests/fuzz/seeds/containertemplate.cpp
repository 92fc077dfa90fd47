// Container template files: the grammar's examples, misplaced elements, and entity declarations.
#include "../seedwriters.h"

#include <string>
#include <utility>

namespace
{
// Stops at the first seed that cannot be written and returns false, so later entries of the table
// are not tried.
bool WriteContainerTemplateSeeds(const std::string& pFolder, int& pWritten)
{
    // The first text of a pair goes into the file name, so "two" becomes
    // containertemplate-two.xml; keep these names distinct, or two seeds aim at one path. In
    // "entity" the attribute gets its value from the internal subset, while "external" names a DTD
    // outside the document. "broken" leaves three elements open on purpose, so don't close them.
    const std::pair<const char*, std::string> lSeeds[] = {
        {"two",
         "<?xml version=\"1.0\"?>\n<templates>\n"
         "  <template name=\"a\"><extends template=\"base1\"/><extends template=\"base2\"/></template>\n"
         "  <template name=\"b\"><extends template=\"base3\"/><extends template=\"base4\"/></template>\n"
         "</templates>\n"},
        {"misplaced",
         "<templates><extends template=\"root\"/><group><template><extends template=\"deep\"/></template>"
         "</group><template><extends/>text<!-- c --><extends template=\"\"/></template></templates>"},
        {"otherroot", "<other><template><extends template=\"x\"/></template></other>"},
        {"entity",
         "<?xml version=\"1.0\"?><!DOCTYPE templates [<!ENTITY e \"expanded\">]>"
         "<templates><template><extends template=\"&e;\"/></template></templates>"},
        {"external",
         "<?xml version=\"1.0\"?><!DOCTYPE templates SYSTEM \"templates.dtd\">"
         "<templates><template><extends template=\"x\"/></template></templates>"},
        {"broken", "<templates><template><extends template=\"x\">"},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/containertemplate-" + lSeed.first + ".xml", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

// The macro names a function with internal linkage, so it has to stay in this file, below the
// definition.
EKZ_SEED_WRITER(containertemplate, WriteContainerTemplateSeeds);
