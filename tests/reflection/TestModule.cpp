// A loadable module with one registered type of its own.
#include "Core/Core_Registration.h"

namespace ModuleTest
{
struct Thing
{
    int Answer = 42;
};
} // namespace ModuleTest

VIREO_REGISTER_TYPE(ModuleTest::Thing, "ModuleThing")
{
    AddValueLifetime();
    AddProperty("Answer", &ModuleTest::Thing::Answer);
}

// Reads the answer back through the type store.
extern "C" int TestModuleProbe()
{
    ModuleTest::Thing thing;
    Vireo::Handle<Vireo::Class> type = Vireo::KindOf<ModuleTest::Thing>();
    Vireo::ValVariant answer = type->GetMemberProperty("Answer")->Get(Vireo::RefVariant(thing));
    return answer.GetValue<int>();
}
