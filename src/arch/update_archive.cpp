/*
 * Runs the external archiver to put a changed member back, then judges the outcome by the
 * archive's attributes rather than by an exit code. The attributes are cleared before the run, so
 * bits found afterwards show that the file was written anew. The password and the code page for
 * the names are in force only around the run itself.
 */
#include "arch/update_archive.h"

#include "arch/archive_commands.h"
#include "arch/archive_password.h"
#include "arch/read_only_kinds.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_files.h"
#include "run/run_external.h"
#include "ui/messages.h"
#include "ui/row25.h"

namespace arch {

namespace {

// The kind whose archiver the update runs, for the code page of its names.
ArchiverKind KindOfExtension(const cfg::Settings& s, const std::string& archive, const std::string& ext) {
  const std::string e = dos::LowerAscii(ext);
  if (e == "zip") return ArchiverKind::kPkzip;
  if (e == "arj") return ArchiverKind::kArj;
  if (e == "lzh") return ArchiverKind::kLha;
  if (e == "pak") return ArchiverKind::kPak;
  if (e == "arc") return ArchiverKind::kArc;
  return WritableModernKind(s, archive) ? ArchiverKind::kAny : ArchiverKind::kNone;
}

}  // namespace

void UpdateArchiveMember(const cfg::Settings& s, const std::string& archive, const std::string& archiveExt,
                         const std::string& member, const std::string& password) {
  int error = 0;
  const std::string command = arch::UpdateCommand(s, archiveExt, archive, s.WorkDir1 + member, &error);
  // This return comes before the attributes are touched, so a refused command leaves the archive
  // as it was.
  if (error != 0) {
    ui::ShowMessage(s, error);
    return;
  }
  ui::ShowRow25Text(s, " Updating Archive File....");
  uint8_t before = 0;
  const bool existed = dos::GetAttributes(archive, &before) == 0;
  dos::SetAttributes(archive, 0);
  // a name no command line can carry runs nothing: the check below reports it
  if (!command.empty()) {
    // Both objects are named so that they live until the end of the block, past RunExternal;
    // unnamed temporaries would be gone before the archiver starts.
    const PasswordForChildren handOver(password);
    const CodePageForChildren names(s, KindOfExtension(s, archive, archiveExt), dos::LowerAscii(archiveExt));
    run::RunExternal(s, command, run::kRunModeQuiet, "");
  }
  uint8_t after = 0;
  // DOS sets the archive bit (0x20) on a file it writes. An archive that had 0x20 and still shows
  // 0 was not rewritten: the error is shown and 0x20 is put back.
  if (dos::GetAttributes(archive, &after) == 0 && after == 0) {
    ui::ShowMessage(s, ui::kMsgUpdateError);
    if (existed && before > 0) dos::SetAttributes(archive, before);
  }
}

void UpdateArchiveMember(const arch::Context& st) {
  UpdateArchiveMember(st.cfg, st.file.ChosenPath, st.archive.ArchiveExt, st.file.FileName, UpdatePassword(st.archive));
}

std::string UpdatePassword(const ArchiveState& archive) {
  // A member that was not encrypted goes back without a password, even when one was given for the
  // archive. The empty check also guards the index below.
  if (!archive.RetrievedEncrypted || archive.Passwords.empty()) return {};
  return archive.Passwords[0];
}

}  // namespace arch
