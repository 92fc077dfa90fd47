/*
 * Builds small half-edge meshes, edits them, and compares counts, adjacency and returned handles
 * with values worked out by hand. Broken() walks the mesh's edge, face and vertex lists and
 * returns the first rule it finds violated, so a damaged link shows up even when the counts look
 * right. Square is the starting mesh several tests share; its handles stay in use after edits, so
 * an edit that keeps an element must keep its handle usable too. Edge counts are of half-edges: an
 * inner edge counts twice, a boundary edge once.
 */
#include "hx/geom/hxtopomesh.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace hxGeom;
using hxLinear::Point;

namespace
{
// Every invariant of the mesh; empty when all hold.
std::string Broken(const TopoMesh& pMesh)
{
    int lEdges = 0, lFaces = 0, lVertices = 0;
    for (TopoMeshEdge e = pMesh.firstEdge(); e; e = e.listNext())
    {
        ++lEdges;
        // The cycle is linked both ways, so both neighbours are tested; an edit that updates one
        // direction alone is caught here.
        if (e.next().prev() != e || e.prev().next() != e)
            return "next and prev disagree";
        // Comparing each edge with its successor is enough: equality carried from edge to edge
        // round the cycle gives the whole cycle one face.
        if (e.next().face() != e.face())
            return "an edge of another face in a cycle";
        // A missing twin is legal and marks a boundary edge. Where there is one, it must point
        // back and run the opposite way: the twin of 0->2 is 2->0.
        if (e.twin() && (e.twin().twin() != e || e.twin().origin() != e.end() || e.twin().end() != e.origin()))
            return "twins disagree";
    }
    for (TopoMeshFace f = pMesh.firstFace(); f; f = f.next())
    {
        ++lFaces;
        // Together with the cycle check above, this proves that walking from f.edge() stays on f.
        if (!f.edge() || f.edge().face() != f)
            return "a face's edge is not on its cycle";
    }
    for (TopoMeshVertex v = pMesh.firstVertex(); v; v = v.next())
    {
        ++lVertices;
        // A vertex may have no edge at all, as one freshly allocated or left behind by deleted
        // faces.
        if (v.edge() && v.edge().origin() != v)
            return "a vertex's edge starts elsewhere";
    }
    // Catches an element that was unlinked without being uncounted, or the reverse.
    if (lEdges != pMesh.numEdges() || lFaces != pMesh.numFaces() || lVertices != pMesh.numVertices())
        return "counts differ from the lists";
    return "";
}

int TwinPairs(const TopoMesh& pMesh)
{
    int lCount = 0;
    for (TopoMeshEdge e = pMesh.firstEdge(); e; e = e.listNext())
        lCount += e.twin() ? 1 : 0;
    // Both halves of a pair were counted. In Square the diagonal contributes 0->2 and 2->0, which
    // makes one pair.
    return lCount / 2;
}

// Two counter-clockwise triangles (0, 1, 2) and (0, 2, 3) of the unit square.
struct Square
{
    TopoMesh mMesh;
    TopoMeshVertex v[4];
    TopoMeshFace mLower, mUpper;
    Square()
    {
        const Point lCorners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
            v[i] = mMesh.allocVertex(lCorners[i]);
        // The lower cycle 0->1->2->0 holds 2->0 and the upper cycle 0->2->3->0 holds 0->2. Because
        // the two run in opposite directions, they can become twins.
        mLower = mMesh.allocTriangle(v[0], v[1], v[2]);
        mUpper = mMesh.allocTriangle(v[0], v[2], v[3]);
    }
};
} // namespace

TEST(hxTopoMeshTest, TrianglesSharingAnEdgeArePairedOnce)
{
    Square s;
    EXPECT_EQ(TwinPairs(s.mMesh), 1);
    // Two triangles of three half-edges each; the diagonal accounts for two of the six and the
    // sides for four.
    EXPECT_EQ(s.mMesh.numEdges(), 6);
    // findEdge() is directed. The diagonal is found both ways, but the side 0->1 has a face on one
    // side only, so 1->0 does not exist.
    EXPECT_TRUE(s.mMesh.findEdge(s.v[0], s.v[2]));
    EXPECT_TRUE(s.mMesh.findEdge(s.v[2], s.v[0]));
    EXPECT_TRUE(s.mMesh.findEdge(s.v[0], s.v[1]));
    EXPECT_FALSE(s.mMesh.findEdge(s.v[1], s.v[0]));
    // A third triangle on the same edge finds it taken and stays unpaired there.
    const TopoMeshVertex lExtra = s.mMesh.allocVertex(Point(2, 2, 0));
    // This cycle starts with 2->0, the same direction the lower triangle already holds.
    s.mMesh.allocTriangle(s.v[2], s.v[0], lExtra);
    EXPECT_EQ(TwinPairs(s.mMesh), 1);
    EXPECT_EQ(Broken(s.mMesh), "");
    // An empty vertex list yields a null face and leaves the count at three.
    EXPECT_FALSE(s.mMesh.allocFace(std::vector<TopoMeshVertex>()));
    EXPECT_EQ(s.mMesh.numFaces(), 3);
    EXPECT_EQ(s.mLower.numVertices(), 3);
    // The mean of the corners (0, 0), (1, 0) and (1, 1): x is 2/3 and y is 1/3.
    EXPECT_EQ(s.mLower.centroid(), Point(2.0 / 3.0, 1.0 / 3.0, 0));
}

TEST(hxTopoMeshTest, SubdividingATriangleMakesThreeAroundTheNewVertex)
{
    TopoMesh lMesh;
    const TopoMeshVertex a = lMesh.allocVertex(Point(0, 0, 0)), b = lMesh.allocVertex(Point(1, 0, 0)),
                         c = lMesh.allocVertex(Point(0, 1, 0));
    const TopoMeshFace f = lMesh.allocTriangle(a, b, c);
    // Taken before the edit, to show below that the face keeps both its place in the list and its
    // first edge.
    const TopoMeshEdge lFirst = f.edge();
    const TopoMeshVertex v = lMesh.subdivideFace(f, Point(0.25, 0.25, 0));
    EXPECT_EQ(lMesh.numFaces(), 3);
    // The three rim edges remain and three spokes add two half-edges each: 3 + 6 = 9.
    EXPECT_EQ(lMesh.numEdges(), 9);
    EXPECT_EQ(TwinPairs(lMesh), 3);
    EXPECT_EQ(lMesh.firstFace(), f);
    EXPECT_EQ(f.edge(), lFirst);
    EXPECT_EQ(v.valence(), 3);
    // Every spoke has a twin, so v is interior, while a touches the rim edges, which have none.
    EXPECT_FALSE(v.onBoundary());
    EXPECT_TRUE(a.onBoundary());
    // The iterator check below expects a first, which relies on v's edge being the one to a.
    EXPECT_EQ(v.edge().end(), a);
    EXPECT_EQ(Broken(lMesh), "");

    // Interior: every outgoing edge once, counter-clockwise.
    std::vector<TopoMeshVertex> lEnds;
    for (TopoMeshEdgeVertexIterator i(v); !i.atEnd(); i.next())
        lEnds.push_back(i.edge().end());
    EXPECT_EQ(lEnds, (std::vector<TopoMeshVertex>{a, b, c}));
    // Boundary: the first pass up to the boundary, then from the start the other way.
    std::set<TopoMeshVertex> lAround;
    int lCount = 0;
    // The edges leaving a are a->b and a->v; c->a arrives, so c is not among the ends. Counting
    // apart from the set reveals an edge visited twice, which the set would swallow.
    for (TopoMeshEdgeVertexIterator i(a); !i.atEnd(); i.next(), ++lCount)
        lAround.insert(i.edge().end());
    EXPECT_EQ(lCount, 2);
    EXPECT_EQ(lAround, (std::set<TopoMeshVertex>{b, v}));
}

// Swapping a-b would join c and d, which the third triangle has joined already, so the swap has to
// be refused. Each case builds the same three triangles, varying the direction of the existing
// edge and whether the swap is tried on the original or on a copy.
TEST(hxTopoMeshTest, SwapRefusesOppositeVerticesJoinedInAnotherFan)
{
    // Triangles (a, b, c) and (b, a, d) share a-b; a third face meets them only at c and d, so
    // the c-d edge lies outside the fans that c's and d's first edges reach.
    const struct
    {
        const char* mWhat;
        bool mReversed; // the third face holds d->c rather than c->d
        bool mCopied;
    } kCases[] = {
        {"c->d", false, false},
        {"d->c", true, false},
        {"c->d in a copy", false, true},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        TopoMesh lBuilt;
        TopoMeshVertex a = lBuilt.allocVertex(Point(0, 0, 0));
        TopoMeshVertex b = lBuilt.allocVertex(Point(2, 0, 0));
        TopoMeshVertex c = lBuilt.allocVertex(Point(1, 1, 0));
        TopoMeshVertex d = lBuilt.allocVertex(Point(1, -1, 0));
        TopoMeshVertex e = lBuilt.allocVertex(Point(3, 0, 1));
        lBuilt.allocTriangle(a, b, c);
        lBuilt.allocTriangle(b, a, d);
        // The direction of the c-d edge follows from the vertex order: (d, c, e) contains d->c and
        // (c, d, e) contains c->d.
        if (lCase.mReversed)
            lBuilt.allocTriangle(d, c, e);
        else
            lBuilt.allocTriangle(c, d, e);
        TopoMesh lMesh;
        TopoMeshEdge lShared = lBuilt.findEdge(a, b);
        if (lCase.mCopied)
        {
            std::map<TopoMeshEdge, TopoMeshEdge> lEdges;
            std::map<TopoMeshVertex, TopoMeshVertex> lVertices;
            // The face map is left null because no face handle needs translating.
            TopoMesh::CopyData lData{&lVertices, &lEdges, nullptr};
            lMesh.copy(lBuilt, lData);
            // Handles belong to one mesh, so the edge and both opposite vertices are translated to
            // the copy. a and b are not used again and keep their old handles.
            lShared = lEdges.at(lShared);
            c = lVertices.at(c);
            d = lVertices.at(d);
        }
        TopoMesh& lTarget = lCase.mCopied ? lMesh : lBuilt;
        ASSERT_TRUE(lShared);
        // Without a twin the swap could be refused for being on the boundary, and the case would
        // prove nothing about c and d.
        ASSERT_TRUE(lShared.twin());
        const TopoMeshVertex lOrigin = lShared.origin();
        EXPECT_FALSE(lTarget.swapEdge(lShared));
        EXPECT_EQ(lShared.origin(), lOrigin);
        EXPECT_EQ(Broken(lTarget), "");
        // Counts c-d half-edges in either direction. The one from the third triangle must remain
        // the sole one; a swap that went through would add more.
        int lJoins = 0;
        for (TopoMeshEdge x = lTarget.firstEdge(); x; x = x.listNext())
            lJoins += (x.origin() == c && x.end() == d) || (x.origin() == d && x.end() == c) ? 1 : 0;
        EXPECT_EQ(lJoins, 1);
    }
}

// Pairs each refusal with a check that counts, endpoints or links are as before. The first swap is
// meant to succeed and sets up the later steps on the square.
TEST(hxTopoMeshTest, RefusedEditsChangeNothing)
{
    Square s;
    const TopoMeshEdge lDiagonal = s.mMesh.findEdge(s.v[0], s.v[2]);
    ASSERT_TRUE(s.mMesh.swapEdge(lDiagonal));
    // The same handle now runs 3->1 instead of 0->2, so the edge is turned in place rather than
    // replaced.
    EXPECT_EQ(lDiagonal.origin(), s.v[3]);
    EXPECT_EQ(lDiagonal.end(), s.v[1]);
    EXPECT_EQ(Broken(s.mMesh), "");
    // The side 0->1 has no twin, so there is no second face to swap into or to merge with.
    EXPECT_FALSE(s.mMesh.swapEdge(s.mMesh.findEdge(s.v[0], s.v[1])));
    EXPECT_FALSE(s.mMesh.deleteEdge(s.mMesh.findEdge(s.v[0], s.v[1])));

    // A closed tetrahedron: the vertices opposite every edge are already joined.
    TopoMesh lClosed;
    TopoMeshVertex t[4];
    const Point lCorners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        t[i] = lClosed.allocVertex(lCorners[i]);
    // The windings are chosen so that each of the six edges is met once in each direction.
    lClosed.allocTriangle(t[0], t[2], t[1]);
    lClosed.allocTriangle(t[0], t[1], t[3]);
    lClosed.allocTriangle(t[1], t[2], t[3]);
    lClosed.allocTriangle(t[0], t[3], t[2]);
    // Twelve half-edges in six pairs means no boundary, so the refusal below cannot come from a
    // missing twin.
    ASSERT_EQ(TwinPairs(lClosed), 6);
    // The faces on either side are (0, 2, 1) and (0, 3, 2); their opposite vertices 1 and 3 are
    // joined by an edge of their own.
    const TopoMeshEdge lEdge = lClosed.findEdge(t[0], t[2]);
    EXPECT_FALSE(lClosed.swapEdge(lEdge));
    EXPECT_EQ(lEdge.origin(), t[0]);
    EXPECT_EQ(lEdge.end(), t[2]);
    EXPECT_EQ(Broken(lClosed), "");

    const int lEdges = s.mMesh.numEdges();
    const TopoMeshVertex lLoose = s.mMesh.allocVertex(Point(9, 9, 0));
    // lLoose lies on no face, so no cut can reach it. It does raise the vertex count from four to
    // five, which the checks below expect.
    EXPECT_FALSE(s.mMesh.subdivideFace(s.mLower, s.v[0], lLoose));
    EXPECT_EQ(s.mMesh.numEdges(), lEdges);
    EXPECT_EQ(s.mMesh.numFaces(), 2);
    // Valence 2 is neither 1 nor 3.
    EXPECT_EQ(s.v[1].valence(), 2);
    EXPECT_FALSE(s.mMesh.deleteVertex(s.v[1]));
    EXPECT_EQ(s.mMesh.numVertices(), 5);
    // An edge whose predecessor lies on the boundary.
    TopoMeshEdge lBoundary = s.mMesh.firstEdge();
    // Stops at the first edge whose predecessor has no twin. The square has four unpaired
    // half-edges, so the walk should find one; the assertion guards against running off the list.
    while (lBoundary && lBoundary.prev().twin())
        lBoundary = lBoundary.listNext();
    ASSERT_TRUE(lBoundary);
    EXPECT_FALSE(s.mMesh.contractEdge(lBoundary));
    EXPECT_EQ(s.mMesh.numVertices(), 5);
    EXPECT_EQ(s.mMesh.numEdges(), lEdges);
    EXPECT_EQ(Broken(s.mMesh), "");
}

TEST(hxTopoMeshTest, DeletingAndSplitting)
{
    Square s;
    // Removing the diagonal takes both of its halves and fuses the triangles into one four-sided
    // face.
    ASSERT_TRUE(s.mMesh.deleteEdge(s.mMesh.findEdge(s.v[0], s.v[2])));
    EXPECT_EQ(s.mMesh.numFaces(), 1);
    EXPECT_EQ(s.mMesh.firstFace().numVertices(), 4);
    EXPECT_EQ(Broken(s.mMesh), "");
    // The returned half runs from the first vertex given to the second and becomes its face's
    // first edge. The other triangle is reached through its twin.
    const TopoMeshEdge lSplit = s.mMesh.subdivideFace(s.mMesh.firstFace(), s.v[1], s.v[3]);
    ASSERT_TRUE(lSplit);
    EXPECT_EQ(lSplit.origin(), s.v[1]);
    EXPECT_EQ(lSplit.face().edge(), lSplit);
    EXPECT_EQ(lSplit.twin().face().numVertices(), 3);
    EXPECT_EQ(Broken(s.mMesh), "");

    // The middle vertex enters the cycles on both sides of the edge, so each triangle gains a
    // corner and the face count stays at two.
    const TopoMeshVertex lMiddle = s.mMesh.subdivideEdge(lSplit, Point(0.5, 0.5, 0));
    EXPECT_EQ(lMiddle.valence(), 2);
    EXPECT_EQ(s.mMesh.numFaces(), 2);
    EXPECT_EQ(lMiddle.edge().face().numVertices(), 4);
    EXPECT_EQ(Broken(s.mMesh), "");

    for (TopoMeshFace f = s.mMesh.firstFace(); f;)
    {
        // The successor is read first because f is gone once deleteFace() returns.
        const TopoMeshFace lNext = f.next();
        s.mMesh.deleteFace(f);
        f = lNext;
    }
    // Faces take their half-edges with them, but the vertices stay in the list and must not point
    // at deleted edges.
    EXPECT_EQ(s.mMesh.numEdges(), 0);
    for (TopoMeshVertex v = s.mMesh.firstVertex(); v; v = v.next())
        EXPECT_FALSE(v.edge());
}

TEST(hxTopoMeshTest, ValenceThreeVertexGivesWayToOneTriangle)
{
    TopoMesh lMesh;
    const TopoMeshVertex a = lMesh.allocVertex(Point(0, 0, 0)), b = lMesh.allocVertex(Point(1, 0, 0)),
                         c = lMesh.allocVertex(Point(0, 1, 0));
    const TopoMeshVertex v = lMesh.subdivideFace(lMesh.allocTriangle(a, b, c), Point(0.2, 0.2, 0));
    // Undoes the subdivision: three faces, nine half-edges and four vertices go back to one, three
    // and three.
    const TopoMeshFace lNew = lMesh.deleteVertex(v);
    ASSERT_TRUE(lNew);
    EXPECT_EQ(lMesh.numFaces(), 1);
    EXPECT_EQ(lMesh.numVertices(), 3);
    EXPECT_EQ(lMesh.numEdges(), 3);
    EXPECT_EQ(Broken(lMesh), "");

    // Subdividing the returned face checks that it is a full member of the mesh.
    const TopoMeshVertex w = lMesh.subdivideFace(lNew, Point(0.2, 0.2, 0));
    const TopoMeshEdge lSpoke = lMesh.findEdge(w, a);
    // In the face of w->a the preceding edge is the spoke b->w, which has a twin, so this
    // contraction is allowed. Its two ends become one and four vertices become three.
    ASSERT_TRUE(lMesh.contractEdge(lSpoke));
    EXPECT_EQ(lMesh.numVertices(), 3);
    EXPECT_EQ(Broken(lMesh), "");
}

TEST(hxTopoMeshTest, CopiesKeepOrderAndLooseVertices)
{
    Square s;
    const TopoMeshVertex lLoose = s.mMesh.allocVertex(Point(5, 5, 5));
    std::map<TopoMeshVertex, TopoMeshVertex> lVertices;
    std::map<TopoMeshEdge, TopoMeshEdge> lEdges;
    std::map<TopoMeshFace, TopoMeshFace> lFaces;
    TopoMesh::CopyData lMaps{&lVertices, &lEdges, &lFaces};
    TopoMesh lCopy;
    lCopy.copy(s.mMesh, lMaps);
    // Each map must receive every element, including the loose vertex, which no face or edge leads
    // to.
    EXPECT_EQ(lVertices.size(), 5u);
    EXPECT_EQ(lEdges.size(), 6u);
    EXPECT_EQ(lFaces.size(), 2u);
    EXPECT_FALSE(lVertices.at(lLoose).edge());
    // The lower triangle was allocated first, so its copy must head the face list as well.
    EXPECT_EQ(lCopy.firstFace(), lFaces.at(s.mLower));
    EXPECT_EQ(TwinPairs(lCopy), 1);
    EXPECT_EQ(Broken(lCopy), "");
    TopoMeshVertex o = s.mMesh.firstVertex();
    // Both vertex lists are walked in step, so equal points at each position show that the order
    // was kept.
    for (TopoMeshVertex c = lCopy.firstVertex(); c; c = c.next(), o = o.next())
        EXPECT_EQ(c.point(), o.point());

    // Self-assignment must keep the contents; clearing the target before copying would empty the
    // source too.
    lCopy = lCopy;
    EXPECT_EQ(lCopy.numVertices(), 5);
    TopoMesh lAssigned;
    lAssigned = s.mMesh;
    EXPECT_EQ(lAssigned.numEdges(), 6);
    EXPECT_EQ(Broken(lAssigned), "");
}

TEST(hxTopoMeshTest, FurtherEditsKeepTheMeshWhole)
{
    {
        Square s;
        // A new vertex beside the boundary edge 0->1: the edge moves into a new triangle.
        const TopoMeshEdge lSide = s.mMesh.findEdge(s.v[0], s.v[1]);
        // The lower cycle 0, 1, 2 becomes 0, new, 1, 2, and the side moves to the triangle 0, 1,
        // new. The new vertex has one outgoing edge in each.
        const TopoMeshVertex lBeside = s.mMesh.subdivideFace(s.mLower, lSide, Point(0.5, 0.2, 0));
        ASSERT_TRUE(lBeside);
        EXPECT_EQ(lSide.face().numVertices(), 3);
        EXPECT_EQ(s.mLower.numVertices(), 4);
        EXPECT_EQ(lBeside.valence(), 2);
        EXPECT_EQ(Broken(s.mMesh), "");
        // lSide now belongs to the new triangle, not to mUpper, so this face and edge do not
        // match.
        EXPECT_FALSE(s.mMesh.subdivideFace(s.mUpper, lSide, Point(0, 0, 0)));

        const TopoMeshFace lPart = s.mMesh.splitFace(s.mLower.adjacent(lBeside), s.mLower.adjacent(s.v[2]));
        ASSERT_TRUE(lPart);
        // A cut adds one half-edge to each side: the four-sided face gives 4 + 2 = 6 corners in
        // total.
        EXPECT_EQ(lPart.numVertices() + s.mLower.numVertices(), 6);
        EXPECT_EQ(Broken(s.mMesh), "");
    }
    {
        Square s;
        // Cutting the diagonal apart gives 0 and 2 a twin each at the same points.
        s.mMesh.splitEdge(s.mMesh.findEdge(s.v[0], s.v[2]));
        EXPECT_EQ(s.mMesh.numVertices(), 6);
        EXPECT_EQ(TwinPairs(s.mMesh), 0);
        EXPECT_EQ(Broken(s.mMesh), "");
        // Joining the two cut edges again merges the copies back.
        TopoMeshEdge lCut[2];
        int k = 0;
        // The halves are picked out by length, as their ends are now different vertices: the
        // diagonal measures about 1.41 and the sides 1, with 1.2 between them.
        for (TopoMeshEdge e = s.mMesh.firstEdge(); e; e = e.listNext())
            if (e.origin().point() != e.end().point() && hxLinear::distance(e.origin().point(), e.end().point()) > 1.2)
                lCut[k++] = e;
        ASSERT_EQ(k, 2);
        // The two copied corners vanish, so six vertices become four, and the halves are twins
        // again.
        s.mMesh.mergeVertices(lCut[0], lCut[1]);
        EXPECT_EQ(s.mMesh.numVertices(), 4);
        EXPECT_EQ(TwinPairs(s.mMesh), 1);
        EXPECT_EQ(Broken(s.mMesh), "");
    }
    {
        Square s;
        // Vertex 0 had two outgoing edges, 0->1 and 0->2. It keeps 0->2 with the upper triangle
        // and the copy takes over the lower one.
        const TopoMeshVertex lCopy = s.mMesh.splitVertex(s.v[0], s.mMesh.findEdge(s.v[0], s.v[2]));
        ASSERT_TRUE(lCopy);
        EXPECT_EQ(lCopy.point(), s.v[0].point());
        EXPECT_EQ(s.v[0].valence(), 1);
        EXPECT_EQ(lCopy.valence(), 1);
        EXPECT_EQ(s.v[0].edge().end(), s.v[2]);
        EXPECT_EQ(Broken(s.mMesh), "");
    }
    {
        // A vertex in the middle of a long side of two quads goes, and the quads become triangles.
        TopoMesh lMesh;
        TopoMeshVertex v[6];
        const Point lCorners[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 6; ++i)
            v[i] = lMesh.allocVertex(lCorners[i]);
        lMesh.allocQuad(v[0], v[1], v[4], v[5]);
        lMesh.allocQuad(v[1], v[2], v[3], v[4]);
        // Each quad gains a fifth corner, giving ten half-edges. Deleting the vertex returns both
        // to four corners, hence the eight below with one pair left.
        TopoMeshVertex lMiddle = lMesh.subdivideEdge(lMesh.findEdge(v[1], v[4]), Point(1, 0.5, 0));
        EXPECT_EQ(lMiddle.valence(), 2);
        lMesh.deleteValenceTwoVertex(lMiddle);
        EXPECT_EQ(lMesh.numVertices(), 6);
        EXPECT_EQ(lMesh.numEdges(), 8);
        EXPECT_EQ(TwinPairs(lMesh), 1);
        EXPECT_EQ(Broken(lMesh), "");
        // A boundary vertex of valence 1 between two edges of one quad.
        lMesh.deleteValenceTwoVertex(v[0]);
        EXPECT_EQ(lMesh.numVertices(), 5);
        EXPECT_EQ(Broken(lMesh), "");

        TopoMeshEdge lPrev, lNext;
        // Corner 2 lies on one quad, between the boundary edges 1->2 and 2->3: the first arrives
        // there and the second leaves.
        TopoMeshBoundaryIterator::getPrevNextEdges(v[2], lPrev, lNext);
        ASSERT_TRUE(lNext);
        ASSERT_TRUE(lPrev);
        EXPECT_EQ(lNext.origin(), v[2]);
        EXPECT_EQ(lPrev.end(), v[2]);
        TopoMeshBoundaryIterator lBoundary;
        lBoundary.reset(v[2], true);
        // Starting from a vertex selects the boundary edge that leaves it, the same one found
        // above.
        EXPECT_EQ(lBoundary.start(), lNext);
        EXPECT_TRUE(lBoundary.flag());
    }
}
