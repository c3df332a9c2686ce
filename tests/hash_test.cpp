#include <gtest/gtest.h>

#include <string>

#include "hash/sha256.h"
#include "hash/siphash.h"

// FIPS 180-4's examples (one block, two blocks, a million bytes), and each
// length at which the padding takes one block more, worked out by
// Python's hashlib.
TEST(Sha256Test, GivesThePublishedDigests)
{
    const struct {
        std::string message;
        const char *digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sha256Hex(c.message.data(), c.message.size()), c.digest) << c.message.size() << " bytes";
}

// SipHash-2-4 with the key 00 01 ... 0f on the messages 00 01 ... (n - 1):
// the paper's example (n = 15, Appendix A), and the others worked out by
// OpenSSL's SIPHASH, of 8 and of 16 bytes, read little-endian.
TEST(SipHashTest, GivesThePublishedDigests)
{
    SipKey key;
    uint8_t message[64];
    for (int i = 0; i < 16; ++i)
        key.bytes[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < 64; ++i)
        message[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(sipHash64(&key, message, 15), 0xa129ca6149be45e5ull);
    const struct {
        size_t size;
        uint64_t hash;
        uint64_t low, high;
    } cases[] = {
        {0, 0x726fdb47dd0e0e31ull, 0xe6a825ba047f81a3ull, 0x930255c71472f66dull},
        {1, 0x74f839c593dc67fdull, 0x44af996bd8c187daull, 0x45fc229b11597634ull},
        {7, 0xab0200f58b01d137ull, 0x53c1dbd8beebf1a1ull, 0x3982f01fa64ab8c0ull},
        {8, 0x93f5f5799a932462ull, 0x61f55862baa9623bull, 0xb49714f364e2830full},
        {15, 0xa129ca6149be45e5ull, 0x11a8b03399e99354ull, 0xd9c3cf970fec087eull},
        {16, 0x3f2acc7f57c29bdbull, 0xbb54b067caa4e26eull, 0x77052385bf1533fdull},
        {63, 0x958a324ceb064572ull, 0x4a83502f77d15051ull, 0x7cbd3f979a063e50ull},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sipHash64(&key, message, c.size), c.hash) << c.size << " bytes";
        const SipHash128 wide = sipHash128(&key, message, c.size);
        EXPECT_EQ(wide.low, c.low) << c.size << " bytes";
        EXPECT_EQ(wide.high, c.high) << c.size << " bytes";
    }
}
