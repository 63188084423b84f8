/*
 * Checks the text that dun::Util::Exception builds: the message, then File, Function and Line,
 * each followed by a newline, even when the message is empty. DUN_THROW fills in the place from
 * the throw site. An exception raised inside BasicString names its header by a path from the
 * engine root.
 */
#include "Utilities/Exception.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using dun::Util::Exception;
using String = dun::Util::BasicString<char>;

TEST(Exception, TextFramesTheMessageWithThePlace) {
    const Exception e(String("Buffer is invalid!"), String("a"), String("f"), 7);
    EXPECT_STREQ(e.what(), "Buffer is invalid!\n[File=a]\n[Function=f]\n[Line=7]\n");
    const Exception empty(String(""), String("a"), String("f"), 7);
    EXPECT_STREQ(empty.what(), "\n[File=a]\n[Function=f]\n[Line=7]\n");
}

TEST(Exception, CopyOutlivesItsSource) {
    // The copy must own its text: its what() stays valid after the source is destroyed.
    auto original = std::make_unique<Exception>(String("Gone!"), String("x"), String("g"), 1);
    const Exception copy(*original);
    original.reset();
    EXPECT_STREQ(copy.what(), "Gone!\n[File=x]\n[Function=g]\n[Line=1]\n");
}

TEST(Exception, ThrowMacroNamesFileFunctionAndLine) {
    std::string text;
    int line = 0;
    try {
        // The expected line is the next one, where DUN_THROW expands.
        line = __LINE__ + 1;
        DUN_THROW(String("Something failed! [key=value]"));
    } catch (const std::exception& e) {
        text = e.what();
    }
    EXPECT_EQ(text.substr(0, text.find('\n')), "Something failed! [key=value]");
    EXPECT_NE(text.find("[File="), std::string::npos);
    EXPECT_NE(text.find("ExceptionTest.cpp]"), std::string::npos);
    // Function holds the full signature of the enclosing test body.
    EXPECT_NE(
        text.find("[Function=virtual void Exception_ThrowMacroNamesFileFunctionAndLine_Test::TestBody()]"),
        std::string::npos);
    EXPECT_NE(text.find("[Line=" + std::to_string(line) + "]\n"), std::string::npos);
}

TEST(Exception, EngineFilesAreNamedFromTheEngineRoot) {
    try {
        // Indexing past the end of a three-character String throws from inside BasicString.
        String("abc")[9];
        FAIL();
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("[File=include/utilities/BasicString.h]"), std::string::npos)
            << e.what();
    }
}
