// Registry values through the platform layer: the same cases against the real registry (under
// wine) and against the host's stand-in, so that the stand-in behaves as the platform does.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/platform.h"

namespace registrycases {

using kx::RegistryRoot;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr char kKey[] = "Software\\KAXON\\KX Platform Test";
constexpr char kSub[] = "Software\\KAXON\\KX Platform Test\\Lock";

inline std::string LastSentence() {
    char text[600];
    kx::DescribePlatformError(kx::LastPlatformError(), text, sizeof text);
    return text;
}

inline void Fresh() {
    kx::RegistryDeleteKey(kUser, kSub);
    kx::RegistryDeleteKey(kUser, kKey);
}

TEST(RegistrySeam, ValuesReadBackAsWrittenAndOnlyAsTheirType) {
    Fresh();
    char text[32] = "keep";
    uint32_t number = 7;
    kx::ClearPlatformError();
    EXPECT_FALSE(kx::RegistryKeyExists(kUser, kKey));
    EXPECT_FALSE(kx::RegistryReadText(kUser, kKey, "Name", text, sizeof text));
    EXPECT_EQ(kx::LastPlatformError().failure, kx::PlatformFailure::None);

    ASSERT_TRUE(kx::RegistryWriteText(kUser, kKey, "Name", "Invoice"));
    ASSERT_TRUE(kx::RegistryWriteDword(kUser, kKey, "Count", 0x12345678u));
    ASSERT_TRUE(kx::RegistryWriteText(kUser, kKey, "Empty", ""));
    EXPECT_TRUE(kx::RegistryKeyExists(kUser, kKey));

    EXPECT_TRUE(kx::RegistryReadText(kUser, kKey, "name", text, sizeof text));  // any case
    EXPECT_STREQ(text, "Invoice");
    EXPECT_TRUE(kx::RegistryReadDword(kUser, kKey, "Count", &number));
    EXPECT_EQ(number, 0x12345678u);
    EXPECT_TRUE(kx::RegistryReadText(kUser, kKey, "Empty", text, sizeof text));
    EXPECT_STREQ(text, "");

    // A value of another type, or one larger than the buffer, leaves the output as it was.
    std::strcpy(text, "keep");
    number = 7;
    EXPECT_FALSE(kx::RegistryReadText(kUser, kKey, "Count", text, sizeof text));
    EXPECT_FALSE(kx::RegistryReadDword(kUser, kKey, "Name", &number));
    EXPECT_FALSE(kx::RegistryReadText(kUser, kKey, "Name", text, 4));
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(number, 7u);

    // The raw bytes as stored, with their type.
    unsigned char raw[16];
    uint32_t got = 0, type = 0;
    EXPECT_TRUE(kx::RegistryReadValue(kUser, kKey, "Name", raw, sizeof raw, &got, &type));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(type, uint32_t{kx::kRegText});
    EXPECT_EQ(std::memcmp(raw, "Invoice", 8), 0);
    EXPECT_FALSE(kx::RegistryReadValue(kUser, kKey, "Name", raw, 7, &got, &type));

    // A value or key that is not there is an answer: it does not replace the error kept before.
    kx::NotePlatformError(kx::PlatformCall::OpenFile, "C:\\kept", nullptr, 2);
    EXPECT_FALSE(kx::RegistryReadText(kUser, kKey, "Missing", text, sizeof text));
    EXPECT_FALSE(kx::RegistryReadText(kUser, "Software\\KAXON\\No Such Key", "Name", text, sizeof text));
    EXPECT_EQ(LastSentence(), "C:\\kept does not exist");
    EXPECT_TRUE(kx::RegistryDeleteValue(kUser, kKey, "Name"));
    EXPECT_FALSE(kx::RegistryReadText(kUser, kKey, "Name", text, sizeof text));
    EXPECT_FALSE(kx::RegistryDeleteValue(kUser, kKey, "Name"));
    Fresh();
}

TEST(RegistrySeam, CreatingAKeySaysWhetherThisCallMadeIt) {
    Fresh();
    EXPECT_EQ(kx::RegistryCreateKey(kUser, kSub), kx::KeyCreation::Created);  // and the key above
    EXPECT_EQ(kx::RegistryCreateKey(kUser, kSub), kx::KeyCreation::Existed);
    EXPECT_EQ(kx::RegistryCreateKey(kUser, kKey), kx::KeyCreation::Existed);
    EXPECT_FALSE(kx::RegistryDeleteKey(kUser, kKey));  // a key below it
    EXPECT_TRUE(kx::RegistryKeyExists(kUser, kKey));
    EXPECT_TRUE(kx::RegistryDeleteKey(kUser, kSub));
    EXPECT_FALSE(kx::RegistryDeleteKey(kUser, kSub));
    EXPECT_EQ(kx::LastPlatformError().call, kx::PlatformCall::DeleteKey);
    EXPECT_EQ(kx::LastPlatformError().failure, kx::PlatformFailure::NotFound);
    EXPECT_EQ(kx::RegistryCreateKey(kUser, kSub), kx::KeyCreation::Created);
    Fresh();
    EXPECT_FALSE(kx::RegistryKeyExists(kUser, kKey));
}

}  // namespace registrycases
