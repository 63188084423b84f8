#include "Managers/ConfigManager.h"

#include "Utilities/Exception.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using dun::Media::Config;
using String = dun::Util::BasicString<char>;

namespace {

Config configOf(const std::string& text) {
    Config config;
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

std::string firstLine(const std::function<void()>& action) {
    try {
        action();
    } catch (const dun::Util::Exception& e) {
        const std::string text = e.what();
        return text.substr(0, text.find('\n'));
    }
    return "<no exception>";
}

} // namespace

TEST(TypedLookups, ReturnValues) {
    Config config = configOf("[S]\nname = Hall\nhalf = 3.5\nseven =  7 \nfront = 12abc");
    EXPECT_EQ(getStringOrThrow(config, String("S"), String("name"), String()).toStdString(), "Hall");
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("half"), String()), 3.5f);
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("seven"), String()), 7.f);
    EXPECT_FLOAT_EQ(getNumberOrThrow(config, String("S"), String("front"), String()), 12.f);
}

TEST(TypedLookups, MessagesNameKeySectionValueAndContext) {
    Config config = configOf("[S]\nword = abc\nblank =\nhuge = 1e999");
    const String context("[map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getStringOrThrow(config, String("S"), String("gone"), context); }),
              "Could not find \"gone\" key in configuration! [section=S][map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("T"), String("gone"), String()); }),
              "Could not find \"gone\" key in configuration! [section=T]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("word"), context); }),
              "\"word\" is not a valid number! [section=S][value=abc][map=Crypt][item=key]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("blank"), String()); }),
              "\"blank\" is not a valid number! [section=S][value=]");
    EXPECT_EQ(firstLine([&] { getNumberOrThrow(config, String("S"), String("huge"), String()); }),
              "\"huge\" is not a valid number! [section=S][value=1e999]");
}
