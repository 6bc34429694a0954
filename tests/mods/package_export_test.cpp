// Sending a package to another player: the stored archive the host exports, checked with the system's own
// tools, and the guest's install of the received bytes.
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "mods/mod_catalog.h"
#include "mods/mod_runtime.h"
#include "tests/mods/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/test_data.h"

namespace {

using namespace NESZorvat;
namespace fs = std::filesystem;

// Each test gets its own temporary directory with two mods roots, one for the sender and one for
// the receiver. `folder` is declared before `host` and `guest` because their initializers read it.
// Most checks run the modtool program as a separate process, so they leave this process's
// `state()` alone; the tests that call the C functions directly do depend on it.
struct Export : testing::Test {
    test::TempDir folder;
    fs::path host = folder / "H", guest = folder / "G";
    void SetUp() override {
        test::install_fixture(host, "modset");
        fs::create_directories(guest);
        // The runtime is global to the process, so a catalog loaded by an earlier test would still
        // be there. ChecksItsArguments relies on this reset to get its "not loaded" answer.
        state() = Runtime();
    }
    test::ProcessResult modtool(const fs::path& root, const std::vector<std::string>& arguments) const {
        std::vector<std::string> command = {test::build_path("tests/mods/modtool"), root};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return test::run_process(command);
    }
    // Returns the first 64 characters of the output, the digest that precedes the line feed. A
    // failed run is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value, so the caller goes on with whatever text came back.
    std::string exported(const std::string& id, const std::string& version, const fs::path& out) {
        test::ProcessResult run = modtool(host, {"export", id, version, out});
        EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
        return run.out.substr(0, 64);
    }
    // A package with `files` extra files named by `name`.
    fs::path many(const std::string& id, int files) {
        fs::path folder_path = test::install_fixture(
            host, {id, "1", test::manifest_text(id, "1", "\n[[feature]]\nid = \"m\"\nname = \"M\"\n")});
        // Counting from 1 leaves room for the manifest, so `files` is the total: many("full",
        // 4096) adds f1 to f4095 beside manifest.toml, and a count of 1 adds nothing.
        for (int i = 1; i < files; ++i)
            test::write_text(folder_path / ("f" + std::to_string(i)), "x");
        return folder_path;
    }
    // Gives back the standard output without looking at the exit code. After a successful export
    // that is the digest line rather than an error, which the 4096-file case uses.
    std::string error_of(const std::string& id, const std::string& version) {
        return modtool(host, {"export", id, version, (folder / "x.nesmod").string()}).out;
    }
};

TEST_F(Export, PacksStoredMembersThatOtherToolsRead) {
    const fs::path archive = folder / "out.nesmod";
    const std::string digest = exported("files", "1.0", archive);
    EXPECT_EQ(test::run_process({"unzip", "-t", archive}).exit_code, 0);
    const std::string info = test::run_process({"zipinfo", "-v", archive}).out;
    EXPECT_THAT(info, testing::HasSubstr("compression method:                             none (stored)"));
    EXPECT_THAT(info, testing::HasSubstr("minimum software version required to extract:   2.0"));
    EXPECT_THAT(info,
                testing::Not(testing::HasSubstr("extra field length:                             [1-9]")));
    // Python's zipfile serves as one more independent reader. The expected date (1980, 0, 0, 0, 0,
    // 0) is how it shows a date and time field of all zero bits: years count from 1980, and month
    // and day stay 0. File times on the host therefore leave no trace in the archive. The listing
    // also pins the member order, data/a.bin before manifest.toml.
    const std::string listing =
        test::run_process(
            {"python3", "-c",
             "import sys, zipfile\n"
             "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
             "    print(i.filename, i.date_time, i.compress_type, len(i.extra), i.external_attr)\n",
             archive})
            .out;
    EXPECT_EQ(listing, "data/a.bin (1980, 0, 0, 0, 0, 0) 0 0 0\nmanifest.toml (1980, 0, 0, 0, 0, 0) 0 0 0\n");
    // The digest covers the whole archive file, so an ordinary sha256sum of it must give the same
    // 64 digits.
    EXPECT_EQ(test::run_process({"sha256sum", archive}).out.substr(0, 64), digest);

    // The guest installs the bytes, with the digest in either case.
    std::string upper = digest;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF. Digits pass through unchanged, so just the letters a to f differ.
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    test::ProcessResult install = modtool(guest, {"install-blob", archive, upper});
    EXPECT_EQ(install.out, "installed\tfiles\t1.0\n");
    EXPECT_EQ(test::run_process({"diff", "-r", host / "packages/files", guest / "packages/files"}).exit_code,
              0);
    // A single entry in the root shows that the install left no temporary folder or copy of the
    // archive beside packages/.
    EXPECT_EQ(test::file_names(guest), (std::vector<std::string>{"packages"}));

    // A second copy of the same version leaves the player's alone.
    test::write_text(guest / "packages/files/1.0/data/a.bin", "the player's own");
    // The archive and digest are the same good pair as before, so the refusal can come just from
    // the version being there already. The edited a.bin shows that the refusal happens without
    // overwriting any of it.
    install = modtool(guest, {"install-blob", archive, digest});
    EXPECT_EQ(install.out, "error: files 1.0 is already installed\n");
    EXPECT_EQ(test::read_text(guest / "packages/files/1.0/data/a.bin"), "the player's own");
    EXPECT_EQ(test::file_names(guest), (std::vector<std::string>{"packages"}));
}

TEST_F(Export, RefusesDamagedOrUncheckedBytes) {
    const fs::path archive = folder / "out.nesmod";
    const std::string digest = exported("p", "2", archive);
    test::Bytes bytes = test::read_bytes(archive);
    // Flipping one bit keeps the length the same, so the damage has to be found from the content.
    // XOR with 1 changes the byte whatever its value was.
    bytes[bytes.size() / 2] ^= 1;
    test::write_bytes(folder / "flipped.nesmod", bytes);
    EXPECT_EQ(modtool(guest, {"install-blob", folder / "flipped.nesmod", digest}).out,
              "error: the package that arrived is not the one the host sent (digest mismatch); nothing was "
              "installed\n");
    EXPECT_EQ(test::file_names(guest), (std::vector<std::string>{"packages"})); // made by the catalog's scan

    // From here the runtime is called inside this process, which needs a loaded catalog first. The
    // failed modtool run above left nothing behind that would make the later install a duplicate.
    ASSERT_TRUE(nes_mod_runtime_initialize_c(guest.c_str(), "lantern-of-moss-usa", "00000000"));
    const test::Bytes good = test::read_bytes(archive);
    // The buffers start as "x" so that the empty `id` after the refused call proves the function
    // cleared it, rather than leaving it untouched.
    char id[8] = "x", version[8] = "x", error[128];
    EXPECT_EQ(nes_mod_runtime_install_blob_c(good.data(), static_cast<unsigned>(good.size()), "", id,
                                             sizeof id, version, sizeof version, error, sizeof error),
              0);
    EXPECT_STREQ(error, "refusing to install without a digest to check against");
    EXPECT_STREQ(id, "");
    // A length of 0 with a valid digest gets its own message instead of a digest mismatch, so
    // emptiness is tested before the digest is compared.
    EXPECT_EQ(nes_mod_runtime_install_blob_c(good.data(), 0, digest.c_str(), id, sizeof id, version,
                                             sizeof version, error, sizeof error),
              0);
    EXPECT_STREQ(error, "nothing was received");
    ASSERT_EQ(nes_mod_runtime_install_blob_c(good.data(), static_cast<unsigned>(good.size()), digest.c_str(),
                                             id, sizeof id, version, sizeof version, error, sizeof error),
              1)
        << error;
    EXPECT_STREQ(id, "p");
    EXPECT_STREQ(version, "2");
    // The package is in the loaded catalog straight after the install, with no second initialize
    // call.
    EXPECT_TRUE(state().catalog.contains("p"));
}

TEST_F(Export, RefusesWhatAPeerMustNotReceive) {
    // AUX is a reserved device name on Windows, with or without an extension, so a peer there
    // could not store aux.txt as a normal file. The message names the file, not the package that
    // shares the name.
    test::write_text(many("aux", 1) / "aux.txt", "device");
    EXPECT_EQ(error_of("aux", "1"), "error: unsafe path in package: aux.txt\n");
    const fs::path linked = many("linked", 1);
    test::write_text(folder / "secret", "not the package's\n");
    // The link points at a file outside the package. Following it would put that file's content
    // into an archive meant for another player, so the export stops at the link itself.
    fs::create_symlink(folder / "secret", linked / "secret");
    EXPECT_EQ(error_of("linked", "1"), "error: package holds a link: secret\n");
    // These two counts sit on either side of the limit: 4096 files including the manifest still
    // export, and 4097 do not.
    many("full", 4096);
    many("over", 4097);
    EXPECT_EQ(error_of("full", "1").size(), 65u); // a digest and a line feed
    EXPECT_EQ(error_of("over", "1"), "error: package has too many files\n");
    EXPECT_EQ(error_of("zz", "1"), "error: not installed: zz\n");
    EXPECT_EQ(error_of("q", "2"), "error: q is not installed at version 2\n");
}

TEST_F(Export, ChecksItsArguments) {
    // The pointer and the length start with values no call would return, so the checks for null
    // and 0 below show that failing calls overwrite both outputs. The made-up pointer is never
    // dereferenced here.
    void* archive = reinterpret_cast<void*>(1);
    unsigned length = 7;
    // 64 hex digits and the terminating null make 65.
    char digest[65], error[64];
    EXPECT_EQ(nes_mod_runtime_export_package_c("p", "2", &archive, &length, digest, sizeof digest, error,
                                               sizeof error),
              0);
    EXPECT_STREQ(error, "the mod catalog is not loaded");
    EXPECT_EQ(archive, nullptr);
    ASSERT_TRUE(nes_mod_runtime_initialize_c(host.c_str(), "lantern-of-moss-usa", "00000000"));
    EXPECT_EQ(nes_mod_runtime_export_package_c("p", "2", &archive, nullptr, digest, sizeof digest, error,
                                               sizeof error),
              0);
    EXPECT_STREQ(error, "bad arguments");
    // One byte less would hold the digits but not the terminator. The call reports this as an
    // error instead of cutting the digest short.
    char short_digest[64];
    EXPECT_EQ(nes_mod_runtime_export_package_c("p", "2", &archive, &length, short_digest, sizeof short_digest,
                                               error, sizeof error),
              0);
    EXPECT_STREQ(error, "digest buffer too small");
    EXPECT_EQ(length, 0u);
    // A null digest buffer of size 0 means the caller does not want the digest, and the export
    // still succeeds. Success also empties `error`, which held the previous message.
    ASSERT_EQ(nes_mod_runtime_export_package_c("p", "2", &archive, &length, nullptr, 0, error, sizeof error),
              1);
    EXPECT_GT(length, 100u);
    EXPECT_STREQ(error, "");
    // The caller owns the exported bytes and gives them back through the runtime's own free
    // function, which accepts null as well.
    nes_mod_runtime_free_blob_c(archive);
    nes_mod_runtime_free_blob_c(nullptr);
}

} // namespace

namespace {

// A host process and a guest process on 127.0.0.1, each with its own mods root.
TEST_F(Export, TwoPlayersAgreeOverLoopback) {
    // SetUp made this folder; removing it lets the guest start from a root that holds just its own
    // q 1.0 and lacks the host's p.
    fs::remove_all(guest);
    test::install_fixture(
        guest, {"q", "1.0", test::manifest_text("q", "1.0", "\n[[feature]]\nid = \"g\"\nname = \"G\"\n")});
    // The words after "--" are a second command in the same run, which saves the enabled feature
    // to state.toml. The text read next is the baseline for the last check.
    ASSERT_EQ(modtool(guest, {"feature-enable", "q", "g", "1", "--", "write-state"}).exit_code, 0);
    const std::string state_before = test::read_text(guest / "state.toml");

    const fs::path port_file = folder / "port";
    pid_t host_process = fork();
    ASSERT_GE(host_process, 0);
    if (host_process == 0) {
        FILE* out = freopen((folder / "host.out").c_str(), "w", stdout);
        (void)out;
        execl(test::build_path("tests/mods/modset_peer").c_str(), "modset_peer", "host", host.c_str(),
              port_file.c_str(), static_cast<char*>(nullptr));
        // Reached when execl fails. _exit skips the exit handlers and buffered output copied from
        // the test process, and 127 then shows up in the status check below.
        _exit(127);
    }
    std::string port;
    // Waits up to 2000 times 5 ms, about 10 seconds, for the host to publish its port. The line
    // feed marks a complete write: "4512" without it is dropped and read again, while "45123\n"
    // ends the loop.
    for (int i = 0; i < 2000 && port.empty(); ++i) {
        usleep(5000);
        if (fs::exists(port_file)) port = test::read_text(port_file);
        if (!port.empty() && port.back() != '\n') port.clear();
    }
    ASSERT_FALSE(port.empty());
    port.pop_back();
    test::ProcessResult run =
        test::run_process({test::build_path("tests/mods/modset_peer"), "guest", guest.string(), port});
    int status = 0;
    // Waiting before the assertions reaps the child even when the guest failed, and makes sure the
    // host has finished writing host.out before it is read.
    waitpid(host_process, &status, 0);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << test::read_text(folder / "host.out");
    const std::vector<std::string> lines = test::split_lines(run.out);
    // The lines follow the exchange in order: the first check finds p missing, the install brings
    // it, the second check finds a differing selection, and adopting the host's selection allows
    // the commit.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0], "check\t1\tmissing mod: p");
    EXPECT_EQ(lines[1], "install\t1\tp\t2\t");
    EXPECT_EQ(lines[2], "check\t3\tyour mod selection differs from the host's");
    EXPECT_EQ(lines[3], "adopt\t0\t");
    EXPECT_EQ(lines[4], "commit\t1");
    // "identity\tsame\t" is 14 characters long; what follows is the guest's identity text, which
    // must equal the one the host printed.
    EXPECT_EQ(lines[5].substr(0, 14), "identity\tsame\t");
    EXPECT_EQ(test::read_text(folder / "host.out"), "host\t" + lines[5].substr(14) + "\n");
    EXPECT_EQ(lines[6], "own\tq@1.0/g");
    EXPECT_EQ(test::read_text(guest / "state.toml"), state_before);
}

} // namespace
