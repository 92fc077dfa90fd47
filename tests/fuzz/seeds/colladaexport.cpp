// Seeds of the COLLADA targets with what the writer exports: decomposed transforms with pivots,
// joints, skin and morph controllers over one geometry, and curves on transform sids.
#include "../seedwriters.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Opens the COLLADA element and leaves it open. kNodes and kSampled each end with the closing tag,
// so a seed starts with this piece and ends with one of those two; the libraries go in between.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?><COLLADA "
                          "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset>"
                          "<up_axis>Y_UP</up_axis></asset>";

// Two meshes of three points and one triangle, so that Smile-lib fits as a morph target of
// Head-lib: they share the count and order of points and differ in the third, (0, 1, 0) against
// (0, 2, 0). Each count of 9 is 3 points times stride 3. The ids P and V, Q and W are kept apart
// because an id must be unique in the whole document.
const char* const kGeometry =
    "<library_geometries><geometry id=\"Head-lib\"><mesh><source id=\"P\"><float_array id=\"P-array\" count=\"9\">"
    "0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#P-array\" count=\"3\" stride=\"3\">"
    "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
    "</accessor></technique_common></source><vertices id=\"V\"><input semantic=\"POSITION\" source=\"#P\"/>"
    "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#V\" offset=\"0\"/><p>0 1 2</p>"
    "</triangles></mesh></geometry>"
    "<geometry id=\"Smile-lib\"><mesh><source id=\"Q\"><float_array id=\"Q-array\" count=\"9\">"
    "0 0 0 1 0 0 0 2 0</float_array><technique_common><accessor source=\"#Q-array\" count=\"3\" stride=\"3\">"
    "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
    "</accessor></technique_common></source><vertices id=\"W\"><input semantic=\"POSITION\" source=\"#Q\"/>"
    "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#W\" offset=\"0\"/><p>0 1 2</p>"
    "</triangles></mesh></geometry></library_geometries>";

// The skin takes the morph controller as its source, and the morph takes Head-lib, so two links
// lead to the mesh, the first to an element further down. vcount 2 1 0 splits v into pairs of
// joint and weight index: point 0 has B0 at 0.25 and B1 at 0.75, point 1 has B0 at 1, and point 2
// has no influence. The 32 floats are two 4x4 matrices; the -1 in the second undoes the step of 1
// in x from B0 to B1. Both joint names have to match sids in kNodes.
const char* const kControllers =
    "<library_controllers><controller id=\"HeadController\"><skin source=\"#Head-lib-morph\"><bind_shape_matrix>"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix><source id=\"J\"><Name_array id=\"J-array\" count=\"2\">"
    "B0 B1</Name_array><technique_common><accessor source=\"#J-array\" count=\"2\"><param name=\"JOINT\" "
    "type=\"name\"/></accessor></technique_common></source><source id=\"M\"><float_array id=\"M-array\" "
    "count=\"32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 -1 0 1 0 0 0 0 1 0 0 0 0 1</float_array><technique_common>"
    "<accessor source=\"#M-array\" count=\"2\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/>"
    "</accessor></technique_common></source><source id=\"Wt\"><float_array id=\"Wt-array\" count=\"3\">1 0.25 "
    "0.75</float_array><technique_common><accessor source=\"#Wt-array\" count=\"3\"><param type=\"float\"/>"
    "</accessor></technique_common></source><joints><input semantic=\"JOINT\" source=\"#J\"/><input "
    "semantic=\"INV_BIND_MATRIX\" source=\"#M\"/></joints><vertex_weights count=\"3\"><input semantic=\"JOINT\" "
    "source=\"#J\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#Wt\" offset=\"1\"/><vcount>2 1 0</vcount>"
    "<v>0 1 1 2 0 0</v></vertex_weights></skin></controller>"
    "<controller id=\"Head-lib-morph\"><morph source=\"#Head-lib\" method=\"RELATIVE\"><source id=\"T\">"
    "<Name_array id=\"T-array\" count=\"1\">Smile-lib</Name_array><technique_common><accessor source=\"#T-array\" "
    "count=\"1\"><param name=\"MORPH_TARGET\" type=\"name\"/></accessor></technique_common></source><source "
    "id=\"Tw\"><float_array id=\"Tw-array\" count=\"1\">0.5</float_array><technique_common><accessor "
    "source=\"#Tw-array\" count=\"1\"><param name=\"WEIGHT\" type=\"float\"/></accessor></technique_common>"
    "</source><targets><input semantic=\"MORPH_TARGET\" source=\"#T\"/><input semantic=\"MORPH_WEIGHT\" "
    "source=\"#Tw\"/></targets></morph></controller></library_controllers>";

// The channel's target is a path: the node with id Root, then the sid rotateZ, then the angle of
// that rotation, so kNodes must keep both names. The keys 0 and 90 at 0 and 1 second are linear,
// which gives 45 at half a second in place of the fixed 30 in the node.
const char* const kAnimations =
    "<library_animations><animation id=\"Root-anim\" name=\"Root\"><animation><source id=\"i\"><float_array "
    "id=\"i-array\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#i-array\" count=\"2\">"
    "<param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source id=\"o\"><float_array "
    "id=\"o-array\" count=\"2\">0 90</float_array><technique_common><accessor source=\"#o-array\" count=\"2\">"
    "<param type=\"float\"/></accessor></technique_common></source><source id=\"n\"><Name_array id=\"n-array\" "
    "count=\"2\">LINEAR LINEAR</Name_array><technique_common><accessor source=\"#n-array\" count=\"2\"><param "
    "type=\"name\"/></accessor></technique_common></source><sampler id=\"s\"><input semantic=\"INPUT\" "
    "source=\"#i\"/><input semantic=\"OUTPUT\" source=\"#o\"/><input semantic=\"INTERPOLATION\" source=\"#n\"/>"
    "</sampler><channel source=\"#s\" target=\"Root/rotateZ.ANGLE\"/></animation></animation>"
    "</library_animations>";

// COLLADA applies a node's transforms to a point from the last element to the first, so their
// order matters. Each pivot has its inverse further down: scalePivotInverse takes the point (0, 0,
// 2) to the origin, the scale of 2 leaves it there and scalePivot brings it back, so scaling keeps
// the pivot in place. Geo-Pivot has a rotation about a zero axis, which can't be normalized. The
// link to HeadController has its target in the seeds with kControllers, but leads nowhere in
// export-hierarchy.
const char* const kNodes =
    "<library_visual_scenes><visual_scene id=\"s\"><node name=\"Root\" id=\"Root\" sid=\"Root\"><translate "
    "sid=\"translate\">1 2 3</translate><translate sid=\"rotatePivotTranslation\">0 1 0</translate><translate "
    "sid=\"rotatePivot\">1 0 0</translate><rotate sid=\"jointOrientY\">0 1 0 90</rotate><rotate "
    "sid=\"rotateX\">1 0 0 10</rotate><rotate sid=\"rotateY\">0 1 0 20</rotate><rotate sid=\"rotateZ\">0 0 1 "
    "30</rotate><rotate sid=\"post-rotationX\">1 0 0 5</rotate><translate sid=\"rotatePivotInverse\">-1 0 0"
    "</translate><translate sid=\"scalePivot\">0 0 2</translate><scale sid=\"scale\">2 2 2</scale><translate "
    "sid=\"scalePivotInverse\">0 0 -2</translate><node name=\"B0\" id=\"B0\" sid=\"B0\" type=\"JOINT\"><node "
    "name=\"B1\" id=\"B1\" sid=\"B1\" type=\"JOINT\"><translate sid=\"translate\">1 0 0</translate></node></node>"
    "<node name=\"Head\" id=\"Head\" sid=\"Head\"><instance_controller url=\"#HeadController\"/></node><node "
    "name=\"Geo\" id=\"Geo\" sid=\"Geo\"><node id=\"Geo-Pivot\" name=\"Geo-Pivot\"><translate>0 1 0</translate>"
    "<rotate>0 0 0 0</rotate><instance_geometry url=\"#Head-lib\"/></node></node><extra><technique "
    "profile=\"FCOLLADA\"><visibility>0</visibility></technique><technique profile=\"EKZ\"><target>#B1</target>"
    "</technique></extra></node></visual_scene></library_visual_scenes><scene><instance_visual_scene "
    "url=\"#s\"/></scene></COLLADA>";

// Sampled matrices, a child whose matrix holds a shear under a non-uniformly scaled parent, and a
// spot light with an intensity channel on its element's sid.
const char* const kSampled =
    "<library_lights><light id=\"Spot\" name=\"Spot\"><technique_common><spot><color sid=\"color\">1 1 1</color>"
    "<falloff_angle sid=\"angle\">45</falloff_angle></spot></technique_common><technique profile=\"TUVO\">"
    "<intensity sid=\"intensity\">1.5</intensity></technique></light></library_lights>"
    "<library_animations><animation id=\"P-anim\" name=\"P\"><animation><source id=\"t\"><float_array "
    "id=\"t-array\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#t-array\" count=\"2\">"
    "<param name=\"TIME\" type=\"float\"/></accessor></technique_common></source><source id=\"m\"><float_array "
    "id=\"m-array\" count=\"32\">1 0 0 0 0 2 0 0 0 0 3 0 0 0 0 1 1 0 0 1 0 2 0 0 0 0 3 0 0 0 0 1</float_array>"
    "<technique_common><accessor source=\"#m-array\" count=\"2\" stride=\"16\"><param name=\"TRANSFORM\" "
    "type=\"float4x4\"/></accessor></technique_common></source><sampler id=\"ms\"><input semantic=\"INPUT\" "
    "source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#m\"/></sampler><channel source=\"#ms\" "
    "target=\"P/matrix\"/></animation><animation><source id=\"li\"><float_array id=\"li-array\" count=\"2\">0 1"
    "</float_array><technique_common><accessor source=\"#li-array\" count=\"2\"><param name=\"TIME\" "
    "type=\"float\"/></accessor></technique_common></source><source id=\"lo\"><float_array id=\"lo-array\" "
    "count=\"2\">1.5 0.5</float_array><technique_common><accessor source=\"#lo-array\" count=\"2\"><param "
    "type=\"float\"/></accessor></technique_common></source><sampler id=\"ls\"><input semantic=\"INPUT\" "
    "source=\"#li\"/><input semantic=\"OUTPUT\" source=\"#lo\"/></sampler><channel source=\"#ls\" "
    "target=\"Spot/intensity\"/></animation></animation></library_animations>"
    "<library_visual_scenes><visual_scene id=\"s\"><node name=\"P\" id=\"P\" sid=\"P\"><matrix sid=\"matrix\">"
    "1 0 0 0 0 2 0 0 0 0 3 0 0 0 0 1</matrix><node name=\"C\" id=\"C\" sid=\"C\"><matrix sid=\"matrix\">"
    "0.866 -1 0 1 0.25 0.866 0 1 0 0 1 0 0 0 0 1</matrix><node name=\"L\" id=\"L\"><instance_light "
    "url=\"#Spot\"/></node></node></node></visual_scene></library_visual_scenes><scene><instance_visual_scene "
    "url=\"#s\"/></scene></COLLADA>";

bool WriteColladaExportSeeds(const std::string& pFolder, int& pWritten)
{
    // The second and third seeds each add one library to the seed before, and the libraries go
    // ahead of the scene that uses them. kHead is made a std::string because two char pointers
    // can't be joined with +. export-sampled needs no geometry, as its nodes carry matrices and a
    // light: the 32 floats of its animation are two matrices, the second with a 1 as its x
    // translation, and its samplers have no INTERPOLATION input.
    const std::vector<std::pair<std::string, std::string>> lSeeds = {
        {"export-hierarchy", std::string(kHead) + kGeometry + kNodes},
        {"export-controllers", std::string(kHead) + kGeometry + kControllers + kNodes},
        {"export-animation", std::string(kHead) + kGeometry + kControllers + kAnimations + kNodes},
        {"export-sampled", std::string(kHead) + kSampled},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/collada-" + lSeed.first + ".dae", lSeed.second, pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(colladaexport, WriteColladaExportSeeds);
