// Texture records of version-7 native files.
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Fills a binding table from the repeated "Entry" fields of the current record, one table entry
// for each field that opens. The four texts of a field are, in order, the source, its type, the
// destination and its type; the flag given to SetEntryType tells the two sides apart.
void EkzReaderEkz7_Impl::ReadBindingEntries(EkzBindingTableBase& pTable)
{
    const int lCount = mContext.mFile->FieldGetInstanceCount("Entry");
    for (int i = 0; i < lCount; ++i)
    {
        // The first field that cannot be opened ends the loop, and entries added before it stay in
        // the table.
        if (!mContext.mFile->FieldReadBegin("Entry", i))
            break;
        // A short field leaves the sides it lacks empty.
        EkzString lTexts[4];
        for (int k = 0; k < 4 && mContext.mFile->FieldReadGetRemain() > 0; ++k)
        {
            const char* lText = mContext.mFile->FieldReadC();
            lTexts[k] = lText ? lText : "";
        }
        EkzBindingTableEntry& lEntry = pTable.AddNewEntry();
        lEntry.SetSource(lTexts[0].Buffer());
        lEntry.SetEntryType(lTexts[1].Buffer(), true);
        lEntry.SetDestination(lTexts[2].Buffer());
        lEntry.SetEntryType(lTexts[3].Buffer(), false);
        mContext.mFile->FieldReadEnd();
    }
}
