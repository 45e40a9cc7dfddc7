/*
 * Builds values through a registered function pointer, after checking the target memory and the
 * argument count.
 */
#include "Reflection/Constructor.h"

#include "Reflection/Arguments.h"
#include "Reflection/Primitive.h"

#include <cstdio>

namespace Vireo
{
bool Constructor::IsDefault() const
{
    // The list {void} stands for no parameters, so its size is 1 although no argument is expected.
    return m_ArgumentTypes.size() == 1 && m_ArgumentTypes[0].IsValid() &&
           m_ArgumentTypes[0]->GetTypeHash() == TypeInfoHash<void>();
}

bool Constructor::Construct(const Arguments& arguments, void* memory) const
{
    if (memory == nullptr)
        return false;
    // Without this case a default constructor would demand one argument.
    const std::size_t expected = IsDefault() ? 0 : m_ArgumentTypes.size();
    if (arguments.Size() != expected)
    {
        std::fprintf(stderr, "Reflection: constructor of '%s' takes %zu arguments, %zu given\n",
                     GetDeclaringType().IsValid() ? GetDeclaringType()->GetName().c_str() : "?", expected,
                     arguments.Size());
        return false;
    }
    m_Thunk(arguments, memory);
    return true;
}
} // namespace Vireo
