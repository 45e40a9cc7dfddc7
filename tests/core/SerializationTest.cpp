/*
 * Checks the reflection layer that turns live spaces, entities and components into Object trees
 * and back, without going through scene files. Small helpers build trees by hand, so that
 * FromObject can be fed alternative and malformed element forms through LoadEntities and
 * LoadComponents. Reading a parent stores just its id; linking the transforms is a separate step
 * that needs the parent to be in the space. Other tests reach properties, collections and
 * functions by name, as generic callers do, and compare the trigger text attached to functions.
 */
#include <algorithm>
#include <string>

#include "Core/Core_TriggerAttr.h"
#include "CoreTestFixture.h"
#include "Reflection/Arguments.h"
#include "Reflection/MemberCollection.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Serialization.h"
#include "TestComponents.h"
#include "Util/Object.h"

namespace Vireo::Test
{
namespace
{
Object Text(const std::string& text)
{
    return Object(CStrRef(text));
}

Object Number(int value)
{
    Object number;
    number.SetInt(value);
    return number;
}

// {"__serialized": serialized} with an optional "__object".
Object Element(Object serialized, Object content = Object())
{
    // A null content, the default, leaves "__object" out altogether, which is a different input
    // from an empty composition.
    Object element(ot_Composition);
    element.AddChild(CStrRef("__serialized"), std::move(serialized));
    if (!content.IsNull())
        element.AddChild(CStrRef("__object"), std::move(content));
    return element;
}

// The elements of an initializer_list are const, so each value is copied into the tree and never
// moved, even if the caller moved it into the list.
Object Composition(std::initializer_list<std::pair<const char*, Object>> members)
{
    Object composition(ot_Composition);
    for (const auto& member : members)
        composition.AddChild(CStrRef(member.first), member.second);
    return composition;
}

// Elements keep the order in which they are listed, and tests that look at loaded components by
// index depend on that.
Object Array(std::initializer_list<Object> elements)
{
    Object array(ot_Array);
    for (const Object& element : elements)
        array.AddElement(element);
    return array;
}
}

class SerializationTest : public CoreFixture
{
protected:
    // Reads {"Entities": entities} into a fresh space.
    Handle<Space> LoadEntities(Object entities)
    {
        // A new space holds no entities, so the counts in the tests include nothing but what was
        // read. The result of FromObject is not checked here; tests look at which elements made it
        // into the space.
        Handle<Space> loaded = Core::AddSpace("Loaded", UniqueId::Generate());
        FromObject(Composition({{"Entities", std::move(entities)}}), RefVariant(*loaded));
        return loaded;
    }

    // Reads {"Components": components} into a fresh entity of the test space.
    Handle<Entity> LoadComponents(Object components)
    {
        // Created through the space and not with MakeEntity, whose entities already have a
        // transform that would add to the component count.
        Handle<Entity> entity = space->AddEntity("Reader", UniqueId::Generate());
        FromObject(Composition({{"Components", std::move(components)}}), RefVariant(*entity));
        return entity;
    }

    // Matches by address and not by id, so a second entity object that had the same id would not
    // be counted.
    static size_t Count(const std::vector<Handle<Entity>>& list, const Entity* entity)
    {
        return static_cast<size_t>(
            std::count_if(list.begin(), list.end(), [&](const Handle<Entity>& h) { return h.Get() == entity; }));
    }
};

TEST_F(SerializationTest, SpaceRoundTripKeepsIdsNamesTagsComponentsAndParents)
{
    Handle<Entity> parent = MakeEntity("Parent");
    parent->GetTags().AddTag(7);
    Handle<CTestValue> value = parent->AddComponent<CTestValue>(12);
    value->Enabled = false;
    Handle<Entity> child = MakeEntity("Child");
    TransformOf(child)->SetPosition(1, 2, 3);
    ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));

    // The original space stays alive while its copy is filled, so the same entity ids exist in two
    // spaces at once. That is why the lookups below go through the copy.
    const Object saved = ToObject(RefVariant(*space));
    Handle<Space> copy = Core::AddSpace("Copy", UniqueId::Generate());
    ASSERT_TRUE(FromObject(saved, RefVariant(*copy)));

    ASSERT_EQ(2u, copy->GetEntities().size());
    Handle<Entity> loadedParent = copy->GetEntity(parent->GetId());
    Handle<Entity> loadedChild = copy->GetEntity(child->GetId());
    ASSERT_TRUE(loadedParent.IsValid());
    ASSERT_TRUE(loadedChild.IsValid());
    EXPECT_EQ("Parent", loadedParent->GetName());
    EXPECT_EQ("Child", loadedChild->GetName());
    EXPECT_TRUE(loadedParent->GetTags().HasTag(7));
    const Handle<CTestValue> loadedValue = loadedParent->GetComponent<CTestValue>();
    ASSERT_TRUE(loadedValue.IsValid());
    EXPECT_EQ(value->GetId(), loadedValue->GetId());
    EXPECT_EQ(12, loadedValue->Value);
    EXPECT_FALSE(loadedValue->Enabled);
    const Handle<CTransform> loadedTransform = TransformOf(loadedChild);
    EXPECT_EQ(ZRV_Math::Vector3(1, 2, 3), loadedTransform->GetPosition());
    EXPECT_EQ(parent->GetId(), loadedTransform->GetParentId());
    // The link itself is restored once the parent is in the space.
    loadedTransform->i_RelinkFromParentId();
    // The parent must be the one in the copy. The original, which has the same id, is still alive
    // and would be the wrong target.
    EXPECT_EQ(TransformOf(loadedParent).Get(), loadedTransform->GetParent().Get());
}

TEST_F(SerializationTest, EntitiesElementFormsAreReadAndMalformedOnesSkipped)
{
    const UniqueId plainId = UniqueId::Generate();
    const UniqueId namedId = UniqueId::Generate();
    // Three of the six elements become entities: a bare id, a name alone, and a name with an id.
    // Skipped are the id without a name, the id that cannot be parsed, and the number. One bad
    // element does not stop those after it.
    Handle<Space> loaded = LoadEntities(Array({
        Text(plainId.AsString()),
        Element(Composition({{"EntityName", Text("Fresh")}})),
        Element(Composition({{"EntityName", Text("Named")}, {"EntityId", Text(namedId.AsString())}})),
        Element(Composition({{"EntityId", Text(UniqueId::Generate().AsString())}})),
        Element(Composition({{"EntityName", Text("BadId")}, {"EntityId", Text("not an id")}})),
        Object(ot_Number),
    }));

    ASSERT_EQ(3u, loaded->GetEntities().size());
    const Handle<Entity> plain = loaded->GetEntity(plainId);
    ASSERT_TRUE(plain.IsValid());
    // The bare id form has no place for a name, so the entity is accepted with an empty one,
    // although an element in the longer form without a name is skipped.
    EXPECT_EQ("", plain->GetName());
    EXPECT_EQ("Named", loaded->GetEntity(namedId)->GetName());
    const Handle<Entity> fresh = loaded->GetEntity("Fresh");
    ASSERT_TRUE(fresh.IsValid());
    // No id was given for this entity, so reading has to provide a usable one.
    EXPECT_NE(k_ObjectInvalid, fresh->GetId());
    EXPECT_FALSE(loaded->GetEntity("BadId").IsValid());
}

TEST_F(SerializationTest, ADuplicateEntityIdIsRejected)
{
    const UniqueId id = UniqueId::Generate();
    // The queue of pending additions belongs to Core and may already hold entities from the
    // fixture, so the test compares the growth and not the absolute size.
    const size_t queuedBefore = Core::i_GetPendingAdditions().size();
    // The second element also carries an "__object". Were it applied to the entity that already
    // has this id, "First" would be renamed "Overwritten", which the name check below would
    // reveal.
    Handle<Space> loaded = LoadEntities(Array({
        Element(Composition({{"EntityName", Text("First")}, {"EntityId", Text(id.AsString())}})),
        Element(Composition({{"EntityName", Text("Second")}, {"EntityId", Text(id.AsString())}}),
                Composition({{"Name", Text("Overwritten")}})),
    }));
    ASSERT_EQ(1u, loaded->GetEntities().size());
    const Handle<Entity> entity = loaded->GetEntity(id);
    EXPECT_EQ("First", entity->GetName());
    // Grows by one and not two: the rejected duplicate must not be left waiting in the queue. The
    // next check makes sure that the one entry is the kept entity, listed once.
    EXPECT_EQ(queuedBefore + 1, Core::i_GetPendingAdditions().size());
    EXPECT_EQ(1u, Count(Core::i_GetPendingAdditions(), entity.Get()));
}

TEST_F(SerializationTest, ComponentsElementFormsAreReadAndNonComponentsRejected)
{
    const UniqueId keptId = UniqueId::Generate();
    // Just the first two of eight entries become components. "Vector3" and "Entity" name types
    // that are not components, and the last entry is an array. A long-form entry needs a valid
    // "ComponentId", so both "CTestBox" entries fail, whereas an entity without an id is given a
    // new one.
    Handle<Entity> entity = LoadComponents(Array({
        Text("CTransform"),
        Element(Composition({{"ComponentId", Text(keptId.AsString())}, {"ComponentType", Text("CTestValue")}}),
                Composition({{"Value", Number(5)}})),
        Text("NoSuchComponent"),
        Text("Vector3"),
        Text("Entity"),
        Element(Composition({{"ComponentType", Text("CTestBox")}})),
        Element(Composition({{"ComponentId", Text("bad")}, {"ComponentType", Text("CTestBox")}})),
        Object(ot_Array),
    }));

    const auto& components = entity->GetComponents();
    ASSERT_EQ(2u, components.size());
    EXPECT_EQ("CTransform", components[0]->GetType()->GetName());
    // The short form consists of the type name alone, so its id has to be generated while reading.
    EXPECT_NE(k_ObjectInvalid, components[0]->GetId());
    EXPECT_EQ("CTestValue", components[1]->GetType()->GetName());
    EXPECT_EQ(keptId, components[1]->GetId());
    EXPECT_EQ(5, entity->GetComponent<CTestValue>()->Value);
    // A component created by reading must know its owner, just like one added through
    // AddComponent.
    EXPECT_EQ(entity.Get(), components[1]->GetOwner());
}

TEST_F(SerializationTest, ComponentsAreWrittenWithTheirIdAndTypeName)
{
    Handle<Entity> entity = MakeEntity("Writer");
    entity->AddComponent<CTestValue>(3);
    const Object saved = ToObject(RefVariant(*entity));
    const auto components = saved.FindChild(CStrRef("Components"));
    ASSERT_NE(saved.ChildrenEnd(), components);
    const Object& list = components->GetValue();
    // Element 0 is the transform that MakeEntity adds, and element 1 is the CTestValue.
    ASSERT_EQ(2u, list.GetArraySize());
    const Object& serialized = list[1].FindChild(CStrRef("__serialized"))->GetValue();
    // Exactly two members, id first and type name second. The children are read by index, so a
    // swap in the written order fails too.
    ASSERT_EQ(2u, serialized.GetNumChildren());
    EXPECT_EQ("ComponentId", serialized.GetChild(0).GetName());
    EXPECT_EQ(entity->GetComponents()[1]->GetId().AsString(), serialized.GetChild(0).GetValue().GetString());
    EXPECT_EQ("ComponentType", serialized.GetChild(1).GetName());
    EXPECT_EQ("CTestValue", serialized.GetChild(1).GetValue().GetString());
}

TEST_F(SerializationTest, TagsCollectionInsertsOnceAndErasesToTheEnd)
{
    const Handle<Class> tagsClass = KindOf<EntityTags>();
    const Handle<MemberCollection> collection = tagsClass->GetMemberCollection("Tags");
    ASSERT_TRUE(collection.IsValid());
    EntityTags tags;
    const RefVariant object(tags);
    // Inserts 5, 5 and 7 at the end; the repeated 5 is dropped, which leaves two tags.
    for (unsigned tag : {5u, 5u, 7u})
        collection->Insert(object, collection->End(object), ValVariant(tag));
    EXPECT_EQ(2u, tags.GetTags().size());
    EXPECT_TRUE(tags.HasTag(5));
    EXPECT_TRUE(tags.HasTag(7));

    EntityTags single;
    single.AddTag(9);
    const RefVariant singleObject(single);
    // Erasing the sole tag has to return the end position. End is asked for again after the erase,
    // because an iterator taken earlier may no longer be valid.
    const EnumerableIterator next = collection->Erase(singleObject, collection->Begin(singleObject));
    EXPECT_TRUE(single.GetTags().empty());
    EXPECT_TRUE(next == collection->End(singleObject));
}

TEST_F(SerializationTest, EnabledPropertyReachesTheFlagOfADerivedComponent)
{
    Handle<Entity> entity = space->AddEntity("E", UniqueId::Generate());
    Handle<CTestDerivedValue> component = entity->AddComponent<CTestDerivedValue>();
    const Handle<MemberProperty> enabled = KindOf<CTestDerivedValue>()->GetMemberProperty("Enabled", true);
    ASSERT_TRUE(enabled.IsValid());
    const RefVariant object(*component);
    ASSERT_TRUE(enabled->Set(object, ValVariant(false)));
    // Read directly from the component first and through the property afterwards: a getter and
    // setter that agreed with each other but used the wrong place in memory would pass only the
    // second check.
    EXPECT_FALSE(component->Enabled);
    EXPECT_FALSE(enabled->Get(object).GetValue<bool>());
}

TEST_F(SerializationTest, ParentPropertyWritesTheIdOnly)
{
    Handle<Entity> parent = MakeEntity("Parent");
    Handle<CTransform> child = TransformOf(MakeEntity("Child"));
    // Clears the flags left over from creating the transform, so that any flag seen later was
    // raised by the property itself.
    child->Clean();
    const Handle<MemberProperty> property = KindOf<CTransform>()->GetMemberProperty("Parent");
    ASSERT_TRUE(property.IsValid());
    // The property takes the parent's id and not a handle. Setting it makes no link, so the parent
    // lists no child and the child is not marked dirty.
    ASSERT_TRUE(property->Set(RefVariant(*child), ValVariant(parent->GetId())));
    EXPECT_EQ(parent->GetId(), child->GetParentId());
    EXPECT_FALSE(child->GetParent().IsValid());
    EXPECT_EQ(0u, child->GetDirtyFlags());
    EXPECT_TRUE(TransformOf(parent)->GetChildren().empty());

    const Handle<MemberProperty> position = KindOf<CTransform>()->GetMemberProperty("Position");
    // The counterpart: setting the position does raise a flag, which shows that the zero above is
    // a quality of the parent property and not of setters called through reflection in general.
    ASSERT_TRUE(position->Set(RefVariant(*child), ValVariant(ZRV_Math::Vector3(4, 5, 6))));
    EXPECT_EQ(1u, child->GetDirtyFlags());
}

// One row of the table below: where to find a function, and the category and sentence its
// attribute must carry.
struct TriggerCase
{
    const char* type;
    const char* function;
    const char* category;
    const char* sentence;
};

class TriggerFunctionTest : public CoreFixture, public ::testing::WithParamInterface<TriggerCase>
{
};

TEST_P(TriggerFunctionTest, FunctionCarriesItsTriggerText)
{
    const TriggerCase& c = GetParam();
    const Handle<Class> type = Reflection::GetType(c.type).DynamicCast<Class>();
    ASSERT_TRUE(type.IsValid());
    // Searches the type's logic fields by name, so a function that was never registered fails here
    // with its name printed, before the attribute is looked at.
    const Handle<LogicField> function = type->GetLogicField(c.function);
    ASSERT_TRUE(function.IsValid()) << c.function;
    const Handle<TriggerAttr> trigger = function->GetAttribute<TriggerAttr>();
    ASSERT_TRUE(trigger.IsValid());
    EXPECT_EQ(c.category, trigger->Category);
    EXPECT_EQ(c.sentence, trigger->Text);
}

// In the sentences the number is the position of the argument, and "c" stands for the object the
// function is called on. Numbers follow the parameter order and not the reading order: the
// rotation shows w last but marks it as argument 0, because w is passed first.
INSTANTIATE_TEST_SUITE_P(
    Registered, TriggerFunctionTest,
    ::testing::Values(
        TriggerCase{"Entity", "GetComponentByName", "Entity", "Get component named {0:name} from {c:entity}"},
        TriggerCase{"Entity", "GetName", "Entity", "Get name of {c:entity}"},
        TriggerCase{"Entity", "GetSpace", "Entity", "Get space of {c:entity}"},
        TriggerCase{"Entity", "GetTags", "Entity", "Get tags of {c:entity}"},
        TriggerCase{"Space", "GetName", "Space", "Get name of {c:space}"},
        TriggerCase{"Space", "GetEntityByName", "Space", "Get entity in {c:space} named {0:name}"},
        TriggerCase{"Space", "GetEntityById", "Space", "Get entity in {c:space} with {0:id}"},
        TriggerCase{"Space", "RemoveEntityByName", "Space", "Remove entity in {c:space} named {0:name}"},
        TriggerCase{"Space", "RemoveEntityById", "Space", "Remove entity in {c:space} with {0:id}"},
        TriggerCase{"CTransform", "SetPositionByComponents", "Transform",
                    "Set position of {c:transform} to ({0:x}, {1:y}, {2:z})"},
        TriggerCase{"CTransform", "SetRotationByComponents", "Transform",
                    "Set rotation of {c:transform} to ({1:x}, {2:y}, {3:z}, {0:w})"},
        TriggerCase{"CTransform", "GetScale", "Transform", "Get scale of {c:transform}"}),
    [](const ::testing::TestParamInfo<TriggerCase>& info) {
        // The type has to be part of the name, since both Entity and Space have a GetName and test
        // names within a suite must be unique.
        return std::string(info.param.type) + "_" + info.param.function;
    });

TEST_F(SerializationTest, TriggerFunctionsAreCallable)
{
    Handle<Entity> entity = MakeEntity("Callee");
    const Handle<MemberFunction> byName = KindOf<Entity>()->GetMemberFunction("GetComponentByName");
    // A named variable, because the RefVariant refers to it and the text has to exist for as long
    // as the call needs it.
    std::string typeName = "CTransform";
    const ValVariant found = byName->Invoke(Arguments(RefVariant(typeName)), RefVariant(*entity));
    ASSERT_FALSE(found.IsEmpty());
    // The function returns a handle to the base class Component, so the result is compared with
    // the transform by address.
    EXPECT_EQ(TransformOf(entity).Get(), found.GetValue<Handle<Component>>().Get());

    const Handle<MemberFunction> setPosition = KindOf<CTransform>()->GetMemberFunction("SetRotationByComponents");
    Handle<CTransform> transform = TransformOf(entity);
    // With w at 0 and x at 1 a wrong order shows up: if x were taken as the first argument, w
    // would come out as 1.
    float w = 0.0f, x = 1.0f, y = 0.0f, z = 0.0f;
    Arguments arguments;
    // Added in parameter order, w first. The arguments refer to these floats, which therefore have
    // to stay alive until Invoke returns.
    for (float* value : {&w, &x, &y, &z})
        arguments.Add(RefVariant(*value));
    setPosition->Invoke(arguments, RefVariant(*transform));
    EXPECT_EQ(0.0f, transform->GetRotation().w);
    EXPECT_EQ(1.0f, transform->GetRotation().x);

    const Handle<MemberFunction> remove = KindOf<Space>()->GetMemberFunction("RemoveEntityById");
    const ValVariant removed = remove->Invoke(Arguments(RefVariant(entity->GetId())), RefVariant(*space));
    EXPECT_TRUE(removed.GetValue<bool>());
    // The entity can still be reached through its handle after the call: removal marks it at once,
    // but does not destroy it on the spot.
    EXPECT_TRUE(entity->IsRemoved());
}
}
