/*
 * Works out from a file's name, and where needed from its first bytes, which archive type it is
 * and which archiver program serves it. CheckArchive drives the work: an exe is read and searched
 * by SelfExtractingType, while other names go through TypeForExtension and, if still unclassified,
 * a signature test for the read-only kinds. A recognised type then goes to ChooseArchiverKind,
 * which judges by how the matching setting ends. Types and endings are compared in lower case, so
 * extensions and settings are lowered before they are tested.
 */
#include "arch/archive_check.h"

#include <algorithm>

#include "arch/read_only_kinds.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "run/path_helpers.h"
#include "ui/messages.h"
#include "ui/row25.h"

namespace arch {

namespace {

// Has to reach well past offset 4999, where SelfExtractingType starts its search for the arc
// signature.
constexpr uint32_t kHeadBytes = 7000;

// Case counts here, so the caller lowers the text first and passes a lower-case tail.
bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string KindName(ArchiverKind kind) {
  switch (kind) {
    case ArchiverKind::kArc: return "ARC";
    case ArchiverKind::kArce: return "ARCE";
    case ArchiverKind::kArj: return "ARJ";
    case ArchiverKind::kLha: return "LHA";
    case ArchiverKind::kPak: return "PAK";
    case ArchiverKind::kPkzip: return "PKZIP";
    case ArchiverKind::kAny: return "ANY";
    case ArchiverKind::kNone: break;
  }
  return "";
}

// Tries each kind through KindName, so a new kind has to be added both there and to this list.
// Unknown or lower-case names give kNone.
ArchiverKind KindFromName(std::string_view name) {
  for (ArchiverKind k : {ArchiverKind::kArc, ArchiverKind::kArce, ArchiverKind::kArj, ArchiverKind::kLha,
                         ArchiverKind::kPak, ArchiverKind::kPkzip, ArchiverKind::kAny})
    if (KindName(k) == name) return k;
  return ArchiverKind::kNone;
}

bool IsArchiveType(std::string_view type) {
  return type == "arc" || type == "arj" || type == "lzh" || type == "pak" || type == "zip" || type == "any";
}

std::string TypeForExtension(std::string_view extension, std::string_view otherArcExt) {
  // The added comma lets the last entry match like the others, and the colon and comma in the key
  // stop partial hits. With "zip:jar,arj:foo" and "foo", the key ":foo," is found at 11, the comma
  // before it at 7, and the type is "arj".
  const std::string list = dos::LowerAscii(otherArcExt) + ",";
  const std::string key = ":" + dos::LowerAscii(extension) + ",";
  const size_t hit = list.find(key);
  if (extension.empty() || hit == std::string::npos) return std::string(extension);
  // At hit 0 the expression hit - 1 would wrap around and make rfind search the whole list.
  const size_t comma = hit == 0 ? std::string::npos : list.rfind(',', hit - 1);
  const size_t from = comma == std::string::npos ? 0 : comma + 1;
  std::string type = list.substr(from, hit - from);
  type.erase(0, type.find_first_not_of(' '));
  type.erase(type.find_last_not_of(' ') + 1);
  return type;
}

std::string SelfExtractingType(std::string_view head) {
  // The first match wins, so the order of these tests matters. "SARC" counts only from offset 4999
  // on, which means a shorter head cannot be "arc".
  if (head.size() > 4999 && head.find("SARC", 4999) != std::string_view::npos) return "arc";
  if (head.find("aRJsfX") != std::string_view::npos) return "arj";
  if (head.find("LHA's SFX") != std::string_view::npos || head.find("LHARC SFX") != std::string_view::npos)
    return "lzh";
  if (head.find("NoGate") != std::string_view::npos) return "pak";
  if (head.find("PKWARE") != std::string_view::npos) return "zip";
  return "";
}

int ChooseArchiverKind(const cfg::Settings& s, std::string_view type, bool selfExtracting,
                       ArchiverKind* kind) {
  *kind = ArchiverKind::kNone;
  std::string setting;
  if (type == "arc") setting = s.ARC;
  else if (type == "arj") setting = s.ARJ;
  else if (type == "lzh") setting = s.LZH;
  else if (type == "pak") setting = s.PAK;
  else if (type == "zip") setting = s.ZIP;
  else if (type == "any") setting = s.ROARC;
  else return ui::kMsgArchiverNotRecognized;
  setting = dos::LowerAscii(setting);
  if (setting.empty()) return ui::kMsgArchiverNotFound;
  // For a self-extracting arc, arce.com is refused and ends as kMsgArchiverNotRecognized, although
  // the setting is filled.
  if (type == "arc") {
    if (EndsWith(setting, "arc.exe")) *kind = ArchiverKind::kArc;
    else if (EndsWith(setting, "arce.com") && !selfExtracting) *kind = ArchiverKind::kArce;
    else if (EndsWith(setting, "pak.exe")) *kind = ArchiverKind::kPak;
  } else if (type == "arj") {
    if (EndsWith(setting, "arj.exe")) *kind = ArchiverKind::kArj;
  } else if (type == "lzh") {
    if (EndsWith(setting, "lha.exe")) *kind = ArchiverKind::kLha;
  } else if (type == "pak") {
    if (EndsWith(setting, "pak.exe")) *kind = ArchiverKind::kPak;
  } else if (type == "any") {
    if (EndsWith(setting, "anyarc.exe")) *kind = ArchiverKind::kAny;
  } else {
    // Only "zip" gets here, since unknown types have already returned above.
    if (EndsWith(setting, "pkzip.exe")) *kind = ArchiverKind::kPkzip;
    else if (EndsWith(setting, "pak.exe")) *kind = ArchiverKind::kPak;
  }
  return *kind == ArchiverKind::kNone ? ui::kMsgArchiverNotRecognized : 0;
}

ArchiveCheck CheckArchive(const cfg::Settings& s, const std::string& fileName) {
  ArchiveCheck out;
  out.extension = run::FileExtension(fileName);
  const std::string ext = dos::LowerAscii(out.extension);
  if (ext != "exe") {
    out.type = TypeForExtension(ext, s.OtherArcExt);
    // "any" is no extension's own type: only the signature check gives it
    if (out.type == "any") out.type.clear();
    // The signature test stands last, so it runs only for an unclassified extension that is
    // listed, with ROARC set.
    if (!IsArchiveType(out.type) && !s.ROARC.empty() && InExtensionList(ext, s.ReadOnlyArcExt) &&
        FileLooksLikeReadOnlyArchive(fileName))
      out.type = "any";
  } else {
    ui::ShowRow25Text(s, " Checking If Self-Extracting Archive....");
    std::string head(kHeadBytes, '\0');
    uint32_t got = 0;
    dos::Handle h;
    if (dos::Open(fileName, dos::kRead, &h) == 0) {
      // a short read leaves what arrived; a file shorter than 7000 bytes is read whole
      uint32_t done = 0;
      while (got < kHeadBytes && dos::Read(h, head.data() + got, kHeadBytes - got, &done) == 0 && done > 0)
        got += done;
      dos::Close(h);
    }
    // Drops the unread zero bytes; if the open failed, the head becomes empty and no signature
    // matches.
    head.resize(got);
    out.type = SelfExtractingType(head);
    out.selfExtracting = !out.type.empty();
  }
  if (!IsArchiveType(out.type)) {
    // TypeForExtension hands back unknown extensions such as "txt" as the type, so it is cleared
    // to mean no archive.
    out.type.clear();
    return out;
  }
  // On an error the type stays set, which lets a caller tell an archive without a usable archiver
  // from a file that is no archive.
  out.error = ChooseArchiverKind(s, out.type, out.selfExtracting, &out.kind);
  return out;
}

}  // namespace arch
