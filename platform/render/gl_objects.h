// Move-only owners of OpenGL names; each deletes its name in its destructor. Only the render
// thread (the main thread) creates or destroys them. A name outliving its context (the window was
// closed first) is simply dropped: the context took it along, and libepoxy aborts on any GL call
// made without a current context.
#pragma once
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <string>
#include <utility>

namespace render::gl {

template <void (*Delete)(GLuint)>
class Name {
public:
    Name() = default;
    explicit Name(GLuint name) : name_(name) {}
    Name(const Name&) = delete;
    Name& operator=(const Name&) = delete;
    Name(Name&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    Name& operator=(Name&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    ~Name() { reset(); }
    void reset() {
        if (name_ != 0 && glfwGetCurrentContext() != nullptr) Delete(name_);
        name_ = 0;
    }
    [[nodiscard]] GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

private:
    GLuint name_ = 0;
};

inline void delete_buffer(GLuint n) { glDeleteBuffers(1, &n); }
inline void delete_vertex_array(GLuint n) { glDeleteVertexArrays(1, &n); }
inline void delete_texture(GLuint n) { glDeleteTextures(1, &n); }
inline void delete_framebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
inline void delete_renderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
inline void delete_program(GLuint n) { glDeleteProgram(n); }

using Buffer = Name<delete_buffer>;
using VertexArray = Name<delete_vertex_array>;
using Texture = Name<delete_texture>;
using Framebuffer = Name<delete_framebuffer>;
using Renderbuffer = Name<delete_renderbuffer>;
using Program = Name<delete_program>;

inline Buffer make_buffer() { GLuint n = 0; glGenBuffers(1, &n); return Buffer(n); }
inline VertexArray make_vertex_array() { GLuint n = 0; glGenVertexArrays(1, &n); return VertexArray(n); }
inline Texture make_texture() { GLuint n = 0; glGenTextures(1, &n); return Texture(n); }
inline Framebuffer make_framebuffer() { GLuint n = 0; glGenFramebuffers(1, &n); return Framebuffer(n); }
inline Renderbuffer make_renderbuffer() { GLuint n = 0; glGenRenderbuffers(1, &n); return Renderbuffer(n); }

// Compiles and links; throws std::runtime_error with the driver's log on failure (a shader that
// does not compile is a defect of the program, not of the user's input).
Program link_program(const std::string& vertex_source, const std::string& fragment_source);

} // namespace render::gl
