// Any bytes as the configuration file's printer entries: the DEFAULT sent to its port,
// an entry chosen from the list and sent, and a new DEFAULT chosen and saved. Each
// must end with one of its own results; every entry makes a 17-character list item
// and a known port; a saved file holds the chosen DEFAULT on every PrnSetupDefault
// line, and saving it once more changes nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cfg/default_file.h"
#include "cfg/load_configuration.h"
#include "cfg/text_line_reader.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_names.h"
#include "platform/con/virtual_console.h"
#include "printing/printer_config.h"

namespace {

const char* const kPorts[] = {"PRN", "LPT1", "LPT2", "LPT3"};
const std::string kIni = "C:\\DROVER.INI";

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/drover-prn-fuzz-XXXXXX";
    std::string f = mkdtemp(tmpl) ? tmpl : "/tmp";
    dos::SetDriveMap("C=" + f, f);
    for (const char* port : kPorts) setenv((std::string("DROVER_") + port).c_str(), (f + "/" + port).c_str(), 1);
    return f;
  }();
  return folder;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

bool KnownPort(const std::string& port) {
  for (const char* p : kPorts)
    if (port == p) return true;
  return false;
}

// One run of the printer configuration with the keys given. A run that shows no list
// returns -109 and leaves its keys, and then so does the next one.
int Run(con::VirtualConsole& console, cfg::Settings& s, cfg::PrinterState& printer, int mode,
        const std::vector<con::Key>& keys) {
  for (const con::Key& k : keys) console.PressKey(k);
  return printing::PrinterConfiguration(s, printer, kIni, mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  const std::string host = folder + "/drover.ini";
  {
    std::ofstream f(host, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const char* port : kPorts) unlink((folder + "/" + port).c_str());
  con::VirtualConsole console;
  con::SetActive(&console);
  struct Inactive {
    ~Inactive() { con::SetActive(nullptr); }
  } inactive;

  // The settings as at start-up (the first 70 lines), then every entry line.
  std::vector<std::string> lines;
  bool end = false;
  while (!end && lines.size() < 70) lines.push_back(cfg::ReadTextLine(kIni, &end));
  cfg::CloseTextLine(&end);
  cfg::Settings s = cfg::DefaultSettings();
  cfg::ApplyIniLines(&s, lines);
  s.ProgramDir = "C:\\";
  end = false;
  for (int n = 0; !end && n < 5000; ++n) {
    const std::string line = cfg::ReadTextLine(kIni, &end);
    if (line.find('@') == std::string::npos) continue;
    if (cfg::EntryItem(line).size() != 17 || !KnownPort(cfg::EntryPort(line))) std::abort();
  }
  if (!end) cfg::CloseTextLine(&end);

  cfg::PrinterState printer;
  const con::Key enter{13, 28, 0}, down{0, 80, 0};
  int rc = Run(console, s, printer, printing::kSendDefault, {});
  if (rc != 0 && rc != -111 && rc != -112) std::abort();
  rc = Run(console, s, printer, printing::kConfigPrn, {down, enter});
  if (rc != 0 && rc != -109 && rc != -111 && rc != -112) std::abort();
  if (!KnownPort(printer.Port) || printer.SetupLines.size() > 10) std::abort();

  rc = Run(console, s, printer, printing::kSetConfigDefault, {enter});
  if (rc == -109) return 0;
  if (rc != 0) std::abort();
  const std::string saved = Slurp(host);
  const std::string want = "PrnSetupDefault=" + s.PrnSetupDefault;
  end = false;
  while (!end) {
    const std::string line = cfg::ReadTextLine(kIni, &end);
    if (dos::UpperAscii(line).find("PRNSETUPDEFAULT") != std::string::npos && line != want) std::abort();
  }
  if (printing::SaveDefaultConfiguration(s, kIni, s.PrnSetupDefault) != 0 || Slurp(host) != saved) std::abort();
  return 0;
}
