/*
 * Keeps one shared record of where nested readers stand in a saved form and of the first failure
 * they meet. Scopes push and pop path segments, sessions count how many readers are open, and Fail
 * joins the path, key and reason into one message, which the outermost session prints when it
 * ends.
 */
#include "Core/Triggers/Core_TriggerReader.h"

#include "Core/Core_ReadingContext.h"
#include "Util/Object.h"

#include <cstdio>

namespace Vireo
{
namespace
{
struct ReaderState
{
    std::vector<std::string> Path;
    std::string Failure;
    int Sessions = 0;
};

ReaderState& State()
{
    static ReaderState s_State;
    return s_State;
}
} // namespace

TriggerReader::Scope::Scope(std::string segment) { State().Path.push_back(std::move(segment)); }

TriggerReader::Scope::~Scope() { State().Path.pop_back(); }

// m_Outermost is set before the body raises the count, so only a session opened at count zero
// becomes the outermost.
TriggerReader::Session::Session() : m_Outermost(State().Sessions == 0) { ++State().Sessions; }

TriggerReader::Session::~Session()
{
    --State().Sessions;
    // An inner session leaves the failure recorded for the outermost one; an empty record means
    // success or that a caller took it.
    if (!m_Outermost || State().Failure.empty())
        return;
    const std::string where = ReadingContext::Describe();
    std::printf("Refusing a trigger element%s%s: %s\n", where.empty() ? "" : " in ", where.c_str(),
                TakeFailure().c_str());
    std::fflush(stdout);
}

bool TriggerReader::Fail(const std::string& key, const std::string& reason)
{
    ReaderState& state = State();
    if (!state.Failure.empty())
        return false;
    // The first segment names the element; the rest is the way into it.
    std::string text;
    // With the path "Triggers[2]", "Actions", "Type" and the key "Name", the text becomes
    // "Triggers[2] / Actions.Type / Name: " and then the reason.
    for (std::size_t i = 0; i < state.Path.size(); ++i)
    {
        if (i == 1)
            text += " / ";
        else if (i > 1)
            text += ".";
        text += state.Path[i];
    }
    if (!key.empty())
        text += text.empty() ? key : " / " + key;
    text += ": ";
    text += reason;
    state.Failure = std::move(text);
    return false;
}

bool TriggerReader::HasFailed() { return !State().Failure.empty(); }

std::string TriggerReader::TakeFailure()
{
    // A moved-from string has unspecified content, so the clear is what makes HasFailed false
    // again.
    std::string failure = std::move(State().Failure);
    State().Failure.clear();
    return failure;
}

const Object* TriggerReader::Member(const Object& form, const char* key)
{
    if (!form.IsComposition())
        return nullptr;
    auto found = form.FindChild(CStrRef(key));
    if (found == form.ChildrenEnd())
        return nullptr;
    return &found->GetValue();
}

const std::string* TriggerReader::StringMember(const Object& form, const char* key)
{
    const Object* member = Member(form, key);
    if (member == nullptr || !member->IsString())
        return nullptr;
    return &member->GetString();
}
bool TriggerReader::ReadString(const Object& form, const char* key, std::string& out)
{
    const Object* member = Member(form, key);
    if (member == nullptr)
        return true;
    if (!member->IsString())
        return Fail(key, "not a string");
    out = member->GetString();
    return true;
}
} // namespace Vireo
