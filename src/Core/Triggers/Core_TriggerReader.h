#pragma once
#include <string>
#include <vector>

namespace Vireo
{
class Object;

// Tracks where the trigger readers are inside a saved form, so a refusal names
// the element ("Triggers[2] \"Open gate\" / Actions.Actions[1] / Type"). The
// first failure of a read is kept; the outermost reader reports it.
class TriggerReader
{
public:
    // Adds a path segment for the life of the scope.
    class Scope
    {
    public:
        explicit Scope(std::string segment);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Opened by every public reader: the outermost one prints the failure, if
    // any, when it ends (unless a caller takes it first with TakeFailure).
    class Session
    {
    public:
        Session();
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        bool m_Outermost;
    };

    // Records a failure at key of the current element (the first one wins); returns false.
    static bool Fail(const std::string& key, const std::string& reason);
    static bool HasFailed();
    // The recorded failure ("path / key: reason"), cleared; "" when none.
    static std::string TakeFailure();

    // The string member of a composition; null when absent or not a string.
    static const std::string* StringMember(const Object& form, const char* key);
    static const Object* Member(const Object& form, const char* key);
    // Reads a string member into out; an absent one leaves out as it is, any
    // other kind is a failure.
    static bool ReadString(const Object& form, const char* key, std::string& out);
};
} // namespace Vireo
