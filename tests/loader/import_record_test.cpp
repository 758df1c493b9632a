/*
 * Tests the binary record that carries an import result, mesh or failure, through memory and
 * through a file. A small sample mesh is encoded, decoded and compared field by field, then
 * damaged in one way at a time to see that both readers refuse it with the same message. The
 * sample, the comparison and the temporary file are shared by the two tests.
 */
#include "loader/import_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Twelve floats make four nodes, so valid indices are 0 to 3; six indices make two triangles, and
// tri_face gives each its own face. The damage cases below rely on these sizes.
OcctMeshData two_triangles() {
    OcctMeshData d;
    d.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5f};
    d.indices = {0, 1, 2, 1, 3, 2};
    d.tri_face = {0, 1};
    OcctFaceInfo plane;
    plane.kind = 1;
    plane.axis[2] = -1.0f;
    plane.u_max = 2.5f;
    OcctFaceInfo cylinder;
    cylinder.kind = 2;
    cylinder.radius = 4.0f;
    cylinder.origin[0] = -3.0f;
    d.faces = {plane, cylinder};
    // The counts are mostly different from each other, so that two fields swapped in the record
    // show up in the comparison.
    d.roots_total = 3;
    d.roots_transferred = 2;
    d.entities_failed = 7;
    d.faces_in_file = 9;
    d.faces_transferred = 8;
    d.faces_meshed = 2;
    return d;
}

// A file of this test's own, removed at the end.
struct TempFile {
    // The process id keeps parallel test processes apart. Two objects in one process would share
    // the path, so only one may live at a time.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vx_import_record_" + std::to_string(::getpid()) + ".bin");
    ~TempFile() { std::filesystem::remove(path); }
};

std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares only the face values that two_triangles sets. A new field needs a value other than its
// default there and a line here, or its loss goes unnoticed.
void expect_same(const OcctMeshData& a, const OcctMeshData& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.tri_face, b.tri_face);
    // Stops before the loop could index past the end of b.faces. It leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        EXPECT_EQ(a.faces[i].kind, b.faces[i].kind);
        EXPECT_EQ(a.faces[i].radius, b.faces[i].radius);
        EXPECT_EQ(a.faces[i].origin[0], b.faces[i].origin[0]);
        EXPECT_EQ(a.faces[i].axis[2], b.faces[i].axis[2]);
        EXPECT_EQ(a.faces[i].u_max, b.faces[i].u_max);
    }
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.error_detail, b.error_detail);
    EXPECT_EQ(a.roots_total, b.roots_total);
    EXPECT_EQ(a.roots_transferred, b.roots_transferred);
    EXPECT_EQ(a.entities_failed, b.entities_failed);
    EXPECT_EQ(a.faces_in_file, b.faces_in_file);
    EXPECT_EQ(a.faces_transferred, b.faces_transferred);
    EXPECT_EQ(a.faces_meshed, b.faces_meshed);
}

}  // namespace

TEST(ImportRecord, ReadsBackWhatWasWritten) {
    const OcctMeshData mesh = two_triangles();
    const Result<OcctMeshData> back = decode_import_record(encode_import_record(mesh));
    ASSERT_TRUE(back) << back.error();
    expect_same(*back, mesh);

    // The answer file holds the very bytes of the record, and reads back as it.
    TempFile file;
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the record has to replace it.
    std::ofstream(file.path) << "whatever was there";
    // A false result means the write succeeded.
    ASSERT_FALSE(write_import_record(file.path, mesh));
    EXPECT_EQ(bytes_of(file.path), encode_import_record(mesh));
    const Result<OcctMeshData> from_file = read_import_record(file.path);
    ASSERT_TRUE(from_file) << from_file.error();
    expect_same(*from_file, mesh);

    // A failed import is still a valid record: decoding succeeds, and the failure travels in the
    // error fields beside an empty mesh.
    OcctMeshData failed;
    failed.error = "STEP dosyası içe aktarılırken hata oluştu: bellek erişim hatası — dosya bozuk olabilir";
    failed.error_detail = "OSD_SIGSEGV: SIGSEGV 'segmentation violation' detected. Address 14.";
    const Result<OcctMeshData> failed_back = decode_import_record(encode_import_record(failed));
    ASSERT_TRUE(failed_back);
    expect_same(*failed_back, failed);
}

TEST(ImportRecord, RefusesEveryDamagedAnswer) {
    // Each damaged copy starts from this valid record, so a single change is the reason for its
    // refusal. The edits rely on the layout: magic at byte 0, version at byte 4, positions count
    // from byte 8.
    const std::string good = encode_import_record(two_triangles());
    std::string wrong_magic = good;
    wrong_magic[0] = 'X';
    std::string wrong_version = good;
    wrong_version[4] = 1;
    std::string huge_count = good;
    huge_count[8] = '\xff';  // positions count no longer matches the bytes
    // Encoded without complaint; it is the decoder that must check indices against the node count,
    // and likewise tri_face against the faces.
    OcctMeshData out_of_range = two_triangles();
    out_of_range.indices[5] = 4;  // node 4 of 4
    OcctMeshData bad_face = two_triangles();
    bad_face.tri_face[1] = 2;  // face 2 of 2
    const std::string cases[] = {"",
                                 good.substr(0, good.size() - 1),
                                 good + "x",
                                 wrong_magic,
                                 wrong_version,
                                 huge_count,
                                 encode_import_record(out_of_range),
                                 encode_import_record(bad_face)};
    TempFile file;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Result<OcctMeshData> read = decode_import_record(cases[i]);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), "içe aktarma sonucu bozuk");
        // Binary mode keeps the bytes exact. The first case leaves an existing but empty file,
        // which must be refused as damaged too.
        std::ofstream(file.path, std::ios::binary | std::ios::trunc) << cases[i];
        const Result<OcctMeshData> from_file = read_import_record(file.path);
        ASSERT_FALSE(from_file);
        EXPECT_EQ(from_file.error(), "içe aktarma sonucu bozuk");
    }
}
