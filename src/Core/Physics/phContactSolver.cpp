#include "phContactSolver.h"

#include <cmath>

#include "phContact.h"
#include "phShape.h"
#include "phWorldManifold.h"

phContactSolver::phContactSolver(const phContactSolverDef& def)
	: contacts(def.contacts),
	  velocities(def.velocities),
	  positions(def.positions),
	  velocityConstraints(def.velocityConstraints),
	  positionConstraints(def.positionConstraints),
	  count(def.count),
	  dt(def.dt),
	  enableFriction(def.enableFriction)
{
}

namespace
{
bool IsZero(const phVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
bool IsZero(const phMat3& m) { return IsZero(m.ex) && IsZero(m.ey) && IsZero(m.ez); }

// Friction axes of the iterations: the second form of the basis also when |n.x| is exactly the
// threshold.
void SolveBasis(const phVec3& n, phVec3 (&tangents)[2])
{
	if (std::fabs(n.x) > 0.57735026f)
		tangents[0].Set(n.y, -n.x, 0.0f);
	else
		tangents[0].Set(0.0f, n.z, -n.y);
	tangents[0].Normalize();
	tangents[1] = phCross(n, tangents[0]);
}

// a x b, each lane formed as phCross forms it; the fourth lane stays zero.
phFloat4 Cross4(const phFloat4& a, const phFloat4& b)
{
	const phFloat4 aYzx = __builtin_shufflevector(a, a, 1, 2, 0, 3);
	const phFloat4 aZxy = __builtin_shufflevector(a, a, 2, 0, 1, 3);
	const phFloat4 bYzx = __builtin_shufflevector(b, b, 1, 2, 0, 3);
	const phFloat4 bZxy = __builtin_shufflevector(b, b, 2, 0, 1, 3);
	return aYzx * bZxy - aZxy * bYzx;
}

// Columns times v, summed in the order of the matrix's own product.
phFloat4 Mul4(const phFloat4 (&m)[3], const phFloat4& v)
{
	return phFloat4{v[0], v[0], v[0], v[0]} * m[0] + phFloat4{v[1], v[1], v[1], v[1]} * m[1] +
	       phFloat4{v[2], v[2], v[2], v[2]} * m[2];
}

float Dot4(const phFloat4& a, const phFloat4& b)
{
	const phFloat4 d = a * b;
	return d[0] + d[1] + d[2];
}
}

void phContactSolver::InitializeVelocityConstraints(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		phVelocityConstraint& vc = velocityConstraints[i];
		const phPositionConstraint& pc = positionConstraints[i];
		const phManifold& manifold = contacts[vc.contactIndex]->manifold;

		const phPosition& posA = positions[vc.indexA];
		const phPosition& posB = positions[vc.indexB];
		const phVelocity& velA = velocities[vc.indexA];
		const phVelocity& velB = velocities[vc.indexB];
		phTransform xfA = phGetSolverTransform(posA, pc.localCenterA);
		phTransform xfB = phGetSolverTransform(posB, pc.localCenterB);

		phWorldManifold world;
		world.Initialize(manifold, xfA, pc.radiusA, xfB, pc.radiusB);
		vc.normal = world.normal;
		SolveBasis(vc.normal, vc.tangents);
		// The warm-start basis is the same but for |n.x| exactly at the threshold.
		phVec3 t1 = vc.tangents[0], t2 = vc.tangents[1];
		if (std::fabs(vc.normal.x) == 0.57735026f)
			phComputeBasis(vc.normal, t1, t2);
		vc.basis[0] = t1;
		vc.basis[1] = t2;
		vc.axes[0] = phToFloat4(vc.tangents[0]);
		vc.axes[1] = phToFloat4(vc.tangents[1]);
		vc.axes[2] = phToFloat4(vc.normal);
		vc.massA = vc.invMassA != 0.0f || !IsZero(vc.invIA);
		vc.massB = vc.invMassB != 0.0f || !IsZero(vc.invIB);
		vc.pair = !vc.massA ? e_solveOnlyB : (!vc.massB ? e_solveOnlyA : e_solveBoth);
		const phFloat4 invIA[3] = {phToFloat4(vc.invIA.ex), phToFloat4(vc.invIA.ey), phToFloat4(vc.invIA.ez)};
		const phFloat4 invIB[3] = {phToFloat4(vc.invIB.ex), phToFloat4(vc.invIB.ey), phToFloat4(vc.invIB.ez)};
		const bool sameBasis = t1.x == vc.tangents[0].x && t1.y == vc.tangents[0].y && t1.z == vc.tangents[0].z &&
		                       t2.x == vc.tangents[1].x && t2.y == vc.tangents[1].y && t2.z == vc.tangents[1].z;

		for (int j = 0; j < vc.pointCount; ++j)
		{
			phVelocityConstraintPoint& vcp = vc.points[j];
			vcp.rA = world.points[j] - posA.c;
			vcp.rB = world.points[j] - posB.c;

			// The rows' arms give the effective masses too; the warm-start basis differs from the
			// solve's friction axes only for |n.x| exactly at the threshold. Worked out four-wide,
			// lane by lane as the three-float forms would.
			const phFloat4 rA = phToFloat4(vcp.rA), rB = phToFloat4(vcp.rB);
			float masses[3];
			for (int k = 0; k < 3; ++k)
			{
				phVelocityRow& row = vcp.rows[k];
				row.rnA = Cross4(rA, vc.axes[k]);
				row.rnB = Cross4(rB, vc.axes[k]);
				row.iArnA = Mul4(invIA, row.rnA);
				row.iBrnB = Mul4(invIB, row.rnB);
				float k2 = vc.invMassA + vc.invMassB + Dot4(row.rnA, row.iArnA) + Dot4(row.rnB, row.iBrnB);
				masses[k] = k2 > 0.0f ? 1.0f / k2 : 0.0f;
			}
			auto effectiveMass = [&](const phVec3& axis) {
				phVec3 rnA = phCross(vcp.rA, axis);
				phVec3 rnB = phCross(vcp.rB, axis);
				float k = vc.invMassA + vc.invMassB + phDot(rnA, vc.invIA * rnA) + phDot(rnB, vc.invIB * rnB);
				return k > 0.0f ? 1.0f / k : 0.0f;
			};
			vcp.normalMass = masses[2];
			vcp.tangentMass[0] = sameBasis ? masses[0] : effectiveMass(t1);
			vcp.tangentMass[1] = sameBasis ? masses[1] : effectiveMass(t2);

			vcp.velocityBias = 0.0f;
			float vRel = phDot(vc.normal, velB.v + phCross(velB.w, vcp.rB) - velA.v - phCross(velA.w, vcp.rA));
			if (vRel < -kRestitutionThreshold)
				vcp.velocityBias = -vc.restitution * vRel;
			// A point kept while still apart may close its gap within the step, no more.
			if (!speculative && world.separations[j] > 0.0f && vcp.velocityBias == 0.0f)
				vcp.velocityBias = -world.separations[j] / dt;
			if (speculative && world.separations[j] > 0.0f)
				vcp.velocityBias = -(world.separations[j] + kLinearSlop) / dt;
		}
	}
}

void phContactSolver::WarmStart()
{
	// Four-wide, lane by lane as the three-float forms would.
	for (int i = 0; i < count; ++i)
	{
		const phVelocityConstraint& vc = velocityConstraints[i];
		const phFloat4 n = vc.axes[2], t1 = phToFloat4(vc.basis[0]), t2 = phToFloat4(vc.basis[1]);
		const phFloat4 invIA[3] = {phToFloat4(vc.invIA.ex), phToFloat4(vc.invIA.ey), phToFloat4(vc.invIA.ez)};
		const phFloat4 invIB[3] = {phToFloat4(vc.invIB.ex), phToFloat4(vc.invIB.ey), phToFloat4(vc.invIB.ez)};
		phFloat4 wA, vA, wB, vB;
		phLoadVelocity(velocities[vc.indexA], wA, vA);
		phLoadVelocity(velocities[vc.indexB], wB, vB);
		for (int j = 0; j < vc.pointCount; ++j)
		{
			const phVelocityConstraintPoint& vcp = vc.points[j];
			const phFloat4 p = vcp.normalImpulse * n + vcp.tangentImpulse[0] * t1 + vcp.tangentImpulse[1] * t2;
			vA -= vc.invMassA * p;
			wA -= Mul4(invIA, Cross4(phToFloat4(vcp.rA), p));
			vB += vc.invMassB * p;
			wB += Mul4(invIB, Cross4(phToFloat4(vcp.rB), p));
		}
		phStoreVelocity(velocities[vc.indexA], wA, vA);
		phStoreVelocity(velocities[vc.indexB], wB, vB);
	}
}

namespace
{
// One run of constraints of the same kind, one iteration. A body without mass (static or
// kinematic) takes no impulse: its side is read, never written, which leaves every result as it
// was. Each constraint loads its two bodies' velocities once and stores those that move.
template <bool kMovesA, bool kMovesB, bool kFriction, bool kBackwards>
void SolveRun(phVelocityConstraint* first, phVelocityConstraint* last, phVelocity* velocities)
{
	for (phVelocityConstraint* vc = first; vc != last; ++vc)
	{
		// Local copies: the impulse stores below could otherwise alias them and force reloads.
		const phFloat4 axes[3] = {vc->axes[0], vc->axes[1], vc->axes[2]};
		const float friction = vc->friction;
		const int pointCount = vc->pointCount;
		const float mA = vc->invMassA, mB = vc->invMassB;
		phVelocity& velA = velocities[vc->indexA];
		phVelocity& velB = velocities[vc->indexB];

		phFloat4 wA, vA, wB, vB;
		phLoadVelocity(velA, wA, vA);
		phLoadVelocity(velB, wB, vB);
		// Relative velocity along a row's axis: (vB + wB x rB - vA - wA x rA) . axis, summed
		// across the lanes once (the fourth lane is zero).
		auto speed = [&](const phVelocityRow& row, const phFloat4& axis) {
			phFloat4 d = (vB - vA) * axis + wB * row.rnB - wA * row.rnA;
			return d[0] + d[1] + d[2];
		};
		auto apply = [&](const phVelocityRow& row, const phFloat4& axis, float impulse) {
			if (kMovesA)
			{
				vA -= (mA * impulse) * axis;
				wA -= impulse * row.iArnA;
			}
			if (kMovesB)
			{
				vB += (mB * impulse) * axis;
				wB += impulse * row.iBrnB;
			}
		};

		phVelocityConstraintPoint* points = vc->points;
		for (int n = 0; n < pointCount; ++n)
		{
			phVelocityConstraintPoint& vcp = points[kBackwards ? pointCount - 1 - n : n];
			if (kFriction)
			{
				const float maxFriction = friction * vcp.normalImpulse;
				for (int k = 0; k < 2; ++k)
				{
					const float old = vcp.tangentImpulse[k];
					float impulse = old - vcp.tangentMass[k] * speed(vcp.rows[k], axes[k]);
					// Clamped to [-maxFriction, maxFriction] in the form of a min and a max.
					float upper = maxFriction < impulse ? maxFriction : impulse;
					impulse = -maxFriction > upper ? -maxFriction : upper;
					apply(vcp.rows[k], axes[k], impulse - old);
					vcp.tangentImpulse[k] = impulse;
				}
			}

			const float old = vcp.normalImpulse;
			float impulse = old + -vcp.normalMass * (speed(vcp.rows[2], axes[2]) - vcp.velocityBias);
			impulse = 0.0f > impulse ? 0.0f : impulse;
			apply(vcp.rows[2], axes[2], impulse - old);
			vcp.normalImpulse = impulse;
		}
		if (kMovesA)
			phStoreVelocity(velA, wA, vA);
		if (kMovesB)
			phStoreVelocity(velB, wB, vB);
	}
}

typedef void (*SolveRunFunction)(phVelocityConstraint*, phVelocityConstraint*, phVelocity*);

template <bool kFriction, bool kBackwards>
constexpr SolveRunFunction kRunsOfPair[3] = {SolveRun<true, true, kFriction, kBackwards>,
                                             SolveRun<true, false, kFriction, kBackwards>,
                                             SolveRun<false, true, kFriction, kBackwards>};

// Indexed by friction, then direction, then the constraint's pair.
constexpr const SolveRunFunction* kRuns[2][2] = {{kRunsOfPair<false, false>, kRunsOfPair<false, true>},
                                                 {kRunsOfPair<true, false>, kRunsOfPair<true, true>}};
}

void phContactSolver::SolveVelocityConstraints()
{
	// Consecutive constraints of the same kind form one run, solved without a test per constraint.
	if (iteration == 0)
	{
		for (int i = count - 1; i >= 0; --i)
		{
			phVelocityConstraint& vc = velocityConstraints[i];
			vc.runEnd = i + 1 < count && velocityConstraints[i + 1].pair == vc.pair ? velocityConstraints[i + 1].runEnd
			                                                                       : i + 1;
		}
	}
	// Every other iteration walks the points backwards: always solving the same point first
	// leaves a resting box's load uneven and turns it, and a stack then leans and rocks.
	const SolveRunFunction* runs = kRuns[enableFriction ? 1 : 0][iteration & 1];
	for (int i = 0; i < count;)
	{
		phVelocityConstraint& vc = velocityConstraints[i];
		runs[vc.pair](&vc, velocityConstraints + vc.runEnd, velocities);
		i = vc.runEnd;
	}
	++iteration;
}

void phContactSolver::StoreImpulses(int first, int last)
{
	for (int i = first; i < last; ++i)
	{
		const phVelocityConstraint& vc = velocityConstraints[i];
		phManifold& manifold = contacts[vc.contactIndex]->manifold;
		for (int j = 0; j < vc.pointCount; ++j)
		{
			manifold.points[j].normalImpulse = vc.points[j].normalImpulse;
			manifold.points[j].tangentImpulse[0] = vc.points[j].tangentImpulse[0];
			manifold.points[j].tangentImpulse[1] = vc.points[j].tangentImpulse[1];
		}
	}
}

void phPositionSolverManifold::Initialize(const phPositionConstraint& pc, const phTransform& xfA,
                                          const phTransform& xfB, int index)
{
	switch (pc.type)
	{
	case 0: // spheres
	{
		phVec3 pA = phMul(xfA, pc.localPoint);
		phVec3 pB = phMul(xfB, pc.localPoints[0]);
		normal.Set(0.0f, 1.0f, 0.0f);
		if (phDistanceSquared(pA, pB) > 1.4210855e-14f)
			normal = phNormalize(pB - pA);
		point = 0.5f * ((pA + pc.radiusA * normal) + (pB - pc.radiusB * normal));
		separation = phDot(pB - pA, normal) - pc.radiusA - pc.radiusB;
		break;
	}
	case 1: // face A
	{
		normal = xfA.rotation * pc.localNormal;
		phVec3 q = phMul(xfA, pc.localPoint);
		phVec3 c = phMul(xfB, pc.localPoints[index]);
		separation = phDot(c - q, normal) - pc.radiusA - pc.radiusB;
		point = c;
		break;
	}
	case 2: // face B
	{
		normal = xfB.rotation * pc.localNormal;
		phVec3 q = phMul(xfB, pc.localPoint);
		phVec3 c = phMul(xfA, pc.localPoints[index]);
		separation = phDot(c - q, normal) - pc.radiusA - pc.radiusB;
		point = c;
		normal = -normal;
		break;
	}
	case 3: // edge A
	{
		normal = xfA.rotation * pc.localNormal;
		phVec3 pA = phMul(xfA, pc.localPoint) + pc.radiusA * normal;
		phVec3 pB = phMul(xfB, pc.localPoints[index]) - pc.radiusB * normal;
		point = 0.5f * (pA + pB);
		separation = phDot(pB - pA, normal);
		break;
	}
	default: // edge B
	{
		normal = xfB.rotation * pc.localNormal;
		phVec3 pB = phMul(xfB, pc.localPoint) - pc.radiusB * normal;
		phVec3 pA = phMul(xfA, pc.localPoints[index]) + pc.radiusA * normal;
		point = 0.5f * (pA + pB);
		separation = phDot(pB - pA, normal);
		break;
	}
	}
}

bool phContactSolver::SolvePositions(float baumgarte, float tolerance, int toiIndexA, int toiIndexB, bool toi)
{
	float minSeparation = 0.0f;
	for (int i = 0; i < count; ++i)
	{
		const phPositionConstraint& pc = positionConstraints[i];
		float mA = pc.invMassA, mB = pc.invMassB;
		phMat3 iA = pc.invIA, iB = pc.invIB;
		if (toi)
		{
			if (pc.indexA != toiIndexA)
			{
				mA = 0.0f;
				iA.SetZero();
			}
			if (pc.indexB != toiIndexB)
			{
				mB = 0.0f;
				iB.SetZero();
			}
		}

		phVec3 cA = positions[pc.indexA].c;
		phQuat qA = positions[pc.indexA].q;
		phVec3 cB = positions[pc.indexB].c;
		phQuat qB = positions[pc.indexB].q;
		// A body moves only where a point needs a correction and the body has mass, so its
		// transform is rebuilt only after such a move.
		const bool movesA = mA > 0.0f || !IsZero(iA);
		const bool movesB = mB > 0.0f || !IsZero(iB);
		phTransform xfA, xfB;
		bool staleA = true, staleB = true;

		for (int j = 0; j < pc.pointCount; ++j)
		{
			if (staleA)
				xfA = phGetSolverTransform({qA, cA}, pc.localCenterA);
			if (staleB)
				xfB = phGetSolverTransform({qB, cB}, pc.localCenterB);
			staleA = staleB = false;
			phPositionSolverManifold psm;
			psm.Initialize(pc, xfA, xfB, j);
			const phVec3& n = psm.normal;
			if (psm.separation < minSeparation)
				minSeparation = psm.separation;

			float c = baumgarte * (psm.separation + kLinearSlop);
			c = c < -kMaxCorrection ? -kMaxCorrection : (c > 0.0f ? 0.0f : c);
			if (c == 0.0f)
				continue;

			phVec3 rA = psm.point - cA;
			phVec3 rB = psm.point - cB;
			phVec3 rnA = phCross(rA, n);
			phVec3 rnB = phCross(rB, n);
			phVec3 iArnA = iA * rnA;
			phVec3 iBrnB = iB * rnB;
			float k = mA + mB + phDot(rnA, iArnA) + phDot(rnB, iBrnB);
			if (k <= 0.0f)
				continue;
			float impulse = -c / k;
			phVec3 p = impulse * n;

			// rA x (impulse n) is impulse (rA x n): the inverse inertia times it is already known.
			if (movesA)
			{
				cA -= mA * p;
				qA.Integrate(-(impulse * iArnA));
				qA.Normalize();
				staleA = true;
			}
			if (movesB)
			{
				cB += mB * p;
				qB.Integrate(impulse * iBrnB);
				qB.Normalize();
				staleB = true;
			}
		}
		if (movesA)
			positions[pc.indexA] = {qA, cA};
		if (movesB)
			positions[pc.indexB] = {qB, cB};
	}
	return minSeparation >= tolerance;
}

bool phContactSolver::SolvePositionConstraints() { return SolvePositions(kBaumgarte, -0.015f, -1, -1, false); }

bool phContactSolver::SolveTOIPositionConstraints(int toiIndexA, int toiIndexB)
{
	return SolvePositions(kToiBaumgarte, -0.0075f, toiIndexA, toiIndexB, true);
}
