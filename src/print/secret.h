#pragma once

#include <QtGlobal>

#include <string.h>

#include <string>

namespace print {

// A password in memory, cleared from it when it is dropped or replaced, never given anywhere
// but to the print service.
class Secret final
{
public:
    Secret() = default;
    Secret(const char* text, std::size_t size)
        : m_text(text, size)
    {
    }
    Secret(const Secret& other)
        : m_text(other.m_text)
    {
    }
    Secret& operator=(const Secret& other)
    {
        if (this != &other) {
            wipe();
            m_text = other.m_text;
        }
        return *this;
    }
    ~Secret() { wipe(); }

    const char* text() const { return m_text.c_str(); }
    void wipe();
    bool isEmpty() const { return m_text.empty(); }

private:
    std::string m_text;
};

// Clears memory that held a password; the compiler may not leave it out.
inline void wipeMemory(void* data, std::size_t size)
{
    if (data && size > 0)
        explicit_bzero(data, size);
}

inline void Secret::wipe()
{
    wipeMemory(m_text.data(), m_text.size());
    m_text.clear();
}

} // namespace print
