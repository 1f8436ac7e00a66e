#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The fields of a host parameter split at a separator, empty ones kept ("a;;b" has
// three, "" has one), read in place: a text of many separators costs a scan of it,
// never a list as long as the text.

// The first N fields, and how many there are in all.
template <std::size_t N>
class LeadingFields {
public:
    LeadingFields(std::string_view text, char separator)
        : m_Count(1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), separator))) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const std::size_t at = text.find(separator, start);
            if (at == std::string_view::npos) {
                m_Fields[i] = text.substr(start);
                break;
            }
            m_Fields[i] = text.substr(start, at - start);
            start = at + 1;
        }
    }
    std::size_t size() const { return m_Count; }
    // Field i, for i below N and size().
    std::string_view operator[](std::size_t i) const { return m_Fields[i]; }

private:
    std::size_t m_Count;
    std::array<std::string_view, N> m_Fields{};
};

// Calls visit(field) for each field in order while it returns true; false when it
// returned false for one.
template <class Visit>
bool ForEachField(std::string_view text, char separator, Visit&& visit) {
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        if (!visit(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start))) return false;
        if (at == std::string_view::npos) return true;
        start = at + 1;
    }
}
