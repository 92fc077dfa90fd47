// The offsets a version-101 parent constraint keeps in its "Offset" field: which property takes
// them, by the end-of-name rule of later files and the anywhere rule of version-5 files.
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Looks the value up by the full property name, dots and spaces included, so the name must be one
// already created on this constraint.
EkzDouble3 Value(EkzConstraint& pConstraint, const char* pName)
{
    EkzDouble3 lValue;
    pConstraint.RootProperty.Find(pName).Get(&lValue, eEkzDouble3);
    return lValue;
}

TEST(EkzConstraintRecordTest, LegacyParentOffsetsGoToTheFirstPropertyTheNameRuleMatches)
{
    // mRotation names the property meant to take the rotation, mAnywhere picks the rule, and
    // mMatches says whether both triples should arrive. "A.Offset R (Vector)" contains ".Offset R"
    // without ending in it, so its result flips with mAnywhere.
    struct Case
    {
        const char* mRotation;
        bool mAnywhere;
        bool mMatches;
    };
    // The translation's name is the text before ".Offset R", then ".Offset T".
    const Case lCases[] = {{"A.Offset R", false, true},           {"A.Offset R", true, true},
                           {"A.Offset R (Vector)", false, false}, {"A.Offset R (Vector)", true, true},
                           {"A.Offset Rotation", true, true},     {"A.Offset", true, false}};
    TempFolder lFolder;
    const std::string lPath = lFolder.File("offsets.ekz");
    // The file is written once, and each case opens it afresh.
    handfile::Write(
        lPath,
        [](EkzIO& pIO)
        {
            pIO.FieldWriteI("Version", 101);
            pIO.FieldWriteBegin("Offset");
            // The rotation comes first, then the translation; all six values differ, so swapped or
            // shifted triples show up.
            for (double lValue : {10.0, 20.0, 30.0, 1.0, 2.0, 3.0})
                pIO.FieldWriteD(lValue);
            pIO.FieldWriteEnd();
        },
        5800, false);
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(std::string(lCase.mRotation) + (lCase.mAnywhere ? " anywhere" : " at the end"));
        EkzManager* lManager = EkzManager::Create();
        EkzScene* lScene = EkzScene::Create(lManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(lManager, "");
        EkzStatus lStatus;
        {
            // The reader and the context sit in an inner block so that they are gone before the
            // manager they refer to is destroyed.
            EkzReaderEkz5 lReader(*lManager, *lImporter, 0, lStatus);
            EkzReadContext lContext(*lManager, lReader, lStatus);
            EkzConstraintParent* lParent = EkzConstraintParent::Create(lScene, "Follow");
            EkzProperty::Create(lParent, EkzDouble3DT, lCase.mRotation);
            // The name is the same in each case: where a rotation name matches, the text before
            // ".Offset R" is "A", which leads here.
            EkzProperty::Create(lParent, EkzDouble3DT, "A.Offset T");
            EkzIO lIO(EkzIO::BinaryNormal, lStatus);
            ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, true)) << lStatus.GetErrorString();
            lContext.mFile = &lIO;
            EkzConstraintRecord::ReadLegacyParentOffsets(lContext, *lParent, lCase.mAnywhere);
            // lIO is declared after lContext and so dies before it; the context must not be left
            // with a pointer to it.
            lContext.mFile = nullptr;
            lIO.ProjectClose();
            const EkzDouble3 lRotation = Value(*lParent, lCase.mRotation);
            const EkzDouble3 lTranslation = Value(*lParent, "A.Offset T");
            for (int c = 0; c < 3; ++c)
            {
                // For c = 1 a match gives 20 and 2; without a match both properties stay at zero.
                EXPECT_DOUBLE_EQ(lRotation[c], lCase.mMatches ? 10.0 * (c + 1) : 0.0) << c;
                EXPECT_DOUBLE_EQ(lTranslation[c], lCase.mMatches ? c + 1.0 : 0.0) << c;
            }
        }
        lManager->Destroy();
    }
}
} // namespace
