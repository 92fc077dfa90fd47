"""A first ekz script: a manager, a scene with a few objects, their properties and connections,
printed, then everything destroyed."""
import ekz


def properties_of(obj):
    """The (name, data type name) pairs of an object's properties, in their order."""
    found = []
    prop = obj.GetFirstProperty()
    while prop.IsValid():
        found.append((str(prop.GetName()), prop.GetPropertyDataType().GetName()))
        prop = obj.GetNextProperty(prop)
    return found


def show(obj, indent=""):
    props = properties_of(obj)
    listed = ", ".join("%s (%s)" % p for p in props[:3]) + (", ..." if len(props) > 3 else "")
    print("%s%s %r: %d properties%s" % (indent, type(obj).__name__, obj.GetName(), len(props),
                                        ": " + listed if props else ""))


def main():
    manager = ekz.EkzManager.Create()
    print("ekz module loaded; binding runtime", ekz.SIP_VERSION_STR)
    print("file format version %d.%d.%d" % ekz.EkzManager.GetFileFormatVersion())

    scene = ekz.EkzScene.Create(manager, "HelloScene")
    camera = ekz.EkzObject.Create(scene, "Camera")
    light = ekz.EkzObject.Create(scene, "Light")
    target = ekz.EkzObject.Create(scene, "Target")
    # The camera and the light both look at the target.
    camera.ConnectSrcObject(target)
    light.ConnectSrcObject(target)

    show(scene)
    for i in range(scene.GetSrcObjectCount()):
        show(scene.GetSrcObject(i), "  ")
    print("Target feeds %d objects:" % target.GetDstObjectCount(),
          ", ".join(target.GetDstObject(i).GetName() for i in range(target.GetDstObjectCount())))

    manager.Destroy()
    # Everything the manager owned has gone with it; the Python objects say so.
    print("after Destroy: scene deleted", ekz.isdeleted(scene), "- camera deleted", ekz.isdeleted(camera))


if __name__ == "__main__":
    main()
