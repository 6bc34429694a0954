#version 330 core
// Scanlines: each row of the game's picture is drawn brightest through its middle and darker towards its
// edges, as on a television, so that at three times the picture's size and more the dark lines between rows
// show. The picture's colours are otherwise unchanged.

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
uniform vec2 OutputSize;  // the rectangle's size in window pixels
in vec2 uv;
out vec4 colour;

const float kDarkest = 0.6; // the brightness at a row's edge, against 1.0 through its middle

void main() {
    ivec2 size = ivec2(TextureSize);
    ivec2 texel = clamp(ivec2(floor(uv * TextureSize)), ivec2(0), size - 1);
    vec3 rgb = texelFetch(Texture, texel, 0).rgb;
    // Below two window pixels per row the lines would flicker against the window's pixels; leave them out.
    float across = fract(uv.y * TextureSize.y) - 0.5;
    float weight = OutputSize.y >= 2.0 * TextureSize.y ? mix(1.0, kDarkest, 4.0 * across * across) : 1.0;
    colour = vec4(rgb * weight, 1.0);
}
#endif
