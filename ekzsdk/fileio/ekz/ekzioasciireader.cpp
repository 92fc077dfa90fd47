// Reading the ASCII form: the top level of a section, a member of the native file object.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

bool EkzIO::ASCIIParseSectionLevel(EkzInt64 pStart)
{
    EkzAutoDeletePtr<EkzIOFieldList> lList(
        EkzNew<EkzIOFieldList>(GetTopStream(), pStart, false, false, mBinaryType));
    if (!lList->Parse())
        return false;
    mSectionFieldList = lList.Release();
    return true;
}
