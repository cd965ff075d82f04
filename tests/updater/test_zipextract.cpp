// Unpacking the download folders' archives: entry names, entry kinds, symlinks in the target,
// and archives that cannot be read whole.
#include "updater/zipextract.h"
#include "updatetestutil.h"

#include <csignal>
#include <sys/resource.h>

using namespace update;

namespace {

// Every name the table refuses is, in an archive, named on the console and keeps the archive:
// it was not unpacked whole. The entries beside it are unpacked all the same.
TEST(ZipEntryName, Table) {
    // An empty `expected` means the name is refused. Such a case then goes on to a second round in
    // a real archive below, while an accepted name is checked through the returned string alone.
    struct Case {
        std::string stored;
        std::optional<std::string> expected;
    };
    // A backslash separates like a slash, and empty or "." parts drop out, so "a/./b/" becomes
    // "a/b". A ".." is refused as a whole part, even in "a/..", which would not leave the folder;
    // "..a" is an ordinary name. A name with nothing left after this, such as "./", is refused
    // too, as is a part of 256 characters, one more than Linux file systems commonly take.
    const Case cases[] = {
        {"dir\\c.txt", "dir/c.txt"},
        {"a//b", "a/b"},
        {"./a", "a"},
        {"a/./b/", "a/b"},
        {"plain.txt", "plain.txt"},
        {"..a/b..", "..a/b.."},
        {"/etc/x", std::nullopt},
        {"\\x", std::nullopt},
        {"C:x", std::nullopt},
        {"c:/x", std::nullopt},
        {"../x", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a\\..\\..\\x", std::nullopt},
        {"a/..", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"./", std::nullopt},
        {"a/b\x01", std::nullopt},
        {"a/" + std::string(256, 'n'), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeZipEntryName(c.stored), c.expected) << "'" << c.stored << "'";
        if (c.expected) continue;
        TempFolder dir;
        const fs::path help = dir / "Help";
        // The refused entry comes first, so good.txt can appear only if unpacking goes on after a
        // refusal.
        MakeZip(help / "h.zip",
                {{ZipEntry::File, c.stored, "refused"}, {ZipEntry::File, "good.txt", "good"}});
        std::ostringstream console;
        const ExtractReport r = ExtractZipFiles(help, console);
        EXPECT_EQ(r.keptArchives.size(), 1u) << "'" << c.stored << "'";
        EXPECT_EQ(Names(help), (std::vector<std::string>{"good.txt", "h.zip"})) << "'" << c.stored << "'";
        // The console shows the name as stored, not a normalized form, followed by a reason in
        // brackets. For the empty name the text looked for is "Refused:  (" with two spaces.
        EXPECT_NE(console.str().find("Refused: " + c.stored + " ("), std::string::npos) << console.str();
        EXPECT_NE(console.str().find("Kept: " + (help / "h.zip").string()), std::string::npos)
            << console.str();
        // "../x" and "a/../../x", taken from Help, would both land here beside it, so the parent
        // folder must still hold nothing else.
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Help"}) << "'" << c.stored << "'";
    }
}

TEST(ZipNames, AnyCase) {
    for (const char* n : {"a.zip", "A.ZIP", "b.Zip"})
        EXPECT_TRUE(IsZipName(n)) << n;
    // ".zip" has no name before its ending, and "azip" has no dot; the ending alone is not enough.
    for (const char* n : {".zip", "a.zipx", "azip", "a.zi"})
        EXPECT_FALSE(IsZipName(n)) << n;
}

TEST(ExtractZipFiles, FolderEntryWithTwoFilesAndArchiveDeleted) {
    TempFolder dir;
    const fs::path help = dir / "Help";
    // The upper-case archive name shows that the folder search ignores case as well. The entries
    // mix the separators and a leading "./", and both pages must still meet in the one folder
    // "pages".
    MakeZip(help / "HELP.ZIP", {{ZipEntry::Folder, "pages/", ""},
                                {ZipEntry::File, "pages/one.html", "<p>one</p>"},
                                {ZipEntry::File, "pages\\two.html", "<p>two</p>"},
                                {ZipEntry::File, "./index.html", "index", 0755}});
    std::ostringstream console;
    const ExtractReport r = ExtractZipFiles(help, console);
    EXPECT_EQ(ReadFile(help / "pages/one.html"), "<p>one</p>");
    EXPECT_EQ(ReadFile(help / "pages/two.html"), "<p>two</p>");
    EXPECT_EQ(ReadFile(help / "index.html"), "index");
    // The mode stored with the entry has to reach the file on disk, or an unpacked program could
    // not be started.
    EXPECT_EQ(ModeOf(help / "index.html"), 0755u);
    EXPECT_FALSE(Exists(help / "HELP.ZIP"));
    EXPECT_EQ(Names(help), (std::vector<std::string>{"index.html", "pages"})); // no temporary left
    EXPECT_EQ(r.deletedArchives.size(), 1u);
    EXPECT_NE(console.str().find("Extracting: " + (help / "HELP.ZIP").string()), std::string::npos);
}

TEST(ExtractZipFiles, ReadOnlyTargetIsReplaced) {
    TempFolder dir;
    const fs::path help = dir / "Help";
    // An ordinary user cannot open a file of mode 0444 for writing. Putting a new file in its
    // place needs write permission on the folder alone, so this passes when the old file is
    // replaced rather than rewritten.
    WriteFile(help / "page.html", "old", fs::perms(0444));
    MakeZip(help / "h.zip", {{ZipEntry::File, "page.html", "new"}});
    std::ostringstream console;
    ExtractZipFiles(help, console);
    EXPECT_EQ(ReadFile(help / "page.html"), "new");
    EXPECT_FALSE(Exists(help / "h.zip"));
}

TEST(ExtractZipFiles, RefusedAndSkippedEntriesAreNamedAndNothingLandsOutside) {
    TempFolder dir;
    const fs::path data = dir / "DataBase";
    fs::create_directories(data);
    // From DataBase, "a/../../escaped2.txt" goes into a, back out, and then one level further up,
    // to the same folder that "../escaped.txt" reaches.
    MakeZip(data / "db.zip", {{ZipEntry::File, "../escaped.txt", "x"},
                              {ZipEntry::File, "a/../../escaped2.txt", "x"},
                              {ZipEntry::File, "/tmp/abs.txt", "x"},
                              {ZipEntry::Symlink, "link", "/etc/passwd"},
                              {ZipEntry::File, "db.zip", "would replace the archive being read"},
                              {ZipEntry::File, "good.xml", "<db/>"}});
    std::ostringstream console;
    const ExtractReport r = ExtractZipFiles(data, console);
    EXPECT_EQ(ReadFile(data / "good.xml"), "<db/>");
    EXPECT_FALSE(Exists(dir / "escaped.txt"));
    EXPECT_FALSE(Exists(dir / "escaped2.txt"));
    EXPECT_FALSE(Exists(data / "link"));
    // Refused entries were not unpacked, so the archive stays.
    EXPECT_EQ(Names(data), (std::vector<std::string>{"db.zip", "good.xml"}));
    EXPECT_EQ(r.keptArchives.size(), 1u);
    // Three names that leave the folder, the symlink, and the entry with the archive's own name:
    // five refusals, with good.xml the one entry left to write.
    EXPECT_EQ(r.refused.size(), 5u);
    // db.zip is not looked for here: the archive's own path on the console contains that name, so
    // finding it would prove nothing about the entry.
    for (const char* name : {"../escaped.txt", "a/../../escaped2.txt", "/tmp/abs.txt", "link"})
        EXPECT_NE(console.str().find(name), std::string::npos) << name;
}

TEST(ExtractZipFiles, SymlinkInTargetIsNeverFollowed) {
    TempFolder dir;
    const fs::path samples = dir / "Samples";
    const fs::path outside = dir / "outside";
    WriteFile(outside / "victim.txt", "untouched");
    fs::create_directories(samples);
    fs::create_symlink(outside / "victim.txt", samples / "file.txt"); // a file entry's own name
    fs::create_symlink(outside, samples / "sub");                     // a folder on the way
    MakeZip(samples / "s.zip",
            {{ZipEntry::File, "file.txt", "replaced"}, {ZipEntry::File, "sub/victim.txt", "evil"}});
    std::ostringstream console;
    const ExtractReport r = ExtractZipFiles(samples, console);
    EXPECT_EQ(ReadFile(outside / "victim.txt"), "untouched");
    // The link in the file's place is replaced by the file; the one on the way fails its entry.
    EXPECT_FALSE(fs::is_symlink(samples / "file.txt"));
    EXPECT_EQ(ReadFile(samples / "file.txt"), "replaced");
    // The name itself is acceptable, so the entry counts as failed and not as refused; the fault
    // shows only on the way to the target.
    EXPECT_EQ(r.failed, std::vector<std::string>{"sub/victim.txt"});
    EXPECT_TRUE(Exists(samples / "s.zip")); // kept: one accepted entry was not written
}

// An archive that cannot be read whole stays, and no entry is left half written.
TEST(ExtractZipFiles, DamagedArchivesAreKept) {
    // One repeated letter makes the start of the data easy to find in the archive, and the length
    // leaves room for damage well inside it.
    const std::string payload(200000, 'p');
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* reported;
    };
    // A zip file's directory stands at its end, so half a file has none and cannot be opened at
    // all. The other two damages leave the directory readable and show up only while the entry is
    // being unpacked.
    const Case cases[] = {
        {"truncated", [](std::string& z) { z.resize(z.size() / 2); }, "Cannot open"},
        {"crc error",
         [&payload](std::string& z) {
             const size_t at = z.find(payload.substr(0, 64));
             ASSERT_NE(at, std::string::npos);
             // This turns a 'p' (0x70) into 0x25 and leaves the length as it was, so the checksum
             // is the one thing that no longer fits.
             z[at + 1000] ^= 0x55;
         },
         "CRC"},
        {"longer than declared",
         [&payload](std::string& z) {
             // Both headers declare 100 bytes less than the stored data holds.
             for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
                 const size_t at = z.find(sig);
                 ASSERT_NE(at, std::string::npos);
                 // The uncompressed size stands at byte 22 of a local header and at byte 24 of a
                 // directory entry; the third signature byte, 3 or 1, tells which was found. Both
                 // must be changed alike, or the headers would contradict each other.
                 const size_t field = at + (sig[2] == 3 ? 22 : 24);
                 const uint32_t declared = uint32_t(payload.size() - 100);
                 // Zip numbers have their low byte first: 199900 is 0x00030CDC and is written as
                 // DC 0C 03 00.
                 for (int i = 0; i < 4; ++i)
                     z[field + i] = char(declared >> (8 * i));
             }
         },
         "Failed: big.bin"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path help = dir / "Help";
        WriteFile(help / "big.bin", "previous");
        // The entry is stored uncompressed, since the damage looks for the payload's own bytes in
        // the archive.
        MakeZip(help / "h.zip", {{ZipEntry::File, "big.bin", payload, 0, true}});
        std::string bytes = ReadFile(help / "h.zip");
        c.damage(bytes);
        WriteFile(help / "h.zip", bytes);
        std::ostringstream console;
        const ExtractReport r = ExtractZipFiles(help, console);
        EXPECT_TRUE(Exists(help / "h.zip")) << c.name;
        EXPECT_EQ(r.keptArchives.size(), 1u) << c.name;
        // The earlier file must survive, so the new data may not take its place before it has been
        // read whole and checked.
        EXPECT_EQ(ReadFile(help / "big.bin"), "previous") << c.name;
        EXPECT_EQ(Names(help), (std::vector<std::string>{"big.bin", "h.zip"})) << c.name;
        EXPECT_NE(console.str().find("Kept: "), std::string::npos) << c.name;
        EXPECT_NE(console.str().find(c.reported), std::string::npos) << c.name << ": " << console.str();
    }
}

// A write that fails half-way (a full disk; here the file size limit) keeps the archive and
// leaves neither a half file nor the temporary one.
TEST(ExtractZipFiles, WriteFailureKeepsTheArchive) {
    TempFolder dir;
    const fs::path help = dir / "Help";
    WriteFile(help / "big.bin", "previous");
    MakeZip(help / "h.zip",
            {{ZipEntry::File, "small.txt", "fits"}, {ZipEntry::File, "big.bin", std::string(300000, 'b')}});
    std::ostringstream console;
    ExtractReport r;
    {
        // The limit holds for the whole process, so it is lifted again before any check runs; a
        // report written to a file could otherwise hit it too.
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the extraction can report.
        void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
        // The copy keeps the hard limit. Lowering that as well could not be undone without
        // privileges.
        struct rlimit limited = old;
        // small.txt with its 4 bytes fits, while big.bin with 300000 breaks off part-way.
        limited.rlim_cur = 100000;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        r = ExtractZipFiles(help, console);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(r.failed, std::vector<std::string>{"big.bin"});
    EXPECT_EQ(ReadFile(help / "big.bin"), "previous");
    EXPECT_EQ(ReadFile(help / "small.txt"), "fits");
    EXPECT_EQ(Names(help), (std::vector<std::string>{"big.bin", "h.zip", "small.txt"}));
    EXPECT_NE(console.str().find("Failed: big.bin: cannot write"), std::string::npos) << console.str();
}

TEST(ExtractZipFiles, MissingFolderAndNonArchivesAreLeftAlone) {
    TempFolder dir;
    std::ostringstream console;
    EXPECT_TRUE(ExtractZipFiles(dir / "Nope", console).written.empty());
    WriteFile(dir / "Help/notes.txt", "x");
    // The name passes as an archive's, but it is a symlink, and one whose target does not exist.
    // It must be passed over without a message.
    fs::create_symlink(dir / "elsewhere.zip", dir / "Help/link.zip");
    EXPECT_TRUE(ExtractZipFiles(dir / "Help", console).written.empty());
    EXPECT_TRUE(fs::is_symlink(dir / "Help/link.zip"));
    // Both calls wrote to this one stream, so neither the missing folder nor the skipped files
    // caused any output.
    EXPECT_EQ(console.str(), "");
}

TEST(ExtractZipArchive, ReservedTopLevelNamesAreRefused) {
    TempFolder dir;
    MakeZip(dir / "set.zip",
            {{ZipEntry::File, "update.manifest", "forged"}, {ZipEntry::File, "sub/update.manifest", "ok"}});
    WriteFile(dir / "out/update.manifest", "signed");
    std::ostringstream console;
    ExtractReport r;
    ExtractOptions options;
    // The reservation covers the top level alone: sub/update.manifest has the same file name and
    // is still written.
    options.reservedTopLevel = {"update.manifest"};
    // One refused entry makes the result false, although the other entry is unpacked.
    EXPECT_FALSE(ExtractZipArchive(dir / "set.zip", dir / "out", console, r, options));
    EXPECT_EQ(ReadFile(dir / "out/update.manifest"), "signed");
    EXPECT_EQ(ReadFile(dir / "out/sub/update.manifest"), "ok");
    EXPECT_EQ(r.refused, std::vector<std::string>{"update.manifest"});

    // A program set's archive may take none of the names the program keeps for itself.
    MakeZip(dir / "own.zip", {{ZipEntry::File, "update.manifest.installed.sig", "x"},
                              {ZipEntry::File, "refreno.journal", "x"},
                              {ZipEntry::File, ".refreno-new-0", "x"},
                              {ZipEntry::File, "Pintavo", "program"}});
    // A fresh report, so that the refusal counted above does not add to the three expected here.
    ExtractReport own;
    fs::create_directories(dir / "own");
    // None of the names in own.zip is on the list set above, so these refusals depend on this
    // switch.
    options.refuseReservedNames = true;
    EXPECT_FALSE(ExtractZipArchive(dir / "own.zip", dir / "own", console, own, options));
    EXPECT_EQ(own.refused.size(), 3u);
    EXPECT_EQ(Names(dir / "own"), std::vector<std::string>{"Pintavo"});
}

// The archive of a verified set is read only when the file opened is the one its manifest
// lists; what it unpacks comes back with the size and hash written.
TEST(ExtractZipArchive, AnExpectedArchiveIsCheckedOnTheFileItReads) {
    TempFolder dir;
    fs::create_directories(dir / "out");
    MakeZip(dir / "set.zip",
            {{ZipEntry::File, "Pintavo", "new program"}, {ZipEntry::File, "sub/x.so", "lib"}});
    const std::string bytes = ReadFile(dir / "set.zip");
    ExtractOptions options;
    // Hash and size are taken from the archive as it now lies on disk; the second half of the test
    // relies on them staying unchanged in `options`.
    options.expected = ManifestFile{Sha256Hex(bytes), bytes.size(), "set.zip"};
    options.hashWritten = true;
    std::ostringstream console;
    ExtractReport r;
    ASSERT_TRUE(ExtractZipArchive(dir / "set.zip", dir / "out", console, r, options));
    // The checks below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(r.writtenFiles.size(), 2u);
    EXPECT_EQ(r.writtenFiles[0].name, "Pintavo");
    // "new program" has 11 characters: size and hash describe the unpacked content, not the
    // archive.
    EXPECT_EQ(r.writtenFiles[0].size, 11u);
    EXPECT_EQ(r.writtenFiles[0].sha256, Sha256Hex("new program"));
    EXPECT_EQ(r.writtenFiles[1].name, "sub/x.so");

    // Changed after its check (here: another archive in its place): nothing is unpacked.
    MakeZip(dir / "set.zip", {{ZipEntry::File, "Pintavo", "other program"}});
    // An empty folder of its own, because out already holds a Pintavo from the first run and could
    // not show that nothing was written.
    TempFolder other;
    ExtractReport none;
    // The new archive is readable in itself; it is turned down because it no longer matches the
    // expected hash.
    EXPECT_FALSE(ExtractZipArchive(dir / "set.zip", other.path(), console, none, options));
    EXPECT_TRUE(Names(other.path()).empty());
    EXPECT_NE(console.str().find("not the archive its manifest lists"), std::string::npos) << console.str();
}

} // namespace
