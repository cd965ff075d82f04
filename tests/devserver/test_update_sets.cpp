// The update sets the development server offers: one thousandth above the shipped versions,
// the database carrying the new versions, the program signed with the given key.
#include "tests/common/testutil.h"
#include "tools/devserver/updatesets.h"
#include "updater/core/updatemanifest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <zip.h>

namespace {

// One archive entry as the test compares it: its unpacked bytes and its Unix permission bits.
struct ZipContent {
    QByteArray data;
    unsigned mode = 0;
};

// Unpacks a whole archive into memory, keyed by entry name, so the checks don't depend on the
// order of entries. An archive that cannot be opened gives an empty map, which the size assertions
// of the test then catch.
std::map<std::string, ZipContent> ReadZip(const QString& path) {
    std::map<std::string, ZipContent> out;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        ZipContent c;
        // The size in the entry's stat is the unpacked one, so a single read can fill the buffer.
        c.data.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, c.data.data(), st.size);
            zip_fclose(f);
        }
        zip_uint8_t os = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &os, &attributes);
        // The upper 16 bits of the attributes hold the Unix mode. The mask drops the file type:
        // 0100705 becomes 0705.
        c.mode = (attributes >> 16) & 07777;
        out[st.name] = c;
    }
    zip_close(zip);
    return out;
}

TEST(UpdateSets, OneThousandthAboveTheShippedVersionsAndSignedWithTheKey) {
    QTemporaryDir work;
    auto path = [&](const char* relative) { return work.filePath(QString::fromLatin1(relative)); };
    // In thousandths these versions are 1250, 2000 and 500, so the set must announce 1251, 2001
    // and 501. The differing number of decimals checks that each is scaled before one is added.
    const QByteArray db = "<colordb>\n<versions><software>1.25</software><database>2.0</database>"
                          "<help>0.5</help></versions>\n<settings/>\n</colordb>\n";
    WriteAll(path("data/DataBase/Kantavo_eng.xml"), db);
    WriteAll(path("data/DataBase/Kantavo_swe.xml"), db);
    WriteAll(path("data/DataBase/lang_eng.xml"), "<language/>");
    WriteAll(path("data/Help/index.htm"), "help");
    WriteAll(path("data/Help/pictures/a.png"), "png");
    WriteAll(path("run/Pintavo"), "program");
    // Owner 7, group 0, other 5: a mode unlikely to come from a default, so finding 0705 in the
    // archive shows that it was taken from the file.
    QFile::setPermissions(path("run/Pintavo"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther);
    WriteAll(path("run/libArkeva.so"), "arkeva");
    WriteAll(path("run/Refreno"), "updater");
    WriteAll(path("run/notes.txt"), "not a program file");
    const update::KeyPair keys = update::GenerateKeyPair();
    ASSERT_TRUE(update::WriteKeyPair(path("key").toStdString(), keys));
    // A file of an older set is not carried into the new one.
    WriteAll(path("updates/Program/stale.zip"), "old");

    devserver::UpdateSetSource source;
    source.dataDir = path("data");
    source.programDir = path("run");
    source.keyDir = path("key");
    std::string error;
    ASSERT_TRUE(devserver::MakeUpdateSets(path("updates"), source, &error)) << error;

    EXPECT_EQ(ReadAll(path("updates/versions")).trimmed(), "1251 2001 501");

    const auto database = ReadZip(path("updates/Database/database.zip"));
    // Two entries: lang_eng.xml lies in the same folder but must stay out. Stopping here also
    // keeps at() below from throwing on a missing name.
    ASSERT_EQ(database.size(), 2u);
    for (const char* name : {"Kantavo_eng.xml", "Kantavo_swe.xml"}) {
        ASSERT_TRUE(database.count(name)) << name;
        EXPECT_EQ(database.at(name).data,
                  "<colordb>\n<versions><software>1.251</software><database>2.001</database>"
                  "<help>0.501</help></versions>\n<settings/>\n</colordb>\n");
    }
    const auto help = ReadZip(path("updates/Help/help.zip"));
    // Entry names are relative to the Help folder and keep the subfolder.
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help.at("pictures/a.png").data, "png");

    const auto program = ReadZip(path("updates/Program/program.zip"));
    // Neither notes.txt nor Refreno may be packed; Refreno is expected as a loose file beside the
    // archive.
    ASSERT_EQ(program.size(), 2u);
    EXPECT_EQ(program.at("Pintavo").data, "program");
    EXPECT_EQ(program.at("Pintavo").mode, 0705u);
    EXPECT_EQ(program.at("libArkeva.so").data, "arkeva");
    EXPECT_EQ(ReadAll(path("updates/Program/Refreno")), "updater");
    EXPECT_FALSE(QFile::exists(path("updates/Program/stale.zip")));

    const std::string key = update::ToHex(keys.publicKey.data(), keys.publicKey.size());
    // Checked with the public key kept in memory, against the announced software version 1251 and
    // the shipped 1250.
    const update::VerifyReport report =
        update::VerifyUpdateSet(path("updates/Program").toStdString(), key, 1251, 1250);
    EXPECT_EQ(report.result, update::VerifyResult::Ok) << update::VerifyResultName(report.result);
    EXPECT_EQ(report.manifest.program, "Pintavo");
    EXPECT_EQ(report.manifest.files.size(), 2u);

    // Without a key pair nothing is announced.
    source.keyDir = path("nokey");
    // The folder still holds the versions file of the successful call, so its absence afterwards
    // shows that a failed call withdraws the earlier announcement too.
    EXPECT_FALSE(devserver::MakeUpdateSets(path("updates"), source, &error));
    EXPECT_FALSE(QFile::exists(path("updates/versions")));
}

} // namespace
