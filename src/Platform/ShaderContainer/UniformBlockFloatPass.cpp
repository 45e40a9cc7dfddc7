/*
 * Rewrites a SPIR-V word stream so that uniform blocks mixing 32-bit scalar kinds hold floats
 * alone, while the shader code still sees its integers. Run parses the words into a list of
 * instructions, finds the mixed blocks, swaps their member types for float twins, patches the
 * access chains and loads in the function bodies, and writes the words back. New types are queued
 * by position instead of being inserted at once, so the recorded indices stay valid until Emit.
 * The caller's vector is written only in Emit, and a failed run therefore leaves it unchanged.
 */
#include "ShaderContainer/ShaderCrossCompiler.h"

#include <map>
#include <set>
#include <unordered_map>

// Direct3D packs a float3 right after a scalar and lets integers and floats
// share a register; GLSL blocks can't express that layout, but an array of
// vec4 can hold it byte for byte. The GLSL back end flattens a block only when
// every member has one base type, so integer members become floats here and
// each load of one is followed by a bit cast back to the integer type.
namespace Vireo::ShaderContainer::Detail
{
namespace
{
// Opcode numbers from the SPIR-V standard, limited to the instructions this pass reads, writes or
// refuses.
enum Op : uint32_t
{
    OpMemberName = 6,
    OpTypeInt = 21,
    OpTypeFloat = 22,
    OpTypeVector = 23,
    OpTypeMatrix = 24,
    OpTypeArray = 28,
    OpTypeRuntimeArray = 29,
    OpTypeStruct = 30,
    OpTypePointer = 32,
    OpConstant = 43,
    OpFunction = 54,
    OpFunctionCall = 57,
    OpVariable = 59,
    OpLoad = 61,
    OpStore = 62,
    OpCopyMemory = 63,
    OpAccessChain = 65,
    OpInBoundsAccessChain = 66,
    OpPtrAccessChain = 67,
    OpDecorate = 71,
    OpMemberDecorate = 72,
    OpCompositeConstruct = 80,
    OpCompositeExtract = 81,
    OpCopyObject = 83,
    OpBitcast = 124,
};
constexpr uint32_t k_DecorationBlock = 2;
constexpr uint32_t k_StorageUniform = 2;
// One bit per kind, so the kinds of a struct's members can be OR-ed together and counted: float
// with signed int is 4 | 1 = 5, two bits.
constexpr uint32_t k_KindSigned = 1, k_KindUnsigned = 2, k_KindFloat = 4, k_KindOther = 8;
// A constant buffer holds at most 4096 registers, so no array in one is longer.
constexpr uint32_t k_MaxArrayLength = 4096;
// Bounds the recursion in Kinds.
constexpr unsigned k_MaxTypeDepth = 64;
// Instructions a rewritten module may hold before the pass gives up on it.
constexpr size_t k_MaxAddedInstructions = size_t(1) << 18;

// Fewest operands each instruction the pass reads must have.
size_t MinimumOperands(uint32_t op)
{
    // Parse applies these minimums once, which lets the later code index operands without checks
    // of its own. A pointer type, for instance, has result id, storage class and pointee, so
    // operands[2] can be read.
    switch (op)
    {
    case OpTypeInt:
    case OpTypeVector:
    case OpTypeMatrix:
    case OpTypeArray:
    case OpTypePointer:
    case OpConstant:
    case OpVariable:
    case OpLoad:
    case OpAccessChain:
    case OpInBoundsAccessChain:
        return 3;
    case OpTypeFloat:
    case OpTypeRuntimeArray:
    case OpDecorate:
        return 2;
    case OpTypeStruct:
    case OpMemberName:
    case OpMemberDecorate:
        return 1;
    default:
        return 0;
    }
}

// One instruction without its leading word; Emit works out that word again from the opcode and the
// operand count. In type declarations operand 0 is the result id, while in constants, variables,
// loads and access chains operand 0 is the result type and operand 1 the result id.
struct Inst
{
    uint32_t op = 0;
    std::vector<uint32_t> operands;
};

// Serves a single run over one module: the tables filled along the way are never reset. It keeps a
// reference to the caller's words, which must outlive it.
class Pass
{
public:
    explicit Pass(std::vector<uint32_t>& spirv) : m_Spirv(spirv) {}

    bool Run(std::string& error)
    {
        if (!Parse(error))
            return false;
        std::vector<size_t> blocks = FindMixedBlocks();
        // Kinds returns just a bit mask, so it leaves its error in a field that is checked here.
        // That must happen before any conversion, because Convert recurses through the same types
        // without a depth or cycle check of its own.
        if (!m_TypeError.empty())
        {
            error = m_TypeError;
            return false;
        }
        // With no mixed block the module is already in a form that can be flattened, and it stays
        // word for word the same.
        if (blocks.empty())
            return true;
        for (size_t index : blocks)
            ConvertBlock(index);
        if (!RewriteFunctions(error))
            return false;
        Emit();
        return true;
    }

private:
    bool Parse(std::string& error)
    {
        // The header takes five words; word 3 is the id bound, one above the highest id in use.
        if (m_Spirv.size() < 5)
        {
            error = "SPIR-V too short";
            return false;
        }
        m_Bound = m_Spirv[3];
        for (size_t at = 5; at < m_Spirv.size();)
        {
            // The upper half of the first word counts the words of the instruction, itself
            // included, and the lower half is the opcode: 0x0004002B is opcode 43, OpConstant,
            // with three operands.
            uint32_t count = m_Spirv[at] >> 16;
            // A count of zero would keep the loop in place forever, and one that passes the end
            // would read beyond the stream.
            if (count == 0 || at + count > m_Spirv.size())
            {
                error = "malformed SPIR-V instruction stream";
                return false;
            }
            Inst inst;
            inst.op = m_Spirv[at] & 0xFFFF;
            inst.operands.assign(m_Spirv.begin() + at + 1, m_Spirv.begin() + at + count);
            if (inst.operands.size() < MinimumOperands(inst.op))
            {
                error = "SPIR-V instruction " + std::to_string(inst.op) + " lacks operands";
                return false;
            }
            m_Insts.push_back(std::move(inst));
            at += count;
        }
        for (size_t i = 0; i < m_Insts.size(); ++i)
        {
            const Inst& inst = m_Insts[i];
            switch (inst.op)
            {
            case OpTypeInt:
            case OpTypeFloat:
            case OpTypeVector:
            case OpTypeMatrix:
            case OpTypeArray:
            case OpTypeRuntimeArray:
            case OpTypeStruct:
            case OpTypePointer:
                if (!inst.operands.empty())
                    m_TypeAt[inst.operands[0]] = i;
                break;
            case OpConstant:
                if (inst.operands.size() >= 3)
                    m_Constants[inst.operands[1]] = inst.operands[2];
                break;
            case OpDecorate:
                if (inst.operands.size() >= 2 && inst.operands[1] == k_DecorationBlock)
                    m_Blocks.insert(inst.operands[0]);
                break;
            case OpFunction:
                // Zero doubles as "none seen yet"; a valid module begins with other instructions,
                // so no function has index 0.
                if (m_FirstFunction == 0)
                    m_FirstFunction = i;
                break;
            default:
                break;
            }
        }
        // Without functions the whole module counts as the part before them.
        if (m_FirstFunction == 0)
            m_FirstFunction = m_Insts.size();
        return true;
    }

    // Null for an id that is not among the recorded type declarations, such as bool, void or an
    // image type. The pointer refers into the instruction list and lasts only as long as that list
    // is not resized.
    const Inst* Type(uint32_t id) const
    {
        auto it = m_TypeAt.find(id);
        return it == m_TypeAt.end() ? nullptr : &m_Insts[it->second];
    }

    // The scalar kinds a type is made of. Results are kept, so shared member
    // types cost one visit; a type that contains itself or nests too deeply
    // marks the module as refused.
    uint32_t Kinds(uint32_t id, unsigned depth = 0)
    {
        auto known = m_Kinds.find(id);
        if (known != m_Kinds.end())
            return known->second;
        const Inst* type = Type(id);
        if (!type)
            return k_KindOther;
        // The visiting set holds the ids on the current path, so a failed insert means the type
        // was reached from inside itself. A struct met twice side by side is no cycle, as its id
        // is erased when the visit ends.
        if (depth > k_MaxTypeDepth || !m_Visiting.insert(id).second)
        {
            m_TypeError = depth > k_MaxTypeDepth ? "SPIR-V types nest too deeply" : "a SPIR-V type contains itself";
            return k_KindOther;
        }
        uint32_t kinds = k_KindOther;
        switch (type->op)
        {
        case OpTypeInt:
            // Other widths count as another kind, because a 32-bit float cannot take their place.
            kinds = type->operands[1] != 32 ? k_KindOther : (type->operands[2] ? k_KindSigned : k_KindUnsigned);
            break;
        case OpTypeFloat:
            kinds = type->operands[1] == 32 ? k_KindFloat : k_KindOther;
            break;
        case OpTypeVector:
        case OpTypeMatrix:
        case OpTypeArray:
        case OpTypeRuntimeArray:
            kinds = Kinds(type->operands[1], depth + 1);
            break;
        case OpTypeStruct:
            // Starts empty so that the members alone decide: float3, int and uint together give 4
            // | 1 | 2 = 7.
            kinds = 0;
            for (size_t m = 1; m < type->operands.size(); ++m)
                kinds |= Kinds(type->operands[m], depth + 1);
            break;
        default:
            break;
        }
        m_Visiting.erase(id);
        m_Kinds[id] = kinds;
        return kinds;
    }

    std::vector<size_t> FindMixedBlocks()
    {
        // Two variables may share one block type, and the set keeps that type from being converted
        // twice. It also yields ascending positions, which the conversion relies on: a twin made
        // ahead of the first block is reused by later ones and must be declared before them.
        std::set<size_t> found;
        for (size_t i = 0; i < m_FirstFunction; ++i)
        {
            const Inst& inst = m_Insts[i];
            if (inst.op != OpVariable || inst.operands.size() < 3 || inst.operands[2] != k_StorageUniform)
                continue;
            const Inst* pointer = Type(inst.operands[0]);
            if (!pointer || pointer->op != OpTypePointer)
                continue;
            uint32_t block = pointer->operands[2];
            const Inst* blockType = Type(block);
            if (!m_Blocks.count(block) || !blockType || blockType->op != OpTypeStruct)
                continue;
            uint32_t kinds = Kinds(block);
            // A block of a single kind flattens without help, and one holding any other kind is
            // left alone, since its members could not all become floats.
            if ((kinds & k_KindOther) || __builtin_popcount(kinds) < 2)
                continue;
            // Seeds the pointer table with the variable itself; RewriteFunctions adds the pointers
            // derived from it.
            m_Tracked[inst.operands[1]] = block;
            found.insert(m_TypeAt[block]);
        }
        return {found.begin(), found.end()};
    }

    // The bound is by definition the first unused id. Emit stores the raised value in the header.
    uint32_t NewId() { return m_Bound++; }

    uint32_t FindOrAddFloat(size_t before)
    {
        // A type has to be declared before its use, so one that stands at or after the given
        // position does not qualify.
        for (auto& [id, at] : m_TypeAt)
            if (at < before && m_Insts[at].op == OpTypeFloat && m_Insts[at].operands[1] == 32)
                return id;
        if (m_AddedFloat)
            return m_AddedFloat;
        m_AddedFloat = NewId();
        m_Inserts[before].push_back({OpTypeFloat, {m_AddedFloat, 32}});
        return m_AddedFloat;
    }

    uint32_t FindOrAddFloatVector(uint32_t count, size_t before)
    {
        uint32_t scalar = FindOrAddFloat(before);
        for (auto& [id, at] : m_TypeAt)
            if (at < before && m_Insts[at].op == OpTypeVector && m_Insts[at].operands[1] == scalar &&
                m_Insts[at].operands[2] == count)
                return id;
        // The scalar id is part of the key because the vector is built on exactly that float type.
        auto key = std::make_pair(scalar, count);
        auto it = m_AddedVectors.find(key);
        if (it != m_AddedVectors.end())
            return it->second;
        uint32_t id = NewId();
        m_Inserts[before].push_back({OpTypeVector, {id, scalar, count}});
        m_AddedVectors[key] = id;
        return id;
    }

    void CopyDecorations(uint32_t from, uint32_t to)
    {
        // Array strides and member offsets are attached to ids, so a twin with a new id would have
        // no layout without these copies. With them an int[4] of stride 16 becomes a float[4] of
        // stride 16, and each value keeps its byte position.
        for (size_t i = 0; i < m_FirstFunction; ++i)
        {
            const Inst& inst = m_Insts[i];
            if ((inst.op == OpDecorate || inst.op == OpMemberDecorate || inst.op == OpMemberName) &&
                !inst.operands.empty() && inst.operands[0] == from)
            {
                Inst copy = inst;
                copy.operands[0] = to;
                m_AddedDecorations.push_back(std::move(copy));
            }
        }
    }

    // The float twin of a type, created before instruction `before`.
    uint32_t Convert(uint32_t id, size_t before)
    {
        // A type without integers is its own twin. Callers rely on this: a result equal to the
        // argument means that no cast is needed.
        uint32_t kinds = Kinds(id);
        if (!(kinds & (k_KindSigned | k_KindUnsigned)))
            return id;
        auto known = m_Converted.find(id);
        if (known != m_Converted.end())
            return known->second;
        // Integer bits were found, so the id belongs to a recorded declaration and the lookup
        // cannot give null.
        const Inst type = *Type(id);
        uint32_t result = id;
        switch (type.op)
        {
        case OpTypeInt:
            result = FindOrAddFloat(before);
            break;
        case OpTypeVector:
            result = FindOrAddFloatVector(type.operands[2], before);
            break;
        case OpTypeArray:
        case OpTypeRuntimeArray:
        {
            // The element is converted first, which queues its declaration ahead of the array that
            // names it. The length operand is carried over unchanged.
            uint32_t element = Convert(type.operands[1], before);
            result = NewId();
            Inst array = type;
            array.operands[0] = result;
            array.operands[1] = element;
            m_Inserts[before].push_back(array);
            CopyDecorations(id, result);
            break;
        }
        case OpTypeStruct:
        {
            Inst copy = type;
            for (size_t m = 1; m < copy.operands.size(); ++m)
                copy.operands[m] = Convert(copy.operands[m], before);
            // The struct gets its id and its place in the queue after its members, since they must
            // be declared before it.
            result = NewId();
            copy.operands[0] = result;
            m_Inserts[before].push_back(copy);
            CopyDecorations(id, result);
            break;
        }
        default:
            break;
        }
        m_Converted[id] = result;
        return result;
    }

    void ConvertBlock(size_t index)
    {
        // The block is changed in place and keeps its id, so its decorations and the pointer and
        // variable that name it remain right. The former member list is saved because Step still
        // has to report the types the shader code expects.
        Inst& block = m_Insts[index];
        m_OriginalMembers[block.operands[0]] =
            std::vector<uint32_t>(block.operands.begin() + 1, block.operands.end());
        std::vector<uint32_t> members(block.operands.begin() + 1, block.operands.end());
        for (uint32_t& member : members)
            member = Convert(member, index);
        Inst& again = m_Insts[index];
        std::copy(members.begin(), members.end(), again.operands.begin() + 1);
    }

    // The original type of member/element `index` of composite `type`.
    bool Step(uint32_t type, uint32_t indexId, uint32_t& out) const
    {
        // A converted block now lists floats in its declaration, so its saved members are
        // consulted first.
        auto original = m_OriginalMembers.find(type);
        if (original != m_OriginalMembers.end())
        {
            auto constant = m_Constants.find(indexId);
            if (constant == m_Constants.end() || constant->second >= original->second.size())
                return false;
            out = original->second[constant->second];
            return true;
        }
        const Inst* inst = Type(type);
        if (!inst)
            return false;
        switch (inst->op)
        {
        case OpTypeStruct:
        {
            auto constant = m_Constants.find(indexId);
            // The index is the id of a constant, not a literal, and a struct needs it known, as
            // its members differ in type. Member n sits at operand n + 1, behind the result id.
            if (constant == m_Constants.end() || constant->second + 1 >= inst->operands.size())
                return false;
            out = inst->operands[constant->second + 1];
            return true;
        }
        case OpTypeVector:
        case OpTypeMatrix:
        case OpTypeArray:
        case OpTypeRuntimeArray:
            // All elements have the same type, so the index does not matter here and may be
            // computed at run time.
            out = inst->operands[1];
            return true;
        default:
            return false;
        }
    }

    uint32_t UniformPointer(uint32_t pointee)
    {
        // Looks for a pointer type the module already declares, so that an equal one is not added
        // again.
        for (size_t i = 0; i < m_FirstFunction; ++i)
        {
            const Inst& inst = m_Insts[i];
            if (inst.op == OpTypePointer && inst.operands[1] == k_StorageUniform && inst.operands[2] == pointee)
                return inst.operands[0];
        }
        auto it = m_AddedPointers.find(pointee);
        if (it != m_AddedPointers.end())
            return it->second;
        uint32_t id = NewId();
        // Queued directly ahead of the first function, where the module's own types and the twins
        // queued so far are already declared.
        m_Inserts[m_FirstFunction].push_back({OpTypePointer, {id, k_StorageUniform, pointee}});
        m_AddedPointers[pointee] = id;
        return id;
    }

    // Turns `source` (a value of Convert(type)) into `target` of `type`.
    bool Restore(uint32_t type, uint32_t source, uint32_t target, std::vector<Inst>& out, std::string& error)
    {
        const Inst* inst = Type(type);
        if (!inst)
            return false;
        if (inst->op == OpTypeInt || inst->op == OpTypeVector)
        {
            // Both sides have the same number of 32-bit components, so one cast restores a scalar
            // or a whole vector without changing a bit.
            out.push_back({OpBitcast, {type, target, source}});
            return true;
        }
        // A bit cast cannot take a struct or array, so these are taken apart, restored piece by
        // piece and put together again. An int[2] becomes two extracts, two casts and one
        // construct.
        uint32_t count = 0;
        if (inst->op == OpTypeStruct)
            count = static_cast<uint32_t>(inst->operands.size() - 1);
        else if (inst->op == OpTypeArray && m_Constants.count(inst->operands[2]))
            count = m_Constants.at(inst->operands[2]);
        else
        {
            error = "unsupported integer member in a constant buffer";
            return false;
        }
        // Checked at each nesting level, because arrays inside arrays multiply. The length limit
        // also keeps the construct's operand count well within the 16 bits that the instruction
        // word has for it.
        if (count > k_MaxArrayLength || out.size() + count > k_MaxAddedInstructions)
        {
            error = "a constant buffer array is too long";
            return false;
        }
        std::vector<uint32_t> parts;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t elementType = inst->op == OpTypeStruct ? inst->operands[i + 1] : inst->operands[1];
            uint32_t extracted = NewId();
            out.push_back({OpCompositeExtract, {Convert(elementType, m_FirstFunction), extracted, source, i}});
            // A piece without integers is used as extracted.
            if (Convert(elementType, m_FirstFunction) == elementType)
            {
                parts.push_back(extracted);
                continue;
            }
            uint32_t restored = NewId();
            if (!Restore(elementType, extracted, restored, out, error))
                return false;
            parts.push_back(restored);
        }
        // Added after the loop, so that the parts are defined ahead of the instruction that uses
        // them.
        Inst construct{OpCompositeConstruct, {type, target}};
        construct.operands.insert(construct.operands.end(), parts.begin(), parts.end());
        out.push_back(std::move(construct));
        return true;
    }

    bool RewriteFunctions(std::string& error)
    {
        std::vector<Inst> body;
        for (size_t i = m_FirstFunction; i < m_Insts.size(); ++i)
        {
            Inst inst = m_Insts[i];
            switch (inst.op)
            {
            case OpAccessChain:
            case OpInBoundsAccessChain:
            {
                // Chains that start at any other pointer are copied through untouched.
                auto base = m_Tracked.find(inst.operands[2]);
                if (base == m_Tracked.end())
                    break;
                uint32_t type = base->second;
                // Follows the indices through the original types. In a block of float3 and int,
                // constant index 1 leads to int.
                for (size_t k = 3; k < inst.operands.size(); ++k)
                    if (!Step(type, inst.operands[k], type))
                    {
                        error = "unsupported access into a constant buffer";
                        return false;
                    }
                // The derived pointer is tracked as well, so a further chain or a load through it
                // is recognised. The table keeps the original type, while the instruction's result
                // type becomes a pointer to the float twin.
                m_Tracked[inst.operands[1]] = type;
                uint32_t converted = Convert(type, m_FirstFunction);
                if (converted != type)
                    inst.operands[0] = UniformPointer(converted);
                break;
            }
            case OpLoad:
            {
                auto pointer = m_Tracked.find(inst.operands[2]);
                if (pointer == m_Tracked.end())
                    break;
                uint32_t type = pointer->second;
                uint32_t converted = Convert(type, m_FirstFunction);
                if (converted == type)
                    break;
                // The load gets a new result id and the restored value takes over the old one, so
                // later uses need no change. A load of int %7 becomes a load of float %90 followed
                // by a bit cast of %90 to int %7.
                uint32_t original = inst.operands[1];
                uint32_t loaded = NewId();
                inst.operands[0] = converted;
                inst.operands[1] = loaded;
                body.push_back(inst);
                if (!Restore(type, loaded, original, body, error))
                    return false;
                continue;
            }
            case OpStore:
            case OpCopyMemory:
            case OpCopyObject:
            case OpPtrAccessChain:
            case OpFunctionCall:
                // These instructions would use the pointer with its old integer pointee, which no
                // longer matches. Pointers to parts made of floats alone may pass.
                for (uint32_t operand : inst.operands)
                {
                    auto pointer = m_Tracked.find(operand);
                    if (pointer != m_Tracked.end() && Convert(pointer->second, m_FirstFunction) != pointer->second)
                    {
                        error = "a constant buffer that mixes integers and floats is used through a pointer";
                        return false;
                    }
                }
                break;
            default:
                break;
            }
            body.push_back(std::move(inst));
        }
        // Only the part from the first function on is replaced, so the type positions and the
        // insertion points, none of which lies beyond it, still hold.
        m_Insts.resize(m_FirstFunction);
        m_Insts.insert(m_Insts.end(), body.begin(), body.end());
        return true;
    }

    void Emit()
    {
        // Decorations have to stand before the type declarations, so the copies go right behind
        // the last one the module has.
        size_t lastDecoration = 0;
        for (size_t i = 0; i < m_FirstFunction; ++i)
            if (m_Insts[i].op == OpDecorate || m_Insts[i].op == OpMemberDecorate || m_Insts[i].op == 5632 ||
                m_Insts[i].op == 5633)
                lastDecoration = i + 1;
        std::vector<uint32_t> out(m_Spirv.begin(), m_Spirv.begin() + 5);
        auto put = [&out](const Inst& inst) {
            // The count includes the leading word itself: a bit cast with three operands starts
            // with 4 << 16 | 124.
            out.push_back(uint32_t(inst.operands.size() + 1) << 16 | inst.op);
            out.insert(out.end(), inst.operands.begin(), inst.operands.end());
        };
        // Runs one step past the end, since in a module without functions the insertion point can
        // equal the instruction count.
        for (size_t i = 0; i <= m_Insts.size(); ++i)
        {
            auto inserted = m_Inserts.find(i);
            if (inserted != m_Inserts.end())
                for (const Inst& inst : inserted->second)
                    put(inst);
            if (i == lastDecoration)
                for (const Inst& inst : m_AddedDecorations)
                    if (inst.op != OpMemberName)
                        put(inst);
            if (i < m_Insts.size())
                put(m_Insts[i]);
        }
        out[3] = m_Bound;
        m_Spirv = std::move(out);
    }

    // The caller's words, read by Parse and replaced by Emit.
    std::vector<uint32_t>& m_Spirv;
    std::vector<Inst> m_Insts;
    // Next free id.
    uint32_t m_Bound = 0;
    size_t m_FirstFunction = 0;
    // Type id to its position in the instruction list.
    std::unordered_map<uint32_t, size_t> m_TypeAt;
    std::unordered_map<uint32_t, uint32_t> m_Constants;
    std::set<uint32_t> m_Blocks;
    std::unordered_map<uint32_t, uint32_t> m_Tracked; // pointer id -> original pointee type
    // Block id to the member types it had before ConvertBlock.
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_OriginalMembers;
    std::unordered_map<uint32_t, uint32_t> m_Converted;
    // Cached results; a mixed block keeps the kinds it had before its conversion.
    std::unordered_map<uint32_t, uint32_t> m_Kinds;
    std::set<uint32_t> m_Visiting;
    std::string m_TypeError;
    std::unordered_map<uint32_t, uint32_t> m_AddedPointers;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_AddedVectors;
    uint32_t m_AddedFloat = 0;
    // Position to the instructions to be written just ahead of it, in the order they were queued.
    std::map<size_t, std::vector<Inst>> m_Inserts;
    std::vector<Inst> m_AddedDecorations;
};
}

// Changes the words only when it returns true; a module without a mixed block also gives true and
// is left as it was.
bool MakeUniformBlocksFloat(std::vector<uint32_t>& spirv, std::string& error)
{
    return Pass(spirv).Run(error);
}
}
