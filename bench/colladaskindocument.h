// A COLLADA file of a 100,000-vertex mesh skinned to 64 joints with 4 influences per vertex, written
// once per run, for the skin benchmarks against the parser and against the peer importer.
#pragma once

#include "benchsupport.h"

#include <cstdio>
#include <string>

namespace EkzBench
{
// The vertex and joint counts are tied to the divisor 1563 in the influence loop below, which is
// 100000 / 64 rounded up. Change either count and that divisor must follow, or the joints are no
// longer covered evenly.
const int kSkinVertices = 100000;
const int kSkinJoints = 64;
// The weight array and the vcount entries below spell out this 4 as literal text, so a new value
// has to be carried into both.
const int kSkinInfluences = 4;

// Appends the number with up to six significant digits and the blank that separates it from the
// next. The longest text %.6g gives for a double, blank included, fits well inside the 32
// characters.
inline void SkinNumber(std::string& pText, double pValue)
{
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), "%.6g ", pValue);
    pText += lNumber;
}

inline const std::string& SkinDocumentPath()
{
    // The lambda runs on the first call only, as the initialiser of a function-local static; later
    // calls return the same path without touching the file. WriteTempDocument also registers the
    // file for removal at exit, so callers must not delete it.
    static const std::string sPath = []
    {
        std::string lText;
        // Reserves 40 MiB up front so that the many small appends do not keep moving the text.
        lText.reserve(40u << 20);
        lText += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA "
                 "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                 "<library_geometries><geometry id=\"g\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"" +
                 std::to_string(kSkinVertices * 3) + "\">";
        for (int v = 0; v < kSkinVertices; ++v)
        {
            // Lays the vertices out in rows of 317 with a small varying height. Vertex 1000
            // becomes 49 3 6: the remainder and quotient of 1000 / 317, then 7000 % 13.
            SkinNumber(lText, v % 317);
            SkinNumber(lText, v / 317);
            SkinNumber(lText, (v * 7) % 13);
        }
        lText += "</float_array><technique_common><accessor source=\"#pa\" count=\"" + std::to_string(kSkinVertices) +
                 "\" stride=\"3\"/></technique_common></source><vertices id=\"vx\"><input semantic=\"POSITION\" "
                 "source=\"#p\"/></vertices><triangles count=\"" + std::to_string(kSkinVertices - 2) +
                 "\"><input semantic=\"VERTEX\" source=\"#vx\" offset=\"0\"/><p>";
        // Each triangle takes three consecutive vertices, 0 1 2 and then 1 2 3. Stopping at v + 2
        // gives 99,998 triangles, the count declared just above.
        for (int v = 0; v + 2 < kSkinVertices; ++v)
            lText += std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + 2) + " ";
        lText += "</p></triangles></mesh></geometry></library_geometries>\n<library_controllers><controller "
                 "id=\"sk\"><skin source=\"#g\"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
                 "</bind_shape_matrix><source id=\"j\"><Name_array id=\"ja\" count=\"" +
                 std::to_string(kSkinJoints) + "\">";
        // These names must match the sid of the joint nodes written further down, since that is
        // how a skin's joint names are resolved.
        for (int j = 0; j < kSkinJoints; ++j)
            lText += "b" + std::to_string(j) + " ";
        lText += "</Name_array><technique_common><accessor source=\"#ja\" count=\"" + std::to_string(kSkinJoints) +
                 "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>"
                 "<source id=\"ib\"><float_array id=\"iba\" count=\"" +
                 std::to_string(kSkinJoints * 16) + "\">";
        // Matrices are written row by row, so the fourth number is the x translation: joint 5 gets
        // -5 there and is otherwise an identity.
        for (int j = 0; j < kSkinJoints; ++j)
            lText += "1 0 0 " + std::to_string(-j) + " 0 1 0 0 0 0 1 0 0 0 0 1 ";
        lText += "</float_array><technique_common><accessor source=\"#iba\" count=\"" + std::to_string(kSkinJoints) +
                 "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common>"
                 "</source><source id=\"w\"><float_array id=\"wa\" count=\"4\">0.4 0.3 0.2 0.1</float_array>"
                 "<technique_common><accessor source=\"#wa\" count=\"4\" stride=\"1\"><param name=\"WEIGHT\" "
                 "type=\"float\"/></accessor></technique_common></source><joints><input semantic=\"JOINT\" source=\"#j\"/><input "
                 "semantic=\"INV_BIND_MATRIX\" source=\"#ib\"/></joints><vertex_weights count=\"" +
                 std::to_string(kSkinVertices) + "\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/><input "
                 "semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>";
        for (int v = 0; v < kSkinVertices; ++v)
            lText += "4 ";
        lText += "</vcount><v>";
        // Writes pairs of joint index and weight index, in the order of offsets 0 and 1 declared
        // above. Vertex 2000 gives 2000 / 1563 = 1, so joints 1 to 4 take the weights 0.4, 0.3,
        // 0.2 and 0.1, which add up to 1. The last vertex starts at joint 63, and the remainder
        // wraps its other three to joints 0, 1 and 2.
        for (int v = 0; v < kSkinVertices; ++v)
            for (int k = 0; k < kSkinInfluences; ++k)
                lText += std::to_string((v / 1563 + k) % kSkinJoints) + " " + std::to_string(k) + " ";
        lText += "</v></vertex_weights></skin></controller></library_controllers>\n<library_visual_scenes>"
                 "<visual_scene id=\"s\">";
        // A chain of joints, then the skinned node.
        for (int j = 0; j < kSkinJoints; ++j)
            lText += "<node id=\"b" + std::to_string(j) + "\" sid=\"b" + std::to_string(j) +
                     "\" type=\"JOINT\"><translate>1 0 0</translate>";
        // The nodes are closed only after all have been opened, which nests each joint in the one
        // before it. The count must equal that of the opening loop, or the body node lands inside
        // the chain.
        for (int j = 0; j < kSkinJoints; ++j)
            lText += "</node>";
        lText += "<node id=\"body\" name=\"Body\"><instance_controller url=\"#sk\"/></node></visual_scene>"
                 "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n";
        return WriteTempDocument("ekz-collada-skin-bench", ".dae", lText);
    }();
    return sPath;
}
} // namespace EkzBench
