#pragma once

#include <optional>
#include <string>

// An environment variable set (or, with a null value, unset) for as long as this lives; the
// value it had comes back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* variableName, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};
