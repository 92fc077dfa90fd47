// Seeds of the version-6 reader: hand-made 6100 files, binary and ASCII, with references, class
// templates, objects of many kinds and property records of every value type in both block forms;
// the binary one also carries a "Summary" extension section.
#include "../seedwriters.h"

#include "../../cpp/fileio/ekz/handrecords6.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"

#include <string>
#include <vector>

using namespace handfile;

namespace
{
// Builds small 6100 scenes field by field through EkzIO and saves them as seed files.
// WriteVersion6Seeds drives the work: WriteSeed opens a project, writes its header and passes the
// open EkzIO to Scene6 and, for a binary file, on to Summary. Records supplies one shared set of
// property records, which Scene6 puts into the Model template as well as into the bodies of its
// objects. The p70 flag selects the block form, so Properties6 and the Property calls inside it
// must get the same value. Header, scene, extension section and close have to follow in that order
// on the one open project.
void Records(EkzIO& pIO, bool p70)
{
    // The temporary vector lives until the end of the full expression, so the pointer from data()
    // stays valid for the whole FieldWrite3D call.
    Property(pIO, p70, "Lcl Translation", "Lcl Translation", "", "A",
             [](EkzIO& pOut) { pOut.FieldWrite3D(std::vector<double>{1, 2, 3}.data()); });
    // This record carries three doubles after its flags, 0.5, 0.0 and 1.0, while "Attribute" below
    // has the same type names and a single double.
    Property(pIO, p70, "Weight", "double", "Number", "AU",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteD(0.5);
                 pOut.FieldWriteD(0.0);
                 pOut.FieldWriteD(1.0);
             });
    Property(pIO, p70, "Count", "int", "Integer", "U", [](EkzIO& pOut) { pOut.FieldWriteI(3); });
    // An enumeration record holds its current value first and then the item names in one string,
    // joined by '~'; here that is 1 followed by three items.
    Property(pIO, p70, "Choice", "enum", "Enum", "U",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteI(1);
                 pOut.FieldWriteS("a~b~c");
             });
    Property(pIO, p70, "Label", "KString", "", "H", [](EkzIO& pOut) { pOut.FieldWriteS("text"); });
    Property(pIO, p70, "When", "KTime", "Time", "", [](EkzIO& pOut) { pOut.FieldWriteT(EkzTime(1000)); });
    // The integer announces the byte count of the blob, and the bytes follow in a nested
    // BinaryData field. Both 4s must match the length of "seed", so a longer text means changing
    // them together.
    Property(pIO, p70, "Data", "Blob", "", "",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteI(4);
                 pOut.FieldWriteBlockBegin();
                 pOut.FieldWriteBegin("BinaryData");
                 pOut.FieldWriteR("seed", 4);
                 pOut.FieldWriteEnd();
                 pOut.FieldWriteBlockEnd();
             });
    // The compound passes no value writer. The next record becomes its child through the path
    // "Group|Inner", so the parent is written first.
    Property(pIO, p70, "Group", "Compound", "", "");
    Property(pIO, p70, "Group|Inner", "float", "Float", "", [](EkzIO& pOut) { pOut.FieldWriteF(2.0f); });
    Property(pIO, p70, "Length", "Distance", "", "",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteF(1.0f);
                 pOut.FieldWriteS("cm");
             });
    Property(pIO, p70, "Attribute", "double", "Number", "N", [](EkzIO& pOut) { pOut.FieldWriteD(4.0); });
}

// Writes the sections of the scene in file order: document, references, definitions, objects,
// takes. Names tie the sections together, so renaming "Model::Base", "R1" or "Take 001" in one
// place means renaming it in the others.
void Scene6(EkzIO& pIO, bool p70)
{
    Block(pIO, "Document", [](EkzIO& pOut) { pOut.FieldWriteS("Name", "Seed"); });
    Block(pIO, "References",
          [](EkzIO& pOut)
          {
              // The field is opened by hand because it has values of its own, "R1" and "Internal",
              // ahead of its nested block. The Block helper is called here with just a name and a
              // body.
              pOut.FieldWriteBegin("Reference");
              pOut.FieldWriteS("R1");
              pOut.FieldWriteS("Internal");
              pOut.FieldWriteBlockBegin();
              pOut.FieldWriteS("Object", "Model::Base");
              pOut.FieldWriteBlockEnd();
              pOut.FieldWriteEnd();
          });
    // The number beside a type is its object count: Model and Geometry say 2 because two objects
    // of each follow below. Model also brings an EkzNode property template with the same records
    // as the objects, so a template value and an object value exist under the same names.
    Definitions(pIO, {{"Model", 2,
                       [&](EkzIO& pOut)
                       {
                           pOut.FieldWriteBegin("PropertyTemplate");
                           pOut.FieldWriteS("EkzNode");
                           pOut.FieldWriteBlockBegin();
                           Properties6(pOut, p70, [&](EkzIO& pRecords) { Records(pRecords, p70); });
                           pOut.FieldWriteBlockEnd();
                           pOut.FieldWriteEnd();
                       }},
                      {"NodeAttribute", 1, Body()},
                      {"Geometry", 2, Body()},
                      {"Material", 1, Body()},
                      {"Deformer", 1, Body()},
                      {"Pose", 1, Body()},
                      {"Character", 1, Body()},
                      {"GlobalSettings", 1, Body()},
                      {"Foo", 1, Body()}});
    Block(pIO, "Objects",
          [&](EkzIO& pOut)
          {
              // One body serves all the objects below, so the same property records are met under
              // many object types and subtypes, including the made-up "Foo" and "Strange".
              auto lWithRecords = [&](EkzIO& pInner) { Properties6(pInner, p70, [&](EkzIO& pRecords) { Records(pRecords, p70); }); };
              Object6(pOut, "Model", "Model::Base", "Mesh", lWithRecords);
              // The last argument names the reference "R1" declared above, which points to
              // "Model::Base"; this makes the second model a clone of the first.
              Object6(pOut, "Model", "Model::Clone", "", lWithRecords, "R1");
              Object6(pOut, "NodeAttribute", "NodeAttribute::Null", "Null", lWithRecords);
              Object6(pOut, "Geometry", "Geometry::Mesh", "Mesh", lWithRecords);
              Object6(pOut, "Geometry", "Geometry::Odd", "Strange", lWithRecords);
              Object6(pOut, "Material", "Material::Paint", "Phong", lWithRecords);
              Object6(pOut, "Deformer", "Deformer::Skin", "Skin", lWithRecords);
              Object6(pOut, "Pose", "Pose::Bind", "BindPose", lWithRecords);
              Object6(pOut, "Constraint", "Constraint::Aim", "Aim", lWithRecords);
              Object6(pOut, "GlobalSettings", "GlobalSettings", "", lWithRecords);
              Object6(pOut, "Foo", "Foo::Bar", "Bar", lWithRecords);
          });
    Block(pIO, "Takes",
          [](EkzIO& pOut)
          {
              // "Current" selects a take by name, so it has to equal the name given to the Take
              // field below.
              pOut.FieldWriteS("Current", "Take 001");
              pOut.FieldWriteBegin("Take");
              pOut.FieldWriteS("Take 001");
              pOut.FieldWriteBlockBegin();
              pOut.FieldWriteS("Comments", "seed");
              pOut.FieldWriteBlockEnd();
              pOut.FieldWriteEnd();
          });
}

// Fills the extension section, which WriteSeed must have created beforehand. The caller uses it
// for binary files only.
void Summary(EkzIO& pIO)
{
    Block(pIO, "Summary",
          [](EkzIO& pOut)
          {
              pOut.FieldWriteI("Version", 101);
              pOut.FieldWriteB("Template", false);
              // The count of 2 agrees with the two Model objects and with the Model entry in the
              // definitions of Scene6.
              Block(pOut, "ContentCount", [](EkzIO& pCounts) { pCounts.FieldWriteI("Model", 2); });
              Block(pOut, "SceneInfo",
                    [](EkzIO& pInfo)
                    {
                        pInfo.FieldWriteS("Type", "UserData");
                        Block(pInfo, "MetaData", [](EkzIO& pMeta) { pMeta.FieldWriteS("Title", "seed"); });
                    });
          });
}

// Writes one complete file and returns whether the status was still good once the content was
// written. The binary flag decides the encoding and whether a Summary section is added, while p70
// is just passed on to Scene6.
bool WriteSeed(const std::string& pPath, bool pBinary, bool p70)
{
    // The status is declared before lIO because lIO reports into it; locals are destroyed in
    // reverse order, so it outlives the writer.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    // The short circuit matters: the file header is begun only after the project was created. The
    // 6100 given here must agree with mFileVersion in the header information.
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 6100, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    Scene6(lIO, p70);
    // The main section has to be closed before an extension section can be started. If either step
    // fails, the summary is skipped.
    if (pBinary && lIO.ProjectCloseSection() && lIO.ProjectCreateExtensionSection(false))
        Summary(lIO);
    // Scene6 and the header calls return nothing that is checked here, so errors in them show up
    // through lStatus alone.
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lWritten;
}

// One user enumeration of many distinct items: refusing duplicates by a scan of the list per item
// would make its read quadratic.
bool WriteLongItemsSeed(const std::string& pPath)
{
    // Joins the numbers 0 to 49999 into "0~1~2~...~49999". That is 238890 digits and 49999
    // separators, 288889 characters in one string field.
    std::string lItems;
    for (int i = 0; i < 50000; ++i)
    {
        // The separator goes before each item except the first, so the list has no empty item at
        // either end.
        if (i > 0)
            lItems += '~';
        lItems += std::to_string(i);
    }
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryNormal, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 6100;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 6100, true, false) || !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    // The count of 1 matches the single Model object that carries the long list.
    Definitions(lIO, {{"Model", 1, Body()}});
    Block(lIO, "Objects",
          [&](EkzIO& pOut)
          {
              Object6(pOut, "Model", "Model::Items", "Null",
                      [&](EkzIO& pInner)
                      {
                          // Both the block and the record inside it are given false, which keeps
                          // them in the same form.
                          Properties6(pInner, false,
                                      [&](EkzIO& pRecords)
                                      {
                                          Property(pRecords, false, "Choice", "enum", "", "U",
                                                   [&](EkzIO& pValues)
                                                   {
                                                       pValues.FieldWriteI(1);
                                                       pValues.FieldWriteS(lItems.c_str());
                                                   });
                                      });
                      });
          });
    const bool lWritten = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lWritten;
}

// Writes five files: the long list and the four combinations of encoding and property form. A
// failure does not stop the rest; it is remembered in lOk and returned at the end.
bool WriteVersion6Seeds(const std::string& pFolder, int& pWritten)
{
    bool lOk = WriteLongItemsSeed(pFolder + "/version6-6100-long-items.ekz");
    ++pWritten;
    for (bool lBinary : {true, false})
    {
        for (bool l70 : {false, true})
        {
            // The suffixes keep the four names distinct: "version6-6100.ekz" is binary with l70
            // false, and "version6-6100-ascii-70.ekz" is ASCII with l70 true.
            const std::string lPath = pFolder + "/version6-6100" + (lBinary ? "" : "-ascii") + (l70 ? "-70" : "") +
                                      ".ekz";
            // WriteSeed stands on the left of && so that it still runs after an earlier failure.
            lOk = WriteSeed(lPath, lBinary, l70) && lOk;
            ++pWritten;
        }
    }
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6read, WriteVersion6Seeds);
