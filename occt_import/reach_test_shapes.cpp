/*
 * Builds small test solids from boxes, cylinders, spheres, a torus and an extruded profile, joined
 * or cut by Boolean operations, and writes the chosen one to a STEP file. The dimensions are fixed
 * in the code and tests may rely on them, so a change here has to be matched in the header's
 * descriptions. Cutting tools run past the faces they open, which keeps tool and block from
 * sharing a face there. OpenCASCADE failures while building or writing end up as the returned
 * text.
 */
#include "occt_import/reach_test_shapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <BRepAdaptor_Curve.hxx>

#include <cmath>

namespace {

// The circular edges of `shape` lying in the plane z = `height`.
TopoDS_Shape fillet_circles_at(const TopoDS_Shape& shape, double height, double radius) {
    // The explorer reaches an edge through each face it borders, so the same circle turns up more
    // than once; adding an edge that already has a fillet creates no second one. Shape() performs
    // the fillet and throws if it fails, which occt_write_reach_part turns into text.
    BRepFilletAPI_MakeFillet fillet(shape);
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
        const BRepAdaptor_Curve curve(edge);
        // Compares the height of the circle's centre, with a tolerance because the coordinate
        // comes out of a Boolean operation. The tilt of the circle is not tested.
        if (curve.GetType() == GeomAbs_Circle && std::fabs(curve.Circle().Location().Z() - height) < 1e-6) {
            fillet.Add(radius, edge);
        }
    }
    return fillet.Shape();
}

// The prism of the x–z profile `corners` (closed polygon) extruded along y by `depth`.
TopoDS_Shape profile_prism(const std::initializer_list<gp_Pnt>& corners, double depth) {
    BRepBuilderAPI_MakePolygon polygon;
    for (const gp_Pnt& p : corners) polygon.Add(p);
    // Adds the edge from the last corner back to the first, so callers list the first corner once.
    // The corners must lie in one plane, or no flat face can be made from the wire.
    polygon.Close();
    const TopoDS_Shape face = BRepBuilderAPI_MakeFace(polygon.Wire()).Shape();
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, depth, 0)).Shape();
}

// Block 60 × 40 × 30 whose top falls by 30° from x = 20 to x = 50, then flat.
TopoDS_Shape slope_block() {
    const double drop = 30.0 * std::tan(30.0 * M_PI / 180.0);  // 17.32 over 30 mm
    // The flat end lies at 30 - 17.32 = 12.68, so the slope runs from (20, 30) to (50, 12.68) in x
    // and z. The profile sits at y = 0 and the block fills y = 0 to 40.
    return profile_prism({gp_Pnt(0, 0, 0), gp_Pnt(60, 0, 0), gp_Pnt(60, 0, 30.0 - drop), gp_Pnt(50, 0, 30.0 - drop),
                          gp_Pnt(20, 0, 30), gp_Pnt(0, 0, 30)},
                         40.0);
}

TopoDS_Shape make_part(ReachPart part) {
    switch (part) {
    case ReachPart::FilletedHole: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(60.0, 50.0, 30.0).Shape();
        // Runs from z = -5 to 35, 5 beyond the block at both ends.
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(30, 25, -5), gp::DZ()), 8.0, 40.0).Shape();
        // The cut has to come first, since the mouth's circle exists only afterwards. The hole has
        // circles at z = 0 and z = 30; the height picks the upper one, whose mouth widens from
        // radius 8 to 10.
        return fillet_circles_at(BRepAlgoAPI_Cut(block, drill).Shape(), 30.0, 2.0);
    }
    case ReachPart::SphericalSeat: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(60.0, 60.0, 30.0).Shape();
        // The ball's lowest point is at 40 - 25 = 15, halfway down the block. At the top face the
        // seat has radius sqrt(25² - 10²) ≈ 22.9, so it stays inside the 60 × 60 outline.
        const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(30, 30, 40), 25.0).Shape();
        return BRepAlgoAPI_Cut(block, ball).Shape();
    }
    case ReachPart::Slope: return slope_block();
    case ReachPart::CrossHoleShaft: {
        const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 20, 20), gp::DX()), 20.0, 80.0).Shape();
        // Crosses the shaft from y = -5 to 45, while the shaft itself spans y = 0 to 40.
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(40, -5, 20), gp::DY()), 6.0, 50.0).Shape();
        return BRepAlgoAPI_Cut(shaft, drill).Shape();
    }
    case ReachPart::AngledHole: {
        // The slope's outward normal is (sin 30°, 0, cos 30°); the drill starts above the face and
        // ends 12 below it.
        const double s30 = 0.5, c30 = std::sqrt(3.0) / 2.0;
        // Height of the slope at x = 35, 15 past its upper edge: 30 - 8.66 = 21.34. The start lies
        // 5 out along the normal, at about (37.5, 20, 25.67), so 12 of the drill's 17 length go
        // into the material.
        const double face_z = 30.0 - 15.0 * std::tan(30.0 * M_PI / 180.0);
        const gp_Pnt start(35.0 + 5.0 * s30, 20.0, face_z + 5.0 * c30);
        const gp_Dir down(-s30, 0.0, -c30);
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(start, down), 6.0, 17.0).Shape();
        return BRepAlgoAPI_Cut(slope_block(), drill).Shape();
    }
    case ReachPart::BallAndTorus: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(80.0, 50.0, 20.0).Shape();
        // The ball reaches down to z = 18 and the torus below to 24 - 5 = 19, so both sink into
        // the block, whose top is at 20, and the fusion gives one connected body. In x the ball
        // ends at 34 and the torus begins at 41, so they stay clear of each other.
        const TopoDS_Shape ball = BRepPrimAPI_MakeSphere(gp_Pnt(22, 25, 30), 12.0).Shape();
        const TopoDS_Shape torus = BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(58, 25, 24), gp::DZ()), 12.0, 5.0).Shape();
        return BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(block, ball).Shape(), torus).Shape();
    }
    case ReachPart::Slot: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(60.0, 40.0, 25.0).Shape();
        // Goes 5 past both ends and the top. The floor at z = 15 leaves the slot 10 deep in the 25
        // high block.
        const TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(-5, 16, 15), gp_Pnt(65, 24, 30)).Shape();
        return BRepAlgoAPI_Cut(block, slot).Shape();
    }
    case ReachPart::BottomSlot: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(60.0, 40.0, 25.0).Shape();
        const TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(-5, 16, -5), gp_Pnt(65, 24, 10)).Shape();
        return BRepAlgoAPI_Cut(block, slot).Shape();
    }
    case ReachPart::ThinWall: {
        const TopoDS_Shape plate = BRepPrimAPI_MakeBox(60.0, 40.0, 5.0).Shape();
        // Stands exactly on the plate's top at z = 5 without overlapping it; the shared contact
        // area is enough for the fusion to join them.
        const TopoDS_Shape wall = BRepPrimAPI_MakeBox(gp_Pnt(5, 19, 5), gp_Pnt(55, 21, 25)).Shape();
        return BRepAlgoAPI_Fuse(plate, wall).Shape();
    }
    case ReachPart::TiltedHole: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(60.0, 60.0, 40.0).Shape();
        const gp_Dir axis(std::sin(M_PI / 6.0), 0.0, std::cos(M_PI / 6.0));
        // Steps back 80 along the axis to about (-10, 30, -29.3), so the 160 long drill has its
        // middle at (30, 30, 40) and passes out of the block at both ends. The axis leaves the
        // bottom plane at x ≈ 6.9, where the slanted section reaches 11.5 to each side, so the
        // hole also opens the side at x = 0.
        const gp_Pnt start = gp_Pnt(30, 30, 40).Translated(gp_Vec(axis) * -80.0);
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(start, axis), 10.0, 160.0).Shape();
        return BRepAlgoAPI_Cut(block, drill).Shape();
    }
    case ReachPart::DeepNarrowHole: {
        const TopoDS_Shape block = BRepPrimAPI_MakeBox(40.0, 40.0, 60.0).Shape();
        // Starts at z = 15, which becomes the flat bottom, and ends at 65, 5 above the block.
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, 15), gp::DZ()), 5.0, 50.0).Shape();
        return BRepAlgoAPI_Cut(block, drill).Shape();
    }
    }
    // Reached only with a value that matches no case; the result is a null shape.
    return {};
}

}  // namespace

std::string occt_write_reach_part(ReachPart part, const std::string& path) {
    try {
        // Inside the try block because the modelling operations can throw as well as the writer.
        // Transfer must precede Write, since it fills the model that Write puts into the file.
        const TopoDS_Shape solid = make_part(part);
        STEPControl_Writer writer;
        if (writer.Transfer(solid, STEPControl_AsIs) != IFSelect_RetDone) return "STEP transfer failed";
        return writer.Write(path.c_str()) == IFSelect_RetDone ? "" : "STEP write failed";
    } catch (const Standard_Failure& failure) {
        return failure.GetMessageString();
    }
}
