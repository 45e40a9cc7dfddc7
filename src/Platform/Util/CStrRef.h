#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Vireo
{
// A non-owning view of text: a pointer to the first character and a 32-bit
// length. The text need not be null-terminated and must outlive the view.
class CStrRef
{
public:
    CStrRef() = default;
    CStrRef(const char* text) : m_Text(text ? text : ""), m_Length(text ? std::uint32_t(std::strlen(text)) : 0) {}
    CStrRef(const char* text, unsigned length) : m_Text(text ? text : ""), m_Length(text ? length : 0) {}
    CStrRef(const std::string& text) : m_Text(text.data()), m_Length(std::uint32_t(text.size())) {}
    CStrRef(std::string_view text) : m_Text(text.data()), m_Length(std::uint32_t(text.size())) {}

    // First character; not necessarily followed by a null character.
    const char* GetText() const { return m_Text; }
    unsigned GetLength() const { return m_Length; }
    bool IsEmpty() const { return m_Length == 0; }

    std::string_view View() const { return {m_Text, m_Length}; }
    operator std::string_view() const { return View(); }
    std::string ToString() const { return std::string(m_Text, m_Length); }

    bool operator==(const CStrRef& other) const { return View() == other.View(); }
    bool operator!=(const CStrRef& other) const { return View() != other.View(); }

private:
    const char* m_Text = "";
    std::uint32_t m_Length = 0;
};
}
