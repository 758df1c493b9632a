/*
 * Turns a STEP or IGES file into triangles plus the analytic surface behind each meshed face, and
 * reports failures as text in the returned record. The public read functions go through one
 * template, which counts face records in the file's text, lets the OpenCASCADE reader transfer the
 * roots into a shape, meshes that shape and then fills in the completeness counters. Those
 * counters come from different stages, so comparing them shows where faces were lost. The order
 * matters: transfer failures can be counted only after the transfer and while the reader lives,
 * and signals become catchable exceptions only if the process has called occt_catch_signals
 * beforehand.
 */
#include "occt_import/import_shape.h"

#include "occt_import/file_face_records.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_CheckIterator.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TColStd_HSequenceOfTransient.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_Reader.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <fstream>
#include <new>
#include <string_view>

namespace {

// Picks the word in the error texts and the text scanner. The reader class is chosen separately,
// by the template argument of read_shape, so a caller has to pass a matching pair.
enum class Format { Step, Iges };

void store(float (&out)[3], const gp_XYZ& v) {
    out[0] = static_cast<float>(v.X());
    out[1] = static_cast<float>(v.Y());
    out[2] = static_cast<float>(v.Z());
}

// Fills the parameter bounds and the surface in two separate try blocks, so a face whose bounds
// fail can still be recognised as a plane or cylinder, and the other way round. An exception in
// either ends here and costs this face its data, not the whole import. `reversed` must be the
// face's own orientation flag, the same one that decides the triangle winding in mesh_shape.
OcctFaceInfo classify_face(const TopoDS_Face& face, bool reversed) {
    OcctFaceInfo info;
    try {
        Standard_Real u_min = 0, u_max = 0, v_min = 0, v_max = 0;
        // The bounds of the trimmed face, not of its underlying surface, which may be infinite. On
        // a cylinder u is an angle in radians, so a half cylinder spans about 3.14 in u.
        BRepTools::UVBounds(face, u_min, u_max, v_min, v_max);
        info.u_min = static_cast<float>(u_min);
        info.u_max = static_cast<float>(u_max);
        info.v_min = static_cast<float>(v_min);
        info.v_max = static_cast<float>(v_max);
    } catch (...) {
        // A failure may come after some bounds were stored, so all four go back to zero together.
        info.u_min = info.u_max = info.v_min = info.v_max = 0.0f;
    }
    try {
        // Standard_False skips restricting the adaptor to the face's bounds, which are already
        // stored above. The adaptor applies the face's location, so origins and axes come out in
        // model coordinates, like the mesh nodes.
        const BRepAdaptor_Surface surface(face, Standard_False);
        switch (surface.GetType()) {
        case GeomAbs_Plane: {
            const gp_Pln plane = surface.Plane();
            store(info.origin, plane.Location().XYZ());
            const gp_XYZ normal = plane.Axis().Direction().XYZ();
            // A plane's axis serves as its outward normal, so it is turned round for a reversed
            // face: (0, 0, 1) becomes (0, 0, -1). The curved kinds below keep their axis as it is,
            // because there it gives the direction of the axis line and not a side of the face.
            store(info.axis, reversed ? normal.Reversed() : normal);
            info.kind = 1;
            break;
        }
        case GeomAbs_Cylinder: {
            const gp_Cylinder cylinder = surface.Cylinder();
            store(info.origin, cylinder.Location().XYZ());
            store(info.axis, cylinder.Axis().Direction().XYZ());
            info.radius = static_cast<float>(cylinder.Radius());
            info.kind = 2;
            break;
        }
        case GeomAbs_Cone: {
            const gp_Cone cone = surface.Cone();
            store(info.origin, cone.Location().XYZ());
            store(info.axis, cone.Axis().Direction().XYZ());
            // The radius in the plane through the stored origin, not at the apex. The half angle
            // is not stored, so this record alone does not fix the cone's shape.
            info.radius = static_cast<float>(cone.RefRadius());
            info.kind = 4;
            break;
        }
        case GeomAbs_Sphere: {
            const gp_Sphere sphere = surface.Sphere();
            store(info.origin, sphere.Location().XYZ());
            // A sphere has no preferred direction, so `axis` keeps its default (0, 0, 1).
            info.radius = static_cast<float>(sphere.Radius());
            info.kind = 3;
            break;
        }
        case GeomAbs_Torus: {
            const gp_Torus torus = surface.Torus();
            store(info.origin, torus.Location().XYZ());
            store(info.axis, torus.Axis().Direction().XYZ());
            // The distance from the torus centre to the middle of the tube. The tube's own radius
            // is not stored.
            info.radius = static_cast<float>(torus.MajorRadius());
            info.kind = 5;
            break;
        }
        default:
            info.kind = 0;
            break;
        }
    } catch (...) {
        info.kind = 0;  // values already stored stay; the face just loses its analytic normal
    }
    return info;
}

// Flattens the per-face triangulations into shared lists. Nodes are not merged between faces: two
// faces meeting at an edge each bring their own copies, so every triangle of a face refers to that
// face's nodes alone. A face without triangles adds nothing to any list.
OcctMeshData mesh_shape(const TopoDS_Shape& shape, double linear_deflection, double angular_deflection,
                        OcctMeshing meshing) {
    // The constructor meshes the whole shape (absolute deflection); the triangulations stay on the
    // faces until the shape dies with this call.
    const BRepMesh_IncrementalMesh mesher(shape, linear_deflection, Standard_False, angular_deflection,
                                          meshing == OcctMeshing::Parallel ? Standard_True : Standard_False);
    OcctMeshData data;
    // Counts distinct faces, while `data.faces` gets an entry per visit. The explorer returns a
    // face again when the shape holds it twice, for instance as the wall between two solids, and
    // the map ignores orientation, so `faces_meshed` can be smaller than `faces.size()`.
    TopTools_IndexedMapOfShape meshed_faces;
    // Number of nodes already written by earlier faces, added to each node number of the current
    // one.
    std::uint32_t base = 0;
    for (TopExp_Explorer explorer(shape, TopAbs_FACE); explorer.More(); explorer.Next()) {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
        // Such a face is left out of the map as well, so it shows as a gap between
        // `faces_transferred` and `faces_meshed`.
        if (triangulation.IsNull() || triangulation->NbTriangles() == 0) {
            continue;
        }
        meshed_faces.Add(face);
        const bool reversed = face.Orientation() == TopAbs_REVERSED;
        // The triangulation is stored in the face's local coordinates and may be shared by several
        // placed copies. Without this transform those copies would all land in the same spot.
        const gp_Trsf transform = location.Transformation();
        // Taken before the push, so it is the index of the entry added on the next line.
        const auto face_number = static_cast<std::uint32_t>(data.faces.size());
        data.faces.push_back(classify_face(face, reversed));
        const Standard_Integer node_count = triangulation->NbNodes();
        for (Standard_Integer i = 1; i <= node_count; ++i) {
            const gp_Pnt p = triangulation->Node(i).Transformed(transform);
            data.positions.push_back(static_cast<float>(p.X()));
            data.positions.push_back(static_cast<float>(p.Y()));
            data.positions.push_back(static_cast<float>(p.Z()));
        }
        // OpenCASCADE numbers nodes and triangles from 1, the lists from 0. With `base` 4, the
        // triangle (1, 2, 3) is stored as 4, 5, 6, or as 4, 6, 5 on a reversed face.
        for (Standard_Integer j = 1; j <= triangulation->NbTriangles(); ++j) {
            Standard_Integer a = 0, b = 0, c = 0;
            triangulation->Triangle(j).Get(a, b, c);
            if (reversed) {
                // Triangles follow the surface's own direction. Swapping two corners turns the
                // winding round, so the triangle faces the same way as the reversed face.
                std::swap(b, c);
            }
            data.indices.push_back(base + static_cast<std::uint32_t>(a - 1));
            data.indices.push_back(base + static_cast<std::uint32_t>(b - 1));
            data.indices.push_back(base + static_cast<std::uint32_t>(c - 1));
            data.tri_face.push_back(face_number);
        }
        // Has to come after the triangles, which still need the offset of this face's first node.
        base += static_cast<std::uint32_t>(node_count);
    }
    data.faces_meshed = static_cast<std::uint32_t>(meshed_faces.Extent());
    return data;
}

// OpenCASCADE messages are byte strings in no promised encoding; the record carries UTF-8, so
// anything outside ASCII is replaced.
std::string ascii_only(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
    return out;
}

}  // namespace

std::string occt_failure_words(std::string_view type_name) {
    struct Words {
        std::string_view type;
        std::string_view words;
    };
    // Matched by exact name, not by inheritance, so a derived failure type needs a row of its own
    // even when its base type is listed.
    static constexpr Words known[] = {
        {"OSD_SIGSEGV", "bellek erişim hatası"},
        {"OSD_Exception_ACCESS_VIOLATION", "bellek erişim hatası"},
        {"OSD_Exception_STACK_OVERFLOW", "yığın taşması"},
        {"Standard_StackOverflow", "yığın taşması"},
        {"OSD_SIGBUS", "veri yolu hatası"},
        {"OSD_SIGILL", "geçersiz komut"},
        {"OSD_SIGFPE", "aritmetik hata"},
        {"Standard_DivideByZero", "aritmetik hata"},
        {"Standard_Overflow", "aritmetik hata"},
        {"Standard_Underflow", "aritmetik hata"},
        {"Standard_NumericError", "aritmetik hata"},
        {"OSD_SIGINT", "işlem kesildi"},
        {"OSD_SIGKILL", "işlem kesildi"},
    };
    for (const Words& row : known) {
        if (row.type == type_name) return std::string(row.words) + " — dosya bozuk olabilir";
    }
    return "dosyadaki veriler tutarsız — dosya bozuk olabilir";
}

namespace {

// Entities whose transfer ended in a failure (not a mere warning).
std::uint32_t failed_entity_count(const XSControl_Reader& reader) {
    const Handle(XSControl_WorkSession) session = reader.WS();
    // Zero is also the answer when the session or its transfer process is missing, so it does not
    // prove that nothing failed.
    if (session.IsNull() || session->TransferReader().IsNull()) return 0;
    const Handle(Transfer_TransientProcess) process = session->TransferReader()->TransientProcess();
    if (process.IsNull()) return 0;
    // The first two flags keep failures and drop warnings; the last leaves out a check on the
    // model as a whole, so the list holds entities.
    const Handle(TColStd_HSequenceOfTransient) failed = process->CheckList(Standard_True).Checkeds(Standard_True, Standard_False);
    return failed.IsNull() ? 0 : static_cast<std::uint32_t>(failed->Length());
}

// The faces the file itself describes, counted in its text: a record the reader dropped as damaged
// still counts. Nothing when the file cannot be read again.
std::uint32_t faces_in_file(const std::string& path, Format format) {
    // One read of the whole file: a character-by-character copy took as long as scanning it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the file size. It is -1 on error, which
    // the next line clamps to 0 before the conversion to an unsigned size.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    // Without going back to the start the read would begin at the end and deliver nothing. On a
    // file that did not open, this and the read do nothing and the scanner gets an empty text.
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts off the zero bytes left over when fewer bytes arrive than the size promised.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return format == Format::Step ? step_face_record_count(text) : iges_face_record_count(text);
}

// Uses the same kind of map as mesh_shape, so a face shared by two solids counts once in both
// numbers and they can be compared.
std::uint32_t faces_in_shape(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return static_cast<std::uint32_t>(faces.Extent());
}

template <typename Reader>
OcctMeshData read_shape(Format format, const std::string& path, double linear_deflection, double angular_deflection,
                        OcctMeshing meshing) {
    const char* word = format == Format::Step ? "STEP" : "IGES";
    // Kept apart from the result built in the try block: when something throws halfway, even after
    // meshing, the caller gets empty lists and zero counters with the error, never a partial mesh.
    OcctMeshData failed;
    try {
        // Must stand inside the try block. On builds where OpenCASCADE converts signals by a long
        // jump, it marks the place they return to as exceptions; elsewhere it expands to nothing.
        OCC_CATCH_SIGNALS
        // Counted before the reader holds the file's model, so the two never take memory at once.
        const std::uint32_t file_faces = faces_in_file(path, format);
        Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            failed.error = std::string(word) + " dosyası okunamadı: dosya bozuk ya da bu biçimde değil.";
            return failed;
        }
        const Standard_Integer roots = reader.NbRootsForTransfer();
        const Standard_Integer transferred = reader.TransferRoots();
        // One shape for all transferred roots: the shape itself for a single result, a compound
        // for several, null for none.
        const TopoDS_Shape shape = reader.OneShape();
        if (shape.IsNull()) {
            failed.error = std::string(word) + " dosyasından hiçbir şekil aktarılamadı: dosya boş ya da bozuk.";
            return failed;
        }
        OcctMeshData data = mesh_shape(shape, linear_deflection, angular_deflection, meshing);
        // A negative count would turn into a huge number as unsigned (-1 into 4294967295), hence
        // the clamp.
        data.roots_total = static_cast<std::uint32_t>(std::max(roots, 0));
        data.roots_transferred = static_cast<std::uint32_t>(std::max(transferred, 0));
        data.entities_failed = failed_entity_count(reader);
        data.faces_in_file = file_faces;
        data.faces_transferred = faces_in_shape(shape);
        return data;
    } catch (const Standard_OutOfMemory&) {
        failed.out_of_memory = true;
        failed.error = std::string(word) + " dosyası içe aktarılırken hata oluştu: bellek yetersiz";
        failed.error_detail = "Standard_OutOfMemory";
    } catch (const std::bad_alloc&) {
        failed.out_of_memory = true;
        failed.error = std::string(word) + " dosyası içe aktarılırken hata oluştu: bellek yetersiz";
        failed.error_detail = "std::bad_alloc";
    } catch (const Standard_Failure& failure) {
        // OpenCASCADE's own words ("SIGSEGV 'segmentation violation' detected. Address 14.") mean
        // nothing to the user: the program's words go to the user, the original to the log.
        const char* message = failure.GetMessageString();
        const std::string type = failure.DynamicType()->Name();
        failed.error = std::string(word) + " dosyası içe aktarılırken hata oluştu: " + occt_failure_words(type);
        failed.error_detail = message != nullptr && *message != '\0' ? type + ": " + ascii_only(message) : type;
    } catch (const std::exception& failure) {
        failed.error = std::string(word) + " dosyası içe aktarılırken bilinmeyen bir hata oluştu.";
        failed.error_detail = ascii_only(failure.what());
    } catch (...) {
        failed.error = std::string(word) + " dosyası içe aktarılırken bilinmeyen bir hata oluştu.";
    }
    return failed;
}

}  // namespace

OcctMeshData occt_read_step(const std::string& path_utf8, double linear_deflection, double angular_deflection,
                            OcctMeshing meshing) {
    return read_shape<STEPControl_Reader>(Format::Step, path_utf8, linear_deflection, angular_deflection, meshing);
}

OcctMeshData occt_read_iges(const std::string& path_utf8, double linear_deflection, double angular_deflection,
                            OcctMeshing meshing) {
    return read_shape<IGESControl_Reader>(Format::Iges, path_utf8, linear_deflection, angular_deflection, meshing);
}

// Forwards to the overload with an explicit mode, choosing parallel meshing.
OcctMeshData occt_read_step(const std::string& path_utf8, double linear_deflection, double angular_deflection) {
    return occt_read_step(path_utf8, linear_deflection, angular_deflection, OcctMeshing::Parallel);
}

OcctMeshData occt_read_iges(const std::string& path_utf8, double linear_deflection, double angular_deflection) {
    return occt_read_iges(path_utf8, linear_deflection, angular_deflection, OcctMeshing::Parallel);
}

// Installs OpenCASCADE's handlers in place of those already set. Standard_False leaves
// floating-point trapping off, so dividing a double by zero yields infinity or NaN and carries on
// instead of raising a failure.
void occt_catch_signals() { OSD::SetSignal(OSD_SignalMode_Set, Standard_False); }
