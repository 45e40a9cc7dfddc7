/*
 * Checks that the text a scene dumps is stable and, compiled as code, rebuilds the same scene.
 * BuildSmallScene is the reference for both: its dump must equal the checked-in SmallScene.phdmp
 * character for character, and Replay includes that same file as its body. A change to the builder
 * or to the dump format therefore needs the file written anew and this test recompiled, because
 * one test reads it at run time and the other at compile time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsTestScenes.h"
#include "phDumpReplay.h"

using namespace PhysicsTest;

namespace
{
std::string DumpText(const phScene& scene)
{
	char* buffer = nullptr;
	size_t size = 0;
	FILE* file = open_memstream(&buffer, &size);
	scene.Dump(file);
	// The stream sets buffer and size reliably only once it is flushed or closed, so this must
	// come before the text is copied. The buffer then belongs to the caller, who frees it.
	std::fclose(file);
	std::string text(buffer, size);
	std::free(buffer);
	return text;
}

// A file that cannot be opened yields an empty string, which the golden test rejects before
// comparing.
std::string ReadFile(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// A static ground carrying all four shape kinds, added out of kind order, and a dynamic box.
void BuildSmallScene(phScene& scene)
{
	phBody* ground = AddBody(scene, e_staticBody, phVec3(0, -1, 0));
	const phVec3 v[4] = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
	// Two triangles sharing the diagonal from vertex 0 to vertex 2 make up the 10 by 10 floor.
	const int indices[6] = {0, 1, 2, 0, 2, 3};
	phShapeDef mesh;
	mesh.SetMesh(Identity(), scene.AllocateMeshData(v, 4, indices, 6));
	ground->AddShape(mesh);
	phTransform offset = Identity();
	offset.position.Set(2, 0.5f, 0);
	phShapeDef hull;
	hull.SetHull(offset, MakeBoxHull(scene, phVec3(1, 1, 1)));
	hull.SetFriction(0.25f);
	ground->AddShape(hull);
	AddCapsule(ground, 0.25f, phVec3(-1, 0, 0), phVec3(1, 0, 0));
	phShapeDef sensor;
	sensor.SetSphere(0.5f, phVec3(0, 2, 0));
	sensor.SetSensor(true);
	ground->AddShape(sensor);

	phBodyDef def;
	def.bodyType = e_dynamicBody;
	def.position.Set(0.5f, 3, -0.25f);
	def.axis.Set(0, 1, 0);
	def.angle = 0.5f;
	def.linearVelocity.Set(1, 0, 0);
	def.lockAxisZ = true;
	phBody* box = scene.CreateBody(def);
	AddBox(box, MakeBoxHull(scene, phVec3(0.5f, 0.5f, 0.5f)));
}

TEST(DumpTest, EmptySceneWritesHeaderAndNoBodies)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	std::string text = DumpText(scene);
	// Searching backwards from position 0 can match only at the very start, so this is a prefix
	// test.
	EXPECT_EQ(text.rfind("// Ensure 64/32-bit memory compatability with the dump contents\n", 0), 0u);
	EXPECT_NE(text.find("assert( sizeof( int* ) == 8 );\n"), std::string::npos);
	EXPECT_NE(text.find("m_scene->SetEnableContinuous( true );\n\n"), std::string::npos);
	EXPECT_NE(text.find("malloc( sizeof( phBody* ) * 0 );\nfree( bodies );\n"), std::string::npos);
}

TEST(DumpTest, SmallSceneMatchesTheGoldenText)
{
	phScene scene(kTimeStep, phVec3(0, -9.8f, 0), 0);
	BuildSmallScene(scene);
	std::string golden = ReadFile(std::string(PHYSICS_TEST_DATA) + "/SmallScene.phdmp");
	ASSERT_FALSE(golden.empty());
	EXPECT_EQ(DumpText(scene), golden);
}

// The parameter has to be called m_scene, since the dumped statements use that name.
void Replay(phScene* m_scene)
{
#include "data/SmallScene.phdmp"
}

TEST(DumpTest, CheckedInDumpReplaysToTheSameScene)
{
	phScene original(kTimeStep, phVec3(0, -9.8f, 0), 0);
	BuildSmallScene(original);
	// Starts without gravity, so the gravity comparison below passes only if the dump sets it.
	phScene replayed(kTimeStep, phVec3(), 0);
	Replay(&replayed);

	// The replay creates bodies in dump order, so its body list runs the other way.
	std::vector<const phBody*> a, b;
	for (const phBody* body = original.bodyList; body; body = body->next)
		a.push_back(body);
	for (const phBody* body = replayed.bodyList; body; body = body->next)
		b.insert(b.begin(), body);
	// Has to stop the test on a mismatch, as the loop below indexes both vectors by the size of a.
	ASSERT_EQ(a.size(), b.size());
	EXPECT_EQ(replayed.gravity.y, original.gravity.y);
	std::vector<phHull*> replayHulls;
	for (size_t i = 0; i < a.size(); ++i)
	{
		EXPECT_EQ(a[i]->flags, b[i]->flags) << i;
		EXPECT_EQ(a[i]->transform.position, b[i]->transform.position) << i;
		EXPECT_EQ(a[i]->sweep.a, b[i]->sweep.a) << i;
		EXPECT_EQ(a[i]->linearVelocity, b[i]->linearVelocity) << i;
		EXPECT_NEAR(a[i]->mass, b[i]->mass, 1e-6f) << i;
		const phShape* const listsA[4] = {a[i]->spheres, a[i]->capsules, a[i]->hulls, a[i]->meshes};
		const phShape* const listsB[4] = {b[i]->spheres, b[i]->capsules, b[i]->hulls, b[i]->meshes};
		for (int k = 0; k < 4; ++k)
		{
			const phShape* sa = listsA[k];
			const phShape* sb = listsB[k];
			for (; sa && sb; sa = sa->next, sb = sb->next)
			{
				EXPECT_EQ(sa->kind, sb->kind);
				EXPECT_EQ(sa->friction, sb->friction);
				EXPECT_EQ(sa->sensor, sb->sensor);
				EXPECT_EQ(sa->radius, sb->radius);
				EXPECT_EQ(sa->transform.position, sb->transform.position);
				if (sb->hull)
				{
					// Kept for freeing at the end. Each hull must belong to a single shape, or it
					// would be collected, and freed, twice.
					replayHulls.push_back(sb->hull);
					for (int v = 0; v < sa->hull->vertexCount; ++v)
						EXPECT_EQ(sa->hull->vertices[v], sb->hull->vertices[v]);
				}
				if (sb->mesh)
				{
					EXPECT_EQ(sa->mesh->triangleCount, sb->mesh->triangleCount);
				}
			}
			// The walk ends with the shorter list, so both pointers must be null here or one body
			// has extra shapes of this kind.
			EXPECT_EQ(sa, nullptr);
			EXPECT_EQ(sb, nullptr);
		}
	}
	// The replayed scene behaves like the original.
	StepFor(original, 30);
	StepFor(replayed, 30);
	EXPECT_NEAR(a.back()->sweep.c.y, b.back()->sweep.c.y, 1e-5f);
	// The bodies go first because their shapes still point to the hulls freed next.
	replayed.RemoveAllBodies();
	for (phHull* hull : replayHulls)
		std::free(hull);
}
}
