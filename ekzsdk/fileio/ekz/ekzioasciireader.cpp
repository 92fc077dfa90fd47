// Reading the ASCII form: the top level of a section, a member of the native file object.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

bool EkzIO::ASCIIParseSectionLevel(EkzInt64 pStart)
{
    EkzIOFieldList* lList = EkzNew<EkzIOFieldList>(GetTopStream(), pStart, false, false, mBinaryType);
    if (!lList->Parse())
    {
        EkzDelete(lList);
        return false;
    }
    mSectionFieldList = lList;
    return true;
}
