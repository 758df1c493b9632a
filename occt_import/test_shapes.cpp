/*
 * Builds one of a fixed set of shapes with OpenCASCADE and writes it to a STEP or IGES file. The
 * selected case makes the geometry from primitives, booleans and a rotation, and the result then
 * goes to the writer of the chosen format. A bad writer status or a Standard_Failure thrown on the
 * way, modelling included, comes back as text.
 */
#include "occt_import/test_shapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <numbers>

namespace {

TopoDS_Shape make_shape(TestShape shape) {
    switch (shape) {
    case TestShape::Box:
        return BRepPrimAPI_MakeBox(40.0, 30.0, 20.0).Shape();
    case TestShape::DrilledBox: {
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(40.0, 30.0, 20.0).Shape();
        // Starts 5 below the box and ends at z = 25, past the top at 20, so the cutter shares no
        // end face with the box and the hole is open on both sides.
        const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 15, -5), gp::DZ()), 5.0, 30.0).Shape();
        return BRepAlgoAPI_Cut(box, drill).Shape();
    }
    case TestShape::Sphere:
        return BRepPrimAPI_MakeSphere(gp_Pnt(5, -3, 7), 12.0).Shape();
    case TestShape::Cylinder:
        return BRepPrimAPI_MakeCylinder(8.0, 25.0).Shape();
    case TestShape::Torus:
        return BRepPrimAPI_MakeTorus(20.0, 5.0).Shape();
    case TestShape::BossPlate: {
        TopoDS_Shape plate = BRepPrimAPI_MakeBox(80.0, 60.0, 15.0).Shape();
        const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 30, -5), gp::DZ()), 10.0, 30.0).Shape();
        plate = BRepAlgoAPI_Cut(plate, bore).Shape();
        // The base lies on the plate's top face at z = 15, so the fuse joins them into one body
        // reaching z = 25.
        const TopoDS_Shape boss = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(55, 30, 15), gp::DZ()), 8.0, 10.0).Shape();
        plate = BRepAlgoAPI_Fuse(plate, boss).Shape();
        gp_Trsf tilt;
        // A positive turn about +Y swings +X towards -Z, so the cutter's underside falls away from
        // the pivot edge at x = 70, z = 15. At x = 80 it is 10 · tan 30° ≈ 5.8 lower.
        tilt.SetRotation(gp_Ax1(gp_Pnt(70, 0, 15), gp::DY()), std::numbers::pi / 6.0);
        const TopoDS_Shape cutter =
            BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(gp_Pnt(70, -10, 15), 40.0, 80.0, 40.0).Shape(), tilt).Shape();
        return BRepAlgoAPI_Cut(plate, cutter).Shape();
    }
    case TestShape::LargeSphere:
        return BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5000.0).Shape();
    case TestShape::EdgeOnly:
        return BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Shape();
    }
    return {};
}

}  // namespace

std::string occt_write_test_shape(TestShape shape, TestShapeFormat format, const std::string& path) {
    try {
        const TopoDS_Shape solid = make_shape(shape);
        if (format == TestShapeFormat::Step) {
            STEPControl_Writer writer;
            if (writer.Transfer(solid, STEPControl_AsIs) != IFSelect_RetDone) {
                return "STEP transfer failed";
            }
            return writer.Write(path.c_str()) == IFSelect_RetDone ? "" : "STEP write failed";
        }
        // Must come before the writer is constructed, which relies on the IGES norm registered
        // here.
        IGESControl_Controller::Init();
        IGESControl_Writer writer("MM", 1);  // B-rep mode: solids with analytic surfaces
        writer.AddShape(solid);
        writer.ComputeModel();
        return writer.Write(path.c_str()) ? "" : "IGES write failed";
    } catch (const Standard_Failure& failure) {
        return failure.GetMessageString();
    }
}
