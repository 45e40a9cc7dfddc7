#pragma once

#include <cstddef>
#include <cstring>

#include "phMat3.h"
#include "phQuat.h"
#include "phTransform.h"

struct phContact;

// Solver state of one body, indexed by its island index. Each vector is padded to four floats
// (the fourth zero) so the iterations load and store it as one register.
struct alignas(16) phVelocity
{
	phVec3 w; // angular velocity
	float wPad = 0.0f;
	phVec3 v; // linear velocity
	float vPad = 0.0f;

	phVelocity() = default;
	phVelocity(const phVec3& inW, const phVec3& inV) : w(inW), v(inV) {}
};
static_assert(sizeof(phVelocity) == 32 && offsetof(phVelocity, v) == 16, "two four-float vectors");

struct phPosition
{
	phQuat q; // orientation
	phVec3 c; // centre of mass
};

// Four floats in one register (x, y, z and a zero), for the solver's inner loop.
typedef float phFloat4 __attribute__((vector_size(16)));

inline phFloat4 phToFloat4(const phVec3& v) { return phFloat4{v.x, v.y, v.z, 0.0f}; }
inline phVec3 phToVec3(const phFloat4& v) { return phVec3(v[0], v[1], v[2]); }

// A body's two padded vectors as registers, and back.
inline void phLoadVelocity(const phVelocity& from, phFloat4& w, phFloat4& v)
{
	const char* bytes = reinterpret_cast<const char*>(&from);
	std::memcpy(&w, bytes, sizeof(phFloat4));
	std::memcpy(&v, bytes + sizeof(phFloat4), sizeof(phFloat4));
}

inline void phStoreVelocity(phVelocity& to, const phFloat4& w, const phFloat4& v)
{
	char* bytes = reinterpret_cast<char*>(&to);
	std::memcpy(bytes, &w, sizeof(phFloat4));
	std::memcpy(bytes + sizeof(phFloat4), &v, sizeof(phFloat4));
}

// One axis of a point, worked out once per step: (r x axis) of each body and its inverse inertia
// times that, so an iteration needs only four-wide products and scaled adds.
struct phVelocityRow
{
	phFloat4 rnA;
	phFloat4 rnB;
	phFloat4 iArnA;
	phFloat4 iBrnB;
};

// What the iterations read of a point comes first, in the order they read it; the arms only
// serve the warm start.
struct phVelocityConstraintPoint
{
	phVelocityRow rows[3]; // the two friction axes, then the normal
	float tangentMass[2] = {0.0f, 0.0f};
	float tangentImpulse[2] = {0.0f, 0.0f};
	float normalMass = 0.0f;
	float velocityBias = 0.0f;
	float normalImpulse = 0.0f;
	phVec3 rA;
	phVec3 rB;
};

// Which of a constraint's two bodies take impulses: both, or only one (the other has no mass).
enum phSolverPair : int
{
	e_solveBoth,
	e_solveOnlyA,
	e_solveOnlyB
};

struct phVelocityConstraint
{
	// The iterations read the first block only: axes, masses, indices, then the points.
	// The two friction axes and the normal, four-wide.
	phFloat4 axes[3];
	float friction = 0.0f;
	float invMassA = 0.0f;
	float invMassB = 0.0f;
	int indexA = 0;
	int indexB = 0;
	int pointCount = 0;
	// Set with the rows: which sides move, and where the run of constraints of the same kind
	// that starts here ends (found on the first iteration).
	phSolverPair pair = e_solveBoth;
	int runEnd = 0;
	phVelocityConstraintPoint points[4];
	phVec3 normal;
	// Friction axes of the solve, fixed for the step (set with the normal).
	phVec3 tangents[2];
	// Warm-start axes (the basis the effective masses were computed with).
	phVec3 basis[2];
	phMat3 invIA;
	phMat3 invIB;
	float restitution = 0.0f;
	int contactIndex = 0;
	// Whether impulses move the body (it has mass or inertia); set with the rows.
	bool massA = true;
	bool massB = true;
};

struct phPositionConstraint
{
	phVec3 localPoints[4];
	phVec3 localNormal;
	phVec3 localPoint;
	phVec3 localCenterA;
	phVec3 localCenterB;
	phMat3 invIA;
	phMat3 invIB;
	float invMassA = 0.0f;
	float invMassB = 0.0f;
	int type = 0;
	float radiusA = 0.0f;
	float radiusB = 0.0f;
	int indexA = 0;
	int indexB = 0;
	int pointCount = 0;
};

struct phContactSolverDef
{
	phContact** contacts = nullptr;
	phVelocity* velocities = nullptr;
	phPosition* positions = nullptr;
	phVelocityConstraint* velocityConstraints = nullptr;
	phPositionConstraint* positionConstraints = nullptr;
	int count = 0;
	float dt = 0.0f;
	bool enableFriction = true;
};

// World normal, point and separation of one point of a position constraint.
struct phPositionSolverManifold
{
	phVec3 normal;
	phVec3 point;
	float separation = 0.0f;

	void Initialize(const phPositionConstraint& pc, const phTransform& xfA, const phTransform& xfB, int index);
};

// Sequential impulses with friction, restitution and warm starting, then position correction.
class phContactSolver
{
public:
	static constexpr float kLinearSlop = 0.005f;
	static constexpr float kBaumgarte = 0.2f;
	static constexpr float kToiBaumgarte = 0.75f;
	static constexpr float kMaxCorrection = 0.2f;
	static constexpr float kRestitutionThreshold = 1.0f;

	explicit phContactSolver(const phContactSolverDef& def);

	void InitializeVelocityConstraints() { InitializeVelocityConstraints(0, count); }
	// The constraints [first, last) only: each reads positions and velocities and writes its own.
	void InitializeVelocityConstraints(int first, int last);
	void WarmStart();
	void SolveVelocityConstraints();
	void StoreImpulses() { StoreImpulses(0, count); }
	void StoreImpulses(int first, int last);
	// True when the deepest point is at most 0.015 inside.
	bool SolvePositionConstraints();
	// Sub-step correction moving only the two bodies of the impact; true within 0.0075.
	bool SolveTOIPositionConstraints(int toiIndexA, int toiIndexB);

	phContact** contacts;
	// Continuous sub-steps: points still apart may close their gap (and the slop) within the step.
	bool speculative = false;
	// Velocity iterations run so far; their parity sets the order of the points.
	int iteration = 0;
	phVelocity* velocities;
	phPosition* positions;
	phVelocityConstraint* velocityConstraints;
	phPositionConstraint* positionConstraints;
	int count;
	float dt;
	bool enableFriction;

private:
	bool SolvePositions(float baumgarte, float tolerance, int toiIndexA, int toiIndexB, bool toi);
};

// Transform of a body from its solver position and local centre of mass.
inline phTransform phGetSolverTransform(const phPosition& p, const phVec3& localCenter)
{
	phTransform xf;
	xf.rotation = p.q.GetRotation();
	xf.position = p.c - xf.rotation * localCenter;
	return xf;
}
