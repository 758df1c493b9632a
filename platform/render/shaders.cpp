/*
 * Holds the GLSL sources for lit meshes, shadow depth, gizmo lines and the final image, and turns
 * source text into linked programs. Lit colour stays linear, exposed and optionally tone mapped,
 * until the present fragment shader encodes it to sRGB, so a framebuffer that also converts to
 * sRGB would encode twice. The sources meet the C++ side only through attribute locations and
 * uniform names, so a change to either must be made on both sides. The present fragment source has
 * no version line: the text put in front of it must supply that first, then USE_FXAA.
 */
#include "platform/render/shaders.h"

#include "platform/render/gl_objects.h"

#include <stdexcept>

namespace render::shaders {

// Attribute locations 0 to 3 are fixed here and must match the mesh's vertex array. The normal is
// passed on unnormalised, since interpolation would change its length anyway and the fragment
// shader normalises it. v_view_depth negates view-space z because the camera looks down -z: a
// point at z = -12 gets depth 12, the positive distance the cascade limits are compared with.
const char* const standard_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_view;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out float v_view_depth;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = u_normal_matrix * a_normal;
    v_color = a_color;
    v_view_depth = -(u_view * world).z;
    gl_Position = u_view_proj * world;
}
)";

// Cascade limits must ascend, as the first one beyond the depth wins: with limits 10 and 30, depth
// 12 picks cascade 1, and depth 40 counts as lit. Roughness is floored at 0.089 and n·v at 1e-4 to
// keep the specular denominators off zero. Reflectance 0.5 gives a non-metal f0 of 0.16 * 0.25 =
// 0.04. Unlit surfaces return before exposure and tone mapping. The shadow sampler needs a texture
// with depth comparison enabled, on a different unit from the cube samplers even when no
// environment is used, because GL rejects draws whose differently typed samplers share a unit.
const char* const standard_fragment = R"(#version 330 core
#define MAX_LIGHTS 8
#define MAX_CASCADES 4
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in float v_view_depth;
out vec4 frag_color;

uniform vec4 u_base_color;      // linear
uniform vec3 u_emissive;        // linear, added after exposure
uniform float u_roughness;      // perceptual
uniform float u_metallic;
uniform float u_reflectance;
uniform bool u_unlit;
uniform bool u_double_sided;
uniform bool u_receive_shadows;

uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
uniform bool u_orthographic;
uniform float u_exposure;
uniform bool u_tonemap;

uniform vec3 u_ambient;         // luminance, cd/m^2
uniform int u_light_count;
uniform vec3 u_light_to_light[MAX_LIGHTS];  // unit vector toward the light
uniform vec3 u_light_illuminance[MAX_LIGHTS];  // linear colour times lux
uniform int u_shadow_light;     // index of the light with the shadow map, or -1

uniform sampler2DArrayShadow u_shadow_map;
uniform int u_cascade_count;
uniform float u_cascade_far[MAX_CASCADES];
uniform mat4 u_cascade_clip[MAX_CASCADES];
uniform float u_cascade_texel[MAX_CASCADES];
uniform float u_shadow_depth_bias;
uniform float u_shadow_normal_bias;

uniform bool u_has_environment;
uniform samplerCube u_env_diffuse;
uniform samplerCube u_env_specular;
uniform float u_env_intensity;
uniform float u_env_max_lod;

const float PI = 3.14159265359;

vec3 aces_fitted(vec3 color) {
    const mat3 input_mat = mat3(0.59719, 0.07600, 0.02840, 0.35458, 0.90834, 0.13383, 0.04823, 0.01566, 0.83777);
    const mat3 output_mat = mat3(1.60475, -0.10208, -0.00327, -0.53108, 1.10813, -0.07276, -0.07367, -0.00605, 1.07602);
    vec3 v = input_mat * color;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return clamp(output_mat * (a / b), 0.0, 1.0);
}

float d_ggx(float roughness, float noh) {
    float a = noh * roughness;
    float k = roughness / (1.0 - noh * noh + a * a);
    return k * k / PI;
}

float v_smith_ggx_correlated(float roughness, float nov, float nol) {
    float a2 = roughness * roughness;
    float lv = nol * sqrt((nov - a2 * nov) * nov + a2);
    float ll = nov * sqrt((nol - a2 * nol) * nol + a2);
    return 0.5 / (lv + ll);
}

vec3 f_schlick(vec3 f0, float voh) {
    return f0 + (vec3(1.0) - f0) * pow(1.0 - voh, 5.0);
}

// Karis' analytic fit of the split-sum environment BRDF.
vec3 env_brdf_approx(vec3 f0, float perceptual_roughness, float nov) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = perceptual_roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nov)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

float shadow_visibility(vec3 normal, vec3 to_light) {
    if (!u_receive_shadows || u_cascade_count == 0) return 1.0;
    int cascade = -1;
    for (int i = 0; i < MAX_CASCADES; ++i) {
        if (i < u_cascade_count && v_view_depth < u_cascade_far[i]) { cascade = i; break; }
    }
    if (cascade < 0) return 1.0;
    vec3 p = v_world + normal * (u_shadow_normal_bias * u_cascade_texel[cascade]) + to_light * u_shadow_depth_bias;
    vec4 clip = u_cascade_clip[cascade] * vec4(p, 1.0);
    vec3 uvz = clip.xyz * 0.5 + 0.5;
    if (any(lessThan(uvz, vec3(0.0))) || any(greaterThan(uvz, vec3(1.0)))) return 1.0;
    // 16-tap rotated disc of bilinear comparisons: soft edges without a blocker search.
    const vec2 disc[16] = vec2[16](
        vec2(-0.942, -0.399), vec2(0.946, -0.769), vec2(-0.094, -0.929), vec2(0.345, 0.294),
        vec2(-0.916, 0.458), vec2(-0.815, -0.879), vec2(-0.383, 0.277), vec2(0.975, 0.756),
        vec2(0.443, -0.975), vec2(0.537, -0.474), vec2(-0.265, -0.419), vec2(0.792, 0.191),
        vec2(-0.242, 0.997), vec2(-0.814, 0.914), vec2(0.200, 0.786), vec2(0.144, -0.141));
    vec2 texel = 1.0 / vec2(textureSize(u_shadow_map, 0).xy);
    float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    mat2 rot = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
    // Four spread taps first: away from shadow edges they agree, and the other twelve are skipped.
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 offset = rot * disc[i * 4] * texel * 2.5;
        lit += texture(u_shadow_map, vec4(uvz.xy + offset, float(cascade), uvz.z));
    }
    if (lit < 0.001 || lit > 3.999) return lit * 0.25;
    for (int i = 0; i < 16; ++i) {
        if (i % 4 == 0) continue;
        vec2 offset = rot * disc[i] * texel * 2.5;
        lit += texture(u_shadow_map, vec4(uvz.xy + offset, float(cascade), uvz.z));
    }
    return lit / 16.0;
}

vec3 cube_direction(vec3 world_direction) {
    return vec3(world_direction.x, world_direction.y, -world_direction.z);
}

void main() {
    vec4 base = u_base_color * v_color;
    if (u_unlit) {
        frag_color = base;
        return;
    }
    vec3 n = normalize(v_normal);
    if (u_double_sided && !gl_FrontFacing) n = -n;
    vec3 v = u_orthographic ? -u_camera_forward : normalize(u_camera_position - v_world);
    float nov = max(dot(n, v), 1e-4);

    float perceptual = clamp(u_roughness, 0.089, 1.0);
    float roughness = perceptual * perceptual;
    vec3 diffuse_color = base.rgb * (1.0 - u_metallic);
    vec3 f0 = 0.16 * u_reflectance * u_reflectance * (1.0 - u_metallic) + base.rgb * u_metallic;

    vec3 luminance = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= u_light_count) break;
        vec3 l = u_light_to_light[i];
        float nol = dot(n, l);
        if (nol <= 0.0) continue;
        vec3 h = normalize(l + v);
        float noh = clamp(dot(n, h), 0.0, 1.0);
        float loh = clamp(dot(l, h), 0.0, 1.0);
        vec3 specular = d_ggx(roughness, noh) * v_smith_ggx_correlated(roughness, nov, nol) * f_schlick(f0, loh);
        vec3 diffuse = diffuse_color / PI;
        float visibility = i == u_shadow_light ? shadow_visibility(n, l) : 1.0;
        luminance += (diffuse + specular) * u_light_illuminance[i] * nol * visibility;
    }

    vec3 specular_ambient = env_brdf_approx(f0, perceptual, nov);
    luminance += (diffuse_color + specular_ambient) * u_ambient;
    if (u_has_environment) {
        vec3 irradiance = texture(u_env_diffuse, cube_direction(n)).rgb;
        vec3 r = reflect(-v, n);
        vec3 radiance = textureLod(u_env_specular, cube_direction(r), perceptual * u_env_max_lod).rgb;
        luminance += (diffuse_color * irradiance + specular_ambient * radiance) * u_env_intensity;
    }

    vec3 exposed = luminance * u_exposure + u_emissive;
    frag_color = vec4(u_tonemap ? aces_fitted(exposed) : exposed, base.a);
}
)";

// Reads only the position, at the same location 0 as the standard shader, so a mesh's vertex array
// serves both passes. The single matrix goes straight from local to light clip space; it must
// agree with the model and cascade matrices used in the lit pass, or shadows shift away from their
// casters.
const char* const shadow_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_clip_from_local;
void main() { gl_Position = u_clip_from_local * vec4(a_position, 1.0); }
)";

// Empty on purpose: depth is written by the fixed-function stage, and with no colour output the
// framebuffer needs no colour attachment.
const char* const shadow_fragment = R"(#version 330 core
void main() {}
)";

// Expands a segment into a quad from six vertices without a corner buffer, so start, end and
// colour must advance per instance and vertex ids must run from 0 to 5. With near distances da =
// -1 and db = 3, the start moves a quarter of the way to the end; a segment wholly behind goes
// outside the clip volume. A zero-length segment falls back to direction (1, 0) and becomes a
// square u_width wide. Bias -1 takes any depth to -1, 0 leaves it alone and 1 takes it to 1.
// Multiplying by c.w cancels the later perspective divide.
const char* const gizmo_vertex = R"(#version 330 core
layout(location = 0) in vec3 a_start;
layout(location = 1) in vec3 a_end;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec2 u_viewport;      // framebuffer pixels
uniform float u_width;        // framebuffer pixels
uniform float u_depth_bias;   // -1 front ... 1 back
out vec4 v_color;
void main() {
    // Two triangles: (along, side) per corner.
    const vec2 corners[6] = vec2[6](vec2(0, -1), vec2(1, -1), vec2(1, 1), vec2(0, -1), vec2(1, 1), vec2(0, 1));
    vec2 corner = corners[gl_VertexID];
    vec4 a = u_view_proj * vec4(a_start, 1.0);
    vec4 b = u_view_proj * vec4(a_end, 1.0);
    // Clip the segment to the near plane (z = -w) before the divide.
    float da = a.z + a.w, db = b.z + b.w;
    if (da < 0.0 && db < 0.0) { gl_Position = vec4(2.0, 2.0, 2.0, 1.0); v_color = vec4(0.0); return; }
    if (da < 0.0) a = mix(a, b, da / (da - db));
    if (db < 0.0) b = mix(b, a, db / (db - da));
    vec2 sa = a.xy / a.w * 0.5 * u_viewport;
    vec2 sb = b.xy / b.w * 0.5 * u_viewport;
    vec2 along = sb - sa;
    float len = length(along);
    vec2 dir = len > 1e-4 ? along / len : vec2(1.0, 0.0);
    vec2 side = vec2(-dir.y, dir.x);
    vec4 c = mix(a, b, corner.x);
    // Half a width past each end, so joined segments meet without notches.
    vec2 screen = mix(sa, sb, corner.x) + side * corner.y * u_width * 0.5 + dir * (corner.x * 2.0 - 1.0) * u_width * 0.5;
    float z = c.z / c.w;
    z = u_depth_bias >= 0.0 ? z + u_depth_bias * (1.0 - z) : z + u_depth_bias * (z + 1.0);
    gl_Position = vec4(screen / (0.5 * u_viewport) * c.w, z * c.w, c.w);
    v_color = a_color;
}
)";

// The colour is the same at all six corners, so interpolation leaves it unchanged; it is written
// as given, with no lighting, exposure or tone mapping.
const char* const gizmo_fragment = R"(#version 330 core
in vec4 v_color;
out vec4 frag_color;
void main() { frag_color = v_color; }
)";

// Builds one triangle covering the screen from vertex ids 0, 1 and 2, with no attributes, though a
// core profile still needs a vertex array bound. The ids give uv (0,0), (2,0) and (0,2), hence
// positions (-1,-1), (3,-1) and (-1,3); after clipping, the visible part spans uv 0 to 1 exactly.
// A single triangle also avoids the diagonal seam of a two-triangle quad.
const char* const present_vertex = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled twice, with USE_FXAA 0 and 1: a uniform switch would leave the software rasteriser
// running the FXAA code masked for every pixel.
const char* const present_fragment = R"(
in vec2 v_uv;
out vec4 frag_color;
uniform sampler2D u_image;   // display-linear colour
uniform bool u_dither;

vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
float luma(vec3 c) { return sqrt(dot(c, vec3(0.299, 0.587, 0.114))); }
vec3 fetch(vec2 uv) { return texture(u_image, uv).rgb; }
float luma_at(vec2 uv) { return luma(fetch(uv)); }

// FXAA in its compact form (Lottes): the local luma gradient gives the edge direction, and two
// pairs of taps along it blend across the edge. Nine fetches and no loop: the searching variant
// cost llvmpipe about four times as much, since it runs every branch of a pixel group masked.
vec3 fxaa(vec2 uv) {
    const float reduce_min = 1.0 / 128.0;
    const float reduce_mul = 1.0 / 8.0;
    const float span_max = 8.0;
    vec2 texel = 1.0 / vec2(textureSize(u_image, 0));
    vec3 center = fetch(uv);
    float lnw = luma_at(uv + vec2(-texel.x, texel.y));
    float lne = luma_at(uv + vec2(texel.x, texel.y));
    float lsw = luma_at(uv + vec2(-texel.x, -texel.y));
    float lse = luma_at(uv + vec2(texel.x, -texel.y));
    float lm = luma(center);
    float lmin = min(lm, min(min(lnw, lne), min(lsw, lse)));
    float lmax = max(lm, max(max(lnw, lne), max(lsw, lse)));
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.25 * reduce_mul, reduce_min);
    float rcp_dir_min = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp_dir_min, vec2(-span_max), vec2(span_max)) * texel;
    vec3 a = 0.5 * (fetch(uv + dir * (1.0 / 3.0 - 0.5)) + fetch(uv + dir * (2.0 / 3.0 - 0.5)));
    vec3 b = a * 0.5 + 0.25 * (fetch(uv - dir * 0.5) + fetch(uv + dir * 0.5));
    float lb = luma(b);
    return (lb < lmin || lb > lmax) ? a : b;
}

void main() {
#if USE_FXAA
    vec3 color = fxaa(v_uv);
#else
    vec3 color = fetch(v_uv);
#endif
    vec3 srgb = to_srgb(color);
    if (u_dither) {
        // Interleaved gradient noise, one 8-bit step peak to peak: breaks up banding in gradients.
        float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
        srgb += (noise - 0.5) / 255.0;
    }
    frag_color = vec4(srgb, 1.0);
}
)";

} // namespace render::shaders

namespace render::gl {

namespace {

// Compiles one stage and returns a raw name that the caller must delete. Failure throws with the
// driver's log instead of returning 0, so link_program needs no check of its own.
GLuint compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // The null length array makes GL read up to the terminating zero. GL copies the text during
    // this call, so the pointer need not outlive it.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Compilation reports errors through this status rather than through a return value, so it has
    // to be queried before the shader is used.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // GL cuts a longer log to fit and terminates it, so the buffer is always a valid C string;
        // zero-filling covers an empty log.
        char log[4096] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        // Nothing owns the raw name, so it is deleted before the throw, and only after its log has
        // been read.
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

} // namespace

// Builds a program from complete sources, version line included. Both stages compile before the
// program is created. Mismatches between them, such as a fragment input the vertex stage never
// writes with the same type, surface at the link and not in compile.
Program link_program(const std::string& vertex_source, const std::string& fragment_source) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source);
    // Held in a Program from the start: the failure path below has no explicit delete and leaves
    // the cleanup to this object.
    Program program(glCreateProgram());
    glAttachShader(program.get(), vs);
    glAttachShader(program.get(), fs);
    glLinkProgram(program.get());
    // Deleting an attached shader only marks it; GL keeps it until the program lets go of it.
    // Doing this before the status check lets the success and failure paths share the cleanup.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        // The link log belongs to the program, so it is still readable here although both shaders
        // have been marked for deletion.
        char log[4096] = {};
        glGetProgramInfoLog(program.get(), sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    // Ownership passes to the caller. Uniforms start at zero after a link, so samplers all point
    // at unit 0 until they are set.
    return program;
}

} // namespace render::gl
