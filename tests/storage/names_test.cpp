// The storage's name rule and the preview page's address.
#include <gtest/gtest.h>

#include <string>

#include "storage/names.h"
#include "storage/preview.h"

namespace {

TEST(StorageNames, OnlyWhatThePrintersStorageAccepts) {
    const std::string longest(24, 'x'), tooLong(25, 'x');
    for (const char *ok : {"A", "FORM1", "Form_1", "a-b", "!%'()", longest.c_str()})
        EXPECT_TRUE(kx::IsRegistrableFormName(ok)) << ok;
    for (const char *bad : {"", "a b", "a.b", "a\\b", "a/b", "\xe9t\xe9", "a\tb", tooLong.c_str()})
        EXPECT_FALSE(kx::IsRegistrableFormName(bad)) << bad;
    EXPECT_FALSE(kx::IsRegistrableFormName(nullptr));
}

TEST(FormPreview, AddressOfAStoredFormsPage) {
    char url[64];
    ASSERT_TRUE(kx::FormPreviewAddress("127.0.0.5", "FORM1", url, sizeof url));
    EXPECT_STREQ(url, "http://127.0.0.5/formpreview.cgi?form=FORM1");
    ASSERT_TRUE(kx::FormPreviewAddress("127.0.0.5", nullptr, url, sizeof url));
    EXPECT_STREQ(url, "http://127.0.0.5/formpreview.cgi?form=");
    // A "%" in a name is the name's own, not an escape.
    ASSERT_TRUE(kx::FormPreviewAddress("h", "100%41", url, sizeof url));
    EXPECT_STREQ(url, "http://h/formpreview.cgi?form=100%2541");
    ASSERT_TRUE(kx::FormPreviewAddress("h", "a&b=c d", url, sizeof url));
    EXPECT_STREQ(url, "http://h/formpreview.cgi?form=a%26b%3Dc%20d");
    char small[20] = "x";
    EXPECT_FALSE(kx::FormPreviewAddress("127.0.0.5", "FORM1", small, sizeof small));
    EXPECT_STREQ(small, "");
}

}  // namespace
