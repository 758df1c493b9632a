/*
 * Draws a frame of the scene with OpenGL: it keeps GPU copies of meshes and textures by asset id,
 * renders shadow cascades, shades into an offscreen target and copies the result to the window.
 * The copies are brought up to date by sync_assets, which has to run before draw. From the world,
 * draw gathers the camera, the lights and the visible entities into a FrameView and a list of Draw
 * records, then hands them to the shadow, main and present passes in that order. The passes share
 * one GL context, so the order of state changes matters within and between them. Targets and
 * shadow map are kept from frame to frame and rebuilt when their size, sample count or layer count
 * changes.
 */
#include "platform/render/scene_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/gizmos.h"
#include "platform/render/lights.h"
#include "platform/render/scene.h"
#include "platform/render/shaders.h"
#include "platform/render/shadow_cascades.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

// Meshes are uploaded without asking a program for its locations, so the inputs of the vertex
// shaders that draw them must use these same numbers.
constexpr GLuint attribute_position = 0, attribute_normal = 1, attribute_uv = 2, attribute_color = 3;
// The presented image can share unit 0 with the shadow map: they are bound to different texture
// targets and sampled in different passes.
constexpr GLint shadow_unit = 0, env_diffuse_unit = 1, env_specular_unit = 2, image_unit = 0;

Vec3 linear_rgb(const Color& srgb) {
    const Color c = srgb_to_linear(srgb);
    return {c.r, c.g, c.b};
}

// Linear magnification, the given minification, edges clamped.
void set_clamped_filtering(GLenum target, GLint min_filter) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min_filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only a cube map is addressed in a third direction; the layer of an array texture is picked,
    // not wrapped.
    if (target == GL_TEXTURE_CUBE_MAP) glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// Copies the raw memory of the elements, so T must be plain floats without padding. The growth of
// the output is what upload_mesh uses to find where each block starts.
template <typename T>
void append_bytes(std::vector<std::uint8_t>& out, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}

// Encloses the eight transformed corners, so the result can be larger than the mesh itself: a unit
// cube turned 45° about Y gets a box about 1.41 wide in x and z.
Aabb transformed_bounds(const Aabb& box, const Mat4& model) {
    // Inverted infinite limits, so that the first corner replaces both.
    Aabb out{Vec3{INFINITY, INFINITY, INFINITY}, Vec3{-INFINITY, -INFINITY, -INFINITY}};
    for (int k = 0; k < 8; ++k) {
        // The bits of k choose the side per axis: k = 5 takes max x, min y and max z.
        const Vec3 corner{(k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y, (k & 4) ? box.max.z : box.min.z};
        const Vec3 p = transform_point(model, corner);
        out.min = min(out.min, p);
        out.max = max(out.max, p);
    }
    return out;
}

// Puts the attributes one after another into a single buffer, as whole blocks and not interleaved,
// and records their offsets in a vertex array. A mesh without positions or with an empty index
// list comes back with a count of 0 and no GL objects, and draw passes over it.
SceneRenderer::GpuMesh upload_mesh(const Mesh& mesh) {
    SceneRenderer::GpuMesh gpu;
    gpu.topology = mesh.topology;
    // Taken now because sync_assets may empty the CPU copy right after the upload.
    gpu.bounds = mesh_bounds(mesh);
    gpu.count = static_cast<GLsizei>(draw_count(mesh));
    const std::size_t n = mesh.positions.size();
    if (gpu.count == 0 || n == 0) {
        gpu.count = 0;
        return gpu;
    }
    // An array whose length differs from that of the positions counts as absent, which keeps the
    // GPU from reading past its block. The attribute then takes the constant set in main_pass.
    const bool has_normals = mesh.normals.size() == n, has_uv = mesh.uv0.size() == n, has_colors = mesh.colors.size() == n;
    std::vector<std::uint8_t> bytes;
    append_bytes(bytes, mesh.positions);
    // For 24 vertices with normals and UVs, the normals start at byte 288 and the UVs at 576, and
    // the buffer ends at 768.
    const std::size_t normal_offset = bytes.size();
    if (has_normals) append_bytes(bytes, mesh.normals);
    const std::size_t uv_offset = bytes.size();
    if (has_uv) append_bytes(bytes, mesh.uv0);
    const std::size_t color_offset = bytes.size();
    if (has_colors) append_bytes(bytes, mesh.colors);

    gpu.vertex_array = gl::make_vertex_array();
    gpu.vertices = gl::make_buffer();
    glBindVertexArray(gpu.vertex_array.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        // A stride of 0 means tightly packed. The pointer is really a byte offset into the buffer
        // bound to GL_ARRAY_BUFFER, so that buffer must be bound at this moment.
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(offset));
    };
    attribute(attribute_position, 3, 0);
    if (has_normals) attribute(attribute_normal, 3, normal_offset);
    if (has_uv) attribute(attribute_uv, 2, uv_offset);
    if (has_colors) attribute(attribute_color, 4, color_offset);
    if (mesh.indices) {
        gpu.indices = gl::make_buffer();
        // The element buffer binding is stored in the vertex array, so it has to be made while
        // that is bound and must not be undone before it is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices->size() * sizeof(std::uint32_t)),
                     mesh.indices->data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    return gpu;
}

SceneRenderer::GpuTexture upload_texture(const TextureImage& image) {
    SceneRenderer::GpuTexture gpu;
    const std::size_t layer_bytes = static_cast<std::size_t>(image.width) * image.height * 4;
    // An image with less data than its size calls for gives an entry without a texture, which
    // main_pass and stats treat as absent. A 256 × 256 cube map needs 6 · 262144 = 1572864 bytes.
    if (image.width <= 0 || image.height <= 0 || image.data.size() < layer_bytes * static_cast<std::size_t>(image.layers)) {
        return gpu;
    }
    // With the sRGB format the sampler itself returns linear values, so the shader must not decode
    // them again.
    const GLint internal = image.format == TextureFormat::Rgba8Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // An image that asks for a cube but is not six square layers becomes a 2D texture of its first
    // layer, which main_pass does not accept as an environment map.
    const bool cube = image.view == TextureView::Cube && image.layers == 6 && image.width == image.height;
    gpu.texture = gl::make_texture();
    gpu.target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(gpu.target, gpu.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (cube) {
        for (int face = 0; face < 6; ++face) {
            // The face constants are consecutive, so the layers must be stored in the order +X,
            // −X, +Y, −Y, +Z, −Z.
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, internal, image.width, image.height, 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, image.data.data() + layer_bytes * static_cast<std::size_t>(face));
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data.data());
    }
    // Rougher surfaces read coarser mips of the environment: the mip chain is the blur.
    glGenerateMipmap(gpu.target);
    // The length of a full chain down to 1 × 1: a size of 256 gives 9 levels, numbered 0 to 8.
    gpu.mip_levels = 1 + static_cast<int>(std::floor(std::log2(static_cast<float>(std::max(image.width, image.height)))));
    set_clamped_filtering(gpu.target, GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(gpu.target, 0);
    return gpu;
}

// GL_FALSE means no transposition, so a Mat4 has to hold its columns one after another.
void upload_uniform_matrix(GLint location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data()); }
void upload_uniform_vec3(GLint location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }

} // namespace

// Asks GL once per name and remembers the answer. A name the program does not use gives −1, which
// is remembered too and which glUniform calls silently ignore. The cache fits one program only:
// linking another into the same object would need it emptied.
GLint SceneRenderer::Uniforms::at(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint location = glGetUniformLocation(program.get(), name);
    locations.emplace(name, location);
    return location;
}

// What one frame draws through: the camera and the lights.
struct SceneRenderer::FrameView {
    int width = 0, height = 0;
    float content_scale = 1.0f;
    Projection projection;
    Transform camera;
    Camera3d settings;
    bool fxaa = false;
    Mat4 view, view_proj;
    Color clear{};
    Vec3 ambient;  // luminance
    struct Light {
        Vec3 to_light;
        Vec3 illuminance;  // linear colour × lux
    };
    std::vector<Light> lights;
    // Index into lights of the one that casts shadows, or −1. It can be set while cascades is
    // empty, namely when that light has nothing to cast from.
    int shadow_light = -1;
    float shadow_depth_bias = 0.0f, shadow_normal_bias = 0.0f;
    std::vector<ShadowCascade> cascades;
    // Borrowed from the camera entity for the length of one draw; null when the camera has no such
    // component.
    const EnvironmentMapLight* environment = nullptr;
};

// One visible entity, resolved to what the passes need. Mesh and material point into meshes_ and
// the material assets, so neither collection may change until the frame is drawn.
struct SceneRenderer::Draw {
    const GpuMesh* mesh = nullptr;
    const StandardMaterial* material = nullptr;
    Mat4 model;
    std::optional<Aabb> world_bounds;
    bool casts_shadow = false;
    bool receives_shadow = true;
    // Filled in by main_pass for blended entities only, as their sort key.
    float view_depth = 0.0f;
};

// Needs a current GL context, since it links the programs and creates the buffers that last as
// long as the renderer.
SceneRenderer::SceneRenderer() {
    standard_.program = gl::link_program(shaders::standard_vertex, shaders::standard_fragment);
    shadow_.program = gl::link_program(shaders::shadow_vertex, shaders::shadow_fragment);
    gizmo_.program = gl::link_program(shaders::gizmo_vertex, shaders::gizmo_fragment);
    const auto present_program = [](bool fxaa) {
        // GLSL wants the version line first, so the define can't simply be put in front of a
        // complete source: the header carries both, and the shared fragment text must have no
        // version line of its own.
        const std::string header = std::string("#version 330 core\n#define USE_FXAA ") + (fxaa ? "1" : "0") + "\n";
        return gl::link_program(shaders::present_vertex, header + shaders::present_fragment);
    };
    present_plain_.program = present_program(false);
    present_fxaa_.program = present_program(true);
    // The core profile does not draw without a bound vertex array, even when the shader reads no
    // attributes, as in present.
    empty_vertex_array_ = gl::make_vertex_array();

    gizmo_vertex_array_ = gl::make_vertex_array();
    gizmo_buffer_ = gl::make_buffer();
    glBindVertexArray(gizmo_vertex_array_.get());
    glBindBuffer(GL_ARRAY_BUFFER, gizmo_buffer_.get());
    // One instance is one line: three floats for the start, three for the end and four for the
    // colour, at bytes 0, 12 and 24 of 40. The loop in draw_gizmos writes them in this order.
    constexpr GLsizei stride = 10 * sizeof(float);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        // Advances once per instance instead of once per vertex, so the six vertices of a line all
        // see the same endpoints and colour.
        glVertexAttribDivisor(i, 1);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
}

// Brings the GPU copies in line with the asset changes since the last call. Removals go first, and
// an id reported as modified whose asset no longer exists is skipped.
void SceneRenderer::sync_assets(ecs::World& world) {
    if (auto* meshes = world.get_resource<ecs::Assets<Mesh>>()) {
        for (const std::uint64_t id : meshes->take_removed()) meshes_.erase(id);
        for (const std::uint64_t id : meshes->take_modified()) {
            // The mesh may be emptied below, and recording that as a modification would bring its
            // id back here in the next frame.
            Mesh* mesh = meshes->get_mut_untracked(id);
            if (!mesh) continue;
            if (mesh->cpu_data_dropped) continue;  // nothing left to upload; keep the GPU copy
            meshes_[id] = upload_mesh(*mesh);
            if (mesh->render_world_only) {
                // The reset frees all arrays, so the topology and both flags have to be put back.
                // To give such a mesh new content, store a whole new Mesh: its cpu_data_dropped is
                // false again and the upload runs.
                const Topology topology = mesh->topology;
                *mesh = Mesh{};
                mesh->topology = topology;
                mesh->render_world_only = true;
                mesh->cpu_data_dropped = true;
            }
        }
    }
    if (auto* images = world.get_resource<ecs::Assets<TextureImage>>()) {
        for (const std::uint64_t id : images->take_removed()) textures_.erase(id);
        for (const std::uint64_t id : images->take_modified()) {
            TextureImage* image = images->get_mut_untracked(id);
            if (!image || image->cpu_data_dropped) continue;
            textures_[id] = upload_texture(*image);
            if (image->render_world_only) {
                // Only the pixels go; size, format and view stay readable.
                image->data = {};
                image->cpu_data_dropped = true;
            }
        }
    }
}

// Counts what is uploaded, drawn or not. Two cuboids and a line list make 1 + 2 + 2 + 1 = 6
// buffers, because a line list has no index buffer.
RenderStats SceneRenderer::stats() const {
    RenderStats s;
    s.gpu_meshes = meshes_.size();
    s.gpu_buffers = 1;  // the gizmo stream
    for (const auto& [id, mesh] : meshes_) s.gpu_buffers += (mesh.vertices ? 1 : 0) + (mesh.indices ? 1 : 0);
    for (const auto& [id, texture] : textures_) s.gpu_textures += texture.texture ? 1 : 0;
    // Includes the shadow draws and the gizmo draw, but not the full-screen copy in present.
    s.draw_calls = last_draw_calls_;
    return s;
}

void SceneRenderer::ensure_targets(int width, int height, int samples) {
    // Called for each drawn frame, so it must cost nothing while size and sample count stay the
    // same.
    if (targets_.multisampled && targets_.width == width && targets_.height == height && targets_.samples == samples) return;
    targets_ = Targets{};
    targets_.width = width;
    targets_.height = height;
    targets_.samples = samples;
    // GL reads 0 as plain single-sampled storage, whereas a request for 1 may be rounded up to a
    // multisampled format.
    const GLsizei storage_samples = samples > 1 ? samples : 0;

    targets_.color = gl::make_renderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, targets_.color.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storage_samples, GL_RGBA16F, width, height);
    targets_.depth = gl::make_renderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, targets_.depth.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, storage_samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    targets_.multisampled = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.multisampled.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targets_.color.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targets_.depth.get());

    // A shader can't read the multisampled renderbuffer as an ordinary texture, so main_pass
    // resolves it into this one for present. It has to have the same size, as a resolving blit
    // does not scale.
    targets_.resolved_color = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D, targets_.resolved_color.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    set_clamped_filtering(GL_TEXTURE_2D, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    targets_.resolved = gl::make_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.resolved.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets_.resolved_color.get(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::ensure_shadow_map(int size, int layers) {
    // The layer count is the number of cascades, so a change in that number rebuilds the map as
    // well.
    if (shadow_map_.depth_array && shadow_map_.size == size && shadow_map_.layers == layers) return;
    shadow_map_ = ShadowMap{};
    shadow_map_.size = size;
    shadow_map_.layers = layers;
    shadow_map_.depth_array = gl::make_texture();
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadow_map_.depth_array.get());
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT32F, size, size, layers, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    set_clamped_filtering(GL_TEXTURE_2D_ARRAY, GL_LINEAR);
    // With comparison on, a lookup returns whether the reference depth is at or before the stored
    // one instead of the depth itself. Linear filtering may then blend neighbouring results, which
    // softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // Left without an attachment here; shadow_pass attaches one layer at a time.
    shadow_map_.framebuffer = gl::make_framebuffer();
}

// Returns false when it drew nothing: a window without pixels, no active camera, or neither meshes
// nor gizmo lines to show. The window then keeps the clear colour from render_begin.
bool SceneRenderer::draw(ecs::World& world, int framebuffer_width, int framebuffer_height, float content_scale) {
    last_draw_calls_ = 0;
    // A minimised window can report a size of zero, which must not reach the aspect ratio's
    // division.
    if (framebuffer_width <= 0 || framebuffer_height <= 0) return false;
    std::optional<ecs::Entity> camera_entity;
    for (const ecs::Entity e : world.query<Camera3d, Transform, Projection>()) {
        if (world.get<Camera3d>(e)->is_active) {
            camera_entity = e;
            break;
        }
    }
    if (!camera_entity) return false;

    FrameView view;
    view.width = framebuffer_width;
    view.height = framebuffer_height;
    view.content_scale = content_scale;
    const float aspect = static_cast<float>(framebuffer_width) / static_cast<float>(framebuffer_height);
    auto& projection = *world.get<Projection>(*camera_entity);
    // Written through the reference into the camera's own component, so code that reads the
    // projection later sees the ratio the frame was drawn with.
    if (auto* p = std::get_if<PerspectiveProjection>(&projection)) p->aspect_ratio = aspect;
    view.projection = projection;
    view.camera = *world.get<Transform>(*camera_entity);
    view.settings = *world.get<Camera3d>(*camera_entity);
    const auto* fxaa = world.get<Fxaa>(*camera_entity);
    view.fxaa = fxaa && fxaa->enabled;
    view.environment = world.get<EnvironmentMapLight>(*camera_entity);
    view.view = view_matrix(view.camera);
    view.view_proj = projection_matrix(view.projection, aspect) * view.view;
    if (const auto* clear = world.get_resource<ClearColor>()) view.clear = {clear->r, clear->g, clear->b, clear->a};
    const AmbientLight ambient = world.get_resource<AmbientLight>() ? world.resource<AmbientLight>() : AmbientLight{};
    // A brightness of 1.1 gives 1.1 · 600 = 660 cd/m² times the linear colour.
    view.ambient = linear_rgb(ambient.color) * (ambient.brightness * ambient_luminance_per_unit);

    std::vector<Draw> draws;
    auto* materials = world.get_resource<ecs::Assets<StandardMaterial>>();
    for (const ecs::Entity e : world.query<Mesh3d, MeshMaterial3d, Transform>()) {
        // An entity without the component counts as visible.
        if (const auto* visibility = world.get<Visibility>(e); visibility && !visibility->is_visible) continue;
        const auto mesh_it = meshes_.find(world.get<Mesh3d>(e)->mesh.id());
        const StandardMaterial* material = materials ? materials->get(world.get<MeshMaterial3d>(e)->material) : nullptr;
        // A mesh that has no uploaded copy, a missing material or an empty mesh leaves the entity
        // out of this frame without an error.
        if (mesh_it == meshes_.end() || !material || mesh_it->second.count == 0) continue;
        Draw d;
        d.mesh = &mesh_it->second;
        d.material = material;
        d.model = world.get<Transform>(e)->matrix();
        if (d.mesh->bounds) d.world_bounds = transformed_bounds(*d.mesh->bounds, d.model);
        d.casts_shadow = d.mesh->topology == Topology::TriangleList && material->alpha_mode == AlphaMode::Opaque &&
                         !world.has<NotShadowCaster>(e);
        d.receives_shadow = !world.has<NotShadowReceiver>(e);
        draws.push_back(d);
    }

    // An empty view is the clear colour, which the frame already shows: skip the whole pipeline.
    const auto* gizmos = world.get_resource<Gizmos>();
    if (draws.empty() && (!gizmos || gizmos->lines().empty())) return false;

    const DirectionalLightShadowMap map_size =
        world.get_resource<DirectionalLightShadowMap>() ? world.resource<DirectionalLightShadowMap>() : DirectionalLightShadowMap{};
    for (const ecs::Entity e : world.query<DirectionalLight, Transform>()) {
        // The shader's light arrays have a fixed length; further lights are ignored, in query
        // order.
        if (static_cast<int>(view.lights.size()) == shaders::max_directional_lights) break;
        const auto& light = *world.get<DirectionalLight>(e);
        // A light shines along its forward direction, while shading wants the direction toward the
        // light, hence the minus in the next line.
        const Vec3 travel = normalize_or_zero(world.get<Transform>(e)->forward());
        view.lights.push_back({-travel, linear_rgb(light.color) * light.illuminance});
        // The first light with shadows enabled gets the cascades. Later ones still light the
        // scene, but without shadows.
        if (!light.shadows_enabled || view.shadow_light >= 0) continue;
        view.shadow_light = static_cast<int>(view.lights.size()) - 1;
        view.shadow_depth_bias = light.shadow_depth_bias;
        view.shadow_normal_bias = light.shadow_normal_bias;
        const auto* config = world.get<CascadeShadowConfig>(e);
        const CascadeShadowConfig cascades = config ? *config : CascadeShadowConfigBuilder{}.build();
        std::optional<Aabb> casters;
        // Joins the boxes of all casters, those outside the camera's view included, because their
        // shadows can still fall into it.
        for (const Draw& d : draws) {
            if (!d.casts_shadow || !d.world_bounds) continue;
            casters = casters ? Aabb{min(casters->min, d.world_bounds->min), max(casters->max, d.world_bounds->max)} : *d.world_bounds;
        }
        // Nothing casts: no shadow map to render or sample (an empty scene costs no shadow pass).
        if (!casters) continue;
        view.cascades = fit_shadow_cascades(cascades, view.projection, aspect, view.camera, travel, casters,
                                            std::max(map_size.size, 16));
        // The uniform arrays in the shader and the ones filled in bind_lights hold max_cascades
        // entries; more cascades would be written past their end.
        if (static_cast<int>(view.cascades.size()) > shaders::max_cascades) view.cascades.resize(shaders::max_cascades);
    }
    if (!view.cascades.empty()) {
        // Must be the same size, with the same floor of 16, as the one given to the fit above,
        // since the cascades were computed for a map of that resolution.
        ensure_shadow_map(std::max(map_size.size, 16), static_cast<int>(view.cascades.size()));
        shadow_pass(view, draws);
    }

    // A setting of 0 becomes 1, which turns multisampling off, and 64 becomes 16.
    const int samples = world.get_resource<Msaa>() ? std::clamp(world.resource<Msaa>().samples, 1, 16) : 4;
    ensure_targets(framebuffer_width, framebuffer_height, samples);
    main_pass(world, view, draws);
    present(view);
    return true;
}

// Renders the depth of the casters, as seen from the light, into one layer per cascade. Each
// caster is drawn once per cascade, so 3 casters and 4 cascades make 12 draw calls.
void SceneRenderer::shadow_pass(const FrameView& view, const std::vector<Draw>& draws) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_map_.framebuffer.get());
    glViewport(0, 0, shadow_map_.size, shadow_map_.size);
    // The framebuffer has a depth attachment only, and without these two calls OpenGL 3.3 would
    // treat it as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Clearing obeys the depth mask too, so it has to be on before the loop clears a layer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // open and double-sided meshes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep surfaces, so that a lit
    // surface does not shadow itself through rounding.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadow_.program.get());
    for (std::size_t c = 0; c < view.cascades.size(); ++c) {
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadow_map_.depth_array.get(), 0, static_cast<GLint>(c));
        glClear(GL_DEPTH_BUFFER_BIT);
        for (const Draw& d : draws) {
            if (!d.casts_shadow) continue;
            upload_uniform_matrix(shadow_.at("u_clip_from_local"), view.cascades[c].clip_from_world * d.model);
            glBindVertexArray(d.mesh->vertex_array.get());
            // Triangles can be assumed here, because draw sets casts_shadow for triangle lists
            // only.
            if (d.mesh->indices) glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
            else glDrawArrays(GL_TRIANGLES, 0, d.mesh->count);
            ++last_draw_calls_;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Later draws count on a zero offset unless their material asks for one. Culling stays off,
    // but draw_one sets it for each draw.
    glPolygonOffset(0.0f, 0.0f);
}

// Sets uniforms of whichever program is current, so main_pass has to select the standard program
// before calling it.
void SceneRenderer::bind_lights(const FrameView& view) {
    auto& u = standard_;
    glUniform1i(u.at("u_light_count"), static_cast<GLint>(view.lights.size()));
    for (std::size_t i = 0; i < view.lights.size(); ++i) {
        // An array element has a name of its own, such as u_light_to_light[2]. These lookups go to
        // GL each time and bypass the cache in Uniforms::at.
        const std::string index = "[" + std::to_string(i) + "]";
        upload_uniform_vec3(glGetUniformLocation(u.program.get(), ("u_light_to_light" + index).c_str()), view.lights[i].to_light);
        upload_uniform_vec3(glGetUniformLocation(u.program.get(), ("u_light_illuminance" + index).c_str()), view.lights[i].illuminance);
    }
    glUniform1i(u.at("u_shadow_light"), view.shadow_light);
    glUniform1i(u.at("u_cascade_count"), static_cast<GLint>(view.cascades.size()));
    // The arrays are sent at full length with zeros in the unused places; the cascade count above
    // tells how many are filled.
    std::array<float, shaders::max_cascades> far_bounds{}, texels{};
    std::array<float, 16 * shaders::max_cascades> clips{};
    for (std::size_t c = 0; c < view.cascades.size(); ++c) {
        far_bounds[c] = view.cascades[c].far_bound;
        texels[c] = view.cascades[c].texel_size;
        // Matrices are packed back to back, so cascade 2 starts at float 32.
        std::memcpy(clips.data() + 16 * c, view.cascades[c].clip_from_world.m.data(), 16 * sizeof(float));
    }
    glUniform1fv(u.at("u_cascade_far"), shaders::max_cascades, far_bounds.data());
    glUniform1fv(u.at("u_cascade_texel"), shaders::max_cascades, texels.data());
    glUniformMatrix4fv(u.at("u_cascade_clip"), shaders::max_cascades, GL_FALSE, clips.data());
    glUniform1f(u.at("u_shadow_depth_bias"), view.shadow_depth_bias);
    glUniform1f(u.at("u_shadow_normal_bias"), view.shadow_normal_bias);
    glUniform1i(u.at("u_shadow_map"), shadow_unit);
    glActiveTexture(GL_TEXTURE0 + shadow_unit);
    // When nothing casts in this frame the map is not refreshed and may hold old depths, but the
    // cascade count sent with it is then 0.
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadow_map_.depth_array.get());
    upload_uniform_vec3(u.at("u_ambient"), view.ambient);
}

// Draws into the multisampled target in a fixed order, opaque, blended, then gizmos, and resolves
// the result for present. The later groups rely on the depth the opaque one has written.
void SceneRenderer::main_pass(ecs::World& world, const FrameView& view, std::vector<Draw>& draws) {
    glBindFramebuffer(GL_FRAMEBUFFER, targets_.multisampled.get());
    glViewport(0, 0, view.width, view.height);
    // This target holds linear colour that is encoded to sRGB on the way to the window, so the
    // clear colour has to be decoded first to come out unchanged.
    const Color clear = srgb_to_linear(view.clear);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The mesh builders wind their triangles counter-clockwise seen from outside; back-face
    // culling depends on this agreement.
    glFrontFace(GL_CCW);

    auto& u = standard_;
    glUseProgram(u.program.get());
    upload_uniform_matrix(u.at("u_view_proj"), view.view_proj);
    upload_uniform_matrix(u.at("u_view"), view.view);
    upload_uniform_vec3(u.at("u_camera_position"), view.camera.translation);
    upload_uniform_vec3(u.at("u_camera_forward"), view.camera.forward());
    glUniform1i(u.at("u_orthographic"), std::holds_alternative<OrthographicProjection>(view.projection));
    glUniform1f(u.at("u_exposure"), exposure_factor());
    glUniform1i(u.at("u_tonemap"), view.settings.tonemapping != Tonemapping::None);
    bind_lights(view);

    const GpuTexture* env_diffuse = nullptr;
    const GpuTexture* env_specular = nullptr;
    if (view.environment) {
        const auto find = [&](std::uint64_t id) -> const GpuTexture* {
            const auto it = textures_.find(id);
            // A 2D texture can't be bound to the cube map target, so an image uploaded as 2D is
            // treated as missing.
            return it != textures_.end() && it->second.texture && it->second.target == GL_TEXTURE_CUBE_MAP ? &it->second : nullptr;
        };
        env_diffuse = find(view.environment->diffuse_map.id());
        env_specular = find(view.environment->specular_map.id());
    }
    // Both maps are needed: with only one of them loaded, the environment light stays off.
    const bool has_environment = env_diffuse && env_specular;
    glUniform1i(u.at("u_has_environment"), has_environment);
    // Set even without an environment. Samplers start out at unit 0, where the shadow map is, and
    // GL refuses to draw when samplers of different types share a unit.
    glUniform1i(u.at("u_env_diffuse"), env_diffuse_unit);
    glUniform1i(u.at("u_env_specular"), env_specular_unit);
    if (has_environment) {
        // Filters across the edges between faces, which would otherwise show as lines, most of all
        // in the coarse mips.
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        glActiveTexture(GL_TEXTURE0 + env_diffuse_unit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, env_diffuse->texture.get());
        glActiveTexture(GL_TEXTURE0 + env_specular_unit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, env_specular->texture.get());
        glUniform1f(u.at("u_env_intensity"), view.environment->intensity);
        // The index of the coarsest level: 9 levels give 8.
        glUniform1f(u.at("u_env_max_lod"), static_cast<float>(env_specular->mip_levels - 1));
    }
    // Attributes a mesh does not carry read these constants.
    glVertexAttrib3f(attribute_normal, 0.0f, 0.0f, 1.0f);
    glVertexAttrib2f(attribute_uv, 0.0f, 0.0f);
    glVertexAttrib4f(attribute_color, 1.0f, 1.0f, 1.0f, 1.0f);

    // Sets the full material state for each draw, so the result does not depend on what was drawn
    // before it. That is what allows the blended list to be sorted freely.
    const auto draw_one = [&](const Draw& d) {
        const StandardMaterial& m = *d.material;
        const Color base = srgb_to_linear(m.base_color);
        glUniform4f(u.at("u_base_color"), base.r, base.g, base.b, base.a);
        // Passed on without decoding, unlike the base colour, because emissive values are linear
        // already.
        glUniform3f(u.at("u_emissive"), m.emissive.r, m.emissive.g, m.emissive.b);
        glUniform1f(u.at("u_roughness"), m.perceptual_roughness);
        glUniform1f(u.at("u_metallic"), m.metallic);
        glUniform1f(u.at("u_reflectance"), m.reflectance);
        glUniform1i(u.at("u_unlit"), m.unlit);
        glUniform1i(u.at("u_double_sided"), m.double_sided);
        glUniform1i(u.at("u_receive_shadows"), d.receives_shadow);
        upload_uniform_matrix(u.at("u_model"), d.model);
        // Normals need a matrix of their own: under a non-uniform scale the model matrix would
        // tilt them off the surface.
        glUniformMatrix3fv(u.at("u_normal_matrix"), 1, GL_FALSE, normal_matrix(d.model).data());
        if (m.cull_mode == CullMode::Back) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        const bool biased = m.depth_bias != 0.0f;
        if (biased) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            // The factor of 0 leaves out the slope term, so the shift is the same at any angle.
            // Negative values pull the surface toward the camera.
            glPolygonOffset(0.0f, m.depth_bias);
        }
        const GLenum mode = d.mesh->topology == Topology::LineList ? GL_LINES : GL_TRIANGLES;
        glBindVertexArray(d.mesh->vertex_array.get());
        if (d.mesh->indices) glDrawElements(mode, d.mesh->count, GL_UNSIGNED_INT, nullptr);
        else glDrawArrays(mode, 0, d.mesh->count);
        ++last_draw_calls_;
        if (biased) {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glPolygonOffset(0.0f, 0.0f);
        }
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque meshes can go in any order, as the depth test sorts out which one is in front.
    for (const Draw& d : draws) {
        if (d.material->alpha_mode == AlphaMode::Opaque) draw_one(d);
    }
    // Blended surfaces after every opaque one, farthest first; they test depth but do not write it,
    // so overlapping translucent layers all show.
    std::vector<Draw*> blended;
    for (Draw& d : draws) {
        if (d.material->alpha_mode != AlphaMode::Blend) continue;
        // A whole entity is sorted by the centre of its box, so the triangles within one mesh keep
        // their index order.
        const Vec3 centre = d.world_bounds ? (d.world_bounds->min + d.world_bounds->max) * 0.5f : transform_point(d.model, {});
        // The camera looks along −Z in view space, so a centre at z = −5 gets a depth of 5.
        d.view_depth = -transform_point(view.view, centre).z;
        blended.push_back(&d);
    }
    // Stable, so that entities at equal depth keep the order of the draw list.
    std::stable_sort(blended.begin(), blended.end(), [](const Draw* a, const Draw* b) { return a->view_depth > b->view_depth; });
    glEnable(GL_BLEND);
    // Alpha is blended with a source factor of one so that an opaque target stays opaque: 0.5 over
    // 1 gives 0.5 + 0.5 · 1 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Draw* d : blended) draw_one(*d);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);

    // Comes after the blended surfaces and before the resolve, so the lines lie over translucent
    // meshes and are multisampled like the rest.
    draw_gizmos(world, view);
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, targets_.multisampled.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targets_.resolved.get());
    // The copy from a multisampled to a plain framebuffer is what averages the samples. Depth is
    // left behind, as present does not use it.
    glBlitFramebuffer(0, 0, view.width, view.height, 0, 0, view.width, view.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Draws all lines of the frame with one instanced call, six vertices or two triangles per line.
// The line list itself is cleared by the caller, not here.
void SceneRenderer::draw_gizmos(ecs::World& world, const FrameView& view) {
    auto* gizmos = world.get_resource<Gizmos>();
    if (!gizmos || gizmos->lines().empty()) return;
    const GizmoConfig config = world.get_resource<GizmoConfigStore>() ? world.resource<GizmoConfigStore>().default_group : GizmoConfig{};
    if (!config.enabled) return;
    std::vector<float> data;
    data.reserve(gizmos->lines().size() * 10);
    for (const GizmoLine& line : gizmos->lines()) {
        const Color c = srgb_to_linear(line.color);
        data.insert(data.end(), {line.start.x, line.start.y, line.start.z, line.end.x, line.end.y, line.end.z, c.r, c.g, c.b, c.a});
    }
    glBindBuffer(GL_ARRAY_BUFFER, gizmo_buffer_.get());
    // Allocates the store anew each frame, so the driver need not wait for a draw that still reads
    // the old content.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    auto& u = gizmo_;
    glUseProgram(u.program.get());
    upload_uniform_matrix(u.at("u_view_proj"), view.view_proj);
    glUniform2f(u.at("u_viewport"), static_cast<float>(view.width), static_cast<float>(view.height));
    // The configured width is scaled with the display: a width of 2 at a content scale of 2
    // becomes 4.
    glUniform1f(u.at("u_width"), config.line_width * view.content_scale);
    glUniform1f(u.at("u_depth_bias"), std::clamp(config.depth_bias, -1.0f, 1.0f));
    // Fully in front needs no depth test at all: the lines then never fight the surface they lie on.
    if (config.depth_bias <= -1.0f) glDisable(GL_DEPTH_TEST);
    else glDepthFunc(GL_LEQUAL);
    // Lines test depth but do not write it, so crossing translucent lines do not cut each other
    // off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(gizmo_vertex_array_.get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(gizmos->lines().size()));
    ++last_draw_calls_;
    // Restores the depth state whichever branch was taken above.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::present(const FrameView& view) {
    // Stays bound after the return: the overlays draw on the window next, and read_back reads from
    // it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, view.width, view.height);
    // The full-screen draw has to replace each pixel whatever the earlier passes left enabled.
    // These three settings also stay off for the overlays.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The camera's setting picks between two programs built from the same source, so the shader
    // needs no run-time switch for FXAA.
    auto& u = view.fxaa ? present_fxaa_ : present_plain_;
    glUseProgram(u.program.get());
    glActiveTexture(GL_TEXTURE0 + image_unit);
    glBindTexture(GL_TEXTURE_2D, targets_.resolved_color.get());
    glUniform1i(u.at("u_image"), image_unit);
    glUniform1i(u.at("u_dither"), view.settings.deband_dither);
    glBindVertexArray(empty_vertex_array_.get());
    // There is no vertex buffer behind this call: the vertex shader has to make up the three
    // corners by itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

} // namespace render
