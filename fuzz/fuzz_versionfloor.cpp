// The version floor a program set must rise above before it is offered or taken: the program
// version the colour database's versions element declares, the built version, and the
// installed manifest with its signature. The input is the colour database, a line "#floor#",
// then the installed manifest's bytes; the first byte says whether the manifest is signed with
// the key the client trusts, with another key, or carries the input's own bytes as signature.
// The floor is exactly the highest of the three, whatever the files hold.
#include "app/core/colordatabase.h"
#include "fuzz/fuzzsupport.h"
#include "service/core/serverclient.h"
#include "updater/core/updatemanifest.h"

#include <QDir>
#include <algorithm>
#include <string_view>

namespace {
update::KeyPair g_trusted, g_other;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    QDir(FuzzProgramFolder()).mkpath(QStringLiteral("UpdateFiles"));
    g_trusted = update::GenerateKeyPair();
    g_other = update::GenerateKeyPair();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 200000) return 0;
    const int signing = data[0] % 3; // 0: the trusted key, 1: another key, 2: the input's bytes
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find("\n#floor#\n");
    const std::string_view database = rest.substr(0, split);
    const std::string_view manifest =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 9);

    FuzzWriteFile(QStringLiteral("DataBase/Kantavo_eng.xml"),
                  reinterpret_cast<const uint8_t*>(database.data()), database.size());
    CColorDatabase db;
    const int declared = db.OpenDatabase() ? db.ProgramVersion() : 0;

    std::string signature;
    if (signing == 2) {
        signature = std::string(manifest.substr(0, 64));
    } else {
        const update::Signature sig =
            update::SignManifest(manifest, (signing == 0 ? g_trusted : g_other).secretKey);
        signature.assign(sig.begin(), sig.end());
    }
    FuzzWriteFile(QStringLiteral("UpdateFiles/update.manifest.installed"),
                  reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size());
    FuzzWriteFile(QStringLiteral("UpdateFiles/update.manifest.installed.sig"),
                  reinterpret_cast<const uint8_t*>(signature.data()), signature.size());

    service::CServerClient client;
    client.updatePublicKey = update::ToHex(g_trusted.publicKey.data(), g_trusted.publicKey.size());
    client.localVersions = [&db] {
        return service::UpdateVersions{db.ProgramVersion(), db.DatabaseVersion(), db.HelpVersion()};
    };
    const int32_t floor = client.ProgramVersionFloor();

    // What the floor must be: an installed manifest counts only signed with the trusted key
    // and naming this program.
    int installed = -1;
    if (signing == 0)
        if (const std::optional<update::Manifest> m = update::ParseManifest(manifest);
            m && m->program == update::kProgramName)
            installed = m->version;
    if (floor != std::max({declared, update::BuildProgramVersion(), installed})) __builtin_trap();
    return 0;
}
