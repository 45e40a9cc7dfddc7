#include "VocabularyFixture.h"

#include "Core/Core_Registration.h"

namespace Vireo::Test
{
Handle<Class> SVocabularyProbe::GetType() const
{
    return GetStaticType<SVocabularyProbe>();
}
}

VIREO_REGISTER_TYPE(Vireo::Test::SVocabularyProbe, "SVocabularyProbe")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
}
