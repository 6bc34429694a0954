// Compiling a preset and drawing the picture texture through it, with the renderer's GL state kept intact.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/window/cyc_shader.h"
#include "util/file.h"

namespace {

// Builds a GL program from a preset and draws an SDL texture through it in the middle of SDL's own
// rendering. cyc_shader_create checks the renderer and context, loads the GL functions, then
// compiles, links and makes the quad, sampler and uniform locations that later draws reuse.
// cyc_shader_draw flushes SDL's queue, saves the GL state, draws and puts the state back, so that
// SDL's idea of the state stays true. The GL objects belong to the context that was current at
// creation, and both drawing and deleting compare against it.
constexpr size_t kMaxPath = 1024;
constexpr int kLogSize = 512; // 511 characters and the terminator

// The quad as a triangle strip: (VertexCoord x, y, TexCoord u, v), texture rows flipped.
const float vertices[16] = {0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0};

bool resolve(CycShaderGl* gl) {
    bool all = true;
    auto get = [&all](auto& slot, const char* name) {
        // `slot` is a reference, and the cast needs the plain pointer type, so the reference is
        // stripped first.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(SDL_GL_GetProcAddress(name));
        // The loop of lookups goes on after a miss; the caller gets a single answer for the whole
        // table.
        if (!slot) all = false;
    };
// One name serves for both the field and the GL function: CYC_GL(Enable) fills gl->Enable from
// "glEnable".
#define CYC_GL(name) get(gl->name, "gl" #name)
    CYC_GL(GetString);
    CYC_GL(GetIntegerv);
    CYC_GL(IsEnabled);
    CYC_GL(Enable);
    CYC_GL(Disable);
    CYC_GL(ActiveTexture);
    CYC_GL(BindTexture);
    CYC_GL(Viewport);
    CYC_GL(CreateShader);
    CYC_GL(ShaderSource);
    CYC_GL(CompileShader);
    CYC_GL(GetShaderiv);
    CYC_GL(GetShaderInfoLog);
    CYC_GL(DeleteShader);
    CYC_GL(CreateProgram);
    CYC_GL(AttachShader);
    CYC_GL(BindAttribLocation);
    CYC_GL(LinkProgram);
    CYC_GL(GetProgramiv);
    CYC_GL(GetProgramInfoLog);
    CYC_GL(UseProgram);
    CYC_GL(DeleteProgram);
    CYC_GL(GetUniformLocation);
    CYC_GL(Uniform1i);
    CYC_GL(Uniform2f);
    CYC_GL(GenVertexArrays);
    CYC_GL(BindVertexArray);
    CYC_GL(DeleteVertexArrays);
    CYC_GL(GenBuffers);
    CYC_GL(BindBuffer);
    CYC_GL(BufferData);
    CYC_GL(DeleteBuffers);
    CYC_GL(VertexAttribPointer);
    CYC_GL(EnableVertexAttribArray);
    CYC_GL(GenSamplers);
    CYC_GL(BindSampler);
    CYC_GL(SamplerParameteri);
    CYC_GL(DeleteSamplers);
    CYC_GL(DrawArrays);
#undef CYC_GL
    return all;
}

bool is_opengl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The whole name must match, so SDL's "opengles2" renderer is not taken.
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
           std::strcmp(info.name, "opengl") == 0;
}

bool version_at_least_33(const CycShaderGl& gl) {
    const char* version = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
    int major = 0, minor = 0;
    // Desktop GL starts this string with the version: "4.6.0" gives 4 and 6 and passes, "3.2.0"
    // fails. An OpenGL ES string starts with words, so no number is read and it fails too.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    return major > 3 || (major == 3 && minor >= 3);
}

// A preset under "assets/shaders/" is looked for among the program's assets first (beside it, or where an
// installed copy keeps them). When neither is used, the reason is that of the copy among the assets unless
// that one is missing.
char* load_source(const char* path, GLint* filter, GLint* wrap, CycShaderWhy* why) {
    CycShaderWhy beside{};
    bool tried_beside = false;
    // 15 is the length of "assets/shaders/", so this compares the prefix only.
    if (std::strncmp(path, "assets/shaders/", 15) == 0) {
        const std::string joined = (program_data_folder() / path).string();
        if (joined.size() < kMaxPath) {
            tried_beside = true;
            // A failed try leaves `filter` and `wrap` untouched, so the second try below starts
            // from the same defaults.
            if (char* source = load_preset(joined.c_str(), filter, wrap, &beside)) return source;
        }
    }
    char* source = load_preset(path, filter, wrap, why);
    // If the copy among the assets has a bad key and the plain path names nothing, the bad key is
    // reported instead of "not found". `tried_beside` keeps an empty `beside` from replacing a
    // real reason when the joined path was too long.
    if (!source && why && tried_beside && !beside.missing && why->missing) *why = beside;
    return source;
}

// On failure the program stays in `s`, and cyc_shader_destroy deletes it.
bool link(CycShader* s, GLuint vertex, GLuint fragment) {
    CycShaderGl& gl = s->gl;
    s->program = gl.CreateProgram();
    if (!s->program) return false;
    gl.AttachShader(s->program, vertex);
    gl.AttachShader(s->program, fragment);
    // Attribute locations take effect only at the next link, so they are bound before it. 0 and 1
    // must match the pointers set in make_quad.
    gl.BindAttribLocation(s->program, 0, "VertexCoord");
    gl.BindAttribLocation(s->program, 1, "TexCoord");
    gl.LinkProgram(s->program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(s->program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return true;
    char log[kLogSize] = {};
    gl.GetProgramInfoLog(s->program, kLogSize - 1, nullptr, log);
    std::fprintf(stderr, "[Video shader] link: %s\n", log);
    return false;
}

// Needs a linked program, for the uniform locations, and the preset's wrap mode already in `s`.
void make_quad(CycShader* s) {
    CycShaderGl& gl = s->gl;
    GLint previous_array = 0, previous_buffer = 0;
    gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous_array);
    gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous_buffer);
    gl.GenVertexArrays(1, &s->vertex_array);
    gl.BindVertexArray(s->vertex_array);
    gl.GenBuffers(1, &s->vertex_buffer);
    // VertexAttribPointer records the buffer bound at the time of the call, so the buffer has to
    // be bound before the two pointers are set.
    gl.BindBuffer(GL_ARRAY_BUFFER, s->vertex_buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    // A vertex is four floats, hence the stride of 16 bytes: the position is at byte 0 and the
    // texture coordinate at byte 8, after two floats.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.EnableVertexAttribArray(1);
    gl.GenSamplers(1, &s->sampler);
    gl.SamplerParameteri(s->sampler, GL_TEXTURE_WRAP_S, s->wrap);
    gl.SamplerParameteri(s->sampler, GL_TEXTURE_WRAP_T, s->wrap);
    gl.BindVertexArray(static_cast<GLuint>(previous_array));
    // The array buffer binding is not part of the vertex array, so it is put back separately.
    gl.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous_buffer));
    // A uniform that the source does not use gets location -1, and GL ignores values set there, so
    // a preset need not declare them all.
    s->u_texture = gl.GetUniformLocation(s->program, "Texture");
    s->u_input_size = gl.GetUniformLocation(s->program, "InputSize");
    s->u_texture_size = gl.GetUniformLocation(s->program, "TextureSize");
    s->u_output_size = gl.GetUniformLocation(s->program, "OutputSize");
    s->u_frame_count = gl.GetUniformLocation(s->program, "FrameCount");
    s->u_frame_direction = gl.GetUniformLocation(s->program, "FrameDirection");
}

// The renderer's GL state that a draw changes.
struct SavedState {
    GLboolean blend, scissor, texture_2d;
    GLint viewport[4], program, vertex_array, active_texture, texture, sampler;
};

SavedState save(const CycShaderGl& gl) {
    SavedState saved{};
    saved.blend = gl.IsEnabled(GL_BLEND);
    saved.scissor = gl.IsEnabled(GL_SCISSOR_TEST);
    gl.GetIntegerv(GL_VIEWPORT, saved.viewport);
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &saved.program);
    gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved.vertex_array);
    // The active unit is read before unit 0 is selected, or its old value would be lost. The
    // texture, sampler and GL_TEXTURE_2D values that follow are those of unit 0, which stays
    // active for the draw.
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &saved.active_texture);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &saved.texture);
    gl.GetIntegerv(GL_SAMPLER_BINDING, &saved.sampler);
    saved.texture_2d = gl.IsEnabled(GL_TEXTURE_2D);
    return saved;
}

void restore(const CycShaderGl& gl, const SavedState& saved) {
    // Unit 0 is repaired first, and only then is the renderer's own active unit selected again.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, static_cast<GLuint>(saved.sampler));
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved.texture));
    if (saved.texture_2d)
        gl.Enable(GL_TEXTURE_2D);
    else
        gl.Disable(GL_TEXTURE_2D);
    gl.ActiveTexture(static_cast<GLenum>(saved.active_texture));
    gl.BindVertexArray(static_cast<GLuint>(saved.vertex_array));
    gl.UseProgram(static_cast<GLuint>(saved.program));
    gl.Viewport(saved.viewport[0], saved.viewport[1], saved.viewport[2], saved.viewport[3]);
    if (saved.scissor)
        gl.Enable(GL_SCISSOR_TEST);
    else
        gl.Disable(GL_SCISSOR_TEST);
    if (saved.blend)
        gl.Enable(GL_BLEND);
    else
        gl.Disable(GL_BLEND);
}

} // namespace

int cyc_shader_available() {
    return 1;
}

// Returns a shader that the caller deletes, or 0 after printing the log to stderr. `stage_define`
// must end in a newline, as source text follows it directly.
GLuint compile(CycShader* s, GLenum stage, const char* source, const char* stage_define) {
    CycShaderGl& gl = s->gl;
    std::string text;
    // GLSL wants "#version" ahead of other code, so the define goes in after that line: "#version
    // 330", "#define VERTEX", then the rest. The directive is looked for only at the very start of
    // the source.
    if (std::strncmp(source, "#version ", 9) == 0) {
        const char* line_end = std::strchr(source, '\n');
        if (line_end) {
            text.assign(source, line_end + 1);
            text += stage_define;
            text += line_end + 1;
        } else {
            text = std::string(source) + "\n" + stage_define;
        }
    } else {
        text = std::string("#version 130\n") + stage_define + source;
    }
    const GLuint shader = gl.CreateShader(stage);
    if (!shader) return 0;
    const GLchar* strings[] = {text.c_str()};
    gl.ShaderSource(shader, 1, strings, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    char log[kLogSize] = {};
    gl.GetShaderInfoLog(shader, kLogSize - 1, nullptr, log);
    std::fprintf(stderr, "[Video shader] compile: %s\n", log);
    gl.DeleteShader(shader);
    return 0;
}

CycShader* cyc_shader_create(SDL_Renderer* renderer, const char* preset_path, CycShaderWhy* why) {
    if (why) *why = {};
    // cyc_shader_refuse returns a bool, so the comma operator drops it and the function returns
    // null.
    if (!preset_path) return cyc_shader_refuse(why, "no preset named"), nullptr;
    if (!is_opengl(renderer)) {
        SDL_RendererInfo info{};
        const bool named = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name;
        return cyc_shader_refuse(why, "SDL's renderer is %s, not opengl", named ? info.name : "unknown"),
               nullptr;
    }
    // Flushing sends the drawing SDL has queued before any GL call is made here.
    if (SDL_RenderFlush(renderer) != 0) return cyc_shader_refuse(why, "the renderer did not flush"), nullptr;
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) return cyc_shader_refuse(why, "no OpenGL context is current"), nullptr;
    // Zeroed memory matters: cyc_shader_destroy takes an id of 0 as "not made", and a filter of 0
    // means that the preset gave none.
    auto* s = static_cast<CycShader*>(std::calloc(1, sizeof(CycShader)));
    if (!s) return cyc_shader_refuse(why, "out of memory"), nullptr;
    s->context = context;
    s->wrap = GL_CLAMP_TO_EDGE;
    // The functions are loaded first because the version check calls GetString. Having every
    // function is not enough, since a lookup may return an address for one that the context does
    // not support.
    if (!resolve(&s->gl) || !version_at_least_33(s->gl)) {
        std::free(s);
        return cyc_shader_refuse(why, "OpenGL 3.3 is not available"), nullptr;
    }
    char* source = load_source(preset_path, &s->filter, &s->wrap, why);
    if (!source) {
        // No GL object exists yet, so freeing the struct is enough.
        std::free(s);
        return nullptr;
    }
    const GLuint vertex = compile(s, GL_VERTEX_SHADER, source, "#define VERTEX\n");
    // The same source is compiled twice, and each define selects one stage. The fragment stage is
    // skipped when the vertex stage fails.
    const GLuint fragment = vertex ? compile(s, GL_FRAGMENT_SHADER, source, "#define FRAGMENT\n") : 0;
    std::free(source);
    const bool linked = vertex && fragment && link(s, vertex, fragment);
    // A linked program no longer needs these handles. GL keeps an attached shader until the
    // program goes, so deleting here only gives up our hold.
    if (vertex) s->gl.DeleteShader(vertex);
    if (fragment) s->gl.DeleteShader(fragment);
    if (!linked) {
        cyc_shader_destroy(s, 0);
        cyc_shader_refuse(why, "%s does not compile or link", preset_path);
        return nullptr;
    }
    make_quad(s);
    return s;
}

int cyc_shader_draw(CycShader* s, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                    const SDL_Rect* destination, int linear) {
    if (!s || !window || !renderer || !texture || !destination) return 0;
    // A render target or a clip rectangle would be ignored by the direct draw below, which aims at
    // the window and turns the scissor test off, so those cases are left to the caller. The flush
    // comes before the state is saved, so the saved state is the one SDL left behind.
    if (SDL_GetRenderTarget(renderer) || SDL_RenderIsClipEnabled(renderer) ||
        SDL_RenderFlush(renderer) != 0 || SDL_GL_GetCurrentContext() != s->context)
        return 0;
    int window_width = 0, window_height = 0, output_width = 0, output_height = 0, texture_width = 0,
        texture_height = 0;
    SDL_GetWindowSize(window, &window_width, &window_height);
    if (window_width <= 0 || window_height <= 0 ||
        SDL_GetRendererOutputSize(renderer, &output_width, &output_height) != 0 ||
        SDL_QueryTexture(texture, nullptr, nullptr, &texture_width, &texture_height) != 0)
        return 0;
    int corners[4];
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(destination->x),
                              static_cast<float>(destination->y), &corners[0], &corners[1]);
    SDL_RenderLogicalToWindow(renderer, static_cast<float>(destination->x + destination->w),
                              static_cast<float>(destination->y + destination->h), &corners[2], &corners[3]);
    // Window units become output pixels, which differ on high-density displays: x = 100 in a
    // window 800 wide with an output of 1600 gives 200. The product is taken in 64 bits so that it
    // cannot overflow.
    const int x0 = static_cast<int>(static_cast<int64_t>(corners[0]) * output_width / window_width);
    const int y0 = static_cast<int>(static_cast<int64_t>(corners[1]) * output_height / window_height);
    const int x1 = static_cast<int>(static_cast<int64_t>(corners[2]) * output_width / window_width);
    const int y1 = static_cast<int>(static_cast<int64_t>(corners[3]) * output_height / window_height);
    // An empty or reversed rectangle is turned away before any GL state is touched.
    if (x1 <= x0 || y1 <= y0) return 0;

    const CycShaderGl& gl = s->gl;
    const SavedState saved = save(gl);
    float scale_u = 0, scale_v = 0;
    int drawn = 0;
    if (SDL_GL_BindTexture(texture, &scale_u, &scale_v) == 0) {
        // SDL reports how far the picture reaches in texture coordinates. The quad runs from 0 to
        // 1, so a padded texture or one addressed in pixels does not fit it, and nothing is drawn.
        if (scale_u == 1.0f && scale_v == 1.0f) {
            // The preset's filter wins; `linear` decides only when the preset gave none.
            const GLint filter = s->filter ? s->filter : linear ? GL_LINEAR : GL_NEAREST;
            gl.SamplerParameteri(s->sampler, GL_TEXTURE_MIN_FILTER, filter);
            gl.SamplerParameteri(s->sampler, GL_TEXTURE_MAG_FILTER, filter);
            // A bound sampler overrides the texture's own filter and wrap settings, so those of
            // SDL's texture need no change.
            gl.BindSampler(0, s->sampler);
            gl.Disable(GL_BLEND);
            gl.Disable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom and SDL from the top. With an output 1080 high, y0 =
            // 40 and y1 = 1000, the viewport starts at 80 and is 960 high.
            gl.Viewport(x0, output_height - y1, x1 - x0, y1 - y0);
            gl.UseProgram(s->program);
            gl.Uniform1i(s->u_texture, 0);
            gl.Uniform2f(s->u_input_size, static_cast<float>(texture_width),
                         static_cast<float>(texture_height));
            gl.Uniform2f(s->u_texture_size, static_cast<float>(texture_width),
                         static_cast<float>(texture_height));
            gl.Uniform2f(s->u_output_size, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0));
            gl.Uniform1i(s->u_frame_count, s->frame_count);
            // The first draw sees frame 0. The count goes back to 0 after INT32_MAX instead of
            // overflowing, and only pictures drawn here advance it.
            s->frame_count = s->frame_count == INT32_MAX ? 0 : s->frame_count + 1;
            gl.Uniform1i(s->u_frame_direction, 1);
            gl.BindVertexArray(s->vertex_array);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            drawn = 1;
        }
        // Unbinding changes the texture state again, so it comes before restore.
        SDL_GL_UnbindTexture(texture);
    }
    restore(gl, saved);
    return drawn;
}

void cyc_shader_destroy(CycShader* s, int lost) {
    if (!s) return;
    // After a device loss, or with another context current, the ids do not name our objects, so no
    // delete call is made. The struct itself is freed in each case.
    if (!lost && SDL_GL_GetCurrentContext() == s->context && s->gl.DeleteProgram) {
        if (s->program) s->gl.DeleteProgram(s->program);
        if (s->vertex_array) s->gl.DeleteVertexArrays(1, &s->vertex_array);
        if (s->vertex_buffer) s->gl.DeleteBuffers(1, &s->vertex_buffer);
        if (s->sampler) s->gl.DeleteSamplers(1, &s->sampler);
    }
    std::free(s);
}
