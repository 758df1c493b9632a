// The GPU side of the scene: uploaded meshes and images, the shadow map, the multisampled offscreen
// target and the passes that draw one camera's view into the window's default framebuffer.
// Created on the main thread with the window's context current; used only there.
#pragma once
#include "platform/ecs/world.h"
#include "platform/render/gl_objects.h"
#include "platform/render/mesh.h"
#include "platform/render/render_resources.h"
#include "platform/render/texture.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace render {

class SceneRenderer {
public:
    SceneRenderer();

    // Uploads added or changed assets and frees the GPU copies of released ones.
    void sync_assets(ecs::World& world);
    // Draws the first active camera's view into the default framebuffer of the given size (pixels).
    // False when there is no camera to draw through or nothing to draw; the framebuffer, cleared
    // to the clear colour by the frame's start, is then left as it was.
    bool draw(ecs::World& world, int framebuffer_width, int framebuffer_height, float content_scale);
    [[nodiscard]] RenderStats stats() const;

    struct GpuMesh {
        gl::VertexArray vertex_array;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei count = 0;
        Topology topology = Topology::TriangleList;
        std::optional<Aabb> bounds;
    };
    struct GpuTexture {
        gl::Texture texture;
        GLenum target = GL_TEXTURE_2D;
        int mip_levels = 1;
    };

private:
    struct Uniforms {
        gl::Program program;
        std::unordered_map<const char*, GLint> locations;
        GLint at(const char* name);
    };
    struct Targets {
        int width = 0, height = 0, samples = 0;
        gl::Framebuffer multisampled;
        gl::Renderbuffer color, depth;
        gl::Framebuffer resolved;
        gl::Texture resolved_color;
    };
    struct ShadowMap {
        int size = 0, layers = 0;
        gl::Texture depth_array;
        gl::Framebuffer framebuffer;
    };
    struct FrameView;
    struct Draw;

    void ensure_targets(int width, int height, int samples);
    void ensure_shadow_map(int size, int layers);
    void shadow_pass(const FrameView& view, const std::vector<Draw>& draws);
    void main_pass(ecs::World& world, const FrameView& view, std::vector<Draw>& draws);
    void draw_gizmos(ecs::World& world, const FrameView& view);
    void present(const FrameView& view);
    void bind_lights(const FrameView& view);

    Uniforms standard_;
    Uniforms shadow_;
    Uniforms gizmo_;
    Uniforms present_plain_;
    Uniforms present_fxaa_;
    gl::VertexArray empty_vertex_array_;
    gl::VertexArray gizmo_vertex_array_;
    gl::Buffer gizmo_buffer_;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    Targets targets_;
    ShadowMap shadow_map_;
    std::size_t last_draw_calls_ = 0;
};

} // namespace render
