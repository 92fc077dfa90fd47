"""The shading implementation with its binding tables, operators and entries: creation and
lookups, entries that designate their place in a table, copies that do not, and the library's
constant names and defaults."""
import weakref

import pytest

import ekz
from freshpython import run_checked

Entry = ekz.EkzBindingTableEntry
Table = ekz.EkzBindingTable
Implementation = ekz.EkzImplementation


@pytest.fixture
def table(mgr):
    return Table.Create(mgr, "t")


def test_a_new_entry_is_empty_and_of_unknown_type(table):
    assert table.GetEntryCount() == 0
    for entry in (table.AddNewEntry(), Entry()):
        assert entry.GetSource() == "" and entry.GetDestination() == ""
        assert entry.GetEntryType(True) == entry.GetEntryType(False) == "EkzUnknownEntry"
        assert entry.GetUserDataPtr() is None
    assert table.GetEntryCount() == 1


def test_an_added_entry_designates_the_table_and_a_copy_does_not(table):
    first = table.AddNewEntry()
    # Still the first entry after the table grew.
    for i in range(100):
        table.AddNewEntry().SetSource("s%d" % i)
    first.SetSource("first")
    assert table.GetEntry(0).GetSource() == "first"
    assert table.GetEntryForSource("first").GetDestination() == ""
    copy = table.GetEntry(0)
    copy.SetSource("changed")
    copy.SetEntryType("EkzPropertyEntry", False)
    assert table.GetEntry(0).GetSource() == "first"
    assert copy.GetEntryType(True) == "EkzUnknownEntry" and copy.GetEntryType(False) == "EkzPropertyEntry"
    # The copy constructor takes all fields, the user data address too.
    first.SetUserDataPtr(ekz.voidptr(1234))
    made = Entry(first)
    first.SetSource("again")
    assert made.GetSource() == "first" and int(made.GetUserDataPtr()) == 1234
    with pytest.raises(TypeError):
        Entry(None)


def test_lookups_find_the_first_exact_match(table):
    for source, destination in (("a", "x"), ("a", "y"), ("b", "z")):
        entry = table.AddNewEntry()
        entry.SetSource(source)
        entry.SetDestination(destination)
    assert table.GetEntryForSource("a").GetDestination() == "x"
    assert table.GetEntryForDestination("z").GetSource() == "b"
    assert table.GetEntryForSource("A") is None and table.GetEntryForDestination("q") is None
    assert table.GetEntryForSource(None) is None and table.GetEntryForDestination(None) is None


@pytest.mark.parametrize("index, error", [(1, IndexError), (5, IndexError), (-1, OverflowError)])
def test_an_entry_index_out_of_range_reads_nothing(table, index, error):
    table.AddNewEntry()
    with pytest.raises(error):
        table.GetEntry(index)


def test_an_entry_of_a_destroyed_table_refuses_use(mgr):
    table = Table.Create(mgr, "t")
    entry = table.AddNewEntry()
    found = table.GetEntryForSource("")
    table.Destroy()
    for call in (entry.GetSource, lambda: entry.SetSource("x"), found.GetUserDataPtr,
                 lambda: found.SetEntryType("x", True), lambda: Entry(entry)):
        with pytest.raises(RuntimeError):
            call()


def test_the_base_class_makes_nothing(mgr):
    assert ekz.EkzBindingTableBase.Create(mgr, "b") is None
    with pytest.raises(TypeError):
        ekz.EkzBindingTableBase.Create(ekz.EkzScene.Create(mgr, "s"), "b")
    assert Table.Create(None, "t") is None and ekz.EkzBindingOperator.Create(None, "o") is None


def test_tables_come_back_as_their_class(mgr):
    impl = Implementation.Create(mgr, "impl")
    table = impl.AddNewTable("main", "shader")
    assert type(table) is Table and table.GetClassId() == Table.ClassId
    assert table.TargetName.Get() == "main" and table.TargetType.Get() == "shader"
    assert table.CodeTAG.Get() == Table.sDefaultCodeTAG == "shader"
    assert impl.GetTable(0) is table


def test_tables_are_numbered_and_found_in_order(mgr):
    impl = Implementation.Create(mgr, "impl")
    first, second = impl.AddNewTable("main", "a"), impl.AddNewTable("main", "b")
    number = int(first.GetName().split(" ")[-1])
    assert first.GetName() == "main %d" % number and second.GetName() == "main %d" % (number + 1)
    assert impl.GetTableCount() == 2
    assert impl.GetTableByTargetName("main") is first and impl.GetTableByTargetType("b") is second
    assert impl.GetTableByTargetName("Main") is None and impl.GetTableByTargetType(None) is None
    for index in (-1, 2):
        assert impl.GetTable(index) is None
    with pytest.raises(OverflowError):
        impl.GetTable(2 ** 31)


def test_the_root_table_is_the_one_named_by_the_root_binding_name(mgr):
    impl = Implementation.Create(mgr, "impl")
    impl.AddNewTable("first", "")
    second = impl.AddNewTable("second", "")
    assert impl.RootBindingName.Get() == "" and impl.GetRootTable() is None
    impl.RootBindingName.Set("second")
    assert impl.GetRootTable() is second


def test_operators_are_found_by_target_name(mgr):
    impl = Implementation.Create(mgr, "impl")
    assert impl.GetBindingOperatorCount() == 0 and impl.GetOperatorByTargetName("t") is None
    op = impl.AddNewBindingOperator("target", "function")
    assert type(op) is ekz.EkzBindingOperator and impl.GetBindingOperatorCount() == 1
    assert op.FunctionName.Get() == "function" and op.TargetName.Get() == "target"
    assert impl.GetOperatorByTargetName("target") is op and impl.GetOperatorByTargetName("function") is None


def test_implementation_members(mgr):
    impl = Implementation.Create(mgr, "impl")
    assert impl.Language.Get() == Implementation.sDefaultLanguage == "MentalRaySL"
    assert impl.RenderAPI.Get() == "MentalRay"
    assert impl.GetConstants().IsValid() == (impl.FindProperty(Implementation.sConstants).IsValid())
    name = impl.RenderName
    impl.RenderName = "renderer"
    assert str(name) == "renderer"
    with pytest.raises(TypeError):
        impl.RenderName = None
    with pytest.raises(TypeError):
        Implementation()


@pytest.mark.parametrize("cls, name, value", [
    (Table, "sTargetName", "TargetName"), (Table, "sDefaultDescTAG", "shader"),
    (ekz.EkzBindingOperator, "sFunctionName", "FunctionName"), (Implementation, "sConstants", "Constants"),
    (Implementation, "sRootBindingName", "RootBindingName"),
])
def test_constant_names_start_as_the_library_gives_them(cls, name, value):
    assert getattr(cls, name) == value


def test_renamed_property_names_reach_objects_made_afterwards():
    # In a fresh interpreter: the names are process-wide.
    run_checked("""
import ekz
T, I = ekz.EkzBindingTable, ekz.EkzImplementation
m = ekz.EkzManager.Create()
before = T.Create(m, "before")
buffer = bytearray(b"glsl")
before.sDefaultCodeTAG = buffer
buffer[:] = b"XXXXXXXX"
before.sTargetType = "Kind"
after = T.Create(m, "after")
assert T.sDefaultCodeTAG == "glsl" and before.CodeTAG.Get() == "shader"
assert after.FindProperty("Kind").IsValid() and before.FindProperty("TargetType").IsValid()
for bad in (None, 1.5):
    try:
        after.sDefaultCodeTAG = bad
    except TypeError as error:
        assert "bytes or UTF-8 string expected not" in str(error)
    else:
        raise AssertionError("accepted")
assert T.sDefaultCodeTAG == "glsl"
impl = I.Create(m, "impl")
impl.sDefaultLanguage = b"CgFX"
assert I.sDefaultLanguage == "CgFX" and impl.Language.Get() == "MentalRaySL"
impl.sRootBindingName = "Root"
assert I.Create(m, "next").FindProperty("Root").IsValid()
m.Destroy()
""")


def test_file_texture_names_material_use_and_equality(mgr):
    FileTexture = ekz.EkzFileTexture
    # Equal textures share the stem of their names.
    first, second = FileTexture.Create(mgr, "t"), FileTexture.Create(mgr, "t")
    assert first.GetFileName() == "" and first.GetRelativeFileName() == ""
    assert first.SetFileName("a.png") and first.SetRelativeFileName("r/a.png")
    for bad in ("", None):
        assert not first.SetFileName(bad) and not first.SetRelativeFileName(bad)
    assert first.GetFileName() == "a.png" and first.GetRelativeFileName() == "r/a.png"
    first.SetMaterialUse(FileTexture.EMaterialUse.eDefaultMaterial)
    assert first.UseMaterial.Get() is False
    assert first.GetMaterialUse() is FileTexture.EMaterialUse.eDefaultMaterial
    first.UseMaterial.Set(True)
    assert first.GetMaterialUse() is FileTexture.EMaterialUse.eModelMaterial
    with pytest.raises(TypeError):
        first.SetMaterialUse(1)
    # Relative names and mip-maps are not compared; the absolute name is.
    second.SetFileName("a.png")
    second.UseMaterial.Set(True)
    second.SetRelativeFileName("elsewhere.png")
    second.UseMipMap.Set(not first.UseMipMap.Get())
    assert (first == second) and not (first != second)
    second.SetFileName("b.png")
    assert not (first == second) and (first != second)



class CountingTable(Table):
    """A table made by Python whose class identifier the library asks through the override."""
    asked = 0

    def GetClassId(self):
        CountingTable.asked += 1
        return Table.ClassId


class MadeBase(ekz.EkzBindingTableBase):
    pass


def test_python_constructs_tables_of_its_own(mgr):
    with pytest.raises(TypeError, match="abstract"):
        ekz.EkzBindingTableBase(mgr, "base")
    base = MadeBase(mgr, "base")
    assert base.GetEntryCount() == 0 and base.GetName() == "base" and ekz.ispyowned(base)
    assert base.GetClassId() == ekz.EkzBindingTableBase.ClassId
    # The base class has no allocator: its clone makes nothing.
    assert base.Clone() is None
    table = Table(mgr, None)
    assert type(table) is Table and table.GetName() == "" and ekz.ispyowned(table)
    # Only the constructor ran: no properties, no registration.
    assert not table.TargetName.IsValid() and not table.CodeTAG.IsValid()
    assert table.AddNewEntry().GetEntryType(True) == "EkzUnknownEntry" and table.GetEntryCount() == 1
    for args in ((None, "t"), (mgr,), ("manager", "t")):
        with pytest.raises(TypeError):
            Table(*args)


def test_a_made_table_answers_the_library_through_its_overrides(mgr):
    impl = Implementation.Create(mgr, "impl")
    impl.RootBindingName.Set("root")
    impl.AddNewTable("first", "")
    second = impl.AddNewTable("root", "")
    assert impl.GetRootTable() is second
    table = CountingTable(mgr, "made")
    first = table.AddNewEntry()
    for i in range(100):
        table.AddNewEntry()
    first.SetSource("zero")
    assert table.GetEntry(0).GetSource() == "zero"
    # The library's clone asks the object which class to make.
    CountingTable.asked = 0
    clone = table.Clone()
    assert CountingTable.asked > 0 and type(clone) is Table and not ekz.ispyowned(clone)
    assert clone.GetEntryCount() == 101 and clone.GetEntry(0).GetSource() == "zero" and clone.TargetName.IsValid()
    # Without properties of its own the table takes no connection: the implementation keeps none.
    assert not impl.ConnectSrcObject(table) and not table.ConnectDstObject(impl)
    assert impl.GetTableCount() == 2


def test_a_released_or_destroyed_table_reports_deleted(mgr):
    table = Table(mgr, "made")
    entry = table.AddNewEntry()
    watch = weakref.ref(table)
    del table
    # The entry keeps its table.
    assert watch() is not None and entry.GetSource() == ""
    del entry
    assert watch() is None
    for end in (ekz.delete, lambda made: made.Destroy()):
        made = Table(mgr, "made")
        kept = made.AddNewEntry()
        end(made)
        assert ekz.isdeleted(made)
        with pytest.raises(RuntimeError):
            kept.GetSource()
        with pytest.raises(RuntimeError):
            made.GetEntryCount()


def test_made_tables_go_just_before_their_manager():
    words = run_checked("""
        import ekz
        manager = ekz.EkzManager.Create()
        impl = ekz.EkzImplementation.Create(manager, "impl")
        class Mine(ekz.EkzBindingTable):
            def __dtor__(self):
                print("dtor")
        table = Mine(manager, "mine")
        base = type("Base", (ekz.EkzBindingTableBase,), {})(manager, "base")
        entry = table.AddNewEntry()
        manager.Destroy()
        print(ekz.isdeleted(table), ekz.isdeleted(base))
        try:
            entry.GetSource()
        except RuntimeError:
            print("refused")
    """).split()
    assert words == ["dtor", "True", "True", "refused"]


def test_overrides_naming_another_class_are_refused():
    out = run_checked("""
        import sys
        import ekz
        manager = ekz.EkzManager.Create()
        class Posing(ekz.EkzBindingTableBase):
            def GetClassId(self):
                return ekz.EkzBindingTable.ClassId
        class Node(ekz.EkzBindingTable):
            def GetClassId(self):
                return ekz.EkzNode.ClassId
        sys.stderr = sys.stdout
        # Taken for a table or a node, the object would be copied as one: the answer is refused.
        print(Posing(manager, "posing").Clone(), Node(manager, "node").Clone())
        manager.Destroy()
    """)
    assert "GetClassId() must name EkzBindingTableBase or one of its bases, not EkzBindingTable" in out
    assert "GetClassId() must name EkzBindingTable or one of its bases, not EkzNode" in out
    assert out.split()[-2:] == ["None", "None"]
