// The lighting renderer's cost: (a) the CPU time of submitting a frame of
// 100, 1000 and 10000 cubes, and (b) whole deferred frames at 1280 x 720 side
// by side with a minimal forward renderer on plain OpenGL (its own EGL
// context) drawing the same meshes and lights with the same shading terms.

#include "Rendering/Rendering.h"
#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/Mesh.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Engine/RenderPointLight.h"
#include "ZRV_Engine/RenderSpotLight.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/ResourceManager.h"

// Has to come before the OpenGL headers: glcorearb.h declares the functions called below only when
// it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace
{
using namespace ZRV_Engine;
using ZRV_Math::Matrix4;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;
using Clock = std::chrono::steady_clock;

// Serves as both arguments of RegisterModel and later as the key for GetModel, so one constant
// keeps them equal.
const char* k_Cube = "resources\\models\\default\\Cube.zrv";

// What both renderers draw. Submit copies it into the deferred renderer, while ForwardRenderer
// reads it directly in each frame.
struct Scene
{
    struct Object
    {
        Matrix4 world;
        Vector3 diffuse;
    };
    struct Point
    {
        Vector3 position;
        float range;
        Vector3 color;
        float strength;
    };
    std::vector<Object> objects;
    std::vector<Point> points;
    // Not of unit length; Submit and Draw each normalise a copy.
    Vector3 dirLight{-0.4f, -1.0f, -0.6f};
    float dirStrength = 0.3f;
    Vector3 spotPosition{0, 8, 0};
    Vector3 spotDirection{0, -1, 0};
    // The cone angles are full angles in radians. Submit passes them on as they are, and Draw
    // halves them and takes the cosine.
    float spotRange = 14.0f, spotOuter = 1.2f, spotInner = 0.8f, spotStrength = 1.0f;
};

// A floor, `cubes` cubes on a grid and `lights` point lights among them.
Scene MakeScene(int cubes, int lights)
{
    Scene scene;
    // The floor has to stay the first object, because BM_Submission erases the first one to get
    // cubes alone.
    scene.objects.push_back({Matrix4::Translate(Vector3(0, -0.05f, 0)) * Matrix4::Scale(Vector3(40, 0.1f, 40)),
                             Vector3(0.8f, 0.8f, 0.8f)});
    // The smallest square grid that fits: 200 cubes give side 15, with the last row partly filled.
    const int side = int(std::ceil(std::sqrt(double(cubes))));
    for (int i = 0; i < cubes; ++i)
    {
        const float x = (float(i % side) - side / 2.0f) * 1.6f, z = (float(i / side) - side / 2.0f) * 1.6f;
        // The tint repeats every three cubes: (1, 0.3, 0.5), (0.3, 1, 0.5), (0.3, 0.3, 0.5).
        scene.objects.push_back({Matrix4::Translate(Vector3(x, 0.5f, z)) * Matrix4::Scale(Vector3(0.7f, 0.7f, 0.7f)),
                                 Vector3(0.3f + 0.7f * float(i % 3 == 0), 0.3f + 0.7f * float(i % 3 == 1), 0.5f)});
    }
    // The lights spread over a width of 20 whatever their number: 20 lights stand 4 apart, 200
    // about 1.33 apart. With a range of 3 the larger count overlaps heavily. For 0 lights the side
    // is 0, but the loop that divides by it does not run.
    const int lightSide = int(std::ceil(std::sqrt(double(lights))));
    for (int i = 0; i < lights; ++i)
    {
        const float x = (float(i % lightSide) - lightSide / 2.0f) * 20.0f / lightSide;
        const float z = (float(i / lightSide) - lightSide / 2.0f) * 20.0f / lightSide;
        scene.points.push_back({Vector3(x, 1.2f, z), 3.0f, Vector3(1.0f, 0.7f, 0.4f), 0.8f});
    }
    return scene;
}

void LookAtScene(const Vector3& eye, const Vector3& target)
{
    ZRV_CORE::Camera& camera = *ZRV_CORE::RenderSystem::GetCamera();
    Vector3 direction = target - eye;
    direction.Normalize();
    // Side and up are rebuilt so that the three axes are perpendicular. The view must not be
    // vertical: the cross product would be zero and could not be normalised, which is why the
    // callers move the eye along z as well.
    Vector3 side = direction.Cross(Vector3(0, 1, 0));
    side.Normalize();
    camera.SetPosition(eye);
    camera.SetLookAt(direction);
    camera.SetUp(side.Cross(direction));
}

// Fills the renderer's registry with the scene.
void Submit(const Scene& scene, bool shadowSpot)
{
    RenderAPI& api = *Vireo::Rendering::GetRenderAPI();
    // The model is registered before the loop, so the name is known when the objects refer to it.
    api.ResourceAPI.RegisterModel(k_Cube, k_Cube);
    for (const Scene::Object& object : scene.objects)
    {
        // AddRenderable returns the id that GetRenderable looks up. The cast is right because the
        // same type constant is used in both calls; keep the three in step. The lights below
        // follow the same pattern.
        auto& model = *static_cast<RenderModel3D*>(
            api.ModelAPI.GetRenderable(rt_Model3D, api.ModelAPI.AddRenderable(rt_Model3D)));
        model.SetWorldMatrix(object.world);
        model.SetModelName(k_Cube);
        for (Material3D* material : model.GetMaterialData())
        {
            material->Diffuse = object.diffuse;
            // Must equal the uRoughness set in ForwardRenderer::Draw, or the two images are shaded
            // differently.
            material->Roughness = 0.6f;
        }
    }
    auto& sun = *static_cast<RenderDirectionalLight*>(
        api.ModelAPI.GetRenderable(rt_DirectionalLight, api.ModelAPI.AddRenderable(rt_DirectionalLight)));
    Vector3 d = scene.dirLight;
    d.Normalize();
    sun.SetLightDirection(d);
    sun.SetColor(Vector3(1, 1, 1));
    sun.SetStrength(scene.dirStrength);
    for (const Scene::Point& p : scene.points)
    {
        auto& light = *static_cast<RenderPointLight*>(
            api.ModelAPI.GetRenderable(rt_PointLight, api.ModelAPI.AddRenderable(rt_PointLight)));
        light.SetPosition(p.position);
        light.SetRadiusRange(p.range);
        light.SetColor(p.color);
        light.SetStrength(p.strength);
    }
    // Needed by BM_DeferredAgainstForward, which takes the first spot light from the renderer;
    // BM_Submission leaves it out.
    if (shadowSpot)
    {
        auto& spot = *static_cast<RenderSpotLight*>(
            api.ModelAPI.GetRenderable(rt_SpotLight, api.ModelAPI.AddRenderable(rt_SpotLight)));
        spot.SetLightDirection(scene.spotDirection);
        spot.SetPosition(scene.spotPosition);
        spot.SetRadiusRange(scene.spotRange);
        spot.SetCosOuterAngle(scene.spotOuter);
        spot.SetCosInnerAngle(scene.spotInner);
        spot.SetColor(Vector3(1, 1, 1));
        spot.SetStrength(scene.spotStrength);
        spot.SetShadowCaster(true);
    }
}

double MeanBrightness(const std::vector<uint8_t>& rgba)
{
    // Averages red, green and blue and ignores alpha: a pixel (30, 60, 90) counts as 60. An empty
    // image gives 0 instead of dividing by zero.
    double sum = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
    return rgba.empty() ? 0.0 : sum / double(rgba.size() / 4);
}

// (a) Submission: the CPU time of Render alone, the GPU idle before each timing.
void BM_Submission(benchmark::State& state)
{
    const int cubes = int(state.range(0));
    // A small image keeps the pixel work low, since the time of submission is what counts here.
    Vireo::Rendering::Initialize(320, 180, false, false, 1.0f, 1000.0f, nullptr);
    Scene scene = MakeScene(cubes, 0);
    scene.objects.erase(scene.objects.begin()); // cubes only
    Submit(scene, false);
    // The width of the cube grid. 100 cubes give 16 and an eye at (0, 24.8, 4.2); 10000 give 160
    // and an eye at (0, 212, 33). The camera backs off with the grid to keep it in view.
    const float extent = 1.6f * std::ceil(std::sqrt(float(cubes)));
    LookAtScene(Vector3(0, extent * 1.3f + 4.0f, extent * 0.2f + 1.0f), Vector3(0, 0, 0));
    RenderAPI& api = *Vireo::Rendering::GetRenderAPI();
    std::vector<uint8_t> pixels;
    unsigned w = 0, h = 0;
    for (auto _ : state)
    {
        Vireo::Rendering::ReadBackBuffer(pixels, w, h); // the previous frame is finished
        const auto start = Clock::now();
        api.Render();
        const auto end = Clock::now();
        // Only the time set here is reported, because the benchmark is registered with
        // UseManualTime. Read-back and presenting stay out of it.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        api.PresentScene();
    }
    Vireo::Rendering::ReadBackBuffer(pixels, w, h);
    // Shows that something was drawn: a value of 0 would mean the timing belongs to a black
    // picture.
    state.counters["lit"] = MeanBrightness(pixels);
    Vireo::Rendering::Uninitialize();
}
BENCHMARK(BM_Submission)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (b) The forward renderer: a 1024 x 1024 shadow depth pass, then one colour
// pass whose fragment shader loops over every light.
const char* k_DepthVs = R"(#version 450
layout(location = 0) in vec3 position;
uniform mat4 uLightWorld;
void main() { gl_Position = uLightWorld * vec4(position, 1.0); }
)";

// Locations 0 and 2 match the attributes enabled in ForwardRenderer's constructor. uNormal is the
// inverse transpose of the world matrix, so normals stay perpendicular under uneven scaling.
const char* k_ColourVs = R"(#version 450
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 normal;
uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat4 uNormal;
out vec3 vWorld;
out vec3 vNormal;
void main()
{
    vec4 world = uWorld * vec4(position, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormal) * normal;
    gl_Position = uViewProjection * world;
}
)";

// The deferred shaders' terms: Lambert x (1 - metallic) plus a normalised
// Blinn-Phong lobe, range fade (1 - x^2)^2, the cone between the half angles.
const char* k_ColourFs = R"(#version 450
in vec3 vWorld;
in vec3 vNormal;
out vec4 colour;
struct Point { vec4 positionRange; vec4 colourStrength; };
layout(std430, binding = 0) readonly buffer Points { Point points[]; };
uniform int uPointCount;
uniform vec3 uAlbedo;
uniform float uRoughness;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform float uSunStrength;
uniform vec3 uSpotPosition;
uniform vec3 uSpotDirection;
uniform vec4 uSpot; // range, cos half outer, cos half inner, strength
uniform mat4 uShadow;
layout(binding = 0) uniform sampler2DShadow uShadowMap;
const float k_Pi = 3.14159265;
vec3 Surface(vec3 n, vec3 toLight, vec3 toEye)
{
    float nDotL = clamp(dot(n, toLight), 0.0, 1.0);
    if (nDotL <= 0.0) return vec3(0.0);
    vec3 h = normalize(toLight + toEye);
    float shininess = exp2(11.0 * (1.0 - clamp(uRoughness, 0.0, 1.0)) + 1.0);
    float lobe = (shininess + 8.0) / (8.0 * k_Pi) * pow(clamp(dot(n, h), 0.0, 1.0), shininess);
    return (uAlbedo / k_Pi + vec3(0.04) * lobe) * nDotL * k_Pi;
}
float Fade(float d, float range) { float x = clamp(d / range, 0.0, 1.0); float f = 1.0 - x * x; return f * f; }
void main()
{
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uEye - vWorld);
    vec3 c = Surface(n, normalize(-uSunDirection), toEye) * uSunStrength;
    for (int i = 0; i < uPointCount; ++i)
    {
        vec3 l = points[i].positionRange.xyz - vWorld;
        float d = length(l);
        float fade = Fade(d, points[i].positionRange.w);
        if (fade > 0.0)
            c += Surface(n, l / d, toEye) * points[i].colourStrength.rgb * points[i].colourStrength.w * fade;
    }
    vec3 l = uSpotPosition - vWorld;
    float d = length(l);
    l /= d;
    float cone = smoothstep(uSpot.y, uSpot.z, dot(-l, uSpotDirection));
    float fade = Fade(d, uSpot.x) * cone;
    if (fade > 0.0)
    {
        vec4 clip = uShadow * vec4(vWorld, 1.0);
        vec3 ndc = clip.xyz / clip.w;
        vec2 uv = ndc.xy * vec2(0.5, -0.5) + 0.5;
        float lit = 0.0;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                lit += texture(uShadowMap, vec3(uv + vec2(x, y) / 1024.0, ndc.z));
        c += Surface(n, l, toEye) * uSpot.w * fade * lit / 9.0;
    }
    colour = vec4(c, 1.0);
}
)";

// A second renderer in an OpenGL context of its own. The constructor, Draw and the destructor each
// make this context current or detach it, and finish with Restore, so the deferred renderer finds
// its own context again. It keeps a reference to the scene, which has to outlive it.
class ForwardRenderer
{
public:
    ForwardRenderer(const Scene& scene, const std::vector<uint8_t>& vertices, unsigned stride, unsigned vertexCount,
                    const Matrix4& view, const Matrix4& projection, const Vector3& eye,
                    const ZRV_Engine::RenderSpotLight& spot)
        : m_Scene(scene), m_VertexCount(vertexCount), m_ViewProjection(projection * view), m_Eye(eye),
          m_LightViewProjection(spot.GetLightProjectionMatrix() * spot.GetLightViewMatrix())
    {
        // The function belongs to an EGL extension, so its address is asked for at run time.
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform needs no window; drawing goes to the framebuffer objects made
        // below.
        m_Display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        eglInitialize(m_Display, nullptr, nullptr);
        eglBindAPI(EGL_OPENGL_API);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // No config is given because the context is never bound to a surface.
        m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        // Both have to be read before MakeCurrent; afterwards they would name this renderer's own
        // context and Restore could not go back.
        m_Previous = eglGetCurrentContext();
        m_PreviousDisplay = eglGetCurrentDisplay();
        MakeCurrent();
        // The projection matrices come from the deferred renderer, so depth has to run from 0 to 1
        // with the origin at the upper left. The colour shader depends on it: it compares ndc.z
        // unchanged and flips y for the shadow lookup.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // No fragment shader: this pass writes depth alone.
        m_Depth = Program(k_DepthVs, nullptr);
        m_Colour = Program(k_ColourVs, k_ColourFs);

        glCreateBuffers(1, &m_Vertices);
        glNamedBufferStorage(m_Vertices, GLsizeiptr(vertices.size()), vertices.data(), 0);
        glCreateVertexArrays(1, &m_VertexArray);
        for (GLuint attribute : {0u, 2u})
        {
            glEnableVertexArrayAttrib(m_VertexArray, attribute);
            // The normal starts at byte 20 of a vertex. If the mesh layout changes, this offset
            // has to follow.
            glVertexArrayAttribFormat(m_VertexArray, attribute, 3, GL_FLOAT, GL_FALSE, attribute == 0 ? 0 : 20);
            glVertexArrayAttribBinding(m_VertexArray, attribute, 0);
        }
        glVertexArrayVertexBuffer(m_VertexArray, 0, m_Vertices, 0, GLsizei(stride));

        // Eight floats for each light, in the order of the shader's Point struct: position and
        // range, then colour and strength. 20 lights take 160 floats, or 640 bytes.
        std::vector<float> points;
        for (const Scene::Point& p : scene.points)
            points.insert(points.end(), {p.position.x, p.position.y, p.position.z, p.range, p.color.x, p.color.y,
                                         p.color.z, p.strength});
        // Buffer storage of size 0 is an error, so without lights one zeroed entry is stored;
        // uPointCount is still 0 and the shader does not read it.
        points.resize(std::max<size_t>(points.size(), 8));
        glCreateBuffers(1, &m_Points);
        glNamedBufferStorage(m_Points, GLsizeiptr(points.size() * sizeof(float)), points.data(), 0);

        glCreateTextures(GL_TEXTURE_2D, 1, &m_ShadowMap);
        glTextureStorage2D(m_ShadowMap, 1, GL_DEPTH_COMPONENT32F, 1024, 1024);
        // Needed by sampler2DShadow: a lookup returns the result of the depth comparison instead
        // of the depth. With linear filtering neighbouring results are blended, which softens the
        // edge.
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTextureParameteri(m_ShadowMap, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // Outside the map the depth reads as 1, the farthest value, so a point nearer than that
        // counts as lit.
        const float border[4] = {1, 1, 1, 1};
        glTextureParameterfv(m_ShadowMap, GL_TEXTURE_BORDER_COLOR, border);
        glCreateFramebuffers(1, &m_ShadowTarget);
        glNamedFramebufferTexture(m_ShadowTarget, GL_DEPTH_ATTACHMENT, m_ShadowMap, 0);
        // The target has no colour image, so colour output is turned off.
        glNamedFramebufferDrawBuffer(m_ShadowTarget, GL_NONE);

        glCreateTextures(GL_TEXTURE_2D, 1, &m_Image);
        glTextureStorage2D(m_Image, 1, GL_RGBA8, k_Width, k_Height);
        glCreateRenderbuffers(1, &m_ImageDepth);
        glNamedRenderbufferStorage(m_ImageDepth, GL_DEPTH_COMPONENT32F, k_Width, k_Height);
        glCreateFramebuffers(1, &m_ImageTarget);
        glNamedFramebufferTexture(m_ImageTarget, GL_COLOR_ATTACHMENT0, m_Image, 0);
        glNamedFramebufferRenderbuffer(m_ImageTarget, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_ImageDepth);
        Restore();
    }

    ~ForwardRenderer()
    {
        // A context that is still current would not be destroyed at once, so it is released first.
        // Its buffers, textures and programs go with it, which is why none is deleted by hand.
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
        Restore();
    }

    // One frame, ending with the read-back of the image.
    void Draw(std::vector<uint8_t>& outPixels)
    {
        MakeCurrent();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Set before the clears, because glClear leaves the depth alone while depth writes are
        // off.
        glDepthMask(GL_TRUE);
        glBindVertexArray(m_VertexArray);

        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ShadowTarget);
        glViewport(0, 0, 1024, 1024);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Pushes the stored depth slightly away from the light, so that a lit surface does not
        // shadow itself. Turned off after the pass, or the camera's depth would be shifted too.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
        glUseProgram(m_Depth);
        const GLint lightWorld = glGetUniformLocation(m_Depth, "uLightWorld");
        for (const Scene::Object& object : m_Scene.objects)
        {
            const Matrix4 m = m_LightViewProjection * object.world;
            // GL_TRUE transposes on upload: the matrices are stored by rows and OpenGL expects
            // columns. The other matrix uploads do the same.
            glUniformMatrix4fv(lightWorld, 1, GL_TRUE, m.Elements);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_VertexCount));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);

        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ImageTarget);
        glViewport(0, 0, k_Width, k_Height);
        const float black[4] = {0, 0, 0, 0};
        glClearNamedFramebufferfv(m_ImageTarget, GL_COLOR, 0, black);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glUseProgram(m_Colour);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, m_Points);
        glBindTextureUnit(0, m_ShadowMap);
        // The uniform calls act on the program in use, so they must follow glUseProgram(m_Colour).
        Uniform("uPointCount", int(m_Scene.points.size()));
        glUniformMatrix4fv(Location("uViewProjection"), 1, GL_TRUE, m_ViewProjection.Elements);
        glUniformMatrix4fv(Location("uShadow"), 1, GL_TRUE, m_LightViewProjection.Elements);
        glUniform3f(Location("uEye"), m_Eye.x, m_Eye.y, m_Eye.z);
        Vector3 sun = m_Scene.dirLight;
        sun.Normalize();
        glUniform3f(Location("uSunDirection"), sun.x, sun.y, sun.z);
        glUniform1f(Location("uSunStrength"), m_Scene.dirStrength);
        glUniform3f(Location("uSpotPosition"), m_Scene.spotPosition.x, m_Scene.spotPosition.y, m_Scene.spotPosition.z);
        glUniform3f(Location("uSpotDirection"), m_Scene.spotDirection.x, m_Scene.spotDirection.y,
                    m_Scene.spotDirection.z);
        // The shader compares cosines of half angles: 1.2 gives cos 0.6 = 0.825 and 0.8 gives cos
        // 0.4 = 0.921. Its smoothstep then rises from 0 at the outer edge of the cone to 1 at the
        // inner one.
        glUniform4f(Location("uSpot"), m_Scene.spotRange, std::cos(0.5f * m_Scene.spotOuter),
                    std::cos(0.5f * m_Scene.spotInner), m_Scene.spotStrength);
        glUniform1f(Location("uRoughness"), 0.6f);
        const GLint world = Location("uWorld"), normal = Location("uNormal"), albedo = Location("uAlbedo");
        for (const Scene::Object& object : m_Scene.objects)
        {
            // The plain world matrix would tilt normals under uneven scaling. The floor is scaled
            // by (40, 0.1, 40), so it takes the inverse transpose.
            Matrix4 n = object.world.Inversed();
            n.Transpose();
            glUniformMatrix4fv(world, 1, GL_TRUE, object.world.Elements);
            glUniformMatrix4fv(normal, 1, GL_TRUE, n.Elements);
            glUniform3f(albedo, object.diffuse.x, object.diffuse.y, object.diffuse.z);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_VertexCount));
        }
        // Off again, because the shadow pass of the next Draw is meant to run without culling and
        // does not reset it.
        glDisable(GL_CULL_FACE);
        outPixels.resize(size_t(k_Width) * k_Height * 4);
        // Copies into client memory and therefore waits for the GPU to finish, so a caller timing
        // Draw measures the whole frame. The buffer holds 1280 * 720 * 4 = 3686400 bytes.
        glGetTextureImage(m_Image, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(outPixels.size()), outPixels.data());
        Restore();
    }

    static constexpr unsigned k_Width = 1280;
    static constexpr unsigned k_Height = 720;

private:
    void MakeCurrent() { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context); }
    // The renderer's own context is current again.
    void Restore()
    {
        // If no context was current at construction, there is nothing to go back to and this
        // renderer's own stays as it is.
        if (m_Previous != EGL_NO_CONTEXT)
            eglMakeCurrent(m_PreviousDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Previous);
    }
    // Gives -1 for a name the linked program does not use; OpenGL ignores uniform calls with that
    // location.
    GLint Location(const char* name) const { return glGetUniformLocation(m_Colour, name); }
    void Uniform(const char* name, int value) const { glUniform1i(Location(name), value); }
    static GLuint Program(const char* vs, const char* fs)
    {
        GLuint program = glCreateProgram();
        for (auto [type, text] : {std::pair{GLenum(GL_VERTEX_SHADER), vs}, {GLenum(GL_FRAGMENT_SHADER), fs}})
        {
            // A null source means the stage is left out, as for the depth program.
            if (!text)
                continue;
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            GLint ok = 0;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            // The compiler's message goes to stderr and the linking goes on, so look there first
            // if the forward image stays dark.
            if (!ok)
            {
                char log[2048];
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                std::fprintf(stderr, "forward shader: %s\n", log);
            }
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        return program;
    }

    // A reference, not a copy: the scene passed in must stay alive and unchanged while frames are
    // drawn.
    const Scene& m_Scene;
    unsigned m_VertexCount;
    // Computed once in the constructor, like m_LightViewProjection. Moving the camera or the spot
    // light later would not change the forward image.
    Matrix4 m_ViewProjection;
    Vector3 m_Eye;
    Matrix4 m_LightViewProjection;
    EGLDisplay m_Display = EGL_NO_DISPLAY, m_PreviousDisplay = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT, m_Previous = EGL_NO_CONTEXT;
    GLuint m_Depth = 0, m_Colour = 0, m_Vertices = 0, m_VertexArray = 0, m_Points = 0;
    GLuint m_ShadowMap = 0, m_ShadowTarget = 0, m_Image = 0, m_ImageDepth = 0, m_ImageTarget = 0;
};

struct Summary
{
    double median = 0, low = 0, high = 0;
};

// Takes a copy, because sorting would disturb the caller's list.
Summary Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    // With an even count this is the upper of the two middle values: of 12 samples, the seventh
    // smallest.
    return {samples[samples.size() / 2], samples.front(), samples.back()};
}

// Deferred and forward frames alternate; range(0) point lights, range(1) 1 for
// the default effects, 0 for SSAO and glow off.
void BM_DeferredAgainstForward(benchmark::State& state)
{
    const int lights = int(state.range(0));
    const bool effects = state.range(1) != 0;
    // The benchmark runs one iteration, so the 12 frames inside it are the samples of each
    // renderer.
    constexpr int k_Frames = 12;
    Vireo::Rendering::Initialize(ForwardRenderer::k_Width, ForwardRenderer::k_Height, false, false, 1.0f, 1000.0f,
                                 nullptr);
    RenderAPI& api = *Vireo::Rendering::GetRenderAPI();
    api.UtilityAPI.SetSSAOEnable(effects);
    api.UtilityAPI.SetGlowEnable(effects);
    const Scene scene = MakeScene(200, lights);
    Submit(scene, true);
    const Vector3 eye(0, 14, 22);
    LookAtScene(eye, Vector3(0, 0, 0));
    api.Render(); // builds the view matrix
    ZRV_CORE::ResourceManager& resources = *ZRV_CORE::RenderSystem::GetResourceManager();
    const ZRV_CORE::Mesh& mesh = *resources.GetModel(k_Cube)->GetMesh();
    // Submit added exactly one spot light, so the first is the one wanted. The frame rendered
    // above comes first, and the forward renderer then copies the matrices of camera and light.
    auto& spot = ZRV_CORE::RenderSystem::GetRenderDataManager()->GetSpotLightData().front();
    ForwardRenderer forward(scene, mesh.Vertices, mesh.VertexStride, mesh.VertexCount,
                            ZRV_CORE::RenderSystem::GetCamera()->GetViewMatrix(),
                            ZRV_CORE::RenderSystem::GetRenderDataManager()->GetProjectionMatrix(), eye, spot);

    std::vector<double> deferredMs, forwardMs;
    std::vector<uint8_t> deferredPixels, forwardPixels;
    unsigned w = 0, h = 0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < k_Frames; ++frame)
        {
            // Both spans end with a read-back to main memory, so each includes the GPU's work and
            // neither renderer leaves work running into the other's time.
            auto start = Clock::now();
            api.Render();
            api.PresentScene();
            Vireo::Rendering::ReadBackBuffer(deferredPixels, w, h);
            deferredMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            start = Clock::now();
            forward.Draw(forwardPixels);
            forwardMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    const Summary d = Summarise(deferredMs), f = Summarise(forwardMs);
    // The library's own time covers both renderers together; these counters hold the separate
    // figures.
    state.counters["deferred_ms"] = d.median;
    state.counters["forward_ms"] = f.median;
    state.counters["ratio"] = f.median > 0 ? d.median / f.median : 0;
    std::printf("%3d point lights, effects %-3s: deferred median %.2f ms [%.2f, %.2f], forward median %.2f ms "
                "[%.2f, %.2f], deferred / forward %.2f; mean brightness deferred %.1f, forward %.1f\n",
                lights, effects ? "on" : "off", d.median, d.low, d.high, f.median, f.low, f.high,
                f.median > 0 ? d.median / f.median : 0.0, MeanBrightness(deferredPixels),
                MeanBrightness(forwardPixels));
    Vireo::Rendering::Uninitialize();
}
BENCHMARK(BM_DeferredAgainstForward)
    ->Args({20, 0})
    ->Args({200, 0})
    ->Args({20, 1})
    ->Args({200, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}

// Declared ahead because LightingReporter calls it and its definition follows the class.
void PrintSubmissionGrowth(const std::map<int, double>& micros);

namespace
{
// The usual table, then the submission time per frame and per renderable
// and its growth with the number of cubes.
class LightingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const std::string name = run.benchmark_name();
            // The prefix is 14 characters long and stoi stops at the first non-digit, so
            // "BM_Submission/1000/manual_time" gives 1000. Aggregate rows are skipped, and with
            // repetitions the last one stays. The value is in microseconds, the unit the benchmark
            // was registered with.
            if (run.run_type == Run::RT_Iteration && name.rfind("BM_Submission/", 0) == 0)
                m_Micros[std::stoi(name.substr(14))] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Printed at the end, when the sizes that were chosen have all run.
        PrintSubmissionGrowth(m_Micros);
    }

private:
    std::map<int, double> m_Micros;
};
}

void PrintSubmissionGrowth(const std::map<int, double>& micros)
{
    // 500 us for 1000 cubes prints as 0.5 us a renderable.
    for (const auto& [cubes, us] : micros)
        std::printf("submission: %5d cubes %10.1f us a frame, %.3f us a renderable\n", cubes, us, us / cubes);
    // A filter may leave sizes out, and at() would throw on a missing one. Ten times the cubes at
    // a steady cost for each gives a growth of 10, so the aim of 11 allows a tenth more.
    if (micros.count(100) && micros.count(1000) && micros.count(10000))
        std::printf("submission growth: t(1000)/t(100) = %.2f, t(10000)/t(1000) = %.2f (aim: at most 11 each)\n",
                    micros.at(1000) / micros.at(100), micros.at(10000) / micros.at(1000));
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    LightingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
