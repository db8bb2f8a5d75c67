// Encrypted members: archives that zip and 7z encrypt are read with the password, refused
// with a message and nothing written without it or with a wrong one, and damage to
// AES data is caught by its authentication code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "support/archiver_run.h"
#include "zip_crypt.h"

namespace {

using namespace archtest;

// Runs argv in `cwd` with stderr kept in *err; the exit code.
int RunErr(std::vector<std::string> argv, const std::string& cwd, std::string* err) {
  // The timeout utility ends a program that is still running after 60 seconds and returns 124, so
  // a hang shows up as a failed check for 0 instead of stalling the test run.
  argv.insert(argv.begin(), {"timeout", "60"});
  proc::Redirect r;
  // A program that asks for a password on stdin meets end of file at once and cannot wait for an
  // answer.
  r.stdinPath = "/dev/null";
  r.stdoutPath = "/dev/null";
  r.stderrPath = cwd + "/err.txt";
  const int rc = proc::RunAndWait(argv, r, cwd);
  *err = ReadFile(cwd + "/err.txt");
  return rc;
}

// ls -A also names dot files, so a hidden temporary file counts as content. A missing directory
// gives no output either and passes as empty, which is why callers create it first. The path goes
// into the shell command unquoted and must hold no spaces.
bool DirEmpty(const std::string& dir) {
  std::string err;
  return RunErr({"sh", "-c", "test -z \"$(ls -A " + dir + ")\""}, ".", &err) == 0;
}

// The name becomes part of both the scratch directory and the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct Maker {
  const char* name;
  const char* program;
  std::vector<std::string> args;  // before the archive name; the password is "s3cret pw"
};

class ReadEncrypted : public testing::TestWithParam<Maker> {};

TEST_P(ReadEncrypted, RightWrongAndNoPassword) {
  const Maker& m = GetParam();
  if (!PeerOrSkip(m.program)) return;
  const std::string d = ScratchDir(std::string("crypt_read_") + m.name);
  const std::string text = Sample(3, 70000, true), noise = Sample(4, 5000, false);
  WriteFile(d + "/text.txt", text);
  WriteFile(d + "/noise.bin", noise);
  // The order is program, options, archive, members: the zip_stored row runs zip -q -0 -P with the
  // password, then e.zip text.txt noise.bin.
  std::vector<std::string> make = {m.program};
  make.insert(make.end(), m.args.begin(), m.args.end());
  make.insert(make.end(), {"e.zip", "text.txt", "noise.bin"});
  ASSERT_EQ(archtest::Run(make, d), 0);
  // One directory for each outcome, so that files from the successful run cannot hide what a
  // refused run left behind.
  for (const char* sub : {"/right", "/wrong", "/none"}) ::mkdir((d + sub).c_str(), 0755);
  std::string err;
  ASSERT_EQ(RunErr({Bin("pkunzip.exe"), "-ss3cret pw", "e.zip", "right/"}, d, &err), 0) << err;
  EXPECT_EQ(ReadFile(d + "/right/text.txt"), text);
  EXPECT_EQ(ReadFile(d + "/right/noise.bin"), noise);
  EXPECT_EQ(RunErr({Bin("pkunzip.exe"), "-t", "-ss3cret pw", "e.zip"}, d, &err), 0) << err;

  // This wrong password is the right one cut off at its space, so a program that reads the option
  // only up to the space fails here or above.
  EXPECT_NE(RunErr({Bin("pkunzip.exe"), "-ss3cret", "e.zip", "wrong/"}, d, &err), 0);
  EXPECT_NE(err.find("text.txt: wrong password"), std::string::npos) << err;
  EXPECT_TRUE(DirEmpty(d + "/wrong"));
  // The same letters in upper case must be refused: the password may not have its case folded on
  // the way in.
  EXPECT_NE(RunErr({Bin("pkunzip.exe"), "-t", "-sS3CRET PW", "e.zip"}, d, &err), 0);

  EXPECT_NE(RunErr({Bin("pkunzip.exe"), "e.zip", "none/"}, d, &err), 0);
  EXPECT_NE(err.find("noise.bin: encrypted, give the password"), std::string::npos) << err;
  EXPECT_TRUE(DirEmpty(d + "/none"));

  // The main program hands the password over through the environment.
  ::setenv(zipfmt::kPasswordVariable, "s3cret pw", 1);
  // The directory was just found empty, so text.txt can only come from this run. The exit code is
  // kept and checked after the variable is removed, because a failed check must not leave the
  // password in the environment that later tests hand to their programs.
  const int rc = RunErr({Bin("pkunzip.exe"), "-o", "e.zip", "none/"}, d, &err);
  ::unsetenv(zipfmt::kPasswordVariable);
  EXPECT_EQ(rc, 0) << err;
  EXPECT_EQ(ReadFile(d + "/none/text.txt"), text);
}

// The rows cover traditional encryption and AES with its three key lengths. The ones with -0 or
// -mx0 store the data, so decryption is also tried without inflating afterwards.
INSTANTIATE_TEST_SUITE_P(
    Makers, ReadEncrypted,
    testing::Values(Maker{"zip", "zip", {"-q", "-P", "s3cret pw"}},
                    Maker{"zip_stored", "zip", {"-q", "-0", "-P", "s3cret pw"}},
                    Maker{"7z_zipcrypto", "7z", {"a", "-bd", "-tzip", "-mem=ZipCrypto", "-ps3cret pw"}},
                    Maker{"7z_aes128", "7z", {"a", "-bd", "-tzip", "-mem=AES128", "-ps3cret pw"}},
                    Maker{"7z_aes192", "7z", {"a", "-bd", "-tzip", "-mem=AES192", "-ps3cret pw"}},
                    Maker{"7z_aes256_stored", "7z", {"a", "-bd", "-tzip", "-mx0", "-mem=AES256", "-ps3cret pw"}}),
    [](const testing::TestParamInfo<Maker>& i) { return std::string(i.param.name); });

// A changed byte in AE-2 data (which stores no CRC) fails the authentication code.
TEST(ReadEncrypted, DamagedAesDataIsCaught) {
  if (!PeerOrSkip("7z")) return;
  const std::string d = ScratchDir("crypt_damaged");
  WriteFile(d + "/a.txt", Sample(5, 4000, true));
  ASSERT_EQ(archtest::Run({"7z", "a", "-bd", "-tzip", "-mx0", "-mem=AES256", "-ppw", "e.zip", "a.txt"}, d), 0);
  std::string z = ReadFile(d + "/e.zip");
  // The sum is 64, where the encrypted bytes begin. Storing with -mx0 keeps them as long as the
  // input, 4000 bytes, so offset 164 changed below lies well inside them. Salt and verifier stay
  // intact: the password is still accepted and only the authentication code can tell.
  const size_t data = 30 + 5 + 11 + 16 + 2;  // header, name, AES field, salt, verifier
  // Flipping one bit changes the byte whatever its value; writing a fixed value might not.
  z[data + 100] = static_cast<char>(z[data + 100] ^ 1);
  WriteFile(d + "/e.zip", z);
  ::mkdir((d + "/out").c_str(), 0755);
  std::string err;
  EXPECT_NE(RunErr({Bin("pkunzip.exe"), "-spw", "e.zip", "out/"}, d, &err), 0);
  EXPECT_NE(err.find("authentication failed"), std::string::npos) << err;
  // The code stands after the data, so the fault is known only once the whole member has been
  // read, and even then no file may remain.
  EXPECT_TRUE(DirEmpty(d + "/out"));
}

// The corpus' encrypted archives, made by another library, with their known passwords.
TEST(ReadEncrypted, CorpusArchives) {
  const char* env = std::getenv("DROVER_CORPUS_DIR");
  // An unset or empty variable falls back to the directory beside the source tree; "/zip/" is
  // added in both cases.
  const std::string corpus = (env && *env ? env : std::string(DROVER_SOURCE_DIR) + "/../shared/corpus") + "/zip/";
  // This one file stands for the whole corpus: if it is there and another is missing, the test
  // fails instead of skipping.
  if (!Exists(corpus + "libzip-encrypt-aes256.zip")) GTEST_SKIP() << "the shared corpus is not beside the tree";
  const std::pair<const char*, const char*> cases[] = {
      {"libzip-encrypt-1234.zip", "1234"},         {"libzip-encrypt.zip", "foo"},
      {"libzip-encrypt-aes128.zip", "foofoofoo"}, {"libzip-encrypt-aes192.zip", "foofoofoo"},
      {"libzip-encrypt-aes256.zip", "foofoofoo"}, {"libzip-encrypt_plus_extra.zip", "foo"},
  };
  const std::string d = ScratchDir("crypt_corpus");
  for (const auto& [file, pw] : cases) {
    std::string err;
    EXPECT_EQ(RunErr({Bin("pkunzip.exe"), "-t", std::string("-s") + pw, corpus + file}, d, &err), 0)
        << file << ": " << err;
    // The option is -s and the password is the rest of the argument, space included.
    EXPECT_NE(RunErr({Bin("pkunzip.exe"), "-t", "-snot it", corpus + file}, d, &err), 0) << file;
  }
}

struct Written {
  const char* name;
  std::vector<std::string> options;  // of pkzip, before the archive
  // True leaves out unzip and Python below.
  bool aes;
};

class WriteEncrypted : public testing::TestWithParam<Written> {};

// What pkzip encrypts, the peers decrypt byte for byte: unzip and Python's zipfile
// (the traditional encryption only: they have no AES), 7z and bsdtar (both kinds).
TEST_P(WriteEncrypted, PeersReadItWithThePassword) {
  const Written& w = GetParam();
  const std::string d = ScratchDir(std::string("crypt_write_") + w.name);
  const std::string text = Sample(6, 300000, true), noise = Sample(7, 20000, false);
  WriteFile(d + "/text.txt", text);
  WriteFile(d + "/noise.bin", noise);
  std::vector<std::string> make = {Bin("pkzip.exe")};
  make.insert(make.end(), w.options.begin(), w.options.end());
  make.insert(make.end(), {"e.zip", "text.txt", "noise.bin"});
  ASSERT_EQ(archtest::Run(make, d), 0);
  // The piece comes from noise.bin because text.txt could differ through compression alone.
  EXPECT_EQ(ReadFile(d + "/e.zip").find(noise.substr(100, 64)), std::string::npos);  // nothing in the clear
  std::string err;
  if (!w.aes && PeerOrSkip("unzip")) {
    EXPECT_EQ(RunErr({"unzip", "-P", "pass phrase", "-o", "-d", "u", "e.zip"}, d, &err), 0) << err;
    EXPECT_EQ(ReadFile(d + "/u/text.txt"), text);
    EXPECT_EQ(ReadFile(d + "/u/noise.bin"), noise);
    EXPECT_NE(RunErr({"unzip", "-P", "other", "-t", "e.zip"}, d, &err), 0);
  }
  if (!w.aes && PeerOrSkip("python3")) {
    // testzip returns None when it finds no bad member, so exit code 0 needs both the equal text
    // and sound checksums.
    const std::string py =
        "import zipfile,sys\nz=zipfile.ZipFile('e.zip')\nz.setpassword(b'pass phrase')\n"
        "sys.exit(0 if z.read('text.txt')==open('text.txt','rb').read() and z.testzip() is None else 1)\n";
    EXPECT_EQ(RunErr({"python3", "-c", py}, d, &err), 0) << err;
  }
  if (PeerOrSkip("7z")) {
    // 7z creates its output directory, here named 7, by itself; bsdtar's -C needs one that exists.
    EXPECT_EQ(RunErr({"7z", "x", "-bd", "-y", "-ppass phrase", "-o7", "e.zip"}, d, &err), 0) << err;
    EXPECT_EQ(ReadFile(d + "/7/text.txt"), text);
    EXPECT_EQ(ReadFile(d + "/7/noise.bin"), noise);
  }
  if (PeerOrSkip("bsdtar")) {
    ::mkdir((d + "/b").c_str(), 0755);
    EXPECT_EQ(RunErr({"bsdtar", "-x", "-C", "b", "--passphrase", "pass phrase", "-f", "e.zip"}, d, &err), 0) << err;
    EXPECT_EQ(ReadFile(d + "/b/text.txt"), text);
  }
  // A round trip through pkunzip alone would miss a mistake that both programs share, hence the
  // peers above.
  EXPECT_EQ(RunErr({Bin("pkunzip.exe"), "-t", "-spass phrase", "e.zip"}, d, &err), 0) << err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteEncrypted,
                         testing::Values(Written{"zipcrypto", {"-spass phrase"}, false},
                                         Written{"zipcrypto_stored", {"-e0", "-spass phrase"}, false},
                                         Written{"aes", {"-y", "-spass phrase"}, true},
                                         Written{"aes_stored", {"-e0", "-y", "-spass phrase"}, true}),
                         [](const testing::TestParamInfo<Written>& i) { return std::string(i.param.name); });

// The main program's update of an edited member: the password comes through the
// environment, and a member that was encrypted is encrypted again the way it was; a
// member that was not stays plain.
TEST(WriteEncrypted, AnUpdatedMemberKeepsItsEncryption) {
  const std::string d = ScratchDir("crypt_update");
  WriteFile(d + "/a.txt", "first\n");
  WriteFile(d + "/p.txt", "plain\n");
  // Two runs make a mixed archive: this one encrypts a.txt with AES, the next has no password and
  // adds p.txt plain.
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "-y", "-spw", "e.zip", "a.txt"}, d), 0);
  ASSERT_EQ(archtest::Run({Bin("pkzip.exe"), "e.zip", "p.txt"}, d), 0);
  WriteFile(d + "/a.txt", "edited\n");
  WriteFile(d + "/p.txt", "plain edited\n");
  ::setenv(zipfmt::kPasswordVariable, "pw", 1);
  const int rc = archtest::Run({Bin("pkzip.exe"), "-a", "e.zip", "a.txt", "p.txt"}, d);
  ::unsetenv(zipfmt::kPasswordVariable);
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(archtest::Run({Bin("pkunzip.exe"), "-v", "e.zip"}, d, d + "/list.txt"), 0);
  const std::string list = ReadFile(d + "/list.txt");
  // Looking for "(encrypted)" alone would also accept a member that had fallen back to traditional
  // encryption.
  EXPECT_NE(list.find("AES"), std::string::npos) << list;
  EXPECT_NE(list.find("a.txt (encrypted)"), std::string::npos) << list;
  EXPECT_EQ(list.find("p.txt (encrypted)"), std::string::npos) << list;
  ::mkdir((d + "/o").c_str(), 0755);
  std::string err;
  // The password is given for the whole archive and must not disturb the plain member.
  EXPECT_EQ(RunErr({Bin("pkunzip.exe"), "-spw", "e.zip", "o/"}, d, &err), 0) << err;
  EXPECT_EQ(ReadFile(d + "/o/a.txt"), "edited\n");
  EXPECT_EQ(ReadFile(d + "/o/p.txt"), "plain edited\n");
}

}  // namespace
