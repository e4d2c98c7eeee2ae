// The storage's name rule, the storage numbers of a series of registrations, and the web
// preview address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printercomm/fmi.h"
#include "storage/numbers.h"
#include "storage/preview.h"

namespace {

TEST(StorageNames, RegistrableNames) {
    struct Row {
        std::string name;
        int ok;
    } rows[] = {
        {"Invoice", 1},        {"Letter_head", 1},  {"Letter head", 0}, {"A1", 1},
        {"!%'()-_", 1},        {"a.b", 0},          {"a&b", 0},         {"a+b", 0},
        {"", 0},               {std::string(24, 'x'), 1},                {std::string(25, 'x'), 0},
        {"caf\xe9", 0},        {"tab\there", 0},    {"0123456789", 1},  {"Z", 1},
    };
    for (const Row &r : rows) EXPECT_EQ(kx::IsRegistrableFormName(r.name.c_str()), r.ok) << r.name;
    EXPECT_EQ(kx::IsRegistrableFormName(nullptr), 0);
}

kx::StoredFormRecord Stored(const char *name, uint32_t number, bool valid = true) {
    kx::StoredFormRecord r{};
    std::strncpy(r.name, name, 24);
    if (valid) {
        kx::FMIRecord f{};
        f.storageNumber = number;
        kx::WriteFMIRecord(f, r.fmi);
        r.fmiLength = kx::kFMIRecordSize;
    }
    return r;
}

TEST(StorageNames, NumbersOfASeries) {
    // The storage holds 1 and 3 (and a form whose record is not valid, which holds nothing).
    std::vector<kx::StoredFormRecord> stored = {Stored("One", 1), Stored("Broken", 2, false), Stored("Three", 3)};
    kx::StorageNumberSeries series;
    std::vector<uint32_t> got;
    for (const char *name : {"A", "B", "C"})
        got.push_back(kx::FindFreeStorageNumber(stored.data(), 3, &series, name, 99));
    EXPECT_EQ(got, (std::vector<uint32_t>{2, 4, 5}));
    // A stored form of the same name keeps its number, which does not join the series.
    kx::StorageNumberSeries again;
    got.clear();
    for (const char *name : {"A", "Three", "Broken", "C"})
        got.push_back(kx::FindFreeStorageNumber(stored.data(), 3, &again, name, 99));
    EXPECT_EQ(got, (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(again.count, 3u);

    // Without a stored list the number given is used.
    EXPECT_EQ(kx::FindFreeStorageNumber(nullptr, 0, &series, "A", 7), 7u);
    EXPECT_EQ(kx::FindFreeStorageNumber(stored.data(), 0, &series, "A", 8), 8u);

    // All 200 in use: none is free.
    std::vector<kx::StoredFormRecord> full;
    for (uint32_t n = 1; n <= 199; ++n) full.push_back(Stored(("F" + std::to_string(n)).c_str(), n));
    kx::StorageNumberSeries last;
    EXPECT_EQ(kx::FindFreeStorageNumber(full.data(), 199, &last, "New", 1), 200u);
    EXPECT_EQ(kx::FindFreeStorageNumber(full.data(), 199, &last, "Newer", 1), 0u);
    EXPECT_EQ(kx::FindFreeStorageNumber(full.data(), 199, &last, "F17", 1), 17u);
}

TEST(StoragePreview, Addresses) {
    struct Row {
        const char *name;
        std::string url;
    } rows[] = {
        {"Invoice2", "http://192.0.2.7/formpreview.cgi?form=Invoice2"},
        {nullptr, "http://192.0.2.7/formpreview.cgi?form="},
        {"", "http://192.0.2.7/formpreview.cgi?form="},
        {"a b&c#d%e+f", "http://192.0.2.7/formpreview.cgi?form=a%20b%26c%23d%25e%2Bf"},
        {"(x)!'_-", "http://192.0.2.7/formpreview.cgi?form=%28x%29%21%27_-"},
        {"\xe9/?=", "http://192.0.2.7/formpreview.cgi?form=%E9%2F%3F%3D"},
    };
    for (const Row &r : rows) {
        char url[kx::kPreviewUrlSize];
        ASSERT_TRUE(kx::MakeFormPreviewUrl("192.0.2.7", r.name, url)) << r.url;
        EXPECT_EQ(url, r.url);
    }
    // The URL fills the buffer to its last character, and no further.
    const std::string head = "http://192.0.2.7/formpreview.cgi?form=";
    std::vector<char> url(kx::kPreviewUrlSize + 8, 'Z');
    std::string fits(kx::kPreviewUrlSize - 1 - head.size(), 'n');
    ASSERT_TRUE(kx::MakeFormPreviewUrl("192.0.2.7", fits.c_str(), url.data()));
    EXPECT_EQ(std::string(url.data()), head + fits);
    EXPECT_EQ(url[kx::kPreviewUrlSize], 'Z');
    EXPECT_FALSE(kx::MakeFormPreviewUrl("192.0.2.7", (fits + "n").c_str(), url.data()));
    EXPECT_STREQ(url.data(), "");
    EXPECT_EQ(url[kx::kPreviewUrlSize], 'Z');
    // An encoded byte that would be cut is refused whole.
    std::string almost(fits.size() - 2, 'n');
    EXPECT_FALSE(kx::MakeFormPreviewUrl("192.0.2.7", (almost + " ").c_str(), url.data()));
    EXPECT_TRUE(kx::MakeFormPreviewUrl("192.0.2.7", (almost.substr(1) + " ").c_str(), url.data()));
    // No address, no URL.
    EXPECT_FALSE(kx::MakeFormPreviewUrl("", "A", url.data()));
    EXPECT_FALSE(kx::MakeFormPreviewUrl(nullptr, "A", url.data()));
}

TEST(StoragePreview, OnlyNetworkPrintersOpen) {
    static std::vector<std::string> opened;
    kx::SetHostUrlHandler([](const char *url) {
        opened.push_back(url);
        return true;
    });
    // The host's printers answer on no channel: nothing is opened, and that is no failure.
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "P1", "KBAPI.DLL", "Invoice"), 1);
    EXPECT_TRUE(opened.empty());
    kx::SetHostUrlHandler(nullptr);
}

}  // namespace
