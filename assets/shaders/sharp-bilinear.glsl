#version 330 core
// Sharp bilinear: the picture is scaled up by the largest whole factor that fits with nearest neighbours,
// and only the rest of the way with bilinear blending, so that pixels stay square and sharp at any window
// size while their rows and columns stay even. At a whole factor the picture equals the nearest-neighbour one.

#ifdef VERTEX
in vec2 VertexCoord; // the window's rectangle as the unit square, (0, 0) at its bottom left
in vec2 TexCoord;    // the picture, (0, 0) at its top left row
out vec2 uv;
void main() {
    gl_Position = vec4(VertexCoord * 2.0 - 1.0, 0.0, 1.0);
    uv = TexCoord;
}
#endif

#ifdef FRAGMENT
uniform sampler2D Texture;
uniform vec2 TextureSize; // the picture's size in its own pixels
uniform vec2 InputSize;   // the part of the texture the picture fills (here all of it)
uniform vec2 OutputSize;  // the rectangle's size in window pixels
in vec2 uv;
out vec4 colour;

vec3 texel(ivec2 at) {
    return texelFetch(Texture, clamp(at, ivec2(0), ivec2(TextureSize) - 1), 0).rgb;
}

void main() {
    vec2 scale = max(floor(OutputSize / InputSize), vec2(1.0));
    vec2 position = uv * TextureSize;
    vec2 cell = floor(position);
    // Inside the middle of a source pixel (its whole-factor copy) stay on its centre; blend only across the
    // one window pixel at its edge.
    vec2 from_centre = fract(position) - 0.5;
    vec2 flat_half = 0.5 - 0.5 / scale;
    vec2 sample_at = cell + 0.5 + (from_centre - clamp(from_centre, -flat_half, flat_half)) * scale;
    // Bilinear blending by hand, so that the result does not depend on the sampler's filter.
    vec2 p = sample_at - 0.5;
    ivec2 i = ivec2(floor(p));
    vec2 t = p - floor(p);
    vec3 top = mix(texel(i), texel(i + ivec2(1, 0)), t.x);
    vec3 bottom = mix(texel(i + ivec2(0, 1)), texel(i + ivec2(1, 1)), t.x);
    colour = vec4(mix(top, bottom, t.y), 1.0);
}
#endif
