/*
 * Advances a group of touching bodies by one time step. Init takes working arrays from the scene's
 * stack, bodies and contacts are entered, Prepare turns contacts into constraints, and Solve or
 * SolveRanges runs the step before Release returns the memory. During a solve, poses and
 * velocities live in arrays indexed by islandIndex; the contact solver works on those, and
 * WriteBack copies the results to the bodies. SolveSubStep is the shorter variant for a single
 * impact between two bodies.
 */
#include "phIsland.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "phBody.h"
#include "phContact.h"
#include "phScene.h"
#include "phShape.h"
#include "phStackAllocator.h"
#include "phThreadPool.h"

namespace
{
// Damping is a rate per second; the two maxima limit the motion of a single step, in length and in
// radians. The sleep tolerances are compared with squared speeds, so 0.01 stands for 0.1 m/s.
constexpr float kAngularDamping = 0.1f;
constexpr float kMaxTranslation = 8.0f;
constexpr float kMaxRotation = 1.5707964f;
constexpr float kLinearSleepTolerance = 0.01f;
constexpr float kAngularSleepTolerance = 0.05235988f;
constexpr float kTimeToSleep = 0.5f;

// How far a still body may wander from the pose its still spell began with: what the speed
// thresholds allow over the time to sleep.
constexpr float kLinearSleepDrift = 0.05f;    // 0.1 m/s for 0.5 s
// The angular drift is 0.11441141 rad: 0.2288 rad/s (the root of the turning threshold) for
// 0.5 s; cos(drift / 2) is the quaternion dot product below which the rotation is larger.
constexpr float kCosHalfAngularSleepDrift = 0.99836451f;

// A kinematic body follows the velocity it was given: any motion keeps its island awake.
bool KinematicMoving(const phBody* body)
{
	return body->IsKinematic() &&
	       (body->linearVelocity.LengthSquared() > 0.0f || body->angularVelocity.LengthSquared() > 0.0f);
}

// Reads the velocities stored in the body, not the island's array, so during a step it is
// meaningful only after WriteBack.
bool Still(const phBody* body)
{
	return !KinematicMoving(body) && body->linearVelocity.LengthSquared() <= kLinearSleepTolerance &&
	       body->angularVelocity.LengthSquared() <= kAngularSleepTolerance;
}

phQuat SweepQuaternion(const phBody* body) { return phQuat::FromAxisAngle(body->sweep.axis, body->sweep.a); }

bool DriftedFromSleepPose(const phBody* body, const phPosition& p)
{
	phVec3 d = p.c - body->sleepCenter;
	if (d.LengthSquared() > kLinearSleepDrift * kLinearSleepDrift)
		return true;
	// For unit quaternions the dot product is the cosine of half the angle between them. The
	// absolute value is needed because q and -q are the same rotation.
	const phQuat& a = body->sleepRotation;
	float dot = a.x * p.q.x + a.y * p.q.y + a.z * p.q.z + a.w * p.q.w;
	return std::fabs(dot) < kCosHalfAngularSleepDrift;
}
}

// On false some arrays may be null and the island must not be solved, but Release still frees
// exactly what was obtained.
bool phIsland::Init(phScene* scene, int inBodyCapacity, int inContactCapacity)
{
	stack = &scene->stack;
	bodyCapacity = inBodyCapacity;
	contactCapacity = inContactCapacity;
	bodyCount = 0;
	contactCount = 0;
	// Release gives back what was taken: a failed request leaves no entry on the stack, and
	// freeing six regardless would free memory of the caller's.
	allocationCount = 0;
	auto take = [this](size_t size, int count) -> void* {
		// The product is formed in 64 bits so that a large count fails cleanly instead of wrapping
		// to a small positive size.
		int64_t bytes = int64_t(size) * int64_t(count);
		void* memory = count >= 0 && bytes <= INT32_MAX ? stack->Allocate(int(bytes)) : nullptr;
		allocationCount += memory != nullptr;
		return memory;
	};
	bodies = static_cast<phBody**>(take(sizeof(phBody*), bodyCapacity));
	velocities = static_cast<phVelocity*>(take(sizeof(phVelocity), bodyCapacity));
	positions = static_cast<phPosition*>(take(sizeof(phPosition), bodyCapacity));
	contacts = static_cast<phContact**>(take(sizeof(phContact*), contactCapacity));
	velocityConstraints = static_cast<phVelocityConstraint*>(take(sizeof(phVelocityConstraint), contactCapacity));
	positionConstraints = static_cast<phPositionConstraint*>(take(sizeof(phPositionConstraint), contactCapacity));
	timeStep = scene->timeStep;
	gravity = scene->gravity;
	velocityIterations = scene->velocityIterations;
	positionIterations = scene->positionIterations;
	allowSleep = scene->allowSleep;
	enableFriction = scene->enableFriction;
	fellAsleep = false;
	// Work runs on the calling thread unless a pool is set after Init, which clears it here.
	pool = nullptr;
	return bodies && velocities && positions && contacts && velocityConstraints && positionConstraints;
}

// Frees in stack fashion, so anything taken from the same stack after Init must already be gone.
// The counter ends at zero, which makes a second call do nothing.
void phIsland::Release()
{
	for (; allocationCount > 0; --allocationCount)
		stack->Free();
}

// The caller must stay within bodyCapacity. A static body shared by several islands keeps only the
// index of the last one that added it, so its contacts need AssignIndices before another island
// adds it.
void phIsland::Add(phBody* body)
{
	body->islandIndex = bodyCount;
	bodies[bodyCount++] = body;
}

// With a pool, body may run on several ranges at once, so a range must not write what another one
// touches. Without a pool it gets one call, and none when count is zero.
template <typename Body>
void phIsland::ForRange(int count, const Body& body)
{
	if (pool)
		pool->ParallelFor(count, body);
	else if (count > 0)
		body(0, count);
}

void phIsland::Prepare()
{
	AssignIndices();
	PrepareAssigned();
}

void phIsland::AssignIndices() { AssignIndices(0, contactCount); }

void phIsland::AssignIndices(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		velocityConstraints[i].indexA = contacts[i]->bodyA->islandIndex;
		velocityConstraints[i].indexB = contacts[i]->bodyB->islandIndex;
	}
}

// Needs AssignIndices to have run, because the position constraints copy their body indices from
// the velocity constraints.
void phIsland::PrepareAssigned()
{
	ForRange(contactCount, [this](int first, int last) { Prepare(first, last); });
}

// Each contact writes only its own two constraints and its own manifold, while bodies are only
// read, so ranges can run side by side.
void phIsland::Prepare(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		phContact* contact = contacts[i];
		phBody* bodyA = contact->bodyA;
		phBody* bodyB = contact->bodyB;
		phManifold& manifold = contact->manifold;
		phVelocityConstraint& vc = velocityConstraints[i];
		phPositionConstraint& pc = positionConstraints[i];

		vc.friction = contact->friction;
		vc.restitution = contact->restitution;
		vc.invMassA = bodyA->invMass;
		vc.invMassB = bodyB->invMass;
		vc.invIA = bodyA->invIWorld;
		vc.invIB = bodyB->invIWorld;
		vc.pointCount = manifold.pointCount;
		vc.contactIndex = i;

		pc.indexA = vc.indexA;
		pc.indexB = vc.indexB;
		pc.invMassA = vc.invMassA;
		pc.invMassB = vc.invMassB;
		pc.invIA = vc.invIA;
		pc.invIB = vc.invIB;
		pc.localNormal = manifold.localNormal;
		pc.localPoint = manifold.localPoint;
		pc.type = manifold.type;
		pc.pointCount = manifold.pointCount;
		pc.localCenterA = bodyA->sweep.localCenter;
		pc.localCenterB = bodyB->sweep.localCenter;
		pc.radiusA = contact->shapeA->radius;
		pc.radiusB = contact->shapeB->radius;

		for (int j = 0; j < manifold.pointCount; ++j)
		{
			phManifoldPoint& mp = manifold.points[j];
			phVelocityConstraintPoint& vcp = vc.points[j];
			if (!enableFriction)
			{
				// Without friction, stored tangent impulses would be warm-started forever.
				mp.tangentImpulse[0] = 0.0f;
				mp.tangentImpulse[1] = 0.0f;
			}
			// The impulses kept in the manifold seed WarmStart; the remaining solver values start
			// from zero.
			vcp.normalImpulse = mp.normalImpulse;
			vcp.tangentImpulse[0] = mp.tangentImpulse[0];
			vcp.tangentImpulse[1] = mp.tangentImpulse[1];
			vcp.rA.SetZero();
			vcp.rB.SetZero();
			vcp.velocityBias = 0.0f;
			vcp.normalMass = 0.0f;
			vcp.tangentMass[0] = 0.0f;
			vcp.tangentMass[1] = 0.0f;
			pc.localPoints[j] = mp.localPoint;
		}
	}
}

// The definition points into the island's arrays, so what the solver changes is seen here without
// copying back. The definition itself is a copy that SolveRanges can narrow to one island.
phContactSolverDef phIsland::MakeSolverDef() const
{
	phContactSolverDef def;
	def.contacts = contacts;
	def.velocities = velocities;
	def.positions = positions;
	def.velocityConstraints = velocityConstraints;
	def.positionConstraints = positionConstraints;
	def.count = contactCount;
	def.dt = timeStep;
	def.enableFriction = enableFriction;
	return def;
}

// Moves poses by the solved velocities, shortening steps that are too long. At 1/60 s a speed of
// 600 would move 10 units, so it is scaled by 8/10 to 480. The reduced velocity is stored, so the
// body keeps it after the step.
void phIsland::Integrate(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		phVec3 v = velocities[i].v;
		phVec3 w = velocities[i].w;
		phVec3 translation = timeStep * v;
		if (phDot(translation, translation) > kMaxTranslation * kMaxTranslation)
			v = (kMaxTranslation / translation.Length()) * v;
		phVec3 rotation = timeStep * w;
		if (phDot(rotation, rotation) > kMaxRotation * kMaxRotation)
			w = (kMaxRotation / rotation.Length()) * w;
		phPosition& p = positions[i];
		p.c += timeStep * v;
		p.q.Integrate(timeStep * w);
		// Integration lets the quaternion's length drift, and the later axis-angle conversion and
		// sleep test rely on a unit one.
		p.q.Normalize();
		velocities[i].v = v;
		velocities[i].w = w;
	}
}

void phIsland::WriteBack(int i)
{
	phBody* body = bodies[i];
	// Static bodies may be shared with islands solved at the same time; their pose does not change.
	if (body->IsStatic())
		return;
	body->sweep.c = positions[i].c;
	positions[i].q.GetAxisAngle(body->sweep.axis, body->sweep.a);
	body->linearVelocity = velocities[i].v;
	body->angularVelocity = velocities[i].w;
	// Comes last because the sweep must already hold the new pose.
	body->SynchronizeTransform();
}

void phIsland::StartBodies(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		phBody* body = bodies[i];
		positions[i].c = body->sweep.c;
		positions[i].q = SweepQuaternion(body);
		if (body->IsStatic())
		{
			// The constructor takes angular velocity first. Nothing is written to the static body,
			// which other islands may be reading.
			velocities[i] = phVelocity(body->angularVelocity, body->linearVelocity);
			continue;
		}
		// Keeps the pose at the start of the step before WriteBack replaces c and a.
		body->sweep.c0 = body->sweep.c;
		body->sweep.a0 = body->sweep.a;
		phVec3 v = body->linearVelocity;
		phVec3 w = body->angularVelocity;
		if (body->IsDynamic())
		{
			// Gravity enters as a force proportional to mass, which invMass cancels below, so all
			// masses fall alike.
			body->force += (body->gravityScale * body->mass) * gravity;
			body->WakeUp();
			const phMat3& r = body->transform.rotation;
			// Rotates the local inverse inertia into world space with R * I * R^T; the torque line
			// below needs this fresh value.
			body->invIWorld = phMul(phMul(r, body->invI), r.Transposed());
			v += (body->invMass * timeStep) * body->force;
			w += timeStep * (body->invIWorld * body->torque);
			// Dividing by 1 + dt * damping keeps the factor between 0 and 1 for any positive step,
			// so damping cannot reverse a spin. At 1/60 s it is about 0.9983.
			w = (1.0f / (1.0f + timeStep * kAngularDamping)) * w;
			body->linearVelocity = v;
			body->angularVelocity = w;
		}
		velocities[i] = phVelocity(w, v);
	}
}

void phIsland::UpdateSleep(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		phBody* body = bodies[i];
		if (body->IsStatic())
			continue;
		bool kinematicMoving = KinematicMoving(body);
		const phPosition& p = positions[i];
		// Within a still spell, speeds above the thresholds are forgiven while the body stays near
		// where the spell began: sway and jitter of a resting stack average out, drift does not.
		if (!kinematicMoving && body->sleepTime > 0.0f && !DriftedFromSleepPose(body, p))
		{
			body->sleepTime += timeStep;
		}
		else if (Still(body))
		{
			// Starts a new spell at the present pose, also for a slow body that drifted out of its
			// old one. The time starts at timeStep rather than zero because a positive value is
			// what marks a running spell.
			body->sleepCenter = p.c;
			body->sleepRotation = p.q;
			body->sleepTime = timeStep;
		}
		else
		{
			body->sleepTime = 0.0f;
		}
	}
}

void phIsland::Solve()
{
	phIslandRange whole;
	whole.bodyEnd = bodyCount;
	whole.contactEnd = contactCount;
	SolveRanges(&whole, 1);
	fellAsleep = whole.fellAsleep;
}

// Solves several islands packed one after another in the same arrays. Velocities are solved for
// all of them together, while position correction and the decision to sleep are made per range.
void phIsland::SolveRanges(phIslandRange* ranges, int rangeCount)
{
	ForRange(bodyCount, [this](int first, int last) { StartBodies(first, last); });

	phContactSolver solver(MakeSolverDef());
	// Must follow StartBodies, which fills the poses and velocities the solver reads.
	ForRange(contactCount, [&solver](int first, int last) { solver.InitializeVelocityConstraints(first, last); });
	solver.WarmStart();
	for (int i = 0; i < velocityIterations; ++i)
		solver.SolveVelocityConstraints();
	// Impulses go to the contacts, velocities to positions: independent, one pass over both.
	ForRange(contactCount + bodyCount, [this, &solver](int first, int last) {
		// Indices below contactCount are contacts, the rest are bodies shifted by contactCount.
		// With 10 contacts, the range 8 to 13 stores impulses 8 and 9 and integrates bodies 0 to
		// 2.
		int contactEnd = last < contactCount ? last : contactCount;
		if (first < contactEnd)
			solver.StoreImpulses(first, contactEnd);
		int bodyBegin = first > contactCount ? first : contactCount;
		if (bodyBegin < last)
			Integrate(bodyBegin - contactCount, last - contactCount);
	});

	// Each island stops correcting positions once its own points are close enough.
	for (int r = 0; r < rangeCount; ++r)
	{
		phContactSolverDef def = MakeSolverDef();
		// Only the constraint pointers move. Body indices and contactIndex count from the start of
		// the whole arrays, so the other pointers must stay.
		def.velocityConstraints += ranges[r].contactBegin;
		def.positionConstraints += ranges[r].contactBegin;
		def.count = ranges[r].contactEnd - ranges[r].contactBegin;
		// This local solver hides the member array of the same name within the loop.
		phContactSolver positions(def);
		bool solved = false;
		for (int i = 0; i < positionIterations; ++i)
		{
			if (positions.SolvePositionConstraints())
			{
				solved = true;
				break;
			}
		}
		// Stays false when the iterations run out first, which keeps the island awake for this
		// step.
		ranges[r].positionSolved = solved;
		ranges[r].fellAsleep = false;
	}

	ForRange(bodyCount, [this](int first, int last) {
		for (int i = first; i < last; ++i)
			WriteBack(i);
		if (allowSleep)
			UpdateSleep(first, last);
	});
	if (allowSleep)
	{
		for (int r = 0; r < rangeCount; ++r)
		{
			// Starting from the largest float lets the first non-static body set the minimum; one
			// restless body is enough to keep the whole range awake.
			float minSleep = 3.4028235e38f;
			bool allStill = true;
			for (int i = ranges[r].bodyBegin; i < ranges[r].bodyEnd; ++i)
			{
				const phBody* body = bodies[i];
				if (body->IsStatic())
					continue;
				allStill = allStill && Still(body);
				minSleep = minSleep < body->sleepTime ? minSleep : body->sleepTime;
			}
			// Sleeping zeroes the velocities, so every body must also be slow right now.
			if (minSleep > kTimeToSleep && allStill && ranges[r].positionSolved)
			{
				// Static bodies are passed over since other islands may share them;
				// SleepStaticBodies handles them separately.
				for (int i = ranges[r].bodyBegin; i < ranges[r].bodyEnd; ++i)
					if (!bodies[i]->IsStatic())
						bodies[i]->PutToSleep();
				ranges[r].fellAsleep = true;
			}
		}
	}
}

// Writes to bodies that may be shared, so it belongs after all islands solved at the same time
// have finished.
void phIsland::SleepStaticBodies()
{
	for (int i = 0; i < bodyCount; ++i)
		if (bodies[i]->IsStatic())
			bodies[i]->PutToSleep();
}

// Needs prepared constraints; the two arguments are indices into bodies. Unlike Solve it applies
// no gravity, forces or damping, and it neither stores impulses in the contacts nor updates sleep.
void phIsland::SolveSubStep(int toiIndexA, int toiIndexB)
{
	for (int i = 0; i < bodyCount; ++i)
	{
		phBody* body = bodies[i];
		positions[i].c = body->sweep.c;
		positions[i].q = SweepQuaternion(body);
		velocities[i] = phVelocity(body->angularVelocity, body->linearVelocity);
	}

	phContactSolver solver(MakeSolverDef());
	solver.speculative = true;

	for (int i = 0; i < positionIterations; ++i)
		if (solver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
			break;

	for (int index : {toiIndexA, toiIndexB})
	{
		phBody* body = bodies[index];
		if (!body->IsDynamic())
			continue;
		// The corrected pose becomes the start of the body's sweep, taken before Integrate moves
		// the same array entry onward.
		body->sweep.c0 = positions[index].c;
		positions[index].q.GetAxisAngle(body->sweep.axis, body->sweep.a0);
	}

	// A sub-step starts from no accumulated impulse: nothing of it was ever applied.
	for (int i = 0; i < contactCount; ++i)
	{
		phVelocityConstraint& vc = velocityConstraints[i];
		for (int j = 0; j < vc.pointCount; ++j)
		{
			vc.points[j].normalImpulse = 0.0f;
			vc.points[j].tangentImpulse[0] = 0.0f;
			vc.points[j].tangentImpulse[1] = 0.0f;
		}
	}
	// Runs after the position correction so that the constraints are set up from the corrected
	// poses.
	solver.InitializeVelocityConstraints();
	for (int i = 0; i < velocityIterations; ++i)
		solver.SolveVelocityConstraints();

	// Only the two impact bodies move on; neighbours keep their own motion.
	for (int index : {toiIndexA, toiIndexB})
	{
		if (!bodies[index]->IsDynamic())
			continue;
		// A range of one body. Velocities solved for the neighbours are dropped, since only these
		// two entries are written back.
		Integrate(index, index + 1);
		WriteBack(index);
	}
}
