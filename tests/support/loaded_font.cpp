/*
 * The static initialiser runs the load once; the check after it fails later callers too.
 */
#include "support/loaded_font.h"

#include <gtest/gtest.h>

#include <string>

const Font& LoadedFont() {
    static Font font;
    static const bool loaded = [] {
        std::string error;
        const bool ok = font.Load(error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    EXPECT_TRUE(loaded);
    return font;
}
