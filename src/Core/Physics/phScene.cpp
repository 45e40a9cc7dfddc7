#include "phScene.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "phBoxQueryDispatcher.h"
#include "phContact.h"
#include "phDistance.h"
#include "phGrowArray.h"
#include "phRayCastDispatcher.h"
#include "phTimeOfImpact.h"
#include "phHull.h"
#include "phMeshData.h"
#include "phProfile.h"
#include "phRender.h"
#include "phWorldManifold.h"

namespace
{
// Marks a static body whose sleep waits for the end of the island phase.
constexpr unsigned kSleepPendingFlag = 0x8;

// Any bit set in the force or the torque (a negative zero too) counts as a push.
inline bool IsPushed(const phBody* b)
{
#if defined(__SSE2__)
	// The six floats of the force and the torque are adjacent: two overlapping loads cover them.
	static_assert(sizeof(phVec3) == 3 * sizeof(float));
	const char* p = reinterpret_cast<const char*>(&b->force);
	__m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
	__m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * sizeof(float)));
	__m128i zero = _mm_cmpeq_epi32(_mm_or_si128(head, tail), _mm_setzero_si128());
	return _mm_movemask_epi8(zero) != 0xFFFF;
#else
	uint32_t push[6];
	std::memcpy(push, &b->force, sizeof(phVec3));
	std::memcpy(push + 3, &b->torque, sizeof(phVec3));
	return (push[0] | push[1] | push[2] | push[3] | push[4] | push[5]) != 0;
#endif
}

struct IslandBatch
{
	phIsland* islands;
	int count;
};

// Islands share no body that either writes: preparing one while another solves reads only what
// no solve changes (contacts of its own, static bodies, its own bodies' state from the last step).
void PrepareAndSolve(phIsland& island)
{
	island.PrepareAssigned();
	island.Solve();
}

void SolveIslandBatch(void* argument)
{
	IslandBatch* batch = static_cast<IslandBatch*>(argument);
	for (int i = 0; i < batch->count; ++i)
		PrepareAndSolve(batch->islands[i]);
}

// The unit sphere as 128 triangles: an octahedron subdivided twice, vertices pushed out to radius 1.
struct SphereTable
{
	phVec3 triangles[128][3];

	SphereTable()
	{
		phVec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
		phVec3 faces[8][3] = {{x, y, z}, {y, -x, z}, {-x, -y, z}, {-y, x, z},
		                      {y, x, -z}, {-x, y, -z}, {-y, -x, -z}, {x, -y, -z}};
		int count = 0;
		for (auto& face : faces)
			Split(face[0], face[1], face[2], 2, count);
	}

	void Split(const phVec3& a, const phVec3& b, const phVec3& c, int depth, int& count)
	{
		if (depth == 0)
		{
			triangles[count][0] = a;
			triangles[count][1] = b;
			triangles[count][2] = c;
			++count;
			return;
		}
		phVec3 ab = phNormalize(a + b), bc = phNormalize(b + c), ca = phNormalize(c + a);
		Split(a, ab, ca, depth - 1, count);
		Split(ab, b, bc, depth - 1, count);
		Split(ca, bc, c, depth - 1, count);
		Split(ab, bc, ca, depth - 1, count);
	}
};

// A shape's proxy with its vertices in the body frame, so the body's sweep places them.
void SetBodyFrameProxy(phDistanceProxy& proxy, const phShape* shape, int triangle, phVec3* buffer)
{
	proxy.Set(shape, triangle);
	if (shape->kind != e_hullShape && shape->kind != e_meshShape)
		return;
	int count = proxy.count < phHull::kMaxFeatures ? proxy.count : phHull::kMaxFeatures;
	for (int i = 0; i < count; ++i)
		buffer[i] = phMul(shape->transform, proxy.vertices[i]);
	proxy.vertices = buffer;
	proxy.count = count;
}

// Whether the pair comes closer over the sweep along the direction between its closest points at
// the start. A pair already within the impact band at the start that does not (it slides along or
// backs away) has no impact to stop: handling it would rewind the body and call the listener
// again and again.
bool ClosesIn(const phTOIInput& toi)
{
	phDistanceInput input;
	input.proxyA = toi.proxyA;
	input.proxyB = toi.proxyB;
	toi.sweepA.GetTransform(input.transformA, 0.0f);
	toi.sweepB.GetTransform(input.transformB, 0.0f);
	phDistanceOutput output;
	phDistance(input, output);
	phVec3 axis = output.pointB - output.pointA;
	if (axis.Normalize() == 0.0f)
		return true;
	// The deepest points along the axis at both ends of the sweep, measured alike, so that the far
	// corners a large face offers for a slightly tilted axis count the same at both ends.
	auto separation = [&toi, &axis](float t) {
		phTransform xfA, xfB;
		toi.sweepA.GetTransform(xfA, t);
		toi.sweepB.GetTransform(xfB, t);
		int indexA = toi.proxyA.GetSupport(phMulT(xfA.rotation, axis));
		int indexB = toi.proxyB.GetSupport(phMulT(xfB.rotation, -axis));
		return phDot(phMul(xfB, toi.proxyB.vertices[indexB]) - phMul(xfA, toi.proxyA.vertices[indexA]), axis);
	};
	// Closing by less than the impact search's tolerance over the whole step is no approach.
	return separation(1.0f) < separation(0.0f) - 0.25f * phContactSolver::kLinearSlop;
}

// The largest sphere about a convex shape's centre that fits inside it (body frame): the core a
// body that already touches another shape must not push into it. False for meshes.
bool SetCoreProxy(phDistanceProxy& proxy, const phShape* shape)
{
	phVec3 centre;
	float extent = shape->radius;
	switch (shape->kind)
	{
	case e_sphereShape:
		centre = shape->transform.position;
		break;
	case e_capsuleShape:
		centre = 0.5f * (shape->pointA + shape->pointB);
		break;
	case e_hullShape:
	{
		const phHull* hull = shape->hull;
		float inner = 3.4028235e38f;
		for (int i = 0; i < hull->faceCount; ++i)
		{
			float d = -hull->planes[i].Distance(hull->centroid);
			inner = d < inner ? d : inner;
		}
		centre = phMul(shape->transform, hull->centroid);
		extent += inner > 0.0f ? inner : 0.0f;
		break;
	}
	default:
		return false;
	}
	proxy.Set(&centre, 1, extent);
	return true;
}

// A pair within the impact band at its sweep's start that its last sub-step did not stop from
// closing in, or left overlapping: a sub-step at that time again would change nothing, and
// once the pair runs out of sub-steps the body would go on through a thin wall (a spinning box
// pivots about the corner that touched). Its next impact is the time the dynamic body's core
// reaches the other shape; a core that is there already and still closes in stops the body.
void FindCoreImpact(const phContact* c, const phTOIInput& input, phTOIOutput& output, bool& stop)
{
	output.state = phTOIOutput::e_separated;
	output.t = input.tMax;
	phTOIInput core = input;
	bool dynamicA = c->bodyA->IsDynamic();
	if (!(dynamicA ? SetCoreProxy(core.proxyA, c->shapeA) : SetCoreProxy(core.proxyB, c->shapeB)))
		return;
	phTimeOfImpact(core, output);
	if (output.t > 0.0f || output.state != phTOIOutput::e_touching)
		return;
	stop = ClosesIn(core);
	if (!stop)
		output.state = phTOIOutput::e_separated;
}

// Whether one face plane of a hull or mesh triangle that stays put over the step keeps the other
// shape's core out of the impact band along the whole sweep: the search could then only answer
// that there is no impact, and most candidates of a step are such pairs.
bool ApartOverSweep(const phContact* c, phVec3* buffer)
{
	const phShape* fixed = c->shapeB;
	const phShape* moving = c->shapeA;
	const phBody* fixedBody = c->bodyB;
	const phBody* movingBody = c->bodyA;
	auto isFixed = [](const phBody* b) { return b->sweep.c0 == b->sweep.c && b->sweep.a0 == b->sweep.a; };
	if (!isFixed(fixedBody) || fixed->kind < e_hullShape)
	{
		// Shape A has the lower kind, so it is never the mesh.
		std::swap(fixed, moving);
		std::swap(fixedBody, movingBody);
		if (!isFixed(fixedBody) || fixed->kind != e_hullShape)
			return false;
	}
	const phSweep& sweep = movingBody->sweep;
	float target = fixed->radius + moving->radius - 3.0f * phContactSolver::kLinearSlop;
	target = target < phContactSolver::kLinearSlop ? phContactSolver::kLinearSlop : target;
	float reach = target + 0.25f * phContactSolver::kLinearSlop;

	// The moving core's vertices about its centre of mass, body frame.
	if (moving->kind == e_meshShape)
		return false;
	phDistanceProxy core;
	SetBodyFrameProxy(core, moving, 0, buffer);
	auto offset = [&](int i) { return core.vertices[i] - sweep.localCenter; };
	const int count = core.count;
	bool turns = sweep.a0 != sweep.a;
	float extent = 0.0f;
	if (turns)
		for (int i = 0; i < count; ++i)
		{
			float length = phLength(offset(i));
			extent = length > extent ? length : extent;
		}
	// Without a turn the body keeps the rotation its transform holds.
	const phMat3& rotation = movingBody->transform.rotation;

	// The lowest and highest signed distance of the core from a plane over the sweep: the centre
	// moves linearly, and the core's extreme points sit at fixed offsets from it unless it turns.
	auto range = [&](const phVec3& n, float d) {
		float lowest = -extent, highest = extent;
		if (!turns)
		{
			phVec3 local = phMulT(rotation, n);
			lowest = highest = phDot(local, offset(0));
			for (int i = 1; i < count; ++i)
			{
				float h = phDot(local, offset(i));
				lowest = h < lowest ? h : lowest;
				highest = h > highest ? h : highest;
			}
		}
		float s0 = phDot(n, sweep.c0) - d, s1 = phDot(n, sweep.c) - d;
		return std::make_pair((s0 < s1 ? s0 : s1) + lowest, (s0 > s1 ? s0 : s1) + highest);
	};

	phTransform xf = phMul(fixedBody->transform, fixed->transform);
	if (fixed->kind == e_meshShape)
	{
		if (c->triangle < 0 || fixed->mesh->triangles[c->triangle].IsDegenerate())
			return false;
		// A triangle has both sides: the core must stay beyond its plane on one of them.
		const phHalfSpace& plane = fixed->mesh->triangles[c->triangle].front;
		phVec3 n = xf.rotation * plane.normal;
		auto [low, high] = range(n, plane.distance + phDot(n, xf.position));
		return low > reach || high < -reach;
	}
	for (int i = 0; i < fixed->hull->faceCount; ++i)
	{
		const phHalfSpace& plane = fixed->hull->planes[i];
		phVec3 n = xf.rotation * plane.normal;
		if (range(n, plane.distance + phDot(n, xf.position)).first > reach)
			return true;
	}
	return false;
}

const SphereTable& GetSphereTable()
{
	static const SphereTable table;
	return table;
}

void DrawSphere(phRender& renderer, const phVec3& center, const phMat3& frame, float radius)
{
	for (const auto& t : GetSphereTable().triangles)
	{
		phVec3 p = center + radius * (frame * t[0]);
		phVec3 q = center + radius * (frame * t[1]);
		phVec3 r = center + radius * (frame * t[2]);
		renderer.SetPenPosition(p.x, p.y, p.z);
		renderer.LineTo(q.x, q.y, q.z);
		renderer.LineTo(r.x, r.y, r.z);
	}
}

void DrawTriangle(phRender& renderer, const phVec3& a, const phVec3& b, const phVec3& c)
{
	renderer.DrawTriangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}
}

phScene::phScene(float inTimeStep, const phVec3& inGravity, int workerCount)
	: contactManager(inTimeStep, &stack, &heap, &pool), pool(workerCount), gravity(inGravity), timeStep(inTimeStep)
{
	islandCapacity = 64;
	islands = static_cast<phIsland*>(std::malloc(sizeof(phIsland) * size_t(islandCapacity)));
	pool.Start();
	contactManager.workerCount = pool.GetWorkerCount();
}

phScene::~phScene()
{
	RemoveAllBodies();
	pool.Stop();
	std::free(islands);
	std::free(bodyArray);
	std::free(moverArray);
	std::free(awakeStatics);
	std::free(wokenBodies);
}

void phScene::NoteWoken(phBody* body)
{
	if (wokenCount == wokenCapacity && !phGrowArray(wokenBodies, wokenCapacity))
	{
		stepBodies.valid = false;
		return;
	}
	wokenBodies[wokenCount++] = body;
}

void phScene::NoteStaticAwake(phBody* body)
{
	if (body->listedStatic)
		return;
	if (awakeStaticCount == awakeStaticCapacity && !phGrowArray(awakeStatics, awakeStaticCapacity))
		return;
	body->listedStatic = true;
	awakeStatics[awakeStaticCount++] = body;
}

phBody* phScene::CreateBody(const phBodyDef& def)
{
	if (bodyArrayCount == bodyArrayCapacity && !phGrowArray(bodyArray, bodyArrayCapacity))
		return nullptr;
	if (def.bodyType != e_staticBody && moverCount == moverCapacity && !phGrowArray(moverArray, moverCapacity))
		return nullptr;
	if (def.bodyType == e_staticBody && def.awake && awakeStaticCount == awakeStaticCapacity &&
	    !phGrowArray(awakeStatics, awakeStaticCapacity))
		return nullptr;
	void* memory = heap.Allocate(int(sizeof(phBody)));
	if (!memory)
		return nullptr;
	phBody* body = new (memory) phBody(def, this);
	body->sceneIndex = bodyArrayCount;
	bodyArray[bodyArrayCount++] = body;
	if (body->IsStatic())
	{
		if (body->IsAwake())
			NoteStaticAwake(body);
	}
	else
	{
		body->moverIndex = moverCount;
		moverArray[moverCount++] = body;
	}
	body->prev = nullptr;
	body->next = bodyList;
	if (bodyList)
		bodyList->prev = body;
	bodyList = body;
	++bodyCount;
	return body;
}

void phScene::RemoveBody(phBody* body)
{
	if (!body)
		return;
	body->RemoveAllShapes();
	if (body->prev)
		body->prev->next = body->next;
	if (body->next)
		body->next->prev = body->prev;
	if (bodyList == body)
		bodyList = body->next;
	--bodyCount;
	bodyArray[body->sceneIndex] = nullptr;
	bodyArrayHoles = true;
	if (body->moverIndex >= 0)
	{
		moverArray[body->moverIndex] = nullptr;
		moverHoles = true;
	}
	if (body->listedStatic)
	{
		phBody** end = awakeStatics + awakeStaticCount;
		std::copy(std::find(awakeStatics, end, body) + 1, end, std::find(awakeStatics, end, body));
		--awakeStaticCount;
	}
	stepBodies.valid = false;
	body->~phBody();
	heap.Free(body);
}

void phScene::RemoveAllBodies()
{
	phBody* body = bodyList;
	while (body)
	{
		phBody* next = body->next;
		body->RemoveAllShapes();
		body->~phBody();
		heap.Free(body);
		--bodyCount;
		body = next;
	}
	bodyList = nullptr;
	bodyArrayCount = 0;
	bodyArrayHoles = false;
	moverCount = 0;
	moverHoles = false;
	awakeStaticCount = 0;
	stepBodies.valid = false;
}

bool phScene::ScanBodies()
{
	CompactBodyArray();
	StepBodies& sb = stepBodies;
	const int n = bodyArrayCount;
	sb = StepBodies();
	phBody** scratch = static_cast<phBody**>(stack.Allocate(int(sizeof(phBody*)) * (3 * n + 1)));
	if (!scratch)
		return false;
	sb.awake = scratch;
	sb.restless = scratch + n;
	sb.members = scratch + 2 * n;
	sb.scanned = n;
	// Body list order, newest first. A sleeper at rest and not pushed, the whole of an asleep
	// step's walk, costs one test.
	int awakeCount = 0;
	int restlessCount = 0;
	phBody* const* movers = moverArray;
	phBody** awake = sb.awake;
	phBody** restless = sb.restless;
	constexpr unsigned kStateFlags = phBody::e_awakeFlag | phBody::e_proxiesAtRestFlag;
	for (int i = moverCount - 1; i >= 0; --i)
	{
		phBody* b = movers[i];
		unsigned state = b->flags & kStateFlags;
		bool pushed = IsPushed(b);
		if (state == phBody::e_proxiesAtRestFlag && !pushed)
			continue;
		if (state & phBody::e_awakeFlag)
			awake[awakeCount++] = b;
		if (state == 0 || pushed)
			restless[restlessCount++] = b;
	}
	// The awake static bodies last: they seed no island, and the narrow phase takes their
	// contacts in any order. Those found asleep leave the list.
	int kept = 0;
	int restlessMovers = restlessCount;
	for (int i = 0; i < awakeStaticCount; ++i)
	{
		phBody* b = awakeStatics[i];
		if (!b->IsAwake())
		{
			b->listedStatic = false;
			continue;
		}
		awakeStatics[kept++] = b;
		sb.awake[awakeCount++] = b;
		if (!(b->force == phVec3()) || !(b->torque == phVec3()))
			sb.restless[restlessCount++] = b;
	}
	awakeStaticCount = kept;
	if (restlessCount > restlessMovers)
		std::sort(sb.restless, sb.restless + restlessCount,
		          [](const phBody* a, const phBody* b) { return a->sceneIndex > b->sceneIndex; });
	sb.awakeCount = awakeCount;
	sb.restlessCount = restlessCount;
	sb.valid = true;
	return true;
}

void phScene::CompactBodyArray()
{
	if (moverHoles)
	{
		int kept = 0;
		for (int i = 0; i < moverCount; ++i)
			if (phBody* b = moverArray[i])
			{
				b->moverIndex = kept;
				moverArray[kept++] = b;
			}
		moverCount = kept;
		moverHoles = false;
	}
	if (!bodyArrayHoles)
		return;
	int kept = 0;
	for (int i = 0; i < bodyArrayCount; ++i)
		if (phBody* b = bodyArray[i])
		{
			b->sceneIndex = kept;
			bodyArray[kept++] = b;
		}
	bodyArrayCount = kept;
	bodyArrayHoles = false;
}

bool phScene::AnyMoverAwake() const
{
	const StepBodies& sb = stepBodies;
	if (!sb.valid)
		return true;
	// Every body awake now was an island's member, woke since the island phase or is new.
	for (int i = 0; i < sb.memberCount; ++i)
		if (sb.members[i]->IsAwake())
			return true;
	for (int i = 0; i < wokenCount; ++i)
		if (!wokenBodies[i]->IsStatic() && wokenBodies[i]->IsAwake())
			return true;
	for (int i = sb.scanned; i < bodyArrayCount; ++i)
		if (!bodyArray[i]->IsStatic() && bodyArray[i]->IsAwake())
			return true;
	return false;
}

phIsland* phScene::AddIslandRecord()
{
	if (islandCount == islandCapacity)
	{
		int newCapacity = islandCapacity * 2;
		phIsland* grown = static_cast<phIsland*>(std::realloc(islands, sizeof(phIsland) * size_t(newCapacity)));
		if (!grown)
			return nullptr;
		islands = grown;
		islandCapacity = newCapacity;
	}
	phIsland* island = new (islands + islandCount) phIsland();
	++islandCount;
	return island;
}

void phScene::SolveIslands()
{
	CompactBodyArray();
	phIsland island;
	bool ready = island.Init(this, bodyCount, contactManager.contactCount);
	phBody** pending = static_cast<phBody**>(stack.Allocate(int(sizeof(phBody*)) * bodyCount));
	phBody** sleepers = static_cast<phBody**>(stack.Allocate(int(sizeof(phBody*)) * bodyCount));
	phBody** seeds = static_cast<phBody**>(stack.Allocate(int(sizeof(phBody*)) * (bodyCount + wokenCount + 1)));
	int sleeperCount = 0;
	int seedCount = 0;
	StepBodies& sb = stepBodies;

	// The awake bodies seed islands, in the body list's order: those awake at the step's start,
	// those woken since and those made since. Seen twice, a body seeds once (its island flag).
	// Bodies carry no island flag from an earlier phase.
	auto later = [](const phBody* a, const phBody* b) { return a->sceneIndex > b->sceneIndex; };
	if (seeds && sb.valid)
	{
		for (int i = bodyArrayCount - 1; i >= sb.scanned; --i)
			seeds[seedCount++] = bodyArray[i];
		int fresh = seedCount;
		for (int i = 0; i < sb.awakeCount; ++i)
			if (!sb.awake[i]->IsStatic())
				seeds[seedCount++] = sb.awake[i];
		int scannedEnd = seedCount;
		for (int i = 0; i < wokenCount; ++i)
			if (!wokenBodies[i]->IsStatic())
				seeds[seedCount++] = wokenBodies[i];
		if (seedCount > scannedEnd)
		{
			std::sort(seeds + scannedEnd, seeds + seedCount, later);
			std::inplace_merge(seeds + fresh, seeds + scannedEnd, seeds + seedCount, later);
		}
	}
	else if (seeds)
	{
		for (int i = bodyArrayCount - 1; i >= 0; --i)
		{
			phBody* b = bodyArray[i];
			if (b->flags & phBody::e_islandFlag)
				b->flags &= ~phBody::e_islandFlag;
			if ((b->flags & (phBody::e_awakeFlag | phBody::e_staticFlag)) == phBody::e_awakeFlag)
				seeds[seedCount++] = b;
		}
	}
	// Room for every island body of the step; without it the later phases walk all bodies.
	int memberCapacity = sb.valid ? sb.scanned : 0;

	// The contacts flagged while an island grew are exactly its contacts.
	auto clearContactFlags = [](const phIsland& solved) {
		for (int i = 0; i < solved.contactCount; ++i)
			solved.contacts[i]->flags &= ~phContact::e_islandFlag;
	};
	// Shared static bodies sleep only after every island that could write them is done.
	auto deferStaticSleep = [&](const phIsland& solved) {
		if (!solved.fellAsleep)
			return;
		for (int i = 0; i < solved.bodyCount; ++i)
		{
			phBody* b = solved.bodies[i];
			if (b->IsStatic() && !(b->flags & kSleepPendingFlag))
			{
				b->flags |= kSleepPendingFlag;
				sleepers[sleeperCount++] = b;
			}
		}
	};
	auto solveNow = [&](phIsland& now) {
		now.Prepare();
		now.Solve();
		clearContactFlags(now);
		deferStaticSleep(now);
	};

	// Small islands of a solve on this thread alone go in batches: each stage then makes one pass
	// over many islands instead of one short pass per island.
	constexpr int kSmallIsland = 8;
	constexpr int kBatchCapacity = 512;
	phIsland batch;
	phIslandRange* ranges = nullptr;
	int rangeCount = 0;
	if (!enableThreading && ready && batch.Init(this, kBatchCapacity, kBatchCapacity))
		ranges = static_cast<phIslandRange*>(stack.Allocate(int(sizeof(phIslandRange)) * kBatchCapacity));
	auto flushBatch = [&]() {
		if (rangeCount == 0)
			return;
		batch.PrepareAssigned();
		batch.SolveRanges(ranges, rangeCount);
		clearContactFlags(batch);
		for (int r = 0; r < rangeCount; ++r)
		{
			if (!ranges[r].fellAsleep)
				continue;
			for (int i = ranges[r].bodyBegin; i < ranges[r].bodyEnd; ++i)
			{
				phBody* b = batch.bodies[i];
				if (b->IsStatic() && !(b->flags & kSleepPendingFlag))
				{
					b->flags |= kSleepPendingFlag;
					sleepers[sleeperCount++] = b;
				}
			}
		}
		batch.bodyCount = 0;
		batch.contactCount = 0;
		rangeCount = 0;
	};
	auto solveOrBatch = [&](phIsland& now) {
		if (!ranges || now.bodyCount > kSmallIsland || now.contactCount > kSmallIsland)
		{
			solveNow(now);
			return;
		}
		if (batch.bodyCount + now.bodyCount > kBatchCapacity || batch.contactCount + now.contactCount > kBatchCapacity ||
		    rangeCount == kBatchCapacity)
			flushBatch();
		phIslandRange& range = ranges[rangeCount++];
		range = phIslandRange();
		range.bodyBegin = batch.bodyCount;
		range.contactBegin = batch.contactCount;
		for (int i = 0; i < now.bodyCount; ++i)
			batch.Add(now.bodies[i]);
		for (int i = 0; i < now.contactCount; ++i)
			batch.Add(now.contacts[i]);
		batch.AssignIndices(range.contactBegin, batch.contactCount);
		range.bodyEnd = batch.bodyCount;
		range.contactEnd = batch.contactCount;
	};

	// Without scratch no island is grown: the later phases must not trust the members.
	if (!(ready && pending && sleepers && seeds))
		sb.valid = false;
	if (ready && pending && sleepers && seeds)
	{
		for (int s = 0; s < seedCount; ++s)
		{
			phBody* seed = seeds[s];
			if ((seed->flags & phBody::e_islandFlag) || !seed->IsAwake() || seed->IsStatic())
				continue;

			island.bodyCount = 0;
			island.contactCount = 0;
			int top = 0;
			pending[top++] = seed;
			seed->flags |= phBody::e_islandFlag;
			while (top > 0)
			{
				phBody* b = pending[--top];
				island.Add(b);
				b->WakeUp();
				if (b->IsStatic())
					continue;
				if (sb.memberCount < memberCapacity)
					sb.members[sb.memberCount++] = b;
				else
					sb.valid = false;
				for (phContactEdge* edge = b->touchingList; edge; edge = edge->nextTouching)
				{
					phContact* c = edge->contact;
					if ((c->flags & phContact::e_islandFlag) || !c->IsTouching())
						continue;
					if (c->shapeA->sensor || c->shapeB->sensor)
						continue;
					c->flags |= phContact::e_islandFlag;
					island.Add(c);
					phBody* other = edge->other;
					if (other->flags & phBody::e_islandFlag)
						continue;
					other->flags |= phBody::e_islandFlag;
					pending[top++] = other;
				}
			}

			if (enableThreading)
			{
				phIsland* record = AddIslandRecord();
				if (record && record->Init(this, island.bodyCount, island.contactCount))
				{
					for (int i = 0; i < island.bodyCount; ++i)
						record->bodies[i] = island.bodies[i];
					for (int i = 0; i < island.contactCount; ++i)
						record->contacts[i] = island.contacts[i];
					record->bodyCount = island.bodyCount;
					record->contactCount = island.contactCount;
					// An island too large for one job is solved on this thread with its stages
					// spread over the workers.
					if (pool.GetWorkerCount() > 0 && island.contactCount >= pool.minJobWork)
						record->pool = &pool;
					record->AssignIndices();
				}
				else
				{
					// Out of memory for a record: solve this island right away instead.
					if (record)
					{
						record->Release();
						--islandCount;
					}
					solveNow(island);
				}
			}
			else
			{
				solveOrBatch(island);
			}

			for (int i = 0; i < island.bodyCount; ++i)
				if (island.bodies[i]->IsStatic())
					island.bodies[i]->flags &= ~phBody::e_islandFlag;
		}
	}
	flushBatch();
	if (ranges)
		stack.Free();
	batch.Release();
	phProfile::End();

	if (enableThreading)
	{
		phProfile::Begin("Island Solving");
		if (islandCount > 0)
		{
			// Islands are batched into jobs: many small islands would overflow the job stack.
			int workers = pool.GetWorkerCount();
			int jobCount = (workers + 1) * 8;
			if (jobCount > islandCount)
				jobCount = islandCount;
			if (jobCount > phThreadPool::kMaxJobs)
				jobCount = phThreadPool::kMaxJobs;
			// Each island with a pool of its own may end one more batch early.
			int ownPools = 0;
			for (int i = 0; i < islandCount; ++i)
				ownPools += islands[i].pool != nullptr;
			IslandBatch* batches =
				static_cast<IslandBatch*>(stack.Allocate(int(sizeof(IslandBatch)) * (jobCount + ownPools)));
			if (batches)
			{
				// Islands with a pool of their own stay out of the batches; runs of the others
				// between them are cut into batches as one sequence.
				int64_t totalCost = 0;
				int lastSmall = -1;
				for (int i = 0; i < islandCount; ++i)
					if (!islands[i].pool)
					{
						totalCost += islands[i].bodyCount + 4 * islands[i].contactCount;
						lastSmall = i;
					}
				// No batch too small to be worth waking a worker for; the cut changes no result.
				int64_t minCost = pool.minJobWork > 1 ? 2 * int64_t(pool.minJobWork) : 1;
				if (jobCount > totalCost / minCost)
					jobCount = totalCost / minCost > 1 ? int(totalCost / minCost) : 1;
				int batchCount = 0;
				int first = 0;
				int64_t cost = 0;
				for (int i = 0; i <= lastSmall; ++i)
				{
					if (islands[i].pool)
					{
						// A batch holds consecutive islands: one with its own pool ends the run.
						if (first < i)
						{
							batches[batchCount] = {islands + first, i - first};
							pool.Submit(SolveIslandBatch, &batches[batchCount]);
							++batchCount;
						}
						first = i + 1;
						continue;
					}
					cost += islands[i].bodyCount + 4 * islands[i].contactCount;
					bool last = i == lastSmall;
					if (last || (batchCount < jobCount - 1 && cost * jobCount >= totalCost * (batchCount + 1)))
					{
						batches[batchCount] = {islands + first, i + 1 - first};
						pool.Submit(SolveIslandBatch, &batches[batchCount]);
						++batchCount;
						first = i + 1;
					}
				}
				pool.HelpAndWait();
				stack.Free();
				for (int i = 0; i < islandCount; ++i)
					if (islands[i].pool)
						PrepareAndSolve(islands[i]);
			}
			else
			{
				for (int i = 0; i < islandCount; ++i)
					PrepareAndSolve(islands[i]);
			}
			for (int i = 0; i < islandCount; ++i)
				deferStaticSleep(islands[i]);
		}
		phProfile::End();
	}

	for (int i = 0; i < sleeperCount; ++i)
	{
		sleepers[i]->flags &= ~kSleepPendingFlag;
		sleepers[i]->PutToSleep();
	}

	for (int i = islandCount - 1; i >= 0; --i)
	{
		clearContactFlags(islands[i]);
		islands[i].Release();
	}
	islandCount = 0;
	// Island flags end with the phase.
	if (sb.valid)
	{
		for (int i = 0; i < sb.memberCount; ++i)
			sb.members[i]->flags &= ~phBody::e_islandFlag;
	}
	else
	{
		for (int i = 0; i < bodyArrayCount; ++i)
			if (bodyArray[i] && (bodyArray[i]->flags & phBody::e_islandFlag))
				bodyArray[i]->flags &= ~phBody::e_islandFlag;
	}
	if (seeds)
		stack.Free();
	if (sleepers)
		stack.Free();
	if (pending)
		stack.Free();
	island.Release();
}

void phScene::Step()
{
	phProfile::Reset();

	if (shapesAdded)
	{
		contactManager.broadPhase.FindNewPairs();
		shapesAdded = false;
	}

	phProfile::Begin("Narrow Phase");
	stepping = true;
	wokenCount = 0;
	bool scanned = ScanBodies();
	if (stepBodies.valid)
		contactManager.Collide(stepBodies.awake, stepBodies.awakeCount, &wokenBodies, &wokenCount);
	else
		contactManager.Collide(bodyArray, bodyArrayCount, nullptr, nullptr);
	phProfile::End();

	phProfile::Begin(enableThreading ? "Island Creation" : "Island Creation and Solving");
	SolveIslands();

	phProfile::Begin("Update Broadphase");
	UpdateProxies();
	contactManager.broadPhase.FindNewPairs();
	contactManager.RefreshTriangles();
	phProfile::End();

	// With every moving body asleep the continuous step finds nothing to do; it runs once more
	// to clear the marks its last run left.
	if (enableContinuous && !continuousMarks && !AnyMoverAwake())
	{
		phProfile::Begin("Continuous timestep");
		phProfile::End();
	}
	else if (enableContinuous)
	{
		SolveTOI();
		// The listener may push bodies during the continuous step: the forces of this step end here.
		for (phBody* b = bodyList; b; b = b->next)
		{
			b->force.SetZero();
			b->torque.SetZero();
		}
	}
	stepBodies.valid = false;
	stepping = false;
	if (scanned)
		stack.Free();
}

void phScene::UpdateProxies()
{
	CompactBodyArray();
	const phVec3 zero;
	StepBodies& sb = stepBodies;
	phBody** list = nullptr;
	int count = 0;
	// Few bodies to look at: the islands' bodies, the restless ones and those made during the step,
	// in body list order; else one walk over all.
	int fresh = bodyArrayCount - sb.scanned;
	if (sb.valid && 4 * (sb.memberCount + sb.restlessCount + fresh) < bodyArrayCount)
		list = static_cast<phBody**>(stack.Allocate(int(sizeof(phBody*)) * (sb.memberCount + sb.restlessCount + fresh + 1)));
	if (list)
	{
		auto later = [](const phBody* a, const phBody* b) { return a->sceneIndex > b->sceneIndex; };
		std::sort(sb.members, sb.members + sb.memberCount, later);
		for (int i = bodyArrayCount - 1; i >= sb.scanned; --i)
			list[count++] = bodyArray[i];
		// Members made during the step are in the list already.
		int m = 0, r = 0;
		while (m < sb.memberCount && sb.members[m]->sceneIndex >= sb.scanned)
			++m;
		while (m < sb.memberCount || r < sb.restlessCount)
		{
			phBody* next;
			if (r == sb.restlessCount || (m < sb.memberCount && later(sb.members[m], sb.restless[r])))
				next = sb.members[m++];
			else
				next = sb.restless[r++];
			if (count == 0 || list[count - 1] != next)
				list[count++] = next;
		}
	}
	int total = list ? count : bodyArrayCount;
	for (int i = 0; i < total; ++i)
	{
		phBody* b = list ? list[i] : bodyArray[bodyArrayCount - 1 - i];
		// A sleeping body keeps the forces cleared when it fell asleep unless the game pushed it.
		if (!(b->force == zero) || !(b->torque == zero))
		{
			b->force.SetZero();
			b->torque.SetZero();
		}
		if (b->IsStatic())
			continue;
		// A sleeping body's pose only changes through calls that move its proxies themselves, so
		// once synchronised at rest a second pass would find the same boxes.
		if (b->IsAwake())
		{
			b->flags &= ~phBody::e_proxiesAtRestFlag;
		}
		else
		{
			if (b->flags & phBody::e_proxiesAtRestFlag)
				continue;
			b->flags |= phBody::e_proxiesAtRestFlag;
		}
		b->SynchronizeProxies();
	}
	if (list)
		stack.Free();
}

void phScene::SolveTOI()
{
	constexpr int kMaxToiCount = 8;
	constexpr int kMaxBodies = 64;
	constexpr int kMaxContacts = 32;
	// Hull pairs stop at the target gap of the impact search (the slop, give or take its tolerance),
	// which the plain routine reports as apart.
	constexpr float kToiMargin = 1.5f * phContactSolver::kLinearSlop;

	phProfile::Begin("Continuous timestep");
	phContactListener* listener = contactManager.listener;
	phIsland island;
	bool ready = island.Init(this, kMaxBodies, kMaxContacts);
	phSweep* saved = static_cast<phSweep*>(stack.Allocate(int(sizeof(phSweep)) * kMaxBodies));

	for (phBody* b = bodyList; b; b = b->next)
	{
		b->flags &= ~phBody::e_islandFlag;
		b->sweep.alpha0 = 0.0f;
	}
	for (phContact* c = contactManager.contactList; c; c = c->next)
	{
		c->flags &= ~(phContact::e_islandFlag | phContact::e_toiFlag | phContact::e_toiStopFlag);
		c->toi = 0.0f;
		c->toiCount = 0;
	}
	continuousMarks = false;

	// A body leaves a sub-step: static and kinematic bodies keep their own motion over the step,
	// dynamic ones move their proxies and have their contacts looked at again.
	auto endSubStep = [](phBody* body, const phSweep& own) {
		if (!body->IsDynamic())
		{
			body->sweep = own;
			body->SynchronizeTransform();
			return;
		}
		body->SynchronizeProxies();
		for (phContactEdge* edge = body->contactList; edge; edge = edge->next)
			edge->contact->flags &= ~(phContact::e_toiFlag | phContact::e_islandFlag);
	};

	phVec3 bufferA[phHull::kMaxFeatures], bufferB[phHull::kMaxFeatures];
	while (ready && saved)
	{
		phContact* minContact = nullptr;
		float minAlpha = 1.0f;
		for (phContact* c = contactManager.contactList; c; c = c->next)
		{
			if (c->toiCount > kMaxToiCount)
				continue;
			float alpha = 1.0f;
			if (c->flags & phContact::e_toiFlag)
			{
				alpha = c->toi;
			}
			else
			{
				// Pairs of dynamic bodies, the most common, are passed over first: they need no look
				// at the shapes.
				phBody* bA = c->bodyA;
				phBody* bB = c->bodyB;
				if (bA->IsDynamic() && bB->IsDynamic())
					continue;
				bool activeA = bA->IsAwake() && !bA->IsStatic();
				bool activeB = bB->IsAwake() && !bB->IsStatic();
				if (!activeA && !activeB)
					continue;
				if (c->shapeA->sensor || c->shapeB->sensor)
					continue;
				continuousMarks = true;

				float alpha0 = bA->sweep.alpha0;
				if (bA->sweep.alpha0 < bB->sweep.alpha0)
				{
					alpha0 = bB->sweep.alpha0;
					bA->sweep.Advance(alpha0);
				}
				else if (bB->sweep.alpha0 < bA->sweep.alpha0)
				{
					alpha0 = bA->sweep.alpha0;
					bB->sweep.Advance(alpha0);
				}

				if (ApartOverSweep(c, bufferA))
				{
					c->toi = 1.0f;
					c->flags = (c->flags | phContact::e_toiFlag) & ~phContact::e_toiStopFlag;
					continue;
				}

				phTOIInput input;
				SetBodyFrameProxy(input.proxyA, c->shapeA, 0, bufferA);
				SetBodyFrameProxy(input.proxyB, c->shapeB, c->triangle >= 0 ? c->triangle : 0, bufferB);
				input.sweepA = bA->sweep;
				input.sweepB = bB->sweep;
				input.tMax = 1.0f;
				phTOIOutput output;
				phTimeOfImpact(input, output);
				bool stop = false;
				bool closes = output.state == phTOIOutput::e_touching && (output.t > 0.0f || ClosesIn(input));
				// An overlap at the step's start is the discrete solve's; one at an impact of this
				// step, or a repeat of the pair's own impact, is what a sub-step left.
				bool repeated = c->toiCount > 0;
				if (output.t == 0.0f && ((output.state == phTOIOutput::e_overlapped && (repeated || alpha0 > 0.0f)) ||
				                         (closes && repeated)))
				{
					FindCoreImpact(c, input, output, stop);
					closes = output.state == phTOIOutput::e_touching;
				}
				if (stop)
					c->flags |= phContact::e_toiStopFlag;
				else
					c->flags &= ~phContact::e_toiStopFlag;
				if (closes)
				{
					alpha = alpha0 + (1.0f - alpha0) * output.t;
					if (alpha > 1.0f)
						alpha = 1.0f;
				}
				c->toi = alpha;
				c->flags |= phContact::e_toiFlag;
			}
			if (alpha < minAlpha)
			{
				minContact = c;
				minAlpha = alpha;
			}
		}
		if (!minContact)
			break;

		phBody* bA = minContact->bodyA;
		phBody* bB = minContact->bodyB;
		phSweep backupA = bA->sweep, backupB = bB->sweep;
		bA->Advance(minAlpha);
		bB->Advance(minAlpha);
		minContact->Update(listener, kToiMargin);
		phContactManager::SyncTouching(minContact);
		minContact->flags &= ~phContact::e_toiFlag;
		++minContact->toiCount;
		if (!minContact->IsTouching())
		{
			bA->sweep = backupA;
			bB->sweep = backupB;
			bA->SynchronizeTransform();
			bB->SynchronizeTransform();
			continue;
		}

		bA->WakeUp();
		bB->WakeUp();
		if (minContact->flags & phContact::e_toiStopFlag)
		{
			// The body's core has reached the other shape and still closes in: its motion ends at
			// this impact for the step (its velocity stays), before a sub-step could push it on
			// through a thin wall.
			for (phBody* body : {bA, bB})
				endSubStep(body, body == bA ? backupA : backupB);
			contactManager.broadPhase.FindNewPairs();
			contactManager.RefreshTriangles();
			continue;
		}
		island.bodyCount = 0;
		island.contactCount = 0;
		island.Add(bA);
		island.Add(bB);
		island.Add(minContact);
		saved[0] = backupA;
		saved[1] = backupB;
		bA->flags |= phBody::e_islandFlag;
		bB->flags |= phBody::e_islandFlag;
		minContact->flags |= phContact::e_islandFlag;

		for (phBody* body : {bA, bB})
		{
			if (!body->IsDynamic())
				continue;
			for (phContactEdge* edge = body->contactList; edge; edge = edge->next)
			{
				if (island.bodyCount == kMaxBodies || island.contactCount == kMaxContacts)
					break;
				phContact* c = edge->contact;
				if (c->flags & phContact::e_islandFlag)
					continue;
				phBody* other = edge->other;
				if (other->IsDynamic() || c->shapeA->sensor || c->shapeB->sensor)
					continue;
				phSweep backup = other->sweep;
				if (!(other->flags & phBody::e_islandFlag))
					other->Advance(minAlpha);
				c->Update(listener, kToiMargin);
				phContactManager::SyncTouching(c);
				if (!c->IsTouching())
				{
					other->sweep = backup;
					other->SynchronizeTransform();
					continue;
				}
				c->flags |= phContact::e_islandFlag;
				island.Add(c);
				if (other->flags & phBody::e_islandFlag)
					continue;
				other->flags |= phBody::e_islandFlag;
				if (!other->IsStatic())
					other->WakeUp();
				saved[island.bodyCount] = backup;
				island.Add(other);
			}
		}

		island.Prepare();
		island.SolveSubStep(bA->islandIndex, bB->islandIndex);
		for (int i = 0; i < island.contactCount; ++i)
			island.contacts[i]->flags &= ~phContact::e_islandFlag;

		// A pair out of sub-steps still closes in: going on would take the body through, so its
		// motion ends here for the step (its velocity stays).
		if (minContact->toiCount > kMaxToiCount)
		{
			for (phBody* body : {bA, bB})
			{
				if (!body->IsDynamic())
					continue;
				body->sweep.c = body->sweep.c0;
				body->sweep.a = body->sweep.a0;
				body->SynchronizeTransform();
			}
		}

		for (int i = 0; i < island.bodyCount; ++i)
		{
			phBody* body = island.bodies[i];
			body->flags &= ~phBody::e_islandFlag;
			endSubStep(body, saved[i]);
		}
		contactManager.broadPhase.FindNewPairs();
		contactManager.RefreshTriangles();
	}

	if (saved)
		stack.Free();
	island.Release();
	phProfile::End();
}

phHull* phScene::CreateBoxHull()
{
	void* block = heap.Allocate(phHull::GetBlockSize(8, 24, 6));
	if (!block)
		return nullptr;
	phHull* hull = phReadBoxHull(block);
	hull->Scale(phVec3(0.5f, 0.5f, 0.5f));
	return hull;
}

phMeshData* phScene::AllocateMeshData(const phVec3* vertices, int vertexCount, const int* indices, int indexCount)
{
	return phMeshData::Create(heap, stack, vertices, vertexCount, indices, indexCount);
}

phMeshData* phScene::AllocateMeshData(const phVec3* vertices, const int* indices, int indexCount)
{
	// Without a vertex count, the largest index bounds the vertex array.
	int vertexCount = 0;
	for (int i = 0; indices && i < indexCount; ++i)
		if (indices[i] + 1 > vertexCount)
			vertexCount = indices[i] + 1;
	return phMeshData::Create(heap, stack, vertices, vertexCount, indices, indexCount);
}

phMeshData* phScene::AllocateMeshData(const phVec3* vertices, int vertexCount)
{
	if (vertexCount < 3)
		return nullptr;
	int* indices = static_cast<int*>(stack.Allocate(int(sizeof(int)) * vertexCount));
	if (!indices)
		return nullptr;
	for (int i = 0; i < vertexCount; ++i)
		indices[i] = i;
	// The mesh build takes scratch memory of its own: build, then give back both in order.
	phMeshData* mesh = phMeshData::Create(heap, stack, vertices, vertexCount, indices, vertexCount);
	stack.Free();
	return mesh;
}

void phScene::FreeMeshData(phMeshData* mesh) { phFreeMeshData(heap, mesh); }

namespace
{
const char* Bool(bool value) { return value ? "true" : "false"; }

void DumpTransform(FILE* file, const phTransform& tx)
{
	const phMat3& r = tx.rotation;
	std::fprintf(file, "\t\tphTransform tx;\n");
	std::fprintf(file, "\t\ttx.position.Set( %.15lf, %.15lf, %.15lf );\n", double(tx.position.x), double(tx.position.y),
	             double(tx.position.z));
	std::fprintf(file,
	             "\t\ttx.rotation.Set( %.15lf, %.15lf, %.15lf, %.15lf, %.15lf, %.15lf, %.15lf, %.15lf, %.15lf );\n",
	             double(r.ex.x), double(r.ex.y), double(r.ex.z), double(r.ey.x), double(r.ey.y), double(r.ey.z),
	             double(r.ez.x), double(r.ez.y), double(r.ez.z));
}

void DumpHull(FILE* file, const phHull* hull)
{
	// The real block size: the replay lays the arrays out behind the record itself.
	std::fprintf(file, "\t\tphHull* hull = (phHull*)malloc( %d );\n",
	             phHull::GetBlockSize(hull->vertexCount, hull->edgeCount, hull->faceCount));
	std::fprintf(file, "\t\thull->vertices = (phVec3 *)PH_PTR_ADD( hull, sizeof( phHull ) );\n");
	std::fprintf(file, "\t\thull->vertexCount = %d;\n", hull->vertexCount);
	std::fprintf(file, "\t\thull->edges = (phHalfEdge *)PH_PTR_ADD( hull->vertices, sizeof( phVec3 ) * hull->vertexCount );\n");
	std::fprintf(file, "\t\thull->edgeCount = %d;\n", hull->edgeCount);
	std::fprintf(file, "\t\thull->faces = (phFace *)PH_PTR_ADD( hull->edges, sizeof( phHalfEdge ) * hull->edgeCount );\n");
	std::fprintf(file, "\t\thull->faceCount = %d;\n", hull->faceCount);
	std::fprintf(file, "\t\thull->planes = (phHalfSpace *)PH_PTR_ADD( hull->faces, sizeof( phFace ) * hull->faceCount );\n");
	for (int i = 0; i < hull->vertexCount; ++i)
	{
		const phVec3& v = hull->vertices[i];
		std::fprintf(file, "\t\thull->vertices[ %d ].Set( %f, %f, %f );\n", i, double(v.x), double(v.y), double(v.z));
	}
	for (int i = 0; i < hull->edgeCount; ++i)
	{
		const phHalfEdge& e = hull->edges[i];
		std::fprintf(file, "\t\thull->edges[ %d ].face = u8( %d );\n", i, e.face);
		std::fprintf(file, "\t\thull->edges[ %d ].next = u8( %d );\n", i, e.next);
		std::fprintf(file, "\t\thull->edges[ %d ].twin = u8( %d );\n", i, e.twin);
		std::fprintf(file, "\t\thull->edges[ %d ].vert = u8( %d );\n", i, e.vert);
	}
	for (int i = 0; i < hull->faceCount; ++i)
	{
		const phHalfSpace& plane = hull->planes[i];
		std::fprintf(file, "\t\thull->faces[ %d ].edge = u8( %d );\n", i, hull->faces[i].edge);
		std::fprintf(file, "\t\thull->faces[ %d ].vertexCount = u8( %d );\n", i, hull->faces[i].vertexCount);
		std::fprintf(file, "\t\thull->planes[ %d ].normal.Set( %f, %f, %f );\n", i, double(plane.normal.x),
		             double(plane.normal.y), double(plane.normal.z));
		std::fprintf(file, "\t\thull->planes[ %d ].distance = %f;\n", i, double(plane.distance));
	}
	std::fprintf(file, "\t\thull->centroid.Set( %f, %f, %f );\n", double(hull->centroid.x), double(hull->centroid.y),
	             double(hull->centroid.z));
}

void DumpShape(FILE* file, const phShape* shape, int index)
{
	std::fprintf(file, "\t{\n");
	std::fprintf(file, "\t\tphShapeDef sd;\n");
	std::fprintf(file, "\t\tsd.SetFriction( %.15lf );\n", double(shape->friction));
	std::fprintf(file, "\t\tsd.SetRestitution( %.15lf );\n", double(shape->restitution));
	std::fprintf(file, "\t\tsd.SetDensity( %.15lf );\n", double(shape->density));
	std::fprintf(file, "\t\tsd.SetSensor( bool( %d ) );\n", shape->sensor ? 1 : 0);
	switch (shape->kind)
	{
	case e_sphereShape:
	{
		const phVec3& c = shape->transform.position;
		std::fprintf(file, "\t\tsd.SetSphere( %.15lf, phVec3( %.15lf, %.15lf, %.15lf ) );\n", double(shape->radius),
		             double(c.x), double(c.y), double(c.z));
		break;
	}
	case e_capsuleShape:
	{
		const phVec3 &a = shape->pointA, &b = shape->pointB;
		std::fprintf(file,
		             "\t\tsd.SetCapsule( %.15lf, phVec3( %.15lf, %.15lf, %.15lf ), phVec3( %.15lf, %.15lf, %.15lf ) );\n",
		             double(shape->radius), double(a.x), double(a.y), double(a.z), double(b.x), double(b.y), double(b.z));
		break;
	}
	case e_hullShape:
		DumpTransform(file, shape->transform);
		DumpHull(file, shape->hull);
		std::fprintf(file, "\t\tsd.SetHull( tx, hull );\n");
		break;
	case e_meshShape:
	{
		const phMeshData* mesh = shape->mesh;
		DumpTransform(file, shape->transform);
		std::fprintf(file, "\t\tphVec3 v[ %d ] = {\n", 3 * mesh->triangleCount);
		for (int t = 0; t < mesh->triangleCount; ++t)
			for (const phVec3& p : mesh->triangles[t].vertices)
				std::fprintf(file, "\t\t\tphVec3( %.15lf, %.15lf, %.15lf ),\n", double(p.x), double(p.y), double(p.z));
		std::fprintf(file, "\t\t};\n");
		std::fprintf(file, "\t\tconst phMeshData* mesh = m_scene->AllocateMeshData( v, %d );\n", 3 * mesh->triangleCount);
		std::fprintf(file, "\t\tsd.SetMesh( tx, mesh );\n");
		break;
	}
	default:
		break;
	}
	std::fprintf(file, "\t\tbodies[ %d ]->AddShape( sd );\n", index);
	std::fprintf(file, "\t}\n");
}
}

void phScene::Dump(FILE* file) const
{
	if (!file)
		return;
	std::fprintf(file, "// Ensure 64/32-bit memory compatability with the dump contents\n");
	std::fprintf(file, "assert( sizeof( int* ) == %d );\n", int(sizeof(int*)));
	std::fprintf(file, "m_scene->SetGravity( phVec3( %.15lf, %.15lf, %.15lf ) );\n", double(gravity.x), double(gravity.y),
	             double(gravity.z));
	std::fprintf(file, "m_scene->SetAllowSleep( %s );\n", Bool(allowSleep));
	std::fprintf(file, "m_scene->SetEnableFriction( %s );\n", Bool(enableFriction));
	std::fprintf(file, "m_scene->SetEnableThreading( %s );\n", Bool(enableThreading));
	std::fprintf(file, "m_scene->SetEnableContinuous( %s );\n\n", Bool(enableContinuous));
	std::fprintf(file, "phBody** bodies = (phBody**)malloc( sizeof( phBody* ) * %d );\n", bodyCount);

	int index = 0;
	for (const phBody* b = bodyList; b; b = b->next, ++index)
	{
		std::fprintf(file, "{\n");
		std::fprintf(file, "\tphBodyDef bd;\n");
		unsigned type = b->flags & (phBody::e_staticFlag | phBody::e_dynamicFlag | phBody::e_kinematicFlag);
		if (type == phBody::e_staticFlag)
			std::fprintf(file, "\tbd.bodyType = phBodyType( %d );\n", 0);
		else if (type == phBody::e_dynamicFlag)
			std::fprintf(file, "\tbd.bodyType = phBodyType( %d );\n", 1);
		else if (type == phBody::e_kinematicFlag)
			std::fprintf(file, "\tbd.bodyType = phBodyType( %d );\n", 2);
		const phVec3& p = b->transform.position;
		std::fprintf(file, "\tbd.position.Set( %.15lf, %.15lf, %.15lf );\n", double(p.x), double(p.y), double(p.z));
		std::fprintf(file, "\tbd.axis.Set( %.15lf, %.15lf, %.15lf );\n", double(b->sweep.axis.x), double(b->sweep.axis.y),
		             double(b->sweep.axis.z));
		std::fprintf(file, "\tbd.angle = %.15lf;\n", double(b->sweep.a));
		std::fprintf(file, "\tbd.linearVelocity.Set( %.15lf, %.15lf, %.15lf );\n", double(b->linearVelocity.x),
		             double(b->linearVelocity.y), double(b->linearVelocity.z));
		std::fprintf(file, "\tbd.angularVelocity.Set( %.15lf, %.15lf, %.15lf );\n", double(b->angularVelocity.x),
		             double(b->angularVelocity.y), double(b->angularVelocity.z));
		std::fprintf(file, "\tbd.gravityScale = %.15lf;\n", double(b->gravityScale));
		std::fprintf(file, "\tbd.layers = %d;\n", b->layers);
		std::fprintf(file, "\tbd.allowSleep = bool( %d );\n", int(b->flags & phBody::e_allowSleepFlag));
		std::fprintf(file, "\tbd.awake = bool( %d );\n", int(b->flags & phBody::e_awakeFlag));
		std::fprintf(file, "\tbd.awake = bool( %d );\n", int(b->flags & phBody::e_awakeFlag));
		std::fprintf(file, "\tbd.lockAxisX = bool( %d );\n", int(b->flags & phBody::e_lockAxisXFlag));
		std::fprintf(file, "\tbd.lockAxisY = bool( %d );\n", int(b->flags & phBody::e_lockAxisYFlag));
		std::fprintf(file, "\tbd.lockAxisZ = bool( %d );\n", int(b->flags & phBody::e_lockAxisZFlag));
		std::fprintf(file, "\tbodies[ %d ] = m_scene->CreateBody( bd );\n\n", index);
		for (const phShape* list : {b->spheres, b->capsules, b->hulls, b->meshes})
			for (const phShape* shape = list; shape; shape = shape->next)
				DumpShape(file, shape, index);
		std::fprintf(file, "}\n\n");
	}
	std::fprintf(file, "free( bodies );\n");
}

void phScene::DrawShape(phRender& renderer, const phShape* shape)
{
	const phTransform& xf = shape->body->transform;
	switch (shape->kind)
	{
	case e_sphereShape:
		// The sphere's frame is the body's, turned with it.
		DrawSphere(renderer, phMul(xf, shape->transform.position), xf.rotation, shape->radius * 1.03f);
		break;
	case e_capsuleShape:
	{
		phVec3 a = phMul(xf, shape->pointA), b = phMul(xf, shape->pointB);
		phVec3 axis = phNormalize(b - a);
		phVec3 p1 = std::fabs(axis.x) >= 0.57735026f ? phVec3(axis.y, -axis.x, 0.0f) : phVec3(0.0f, axis.z, -axis.y);
		p1.Normalize();
		phMat3 frame(p1, phCross(axis, p1), axis);
		DrawSphere(renderer, a, frame, shape->radius * 1.03f);
		renderer.SetPenPosition(a.x, a.y, a.z);
		renderer.LineTo(b.x, b.y, b.z);
		DrawSphere(renderer, b, frame, shape->radius * 1.03f);
		break;
	}
	case e_hullShape:
	{
		const phHull* hull = shape->hull;
		phTransform w = phMul(xf, shape->transform);
		renderer.SetScale(1.0f, 1.0f, 1.0f);
		for (int k = 0; k + 1 < hull->edgeCount; k += 2)
		{
			phVec3 p = phMul(w, hull->vertices[hull->edges[k].vert]);
			phVec3 q = phMul(w, hull->vertices[hull->edges[k + 1].vert]);
			renderer.SetPenPosition(p.x, p.y, p.z);
			renderer.LineTo(q.x, q.y, q.z);
		}
		for (int f = 0; f < hull->faceCount; ++f)
		{
			phVec3 n = w.rotation * hull->planes[f].normal;
			renderer.SetTriangleNormal(n.x, n.y, n.z);
			int first = hull->faces[f].edge;
			phVec3 a = phMul(w, hull->vertices[hull->edges[first].vert]);
			int e1 = hull->edges[first].next;
			int e2 = hull->edges[e1].next;
			while (e2 != first)
			{
				DrawTriangle(renderer, a, phMul(w, hull->vertices[hull->edges[e1].vert]),
				             phMul(w, hull->vertices[hull->edges[e2].vert]));
				e1 = e2;
				e2 = hull->edges[e2].next;
			}
		}
		break;
	}
	case e_meshShape:
	{
		const phMeshData* mesh = shape->mesh;
		phTransform w = phMul(xf, shape->transform);
		renderer.SetScale(1.0f, 1.0f, 1.0f);
		for (int i = 0; i < mesh->triangleCount; ++i)
		{
			const phMeshTriangle& t = mesh->triangles[i];
			phVec3 p0 = phMul(w, t.vertices[0]), p1 = phMul(w, t.vertices[1]), p2 = phMul(w, t.vertices[2]);
			renderer.SetPenPosition(p0.x, p0.y, p0.z);
			renderer.LineTo(p1.x, p1.y, p1.z);
			renderer.LineTo(p2.x, p2.y, p2.z);
			renderer.LineTo(p0.x, p0.y, p0.z);
			phVec3 front = w.rotation * t.front.normal;
			renderer.SetTriangleNormal(front.x, front.y, front.z);
			DrawTriangle(renderer, p0, p1, p2);
			phVec3 back = w.rotation * t.back.normal;
			renderer.SetTriangleNormal(back.x, back.y, back.z);
			DrawTriangle(renderer, p0, p2, p1);
		}
		break;
	}
	default:
		break;
	}
}

void phScene::Render(phRender& renderer)
{
	for (phBody* b = bodyList; b; b = b->next)
	{
		float grey = b->IsAwake() ? 1.0f : 0.4f;
		for (const phShape* list : {b->spheres, b->capsules, b->hulls, b->meshes})
			for (const phShape* shape = list; shape; shape = shape->next)
			{
				renderer.SetPenColor(grey, grey, grey, 1.0f);
				DrawShape(renderer, shape);
			}
	}

	if (drawContacts)
	{
		for (phContact* c = contactManager.contactList; c; c = c->next)
		{
			if (!c->IsTouching())
				continue;
			phWorldManifold world;
			world.Initialize(c->manifold, c->bodyA->transform, c->shapeA->radius, c->bodyB->transform, c->shapeB->radius);
			for (int i = 0; i < c->manifold.pointCount; ++i)
			{
				const phVec3& p = world.points[i];
				phVec3 tip = p + world.normal;
				renderer.SetScale(10.0f, 10.0f, 10.0f);
				renderer.SetPenColor(0.2f, 0.4f, 0.6f, 1.0f);
				renderer.SetPenPosition(p.x, p.y, p.z);
				renderer.DrawPoint();
				renderer.SetScale(1.0f, 1.0f, 1.0f);
				renderer.SetPenColor(0.2f, 0.8f, 0.2f, 1.0f);
				renderer.SetPenPosition(p.x, p.y, p.z);
				renderer.LineTo(tip.x, tip.y, tip.z);
			}
		}
	}

	if (drawTree && contactManager.broadPhase.tree.root != -1)
	{
		renderer.SetPenColor(0.5f, 0.5f, 1.0f, 1.0f);
		contactManager.broadPhase.tree.DrawTree(renderer, contactManager.broadPhase.tree.root);
	}
}

void phScene::RayCast(phQueryCallback* callback, phRayCastRecord& ray) const
{
	if (!callback)
		return;
	phRayCastDispatcher dispatcher{callback, &contactManager.broadPhase.tree, &ray};
	contactManager.broadPhase.tree.RayCast(dispatcher, ray);
}

phShape* phScene::RayCastClosest(phRayCastRecord& ray) const
{
	phShape* closest = nullptr;
	phRayCastRecord best = ray;
	const phDynamicTree& tree = contactManager.broadPhase.tree;
	tree.RayCast(
		[&](int proxyId) {
			phShape* shape = static_cast<phShape*>(tree.GetUserData(proxyId));
			phRayCastRecord candidate = ray;
			if (phRayCastShape(shape, candidate) && (!closest || candidate.fraction < best.fraction))
			{
				best = candidate;
				closest = shape;
			}
			return true;
		},
		ray);
	if (closest)
		ray = best;
	return closest;
}

void phScene::QueryAABB(phQueryCallback* callback, const phAABB& box) const
{
	if (!callback)
		return;
	phBoxQueryDispatcher dispatcher{callback, &contactManager.broadPhase.tree, box};
	contactManager.broadPhase.tree.Query(dispatcher, box);
}
