#pragma once
#include "Util/Object.h"

namespace Vireo
{
class Variant;

// The Object tree of a value: numbers, booleans and strings as themselves, an
// enum as its constant's name (its number when no constant has the value), a
// class as a composition of every registered property and collection of the
// class and its bases by registered name, a collection as an array. The rules
// are those of docs/reflection-json.md.
Object ToObject(const Variant& value);

// Reads an Object tree into the value a variant refers to. Members the tree
// does not name keep their values; names no field has are ignored. Returns
// false (reporting each on stderr) when part of the tree did not fit; the
// parts that fit are still read.
bool FromObject(const Object& source, const Variant& value);
} // namespace Vireo
