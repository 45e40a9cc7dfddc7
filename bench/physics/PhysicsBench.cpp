// Mean step time of our engine (no worker, all workers) and of Bullet on the same scenes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phHull.h"
#include "phProfile.h"
#include "phScene.h"

namespace
{
// Both engines advance by this same step: OurWorld hands it to the scene's constructor,
// BulletWorld to stepSimulation.
constexpr float kTimeStep = 1.0f / 60.0f;
// 300 steps of 1/60 s are 5 simulated seconds. The benchmarks fix their iteration count to this,
// since the cost of a step changes while a pile falls and settles, and engines that ran different
// stretches could not be compared.
constexpr int kSteps = 300;

// What a scene places, described once for both engines.
struct SceneDesc
{
	struct Box
	{
		phVec3 position;
		// Full edge lengths. OurWorld scales a box hull by them, while Bullet wants half extents
		// and gets them halved.
		phVec3 size;
		// False gives a static body in our engine and mass 0 in Bullet, which is how Bullet marks
		// a body as static.
		bool dynamic;
	};
	struct Ball
	{
		phVec3 position;
		float radius;
		phVec3 velocity;
	};
	std::vector<Box> boxes;
	std::vector<Ball> balls;
	std::vector<phVec3> terrain; // static triangle soup, three corners per triangle
	// Switches our scene as a whole to continuous collision, but in Bullet it sets the sweep up on
	// the balls alone.
	bool continuous = false;
};

// Row r holds 20 - r boxes, 210 in total, and starts half a box further right than the row below:
// x = -9.5 for row 0, x = 0 for row 19. Neighbours touch exactly and row 0 rests on the ground's
// top at y = 0, so the pile starts in contact instead of falling.
SceneDesc Pyramid()
{
	SceneDesc d;
	d.boxes.push_back({phVec3(0, -0.5f, 0), phVec3(100, 1, 100), false});
	for (int row = 0; row < 20; ++row)
		for (int i = 0; i < 20 - row; ++i)
			d.boxes.push_back({phVec3(-0.5f * (19 - row) + i * 1.0f, 0.5f + row * 1.0f, 0), phVec3(1, 1, 1), true});
	return d;
}

// A 10 x 10 x 10 block of loose boxes dropped between four walls. The walls' inner faces lie at 8
// from the centre and the outermost box faces at 7.35 or less, so nothing overlaps at the start.
SceneDesc Pit()
{
	SceneDesc d;
	d.boxes.push_back({phVec3(0, -0.5f, 0), phVec3(40, 1, 40), false});
	d.boxes.push_back({phVec3(-8.5f, 5, 0), phVec3(1, 10, 18), false});
	d.boxes.push_back({phVec3(8.5f, 5, 0), phVec3(1, 10, 18), false});
	d.boxes.push_back({phVec3(0, 5, -8.5f), phVec3(16, 10, 1), false});
	d.boxes.push_back({phVec3(0, 5, 8.5f), phVec3(16, 10, 1), false});
	for (int i = 0; i < 1000; ++i)
	{
		// The index is split into digits: i = 237 gives x = 7, z = 3, y = 2, placed at (3.75, 4.0,
		// -2.25). Odd layers are shifted by 0.1 in x, so that boxes do not land squarely on the
		// ones below.
		int x = i % 10, z = (i / 10) % 10, y = i / 100;
		d.boxes.push_back({phVec3(-6.75f + x * 1.5f + 0.1f * (y % 2), 1.0f + y * 1.5f, -6.75f + z * 1.5f),
		                   phVec3(1, 1, 1), true});
	}
	return d;
}

// 40 rows of 50 balls of radius 0.5, already resting on the ground. With 2.5 between centres there
// is a gap of 1.5, so at the start a ball touches the ground and no other ball.
SceneDesc Spheres()
{
	SceneDesc d;
	d.boxes.push_back({phVec3(0, -0.5f, 0), phVec3(200, 1, 200), false});
	for (int i = 0; i < 2000; ++i)
		d.balls.push_back({phVec3(-60.0f + (i % 50) * 2.5f, 0.5f, -60.0f + (i / 50) * 2.5f), 0.5f, phVec3()});
	return d;
}

// Our engine behind the small interface RunSteps needs: a constructor from a SceneDesc, Step and
// AwakeCount. Checksum is extra and serves the command line modes of main.
class OurWorld
{
public:
	OurWorld(const SceneDesc& desc, int workers) : scene(kTimeStep, phVec3(0, -9.8f, 0), workers)
	{
		scene.SetEnableContinuous(desc.continuous);
		scene.SetEnableThreading(workers != 0);
		// The narrow phase has a threading switch of its own. Both follow the worker count, so 0
		// workers means a serial step.
		scene.contactManager.threadedNarrowPhase = workers != 0;
		// One hull for each distinct size, shared by the boxes that have it: the 1005 boxes of Pit
		// need 4 hulls. The key compares floats exactly, so sizes that differ in the last bit get
		// separate hulls.
		std::map<std::tuple<float, float, float>, phHull*> hulls;
		for (const SceneDesc::Box& box : desc.boxes)
		{
			// A reference into the map: operator[] inserts a null pointer for a new size, and the
			// assignment below fills that same slot for later boxes.
			phHull*& hull = hulls[{box.size.x, box.size.y, box.size.z}];
			if (!hull)
			{
				hull = scene.CreateBoxHull();
				hull->Scale(box.size);
			}
			phBodyDef def;
			def.bodyType = box.dynamic ? e_dynamicBody : e_staticBody;
			def.position = box.position;
			phShapeDef shape;
			phTransform identity;
			shape.SetHull(identity, hull);
			shape.SetFriction(0.6f);
			shape.SetRestitution(0.0f);
			scene.CreateBody(def)->AddShape(shape);
		}
		for (const SceneDesc::Ball& ball : desc.balls)
		{
			phBodyDef def;
			def.bodyType = e_dynamicBody;
			def.position = ball.position;
			phShapeDef shape;
			shape.SetSphere(ball.radius, phVec3());
			shape.SetFriction(0.6f);
			shape.SetRestitution(0.0f);
			phBody* body = scene.CreateBody(def);
			body->AddShape(shape);
			body->linearVelocity = ball.velocity;
		}
		if (!desc.terrain.empty())
		{
			phShapeDef shape;
			phTransform identity;
			// The count is in corners, not triangles: the 20000 triangles of Terrain pass 60000.
			shape.SetMesh(identity, scene.AllocateMeshData(desc.terrain.data(), int(desc.terrain.size())));
			shape.SetFriction(0.6f);
			shape.SetRestitution(0.0f);
			phBodyDef def;
			scene.CreateBody(def)->AddShape(shape);
		}
	}

	void Step() { scene.Step(); }

	// Dynamic bodies still awake: a speed-up that only comes from sleeping shows here.
	int AwakeCount() const
	{
		// The condition is a bool and adds 0 or 1. Static bodies are left out, so the figure can
		// be set beside Bullet's.
		int awake = 0;
		for (const phBody* b = scene.GetBodyList(); b; b = b->next)
			awake += b->IsDynamic() && b->IsAwake();
		return awake;
	}

	// FNV-1a over every body's pose and velocity: equal sums mean bit-identical results.
	uint64_t Checksum() const
	{
		uint64_t hash = 14695981039346656037ull;
		// Hashes raw bytes, so even 0.0 and -0.0 give different sums. The order of the body list
		// counts too: two runs compare only if they created their bodies in the same order.
		auto mix = [&hash](const void* data, size_t size) {
			for (size_t i = 0; i < size; ++i)
				hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
		};
		for (const phBody* b = scene.GetBodyList(); b; b = b->next)
		{
			mix(&b->transform, sizeof(b->transform));
			mix(&b->linearVelocity, sizeof(b->linearVelocity));
			mix(&b->angularVelocity, sizeof(b->angularVelocity));
		}
		return hash;
	}

private:
	phScene scene;
};

// The same scenes in Bullet, with the interface RunSteps expects. Bullet's world does not own its
// bodies or shapes, so this class frees the bodies in its destructor and the shapes through the
// shapes member.
class BulletWorld
{
public:
	explicit BulletWorld(const SceneDesc& desc)
		: dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration)
	{
		// Bullet's own default is -10, so gravity has to be set to match OurWorld.
		world.setGravity(btVector3(0, -9.8f, 0));
		for (const SceneDesc::Box& box : desc.boxes)
			Add(new btBoxShape(btVector3(box.size.x / 2, box.size.y / 2, box.size.z / 2)), box.position,
			    box.dynamic ? 1.0f : 0.0f);
		for (const SceneDesc::Ball& ball : desc.balls)
		{
			btRigidBody* body = Add(new btSphereShape(ball.radius), ball.position, 1.0f);
			body->setLinearVelocity(btVector3(ball.velocity.x, ball.velocity.y, ball.velocity.z));
			if (desc.continuous)
			{
				// Bullet sweeps a body only when it moves further than this threshold in a step. A
				// ball of FastSpheres has radius 0.2 and moves 150 / 60 = 2.5, well past it, and
				// is swept as a smaller sphere of radius 0.1.
				body->setCcdMotionThreshold(ball.radius);
				body->setCcdSweptSphereRadius(0.5f * ball.radius);
			}
		}
		if (!desc.terrain.empty())
		{
			mesh = std::make_unique<btTriangleMesh>();
			// The bound i + 2 leaves out an incomplete last triangle instead of reading past the
			// end.
			for (size_t i = 0; i + 2 < desc.terrain.size(); i += 3)
			{
				const phVec3 &a = desc.terrain[i], &b = desc.terrain[i + 1], &c = desc.terrain[i + 2];
				mesh->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z));
			}
			// The shape refers to the triangle mesh without copying it, so mesh has to live as
			// long as the shape. Mass 0 makes the terrain static.
			Add(new btBvhTriangleMeshShape(mesh.get(), true), phVec3(), 0.0f);
		}
	}

	~BulletWorld()
	{
		// Runs from the back, because removing an object shrinks the array and may move the last
		// one into the gap. Each body leaves the world before it is deleted, so the world holds no
		// dangling pointer when it is destroyed later.
		for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
		{
			btCollisionObject* object = world.getCollisionObjectArray()[i];
			world.removeCollisionObject(object);
			delete object;
		}
	}

	// With 0 as the substep limit Bullet takes exactly one step of kTimeStep, without collecting
	// time or interpolating, so one call here equals one Step of OurWorld.
	void Step() { world.stepSimulation(kTimeStep, 0); }

	int AwakeCount() const
	{
		int awake = 0;
		for (int i = 0; i < world.getNumCollisionObjects(); ++i)
		{
			const btCollisionObject* object = world.getCollisionObjectArray()[i];
			awake += !object->isStaticOrKinematicObject() && object->isActive();
		}
		return awake;
	}

private:
	btRigidBody* Add(btCollisionShape* shape, const phVec3& p, float mass)
	{
		// Takes ownership of the shape at once. The returned body is owned through the world and
		// deleted by the destructor.
		shapes.emplace_back(shape);
		// Stays zero for mass 0, as Bullet expects of a static body.
		btVector3 inertia(0, 0, 0);
		if (mass > 0)
			shape->calculateLocalInertia(mass, inertia);
		// There is no motion state, so Bullet takes the starting pose from m_startWorldTransform,
		// which is filled in below.
		btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
		info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
		// The same friction and restitution as the shapes of OurWorld; change them in both places
		// or the scenes drift apart.
		info.m_friction = 0.6f;
		info.m_restitution = 0.0f;
		btRigidBody* body = new btRigidBody(info);
		world.addRigidBody(body);
		return body;
	}

	btDefaultCollisionConfiguration configuration;
	btCollisionDispatcher dispatcher;
	btDbvtBroadphase broadphase;
	btSequentialImpulseConstraintSolver solver;
	// Declared after the four parts whose addresses its constructor takes, so they are built
	// before it and destroyed after it.
	btDiscreteDynamicsWorld world;
	// Declared before shapes and therefore destroyed after them, because the terrain shape still
	// refers to it.
	std::unique_ptr<btTriangleMesh> mesh;
	std::vector<std::unique_ptr<btCollisionShape>> shapes;
};

SceneDesc Terrain()
{
	// 100 x 100 quads of rolling hills: 20000 triangles.
	SceneDesc d;
	// Used for the grid and for placing the balls, so a ball's start height follows the ground
	// below it. Heights stay within 0.8 of zero.
	auto height = [](float x, float z) { return 0.8f * std::sin(0.15f * x) * std::cos(0.11f * z); };
	const int n = 100;
	const float cell = 1.0f;
	for (int i = 0; i < n; ++i)
		for (int j = 0; j < n; ++j)
		{
			// The grid is centred: i = 0 starts at x = -50 and i = 99 ends at x = 50.
			float x0 = (i - n / 2) * cell, z0 = (j - n / 2) * cell, x1 = x0 + cell, z1 = z0 + cell;
			// The quad is split along the diagonal from a to c. Both triangles run
			// counter-clockwise seen from above, so their normals point up; keep that order when
			// changing the list below.
			phVec3 a(x0, height(x0, z0), z0), b(x0, height(x0, z1), z1), c(x1, height(x1, z1), z1), e(x1, height(x1, z0), z0);
			for (const phVec3& p : {a, b, c, a, c, e})
				d.terrain.push_back(p);
		}
	for (int i = 0; i < 2000; ++i)
	{
		// 45 balls to a row, the last row holding 20. Ball 100 has column 10 and row 2, so x = -22
		// and z = -36.4. The balls start within 40 of the centre, which leaves 10 of terrain to
		// roll on, and their centres lie 0.8 above the ground: with radius 0.3 they drop about
		// 0.5.
		float x = -40.0f + (i % 45) * 1.8f, z = -40.0f + (i / 45) * 1.8f;
		d.balls.push_back({phVec3(x, height(x, z) + 0.8f, z), 0.3f, phVec3(2.0f, 0, 1.0f)});
	}
	return d;
}

// Balls of diameter 0.4 at speed 150 move 2.5 in a step, while the walls are 0.1 thick. Tested at
// the end positions alone they could jump through a wall, which is what the continuous flag is
// for.
SceneDesc FastSpheres()
{
	SceneDesc d;
	d.continuous = true;
	d.boxes.push_back({phVec3(0, -0.5f, 0), phVec3(60, 1, 60), false});
	for (float x : {-20.0f, 20.0f})
		d.boxes.push_back({phVec3(x, 5, 0), phVec3(0.1f, 10, 40), false});
	for (float z : {-20.0f, 20.0f})
		d.boxes.push_back({phVec3(0, 5, z), phVec3(40, 10, 0.1f), false});
	for (int i = 0; i < 200; ++i)
	{
		// 200 steps of this angle make one full turn, so the level starting velocities point
		// evenly in all directions.
		float angle = 0.0314159f * i;
		// Ball 25, for example, starts at (-5, 1.8, 2).
		d.balls.push_back({phVec3(-10.0f + (i % 20), 1.0f + (i / 20) * 0.8f, -10.0f + (i % 7) * 3.0f), 0.2f,
		                   phVec3(150.0f * std::cos(angle), 0, 150.0f * std::sin(angle))});
	}
	return d;
}

// Holds functions rather than built scenes, so a scene is made when a mode asks for it. The names
// are what --steps takes and the first part of the benchmark names.
const std::vector<std::pair<std::string, std::function<SceneDesc()>>>& Scenes()
{
	static const std::vector<std::pair<std::string, std::function<SceneDesc()>>> scenes = {
		{"pyramid20", Pyramid}, {"pit1000", Pit}, {"spheres2000", Spheres}, {"terrain2000", Terrain},
		{"fast200", FastSpheres}};
	return scenes;
}

// Awake dynamic bodies after the last step, by benchmark name.
std::map<std::string, int> gAwake;

template <typename World, typename... Args>
void RunSteps(benchmark::State& state, const std::string& name, const SceneDesc& desc, Args... args)
{
	// Built before the timed loop, so setting up a scene is not measured, and a new repetition
	// starts again from the initial poses.
	World world(desc, args...);
	for (auto _ : state)
		world.Step();
	// A later repetition overwrites the entry of an earlier one.
	gAwake[name] = world.AwakeCount();
	state.counters["awake"] = world.AwakeCount();
}

// Mean seconds per step of each repetition, by benchmark name, filled by the reporter; and the
// median row itself, all that is reported when only aggregates are asked for.
std::map<std::string, std::vector<double>> gMeans;
std::map<std::string, double> gMedians;
// The same from the main thread's CPU time: unlike the wall clock it does not count the time the
// thread waited for a core, which on a shared machine differs run to run by more than the engines do.
std::map<std::string, std::vector<double>> gCpuMeans;

// Notes the timings main needs for its own table, then passes the rows on so that the usual
// console output still appears.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		for (const Run& run : runs)
		{
			std::string name = run.run_name.str();
			// Cuts the suffix added by a fixed iteration count: "pit1000/bullet/iterations:300"
			// becomes "pit1000/bullet", the key main looks up. Without a suffix, find returns npos
			// and the name stays whole.
			name = name.substr(0, name.find("/iterations"));
			if (run.run_type == Run::RT_Iteration && run.iterations > 0)
			{
				// The accumulated times are seconds over the whole run: 0.6 s over 300 iterations
				// is stored as 0.002.
				gMeans[name].push_back(run.real_accumulated_time / double(run.iterations));
				gCpuMeans[name].push_back(run.cpu_accumulated_time / double(run.iterations));
			}
			else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
				gMedians[name] = run.GetAdjustedRealTime() / 1000.0; // the benchmarks report in ms
		}
		ConsoleReporter::ReportRuns(runs);
	}
};

// Median over repetitions: the machine is shared, and single slow runs are common.
double Median(std::vector<double> values)
{
	// Callers read 0 as "no measurement".
	if (values.empty())
		return 0.0;
	std::sort(values.begin(), values.end());
	size_t half = values.size() / 2;
	// 3, 1, 2 gives 2; an even count such as 4, 1, 3, 2 averages the middle two and gives 2.5.
	return values.size() % 2 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

// Mean milliseconds per step of each phase, over the steps that began with some dynamic body awake
// and, apart, over those that began with all asleep.
struct PhaseTimes
{
	enum Phase
	{
		e_narrow,
		e_islands,
		e_broad,
		e_continuous,
		// The wall time of the whole step, measured from outside. It is not the sum of the phases
		// above.
		e_step,
		e_phaseCount
	};
	double awake[e_phaseCount] = {};
	double asleep[e_phaseCount] = {};
	int awakeSteps = 0;
	int asleepSteps = 0;
};

// Sorts a profiler label into a table column. Labels starting with "Island" are added together,
// and one that matches nothing lands in the continuous column, so a new profiler label needs a
// case here to be shown apart.
int PhaseOf(const char* label)
{
	if (std::strcmp(label, "Narrow Phase") == 0)
		return PhaseTimes::e_narrow;
	if (std::strncmp(label, "Island", 6) == 0)
		return PhaseTimes::e_islands;
	if (std::strcmp(label, "Update Broadphase") == 0)
		return PhaseTimes::e_broad;
	return PhaseTimes::e_continuous;
}

PhaseTimes MeasurePhases(const SceneDesc& desc)
{
	OurWorld world(desc, 0);
	PhaseTimes times;
	for (int i = 0; i < kSteps; ++i)
	{
		// Read before the step, because the step itself may put the last body to sleep.
		bool awake = world.AwakeCount() > 0;
		auto start = std::chrono::steady_clock::now();
		world.Step();
		double step = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
		double* sums = awake ? times.awake : times.asleep;
		(awake ? times.awakeSteps : times.asleepSteps) += 1;
		// Read after each step and added to the sums, which is right as long as the profile holds
		// the entries of the latest step alone. The times are stored as text, hence atof.
		const phProfile& profile = phProfile::Get();
		for (int k = 0; k < profile.count; ++k)
			sums[PhaseOf(profile.entries[k].label)] += std::atof(profile.entries[k].text);
		sums[PhaseTimes::e_step] += step;
	}
	for (int k = 0; k < PhaseTimes::e_phaseCount; ++k)
	{
		// Sums become means here. A kind of step that did not occur is divided by 1 and stays 0.
		times.awake[k] /= times.awakeSteps > 0 ? times.awakeSteps : 1;
		times.asleep[k] /= times.asleepSteps > 0 ? times.asleepSteps : 1;
	}
	return times;
}

// Per-phase table of every scene at 0 workers, each figure the median of a few runs.
void PrintPhaseTable()
{
	constexpr int kRuns = 5;
	std::printf("\nPhases at 0 workers, mean ms per step (median of %d runs): narrow phase, islands and solve, "
	            "broad phase, continuous, whole step\n",
	            kRuns);
	for (const auto& [name, make] : Scenes())
	{
		// The description is made once; MeasurePhases builds a fresh world from it for each run.
		SceneDesc desc = make();
		std::vector<PhaseTimes> runs;
		for (int r = 0; r < kRuns; ++r)
			runs.push_back(MeasurePhases(desc));
		auto median = [&runs](bool awake, int phase) {
			std::vector<double> values;
			for (const PhaseTimes& t : runs)
				values.push_back(awake ? t.awake[phase] : t.asleep[phase]);
			return Median(values);
		};
		for (bool awake : {true, false})
		{
			// The step count shown is that of the first run, while the times are medians over the
			// five.
			int steps = awake ? runs[0].awakeSteps : runs[0].asleepSteps;
			if (steps == 0)
				continue;
			std::printf("%-12s %-6s %3d steps  narrow %8.4f  islands %8.4f  broad %8.4f  continuous %8.4f  step %8.4f\n",
			            name.c_str(), awake ? "awake" : "asleep", steps, median(awake, PhaseTimes::e_narrow),
			            median(awake, PhaseTimes::e_islands), median(awake, PhaseTimes::e_broad),
			            median(awake, PhaseTimes::e_continuous), median(awake, PhaseTimes::e_step));
		}
	}
}
}

int main(int argc, char** argv)
{
	int allWorkers = phThreadPool::DefaultWorkerCount();
	// --checksum: run every scene without timing and print the state after the steps, so that a
	// change meant only for speed can be checked to leave the results unchanged.
	if (argc > 1 && std::string(argv[1]) == "--checksum")
	{
		for (const auto& [name, make] : Scenes())
			for (int workers : {0, allWorkers})
			{
				OurWorld world(make(), workers);
				for (int i = 0; i < kSteps; ++i)
					world.Step();
				std::printf("%-12s workers %2d checksum %016llx\n", name.c_str(), workers,
				            static_cast<unsigned long long>(world.Checksum()));
			}
		return 0;
	}
	// --steps NAME COUNT [WORKERS | bullet]: only one engine on one scene, for a profiler.
	if (argc > 3 && std::string(argv[1]) == "--steps")
	{
		// An unknown name matches no scene and prints nothing. "bullet" is tested before the
		// worker count is parsed, and with no fifth argument our engine runs with 0 workers.
		for (const auto& [name, make] : Scenes())
			if (name == argv[2] && argc > 4 && std::string(argv[4]) == "bullet")
			{
				BulletWorld world(make());
				for (int i = 0, n = std::atoi(argv[3]); i < n; ++i)
					world.Step();
				std::printf("%s bullet awake %d\n", name.c_str(), world.AwakeCount());
			}
			else if (name == argv[2])
			{
				OurWorld world(make(), argc > 4 ? std::atoi(argv[4]) : 0);
				for (int i = 0, n = std::atoi(argv[3]); i < n; ++i)
					world.Step();
				std::printf("%s awake %d checksum %016llx\n", name.c_str(), world.AwakeCount(),
				            static_cast<unsigned long long>(world.Checksum()));
			}
		return 0;
	}
	// --phases: only the per-phase table.
	if (argc > 1 && std::string(argv[1]) == "--phases")
	{
		PrintPhaseTable();
		return 0;
	}
	for (const auto& [name, make] : Scenes())
	{
		SceneDesc desc = make();
		std::string serial = name + "/ours_0_workers", threaded = name + "/ours_all_workers", bullet = name + "/bullet";
		// The lambdas copy the description and the name, because they run after this loop has
		// ended. The name passed to RunSteps is the key of gAwake and must equal the registered
		// one, or the final table shows 0 awake.
		benchmark::RegisterBenchmark(serial.c_str(),
		                             [desc, serial](benchmark::State& s) { RunSteps<OurWorld>(s, serial, desc, 0); })
			->Iterations(kSteps)->Unit(benchmark::kMillisecond);
		benchmark::RegisterBenchmark(threaded.c_str(), [desc, threaded, allWorkers](benchmark::State& s) {
			RunSteps<OurWorld>(s, threaded, desc, allWorkers);
		})->Iterations(kSteps)->Unit(benchmark::kMillisecond);
		benchmark::RegisterBenchmark(bullet.c_str(),
		                             [desc, bullet](benchmark::State& s) { RunSteps<BulletWorld>(s, bullet, desc); })
			->Iterations(kSteps)->Unit(benchmark::kMillisecond);
	}
	// Repetitions of the engines take turns, so that a busy spell of the machine falls on both.
	std::vector<char*> args(argv, argv + argc);
	// A named string, since args stores a pointer into it and Initialize reads that later.
	std::string interleave = "--benchmark_enable_random_interleaving=true";
	bool chosen = false;
	for (char* arg : args)
		chosen = chosen || std::strncmp(arg, "--benchmark_enable_random_interleaving", 38) == 0;
	if (!chosen)
		args.push_back(interleave.data());
	// Counted before the closing null pointer is added: argv[argc] is null by convention and is
	// not an argument.
	int count = int(args.size());
	args.push_back(nullptr);
	argc = count;
	argv = args.data();
	benchmark::Initialize(&argc, argv);
	RecordingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);

	std::printf("\nMean step time over %d steps, median of the repetitions (%d workers for 'all'); "
	            "ratio = Bullet / ours, above 1 is faster; ours(0), bullet and ratio(0) in main-thread CPU time, "
	            "ours(all) and ratio(all) in wall time against Bullet's wall time\n",
	            kSteps, allWorkers);
	for (const auto& scene : Scenes())
	{
		const std::string& name = scene.first;
		auto find = [&](const std::string& suffix) {
			// Prefers the median of the single repetitions and falls back to the library's own
			// median row. The result is in milliseconds, or 0 if the benchmark did not run.
			auto it = gMeans.find(name + "/" + suffix);
			if (it != gMeans.end())
				return Median(it->second) * 1000.0;
			auto median = gMedians.find(name + "/" + suffix);
			return median == gMedians.end() ? 0.0 : median->second * 1000.0;
		};
		double serial = find("ours_0_workers"), threaded = find("ours_all_workers"), bullet = find("bullet");
		// A filter on the command line may leave an engine out; such a scene gets no row and no
		// division by zero.
		if (serial <= 0 || threaded <= 0 || bullet <= 0)
			continue;
		auto cpu = [&](const std::string& suffix) {
			auto it = gCpuMeans.find(name + "/" + suffix);
			return it == gCpuMeans.end() ? 0.0 : Median(it->second) * 1000.0;
		};
		// One thread against one thread in CPU time; the workers in wall time, which is what they save.
		double serialCpu = cpu("ours_0_workers"), bulletCpu = cpu("bullet");
		// 6 ms for Bullet against 4 ms for ours gives 1.5. Wall times stand in if a CPU time is
		// missing.
		double ratio = serialCpu > 0 && bulletCpu > 0 ? bulletCpu / serialCpu : bullet / serial;
		std::printf("%-12s ours(0) %8.3f ms  ours(all) %8.3f ms  bullet %8.3f ms  ratio(0) %5.2fx  ratio(all) %5.2fx"
		            "  wall ratio(0) %5.2fx  awake ours(0) %d ours(all) %d bullet %d\n",
		            name.c_str(), serialCpu > 0 ? serialCpu : serial, threaded, bulletCpu > 0 ? bulletCpu : bullet, ratio,
		            bullet / threaded, bullet / serial, gAwake[name + "/ours_0_workers"],
		            gAwake[name + "/ours_all_workers"], gAwake[name + "/bullet"]);
	}
	PrintPhaseTable();
	benchmark::Shutdown();
	return 0;
}
