"""The surface materials: their channels as typed handles, starting values and channel names."""
import pytest

import ekz

Material, Lambert, Phong = ekz.EkzSurfaceMaterial, ekz.EkzSurfaceLambert, ekz.EkzSurfacePhong

# Channel, handle class, property name and starting value, in member order.
LAMBERT = [
    ("Emissive", "EkzPropertyDouble3", "EmissiveColor", [0, 0, 0]),
    ("EmissiveFactor", "EkzPropertyDouble1", "EmissiveFactor", 1.0),
    ("Ambient", "EkzPropertyDouble3", "AmbientColor", [0.2, 0.2, 0.2]),
    ("AmbientFactor", "EkzPropertyDouble1", "AmbientFactor", 1.0),
    ("Diffuse", "EkzPropertyDouble3", "DiffuseColor", [0.8, 0.8, 0.8]),
    ("DiffuseFactor", "EkzPropertyDouble1", "DiffuseFactor", 1.0),
    ("NormalMap", "EkzPropertyDouble3", "NormalMap", [0, 0, 0]),
    ("Bump", "EkzPropertyDouble3", "Bump", [0, 0, 0]),
    ("BumpFactor", "EkzPropertyDouble1", "BumpFactor", 1.0),
    ("TransparentColor", "EkzPropertyDouble3", "TransparentColor", [0, 0, 0]),
    ("TransparencyFactor", "EkzPropertyDouble1", "TransparencyFactor", 0.0),
    ("DisplacementColor", "EkzPropertyDouble3", "DisplacementColor", [0, 0, 0]),
    ("DisplacementFactor", "EkzPropertyDouble1", "DisplacementFactor", 1.0),
    ("VectorDisplacementColor", "EkzPropertyDouble3", "VectorDisplacementColor", [0, 0, 0]),
    ("VectorDisplacementFactor", "EkzPropertyDouble1", "VectorDisplacementFactor", 1.0),
]
PHONG = LAMBERT + [
    ("Specular", "EkzPropertyDouble3", "SpecularColor", [0.2, 0.2, 0.2]),
    ("SpecularFactor", "EkzPropertyDouble1", "SpecularFactor", 1.0),
    ("Shininess", "EkzPropertyDouble1", "ShininessExponent", 20.0),
    ("Reflection", "EkzPropertyDouble3", "ReflectionColor", [0, 0, 0]),
    ("ReflectionFactor", "EkzPropertyDouble1", "ReflectionFactor", 1.0),
]

NAMES = {
    "sShadingModel": "ShadingModel", "sMultiLayer": "MultiLayer", "sEmissive": "EmissiveColor",
    "sEmissiveFactor": "EmissiveFactor", "sAmbient": "AmbientColor", "sAmbientFactor": "AmbientFactor",
    "sDiffuse": "DiffuseColor", "sDiffuseFactor": "DiffuseFactor", "sSpecular": "SpecularColor",
    "sSpecularFactor": "SpecularFactor", "sShininess": "ShininessExponent", "sBump": "Bump",
    "sNormalMap": "NormalMap", "sBumpFactor": "BumpFactor", "sTransparentColor": "TransparentColor",
    "sTransparencyFactor": "TransparencyFactor", "sReflection": "ReflectionColor",
    "sReflectionFactor": "ReflectionFactor", "sDisplacementColor": "DisplacementColor",
    "sDisplacementFactor": "DisplacementFactor", "sShadingModelDefault": "Unknown",
}


def _value(handle):
    value = handle.Get()
    return value if isinstance(value, float) else list(value)


@pytest.mark.parametrize("cls, channels, model", [
    (Material, [], "Unknown"), (Lambert, LAMBERT, "Lambert"), (Phong, PHONG, "Phong")])
def test_new_materials_hold_their_starting_values_under_their_names(mgr, cls, channels, model):
    made = cls.Create(mgr, "made")
    assert type(made) is cls and made.GetClassId() == cls.ClassId
    assert str(made.ShadingModel.Get()) == model and made.MultiLayer.Get() is False
    for name, handle, stored, start in channels:
        member = getattr(made, name)
        assert type(member) is getattr(ekz, handle) and member.IsValid(), name
        assert str(member.GetName()) == stored and _value(member) == pytest.approx(start), name


def test_channels_belong_to_their_own_material(mgr):
    first, second = Phong.Create(mgr, "first"), Phong.Create(mgr, "second")
    first.Diffuse.Set(ekz.EkzDouble3(0.5, 0.25, 0.125))
    first.Shininess.Set(40.0)
    assert _value(first.Diffuse) == [0.5, 0.25, 0.125] and first.Shininess.Get() == 40.0
    assert _value(second.Diffuse) == pytest.approx([0.8, 0.8, 0.8]) and second.Shininess.Get() == 20.0
    with pytest.raises(TypeError):
        first.Shininess = first.Diffuse
    with pytest.raises(TypeError):
        first.Diffuse = None


def test_materials_come_back_as_their_own_class(mgr):
    scene = ekz.EkzScene.Create(mgr, "scene")
    node = ekz.EkzNode.Create(scene, "node")
    made = [Material.Create(scene, "plain"), Lambert.Create(scene, "lambert"), Phong.Create(scene, "phong")]
    for material in made:
        node.AddMaterial(material)
    assert [type(node.GetMaterial(i)) for i in range(3)] == [Material, Lambert, Phong]
    assert type(scene.GetMaterial("phong")) is Phong


def test_creation_without_a_manager_gives_none():
    for cls in (Material, Lambert, Phong):
        assert cls.Create(None, "x") is None
        with pytest.raises(TypeError):
            cls.Create(3, "x")


def test_channel_names_read_as_text_on_the_class_and_its_kinds(mgr):
    phong = Phong.Create(mgr, "phong")
    for name, text in NAMES.items():
        assert getattr(Material, name) == text and getattr(Phong, name) == text and getattr(phong, name) == text
    assert Material.sMultiLayerDefault is False
    # The vector-displacement names are the library's only: scripts have no variable for them.
    assert not hasattr(Material, "sVectorDisplacementColor") and not hasattr(phong, "sVectorDisplacementFactor")


@pytest.fixture
def names(mgr):
    yield
    material = Material.Create(mgr, "names")
    for name, text in NAMES.items():
        setattr(material, name, text)


def test_channel_names_take_texts_for_materials_made_afterwards(mgr, names):
    before = Lambert.Create(mgr, "before")
    phong = Phong.Create(mgr, "phong")
    phong.sDiffuse = "Albedo"
    assert Material.sDiffuse == "Albedo" and Lambert.sDiffuse == "Albedo"
    after = Lambert.Create(mgr, "after")
    assert str(after.Diffuse.GetName()) == "Albedo" and after.Diffuse == after.FindProperty("Albedo")
    assert str(before.Diffuse.GetName()) == "DiffuseColor" and not before.FindProperty("Albedo").IsValid()
    phong.sShadingModelDefault = "Custom"
    assert Material.sShadingModelDefault == "Custom"
    phong.sBump = "Rel\u00e9f"
    assert Material.sBump == "Rel\u00e9f"
    # Bytes are the text itself.
    phong.sAmbient = b"Ambience"
    assert Material.sAmbient == "Ambience"
    assert str(Lambert.Create(mgr, "bytes").Ambient.GetName()) == "Ambience"
    # A refused text leaves the name as it was.
    for value, error, message in (("Alb\0edo", ValueError, "NUL"), (b"Alb\0edo", ValueError, "NUL"),
                                  (None, TypeError, "bytes or UTF-8 string expected not 'NoneType'"),
                                  (3, TypeError, "bytes or UTF-8 string expected not 'int'"),
                                  (bytearray(b"Albedo"), TypeError, "expected not 'bytearray'")):
        with pytest.raises(error, match=message):
            phong.sDiffuse = value
        with pytest.raises(error, match=message):
            phong.sEmissive = value
    assert Material.sDiffuse == "Albedo" and Material.sEmissive == "EmissiveColor"
    with pytest.raises(AttributeError):
        phong.sMultiLayerDefault = True


def test_equality_is_by_class_and_values(mgr):
    first, second = Lambert.Create(mgr, "first"), Lambert.Create(mgr, "second")
    assert first == second and not first != second
    second.Diffuse.Set(ekz.EkzDouble3(0, 1, 0))
    assert first != second
    assert Lambert.Create(mgr, "l") != Phong.Create(mgr, "p")
    texture = ekz.EkzTexture.Create(mgr, "t")
    assert first != texture and not (first == texture) and first != "first" and not (first == None)


def test_a_destroyed_material_reports_deleted(mgr):
    made = Phong.Create(mgr, "made")
    handle = made.Diffuse
    made.Destroy()
    assert ekz.isdeleted(made)
    with pytest.raises(RuntimeError):
        made.Diffuse
    with pytest.raises(RuntimeError):
        made.GetClassId()
    assert ekz.isdeleted(handle)


# The class attributes the test below rebinds on a class object.
REBOUND = [(Material, "sDiffuse"), (Phong, "sDisplacementColor")]


@pytest.fixture
def class_variables():
    """Puts the variables back after a test rebinds them on a class object."""
    for cls, name in REBOUND:
        # Reading brings in the attributes the runtime adds on first use.
        getattr(cls, name)
    kept = [(cls, name, vars(cls).get(name)) for cls, name in REBOUND]
    yield
    for cls, name, value in kept:
        if value is None:
            if name in vars(cls):
                delattr(cls, name)
        else:
            setattr(cls, name, value)


def test_channel_names_assigned_on_a_class_object_only_rebind_it(mgr, names, class_variables):
    before = Lambert.Create(mgr, "before")
    Material.sDiffuse = "Albedo"
    # The class attribute is the plain value now; the library's text is untouched.
    assert vars(Material)["sDiffuse"] == "Albedo" and Material.sDiffuse == "Albedo"
    after = Lambert.Create(mgr, "after")
    assert str(after.Diffuse.GetName()) == "DiffuseColor" and not after.FindProperty("Albedo").IsValid()
    assert str(before.Diffuse.GetName()) == "DiffuseColor"
    # Any value goes, as for any Python class attribute.
    Phong.sDisplacementColor = 3
    assert Phong.sDisplacementColor == 3 and Lambert.sDisplacementColor == "DisplacementColor"
    assert str(Phong.Create(mgr, "p").DisplacementColor.GetName()) == "DisplacementColor"
