/*
 * Checks that protected data comes back unchanged, that protecting twice gives different blobs,
 * and that damaged or foreign blobs are refused. Each case turns text into bytes, passes them
 * through dpapi::protect and compares what dpapi::unprotect returns or throws. The cases share no
 * state, and main runs them one by one.
 */
#include "app/base/dpapi_win.h"
#include "tests/win32/check.h"

#include <algorithm>
#include <string>

namespace {

std::vector<unsigned char> bytesOf(const std::string &text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

void roundTrip()
{
    // The explicit length of 10 keeps the zero bytes at both ends of the binary sample, which a
    // plain literal would cut at the first one.
    const std::string samples[] = {
        std::string(),
        "velmora_token value",
        "沃岚通 private key ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop=",
        std::string("\0\1\2binary\0", 10),
        std::string(100000, 'k'),
    };
    for (const std::string &sample : samples) {
        const auto plain = bytesOf(sample);
        auto blob = dpapi::protect(plain);
        CHECK(!blob.empty());
        CHECK(blob != plain);
        // Leaves out the empty sample: searching for an empty range matches at the start, so the
        // check would fail.
        if (sample.size() >= 8)
            CHECK(std::search(blob.begin(), blob.end(), plain.begin(), plain.end()) == blob.end());
        auto back = dpapi::unprotect(blob);
        CHECK(back == plain);
        dpapi::secureZero(back);
        CHECK(std::all_of(back.begin(), back.end(), [](unsigned char c) { return c == 0; }));
    }
}

// The same input twice gives different protected bytes (fresh salt), both readable.
void protectIsSalted()
{
    const auto plain = bytesOf("same secret");
    const auto a = dpapi::protect(plain);
    const auto b = dpapi::protect(plain);
    CHECK(a != b);
    CHECK(dpapi::unprotect(a) == plain);
    CHECK(dpapi::unprotect(b) == plain);
}

// Only a DpapiError with the expected text counts as a refusal; other exception types pass through
// to main.
bool unprotectFails(const std::vector<unsigned char> &blob)
{
    try {
        dpapi::unprotect(blob);
        return false;
    } catch (const dpapi::DpapiError &e) {
        return std::string(e.what()).find("无法解密") != std::string::npos;
    }
}

void tamperedFails()
{
    const auto plain = bytesOf("token-that-must-not-be-forged");
    const auto blob = dpapi::protect(plain);
    // Any flipped byte of the encrypted payload or its signature, which fill the end of the blob.
    int accepted = 0;
    for (size_t at = blob.size() - 40; at < blob.size(); ++at) {
        // A fresh copy each round keeps the damage to a single bit.
        auto tampered = blob;
        tampered[at] ^= 0x01;
        if (!unprotectFails(tampered)) {
            ++accepted;
            std::printf("  flipped byte %zu of %zu was accepted\n", at, blob.size());
        }
    }
    CHECK_EQ(accepted, 0);
    CHECK(unprotectFails(std::vector<unsigned char>(blob.begin(), blob.begin() + blob.size() / 2)));
    CHECK(unprotectFails(bytesOf("not protected data at all")));
    CHECK(unprotectFails({}));
}

} // namespace

int main()
{
    for (auto test : {roundTrip, protectIsSalted, tamperedFails}) {
        // Catching inside the loop lets the remaining tests run after one has thrown.
        try {
            test();
        } catch (const std::exception &e) {
            CHECK(!"unexpected exception");
            std::printf("  %s\n", e.what());
        }
    }
    return check::finish();
}
