/*
 * Cuts an engine message to its first line, or runs an action and returns the first line of what
 * it throws.
 */
#include "support/FirstLine.h"

#include "Utilities/Exception.h"

#include <gtest/gtest.h>

namespace test {

std::string firstLine(const std::string& text) {
    // Without a newline, find gives npos, and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

std::string firstLine(const std::exception& e) {
    return firstLine(std::string(e.what()));
}

std::string firstLine(const std::function<void()>& action, const std::string& origin) {
    try {
        action();
    } catch (const dun::Util::Exception& e) {
        const std::string text = e.what();
        if (!origin.empty()) {
            // A missing origin adds a test failure, but the line is still returned.
            EXPECT_NE(text.find(origin), std::string::npos) << text;
        }
        return firstLine(text);
    }
    return "<no exception>";
}

} // namespace test
