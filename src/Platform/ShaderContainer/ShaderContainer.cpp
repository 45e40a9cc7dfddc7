/*
 * Packs a compiled shader into a flat block of bytes and reads it back. A header of eight 32-bit
 * words is followed by a payload of inputs, samplers and SPIR-V, all on four-byte boundaries.
 * Write and Read must agree field by field, so a change to one needs the same change in the other
 * and a new version number. Read checks the header, size and checksum before it parses the
 * payload; Decode then produces GLSL from the SPIR-V and compares the sampler tables.
 */
#include "ShaderContainer/ShaderContainer.h"

#include "ShaderContainer/ShaderCrossCompiler.h"

#include <algorithm>
#include <cstring>

namespace Vireo::ShaderContainer
{
namespace
{
// Upper bounds that no real shader reaches; they keep a hostile count from
// turning into a huge allocation before the size check catches it.
constexpr uint32_t k_MaxInputs = 32;
constexpr uint32_t k_MaxSamplers = 6 * k_SlotsPerStage;
constexpr uint32_t k_MaxNameLength = 256;

// The 32-bit FNV-1a hash: xor first, then multiply, wrapping modulo 2^32. An empty payload gives
// the starting value.
uint32_t Fnv1a(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
    {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

// Writes the low byte first on every machine, so 0x01020304 becomes 04 03 02 01. Cursor::Get puts
// the bytes together in the same order.
void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads forward through bytes that it does not own, which must outlive it. The offset never passes
// the size, so the subtraction in the checks cannot wrap; a refused read moves nothing and leaves
// the output alone.
class Cursor
{
public:
    Cursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Get(uint32_t& value)
    {
        if (m_Size - m_Offset < 4)
            return false;
        const uint8_t* p = m_Data + m_Offset;
        value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        m_Offset += 4;
        return true;
    }

    bool GetBytes(size_t count, std::string& text)
    {
        // Rounds up to whole words to skip the zeros that Write adds: "COLOR" takes 8 bytes,
        // "POSITION" also 8. Read limits the count beforehand, so the addition cannot overflow.
        size_t padded = (count + 3) & ~size_t(3);
        if (m_Size - m_Offset < padded)
            return false;
        text.assign(reinterpret_cast<const char*>(m_Data + m_Offset), count);
        m_Offset += padded;
        return true;
    }

    size_t Remaining() const { return m_Size - m_Offset; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Returns false in every case, so that a check can report and leave in one statement. The error
// pointer may be null.
bool Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = "shader container: " + message;
    return false;
}

// Relies on Domain having the highest value; a stage added after it needs this bound moved.
bool ValidStage(uint32_t stage) { return stage <= static_cast<uint32_t>(Stage::Domain); }
// The masks for one to four components filled from x without gaps.
bool ValidMask(uint32_t mask) { return mask == 1 || mask == 3 || mask == 7 || mask == 15; }
}

std::vector<uint8_t> Write(const Container& container)
{
    std::vector<uint8_t> payload;
    for (const InputElement& input : container.inputs)
    {
        Put(payload, input.semanticIndex);
        Put(payload, input.mask);
        Put(payload, static_cast<uint32_t>(input.componentType));
        Put(payload, input.location);
        Put(payload, static_cast<uint32_t>(input.semanticName.size()));
        payload.insert(payload.end(), input.semanticName.begin(), input.semanticName.end());
        // Padding the whole payload equals padding the name, because everything before the name is
        // already whole words.
        while (payload.size() % 4 != 0)
            payload.push_back(0);
    }
    for (const SamplerBinding& sampler : container.samplers)
    {
        Put(payload, sampler.unit);
        Put(payload, sampler.textureSlot);
        Put(payload, sampler.samplerSlot);
        Put(payload, sampler.comparison ? 1u : 0u);
    }
    for (uint32_t word : container.spirv)
        Put(payload, word);

    std::vector<uint8_t> out;
    out.reserve(k_HeaderSize + payload.size());
    Put(out, k_Magic);
    Put(out, k_Version);
    Put(out, static_cast<uint32_t>(container.stage));
    Put(out, static_cast<uint32_t>(container.spirv.size()));
    Put(out, static_cast<uint32_t>(container.inputs.size()));
    Put(out, static_cast<uint32_t>(container.samplers.size()));
    Put(out, static_cast<uint32_t>(payload.size()));
    // The hash covers the payload alone; Read tests the header fields one at a time.
    Put(out, Fnv1a(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A cheap test of the first eight bytes only. The rest may still be damaged, which Read finds out.
bool LooksLikeContainer(const void* data, size_t size)
{
    if (!data || size < 8)
        return false;
    Cursor cursor(static_cast<const uint8_t*>(data), size);
    uint32_t magic = 0, version = 0;
    return cursor.Get(magic) && cursor.Get(version) && magic == k_Magic && version == k_Version;
}

bool Read(const void* data, size_t size, Container& out, std::string* error)
{
    if (!data || size < k_HeaderSize)
        return Fail(error, "truncated header (" + std::to_string(size) + " bytes)");
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    Cursor header(bytes, k_HeaderSize);
    uint32_t magic, version, stage, words, inputCount, samplerCount, payloadSize, hash;
    // These reads cannot run short, since the size was checked against the full header above.
    // Their order is the order in which Write puts the fields.
    header.Get(magic);
    header.Get(version);
    header.Get(stage);
    header.Get(words);
    header.Get(inputCount);
    header.Get(samplerCount);
    header.Get(payloadSize);
    header.Get(hash);
    if (magic != k_Magic)
        return Fail(error, "not a compiled shader (bad magic)");
    if (version != k_Version)
        return Fail(error, "unsupported version " + std::to_string(version));
    if (!ValidStage(stage))
        return Fail(error, "unknown stage " + std::to_string(stage));
    // Must match exactly, so extra bytes at the end are refused as well as missing ones. It has to
    // come before the checksum, which reads as many bytes as the header claims.
    if (payloadSize != size - k_HeaderSize)
        return Fail(error, "payload is " + std::to_string(size - k_HeaderSize) + " bytes, header says " +
                               std::to_string(payloadSize));
    if (inputCount > k_MaxInputs || samplerCount > k_MaxSamplers)
        return Fail(error, "implausible table sizes");
    if (Fnv1a(bytes + k_HeaderSize, payloadSize) != hash)
        return Fail(error, "checksum mismatch");

    // The caller's container stays untouched until the header and checksum have passed. A later
    // failure leaves it partly filled, so it is usable only after true.
    out = Container{};
    out.stage = static_cast<Stage>(stage);
    Cursor cursor(bytes + k_HeaderSize, payloadSize);
    out.inputs.resize(inputCount);
    for (InputElement& input : out.inputs)
    {
        uint32_t type = 0, nameLength = 0;
        if (!cursor.Get(input.semanticIndex) || !cursor.Get(input.mask) || !cursor.Get(type) ||
            !cursor.Get(input.location) || !cursor.Get(nameLength))
            return Fail(error, "truncated input signature");
        if (nameLength == 0 || nameLength > k_MaxNameLength || !cursor.GetBytes(nameLength, input.semanticName))
            return Fail(error, "bad semantic name");
        // The type is tested while it is still a plain number, before the cast to the enum.
        if (!ValidMask(input.mask) || type < 1 || type > 3)
            return Fail(error, "bad input element " + input.semanticName);
        input.componentType = static_cast<ComponentType>(type);
    }
    out.samplers.resize(samplerCount);
    for (SamplerBinding& sampler : out.samplers)
    {
        uint32_t comparison = 0;
        if (!cursor.Get(sampler.unit) || !cursor.Get(sampler.textureSlot) || !cursor.Get(sampler.samplerSlot) ||
            !cursor.Get(comparison) || comparison > 1)
            return Fail(error, "bad sampler table");
        sampler.comparison = comparison == 1;
    }
    // What is left must be exactly the SPIR-V, so the word reads below cannot fail. Five words is
    // the length of a SPIR-V module's own header. The count is widened before multiplying so that
    // it cannot wrap.
    if (cursor.Remaining() != size_t(words) * 4 || words < 5)
        return Fail(error, "SPIR-V size does not match the header");
    out.spirv.resize(words);
    for (uint32_t& word : out.spirv)
        cursor.Get(word);
    // The first word of a module is the SPIR-V magic number. Words are assembled low byte first,
    // so a module stored in the other byte order fails here.
    if (out.spirv[0] != 0x07230203u)
        return Fail(error, "payload is not SPIR-V");
    return true;
}

// GLSL is not stored in the container but made from the SPIR-V on each call. The output is
// assigned only after the last check, so a failure leaves it unchanged.
bool Decode(const void* data, size_t size, Decoded& out, std::string* error)
{
    Container container;
    if (!Read(data, size, container, error))
        return false;
    Detail::CrossResult result;
    std::string crossError;
    if (!Detail::CrossCompile(container.stage, container.spirv, result, crossError))
        return Fail(error, crossError);
    // The sizes are compared first because std::equal takes the second range to be as long as the
    // first. Order counts too: the stored table came from the same cross compiler, so a change in
    // how that pairs or orders samplers makes existing containers fail here until they are
    // rebuilt.
    if (result.samplers.size() != container.samplers.size() ||
        !std::equal(result.samplers.begin(), result.samplers.end(), container.samplers.begin(),
                     [](const SamplerBinding& a, const SamplerBinding& b) {
                         return a.unit == b.unit && a.textureSlot == b.textureSlot &&
                                a.samplerSlot == b.samplerSlot && a.comparison == b.comparison;
                     }))
        return Fail(error, "sampler table does not match the SPIR-V");
    out.stage = container.stage;
    out.glsl = std::move(result.glsl);
    out.inputs = std::move(container.inputs);
    out.samplers = std::move(container.samplers);
    return true;
}
}
