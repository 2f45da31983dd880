/*
 * Remembers a variable's old value on construction and restores it on destruction.
 */
#include "support/scoped_variable.h"

#include <cstdlib>

namespace {
void SetOrUnset(const std::string& name, const char* value) {
    if (value == nullptr) {
        unsetenv(name.c_str());
    } else {
        setenv(name.c_str(), value, 1);
    }
}
}  // namespace

ScopedVariable::ScopedVariable(const char* variableName, const char* value) : name(variableName) {
    // Copied before the change, which may invalidate getenv's pointer; an empty value stays
    // distinct from an unset one.
    if (const char* old = std::getenv(variableName)) saved = old;
    SetOrUnset(name, value);
}

ScopedVariable::~ScopedVariable() { SetOrUnset(name, saved ? saved->c_str() : nullptr); }
