/*
 * Gives SVocabularyProbe its reflected type and registers it as a test system.
 */
#include "VocabularyFixture.h"

#include "../core/TestRegistration.h"

namespace Vireo::Test
{
Handle<Class> SVocabularyProbe::GetType() const
{
    return GetStaticType<SVocabularyProbe>();
}
}

VIREO_TEST_SYSTEM(SVocabularyProbe)
