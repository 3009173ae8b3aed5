/*
 * Draws the scene with OpenGL, either to the framebuffer bound by the caller or into a texture for
 * each camera that asks for one. Both paths end in drawView, which sorts visible renderers into
 * opaque, transparent and shadow-casting lists, then draws opaque meshes, sky, transparent meshes,
 * sprites and particles in that order. Meshes of one shape go out as instanced batches through a
 * shared instance buffer. The shadow map outlives a frame together with the matrix it was drawn
 * with. All of it needs the GL context current, and a failed setup leaves a renderer that only
 * clears.
 */
#include "platform/render/GlRenderer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ImageFile.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshData.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderSystem.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/render/SpriteRenderer.hpp"

#include <GL/glew.h>
#include <SDL.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace platform {

namespace {

// Texels along each side of the square shadow map. The sun's box is stretched over them, so a box
// 52 units wide gives texels of about 0.05 units and one 220 wide about 0.21.
constexpr int kShadowSize = 1024;
// Values of PrimitiveMesh serve directly as indices from 0 to 6. A kind numbered 7 would run past
// shadowMeshes and be taken for kind 0 of the next detail level, so this has to grow along with
// the enum.
constexpr int kMeshKinds = 7;
// Curved primitives come in levels of detail, picked by the size they cover on the screen: the
// software renderer pays for every vertex on the drawing thread, and a sphere a few pixels
// across looks the same with a tenth of them. Each level's outline stays within a pixel of the
// full mesh's at the sizes it is used for.
struct Detail {
    int slices;
    int stacks;
    float minRadiusPixels; // the smallest on-screen radius drawn at this level
};
// Ordered from fine to coarse with falling limits, as the search in drawView stops at the first
// level whose limit the radius reaches. The last limit is 0 so that the coarsest level takes
// everything smaller.
constexpr std::array<Detail, 3> kDetails = {{{18, 6, 28.f}, {12, 4, 10.f}, {8, 3, 0.f}}};
constexpr int kDetailLevels = static_cast<int>(kDetails.size());

bool curved(PrimitiveMesh kind) {
    return kind == PrimitiveMesh::Sphere || kind == PrimitiveMesh::Capsule ||
           kind == PrimitiveMesh::Cylinder || kind == PrimitiveMesh::Cone;
}

// Closed meshes show the sun only their front faces, so the shadow pass can skip their backs.
bool closed(PrimitiveMesh kind) {
    return kind != PrimitiveMesh::Plane && kind != PrimitiveMesh::Quad;
}

// Draw order of the opaque kinds: the flat ones (grounds, floors) last, so that what stands on
// them hides their pixels before they are shaded.
int drawRank(PrimitiveMesh kind) {
    // Closed kinds keep their number, below 7, and flat ones are moved to 7 and above, so a plain
    // ascending sort puts the flat ones last.
    return closed(kind) ? static_cast<int>(kind) : kMeshKinds + static_cast<int>(kind);
}

// The attribute locations are fixed here and repeated as numbers in uploadMesh, so both must
// change together. The normal matrix arrives ready made for each object, which saves inverting the
// model matrix for every vertex. vLight is the position in the shadow map's clip space, under the
// matrix the map was drawn with.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel; // one per drawn object, locations 2 to 5
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmissionGloss;
layout(location = 8) in vec3 iNormal0; // the normal matrix, by columns
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
flat out vec4 vColor;
flat out vec4 vEmissionGloss;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vLight = uLightViewProj * world;
    vColor = iColor;
    vEmissionGloss = iEmissionGloss;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
flat in vec4 vColor;
flat in vec4 vEmissionGloss;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog; // start, 1 / (end - start); no fog when the second is 0
uniform float uShadowStrength;
uniform sampler2DShadow uShadow;
out vec4 fragColor;
float lit() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One comparison with linear filtering already blends the four nearest texels.
    return texture(uShadow, p);
}
void main() {
    vec4 uColor = vColor;
    vec3 uEmission = vEmissionGloss.rgb;
    float uGloss = vEmissionGloss.a;
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = max(dot(n, l), 0.0);
    // Faces turned from the sun take no direct light, so their shadow is never looked up.
    float shadow = 1.0;
    if (uShadowStrength > 0.0 && ndl > 0.0) shadow = 1.0 - uShadowStrength * (1.0 - lit());
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(12.0, 96.0, uGloss)) * (0.06 + 0.5 * uGloss);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.18;
    vec3 c = uColor.rgb * (ambient + uLightColor * ndl * shadow) + uLightColor * spec * ndl * shadow
           + rim * uSky + uEmission;
    float fog = clamp((length(uCameraPos - vWorld) - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * fog), uColor.a);
}
)";

// Reads only the position and the model matrix, at the same locations as the lit program, so both
// passes can share vertex arrays laid out by uploadMesh.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); }
)";

// Empty because the shadow framebuffer has no colour attachment; the depth is written by the fixed
// part of the pipeline.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Builds one triangle from the vertex number alone: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3),
// which covers the whole screen without a buffer or a diagonal seam. Its depth equals the far
// plane's, so it passes only with GL_LEQUAL against the cleared depth. The direction runs from the
// near to the far point of each pixel, which leaves the camera's position out of it.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Brightest at the horizon, deepening towards the zenith.
const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, pow(up, 0.6)), 1.0);
}
)";

// Billboards: sprites (one quad, a shape or an image) and particles (many quads, soft dots).
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// uShape chooses the path: negative for particles, otherwise an image if uTextured is 1, else a
// distance function, with a ring for numbers above 7. Edges are softened over one pixel: alpha is
// half on the outline, and full half a pixel inside. uFog holds start and end here, not start and
// inverse length as in the lit program, and an end not beyond the start turns fog off.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform int uShape;
uniform int uTextured;
uniform sampler2D uImage;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
float sdStar(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
// Signed distance (negative inside) of the shape in a square from -1 to 1.
float shape(vec2 p) {
    if (uShape == 0) return sdBox(p, vec2(1.0));
    if (uShape == 1) return sdBox(p, vec2(0.7)) - 0.3;
    if (uShape == 2) return length(p) - 1.0;
    if (uShape == 3) {
        vec2 q = vec2(abs(p.x), p.y + 0.25);
        return max(q.x * 0.866 + q.y * 0.5 - 0.62, -q.y - 0.5 + 0.0);
    }
    if (uShape == 4) return (abs(p.x) + abs(p.y) - 1.0) * 0.7071;
    if (uShape == 5) return sdStar(p * vec2(1.0, -1.0) + vec2(0.0, 0.08), 1.0, 0.45);
    if (uShape == 6) {
        vec2 q = p * 1.15 + vec2(0.0, 0.15);
        float a = q.x * q.x + q.y * q.y - 1.0;
        float f = a * a * a - q.x * q.x * q.y * q.y * q.y;
        return f / max(length(vec2(dFdx(f), dFdy(f))) / max(length(vec2(dFdx(p.x), dFdy(p.y))), 1e-4), 1e-4);
    }
    if (uShape == 7) {
        float shaft = sdBox(p - vec2(-0.35, 0.0), vec2(0.5, 0.22));
        vec2 q = vec2(p.x - 0.05, abs(p.y));
        float head = max(max(q.x * 0.7071 + q.y * 0.7071 - 0.6, -q.x), -1.0);
        return min(shaft, head);
    }
    return abs(length(p) - 0.78) - 0.2;
}
void main() {
    vec4 c = vColor;
    if (uShape < 0) {
        // A particle: a soft round dot with a brighter core.
        float r = length(vUv * 2.0 - 1.0);
        c.a *= smoothstep(1.0, 0.55, r);
        c.rgb = mix(c.rgb, vec3(1.0), 0.35 * smoothstep(0.5, 0.0, r));
    } else if (uTextured == 1) {
        c *= texture(uImage, vUv);
    } else {
        vec2 p = vUv * 2.0 - 1.0;
        float d = shape(p);
        float aa = max(fwidth(d), 1e-4);
        c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
    }
    if (c.a <= 0.003) discard;
    float dist = length(uCameraPos - vWorld);
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    fragColor = vec4(mix(c.rgb, uFogColor, fog * fog), c.a);
}
)";

// On failure the shader is deleted and the driver's log becomes the message, cut to fit the
// buffer, so the caller gets either a name it must delete or nothing to clean up.
Result<GLuint> compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        return Status::Fail(log);
    }
    return shader;
}

// Both stages are compiled before either is checked, so faults in both are reported together.
Result<GLuint> link(const char* vertex, const char* fragment) {
    const Result<GLuint> compiledVs = compile(GL_VERTEX_SHADER, vertex);
    const Result<GLuint> compiledFs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!compiledVs || !compiledFs) {
        // Deleting shader 0 does nothing, which lets one path clean up whichever stage succeeded.
        glDeleteShader(compiledVs ? compiledVs.value() : 0);
        glDeleteShader(compiledFs ? compiledFs.value() : 0);
        return Status::Fail(compiledVs.message() + compiledFs.message());
    }
    const GLuint vs = compiledVs.value();
    const GLuint fs = compiledFs.value();
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program is only marked by this and goes when the program does, so no
    // later step has to remember the two names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        return Status::Fail(log);
    }
    return program;
}

// GL names of one uploaded mesh. The vertex array also records the layout of the shared instance
// buffer, so drawing needs no further attribute setup.
struct Mesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei count = 0;
    // Measured from the mesh's own origin, not its middle, because drawView centres the sphere on
    // the object's position.
    float radius = 1.f; // bounding sphere, for culling
};

// Read by the GPU through the byte offsets given in init, so a change of fields has to be matched
// there and in kQuadVertex.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// One renderer's entry in the lists of a view. The renderer pointer is borrowed and used only
// while that view is drawn; the next view clears the lists before filling them.
struct DrawItem {
    const Renderer* renderer;
    glm::mat4 model;
    glm::vec4 color;
    // Distance along the camera's forward axis, not the straight-line distance; negative behind
    // the camera.
    float depth;
    int mesh; // index into the meshes: detail level * kMeshKinds + kind
    int rank; // draw order of the kind
};

PrimitiveMesh kindOf(int mesh) {
    // The remainder drops the detail level: mesh 15 is level 2 of kind 1.
    return static_cast<PrimitiveMesh>(mesh % kMeshKinds);
}

// Per-object data of an instanced draw.
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 emissionGloss;
    glm::mat3 normal;
};

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The six planes of a view volume (Gribb-Hartmann on the combined matrix), facing inwards.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& viewProj) {
    // glm stores columns, so the transpose makes t[i] the matrix's row i. A point is inside when
    // -w <= x <= w, and likewise for y and z, which turns into the sums and differences of the
    // last row with the others.
    glm::mat4 t = glm::transpose(viewProj);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& p : planes) {
        // Scaled by the length of the normal alone, so that a plane applied to a point gives a
        // distance in world units that inside can compare with a radius.
        p /= glm::length(glm::vec3(p));
    }
    return planes;
}

// Whether a sphere reaches into the volume.
bool inside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    // A centre 3 units outside a plane is rejected with radius 2 and kept with radius 4. A sphere
    // near a corner can pass every plane without touching the volume; that costs a needless draw
    // but never drops a visible object.
    for (const auto& p : planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

} // namespace

// Holds the GL objects and the lists reused from view to view, which keep their capacity so that a
// steady scene soon stops allocating. The GL names are freed by release and not by a destructor,
// since that needs a current context.
struct GlRenderer::Impl {
    Status status = Status::Ok();
    GLuint lit = 0, depth = 0, sky = 0, quad = 0;
    std::array<Mesh, kMeshKinds * kDetailLevels> meshes{};
    // Coarser twins for the shadow map: its edges are soft anyway, and the software renderer
    // pays for every vertex on the calling thread.
    std::array<Mesh, kMeshKinds> shadowMeshes{};
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint skyVao = 0;
    std::vector<QuadVertex> quadScratch;
    std::vector<DrawItem> opaque, transparent, casters;
    // The shadow map is drawn after the picture that uses it, for the next frame: the software
    // renderer then fills it while the frame is shown instead of holding the picture up until
    // it is done. The map follows its casters one frame late; a map older than the frame
    // before is drawn again before use.
    glm::mat4 shadowViewProj{1.f};
    // False until the first shadow pass. Before that the map has no contents and shadowViewProj is
    // only the identity, so drawView must not sample with them.
    bool shadowKept = false;
    std::uint64_t shadowFrame = 0;
    // Keyed by the sprite's image name. A value of 0 records an image that could not be loaded.
    std::map<std::string, GLuint> textures;
    // The pictures of the cameras that draw into textures, by camera while it lives.
    struct Target {
        std::weak_ptr<char> alive;
        GLuint fbo = 0, colour = 0, depth = 0;
        int size = 0;
    };
    // The key is an address, which a new camera may get after an old one is destroyed. The alive
    // pointer tells the two apart, and has to be checked before an entry is trusted.
    std::map<const Camera*, Target> targets;

    // Uniform locations of the lit program.
    GLuint instanceVbo = 0;
    // Filled and uploaded once per batch by drawItems, replacing the batch before it.
    std::vector<Instance> instances;
    GLint uViewProj = -1, uLightViewProj = -1, uLightDir = -1, uLightColor = -1, uSky = -1,
          uGround = -1, uCameraPos = -1, uFogColor = -1, uFog = -1, uShadowStrength = -1,
          uShadow = -1;

    Status init();
    void release();
    void uploadMeshes();
    void uploadMesh(Mesh& m, const MeshData& data);
    void drawShadows(const glm::mat4& lightViewProj, std::uint64_t frame);
    // Items of the same mesh next to each other go in one draw, unless `oneByOne` (see-through
    // items, whose order matters).
    void drawItems(const std::vector<DrawItem>& items, bool shadowCasters, bool oneByOne);
    void drawQuads(const std::vector<QuadVertex>& vertices, int shape, GLuint texture);
};

// Builds programs, meshes, the shadow map and the quad and sky vertex arrays, and stops at the
// first stage that fails. What was made by then stays in the members, where release finds it.
Status GlRenderer::Impl::init() {
    // Built in the middle of a frame (the first one drawn): whatever framebuffer is bound
    // stays bound.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    std::string faults;
    // Goes on after a program fails, so one run collects the messages of all four.
    for (auto [program, vertex, fragment] : {std::tuple{&lit, kLitVertex, kLitFragment},
                                             std::tuple{&depth, kDepthVertex, kDepthFragment},
                                             std::tuple{&sky, kSkyVertex, kSkyFragment},
                                             std::tuple{&quad, kQuadVertex, kQuadFragment}}) {
        const Result<GLuint> linked = link(vertex, fragment);
        *program = linked ? linked.value() : 0;
        faults += linked.message();
    }
    if (!lit || !depth || !sky || !quad) {
        return Status::Fail(faults);
    }
    // Only the lit program's locations are kept; the smaller programs are asked by name when they
    // are used.
    auto loc = [this](const char* name) { return glGetUniformLocation(lit, name); };
    uViewProj = loc("uViewProj");
    uLightViewProj = loc("uLightViewProj");
    uLightDir = loc("uLightDir");
    uLightColor = loc("uLightColor");
    uSky = loc("uSky");
    uGround = loc("uGround");
    uCameraPos = loc("uCameraPos");
    uFogColor = loc("uFogColor");
    uFog = loc("uFog");
    uShadowStrength = loc("uShadowStrength");
    uShadow = loc("uShadow");

    uploadMeshes();

    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the result of a comparison instead of a depth.
    // With GL_LEQUAL a point is lit when it is no farther from the sun than the stored surface,
    // and linear filtering then blends neighbouring results into a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, and a framebuffer whose draw or read buffer names a missing
    // one can be reported as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Put back before the result is looked at, so a failure also leaves the caller's framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (!complete) {
        return Status::Fail("the shadow map cannot be rendered");
    }

    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    // The vertex array remembers the layout and the buffer behind each attribute, so drawQuads
    // only has to refill that buffer.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    // Stays without attributes. The core profile refuses to draw with no vertex array bound, even
    // when the shader makes its own vertices, as the sky's does.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(0);
    return Status::Ok();
}

void GlRenderer::Impl::uploadMeshes() {
    // Has to come before the meshes: each vertex array takes the name of this buffer as it is set
    // up in uploadMesh.
    glGenBuffers(1, &instanceVbo);
    for (int k = 0; k < kMeshKinds; ++k) {
        auto kind = static_cast<PrimitiveMesh>(k);
        // Flat kinds are uploaded at each level as well, so level * kMeshKinds + kind is a valid
        // index for every pair.
        for (int level = 0; level < kDetailLevels; ++level) {
            // Flat kinds have one shape at every level.
            const Detail& detail = kDetails[static_cast<std::size_t>(curved(kind) ? level : 0)];
            uploadMesh(meshes[static_cast<std::size_t>(level * kMeshKinds + k)],
                       MeshData::build(kind, detail.slices, detail.stacks));
        }
        uploadMesh(shadowMeshes[static_cast<std::size_t>(k)], MeshData::build(kind, 12, 3));
    }
    glBindVertexArray(0);
}

// Uploads the geometry and records in the vertex array both the mesh's own attributes and the
// per-object ones. An attribute pointer captures whichever array buffer is bound when it is set,
// so the order of binds here decides which buffer each attribute reads.
void GlRenderer::Impl::uploadMesh(Mesh& m, const MeshData& data) {
    float r = 0.f;
    for (const auto& v : data.vertices) {
        r = std::max(r, glm::length(v.position));
    }
    m.radius = r;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<void*>(offsetof(MeshData::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                          reinterpret_cast<void*>(offsetof(MeshData::Vertex, normal)));
    // The index buffer's binding belongs to the vertex array, so it must be made while m.vao is
    // bound and must not be undone before that is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    m.count = static_cast<GLsizei>(data.indices.size());
    // From here on the attributes read the shared instance buffer. drawItems later refills it
    // under the same name, so these pointers stay good.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // An attribute holds at most four floats, so the matrix takes locations 2 to 5, one column
    // each. The divisor of 1 moves on once per object instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(
            2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(offsetof(Instance, model) + sizeof(glm::vec4) * c));
        glVertexAttribDivisor(2 + c, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, emissionGloss)));
    glVertexAttribDivisor(7, 1);
    // The three columns of the normal matrix, at locations 8 to 10, where the vertex shader puts
    // them together again.
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(
            8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(offsetof(Instance, normal) + sizeof(glm::vec3) * c));
        glVertexAttribDivisor(8 + c, 1);
    }
}

// Works after an init that stopped halfway too, because GL ignores the name 0 in these delete
// calls. It needs the context current and runs once, from the destructor, as most members keep
// their old names afterwards.
void GlRenderer::Impl::release() {
    auto drop = [](Mesh& m) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    };
    std::for_each(meshes.begin(), meshes.end(), drop);
    std::for_each(shadowMeshes.begin(), shadowMeshes.end(), drop);
    for (auto& [path, texture] : textures) {
        glDeleteTextures(1, &texture);
    }
    for (auto& [camera, t] : targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
    targets.clear();
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &quadVbo);
    glDeleteVertexArrays(1, &quadVao);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteProgram(lit);
    glDeleteProgram(depth);
    glDeleteProgram(sky);
    glDeleteProgram(quad);
}

// Fills the shadow map from the casters list, which the caller must have collected and sorted for
// this matrix. It leaves its own framebuffer and viewport set and culling off, so the caller has
// to bind its target again.
void GlRenderer::Impl::drawShadows(const glm::mat4& lightViewProj, std::uint64_t frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask, and the call at the end of drawView comes after the billboards
    // have turned it off. Without this the old map would not be cleared and the new depths not
    // written.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The sun's view is an ordinary right-handed one: outward faces wind counter-clockwise.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Stores depths slightly farther from the sun than they are, more so on steep slopes, so that
    // a lit surface does not shade itself in stripes through rounding.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    glUseProgram(depth);
    glUniformMatrix4fv(glGetUniformLocation(depth, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProj));
    drawItems(casters, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    // Map and matrix are kept as a pair: a later frame must look points up with the matrix the map
    // was drawn with, not with its own.
    shadowViewProj = lightViewProj;
    shadowKept = true;
    shadowFrame = frame;
}

// Walks the list in runs of equal mesh and issues one instanced draw for each run, so a list with
// meshes 0, 0, 0, 8 takes two draws. It relies on the caller's sorting for good batches and on the
// caller's program and framebuffer being bound.
void GlRenderer::Impl::drawItems(const std::vector<DrawItem>& items, bool shadowCasters,
                                 bool oneByOne) {
    std::size_t i = 0;
    while (i < items.size()) {
        int mesh = items[i].mesh;
        instances.clear();
        for (; i < items.size() && items[i].mesh == mesh; ++i) {
            const DrawItem& item = items[i];
            if (shadowCasters && !item.renderer->castShadow) {
                continue;
            }
            if (shadowCasters) {
                // The depth pass reads the position only.
                instances.push_back({item.model, item.color, glm::vec4(0.f), glm::mat3(1.f)});
            } else {
                // A renderer may have no material; it then draws without emission and with the
                // gloss of 0.3 that a material lacking the property also gets.
                const Material* mat = item.renderer->drawMaterial();
                glm::vec3 emission = mat && mat->HasProperty("_EmissionColor")
                                         ? rgb(mat->GetColor("_EmissionColor"))
                                         : glm::vec3(0.f);
                float gloss = mat ? std::clamp(mat->GetFloat("_Glossiness", 0.3f), 0.f, 1.f) : 0.3f;
                // The inverse transpose keeps normals at right angles to the surface when an
                // object is scaled unevenly; the model matrix itself would tilt them.
                instances.push_back({item.model, item.color, glm::vec4(emission, gloss),
                                     glm::inverseTranspose(glm::mat3(item.model))});
            }
            if (oneByOne) {
                // The break skips the loop's own increment, so the step is made here. Without it
                // the outer loop would draw the same item forever.
                ++i;
                break;
            }
        }
        // A run can end with nothing collected, when each of its items was skipped. The index has
        // moved past them by then, so the outer loop still ends.
        if (instances.empty()) {
            continue;
        }
        const Mesh& m = shadowCasters ? shadowMeshes[static_cast<std::size_t>(mesh % kMeshKinds)]
                                      : meshes[static_cast<std::size_t>(mesh)];
        // Open meshes must throw a shadow whichever side faces the sun, so culling is switched per
        // mesh here. In the visible passes the caller's culling setting holds.
        if (shadowCasters) {
            if (closed(kindOf(mesh))) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Giving the buffer new storage for each batch lets the driver keep the old contents for
        // draws still under way instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                     instances.data(), GL_STREAM_DRAW);
        glBindVertexArray(m.vao);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(instances.size()));
    }
}

// Draws plain triangles, six vertices per quad, in the order given. The quad program must be in
// use with its camera and fog uniforms set, and blending and depth state are left to the caller.
void GlRenderer::Impl::drawQuads(const std::vector<QuadVertex>& vertices, int shape,
                                 GLuint texture) {
    if (vertices.empty()) {
        return;
    }
    glUniform1i(glGetUniformLocation(quad, "uShape"), shape);
    glUniform1i(glGetUniformLocation(quad, "uTextured"), texture ? 1 : 0);
    if (texture) {
        // Images go on unit 1, so that binding one here leaves the shadow map on unit 0 alone.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(quad, "uImage"), 1);
    }
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(QuadVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

// Needs a current context with the GL functions loaded. A failure does not throw; it is kept in
// the status, which draw and drawTextures check before using any program.
GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {
    if (Status built = impl_->init(); !built) {
        impl_->status = Status::Fail("renderer: " + built.message());
    }
}

GlRenderer::~GlRenderer() {
    // Without a current context the window has gone, and its objects with it.
    if (SDL_GL_GetCurrentContext()) {
        impl_->release();
    }
}

const Status& GlRenderer::status() const {
    return impl_->status;
}

// Returns the GL texture of a sprite's image, uploading it on first use, or 0 when there is no
// usable image, in which case drawView draws the sprite's shape instead. The name alone is the
// key, so sprites with the same image name share the texture made for the first of them.
unsigned int GlRenderer::spriteTexture(const Sprite& sprite) {
    if (sprite.image.empty()) {
        return 0;
    }
    auto found = impl_->textures.find(sprite.image);
    if (found != impl_->textures.end()) {
        return found->second;
    }
    // Assets come decoded; a sprite made in code with only a file name is read here, once.
    std::shared_ptr<const ImageData> pixels = sprite.pixels;
    if (!pixels) {
        std::filesystem::path path = sprite.image;
#ifdef COIL_SOURCE_DIR
        // The error code form reports a failed file lookup without throwing, and such a failure
        // leads to the content folder just like a missing file.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            path = std::filesystem::path(COIL_SOURCE_DIR) / "content" / sprite.image;
        }
#endif
        if (Result<ImageData> loaded = ImageFile::load(path)) {
            pixels = std::make_shared<const ImageData>(std::move(loaded.value()));
        }
    }
    GLuint texture = 0;
    if (pixels && !pixels->empty()) {
        glGenTextures(1, &texture);
        // Binds on whichever unit is active and may so replace the shadow map on unit 0. That does
        // not carry over into the next view, because drawView binds the map again each time.
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width, pixels->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels->rgba.data());
        // Back to GL's default, so that uploads elsewhere which count on it are not upset.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The minifying filter below reads the smaller levels; without them the texture would be
        // incomplete and give no image.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A missing image is remembered too, so it is not looked for every frame.
    impl_->textures.emplace(sprite.image, texture);
    return texture;
}

// Falls back from the main camera to the first enabled one that draws to the screen, so a scene
// without the tag still shows. With no camera or a failed setup it clears to a dark grey and
// reports 0 objects.
int GlRenderer::draw(const RenderSystem& scene, int width, int height) {
    const Camera* camera = Camera::main();
    if (!camera) {
        for (const Camera* c : scene.cameras()) {
            if (c->isActiveAndEnabled() && !c->renderToTexture) {
                camera = c;
                break;
            }
        }
    }
    if (!camera || !impl_->status) {
        glClearColor(0.12f, 0.14f, 0.18f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return 0;
    }
    return drawView(scene, *camera, width, height);
}

// Draws each enabled texture camera into its own square picture, then restores the caller's
// framebuffer and viewport. A camera that is switched off but still alive keeps its entry and with
// it the last picture.
int GlRenderer::drawTextures(const RenderSystem& scene) {
    Impl& d = *impl_;
    // Pictures of cameras that are gone go with them.
    for (auto it = d.targets.begin(); it != d.targets.end();) {
        // Has to run before the lookups below: otherwise a new camera at a dead one's address
        // would take over its entry, together with the expired pointer.
        if (it->second.alive.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.colour);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = d.targets.erase(it);
        } else {
            ++it;
        }
    }
    if (!d.status) {
        return 0;
    }
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int drawn = 0;
    for (const Camera* camera : scene.cameras()) {
        if (!camera->renderToTexture || !camera->isActiveAndEnabled()) {
            continue;
        }
        const int size = std::clamp(camera->textureSize, 16, 2048);
        Impl::Target& t = d.targets[camera];
        // A new entry has size 0 and the clamp gives at least 16, so the first visit always builds
        // the target. Later visits come in here only when the size changes.
        if (t.size != size) {
            // The names are made once and a resize only replaces the storage behind them, so a
            // texture name handed out by cameraTexture stays valid when the size goes from 512 to
            // 256.
            if (!t.fbo) {
                glGenFramebuffers(1, &t.fbo);
                glGenTextures(1, &t.colour);
                glGenRenderbuffers(1, &t.depth);
            }
            t.alive = camera->lifetime();
            t.size = size;
            glBindTexture(GL_TEXTURE_2D, t.colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour,
                                   0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      t.depth);
        }
        // drawView takes the bound framebuffer as its target, so this bind is what sends the
        // picture into the texture.
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        drawn += drawView(scene, *camera, size, size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return drawn;
}

// Gives 0 until drawTextures has made the camera's picture. The check on the pointer covers the
// time between a camera's end and the next sweep, when a new camera could already sit at the same
// address.
unsigned int GlRenderer::cameraTexture(const Camera& camera) const {
    const auto it = impl_->targets.find(&camera);
    return it != impl_->targets.end() && !it->second.alive.expired() ? it->second.colour : 0;
}

// Draws one view into the framebuffer bound on entry and returns how many meshes, sprites and
// particle systems it drew. It sets the GL state it needs instead of relying on what was left.
int GlRenderer::drawView(const RenderSystem& scene, const Camera& shot, int width, int height) {
    Impl& d = *impl_;
    GLint target = 0;
    // Remembered because the shadow pass binds a framebuffer of its own, before the picture, after
    // it or both.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Camera* camera = &shot;
    // A picture for the HUD: the objects on the camera's layers over its background, without
    // the world's sky, fog and shadows.
    const bool toTexture = camera->renderToTexture;

    const Light* light = nullptr;
    // The first enabled light is the sun and later ones add nothing. Without a light, the fixed
    // values below keep the scene visible.
    for (const Light* l : scene.lights()) {
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    glm::vec3 lightDir = light ? glm::normalize(light->gameObject().forward())
                               : glm::normalize(glm::vec3(-0.35f, -1.f, 0.55f));
    Color lightColour = light ? light->color : Color(1.f, 0.96f, 0.90f);
    float intensity = light ? light->intensity : 0.75f;
    Color skyAmbient = light ? light->ambientSky : Color(0.50f, 0.54f, 0.64f);
    Color groundAmbient = light ? light->ambientGround : Color(0.32f, 0.29f, 0.28f);
    float shadowStrength = light ? std::clamp(light->shadowStrength, 0.f, 1.f) : 0.5f;
    if (toTexture) {
        // Zero strength turns off the whole shadow path below: no casters are collected, no map is
        // drawn and the lit shader skips its lookup.
        shadowStrength = 0.f;
    }

    const GameObject& camObject = camera->gameObject();
    glm::vec3 camPos = camObject.position();
    glm::vec3 camForward = camObject.forward();
    glm::mat4 view = camera->viewMatrix();
    glm::mat4 proj =
        camera->projectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    glm::mat4 viewProj = proj * view;

    const std::array<glm::vec4, 6> planes = frustumPlanes(viewProj);

    // The sun's view: a square around the ground the camera looks at.
    glm::vec3 focus = camPos + camForward * 20.f;
    float reach = 20.f;
    // Looking down, the box is centred where the view ray meets the height y = 0. From y 10 with
    // forward.y -0.5 that is 20 units along. A camera below that height would get a negative
    // distance, which the clamp makes 0, and a flat view keeps the fixed 20.
    if (camForward.y < -0.05f) {
        float t = std::clamp(-camPos.y / camForward.y, 0.f, 150.f);
        focus = camPos + camForward * t;
        reach = t;
    }
    // The box grows with the distance looked at: a reach of 20 gives 26, a reach of 0 is raised to
    // 12, and one of 150 is held at 110 so that texels do not get too coarse.
    float halfSize = std::clamp(reach * 0.9f + 8.f, 12.f, 110.f);
    // lookAt needs an up vector that is not parallel to the view, so an almost vertical sun takes
    // z instead of y.
    glm::vec3 up = std::fabs(lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye stands three half sizes back and the depth range spans six, which puts the focus
    // near the middle and leaves room for casters on the sun's side of it.
    glm::mat4 lightView = glm::lookAt(focus - lightDir * halfSize * 3.f, focus, up);
    glm::mat4 lightProj =
        glm::ortho(-halfSize, halfSize, -halfSize, halfSize, 0.1f, halfSize * 6.f);
    glm::mat4 lightViewProj = lightProj * lightView;
    const bool shadows = shadowStrength > 0.f;
    // Casters outside the sun's box would be clipped away in the shadow pass anyway.
    const std::array<glm::vec4, 6> lightPlanes = frustumPlanes(lightViewProj);

    // How many pixels a world unit at clip depth w covers, for the level of detail.
    const float pixelsPerUnit = std::fabs(proj[1][1]) * 0.5f * static_cast<float>(height);

    d.opaque.clear();
    d.transparent.clear();
    d.casters.clear();
    int drawn = 0;
    for (const Renderer* r : scene.renderers()) {
        // The layer test comes before the casters are collected, so an object this camera does not
        // draw throws no shadow in its view either.
        if (!r->isVisible() || !camera->draws(r->gameObject().layer())) {
            continue;
        }
        glm::mat4 model = r->drawMatrix();
        glm::vec3 centre(model[3]);
        // The longest axis sets the scale, so the sphere still encloses an object that is
        // stretched along one axis only.
        float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
        const PrimitiveMesh kind = r->primitive();
        float radius = d.meshes[static_cast<std::size_t>(kind)].radius * scale;
        Color c = r->drawColor();
        DrawItem item{r,
                      model,
                      c.vec(),
                      glm::dot(centre - camPos, camForward),
                      static_cast<int>(kind),
                      drawRank(kind)};
        // Tested before the view's own culling, since an object off the picture can still throw
        // its shadow into it. The item is copied before a detail level is added, so its mesh is
        // the bare kind and casters of all sizes share a batch.
        if (shadows && r->castShadow && inside(lightPlanes, centre, radius)) {
            d.casters.push_back(item);
        }
        if (!inside(planes, centre, radius)) {
            continue;
        }
        if (curved(kind)) {
            // At 60 degrees and 1080 rows a unit at depth 1 covers about 935 pixels, so a radius
            // of 0.5 at depth 20 covers 23.4: below 28 but not below 10, hence level 1. The floor
            // on w keeps a centre at or behind the camera from dividing by zero or less, and gives
            // it the finest level.
            const float w = std::max((viewProj * glm::vec4(centre, 1.f)).w, 1e-3f);
            const float pixels = radius * pixelsPerUnit / w;
            int level = 0;
            while (level + 1 < kDetailLevels &&
                   pixels < kDetails[static_cast<std::size_t>(level)].minRadiusPixels) {
                ++level;
            }
            item.mesh += level * kMeshKinds;
        }
        // Objects that only cast into the view were skipped above and are not counted. An alpha
        // from 0.999 up counts as opaque, which leaves room for rounding in colours meant to be
        // solid.
        ++drawn;
        (c.a < 0.999f ? d.transparent : d.opaque).push_back(item);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // A scissor box left on by earlier drawing would cut the clears as well as the draws.
    glDisable(GL_SCISSOR_TEST);
    // One draw per mesh; near to far within it, so hidden pixels are skipped early.
    auto byMesh = [](const DrawItem& a, const DrawItem& b) {
        return a.rank != b.rank   ? a.rank < b.rank
               : a.mesh != b.mesh ? a.mesh < b.mesh
                                  : a.depth < b.depth;
    };
    // The sort is what makes the batches: drawItems joins only neighbours, so unsorted meshes
    // would split into many small draws.
    std::sort(d.opaque.begin(), d.opaque.end(), byMesh);
    std::sort(d.casters.begin(), d.casters.end(), byMesh);
    const std::uint64_t frame = Engine::exists() ? Engine::current().frameCount() : 0;
    // The picture on screen is drawn with the map its previous frame left behind (the sun's
    // box moves with the camera, so the map keeps the matrix it was drawn with); pictures into
    // textures and a first frame, or one after a pause in drawing, draw theirs now.
    const bool late = shadows && !toTexture && Engine::exists();
    // A map from frame 41 serves frame 42 as it is, while frame 44 draws a new one first. A frame
    // number below the map's means the count has started again, so that map is not used either.
    if (shadows && (!late || !d.shadowKept || frame > d.shadowFrame + 1 || frame < d.shadowFrame)) {
        d.drawShadows(lightViewProj, frame);
    }

    // The shadow pass may just have left its own framebuffer and its 1024 square viewport in
    // place.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    Color bg = camera->backgroundColor;
    glm::vec3 top = rgb(bg) * 0.82f + glm::vec3(0.02f, 0.05f, 0.12f);
    // A third of the way to white and a little more: a channel of 0.56 becomes 0.714. The same
    // colour serves as the fog's, so distant objects fade into the sky behind them.
    glm::vec3 horizon = glm::mix(rgb(bg), glm::vec3(1.f), 0.35f);
    // A texture keeps the background's alpha, so a transparent background lets the HUD show
    // through around the objects.
    if (toTexture) {
        glClearColor(bg.r, bg.g, bg.b, bg.a);
    } else {
        glClearColor(horizon.r, horizon.g, horizon.b, 1.f);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The camera looks along +z with +x on the right, so faces seen from outside wind
    // clockwise on the screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    glUseProgram(d.lit);
    glm::vec3 lightRgb = rgb(lightColour) * intensity;
    glUniformMatrix4fv(d.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The matrix stored with the map, which may be the previous frame's, and not the lightViewProj
    // worked out above.
    glUniformMatrix4fv(d.uLightViewProj, 1, GL_FALSE, glm::value_ptr(d.shadowViewProj));
    glUniform3fv(d.uLightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(d.uLightColor, 1, glm::value_ptr(lightRgb));
    glUniform3fv(d.uSky, 1, glm::value_ptr(rgb(skyAmbient)));
    glUniform3fv(d.uGround, 1, glm::value_ptr(rgb(groundAmbient)));
    glUniform3fv(d.uCameraPos, 1, glm::value_ptr(camPos));
    glUniform3fv(d.uFogColor, 1, glm::value_ptr(horizon));
    // With an end at or before the start the factor is 0, which avoids dividing by zero and makes
    // the shader's fog 0 at any distance.
    const bool fogged = !toTexture && camera->fogEnd > camera->fogStart;
    glUniform2f(d.uFog, camera->fogStart, fogged ? 1.f / (camera->fogEnd - camera->fogStart) : 0.f);
    glUniform1f(d.uShadowStrength, shadowStrength);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.shadowTexture);
    glUniform1i(d.uShadow, 0);
    d.drawItems(d.opaque, false, false);

    // The sky only where nothing was drawn.
    if (!toTexture) {
        // Drawn after the opaque meshes, the sky fills only pixels still at the cleared depth of
        // 1, which its own depth equals. Depth writes are off, and the state is put back for the
        // transparent meshes.
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(d.sky);
        glUniform3fv(glGetUniformLocation(d.sky, "uTop"), 1, glm::value_ptr(top));
        glUniform3fv(glGetUniformLocation(d.sky, "uHorizon"), 1, glm::value_ptr(horizon));
        glm::mat4 inverseViewProj = glm::inverse(viewProj);
        glUniformMatrix4fv(glGetUniformLocation(d.sky, "uInverseViewProj"), 1, GL_FALSE,
                           glm::value_ptr(inverseViewProj));
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        // The uniforms set earlier belong to the program and are still there, so switching back is
        // enough.
        glUseProgram(d.lit);
    }

    glEnable(GL_BLEND);
    // Alpha gets its own factors so that coverage adds up properly in a texture: half alpha over
    // an empty background stores 0.5, where the colour factors would store 0.25 and make the
    // object too faint in the HUD.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!d.transparent.empty()) {
        // Blending depends on order, so these go far to near and one by one, even where neighbours
        // share a mesh.
        std::sort(d.transparent.begin(), d.transparent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
        // Still tested against the opaque depths, but not written, so a see-through object never
        // hides another one drawn after it.
        glDepthMask(GL_FALSE);
        d.drawItems(d.transparent, false, true);
    }

    // Billboards: sprites far to near, then every particle in one batch.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(d.quad);
    glUniformMatrix4fv(glGetUniformLocation(d.quad, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(d.quad, "uCameraPos"), 1, glm::value_ptr(camPos));
    glUniform3fv(glGetUniformLocation(d.quad, "uFogColor"), 1, glm::value_ptr(horizon));
    // Start and end are passed as they are, since this shader does the division. Two zeros count
    // as no fog.
    glUniform2f(glGetUniformLocation(d.quad, "uFog"), toTexture ? 0.f : camera->fogStart,
                toTexture ? 0.f : camera->fogEnd);
    glm::vec3 camRight = camObject.right();
    glm::vec3 camUp = camObject.up();

    std::vector<const SpriteRenderer*> sprites;
    for (const SpriteRenderer* s : scene.sprites()) {
        if (s->isVisible() && camera->draws(s->gameObject().layer())) {
            sprites.push_back(s);
        }
    }
    // Sorted by depth along the view, like the transparent meshes, and only among themselves:
    // sprites come after all meshes, whatever their distance.
    std::sort(sprites.begin(), sprites.end(),
              [&](const SpriteRenderer* a, const SpriteRenderer* b) {
                  return glm::dot(a->gameObject().position() - camPos, camForward) >
                         glm::dot(b->gameObject().position() - camPos, camForward);
              });
    for (const SpriteRenderer* s : sprites) {
        const GameObject& o = s->gameObject();
        glm::vec3 scale = o.lossyScale();
        glm::vec3 right = s->billboard ? camRight : o.right();
        glm::vec3 upAxis = s->billboard ? camUp : o.up();
        // Half of the scaled size, as the corners lie on both sides of the centre: a size of 2 at
        // scale 1.5 reaches 1.5 units each way.
        right *= s->size.x * scale.x * 0.5f;
        upAxis *= s->size.y * scale.y * 0.5f;
        glm::vec3 c = o.position();
        glm::vec4 colour = s->drawColor().vec();
        // Flipping swaps the texture coordinates and not the corners, so the quad's place and
        // winding stay the same.
        float u0 = s->flipX ? 1.f : 0.f, u1 = s->flipX ? 0.f : 1.f;
        // Images are stored top row first.
        QuadVertex a{c - right - upAxis, {u0, 1.f}, colour},
            b{c + right - upAxis, {u1, 1.f}, colour}, e{c + right + upAxis, {u1, 0.f}, colour},
            f{c - right + upAxis, {u0, 0.f}, colour};
        GLuint texture = s->sprite ? spriteTexture(*s->sprite) : 0;
        if (!texture) {
            // Shapes are drawn in uv space with y up.
            a.uv.y = 0.f, b.uv.y = 0.f, e.uv.y = 1.f, f.uv.y = 1.f;
        }
        // The quad's two triangles share the diagonal from a to e; a to f run around it from the
        // lower left corner.
        d.quadScratch = {a, b, e, a, e, f};
        // A renderer without a sprite gets shape 0, a plain filled square in its colour.
        int shape = s->sprite ? static_cast<int>(s->sprite->shape) : 0;
        d.drawQuads(d.quadScratch, shape, texture);
        ++drawn;
    }

    // Still holds the last sprite's vertices, which would otherwise be drawn again as a particle.
    d.quadScratch.clear();
    for (const ParticleSystem* ps : scene.particleSystems()) {
        if (!ps->isActiveAndEnabled() || !camera->draws(ps->gameObject().layer())) {
            continue;
        }
        for (const ParticleSystem::Particle& p : ps->particles()) {
            float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
            // The size runs in a straight line from full to endSizeFactor: with a factor of 0.2,
            // halfway through its life a particle has 0.6 of its size. The last 0.5 makes it a
            // half width.
            float size = p.size * (1.f + (ps->endSizeFactor - 1.f) * t) * 0.5f;
            glm::vec4 colour = p.color.vec();
            // The fade starts slowly and ends fast: three quarters of the alpha is left at half
            // the lifetime, and none at the end.
            colour.a *= 1.f - t * t;
            glm::vec3 r = camRight * size, u = camUp * size;
            QuadVertex a{p.position - r - u, {0, 0}, colour}, b{p.position + r - u, {1, 0}, colour},
                e{p.position + r + u, {1, 1}, colour}, f{p.position - r + u, {0, 1}, colour};
            d.quadScratch.insert(d.quadScratch.end(), {a, b, e, a, e, f});
        }
        ++drawn;
    }
    // Shape -1 selects the soft dots. Particles are not sorted by depth, which lets all systems
    // share one draw.
    d.drawQuads(d.quadScratch, -1, 0);

    // The casters collected for this view are still in the list, so the map for the next frame
    // comes from them. It runs after the last quad because it changes program, framebuffer and
    // viewport, and the latter two are then set back for the caller.
    if (late) {
        d.drawShadows(lightViewProj, frame);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
    }

    // Leave the state the overlays expect.
    glDepthMask(GL_TRUE);
    // Also leaves culling off, as both the billboards and the shadow pass do, and
    // counter-clockwise fronts, which is GL's default.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    return drawn;
}

} // namespace platform
