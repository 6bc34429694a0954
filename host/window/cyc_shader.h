// One-pass GLSL shader presets drawn on SDL's "opengl" renderer with OpenGL 3.3 calls. A preset is a ".glsl"
// source holding both stages (selected by VERTEX and FRAGMENT), or a ".glslp" file naming one such source.
// Main thread, in the renderer's GL context.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>

struct CycShaderGl {
    const GLubyte*(APIENTRY* GetString)(GLenum name);
    void(APIENTRY* GetIntegerv)(GLenum name, GLint* data);
    GLboolean(APIENTRY* IsEnabled)(GLenum capability);
    void(APIENTRY* Enable)(GLenum capability);
    void(APIENTRY* Disable)(GLenum capability);
    PFNGLACTIVETEXTUREPROC ActiveTexture;
    void(APIENTRY* BindTexture)(GLenum target, GLuint texture);
    void(APIENTRY* Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    PFNGLCREATESHADERPROC CreateShader;
    PFNGLSHADERSOURCEPROC ShaderSource;
    PFNGLCOMPILESHADERPROC CompileShader;
    PFNGLGETSHADERIVPROC GetShaderiv;
    PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
    PFNGLDELETESHADERPROC DeleteShader;
    PFNGLCREATEPROGRAMPROC CreateProgram;
    PFNGLATTACHSHADERPROC AttachShader;
    PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
    PFNGLLINKPROGRAMPROC LinkProgram;
    PFNGLGETPROGRAMIVPROC GetProgramiv;
    PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
    PFNGLUSEPROGRAMPROC UseProgram;
    PFNGLDELETEPROGRAMPROC DeleteProgram;
    PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
    PFNGLUNIFORM1IPROC Uniform1i;
    PFNGLUNIFORM2FPROC Uniform2f;
    PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
    PFNGLBINDVERTEXARRAYPROC BindVertexArray;
    PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
    PFNGLGENBUFFERSPROC GenBuffers;
    PFNGLBINDBUFFERPROC BindBuffer;
    PFNGLBUFFERDATAPROC BufferData;
    PFNGLDELETEBUFFERSPROC DeleteBuffers;
    PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
    PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
    PFNGLGENSAMPLERSPROC GenSamplers;
    PFNGLBINDSAMPLERPROC BindSampler;
    PFNGLSAMPLERPARAMETERIPROC SamplerParameteri;
    PFNGLDELETESAMPLERSPROC DeleteSamplers;
    void(APIENTRY* DrawArrays)(GLenum mode, GLint first, GLsizei count);
};

struct CycShader {
    CycShaderGl gl;
    SDL_GLContext context;
    GLuint program, vertex_array, vertex_buffer, sampler;
    GLint u_texture, u_input_size, u_texture_size, u_output_size, u_frame_count, u_frame_direction;
    GLint filter; // 0: none given
    GLint wrap;   // GL_CLAMP_TO_EDGE unless the preset says otherwise
    int32_t frame_count;
};

// Why a preset was not used, naming the file where a file was the reason ("p.glsl is a FIFO, not a regular
// file"). `missing`: the preset's own name names nothing.
struct CycShaderWhy {
    char text[1280];
    bool missing;
};

// --- cyc_shader/preset.cpp ---

// Puts the reason into `why` when it is given, as printf formats it; always false.
bool cyc_shader_refuse(CycShaderWhy* why, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The GLSL source of a ".glsl" file, or of the one a ".glslp" preset names (its filter and wrap mode go to
// the outputs). Null for anything else, with the reason in `why` when given; the caller frees the text. Only
// regular files are opened, so a pipe or a device at either name is refused at once.
char* load_preset(const char* path, GLint* filter, GLint* wrap, CycShaderWhy* why = nullptr);

// --- cyc_shader/shader.cpp ---

int cyc_shader_available();
// Null when the renderer is not OpenGL 3.3 or the preset does not load, compile or link, with the reason in
// `why` when given.
CycShader* cyc_shader_create(SDL_Renderer* renderer, const char* preset_path, CycShaderWhy* why = nullptr);
// The stage define goes after the source's "#version" line, or after "#version 130" when it has none.
GLuint compile(CycShader* shader, GLenum stage, const char* source, const char* stage_define);
// `destination` is in the renderer's logical units. 0: nothing drawn, the caller copies with SDL.
int cyc_shader_draw(CycShader* shader, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                    const SDL_Rect* destination, int linear);
// With `lost` (the device was reset) no GL call is made.
void cyc_shader_destroy(CycShader* shader, int lost);
