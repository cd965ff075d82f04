// The program set's manifest, its signature and the set's check.
#include "updatetestutil.h"

using namespace update;

namespace {

// Has the shape of a hash, 64 lower-case hex digits, which is all the parser can judge: it sees
// only the manifest's text and never the files.
const std::string kHash(64, 'a');

TEST(Manifest, ParsesWhatFormatWrites) {
    Manifest m;
    m.program = "Pintavo";
    m.version = 2001;
    // The second entry has size 0 and a blank in its name, so an empty file must come through the
    // round trip as well as a filled one.
    m.files = {{Sha256Hex("abc"), 3, "Pintavo"}, {Sha256Hex(""), 0, "program files.zip"}};
    const std::optional<Manifest> back = ParseManifest(FormatManifest(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->program, "Pintavo");
    EXPECT_EQ(back->version, 2001);
    ASSERT_EQ(back->files.size(), 2u);
    EXPECT_EQ(back->files[1].name, "program files.zip"); // the name is the rest of the line
    // The published SHA-256 of "abc", written out so that the hash is held against a fixed value
    // and not only against itself.
    EXPECT_EQ(back->files[0].sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(back->files[0].size, 3u);
    // Windows line ends and a missing last line end read the same.
    const std::optional<Manifest> crlf =
        ParseManifest("pintavo-update 1\r\nprogram P\r\nversion 5\r\n" + kHash + " 7 a.bin");
    ASSERT_TRUE(crlf);
    // at() throws on an empty list, so a lost entry fails the test instead of reading past the
    // end.
    EXPECT_EQ(crlf->files.at(0).name, "a.bin");
    EXPECT_EQ(crlf->files.at(0).size, 7u);
}

TEST(Manifest, RefusesMalformedText) {
    // The three header lines with good values, so that a case which appends to them is refused for
    // what it appends.
    const std::string head = "pintavo-update 1\nprogram Pintavo\nversion 1001\n";
    struct Case {
        const char* why;
        std::string text;
    };
    // The numbers sit at the edges. 4294967296 is 2^32 and would wrap to 0 in 32 bits,
    // 1099511627777 is 2^40 + 1, and the twenty nines exceed 64 bits, so the conversion itself
    // must notice the overflow. The entry listed twice has sizes 1 and 2: a repeated name is
    // enough for a refusal, whatever else differs.
    const Case cases[] = {
        {"empty", ""},
        {"other format", "pintavo-update 2\nprogram Pintavo\nversion 1001\n"},
        {"no version", "pintavo-update 1\nprogram Pintavo\n"},
        {"program with folder", "pintavo-update 1\nprogram ../Pintavo\nversion 1001\n"},
        {"version zero", "pintavo-update 1\nprogram Pintavo\nversion 0\n"},
        {"negative version", "pintavo-update 1\nprogram Pintavo\nversion -5\n"},
        {"version beyond 32 bits", "pintavo-update 1\nprogram Pintavo\nversion 4294967296\n"},
        {"version with blank", "pintavo-update 1\nprogram Pintavo\nversion  1001\n"},
        {"upper-case hash", head + std::string(64, 'A') + " 1 a\n"},
        {"short hash", head + std::string(63, 'a') + " 1 a\n"},
        {"no size", head + kHash + " a\n"},
        {"signed size", head + kHash + " -1 a\n"},
        {"size beyond bound", head + kHash + " 1099511627777 a\n"},
        {"huge size", head + kHash + " 99999999999999999999 a\n"},
        {"name with folder", head + kHash + " 1 sub/a\n"},
        {"name with backslash", head + kHash + " 1 sub\\a\n"},
        {"name with drive", head + kHash + " 1 C:a\n"},
        {"name dot-dot", head + kHash + " 1 ..\n"},
        {"empty name", head + kHash + " 1 \n"},
        {"manifest listed", head + kHash + " 1 update.manifest\n"},
        {"signature listed", head + kHash + " 1 update.manifest.sig\n"},
        {"listed twice", head + kHash + " 1 a\n" + kHash + " 2 a\n"},
        {"blank line", head + "\n" + kHash + " 1 a\n"},
        {"too large", head + std::string(kMaxManifestBytes, 'x')},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseManifest(c.text, &error)) << c.why;
        // A refusal must also give its reason, since callers can pass on only what stands in the
        // error text.
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

TEST(Manifest, FileCountIsBounded) {
    std::string text = "pintavo-update 1\nprogram P\nversion 1\n";
    // The <= makes one entry more than the limit. Each name carries its number, so the list is not
    // refused for a repeated name instead.
    for (size_t i = 0; i <= kMaxManifestFiles; ++i)
        text += kHash + " 1 f" + std::to_string(i) + "\n";
    EXPECT_FALSE(ParseManifest(text));
}

TEST(Manifest, PlainFileNames) {
    // Leading dots are fine in "..x" and ".hidden"; only the whole names "." and ".." are refused
    // below.
    for (const char* name : {"Pintavo", "libArkeva.so", "a b.zip", "..x", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "a\tb", "/x"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    // 256 characters is one more than the 255 bytes that common Linux file systems allow in a
    // name.
    EXPECT_FALSE(IsPlainFileName(std::string(256, 'a')));
}

TEST(Keys, WrittenPairLoadsBackAndSecretIsPrivate) {
    TempFolder dir;
    const KeyPair keys = GenerateKeyPair();
    ASSERT_TRUE(WriteKeyPair(dir / "devkey", keys));
    // Mode 0600 lets only the owner read or write the secret half.
    EXPECT_EQ(ModeOf(dir / "devkey/update.sec"), 0600u);
    const std::optional<KeyPair> back = LoadKeyPair(dir / "devkey");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->publicKey, keys.publicKey);
    EXPECT_EQ(back->secretKey, keys.secretKey);
    // A public half of another pair does not belong to the secret one.
    const KeyPair other = GenerateKeyPair();
    // Only the public file is replaced. Both halves are well formed by themselves, so the refusal
    // must come from comparing them.
    WriteFile(dir / "devkey/update.pub", KeyHex(other) + "\n");
    EXPECT_FALSE(LoadKeyPair(dir / "devkey"));
    WriteFile(dir / "devkey/update.pub", "zz\n");
    EXPECT_FALSE(LoadKeyPair(dir / "devkey"));
    EXPECT_FALSE(LoadKeyPair(dir / "missing"));
}

TEST(Keys, BuildKeyIsTheDevelopmentKeyOrGiven) {
    const std::string_view key = BuildUpdatePublicKey();
    // A build without a key says "none", which is not hex, so there is nothing to decode and the
    // test ends here.
    if (key == "none") {
        EXPECT_FALSE(BuildHasUpdateKey());
        return;
    }
    EXPECT_TRUE(BuildHasUpdateKey());
    PublicKey pk{};
    ASSERT_TRUE(FromHex(key, pk.data(), pk.size())) << key;
    // The folder is named only when the build uses a development key. For a key given from
    // elsewhere, the decoding above is all that can be checked.
    if (!BuildDevKeyFolder().empty()) {
        const std::optional<KeyPair> dev = LoadKeyPair(std::string(BuildDevKeyFolder()));
        ASSERT_TRUE(dev) << BuildDevKeyFolder();
        // The built-in key must match the pair on disk, or sets signed with that folder's secret
        // key would be refused by this build.
        EXPECT_EQ(dev->publicKey, pk);
        EXPECT_EQ(ModeOf(fs::path(std::string(BuildDevKeyFolder())) / "update.sec"), 0600u);
    }
}

TEST(Signature, DetachedSignatureCoversEveryByte) {
    const KeyPair keys = GenerateKeyPair();
    const std::string text = "pintavo-update 1\nprogram P\nversion 1\n";
    const Signature sig = SignManifest(text, keys.secretKey);
    // The verifier takes the signature as raw bytes in a string, as they are read from the
    // signature file.
    const std::string sigBytes(sig.begin(), sig.end());
    EXPECT_TRUE(VerifyManifestSignature(text, sigBytes, keys.publicKey));
    std::string changed = text;
    // Index 30 is the "s" of "version": the first line takes 17 bytes and the second 10, so the
    // third starts at 27. Flipping the lowest bit turns it into "r", a change of a single bit.
    changed[30] ^= 1;
    EXPECT_FALSE(VerifyManifestSignature(changed, sigBytes, keys.publicKey));
    EXPECT_FALSE(VerifyManifestSignature(text, sigBytes.substr(1), keys.publicKey));
    EXPECT_FALSE(VerifyManifestSignature(text, sigBytes, GenerateKeyPair().publicKey));
}

// One program set checked against the build's key, the announced and the installed version.
TEST(VerifyUpdateSet, Table) {
    const KeyPair keys = GenerateKeyPair();
    const KeyPair otherKeys = GenerateKeyPair();
    // The check hashes bytes and does not open archives, so program.zip need not be a real ZIP.
    const std::map<std::string, std::string> files = {{"Refreno", "#!/bin/sh\n"},
                                                      {"program.zip", std::string(5000, 'z')}};
    struct Case {
        const char* name;
        // Damages the signed set before the check; null leaves it as it was made.
        std::function<void(const fs::path&)> change;
        std::string key; // "" the set's key
        int announced;
        int installed;
        VerifyResult expected;
        std::string file;
    };
    // Rows are built so that one check decides. "changed byte" keeps the 5000 bytes (4999 + 1), so
    // only the hash differs, while "longer file" grows from 10 to 11 bytes and is caught by its
    // size. A version of -1 turns off that comparison.
    const Case cases[] = {
        {"valid", nullptr, "", 2002, 2001, VerifyResult::Ok, ""},
        {"valid without version checks", nullptr, "", -1, -1, VerifyResult::Ok, ""},
        {"changed byte",
         [](const fs::path& d) { WriteFile(d / "program.zip", std::string(4999, 'z') + "y"); }, "", 2002,
         2001, VerifyResult::HashMismatch, "program.zip"},
        {"longer file", [](const fs::path& d) { WriteFile(d / "Refreno", "#!/bin/sh\n\n"); }, "", 2002, 2001,
         VerifyResult::SizeMismatch, "Refreno"},
        {"listed file missing", [](const fs::path& d) { fs::remove(d / "Refreno"); }, "", 2002, 2001,
         VerifyResult::FileMissing, "Refreno"},
        {"listed file is a symlink",
         [](const fs::path& d) {
             // The link leads to the right bytes, so it is refused for being a link. The file
             // "real" is unlisted too, but the listed name is reported first.
             fs::rename(d / "Refreno", d / "real");
             fs::create_symlink("real", d / "Refreno");
         },
         "", 2002, 2001, VerifyResult::FileMissing, "Refreno"},
        {"unlisted file", [](const fs::path& d) { WriteFile(d / "extra.so", "x"); }, "", 2002, 2001,
         VerifyResult::UnlistedFile, "extra.so"},
        {"manifest edited after signing",
         [](const fs::path& d) {
             std::string text = ReadFile(d / "update.manifest");
             // The announced version of this row is 2003 as well, so the edited text would match
             // it and only the signature gives the edit away.
             text.replace(text.find("version 2002"), 12, "version 2003");
             WriteFile(d / "update.manifest", text);
         },
         "", 2003, 2001, VerifyResult::BadSignature, ""},
        {"signature missing", [](const fs::path& d) { fs::remove(d / "update.manifest.sig"); }, "", 2002,
         2001, VerifyResult::BadSignature, ""},
        {"manifest missing", [](const fs::path& d) { fs::remove(d / "update.manifest"); }, "", 2002, 2001,
         VerifyResult::NoManifest, ""},
        {"another key", nullptr, KeyHex(otherKeys), 2002, 2001, VerifyResult::BadSignature, ""},
        {"no newer version", nullptr, "", 2002, 2002, VerifyResult::NotNewer, ""},
        {"not the announced version", nullptr, "", 2003, 2001, VerifyResult::VersionMismatch, ""},
        {"keyless build", nullptr, "none", 2002, 2001, VerifyResult::NoKey, ""},
        {"empty key", nullptr, "-", 2002, 2001, VerifyResult::NoKey, ""},
        {"signed but malformed",
         [&keys](const fs::path& d) {
             WriteFile(d / "update.manifest", "pintavo-update 1\nprogram Pintavo\nversion 2002\nnonsense\n");
             // Signed again after the edit, so the signature holds and the check gets as far as
             // parsing the text.
             Resign(d, keys);
         },
         "", 2002, 2001, VerifyResult::BadManifest, ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // Each row gets a new folder and set, so the damage of one does not reach the next.
        MakeSignedSet(dir.path(), files, 2002, keys);
        fs::create_directory(dir / "subfolder"); // folders are never unlisted files
        // The updater's own record of the last install is not listed either, yet the valid rows
        // must still pass with it there.
        WriteFile(dir / "update.manifest.installed", "old");
        if (c.change) c.change(dir.path());
        // An empty key in a row means the right one, so a truly empty key is written as "-";
        // "none" and the other pair's key pass through unchanged.
        const std::string key = c.key.empty() ? KeyHex(keys) : c.key == "-" ? std::string() : c.key;
        const VerifyReport r = VerifyUpdateSet(dir.path(), key, c.announced, c.installed);
        EXPECT_EQ(VerifyResultName(r.result), std::string(VerifyResultName(c.expected))) << c.name;
        EXPECT_EQ(r.file, c.file) << c.name;
        EXPECT_EQ(r.ok(), c.expected == VerifyResult::Ok) << c.name;
    }
}

TEST(VerifyUpdateSet, UnlistedFilesCanBeLeftToTheInstall) {
    const KeyPair keys = GenerateKeyPair();
    TempFolder dir;
    MakeSignedSet(dir.path(), {{"a", "1"}}, 5, keys);
    WriteFile(dir / "unpacked-from-zip", "x");
    EXPECT_EQ(VerifyUpdateSet(dir.path(), KeyHex(keys), 5, 4).result, VerifyResult::UnlistedFile);
    // The false accepts unlisted files. The caller must then install from the returned manifest
    // and not from the folder's contents, as the extra file is still there.
    const VerifyReport r = VerifyUpdateSet(dir.path(), KeyHex(keys), 5, 4, VerifyOptions{false});
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(r.manifest.files.size(), 1u);
    EXPECT_EQ(r.manifest.files[0].name, "a");
}

TEST(Journal, PendingOnlyWhileTheJournalIsThere) {
    TempFolder dir;
    EXPECT_FALSE(PendingInstallJournal(dir.path()));
    // The head line alone is enough: the journal counts as pending by being there, with no entries
    // needed.
    WriteFile(dir / "refreno.journal", "refreno-journal 1\n");
    EXPECT_TRUE(PendingInstallJournal(dir.path()));
}

TEST(Hash, FileHashIsStreamedAndMatchesTheBytes) {
    TempFolder dir;
    // 196625 bytes: three blocks of 64 KiB and 17 bytes more, so reading in blocks of that size
    // ends with a partial one.
    std::string big(3 * 65536 + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    WriteFile(dir / "big", big);
    uint64_t size = 0;
    EXPECT_EQ(Sha256OfFile(dir / "big", &size), Sha256Hex(big));
    EXPECT_EQ(size, big.size());
    // The published SHA-256 of no bytes at all.
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A file that cannot be opened gives no hash, which keeps it apart from an empty file.
    EXPECT_FALSE(Sha256OfFile(dir / "missing"));
}

} // namespace
