/*
 * Finds the object under a screen point by casting a ray from the camera. Pick turns the pixel
 * into a world-space ray, then carries that ray into the local space of each model, billboard and
 * sprite and tests it against their triangles; emitters are tested by their box alone. Each hit
 * goes to Offer as a view-space distance, and the smallest one wins. The ray and the best hit so
 * far live in members that Pick sets anew, so one picker serves one Pick at a time.
 */
#include "ZRV_Engine/RenderablePicker.h"

#include "ZRV_Engine/Camera.h"
#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Math/Intersection.h"

#include <cstring>
#include <limits>
#include <utility>

namespace ZRV_CORE
{
namespace
{
Vector4 Point(const Vector3& p)
{
    return Vector4(p.x, p.y, p.z, 1.0f);
}

// The input has w = 0, so the matrix turns and scales it but its translation has no effect.
// Normalising removes the scale, which means ray lengths in different model spaces cannot be
// compared with each other.
Vector4 Direction(const Matrix4& m, const Vector4& direction)
{
    Vector4 d = m * direction;
    d.w = 0.0f;
    d.Normalize();
    return d;
}

// Relies on the position being the first thing in each vertex. The copy avoids reading floats
// through a pointer that may not be aligned.
Vector3 VertexPosition(const Mesh& mesh, uint32_t index)
{
    Vector3 p;
    std::memcpy(&p, mesh.Vertices.data() + size_t(index) * mesh.VertexStride, sizeof p);
    return p;
}
}

RenderablePicker::RenderablePicker(RenderDataManager& data, const Camera& camera, ResourceManager& resources)
    : m_Data(data), m_Camera(camera), m_Resources(resources)
{
}

bool RenderablePicker::FirstTriangleHit(const Model& model, const Vector4& origin, const Vector4& direction,
                                        bool byIndex, bool faceTheRay, Vector3& outHit)
{
    const Mesh* mesh = model.GetMesh();
    // Multiplied as size_t so that a large mesh cannot wrap at 32 bits; a buffer shorter than its
    // vertex count claims is refused before any read.
    if (!mesh || mesh->Vertices.size() < size_t(mesh->VertexCount) * mesh->VertexStride)
        return false;
    const bool indexed = byIndex && !mesh->Indices.empty();
    const uint32_t corners = indexed ? uint32_t(mesh->Indices.size()) : mesh->VertexCount;
    // The test is one-sided: the quad's triangles face +z, so a ray running
    // towards +z meets them from behind unless their winding is turned.
    const bool swap = faceTheRay && direction.z > 0.002f;
    // Leftover corners are ignored: 7 corners give triangles at k = 0 and 3, and k = 6 stops
    // because 8 is not below 7.
    for (uint32_t k = 0; k + 2 < corners; k += 3)
    {
        uint32_t i[3] = {k, k + 1, k + 2};
        if (indexed)
            for (uint32_t& index : i)
                index = mesh->Indices[index];
        // An index past the vertices drops this triangle only.
        if (i[0] >= mesh->VertexCount || i[1] >= mesh->VertexCount || i[2] >= mesh->VertexCount)
            continue;
        // Exchanging two corners reverses the winding. It is done before the positions are read,
        // so u, v and w still belong to a, b and c.
        if (swap)
            std::swap(i[1], i[2]);
        const Vector3 a = VertexPosition(*mesh, i[0]), b = VertexPosition(*mesh, i[1]), c = VertexPosition(*mesh, i[2]);
        float u, v, w, t;
        if (ZRV_Math::IntersectRayTriangle(origin, direction, Point(a), Point(b), Point(c), u, v, w, t))
        {
            // The barycentric weights give the hit point in model space.
            outHit = a * u + b * v + c * w;
            return true;
        }
    }
    return false;
}

// View space is common to all candidates, so these lengths can be compared whatever scale each
// world matrix has.
float RenderablePicker::ViewDistance(const Matrix4& world, const Vector3& hit) const
{
    return (m_Camera.GetViewMatrix() * (world * hit)).Length();
}

void RenderablePicker::Offer(ZRV_Engine::Renderable* candidate, float distance)
{
    // Strictly less, so at equal distance the candidate offered first stays; the order of the
    // stores in Pick settles ties.
    if (distance < m_BestDistance)
    {
        m_BestDistance = distance;
        m_Best = candidate;
    }
}

ZRV_Engine::Renderable* RenderablePicker::Pick(float x, float y)
{
    const Matrix4& projection = m_Data.GetProjectionMatrix();
    const float width = float(m_Data.GetScreenWidth()), height = float(m_Data.GetScreenHeight());
    m_Best = nullptr;
    m_BestDistance = std::numeric_limits<float>::max();
    // Guards the divisions below; the previous result has already been cleared.
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    // Pixel to clip range to view space: at width 800, x = 600 gives 0.5, and dividing by the
    // projection's scale undoes the projection. The y line has its sign turned because pixels
    // count downwards: at height 600, y = 150 also gives 0.5.
    const float viewX = (2.0f * x / width - 1.0f) / projection.Elements[0];
    const float viewY = (-2.0f * y / height + 1.0f) / projection.Elements[5];
    m_Origin = Point(m_Camera.GetPosition());
    // The camera looks along -z in view space, hence the -1; w = 0 marks a direction.
    m_Direction = Direction(m_Camera.GetViewInvMatrix(), Vector4(viewX, viewY, -1.0f, 0.0f));

    auto pickModels = [&](auto& models) {
        for (auto& renderable : models)
        {
            const Matrix4& world = renderable.GetWorldMatrix();
            // Moving one ray into model space is cheaper than moving every vertex into world
            // space.
            const Matrix4 inverse = world.Inversed();
            const Vector4 origin = inverse * m_Origin;
            const Vector4 direction = Direction(inverse, m_Direction);
            const Model* model = m_Resources.GetModel(renderable.GetModelName());
            if (!model)
                continue;
            float t;
            Vector4 boxHit;
            // The box is taken into model space to match the ray. It only rules models out before
            // the triangle walk; its distance is not used.
            if (!ZRV_Math::IntersectRayAABB(origin, direction, renderable.GetAABB().Transform(inverse), t, boxHit))
                continue;
            Vector3 hit;
            // Models are read as consecutive vertex triples, not through their index list.
            if (FirstTriangleHit(*model, origin, direction, false, false, hit))
                Offer(&renderable, ViewDistance(world, hit));
        }
    };
    pickModels(m_Data.GetModel3DData());
    pickModels(m_Data.GetAnimationModelData());

    const Model* quad = m_Resources.GetModel(ZRV_Engine::PremadeBillboardHalf);
    // Without the shared quad, billboards and sprites cannot be hit, but emitters are still
    // tested.
    if (quad)
    {
        for (auto& billboard : m_Data.GetModelBillboardData())
        {
            const Matrix4& world = billboard.GetWorldMatrix();
            const float* e = world.Elements;
            Matrix4 facing = m_Camera.GetViewInvMatrix();
            // Clearing the translation leaves only the camera's rotation.
            facing.Elements[3] = facing.Elements[7] = facing.Elements[11] = 0.0f;
            // Applied from right to left: scale from the world matrix diagonal, turn towards the
            // camera, then move to the billboard's position.
            const Matrix4 inverse =
                (Matrix4::Translate(e[3], e[7], e[11]) * facing * Matrix4::Scale(e[0], e[5], e[10])).Inversed();
            Vector3 hit;
            if (FirstTriangleHit(*quad, inverse * m_Origin, Direction(inverse, m_Direction), true, false, hit))
                Offer(&billboard, ViewDistance(world, hit));
        }
        // Sprites keep their own orientation and may be seen from behind, so the winding is turned
        // to suit the ray.
        auto pickSprites = [&](auto& sprites) {
            for (auto& sprite : sprites)
            {
                const Matrix4& world = sprite.GetWorldMatrix();
                const Matrix4 inverse = world.Inversed();
                Vector3 hit;
                if (FirstTriangleHit(*quad, inverse * m_Origin, Direction(inverse, m_Direction), true, true, hit))
                    Offer(&sprite, ViewDistance(world, hit));
            }
        };
        pickSprites(m_Data.GetModelTextureData());
        pickSprites(m_Data.GetModelChromaticTextureData());
        pickSprites(m_Data.GetModelDisplacementTextureData());
    }

    // Emitters are tested with the world-space ray directly and ranked by the distance to the
    // box's origin, not to the point where the ray enters.
    for (auto& emitter : m_Data.GetEmitterData())
    {
        float t;
        Vector4 boxHit;
        const AABB box = emitter.GetAABB();
        if (ZRV_Math::IntersectRayAABB(m_Origin, m_Direction, box, t, boxHit))
            Offer(&emitter, (m_Camera.GetViewMatrix() * box.Origin).Length());
    }
    return m_Best;
}
}
