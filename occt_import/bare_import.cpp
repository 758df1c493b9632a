/*
 * Reads a STEP or IGES file, meshes its shape and counts faces and triangles, through one template
 * for both formats.
 */
#include "occt_import/bare_import.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>

namespace {

// Reader needs ReadFile, TransferRoots and OneShape, which both OpenCASCADE readers share. A
// failed read or a null shape returns the default result, with is_read false and zero counts.
template <typename Reader>
BareOcctMesh read_and_mesh(const std::string& path_utf8, double linear_deflection, double angular_deflection) {
    BareOcctMesh result;
    Reader reader;
    if (reader.ReadFile(path_utf8.c_str()) != IFSelect_RetDone) {
        return result;
    }
    // OneShape gathers what the transfer produced, so the roots must be transferred first.
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    if (shape.IsNull()) {
        return result;
    }
    // The constructor does the meshing and stores the triangulations in the shape's faces, where
    // the loop below finds them. The first Standard_False makes the deflection absolute, the
    // second turns parallel meshing off.
    const BRepMesh_IncrementalMesh mesher(shape, linear_deflection, Standard_False, angular_deflection,
                                          Standard_False);
    result.is_read = true;
    // Counting reads every face's triangulation once, which any use of the mesh does.
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation =
            BRep_Tool::Triangulation(TopoDS::Face(explorer.Current()), location);
        // The explorer visits a face once per occurrence, so one shared by two solids counts
        // twice. A face left without a triangulation still counts but adds no triangles.
        ++result.face_count;
        result.triangle_count += triangulation.IsNull() ? 0 : static_cast<std::size_t>(triangulation->NbTriangles());
    }
    return result;
}

}  // namespace

BareOcctMesh occt_bare_read_and_mesh_step(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection) {
    return read_and_mesh<STEPControl_Reader>(path_utf8, linear_deflection, angular_deflection);
}

BareOcctMesh occt_bare_read_and_mesh_iges(const std::string& path_utf8, double linear_deflection,
                                          double angular_deflection) {
    return read_and_mesh<IGESControl_Reader>(path_utf8, linear_deflection, angular_deflection);
}
