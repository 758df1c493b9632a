/*
 * Builds one solid by boolean cuts and fuses on a box, each on the previous result, and writes it
 * as STEP, returning failed statuses and OpenCASCADE exceptions alike as text.
 */
#include "occt_import/agreement_test_shapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

namespace {

TopoDS_Shape make_agreement_part() {
    TopoDS_Shape part = BRepPrimAPI_MakeBox(120.0, 80.0, 20.0).Shape();
    // The wedge above the falling top, cut off along y.
    const double drop = 20.0 * std::tan(30.0 * M_PI / 180.0);
    // The lower edge follows the slope past the block's end: the top is at z = 20 - 11.55 = 8.45
    // at x = 120, and the edge reaches 5.57 at x = 125. The overshoot keeps the cutter's faces off
    // the block's own.
    BRepBuilderAPI_MakePolygon wedge;
    wedge.Add(gp_Pnt(agreement_part_slope_start_x, -5, 20));
    wedge.Add(gp_Pnt(125, -5, 20 - drop - 5.0 * std::tan(30.0 * M_PI / 180.0)));
    wedge.Add(gp_Pnt(125, -5, 30));
    wedge.Add(gp_Pnt(agreement_part_slope_start_x, -5, 30));
    wedge.Close();
    const TopoDS_Shape wedge_face = BRepBuilderAPI_MakeFace(wedge.Wire()).Shape();
    part = BRepAlgoAPI_Cut(part, BRepPrimAPI_MakePrism(wedge_face, gp_Vec(0, 90, 0)).Shape()).Shape();
    // The floor is at z = 8 and the tool ends at z = 28, above the top at 20, so the hole opens
    // cleanly.
    const TopoDS_Shape drill = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, 8), gp::DZ()), 8.0, 20.0).Shape();
    part = BRepAlgoAPI_Cut(part, drill).Shape();
    const TopoDS_Shape seat = BRepPrimAPI_MakeSphere(gp_Pnt(60, 20, 30), 15.0).Shape();
    part = BRepAlgoAPI_Cut(part, seat).Shape();
    const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 60, 20), gp::DZ()), 6.0, 15.0).Shape();
    part = BRepAlgoAPI_Fuse(part, pin).Shape();
    // Axis height 28 less radius 8 gives 20, so the shaft touches the top along a line only, and
    // it ends before the slope starts.
    const TopoDS_Shape shaft = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(40, 60, 28), gp::DX()), 8.0, 55.0).Shape();
    return BRepAlgoAPI_Fuse(part, shaft).Shape();
}

}  // namespace

std::string occt_write_agreement_part(const std::string& path) {
    try {
        const TopoDS_Shape solid = make_agreement_part();
        STEPControl_Writer writer;
        if (writer.Transfer(solid, STEPControl_AsIs) != IFSelect_RetDone) return "STEP transfer failed";
        return writer.Write(path.c_str()) == IFSelect_RetDone ? "" : "STEP write failed";
    } catch (const Standard_Failure& failure) {
        return failure.GetMessageString();
    }
}
