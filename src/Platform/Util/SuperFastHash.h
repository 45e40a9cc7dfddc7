#pragma once

namespace Vireo
{
// A well-mixed 32-bit hash of `length` bytes at `data` (null is allowed when
// length is 0). Values are for in-memory tables only and are never stored.
unsigned SuperFastHash(const char* data, unsigned length);
}
