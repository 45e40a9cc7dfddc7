/*
 * Runs the frame, owns the systems and spaces, and loads and saves scenes as JSON. AddSystem files
 * systems into dependency groups, and UpdateSystemOrdering turns these into the run lists that
 * Update walks. Entities and spaces that come or go are queued and handled late in Update:
 * removals, then dropped spaces, then additions, then events. The shared state sits in s_Tables,
 * made by Initialize and freed by Uninitialize; functions that do not test it for null must be
 * called in between.
 */
#include "Core/Core_Core.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_set>

#include "Core/Core_AllocatorSlot.h"
#include "Core/Core_Entity.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_LogicUpdateEvent.h"
#include "Core/Core_Registration.h"
#include "Core/Core_RemovedEntities.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Core_STransform.h"
#include "Core/Core_System.h"
#include "Core/Core_ReadingContext.h"
#include "Core/Core_TriggerSystem.h"
#include "Core/Core_UpdateWhilePausedAttr.h"
#include "Core/Core_VariantCast.h"
#include "Reflection/Arguments.h"
#include "Reflection/Constructor.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/ReadContext.h"
#include "Reflection/Enum.h"
#include "Reflection/EnumConstant.h"
#include "Reflection/Reflection.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/FileSystem.h"
#include "Util/Frametime.h"
#include "Util/Object.h"

// GetSpace is overloaded by name and by id, so the casts pick the overload for each registered
// name. The attribute calls refer to a function by that registered name, so both strings have to
// change together.
VIREO_REGISTER_TYPE(Vireo::Core, "Core")
{
    using Vireo::Core;
    using Vireo::Handle;
    using Vireo::Space;
    using Vireo::TriggerAttr;
    using NameLookup = Handle<Space> (*)(const std::string&);
    using IdLookup = Handle<Space> (*)(const Vireo::UniqueId&);
    SetSize();
    AddStaticFunction("GetSpaceByName", static_cast<NameLookup>(&Core::GetSpace));
    AddFieldAttribute<TriggerAttr>("GetSpaceByName", "Core", "Get space named {0:name}");
    AddStaticFunction("GetSpaceById", static_cast<IdLookup>(&Core::GetSpace));
    AddFieldAttribute<TriggerAttr>("GetSpaceById", "Core", "Get space with {0:id}");
    AddStaticFunction("PauseScene", &Core::PauseScene);
    AddFieldAttribute<TriggerAttr>("PauseScene", "Core", "Pause the current scene");
    AddStaticFunction("PauseSceneFor", &Core::PauseScene);
    AddFieldAttribute<TriggerAttr>("PauseSceneFor", "Core", "Pause the current scene for {0:duration} seconds.");
    AddStaticFunction("ResumeScene", &Core::ResumeScene);
    AddFieldAttribute<TriggerAttr>("ResumeScene", "Core", "Resumes the current scene");
}

namespace Vireo
{
namespace
{
constinit New::AllocatorSlot g_CoreAllocator;

// Orders systems by registered class name, so every walk over a group is the
// same from one build to the next.
struct ByClassName
{
    // Compares names first and falls back to the address, so two systems without a valid class,
    // which both count as having an empty name, remain distinct keys. It calls GetType on both, so
    // a system must still be alive when it is looked up or erased in a container ordered this way.
    bool operator()(const System* a, const System* b) const
    {
        const Handle<Class> typeA = a->GetType();
        const Handle<Class> typeB = b->GetType();
        const std::string& nameA = typeA.IsValid() ? typeA->GetName() : std::string();
        const std::string& nameB = typeB.IsValid() ? typeB->GetName() : std::string();
        if (nameA != nameB)
            return nameA < nameB;
        return a < b;
    }
};

using SystemSet = std::set<System*, ByClassName>;
// Member -> the members it depends on (it runs before each of them).
using UpdateGroup = std::map<System*, SystemSet, ByClassName>;
using Batches = std::vector<std::vector<System*>>;

// Core's tables: heap objects made by Initialize, so nothing allocates at load.
struct CoreTables
{
    Core::SpaceMap spaces;
    // Spaces already out of the map but not yet destroyed; Update and Uninitialize empty this
    // list.
    std::vector<Handle<Space>> removedSpaces;
    // Owns the systems, in the order they were added; the containers and pointers below merely
    // refer to them.
    std::vector<System*> systems;
    // Type hashes of the systems present, by which AddSystem refuses a second one of the same
    // class.
    std::unordered_set<std::uint32_t> systemTypes;
    // Dependency graphs by update order, maintained by AddSystem and RemoveSystem.
    std::map<std::uint32_t, UpdateGroup> groups;
    // Worked out from groups by UpdateSystemOrdering and walked by Update in ascending update
    // order.
    std::map<std::uint32_t, Batches> runLists;
    std::vector<System*> renderUpdates;
    System* transformSystem = nullptr;
    System* physicsSystem = nullptr;
    std::vector<Handle<Entity>> pendingAdditions;
    // Update looks at no more than whether this is empty: systems are told that something went,
    // not which entity.
    std::vector<Handle<Entity>> pendingRemovals;
    // Seconds left of a pause. It goes on counting below zero when nothing is paused, so it has a
    // meaning only together with paused.
    float pauseTimer = 0.0f;
    bool paused = false;
    LogicUpdateEvent logicUpdate;
};

CoreTables* s_Tables = nullptr;

// The physics system is built by the physics integration; it is recognised by
// the type id of its class name (tests may name another class).
std::uint32_t s_PhysicsSystemTypeId = TypeNameHash("Vireo::SPhysics");

// The deleter AddSpace gives to a space's handle: the space comes from New::Construct and has to
// go back through New::Destroy.
void DeleteSpace(Space* space)
{
    New::Destroy(space);
}

// How broadcasts reach the spaces that exist when they are sent.
void WalkSpaceNames(SpaceNameVisitor visit, void* context)
{
    if (s_Tables == nullptr)
        return;
    for (const auto& entry : s_Tables->spaces)
        visit(entry.second->GetName(), context);
}

// The component types of a system in registered-name order (unregistered ids last, by id).
std::vector<std::pair<std::uint32_t, bool>> SortedComponentTypes(const System& system)
{
    std::vector<std::pair<std::string, std::pair<std::uint32_t, bool>>> named;
    for (const auto& entry : system.GetComponentTypes())
    {
        const Handle<Type> type = Reflection::GetTypeByHash(entry.first);
        // std::string compares bytes as unsigned, so this one-byte name sorts after names that
        // start with an ASCII character.
        named.push_back({type.IsValid() ? type->GetName() : std::string("\xFF"), entry});
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.first < b.second.first;
    });
    std::vector<std::pair<std::uint32_t, bool>> sorted;
    for (const auto& entry : named)
        sorted.push_back(entry.second);
    return sorted;
}

// Compares the new system with each member over the component types they share. The first type, in
// name order, that one reads and the other writes decides, and later types are not looked at, so a
// pair gets at most one edge. Example: the new system reads A and writes B, a member writes A and
// reads B; A comes first, so the new system depends on the member and runs before it.
void JoinGroup(UpdateGroup& group, System* added)
{
    SystemSet dependencies;
    const auto addedTypes = SortedComponentTypes(*added);
    for (auto& member : group)
    {
        const System::ComponentTypeMap& memberTypes = member.first->GetComponentTypes();
        for (const auto& [typeId, addedReads] : addedTypes)
        {
            const auto found = memberTypes.find(typeId);
            if (found == memberTypes.end() || found->second == addedReads)
                continue;
            // Readers run before the writers of their group.
            if (addedReads)
                dependencies.insert(member.first);
            else
                member.second.insert(added);
            break;
        }
    }
    group.emplace(added, std::move(dependencies));
}

// The group's members, each before every member it depends on.
std::vector<System*> SortGroup(const UpdateGroup& group)
{
    // A copy, because the loop below empties the dependency sets as it uses them; what is left
    // over at the end reveals a cycle.
    UpdateGroup remaining = group;
    // How many members still have to run before this one; at zero it may go next.
    std::map<System*, unsigned, ByClassName> dependents;
    for (const auto& member : remaining)
    {
        dependents.emplace(member.first, 0u);
        for (System* dependency : member.second)
            ++dependents[dependency];
    }
    SystemSet ready;
    for (const auto& entry : dependents)
    {
        if (entry.second == 0)
            ready.insert(entry.first);
    }
    std::vector<System*> sorted;
    while (!ready.empty())
    {
        // Ready systems leave in class-name order, which settles the order of unrelated members.
        // Example: A and B both depend on C, so the counts are A 0, B 0, C 2; A leaves first, then
        // B brings C to 0, and the result is A, B, C.
        System* next = *ready.begin();
        ready.erase(ready.begin());
        sorted.push_back(next);
        SystemSet& dependencies = remaining[next];
        for (System* dependency : dependencies)
        {
            if (--dependents[dependency] == 0)
                ready.insert(dependency);
        }
        dependencies.clear();
    }
    for (const auto& member : remaining)
    {
        // A system on a cycle keeps a count above zero, so it was not sorted and its dependencies
        // are still there.
        if (!member.second.empty())
        {
            // On both streams: the program ends here, and either may be the one watched.
            std::printf("%s\n", "Cyclical System update order dependency detected!");
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", "Cyclical System update order dependency detected!");
            std::terminate();
        }
    }
    return sorted;
}

// Cuts the sorted members into batches; the frame still runs them in order.
Batches CutIntoBatches(const std::vector<System*>& sorted, const UpdateGroup& group)
{
    const std::size_t count = sorted.size();
    std::vector<bool> cuts(count > 0 ? count - 1 : 0, false);
    // cuts[i] means that a batch ends after position i. Each system puts a cut just before its
    // nearest dependency, so no batch ends up holding a system together with one it depends on. A
    // cut met on the way can move back to just before the system itself, because it still parts
    // the earlier system that asked for it from its dependency.
    for (std::size_t h = 0; h < count; ++h)
    {
        const SystemSet& dependencies = group.at(sorted[h]);
        for (std::size_t p = h + 1; p < count; ++p)
        {
            if (dependencies.count(sorted[p]) != 0)
            {
                cuts[p - 1] = true;
                break;
            }
            // Example with A, B, C where just A depends on C: A sets cuts[1]; B does not depend on
            // C and moves the cut to cuts[0], which gives {A} and {B, C} instead of {A, B} and
            // {C}.
            if (cuts[p - 1] && h > 0)
            {
                cuts[p - 1] = false;
                cuts[h - 1] = true;
            }
        }
    }
    Batches batches;
    if (count == 0)
        return batches;
    batches.emplace_back();
    for (std::size_t i = 0; i < count; ++i)
    {
        batches.back().push_back(sorted[i]);
        if (i + 1 < count && cuts[i])
            batches.emplace_back();
    }
    return batches;
}

// Every system in the order of the frame: groups, physics, render updates, transform.
template <typename F>
void ForEachSystemInRunOrder(F&& visit)
{
    // Walks the run lists rather than the systems list, so a system newly added to a group is not
    // visited until UpdateSystemOrdering has run. Enabled plays no part here; callers that care
    // must test it.
    for (auto& group : s_Tables->runLists)
    {
        for (auto& batch : group.second)
        {
            for (System* system : batch)
                visit(*system);
        }
    }
    if (s_Tables->physicsSystem != nullptr)
        visit(*s_Tables->physicsSystem);
    for (System* system : s_Tables->renderUpdates)
        visit(*system);
    if (s_Tables->transformSystem != nullptr)
        visit(*s_Tables->transformSystem);
}

// Tests the classes for equality, not for descent; null when no system matches.
System* FindSystem(const Class& systemClass)
{
    for (System* system : s_Tables->systems)
    {
        const Handle<Class> type = system->GetType();
        if (type.IsValid() && type->IsEqualTo(systemClass))
            return system;
    }
    return nullptr;
}

}

void Core::SetAllocator(New::IAllocator* allocator)
{
    g_CoreAllocator.Set(allocator);
}

New::IAllocator& Core::GetAllocator()
{
    return g_CoreAllocator.Get();
}

// A second call does nothing until Uninitialize has run. The tables must exist before
// PopulateSystems, which adds systems to them, and the systems must be there before
// UpdateSystemOrdering, which would otherwise leave the run lists empty.
void Core::Initialize()
{
    if (s_Tables != nullptr)
        return;
    s_Tables = New::Construct<CoreTables>(GetAllocator());
    RemovedEntities::i_Clear();
    // The registry keeps them; a missing file leaves whatever the registry makes of it.
    struct DefaultResource
    {
        const char* name;
        ResourceType type;
        const char* file;
    };
    static const DefaultResource k_Defaults[] = {
        {"default_capsule", ResourceType::Model, "default\\Capsule.zrv"},
        {"default_cone", ResourceType::Model, "default\\Cone.zrv"},
        {"default_cube", ResourceType::Model, "default\\Cube.zrv"},
        {"default_sphere", ResourceType::Model, "default\\Sphere.zrv"},
        {"default_phong", ResourceType::Material, "default\\default_phong.material"},
    };
    for (const DefaultResource& resource : k_Defaults)
        Resources::Load(resource.type, resource.file, resource.name, false, UniqueId::Generate());
    PopulateSystems();
    UpdateSystemOrdering();
    EventDispatcher::SetSpaceNameWalker(&WalkSpaceNames);
    EventDispatcher::Initialize();
}

void Core::Uninitialize()
{
    if (s_Tables == nullptr)
        return;
    ClearSpaces();
    // Swapped into a local list, so that destroying a space cannot change the list being walked.
    std::vector<Handle<Space>> removed;
    removed.swap(s_Tables->removedSpaces);
    for (Handle<Space>& space : removed)
        space.i_Destroy();
    // Systems hold handles into the spaces' entities; they go before the tables.
    for (System* system : s_Tables->systems)
        New::Destroy(system);
    // The groups and run lists still hold the dead pointers. They are freed with the tables below,
    // which compares no elements and so does not follow them.
    s_Tables->systems.clear();
    EventDispatcher::Uninitialize();
    New::Destroy(s_Tables);
    s_Tables = nullptr;
    RemovedEntities::i_Clear();
}

bool Core::IsInitialized()
{
    return s_Tables != nullptr;
}

namespace
{
// Decides whether LoadSceneAtFrameEnd waits or loads at once. Update switches it off a little
// early when it goes on to load a requested scene.
bool s_Updating = false;
bool s_SceneRequested = false;
std::string s_RequestedScene;
}

bool Core::IsUpdating()
{
    return s_Updating;
}

// Outside Update the scene loads at once and the result tells whether that worked. During Update
// the path is copied and true means no more than that the request was noted, since Update ignores
// the outcome of the later load. A second request in the same frame replaces the first.
bool Core::LoadSceneAtFrameEnd(const char* path)
{
    if (path == nullptr)
        return false;
    if (!s_Updating)
        return LoadScene(path);
    s_RequestedScene = path;
    s_SceneRequested = true;
    return true;
}

void Core::Update()
{
    // Resets the flag on each way out of the function, an exception included.
    struct UpdatingScope
    {
        UpdatingScope() { s_Updating = true; }
        ~UpdatingScope() { s_Updating = false; }
    } updating;
    const float deltaTime = Frametime::GetDeltaTimeF();
    // After PauseScene(1.0f) and with frames of 0.5 s, the timer reads 0.5 in the first frame and
    // 0 in the second, which resumes the scene before that frame's systems run. A duration of zero
    // or less is over at the next Update.
    s_Tables->pauseTimer -= deltaTime;
    if (s_Tables->paused && s_Tables->pauseTimer <= 0.0f)
        ResumeScene();

    // Sent before the systems update, and also while the scene is paused.
    s_Tables->logicUpdate.DeltaTime = deltaTime;
    EventDispatcher::BroadcastImmediate(s_Tables->logicUpdate);

    if (TriggerSystem::Enabled)
        TriggerSystem::DispatchQueuedEvents();

    for (auto& group : s_Tables->runLists)
    {
        for (auto& batch : group.second)
        {
            for (System* system : batch)
            {
                if (system->Enabled)
                    system->Update();
            }
        }
    }

    // A frame may hold no fixed step or several. Within a step physics comes after the groups, so
    // it works on what they did in that same step. Render-update systems and the transform system
    // get no FixedUpdate.
    const unsigned fixedSteps = Frametime::GetFixedTimesteps();
    for (unsigned step = 0; step < fixedSteps; ++step)
    {
        for (auto& group : s_Tables->runLists)
        {
            for (auto& batch : group.second)
            {
                for (System* system : batch)
                {
                    if (system->Enabled)
                        system->FixedUpdate();
                }
            }
        }
        if (s_Tables->physicsSystem != nullptr && s_Tables->physicsSystem->Enabled)
            s_Tables->physicsSystem->FixedUpdate();
    }

    // Physics follows its fixed steps with one Update per frame. The transform system comes last,
    // after the other systems had their chance to move something.
    if (s_Tables->physicsSystem != nullptr && s_Tables->physicsSystem->Enabled)
        s_Tables->physicsSystem->Update();
    for (System* system : s_Tables->renderUpdates)
    {
        if (system->Enabled)
            system->Update();
    }
    if (s_Tables->transformSystem != nullptr && s_Tables->transformSystem->Enabled)
        s_Tables->transformSystem->Update();

    // Removals reach every system, enabled or not; hooks that delete more repeat the pass.
    while (!s_Tables->pendingRemovals.empty())
    {
        // Cleared before the pass: clearing it afterwards would also drop the removals that the
        // hooks queue meanwhile, and the loop would end too early.
        s_Tables->pendingRemovals.clear();
        ForEachSystemInRunOrder([](System& system) { system.EntitiesRemoved(); });
    }
    // Every list is checked now; the blocks may be freed from here on.
    RemovedEntities::i_Clear();

    // Dropped spaces are destroyed and the remaining ones flushed now that the systems have gone
    // through their lists. The swap lets code run by the destruction add to removedSpaces without
    // disturbing this walk.
    std::vector<Handle<Space>> removed;
    removed.swap(s_Tables->removedSpaces);
    for (Handle<Space>& space : removed)
        space.i_Destroy();
    removed.clear();
    for (auto& entry : s_Tables->spaces)
        entry.second->Flush();

    // Additions: an entity deleted in the frame it was added reaches nobody.
    while (!s_Tables->pendingAdditions.empty())
    {
        // EntityAdded may create more entities. They land in the emptied queue and get the next
        // round, so the vector being walked does not grow.
        std::vector<Handle<Entity>> added;
        added.swap(s_Tables->pendingAdditions);
        for (const Handle<Entity>& entity : added)
        {
            if (!entity.IsValid())
                continue;
            ForEachSystemInRunOrder([&entity](System& system) { system.EntityAdded(entity); });
        }
    }

    // Comes after the hand-over, so handlers meet systems that already know of this frame's
    // additions and removals.
    EventDispatcher::Update();

    if (s_SceneRequested)
    {
        s_SceneRequested = false;
        // The request is taken and cleared before loading, and s_Updating goes off, so a
        // LoadSceneAtFrameEnd made while this scene loads runs directly instead of waiting for
        // another frame.
        const std::string scene = std::move(s_RequestedScene);
        s_RequestedScene.clear();
        s_Updating = false;
        LoadScene(scene.c_str());
    }
}

// An id already in use gives an invalid handle and changes nothing. Names are not compared, so two
// spaces may share one; a lookup by name then returns the first in map order.
Handle<Space> Core::AddSpace(const std::string& name, const UniqueId& id)
{
    if (s_Tables->spaces.find(id) != s_Tables->spaces.end())
        return Handle<Space>();
    Space* space = New::Construct<Space>(GetAllocator());
    space->i_SetId(id);
    space->SetName(name);
    Handle<Space> handle(space, &DeleteSpace);
    s_Tables->spaces.emplace(id, handle);
    space->i_SetSelf(handle);
    return handle;
}

namespace
{
// Empties the space and moves its handle to removedSpaces. The object itself lives on until late
// in Update or until Uninitialize, so a system in the middle of its work does not lose it. The
// iterator is void afterwards, which is why RemoveSpace returns at once and ClearSpaces asks for
// begin() anew.
void RemoveSpaceAt(Core::SpaceMap::iterator position)
{
    position->second->ClearEntities();
    s_Tables->removedSpaces.push_back(position->second);
    s_Tables->spaces.erase(position);
}
}

bool Core::RemoveSpace(const std::string& name)
{
    for (auto it = s_Tables->spaces.begin(); it != s_Tables->spaces.end(); ++it)
    {
        if (it->second->GetName() == name)
        {
            RemoveSpaceAt(it);
            return true;
        }
    }
    return false;
}

bool Core::RemoveSpace(const UniqueId& id)
{
    const auto found = s_Tables->spaces.find(id);
    if (found == s_Tables->spaces.end())
        return false;
    RemoveSpaceAt(found);
    return true;
}

void Core::ClearSpaces()
{
    while (!s_Tables->spaces.empty())
        RemoveSpaceAt(s_Tables->spaces.begin());
}

Handle<Space> Core::GetSpace(const std::string& name)
{
    for (const auto& entry : s_Tables->spaces)
    {
        if (entry.second->GetName() == name)
            return entry.second;
    }
    return Handle<Space>();
}

Handle<Space> Core::GetSpace(const UniqueId& id)
{
    const auto found = s_Tables->spaces.find(id);
    if (found == s_Tables->spaces.end())
        return Handle<Space>();
    return found->second;
}

MapValueAdapter<Core::SpaceMap> Core::GetSpaces()
{
    return MapValueAdapter<SpaceMap>(s_Tables->spaces);
}

bool Core::RenameSpace(const UniqueId& id, const std::string& name)
{
    const auto found = s_Tables->spaces.find(id);
    if (found == s_Tables->spaces.end())
        return false;
    found->second->SetName(name);
    return true;
}

// Asks the spaces in map order and returns the first valid answer. It may be called without tables
// and then gives an invalid handle.
Handle<Entity> Core::GetEntityWithId(const UniqueId& id)
{
    if (s_Tables == nullptr)
        return Handle<Entity>();
    for (const auto& entry : s_Tables->spaces)
    {
        Handle<Entity> entity = entry.second->GetEntity(id);
        if (entity.IsValid())
            return entity;
    }
    return Handle<Entity>();
}

void Core::PopulateSystems()
{
    // Types may be registered but not yet defined; without this call the walk over the type map
    // would miss such systems.
    Reflection::DefineSpooledTypes();
    const std::uint32_t systemTypeId = TypeInfoHash<System>();
    // The type map is ordered by registered name, so the system list is too.
    std::vector<Handle<Class>> classes;
    for (const auto& entry : Reflection::i_GetTypeMap())
    {
        const Handle<Type>& type = entry.second;
        if (!type.IsValid() || type->GetTypeCategory() != Type::tc_Class)
            continue;
        Handle<Class> systemClass = type.StaticCast<Class>();
        if (systemClass->i_IsDerivedFrom(systemTypeId))
            classes.push_back(std::move(systemClass));
    }
    // Built after the walk has ended, since constructing a system can define types on first use
    // and so change the map.
    for (const Handle<Class>& systemClass : classes)
        AddSystem(*systemClass);
}

// Returns false, with nothing added, for a class already present, one without a default
// constructor or a failed construction. A system that joins a group gets its place in the run
// lists at the next UpdateSystemOrdering; until then Update passes it by.
bool Core::AddSystem(const Class& systemClass)
{
    const std::uint32_t typeId = systemClass.GetTypeHash();
    if (s_Tables->systemTypes.count(typeId) != 0)
        return false;
    const Handle<Constructor> constructor = systemClass.GetDefaultConstructor();
    if (!constructor.IsValid())
        return false;
    void* memory = New::ConstructBlock(GetAllocator(), systemClass.GetSize(),
                                       [&](void* block) { return constructor->Construct(Arguments(), block); });
    if (!memory)
        return false;
    // The block's address is that of the whole object; the cast uses the class to reach its System
    // part.
    System* system = VariantCast<System>(memory, &systemClass);

    // The first match decides. Transform, physics and render-update systems have their own places
    // in the frame and stay out of the dependency groups, so their component types do not affect
    // the ordering.
    if (typeId == TypeInfoHash<STransform>())
        s_Tables->transformSystem = system;
    else if (typeId == s_PhysicsSystemTypeId)
        s_Tables->physicsSystem = system;
    else if (systemClass.HasAttribute<RenderUpdateAttr>())
        s_Tables->renderUpdates.push_back(system);
    else
        JoinGroup(s_Tables->groups[system->GetUpdateOrder()], system);

    s_Tables->systems.push_back(system);
    s_Tables->systemTypes.insert(typeId);

    // A system added late missed the announcements of entities that were there before it, so it is
    // told about them here; those marked as removed are left out.
    for (const auto& space : s_Tables->spaces)
    {
        for (const Handle<Entity>& entity : space.second->GetEntities())
        {
            if (!entity->IsRemoved())
                system->EntityAdded(entity);
        }
    }
    return true;
}

// Returns false and changes nothing when no such system runs. All references are taken out before
// the destruction, because erasing from a group compares class names and needs the system alive.
bool Core::RemoveSystem(const Class& systemClass)
{
    System* system = FindSystem(systemClass);
    if (system == nullptr)
        return false;
    auto& systems = s_Tables->systems;
    systems.erase(std::find(systems.begin(), systems.end(), system));
    s_Tables->systemTypes.erase(systemClass.GetTypeHash());

    if (system == s_Tables->transformSystem)
        s_Tables->transformSystem = nullptr;
    if (system == s_Tables->physicsSystem)
        s_Tables->physicsSystem = nullptr;
    auto& renderUpdates = s_Tables->renderUpdates;
    renderUpdates.erase(std::remove(renderUpdates.begin(), renderUpdates.end(), system), renderUpdates.end());
    const auto group = s_Tables->groups.find(system->GetUpdateOrder());
    if (group != s_Tables->groups.end() && group->second.count(system) != 0)
    {
        group->second.erase(system);
        // The next SortGroup would follow a dead pointer left in another member's set, since it
        // orders systems by asking them for their class.
        for (auto& member : group->second)
            member.second.erase(system);
        if (group->second.empty())
            s_Tables->groups.erase(group);
    }
    // Never leave a destroyed system in the run lists, even before the next ordering.
    for (auto& runList : s_Tables->runLists)
    {
        for (auto& batch : runList.second)
            batch.erase(std::remove(batch.begin(), batch.end(), system), batch.end());
    }
    New::Destroy(system);
    return true;
}

// Rebuilds the run lists from scratch, so it has to follow the AddSystem calls; RemoveSystem
// already cuts its system out by itself. It frees the vectors Update walks and therefore must not
// be called from within a system's update.
void Core::UpdateSystemOrdering()
{
    s_Tables->runLists.clear();
    for (const auto& group : s_Tables->groups)
        s_Tables->runLists[group.first] = CutIntoBatches(SortGroup(group.second), group.second);
}

RefVariant Core::GetSystem(const Class& systemClass)
{
    System* system = FindSystem(systemClass);
    if (system == nullptr)
        return RefVariant();
    return RefVariant(*system);
}

// The result is in run order, not in the order the systems were added, and leaves out a group
// system that has no place in the run lists yet.
std::vector<RefVariant> Core::GetSystems()
{
    std::vector<RefVariant> systems;
    systems.reserve(s_Tables->systems.size());
    ForEachSystemInRunOrder([&systems](System& system) { systems.emplace_back(system); });
    return systems;
}

// The caller's array needs room for GetNumSystems entries.
void Core::GetSystems(RefVariant* systems)
{
    for (RefVariant& system : GetSystems())
        *systems++ = system;
}

unsigned Core::GetNumSystems()
{
    return static_cast<unsigned>(s_Tables->systems.size());
}

// An empty result means that no such system runs or that its class has no property of that name.
ValVariant Core::GetSystemProperty(const Class& systemClass, const std::string& name)
{
    System* system = FindSystem(systemClass);
    if (system == nullptr)
        return ValVariant();
    const Handle<MemberProperty> property = systemClass.GetMemberProperty(name, true);
    if (!property.IsValid())
        return ValVariant();
    // Get works on the bound object, so Bind comes first; Unbind then lets go of the system, which
    // RemoveSystem may destroy later.
    property->Bind(RefVariant(*system));
    ValVariant value = property->Get();
    property->Unbind();
    return value;
}

// False for a missing system, a missing property or a value that Set refuses.
bool Core::SetSystemProperty(const Class& systemClass, const std::string& name, const Variant& value)
{
    System* system = FindSystem(systemClass);
    if (system == nullptr)
        return false;
    const Handle<MemberProperty> property = systemClass.GetMemberProperty(name, true);
    if (!property.IsValid())
        return false;
    property->Bind(RefVariant(*system));
    const bool set = property->Set(value);
    property->Unbind();
    return set;
}

// Switches off the systems whose class lacks UpdateWhilePausedAttr, so Update skips their Update
// and FixedUpdate; they still hear of added and removed entities. A second call replaces the time
// left instead of adding to it: 5 seconds and then 2 leaves 2.
void Core::PauseScene(float duration)
{
    s_Tables->pauseTimer = duration;
    s_Tables->paused = true;
    for (System* system : s_Tables->systems)
    {
        const Handle<Class> type = system->GetType();
        system->Enabled = type.IsValid() && type->HasAttribute<UpdateWhilePausedAttr>();
    }
}

// Switches on every system, whatever its Enabled was before the pause.
void Core::ResumeScene()
{
    s_Tables->pauseTimer = 0.0f;
    s_Tables->paused = false;
    for (System* system : s_Tables->systems)
        system->Enabled = true;
}

bool Core::IsPaused()
{
    return s_Tables->paused;
}

// The id is compared when a system is added, so a change must come before Initialize to decide
// which system it treats as physics.
void Core::i_SetPhysicsSystemType(std::uint32_t typeId)
{
    s_PhysicsSystemTypeId = typeId;
}

// Just queues the entity; Update passes it to the systems once their updates are done. Without
// tables the call has no effect.
void Core::i_EntityAdded(const Handle<Entity>& entity)
{
    if (s_Tables != nullptr)
        s_Tables->pendingAdditions.push_back(entity);
}

void Core::i_EntityRemoved(const Handle<Entity>& entity)
{
    if (s_Tables == nullptr)
        return;
    s_Tables->pendingRemovals.push_back(entity);
    // Recorded by block: walks until the hand-over need not read the entity.
    RemovedEntities::i_Record(entity.GetControlBlock());
}

const std::vector<Handle<Entity>>& Core::i_GetPendingAdditions()
{
    return s_Tables->pendingAdditions;
}

const std::vector<Handle<Entity>>& Core::i_GetPendingRemovals()
{
    return s_Tables->pendingRemovals;
}
}

namespace Vireo
{
namespace
{
// One byte more than the longest path, for the terminating zero. Empty means that no scene file is
// current.
char s_CurrentScene[Core::k_MaxScenePath + 1] = "";

// Null when the object is not a composition or lacks the name, so callers test both cases at once.
// The pointer leads into the composition and lasts no longer than that child.
const Object* Member(const Object& composition, const char* name)
{
    if (!composition.IsComposition())
        return nullptr;
    const auto found = composition.FindChild(CStrRef(name));
    return found != composition.ChildrenEnd() ? &found->GetValue() : nullptr;
}

const std::string* TextMember(const Object& composition, const char* name)
{
    const Object* member = Member(composition, name);
    return member != nullptr && member->IsString() ? &member->GetString() : nullptr;
}

Handle<Enum> ResourceTypeEnum()
{
    return KindOf<ResourceType>();
}

// One space of a scene, checked before anything is changed.
struct SceneSpace
{
    std::string name;
    UniqueId id;
    // Points into the scene being loaded, which therefore has to outlive this record.
    const Object* content;
};

// One resource group of a scene.
struct SceneResources
{
    ResourceType type;
    const Object* entries;
};

// The scene being read is named by the read context its file opened.
bool Reject(const std::string& reason)
{
    const std::string scene = ReadContext::Describe();
    std::printf("Rejecting scene%s%s: %s\n", scene.empty() ? "" : " ", scene.c_str(), reason.c_str());
    // The constant result lets callers report and give up in a single return.
    return false;
}

// Checks the whole scene and gathers what loading it needs; false for a
// malformed scene (nothing has been changed then).
bool ReadScene(const Object& scene, std::vector<SceneResources>& resources, std::vector<SceneSpace>& spaces)
{
    if (!scene.IsComposition() || scene.GetNumChildren() == 0)
        return Reject("the scene is empty or not an object");
    const Object* resourceGroups = Member(scene, "Resources");
    if (resourceGroups == nullptr || !resourceGroups->IsComposition() || resourceGroups->GetNumChildren() == 0)
        return Reject("\"Resources\" is missing or empty");
    const Handle<Enum> types = ResourceTypeEnum();
    // A group name must be a constant of the ResourceType enum; one unknown name rejects the whole
    // scene.
    for (auto group = resourceGroups->ChildrenBegin(); group != resourceGroups->ChildrenEnd(); ++group)
    {
        const Handle<EnumConstant> constant = types->GetConstantByName(group->GetName());
        if (!constant.IsValid())
            return Reject("\"" + group->GetName() + "\" is not a resource type");
        if (!group->GetValue().IsArray())
            return Reject("resource group \"" + group->GetName() + "\" is not an array");
        unsigned index = 0;
        for (auto entry = group->GetValue().ArrayBegin(); entry != group->GetValue().ArrayEnd(); ++entry, ++index)
        {
            if (TextMember(*entry, "ResourceName") == nullptr || TextMember(*entry, "ResourceFile") == nullptr)
                return Reject("entry " + std::to_string(index) + " of resource group \"" + group->GetName() +
                              "\" lacks \"ResourceName\" or \"ResourceFile\"");
        }
        resources.push_back({static_cast<ResourceType>(constant->GetNumber()), &group->GetValue()});
    }

    const Object* spaceList = Member(scene, "Spaces");
    if (spaceList == nullptr)
        return Reject("\"Spaces\" is missing");
    // Spaces come in two shapes. In an object each member is a space under its own name and gets a
    // freshly generated id on each load. In an array, the shape SaveScene writes, id and name
    // stand in "__serialized" and the content in "__object".
    if (spaceList->IsComposition())
    {
        if (spaceList->GetNumChildren() == 0)
            return Reject("\"Spaces\" is empty");
        for (auto member = spaceList->ChildrenBegin(); member != spaceList->ChildrenEnd(); ++member)
        {
            if (!member->GetValue().IsComposition())
                return Reject("space \"" + member->GetName() + "\" is not an object");
            spaces.push_back({member->GetName(), UniqueId::Generate(), &member->GetValue()});
        }
        return true;
    }
    if (!spaceList->IsArray() || spaceList->GetArraySize() == 0)
        return Reject("\"Spaces\" is empty or neither an array nor an object");
    // Counts skipped elements too, so messages give the position in the file.
    unsigned index = 0;
    for (auto element = spaceList->ArrayBegin(); element != spaceList->ArrayEnd(); ++element, ++index)
    {
        const std::string where = "space " + std::to_string(index);
        const Object* serialized = Member(*element, "__serialized");
        const Object* content = Member(*element, "__object");
        const std::string* idText = serialized != nullptr ? TextMember(*serialized, "SpaceId") : nullptr;
        const std::string* name = serialized != nullptr ? TextMember(*serialized, "SpaceName") : nullptr;
        if (idText == nullptr || name == nullptr || content == nullptr || !content->IsComposition())
            return Reject(where + " lacks \"__serialized\", \"SpaceId\", \"SpaceName\" or \"__object\"");
        UniqueId id(0);
        // A malformed id rejects the whole scene, while a repeated one costs just one space: of
        // the ids 7, 9, 7 the first two spaces are loaded.
        if (!id.FromString(*idText))
            return Reject(where + " has a malformed id '" + *idText + "'");
        const bool repeated = std::any_of(spaces.begin(), spaces.end(), [&](const SceneSpace& s) { return s.id == id; });
        if (repeated)
        {
            // Two spaces cannot share an id: the later one is left out.
            std::printf("Skipping space %u '%s'%s: id %s is used by an earlier space.\n", index, name->c_str(),
                        ReadContext::Suffix().c_str(), idText->c_str());
            continue;
        }
        spaces.push_back({*name, id, content});
    }
    return true;
}

// Two names of one existing file, in whatever case and separators they are written.
bool IsSameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    // The error_code form does not throw; when a file is missing the answer is false.
    return std::filesystem::equivalent(FileSystem::ResolvePath(first), FileSystem::ResolvePath(second), error);
}

// Links every transform that names a parent id to that entity of its own space.
void RelinkTransforms()
{
    // A separate pass after the spaces are filled, because a child may be read before its parent.
    // A parent id that is not found in the child's own space is passed over without a message.
    for (const auto& space : s_Tables->spaces)
    {
        for (const Handle<Entity>& entity : space.second->GetEntities())
        {
            const Handle<CTransform> transform = entity->GetComponent<CTransform>();
            if (!transform.IsValid() || transform->GetParentId() == k_ObjectInvalid)
                continue;
            const Handle<Entity> parent = space.second->GetEntity(transform->GetParentId());
            if (!parent.IsValid())
                continue;
            const Handle<CTransform> parentTransform = parent->GetComponent<CTransform>();
            if (parentTransform.IsValid() && parentTransform.Get() == transform->GetParent().Get())
                continue;
            // A parent without a transform gives an empty one to link to: the link and its id are dropped.
            if (!transform->SetParent(parentTransform))
                std::printf("Refusing parent of entity '%s' (%s)%s: the link would make a cycle.\n",
                            entity->GetName().c_str(), entity->GetId().AsString().c_str(),
                            ReadContext::Suffix().c_str());
        }
    }
}

bool StorePath(const char* path)
{
    // A path that does not fit leaves the stored one as it was. The extra byte copied below is the
    // terminating zero.
    const std::size_t length = std::strlen(path);
    if (length > Core::k_MaxScenePath)
        return false;
    // Saving the current scene passes the stored path itself.
    std::memmove(s_CurrentScene, path, length + 1);
    return true;
}
}

// Keyed by class name, which is how LoadScene finds a system's settings again; a system without a
// valid class is left out.
Object Core::GetSystemProperties()
{
    Object properties(ot_Composition);
    for (System* system : s_Tables->systems)
    {
        const Handle<Class> type = system->GetType();
        if (type.IsValid())
            properties.AddChild(CStrRef(type->GetName()), ToObject(RefVariant(*system)));
    }
    return properties;
}

bool Core::SaveScene(Object& scene)
{
    Object& resourceGroups = scene.AddChild(CStrRef("Resources"), Object(ot_Composition)).GetValue();
    const Handle<Enum> types = ResourceTypeEnum();
    // Counts through the enum values from 0 and uses the constant unchecked, so the ResourceType
    // constants must run without gaps up to k_ResourceTypeCount. A type without resources still
    // gets an array, an empty one.
    for (int value = 0; value < k_ResourceTypeCount; ++value)
    {
        const Handle<EnumConstant> constant = types->GetConstantByIntegralValue(value);
        Object& group = resourceGroups.AddChild(CStrRef(constant->GetName()), Object(ot_Array)).GetValue();
        for (const Handle<Resource>& resource : Resources::GetResources(static_cast<ResourceType>(value)))
        {
            if (!resource.IsValid() || resource->IsRuntime())
                continue;
            resource->SerializeResourceEntry(group.AddElement(Object(ot_Composition)));
        }
    }
    Object& spaceList = scene.AddChild(CStrRef("Spaces"), Object(ot_Array)).GetValue();
    for (const auto& entry : s_Tables->spaces)
    {
        const Space& space = *entry.second;
        Object element(ot_Composition);
        Object serialized(ot_Composition);
        // These member names must match the ones ReadScene asks for, or a saved scene would be
        // rejected on loading.
        serialized.AddChild(CStrRef("SpaceId"), Object(CStrRef(space.GetId().AsString())));
        serialized.AddChild(CStrRef("SpaceName"), Object(CStrRef(space.GetName())));
        element.AddChild(CStrRef("__serialized"), std::move(serialized));
        element.AddChild(CStrRef("__object"), ToObject(RefVariant(*entry.second)));
        spaceList.AddElement(std::move(element));
    }
    scene.AddChild(CStrRef("Systems"), GetSystemProperties());
    return true;
}

bool Core::SaveScene(const char* path)
{
    if (path == nullptr)
    {
        std::printf("Cannot save scene: no path given.\n");
        return false;
    }
    // Checked before writing, so that StorePath cannot refuse the path of a file already written.
    if (std::strlen(path) > k_MaxScenePath)
    {
        std::printf("Cannot save scene '%s': the path is longer than %u characters.\n", path, k_MaxScenePath);
        return false;
    }
    Object scene(ot_Composition);
    SaveScene(scene);
    if (!JSONSerializer::SerializeObject(scene, path, false))
        return false;
    StorePath(path);
    return true;
}

bool Core::LoadScene(Object& scene)
{
    std::vector<SceneResources> resources;
    std::vector<SceneSpace> spaces;
    // The steps after this check change resources, spaces and systems, so a reason to refuse a
    // scene has to be found in here.
    if (!ReadScene(scene, resources, spaces))
        return false;

    // Files that failed for an earlier scene may be there now.
    Resources::ForgetFailedLoads();
    // Empty when the scene was not read from a file; the entries are then not compared with it.
    const std::string& sceneFile = ReadingContext::Get(ReadingContext::rc_File);
    for (const SceneResources& group : resources)
    {
        for (auto entry = group.entries->ArrayBegin(); entry != group.entries->ArrayEnd(); ++entry)
        {
            // ReadScene made sure that each entry has both texts, so the results of TextMember are
            // used without a null check.
            if (!sceneFile.empty() && IsSameFile(*TextMember(*entry, "ResourceFile"), sceneFile))
            {
                std::fprintf(stderr, "Skipping %s '%s' in file '%s': the entry names the scene itself.\n",
                             GetResourceTypeName(group.type), TextMember(*entry, "ResourceName")->c_str(),
                             sceneFile.c_str());
                continue;
            }
            Resources::LoadResourceEntry(group.type, *entry);
        }
    }
    ClearSpaces();
    for (const SceneSpace& sceneSpace : spaces)
    {
        // The old spaces had to leave the map first: reloading a scene brings the same ids, and
        // AddSpace would answer them with an invalid handle. ReadScene has dropped repeated ids,
        // so the handle is used unchecked.
        const Handle<Space> space = AddSpace(sceneSpace.name, sceneSpace.id);
        const ReadingContext::Scope reading(ReadingContext::rc_Space, sceneSpace.name);
        FromObject(*sceneSpace.content, RefVariant(*space));
    }
    RelinkTransforms();

    // This section may be missing, and a system without an entry in it keeps its current values.
    if (const Object* systems = Member(scene, "Systems"))
    {
        for (System* system : s_Tables->systems)
        {
            const Handle<Class> type = system->GetType();
            const Object* settings = type.IsValid() ? Member(*systems, type->GetName().c_str()) : nullptr;
            if (settings != nullptr)
            {
                const ReadContext context("system '" + type->GetName() + "'");
                FromObject(*settings, RefVariant(*system));
            }
        }
        // Settings for a system that does not run would otherwise vanish without a word.
        if (systems->IsComposition())
            for (auto member = systems->ChildrenBegin(); member != systems->ChildrenEnd(); ++member)
            {
                const std::string& name = member->GetName();
                const bool runs = std::any_of(s_Tables->systems.begin(), s_Tables->systems.end(), [&](System* system) {
                    const Handle<Class> type = system->GetType();
                    return type.IsValid() && type->GetName() == name;
                });
                if (!runs)
                    std::printf("Skipping the settings of system '%s'%s: no system of that name is registered.\n",
                                name.c_str(), ReadContext::Suffix().c_str());
            }
    }
    return true;
}

// What is current after a failure depends on the cause: a null path, unreadable JSON or a rejected
// scene leaves no current scene, while a path that is too long leaves the old one in place.
bool Core::LoadScene(const char* path)
{
    if (path == nullptr)
    {
        std::printf("Cannot load scene: no path given.\n");
        s_CurrentScene[0] = '\0';
        return false;
    }
    // The argument may be the current scene path itself: copy it first.
    const std::string file = path;
    if (file.size() > k_MaxScenePath)
    {
        std::printf("Cannot load scene '%s': the path is longer than %u characters.\n", file.c_str(), k_MaxScenePath);
        return false;
    }
    s_CurrentScene[0] = '\0';
    Object scene;
    if (!JSONSerializer::DeserializeObject(scene, file.c_str()))
    {
        std::printf("Cannot load scene '%s': the file cannot be read as JSON.\n", file.c_str());
        return false;
    }
    // Names the file for the time of the load; LoadScene(Object&) reads it to spot a resource
    // entry that names the scene itself.
    const ReadingContext::Scope reading(ReadingContext::rc_File, file);
    if (!LoadScene(scene))
        return false;
    StorePath(file.c_str());
    return true;
}

// Points at a static buffer whose text changes with later loads and saves, so a caller that wants
// to keep the path must copy it. The pointer may be handed back to SaveScene or LoadScene, which
// both allow for that.
const char* Core::GetCurrentScene()
{
    return s_CurrentScene;
}
}
