#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Core_Handle.h"
#include "Core/Core_IAllocator.h"
#include "Core/Core_MapValueAdapter.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"
#include "Util/UniqueId.h"

namespace Vireo
{
class Class;
class Entity;
class Object;
class Space;
class System;

// Static facade of the engine core: owns the spaces and the systems and runs
// one frame of the world per Update.
class Core
{
public:
    using SpaceMap = std::unordered_map<UniqueId, Handle<Space>, UniqueIdHasher>;

    // Hands over the allocator the core's objects come from (spaces, systems,
    // entities, components, tables). Call once, before Initialize; Core does not
    // own it. Until then the malloc default is used.
    static void SetAllocator(New::IAllocator* allocator);
    // The allocator handed over, or the malloc default.
    static New::IAllocator& GetAllocator();

    // Makes the tables, loads the default resources, instantiates every
    // registered system class, orders them and starts the event dispatcher.
    static void Initialize();
    // Removes every space, destroys the systems and the event queues.
    static void Uninitialize();
    static bool IsInitialized();
    // One frame: pause timer, logic-update event, triggers, update groups, fixed
    // steps, physics, render-update and transform systems, entity hand-over,
    // deferred destruction and the event swap.
    static void Update();

    // A new space of that name and id; empty when a space with that id exists.
    static Handle<Space> AddSpace(const std::string& name, const UniqueId& id);
    // Removes the first space of that exact name (destroyed at the frame end); false when none.
    static bool RemoveSpace(const std::string& name);
    static bool RemoveSpace(const UniqueId& id);
    static void ClearSpaces();
    static Handle<Space> GetSpace(const std::string& name);
    static Handle<Space> GetSpace(const UniqueId& id);
    static MapValueAdapter<SpaceMap> GetSpaces();
    static bool RenameSpace(const UniqueId& id, const std::string& name);
    // The entity of that id from the first space that holds it; empty when none.
    static Handle<Entity> GetEntityWithId(const UniqueId& id);

    // Adds one instance of every registered class derived from System.
    static void PopulateSystems();
    // Instantiates and files the class; false when it was added before or
    // cannot be built. Call UpdateSystemOrdering before the next Update.
    static bool AddSystem(const Class& systemClass);
    // Removes and destroys the system of that class; false when there is none.
    static bool RemoveSystem(const Class& systemClass);
    // Rebuilds the run lists of the update groups. A dependency cycle inside a
    // group ends the program.
    static void UpdateSystemOrdering();
    // A reference to the system of that class; an empty variant when none.
    static RefVariant GetSystem(const Class& systemClass);
    // Every system in run order: groups, physics, render updates, transform.
    static std::vector<RefVariant> GetSystems();
    // The same into an array of at least GetNumSystems() elements.
    static void GetSystems(RefVariant* systems);
    static unsigned GetNumSystems();
    // The named property of the system of that class; empty when either is missing.
    static ValVariant GetSystemProperty(const Class& systemClass, const std::string& name);
    static bool SetSystemProperty(const Class& systemClass, const std::string& name, const Variant& value);
    // One member per system (its class name) holding its registered properties.
    static Object GetSystemProperties();

    // Pauses for duration seconds: only systems whose class carries
    // UpdateWhilePausedAttr stay enabled.
    static void PauseScene(float duration);
    // Ends the pause and enables every system.
    static void ResumeScene();
    static bool IsPaused();

    // Writes the world to a JSON scene file; false when writing fails or the
    // path is longer than k_MaxScenePath characters.
    static bool SaveScene(const char* path);
    // Appends "Resources", "Spaces" and "Systems" to a composition.
    static bool SaveScene(Object& scene);
    // Reads a scene file and rebuilds the world; false when the file cannot be
    // read or the scene is rejected (the world is then unchanged).
    static bool LoadScene(const char* path);
    // Rebuilds the world from a scene object, after checking all of it; false
    // (world unchanged, reason printed) for a malformed scene.
    static bool LoadScene(Object& scene);
    // LoadScene for callers inside a frame (systems, menus): inside Update the
    // path is copied and the scene loaded once the frame has ended, and true is
    // returned (a failure is reported then); outside Update it loads at once
    // and returns LoadScene's result. A later request in the same frame wins.
    static bool LoadSceneAtFrameEnd(const char* path);
    // Whether Update is running.
    static bool IsUpdating();
    // Path of the scene last loaded or saved ("" when none).
    static const char* GetCurrentScene();
    static constexpr unsigned k_MaxScenePath = 511;

    // Test hook: the class (by type id) that takes the physics slot from the next
    // AddSystem on; SPhysics by default.
    static void i_SetPhysicsSystemType(std::uint32_t typeId);

    // Entities entered into or deleted from a space this frame (the spaces call these).
    static void i_EntityAdded(const Handle<Entity>& entity);
    static void i_EntityRemoved(const Handle<Entity>& entity);
    static const std::vector<Handle<Entity>>& i_GetPendingAdditions();
    static const std::vector<Handle<Entity>>& i_GetPendingRemovals();
};
}
